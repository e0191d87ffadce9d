#pragma once

class poUniverse;

// What a universe asks of a show object patched to it (a fixture) when the
// universe is deleted: to let go of every pointer to it. The object may
// take itself out of the universe's patch list while told.
class poPatchedToUniverse
{
public:
    virtual ~poPatchedToUniverse() = default;

    virtual void DetachUniverse(poUniverse* universe) = 0;
};
