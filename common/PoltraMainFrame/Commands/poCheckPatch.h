#pragma once

#include <wx/arrstr.h>

#include <vector>

class luPool;

// "Check Patch": what is wrong with the patch of the show's fixtures. Three
// kinds of error, in the order the parts are met (fixtures in pool order,
// each fixture's parts in order): a part that runs past channel 512, a part
// without an address, and channels taken by more than one part. Channels
// are told apart by universe type and number, whether or not the show has
// an object for that universe, so no double patch goes unreported. A
// double patch is reported once per pair of the channel's first fixture and
// the fixture that joined it; the other two kinds once per part. It reads
// the show and changes nothing. GUI thread.
class poCheckPatch
{
public:
    static constexpr int kChannels = 512;

    // One patch part as the check sees it: the fixture's ID, the first
    // channel (below 1: unpatched), the number of channels and the universe
    // the part names (type or number below 0: none).
    struct Part
    {
        unsigned m_FixtureId = 0;
        int m_Address = -1;
        int m_Footprint = 0;
        int m_UniverseType = -1;
        int m_Universe = -1;
    };

    // The parts of every object of the pool whose class is exactly
    // poFixture, in pool order.
    static std::vector<Part> CollectParts(const luPool& pool);
    // The error texts, in order; empty when the patch is sound.
    static wxArrayString Check(const std::vector<Part>& parts);
    static wxArrayString Check(const luPool& pool) { return Check(CollectParts(pool)); }
};
