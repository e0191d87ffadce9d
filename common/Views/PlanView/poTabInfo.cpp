#include "common/Views/PlanView/poTabInfo.h"

#include <cmath>

float poTabInfo::SaneGridSize(float gridSize)
{
    if (!std::isfinite(gridSize) || gridSize < 0)
        return 50.0f;
    return gridSize;
}
