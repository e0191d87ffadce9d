/*
 * Keeps the resting objects in a hash table keyed by address, each with the tick time at which it
 * was last ticked. BeginTick advances the shared clock and decides whether this tick visits them;
 * Skips then applies that decision to one object and works out the time owed to it. Wake pays out
 * the same debt early and removes the entry.
 */
#include "common/PoltraObjects/Universe/poRestingObjects.h"

#include <algorithm>
#include <limits>

namespace
{
const size_t kFirstCapacity = 64;

int ClampToInt(uint64_t milliseconds)
{
    return static_cast<int>(std::min<uint64_t>(milliseconds, std::numeric_limits<int>::max()));
}
} // namespace

poRestingObjects::State& poRestingObjects::TheState()
{
    static State state;
    return state;
}

size_t poRestingObjects::Home(const State& state, const luObjectWithProperties* object)
{
    // Objects are aligned: the low bits say nothing; the multiplication
    // spreads the rest over the table.
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object) >> 4);
    // The mask replaces a modulo and works only because the table size is a power of two.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (state.m_Slots.size() - 1);
}

poRestingObjects::Slot* poRestingObjects::Find(State& state, const luObjectWithProperties* object)
{
    // The zero count also covers the table before its first Grow, when size() - 1 would wrap
    // around and there would be no slot to read.
    if (state.m_Count == 0 || !object)
        return nullptr;
    const size_t mask = state.m_Slots.size() - 1;
    for (size_t i = Home(state, object);; i = (i + 1) & mask)
    {
        Slot& slot = state.m_Slots[i];
        if (slot.m_Object == object)
            return &slot;
        if (!slot.m_Object)
            return nullptr;
    }
}

void poRestingObjects::Erase(State& state, Slot* slot)
{
    // Later slots of the same run move back into the gap, so that a probe
    // never stops early at it.
    const size_t mask = state.m_Slots.size() - 1;
    size_t gap = static_cast<size_t>(slot - state.m_Slots.data());
    state.m_Slots[gap] = Slot();
    --state.m_Count;
    ++state.m_Changes;
    for (size_t i = (gap + 1) & mask; state.m_Slots[i].m_Object; i = (i + 1) & mask)
    {
        // With 64 slots, a gap at 62 and i wrapped round to 1, an entry whose home is 63 stays,
        // since at 62 a probe from 63 would miss it; one whose home is 61 moves to 62.
        const size_t home = Home(state, state.m_Slots[i].m_Object);
        // The entry may fill the gap when its home does not lie in the
        // cyclic range (gap, i].
        const bool homeAfterGap = gap <= i ? (home > gap && home <= i) : (home > gap || home <= i);
        if (homeAfterGap)
            continue;
        state.m_Slots[gap] = state.m_Slots[i];
        state.m_Slots[i] = Slot();
        gap = i;
    }
}

void poRestingObjects::Grow(State& state)
{
    std::vector<Slot> old;
    old.swap(state.m_Slots);
    // Slots move here, so a Slot pointer from Find is not valid after a Grow. The set of resting
    // objects stays the same, so m_Changes is left alone.
    state.m_Slots.assign(std::max(kFirstCapacity, old.size() * 2), Slot());
    state.m_Count = 0;
    const size_t mask = state.m_Slots.size() - 1;
    for (const Slot& entry : old)
    {
        if (!entry.m_Object)
            continue;
        size_t i = Home(state, entry.m_Object);
        while (state.m_Slots[i].m_Object)
            i = (i + 1) & mask;
        state.m_Slots[i] = entry;
        ++state.m_Count;
    }
}

void poRestingObjects::Rest(const luObjectWithProperties* object)
{
    if (!object)
        return;
    State& state = TheState();
    // Resting from within its tick: this tick counts as one it had.
    if (Slot* slot = Find(state, object))
    {
        slot->m_LastTicked = state.m_Elapsed;
        return;
    }
    // In a table of 64 the 32nd object still fits (64 > 64 is false) and the 33rd doubles it to
    // 128. The free slots this leaves are what ends the probe loops.
    if ((state.m_Count + 1) * 2 > state.m_Slots.size())
        Grow(state);
    const size_t mask = state.m_Slots.size() - 1;
    size_t i = Home(state, object);
    while (state.m_Slots[i].m_Object)
        i = (i + 1) & mask;
    state.m_Slots[i].m_Object = object;
    state.m_Slots[i].m_LastTicked = state.m_Elapsed;
    ++state.m_Count;
    ++state.m_Changes;
}

int poRestingObjects::Wake(const luObjectWithProperties* object)
{
    State& state = TheState();
    Slot* slot = Find(state, object);
    if (!slot)
        return 0;
    // Read before Erase, which clears or refills the slot. An object last ticked at 1000 and woken
    // at 1350 gets 350.
    const uint64_t missed = state.m_Elapsed - slot->m_LastTicked;
    Erase(state, slot);
    return ClampToInt(missed);
}

void poRestingObjects::Forget(const luObjectWithProperties* object)
{
    State& state = TheState();
    if (Slot* slot = Find(state, object))
        Erase(state, slot);
}

bool poRestingObjects::IsResting(const luObjectWithProperties* object)
{
    return Find(TheState(), object) != nullptr;
}

bool poRestingObjects::IsEmpty()
{
    return TheState().m_Count == 0;
}

bool poRestingObjects::BeginTick(int milliseconds)
{
    State& state = TheState();
    const uint64_t before = state.m_Elapsed;
    state.m_Elapsed += static_cast<uint64_t>(std::max(milliseconds, 0));
    // From 950 a tick of 50 reaches 1000 and visits (0 becomes 1); the next, to 1050, does not. A
    // tick that crosses several seconds still gives one visit.
    state.m_VisitResting = state.m_Elapsed / 1000 != before / 1000;
    return state.m_VisitResting;
}

bool poRestingObjects::Skips(const luObjectWithProperties* object, int* milliseconds)
{
    State& state = TheState();
    Slot* slot = Find(state, object);
    // An object that does not rest leaves *milliseconds as the caller set it.
    if (!slot)
        return false;
    if (!state.m_VisitResting)
        return true;
    const uint64_t since = state.m_Elapsed - slot->m_LastTicked;
    slot->m_LastTicked = state.m_Elapsed;
    *milliseconds = ClampToInt(since);
    return false;
}
