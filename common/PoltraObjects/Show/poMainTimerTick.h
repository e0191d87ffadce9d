#pragma once

class luPool;

// The objects' part of a main-timer tick: every object of the pool ticks
// once, in list order, but for resting objects (poRestingObjects), which
// tick once a second with the time of the ticks they missed. The main frame and the benchmark of a big show run
// the same code. GUI thread only.
class poMainTimerTick
{
public:
    static void TickObjects(luPool* pool, int milliseconds);
};
