#pragma once

#include "common/Program/poCreationBound.h"

#include <cstdint>
#include <functional>
#include <utility>

// Gives poCreationBound (and so the bound's refusals and the burst log's
// windows) the test's clock for the scope, and the real one back at its end
// however the test leaves it.
class poScopedCreationClock
{
public:
    explicit poScopedCreationClock(std::function<int64_t()> clock)
    {
        poCreationBound::SetClock(std::move(clock));
    }
    ~poScopedCreationClock() { poCreationBound::SetClock(nullptr); }

    poScopedCreationClock(const poScopedCreationClock&) = delete;
    poScopedCreationClock& operator=(const poScopedCreationClock&) = delete;
};
