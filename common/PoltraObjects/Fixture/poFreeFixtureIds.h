#pragma once

#include <vector>

class luObjectWithPropertiesPool;

// The fixture IDs a list of show objects holds, marked once, and the first
// one free from a start: the one rule by which a fixture gets a new ID,
// whether one fixture is copied or a run of them is added. Objects that
// are not fixtures count with the ID in their "GenericFixtureID" key when
// they have one. Only IDs from first to last are marked: outside them every
// ID counts as free.
class poFreeFixtureIds
{
public:
    poFreeFixtureIds(const luObjectWithPropertiesPool& list, unsigned first, unsigned last);

    // The smallest ID not below start that is not held; last + 1 when every
    // one from start up to last is.
    unsigned FirstFree(unsigned start) const;
    // An ID given out: held from now on.
    void Hold(unsigned id);

private:
    unsigned m_First;
    // Whether first + index is held.
    std::vector<bool> m_Held;
};
