#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class luObjectWithProperties;

// The show objects that have nothing to do from tick to tick (a universe
// without senders), so that the main timer's pass over a show of a
// thousand silent universes does not visit each of them twenty times a
// second. A resting object is ticked once per second of tick time, at the
// ticks where the sum of the ticks' milliseconds crosses a whole second,
// and is then handed the milliseconds of every tick since it was last
// ticked, so that its own count of time stays whole. An object that
// something woke (Wake) is ticked at every tick again.
//
// The pass of the main timer asks BeginTick once, then Skips for each
// object. GUI thread only; an object that rests must Forget itself when it
// goes.
class poRestingObjects
{
public:
    // From now on the object is ticked once a second (it rests).
    static void Rest(const luObjectWithProperties* object);
    // Back to every tick; returns the milliseconds of the ticks it missed
    // since it was last ticked (0 when it did not rest).
    static int Wake(const luObjectWithProperties* object);
    // The object goes: it rests no more.
    static void Forget(const luObjectWithProperties* object);
    static bool IsResting(const luObjectWithProperties* object);

    // A tick of that many milliseconds begins; true when resting objects
    // are ticked at this one.
    static bool BeginTick(int milliseconds);
    // For each object of the pass, after BeginTick: true when the object
    // rests and is not ticked at this tick. Otherwise *milliseconds is
    // what its OnTick is handed: the tick's own, or for a resting object
    // at its once-a-second tick the milliseconds since it was last ticked.
    static bool Skips(const luObjectWithProperties* object, int* milliseconds);
    // Nothing rests (the pass looks up no object).
    static bool IsEmpty();
    // Moves whenever an object begins or ends resting, so that a list of
    // the objects that do not rest knows when it is out of date.
    static uint64_t GetChangeCount() { return TheState().m_Changes; }

private:
    // Open addressing with linear probing over a power-of-two table kept
    // at most half full: a look-up for each object of each tick reads a
    // slot or two of one small array instead of a chain of heap nodes.
    struct Slot
    {
        const luObjectWithProperties* m_Object = nullptr;
        // m_Elapsed when the object was last ticked.
        uint64_t m_LastTicked = 0;
    };
    struct State
    {
        // Milliseconds of all ticks begun.
        uint64_t m_Elapsed = 0;
        bool m_VisitResting = false;
        size_t m_Count = 0;
        uint64_t m_Changes = 0;
        std::vector<Slot> m_Slots;
    };
    static State& TheState();
    static size_t Home(const State& state, const luObjectWithProperties* object);
    // The slot of the object, or null.
    static Slot* Find(State& state, const luObjectWithProperties* object);
    static void Erase(State& state, Slot* slot);
    static void Grow(State& state);
};
