#pragma once

#include <cstdint>
#include <vector>

class poFixture;

// One fixture stored in a scene: its ID and a level per parameter, in the
// order of the fixture's parameters; -1 stands for "not stored", which
// playing leaves alone. A plain record.
class poSceneFixture
{
public:
    // With a fixture: its ID and a 0 per parameter. Without: ID -1 and no
    // values.
    explicit poSceneFixture(poFixture* fixture = nullptr);

    // Empties the values and appends n zeros.
    void SetValueCount(int n);

    int32_t m_FixtureID = -1;
    std::vector<int32_t> m_Values;
    // The fixture the record was made from; only while recording.
    poFixture* m_Fixture = nullptr;
};
