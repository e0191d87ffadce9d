#pragma once

#include <cstddef>

class poFixtureParameter;

// Where fixtures keep their parameters: blocks cut one after the other from
// large chunks, so that the fixtures of a show, made in list order, have
// their parameters side by side in memory. The main timer walks every
// parameter of every fixture each tick; blocks spread over the heap cost a
// cache miss per parameter (bench_fixtures, every parameter fading). A
// freed block is reused for a block of the same count. Chunks are kept for
// the life of the program. Any thread; one lock.
class poFixtureParameterBlocks
{
public:
    // count default-made parameters in a row; null for a count of 0.
    static poFixtureParameter* Create(size_t count);
    // Destroys the parameters (the last first) and keeps their room.
    static void Destroy(poFixtureParameter* block, size_t count);
};
