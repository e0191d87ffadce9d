#pragma once

#include "common/PoltraObjects/Universe/poUniverseLog.h"

#include <cstddef>

// Sets the memory budget of all log rings for one test and puts the old one
// back.
class poLogBudgetGuard
{
public:
    explicit poLogBudgetGuard(size_t bytes) : m_Saved(poUniverseLog::GetMemoryBudget())
    {
        poUniverseLog::SetMemoryBudget(bytes);
    }
    ~poLogBudgetGuard() { poUniverseLog::SetMemoryBudget(m_Saved); }
    poLogBudgetGuard(const poLogBudgetGuard&) = delete;
    poLogBudgetGuard& operator=(const poLogBudgetGuard&) = delete;

private:
    size_t m_Saved;
};
