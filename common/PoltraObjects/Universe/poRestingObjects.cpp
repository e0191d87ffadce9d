#include "common/PoltraObjects/Universe/poRestingObjects.h"

#include <algorithm>
#include <limits>

poRestingObjects::State& poRestingObjects::TheState()
{
    static State state;
    return state;
}

void poRestingObjects::Rest(const luObjectWithProperties* object)
{
    State& state = TheState();
    // Resting from within its tick: this tick counts as one it had.
    state.m_LastTicked[object] = state.m_Elapsed;
}

int poRestingObjects::Wake(const luObjectWithProperties* object)
{
    State& state = TheState();
    const auto found = state.m_LastTicked.find(object);
    if (found == state.m_LastTicked.end())
        return 0;
    const uint64_t missed = state.m_Elapsed - found->second;
    state.m_LastTicked.erase(found);
    return static_cast<int>(std::min<uint64_t>(missed, std::numeric_limits<int>::max()));
}

void poRestingObjects::Forget(const luObjectWithProperties* object)
{
    TheState().m_LastTicked.erase(object);
}

bool poRestingObjects::IsResting(const luObjectWithProperties* object)
{
    const State& state = TheState();
    return state.m_LastTicked.find(object) != state.m_LastTicked.end();
}

bool poRestingObjects::IsEmpty()
{
    return TheState().m_LastTicked.empty();
}

bool poRestingObjects::BeginTick(int milliseconds)
{
    State& state = TheState();
    const uint64_t before = state.m_Elapsed;
    state.m_Elapsed += static_cast<uint64_t>(std::max(milliseconds, 0));
    state.m_VisitResting = state.m_Elapsed / 1000 != before / 1000;
    return state.m_VisitResting;
}

bool poRestingObjects::Skips(const luObjectWithProperties* object, int* milliseconds)
{
    State& state = TheState();
    if (state.m_LastTicked.empty())
        return false;
    const auto found = state.m_LastTicked.find(object);
    if (found == state.m_LastTicked.end())
        return false;
    if (!state.m_VisitResting)
        return true;
    const uint64_t since = state.m_Elapsed - found->second;
    found->second = state.m_Elapsed;
    *milliseconds = static_cast<int>(std::min<uint64_t>(since, std::numeric_limits<int>::max()));
    return false;
}
