/*
 * Replaces a grid size that a view cannot use with 50.
 */
#include "common/Views/PlanView/poTabInfo.h"

#include "Library/Canvas/luCanvasPositionProperty.h"

#include <cmath>

float poTabInfo::SaneGridSize(float gridSize)
{
    // NaN would pass both comparisons, so the finite test is needed.
    if (!std::isfinite(gridSize) || gridSize < 0 || gridSize > luCanvasPositionProperty::kMaxCoordinate)
        return 50.0f;
    return gridSize;
}
