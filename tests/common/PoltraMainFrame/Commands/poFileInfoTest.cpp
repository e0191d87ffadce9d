/*
 * Compares the whole summary text built from a pool, once empty and once with a mix of objects, so
 * wording, blank lines and counts are all fixed.
 */
#include "common/PoltraMainFrame/Commands/poFileInfo.h"

#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include <gtest/gtest.h>

using FileInfo = poFixtureFixture;

// Zero counts keep their lines; none is left out.
TEST_F(FileInfo, AnEmptyShowCountsNothing)
{
    EXPECT_EQ("0 Universe(s):\n"
              " - 0 Art-Net Universe(s)\n"
              " - 0 sACN Universe(s)\n\n"
              " - 0 Brevant Universe(s)\n\n"
              "0 Network item(s)\n"
              " - VRK ziviruro items: 0\n\n"
              "0 Fixture(s)\n"
              "\t(0 Parameters)",
              poFileInfo::BuildText(m_Pool));
}

// The total is the sum of the protocols, 2 + 1 + 1 = 4, while of the two network items just the
// VRK model enters the maker's line.
TEST_F(FileInfo, CountsUniversesItemsFixturesAndTheirChannels)
{
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 2);
    AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    AddUniverse(poUNIVERSE_TYPE_BREVANT, 1);
    // An item of another maker stays "Unknown"; one of the maker's model
    // names its type.
    m_Pool.Add(new poNetworkItem, true);
    m_Pool.Add(new poVRKNode8, true);
    // A library fixture of twelve channels beside Trio's three.
    std::string library = kLibrary;
    // Appended to the standard library, so Trio stays available.
    library += "fixture = Dozen, Twelve\n";
    for (int channel = 1; channel <= 12; ++channel)
        library += "parameter = C" + std::to_string(channel) + "\n";
    m_Folder.Put("fixture.txt", library);
    // Dozen must be loaded before AddFixture can use it.
    m_Library->Reload();
    AddFixture("Trio", "Plain", 1);
    AddFixture("Dozen", "Twelve", 2);
    // 3 channels of Trio and 12 of Dozen make the 15 parameters.
    EXPECT_EQ("4 Universe(s):\n"
              " - 2 Art-Net Universe(s)\n"
              " - 1 sACN Universe(s)\n\n"
              " - 1 Brevant Universe(s)\n\n"
              "2 Network item(s)\n"
              " - VRK ziviruro items: 1\n\n"
              "2 Fixture(s)\n"
              "\t(15 Parameters)",
              poFileInfo::BuildText(m_Pool));
}
