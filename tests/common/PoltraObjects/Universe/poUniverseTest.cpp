// The universe as a show object: port input, output levels, type and ID,
// lookups, the show file, patched fixtures, the plan view and its end.
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"

#include "tests/support/luEventRecorder.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestObject.h"
#include "common/Program/poCreationBound.h"
#include "common/PoltraObjects/Universe/poReceivedUniverses.h"
#include "common/PoltraObjects/Universe/poReceivedUniverseScope.h"
#include "common/PoltraObjects/Universe/poPatchedToUniverse.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>
#include <vector>

// Drives universes through helpers that add them to the show and feed them packets, port input,
// property changes or ticks, then reads the result back through their getters. Callbacks in
// poUniverseHooks take the place of output, group membership, placing and views, so a test sees
// each call as an entry in a local vector. A sent packet counts for the status only after Pass,
// and changed output leaves only in OnTick. Notices that are queued arrive in
// luProcessPendingEvents, so checks placed before and after that call test different things.
typedef poUniverseFixture poUniverseTest;

// --- Port input --------------------------------------------------------------

TEST_F(poUniverseTest, PortInputIsAFrameAtPriorityZeroAndControlsTheMaskedChannels)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 3);
    // The pattern repeats after 256 channels, so channel 511 carries 511 % 256 = 255.
    uint8_t levels[512];
    for (int c = 0; c < 512; ++c)
        levels[c] = static_cast<uint8_t>(c % 256);
    // One bit per channel, lowest bit first: channel c is bit c % 8 of byte c / 8. Channel 511 is
    // therefore bit 7 of byte 63, and 0x05 sets bits 0 and 2 of byte 0.
    uint8_t mask[64] = {};
    mask[0] = 0x05;  // channels 0 and 2
    mask[63] = 0x80; // channel 511
    // Channel 1 is controlled beforehand and left out of the mask. The -1 expected below then
    // shows that port input releases it, where a channel that was never controlled would prove
    // nothing.
    universe->SetOutputLevel(1, 77);
    universe->ApplyPortInput(kNodeA, levels, mask);

    // Port input enters the same sender table as network data, with its own timeout instead of one
    // taken from a packet.
    const std::vector<poUniverseSender> senders = universe->GetSenders();
    ASSERT_EQ(1u, senders.size());
    EXPECT_EQ(0, senders[0].m_Priority);
    EXPECT_EQ(poUniverse::PortInputTimeout, senders[0].m_Timeout);
    // GetDataLevel counts channels from 1 and GetControlledLevel from 0: data channel 11 is
    // levels[10], which is 10. The frame is taken whole, so this channel has data although the
    // mask leaves it out.
    EXPECT_EQ(10, universe->GetDataLevel(11));
    EXPECT_EQ(0, universe->GetControlledLevel(0));
    EXPECT_EQ(-1, universe->GetControlledLevel(1)) << "unmasked channels are released";
    EXPECT_EQ(2, universe->GetControlledLevel(2));
    EXPECT_EQ(255, universe->GetControlledLevel(511));
}

// --- Output levels and distribution ----------------------------------------

TEST_F(poUniverseTest, OutputLevelsTakeOnlyValidChannelsAndValues)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    struct Case
    {
        int channel;
        int value;
        int controlledAfter; // GetControlledLevel of the channel (or -1)
    };
    // Starting from 40 makes a refused value visible: after 300 or -2 the channel must still read
    // 40.
    universe->SetOutputLevel(5, 40);
    // The rows run in order on one universe, so each expectation builds on the rows before it.
    // Channel 5 goes 40, 40, 0, 255 and then -1, and the two bad channels at the end must leave it
    // at -1.
    const Case kCases[] = {
        {5, 300, 40},                                            // out of range: nothing changes
        {5, -2, 40},   {5, 0, 0},    {5, 255, 255}, {5, -1, -1}, // released
        {600, 10, -1}, {-1, 10, -1},
    };
    for (const Case& c : kCases)
    {
        // The call returns the value it was given even when it refuses it, so the return value
        // does not tell whether the level was taken.
        EXPECT_EQ(c.value, universe->SetOutputLevel(c.channel, c.value));
        // An invalid channel cannot be read back, so channel 5 is read instead to show that the
        // bad call did not touch a neighbour.
        EXPECT_EQ(c.controlledAfter,
                  universe->GetControlledLevel(c.channel < 0 || c.channel > 511 ? 5 : c.channel))
            << c.channel << " " << c.value;
    }
}

TEST_F(poUniverseTest, LiveLevelIsControlledElseReceivedWhileOk)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    // Sending only stores the frame. The status becomes OK in Pass, and until then the live level
    // stays -1 although data is there.
    SendArtNet(universe, kNodeA, 90);
    EXPECT_EQ(-1, universe->GetLiveLevel(0)) << "not OK yet";
    Pass(universe);
    EXPECT_EQ(90, universe->GetLiveLevel(0));
    // Control wins over received data: the live level becomes 12 while the frame still holds 90.
    universe->SetOutputLevel(0, 12);
    EXPECT_EQ(12, universe->GetLiveLevel(0));
    // Channels run from 0 to 511, so 512 is the first one outside and gives -1.
    EXPECT_EQ(-1, universe->GetLiveLevel(512));
    // A second node makes the status one of multiple senders, and received levels no longer count.
    // Channel 1 is read because channel 0 is still controlled and would go on giving 12.
    SendArtNet(universe, kNodeB, 1);
    Pass(universe);
    EXPECT_EQ(-1, universe->GetLiveLevel(1)) << "multiple senders";
}

TEST_F(poUniverseTest, ChangedOutputIsDistributedOnceAtTheNextTick)
{
    std::vector<poUniverseOutputBlock> blocks;
    // The blocks are copied into the vector, so they can be compared after the hook has returned.
    poUniverseHooks::s_HandOutput = [&](const poUniverseOutputBlock& block) { blocks.push_back(block); };
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 9);
    // A tick with no change before it hands out nothing, not even a first block of zeros.
    universe->OnTick(50);
    EXPECT_TRUE(blocks.empty());
    universe->SetOutputLevel(3, 128);
    EXPECT_TRUE(blocks.empty()) << "only the tick distributes";
    universe->OnTick(50);
    // The second tick finds nothing changed since the first, so the count below must stay at one.
    universe->OnTick(50);
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(9, blocks[0].m_UniverseId);
    EXPECT_EQ(poUNIVERSE_TYPE_SACN, blocks[0].m_UniverseType);
    // Level and control flag travel together. Without the flag a receiver of the block could not
    // tell a channel held at 0 from one that is free, such as channel 4.
    EXPECT_EQ(1, blocks[0].m_Controlled[3]);
    EXPECT_EQ(128, blocks[0].m_Levels[3]);
    EXPECT_EQ(0, blocks[0].m_Controlled[4]);
    // Releasing a channel counts as a change too. It needs a block of its own, or whoever took the
    // first block would keep the channel at 128.
    universe->SetOutputLevel(3, -1);
    universe->OnTick(50);
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(0, blocks[1].m_Controlled[3]);
}

TEST_F(poUniverseTest, HasChangedComparesFrameOrOutputWithSavedCopies)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    // The second argument of HasChanged picks what is compared: null compares the received frame
    // with the saved levels, an array of flags compares the controlled output with levels and
    // flags.
    uint8_t saved[512] = {};
    uint8_t flags[512] = {};
    // Before any data the frame equals an array of zeros, so a caller may start with a cleared
    // copy.
    EXPECT_FALSE(universe->HasChanged(saved, nullptr));
    SendArtNet(universe, kNodeA, 3);
    EXPECT_TRUE(universe->HasChanged(saved, nullptr));
    // Copying the frame brings the saved levels up to date. HasChanged itself does not, so a
    // caller that skips this step is told of the same change again.
    universe->CopyCurrentFrame(saved);
    EXPECT_FALSE(universe->HasChanged(saved, nullptr));

    uint8_t levels[512] = {};
    // The output is still untouched here. The received frame of level 3 must not show up in this
    // form of the call.
    EXPECT_FALSE(universe->HasChanged(levels, flags));
    // The level 0 equals the saved level, so only the flag can reveal this change. Comparing
    // levels alone would miss it.
    universe->SetOutputLevel(7, 0);
    EXPECT_TRUE(universe->HasChanged(levels, flags)) << "controlled at 0 differs by its flag";
}

TEST_F(poUniverseTest, ChangeHighlightClimbsOnChangeAndFadesToOne)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    universe->SetChangeHighlight(true);
    // Starts the count from 0, which the expected values below rely on.
    universe->ResetChangeHighlight();
    uint8_t highlight[512];
    std::vector<uint8_t> packet = ArtDmx(0, 2);
    universe->UpdateSender(kNodeA);
    // Each change adds 20 up to a ceiling of 255: frame 12 gives 240, and frame 13 would give 260
    // and stops at 255. Fourteen frames therefore reach the ceiling and stay there once more.
    for (int frame = 1; frame <= 14; ++frame)
    {
        // The levels start after the 18 header bytes of an ArtDmx packet, so this is channel 1,
        // index 0 in the highlight array.
        packet[18] = static_cast<uint8_t>(frame); // channel 1 changes every frame
        ReceiveArtDmx(universe, packet.data(), packet.size(), kNodeA, 0);
        universe->CopyChangeHighlight(highlight);
        EXPECT_EQ(std::min(20 * frame, 255), highlight[0]) << frame;
        EXPECT_EQ(0, highlight[1]) << "a channel that never changed stays at 0";
    }
    // The packet now repeats its last value, 14, so every frame is one without a change.
    for (int frame = 1; frame <= 14; ++frame)
    {
        ReceiveArtDmx(universe, packet.data(), packet.size(), kNodeA, 0);
        universe->CopyChangeHighlight(highlight);
        // The fade takes 20 per frame but stops at 1: frame 12 gives 15, and frame 13 would give
        // -5 and stays at 1. This keeps a channel that changed long ago apart from one that never
        // changed, which is 0.
        EXPECT_EQ(std::max(255 - 20 * frame, 1), highlight[0]) << frame;
    }
    universe->ResetChangeHighlight();
    universe->CopyChangeHighlight(highlight);
    EXPECT_EQ(0, highlight[0]);
    universe->SetChangeHighlight(false);
    // 200 differs from the last value, 14, so the highlight would climb to 20 if it were still on.
    packet[18] = 200;
    ReceiveArtDmx(universe, packet.data(), packet.size(), kNodeA, 0);
    universe->CopyChangeHighlight(highlight);
    EXPECT_EQ(0, highlight[0]) << "no highlight while switched off";
}

// --- Type, ID and lookups ----------------------------------------------------

TEST_F(poUniverseTest, ApplyTypeChecksTheIdRangeOfTheType)
{
    struct Case
    {
        poUniverseType type;
        uint32_t id;
        bool fits;
    };
    // Each range is tested on both sides of its ends: 1 to 63999 for sACN, 0 to 65535 for Art-Net
    // and 1 to 128 for Brevant. Type 5 is not a known type, so no ID fits it.
    const Case kCases[] = {
        {poUNIVERSE_TYPE_SACN, 1, true},        {poUNIVERSE_TYPE_SACN, 63999, true},
        {poUNIVERSE_TYPE_SACN, 64000, false},   {poUNIVERSE_TYPE_SACN, 0, false},
        {poUNIVERSE_TYPE_ARTNET, 0, true},      {poUNIVERSE_TYPE_ARTNET, 65535, true},
        {poUNIVERSE_TYPE_ARTNET, 65536, false}, {poUNIVERSE_TYPE_BREVANT, 1, true},
        {poUNIVERSE_TYPE_BREVANT, 128, true},   {poUNIVERSE_TYPE_BREVANT, 129, false},
        {poUNIVERSE_TYPE_BREVANT, 0, false},    {5, 1, false},
    };
    for (const Case& c : kCases)
    {
        poUniverse universe;
        // The setters take any value without a check. Only ApplyType compares the ID with the
        // type, which is why a pair that does not fit can be built here.
        universe.SetUniverseId(c.id);
        universe.SetUniverseType(c.type);
        // ApplyType only reports a misfit. Moving the ID to a valid one belongs to the type change
        // in the grid and to loading, tested further down.
        EXPECT_EQ(c.fits, universe.ApplyType()) << c.type << " " << c.id;
        EXPECT_EQ(c.id, universe.GetUniverseId()) << "the range does not change the value";
    }
}

TEST_F(poUniverseTest, SacnShowsExpectedSendersAndStartsThemAtOne)
{
    std::vector<int> joined;
    std::vector<int> left;
    poUniverseHooks::s_JoinAcnUniverse = [&](int u)
    {
        joined.push_back(u);
        return true;
    };
    poUniverseHooks::s_LeaveAcnUniverse = [&](int u) { left.push_back(u); };

    // Declared after the two vectors and so destroyed before them, which keeps them valid should
    // the end of the universe call a hook.
    poUniverse universe;
    luProperty* expected = universe.FindProperty("Muliple_SendersExpected Senders");
    luProperty* category = universe.FindPropertyByLabel("Muliple Senders");
    ASSERT_NE(nullptr, expected);
    ASSERT_NE(nullptr, category);
    // A new universe is Art-Net, where the number of expected senders has no use, so the property
    // starts hidden.
    EXPECT_TRUE(expected->HasFlag(luPROPERTY_HIDDEN));
    universe.SetUniverseId(300);
    // Zero expected senders makes no sense for sACN, so the switch to that type must raise it to
    // 1.
    universe.SetExpectedSenders(0);
    // Setting the property value changes the type only. The effects on visibility, expected
    // senders and group come with OnPropertyChanged, so both calls are needed, in this order.
    universe.GetTypeProperty().SetValue(poUNIVERSE_TYPE_SACN);
    universe.OnPropertyChanged("GenericUniverse Type");
    EXPECT_EQ(1u, universe.GetExpectedSenders());
    EXPECT_FALSE(expected->HasFlag(luPROPERTY_HIDDEN));
    EXPECT_FALSE(category->HasFlag(luPROPERTY_HIDDEN));
    // The number of joins is left open; what counts is that the last one names the current ID.
    ASSERT_FALSE(joined.empty());
    EXPECT_EQ(300, joined.back());

    universe.GetTypeProperty().SetValue(poUNIVERSE_TYPE_ARTNET);
    universe.OnPropertyChanged("GenericUniverse Type");
    EXPECT_TRUE(expected->HasFlag(luPROPERTY_HIDDEN));
    EXPECT_TRUE(category->HasFlag(luPROPERTY_HIDDEN));
    // Switching away from sACN must leave the group exactly once, with the ID it was joined under.
    EXPECT_EQ(std::vector<int>{300}, left);
}

TEST_F(poUniverseTest, IdRadixIsHexadecimalForArtNetWhenTheSettingWasOn)
{
    struct Case
    {
        bool hex;
        poUniverseType type;
        int base;
    };
    const Case kCases[] = {{true, poUNIVERSE_TYPE_ARTNET, 16},
                           {false, poUNIVERSE_TYPE_ARTNET, 10},
                           {true, poUNIVERSE_TYPE_SACN, 10},
                           {true, poUNIVERSE_TYPE_BREVANT, 10}};
    for (const Case& c : kCases)
    {
        // The setting has to be in place before the universe is built and its type applied, since
        // the base of the ID property is settled by then.
        g_ArtNetHex = c.hex;
        poUniverse universe;
        universe.SetUniverseType(c.type);
        universe.ApplyType();
        EXPECT_EQ(c.base, universe.GetIdProperty().GetBase());
    }
}

TEST_F(poUniverseTest, ShortNamesAndListTextsOfTheId)
{
    // The setting is off, yet the short name of Art-Net is hexadecimal: 26 is 1A, hence a1A. Only
    // the list text further down follows the setting.
    g_ArtNetHex = false;
    struct Case
    {
        poUniverseType type;
        uint32_t id;
        const char* shortName;
    };
    // The last row has an unknown type, which gives an empty short name instead of a prefix with a
    // number.
    const Case kCases[] = {{poUNIVERSE_TYPE_SACN, 5, "s5"},
                           {poUNIVERSE_TYPE_ARTNET, 26, "a1A"},
                           {poUNIVERSE_TYPE_BREVANT, 3, "n3"},
                           {7, 1, ""}};
    for (const Case& c : kCases)
    {
        poUniverse universe;
        universe.SetUniverseId(c.id);
        universe.SetUniverseType(c.type);
        EXPECT_EQ(c.shortName, universe.GetShortName());
    }

    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 26);
    wxListItem item;
    // The list text is made anew on each call from the current setting, so the same universe shows
    // 26 here and 1A after the switch below.
    universe->GetListItem("GenericUniverseID", &item);
    EXPECT_EQ("26", item.GetText());
    EXPECT_EQ(0, item.GetImage());
    g_ArtNetHex = true;
    universe->GetListItem("GenericUniverseID", &item);
    EXPECT_EQ("1A", item.GetText());
    // The image of the ID column is the status icon: 0 while there is no data, 1 once Pass has
    // made the status OK.
    SendArtNet(universe, kNodeA, 1);
    Pass(universe);
    universe->GetListItem("GenericUniverseID", &item);
    EXPECT_EQ(1, item.GetImage());
    wxListItem name;
    universe->GetListItem("GenericName", &name);
    EXPECT_EQ("Test Universe", name.GetText());
}

TEST_F(poUniverseTest, StatusIconsAndLampColours)
{
    EXPECT_EQ(0, poUniverse::GetStatusIcon(poUNIVERSE_STATUS_NONE));
    EXPECT_EQ(3, poUniverse::GetStatusIcon(poUNIVERSE_STATUS_LOST));
    EXPECT_EQ(1, poUniverse::GetStatusIcon(poUNIVERSE_STATUS_OK));
    // Both sender problems share icon 2, so the icon alone cannot tell them apart.
    EXPECT_EQ(2, poUniverse::GetStatusIcon(poUNIVERSE_STATUS_MULTIPLE_SENDERS));
    EXPECT_EQ(2, poUniverse::GetStatusIcon(poUNIVERSE_STATUS_SENDER_COUNT));
    EXPECT_EQ(wxColour(177, 0, 0), poUniverse::GetLampColour(poUNIVERSE_STATUS_LOST));
    EXPECT_EQ(wxColour(55, 177, 0), poUniverse::GetLampColour(poUNIVERSE_STATUS_OK));
    EXPECT_EQ(wxColour(228, 133, 16), poUniverse::GetLampColour(poUNIVERSE_STATUS_SENDER_COUNT));
    wxImageList images(16, 16);
    poUniverse::FillStatusImageList(&images);
    // The icon numbers above run from 0 to 3 and are indexes into this list, so it needs four
    // images in the same order.
    EXPECT_EQ(4, images.GetImageCount());
}

TEST_F(poUniverseTest, FindUniverseMatchesIdAndType)
{
    // Two universes share the ID 258, which is allowed because the type is part of the key. Either
    // lookup must return the one of the type asked for.
    poUniverse* artNet = AddUniverse(poUNIVERSE_TYPE_ARTNET, 258);
    poUniverse* sacn = AddUniverse(poUNIVERSE_TYPE_SACN, 258);
    EXPECT_EQ(artNet, FindUniverse(258, poUNIVERSE_TYPE_ARTNET));
    EXPECT_EQ(sacn, FindUniverse(258, poUNIVERSE_TYPE_SACN));
    EXPECT_EQ(nullptr, FindUniverse(258, poUNIVERSE_TYPE_BREVANT));
    // A negative ID or the type NONE stands for no universe and gives null, so a caller can pass
    // on an unset patch without a check of its own.
    EXPECT_EQ(nullptr, FindUniverse(-1, poUNIVERSE_TYPE_ARTNET));
    EXPECT_EQ(nullptr, FindUniverse(258, poUNIVERSE_TYPE_NONE));
    EXPECT_EQ(artNet, poUniverse::FindUniverseForThread(258, poUNIVERSE_TYPE_ARTNET));
    EXPECT_EQ(sacn, poUniverse::FindUniverseForThread(258, poUNIVERSE_TYPE_SACN));
    EXPECT_EQ(nullptr, poUniverse::FindUniverseForThread(-1, poUNIVERSE_TYPE_SACN));
}

TEST_F(poUniverseTest, ThreadLookupFollowsARenumberingAnnouncedByTheGrid)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    EXPECT_TRUE(universe->MatchesForThread(1, poUNIVERSE_TYPE_ARTNET));
    universe->GetIdProperty().SetValue(2); // the grid sets the value, then posts the change
    // Post itself must bring the lookup for threads up to date. The checks below run before any
    // queued event is delivered, so an update made in an event handler would come too late for
    // them.
    universe->Post(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    EXPECT_FALSE(universe->MatchesForThread(1, poUNIVERSE_TYPE_ARTNET));
    EXPECT_EQ(universe, poUniverse::FindUniverseForThread(2, poUNIVERSE_TYPE_ARTNET));
    EXPECT_EQ(nullptr, poUniverse::FindUniverseForThread(1, poUNIVERSE_TYPE_ARTNET));
    // Delivers what Post queued while the universe still exists.
    luProcessPendingEvents();
}

TEST_F(poUniverseTest, FindOrCreateUniverseMakesANamedUniverseOnce)
{
    g_ArtNetHex = true;
    std::vector<luCanvasObjectWithProperties*> placed;
    poUniverseHooks::s_PlaceNewObject = [&](luCanvasObjectWithProperties* object)
    { placed.push_back(object); };
    // An ID of -1 or the type NONE makes nothing, so an unset patch cannot add a universe to the
    // show.
    EXPECT_EQ(nullptr, FindOrCreateUniverse(-1, poUNIVERSE_TYPE_ARTNET));
    EXPECT_EQ(nullptr, FindOrCreateUniverse(1, poUNIVERSE_TYPE_NONE));

    poUniverse* created = FindOrCreateUniverse(10, poUNIVERSE_TYPE_ARTNET);
    ASSERT_NE(nullptr, created);
    // The name is the ID and the type name. With the hexadecimal setting on, 10 is written as two
    // digits, 0A.
    EXPECT_EQ("0A Art-Net", created->GetName());
    EXPECT_EQ(10u, created->GetUniverseId());
    EXPECT_EQ(poUNIVERSE_TYPE_ARTNET, created->GetUniverseType());
    EXPECT_EQ(std::vector<luCanvasObjectWithProperties*>{created}, placed);
    EXPECT_TRUE(m_Pool.Contains(created));
    EXPECT_TRUE(m_UniverseList.Contains(created)) << "at once, before the queued notice";
    // The second call must find the universe although its notice is still queued. Otherwise two
    // quick calls would make two universes with one ID.
    EXPECT_EQ(created, FindOrCreateUniverse(10, poUNIVERSE_TYPE_ARTNET));
    // The queued notice now reaches its listeners. The universe is already in the list, so the
    // notice must not add it a second time.
    luProcessPendingEvents();
    EXPECT_EQ(1u, m_UniverseList.GetCount());
    EXPECT_EQ(1u, m_Pool.GetCount());
}

// At the bound of what received data may create, a universe a reply names
// is still found when the show has it, and one it has not is refused and
// counted, without the long look over every universe for each refusal.
TEST_F(poUniverseTest, AtTheReceivedBoundARepliesUniverseIsFoundOrRefused)
{
    // The bound is shared by the whole program, so its limit is kept here and put back below;
    // later tests would otherwise be refused universes.
    poCreationBound& bound = poReceivedUniverses::Bound();
    const size_t limit = bound.GetLimit();
    poUniverse* first = FindOrCreateUniverse(10, poUNIVERSE_TYPE_ARTNET);
    poUniverse* second = FindOrCreateUniverse(11, poUNIVERSE_TYPE_SACN);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // With two universes in the show a limit of 2 leaves no room for a third.
    bound.SetLimit(2);
    // The counter keeps running and is not cleared by a new limit, so the test compares with this
    // starting value.
    const uint64_t refused = bound.GetRefusedCount();
    {
        // The bound applies while this object lives: calls made inside its block count as coming
        // from received data.
        poReceivedUniverseScope scope(0x0A000001);
        EXPECT_EQ(first, FindOrCreateUniverse(10, poUNIVERSE_TYPE_ARTNET));
        EXPECT_EQ(second, FindOrCreateUniverse(11, poUNIVERSE_TYPE_SACN));
        EXPECT_EQ(nullptr, FindOrCreateUniverse(11, poUNIVERSE_TYPE_ARTNET)) << "another type";
        EXPECT_EQ(nullptr, FindOrCreateUniverse(12, poUNIVERSE_TYPE_ARTNET));
    }
    // Two of the four calls missed, (11, Art-Net) and (12, Art-Net). The two that found their
    // universe must not count as refusals.
    EXPECT_EQ(refused + 2, bound.GetRefusedCount());
    bound.SetLimit(limit);
    {
        poReceivedUniverseScope scope(0x0A000001);
        EXPECT_NE(nullptr, FindOrCreateUniverse(12, poUNIVERSE_TYPE_ARTNET)) << "room again";
    }
    luProcessPendingEvents();
    // Universes 10, 11 and the late 12; the refused calls left nothing behind.
    EXPECT_EQ(3u, m_Pool.GetCount());
}

TEST_F(poUniverseTest, UniversesSurviveTheShowFile)
{
    poUniverse* original = AddUniverse(poUNIVERSE_TYPE_SACN, 42, "Stage Left");
    original->SetExpectedSenders(3);
    original->SetLogging(false, 60);
    // Gives the universe a real Info text, so that the dash after loading proves the text was not
    // saved. Had it been a dash all along, the check would pass for nothing.
    SendSacn(original, kNodeA, 100, 1);
    Pass(original);
    ASSERT_NE("-", original->GetInfo());

    // 64000 is one above the sACN range. The setters let it through, and it is saved as it stands,
    // so the correction must happen on loading.
    poUniverse rejected;
    rejected.SetUniverseId(64000);
    rejected.SetUniverseType(poUNIVERSE_TYPE_SACN);

    wxXmlNode section(wxXML_ELEMENT_NODE, "Universes");
    original->SaveToXml(&section);
    rejected.SaveToXml(&section);
    wxXmlNode* element = section.GetChildren();
    ASSERT_NE(nullptr, element);
    EXPECT_EQ("Universe", element->GetName());
    wxXmlDocument document;
    // The document takes ownership of its root and deletes it, so it gets a copy on the heap; the
    // section on the stack cannot be handed over.
    document.SetRoot(new wxXmlNode(section));
    const wxString path = luArtifactDir() + "/universes.xml";
    ASSERT_TRUE(document.Save(path));

    // Empties the show, so whatever is found afterwards comes from the file. The pointer to the
    // original must not be used from here on.
    m_Pool.Clear(true, true, false);
    wxXmlDocument loaded;
    ASSERT_TRUE(loaded.Load(path));
    // Drops earlier messages so that the count below covers loading alone.
    m_Log.Clear();
    LoadUniversesFromXml(loaded.GetRoot());
    ASSERT_EQ(2u, m_Pool.GetCount()) << "the sACN universe 64000 is kept, renumbered";
    ASSERT_EQ(2u, m_UniverseList.GetCount());
    // Loading keeps the order of saving: item 0 is the original, item 1 the one with the bad ID.
    poUniverse* moved = wxDynamicCast(m_Pool.GetList()->Item(1), poUniverse);
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(63999u, moved->GetUniverseId());
    // Exactly one message: the universe that fits is loaded without a word.
    ASSERT_EQ(1u, m_Log.GetCount());
    EXPECT_EQ("ID 64000 is outside the range of the universe type; moved to 63999 sACN",
              m_Log.GetEntries().front().m_Message);
    poUniverse* copy = wxDynamicCast(m_Pool.GetList()->Item(0), poUniverse);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("Stage Left", copy->GetName());
    EXPECT_EQ(42u, copy->GetUniverseId());
    EXPECT_EQ(poUNIVERSE_TYPE_SACN, copy->GetUniverseType());
    EXPECT_EQ(3u, copy->GetExpectedSenders());
    EXPECT_FALSE(copy->IsLoggingEnabled());
    EXPECT_EQ(60u, copy->GetMinimumLogTime());
    EXPECT_EQ("-", copy->GetInfo()) << "Info and Sender are not saved";
    // A loaded universe must also be known to the lookup for threads, not only to the pool.
    EXPECT_EQ(copy, poUniverse::FindUniverseForThread(42, poUNIVERSE_TYPE_SACN));
}

// Saves the pool's universes and loads them into an emptied pool.
static void SaveAndOpen(luPool& pool)
{
    // All objects are written before the pool is emptied, and loading reads the same nodes
    // straight from memory. Callers must look their universes up again afterwards.
    wxXmlNode section(wxXML_ELEMENT_NODE, "Universes");
    for (luObjectWithProperties* object : *pool.GetList())
        object->SaveToXml(&section);
    pool.Clear(true, true, false);
    LoadUniversesFromXml(&section);
}

TEST_F(poUniverseTest, TypeChangeMovesAnIdTheNewTypeCannotCarryAndTheShowKeepsIt)
{
    struct Case
    {
        uint32_t id;
        poUniverseType type;
        std::vector<uint32_t> others; // IDs of other universes of the new type
        uint32_t expected;
        const char* log; // empty: nothing moved
    };
    // A moved ID goes to the nearest free one in the range. 300 is above Brevant's 128, and with
    // 128 and 127 taken it lands on 126; 0 is below sACN's 1, and with 1 taken it lands on 2. An
    // ID that fits, such as 70, stays and logs nothing.
    const Case kCases[] = {
        {300,
         poUNIVERSE_TYPE_BREVANT,
         {},
         128,
         "ID 300 is outside the range of the universe type; moved to 128 Brevant"},
        {300,
         poUNIVERSE_TYPE_BREVANT,
         {128, 127},
         126,
         "ID 300 is outside the range of the universe type; moved to 126 Brevant"},
        {0, poUNIVERSE_TYPE_SACN, {}, 1, "ID 0 is outside the range of the universe type; moved to 1 sACN"},
        {0, poUNIVERSE_TYPE_SACN, {1}, 2, "ID 0 is outside the range of the universe type; moved to 2 sACN"},
        {70, poUNIVERSE_TYPE_SACN, {}, 70, ""},
    };
    luUndoController undo;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.log);
        m_Log.Clear();
        for (uint32_t other : c.others)
            AddUniverse(c.type, other, "Other");
        // The edited universe starts as Art-Net, where 0, 70 and 300 are all valid, so only the
        // change of type can make the ID unfit.
        poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, c.id, "Edited");
        universe->SetUndoController(&undo);
        // As the grid does: a step, the old value, the new one, the notices.
        undo.BeginStep();
        // The old value is cloned before SetValue overwrites it; taken later, the step would hold
        // the new type and Undo would do nothing.
        undo.AddChange(&universe->GetTypeProperty(), universe->GetTypeProperty().CloneValue());
        universe->GetTypeProperty().SetValue(c.type);
        universe->Post(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
        universe->OnPropertyChanged("GenericUniverse Type");
        EXPECT_EQ(c.expected, universe->GetUniverseId());
        // Whatever ID came out must fit the new type, so applying it again succeeds.
        EXPECT_TRUE(universe->ApplyType());
        if (*c.log)
        {
            ASSERT_EQ(1u, m_Log.GetCount());
            EXPECT_EQ(c.log, m_Log.GetEntries().front().m_Message);
        }
        else
        {
            EXPECT_EQ(0u, m_Log.GetCount());
        }

        // Undo brings back the type and the ID together.
        undo.Undo();
        EXPECT_EQ(poUNIVERSE_TYPE_ARTNET, universe->GetUniverseType());
        EXPECT_EQ(c.id, universe->GetUniverseId());
        // Redo must bring back the moved ID as well. The type alone would leave an ID that the
        // type cannot carry.
        undo.Redo();
        EXPECT_EQ(c.type, universe->GetUniverseType());
        EXPECT_EQ(c.expected, universe->GetUniverseId());
        // The universe lets go of the controller, and the recorded changes, which point at its
        // properties, are cleared before the pool is emptied below. Otherwise either side could
        // refer to an object that is gone.
        universe->SetUndoController(nullptr);
        undo.Clear();

        // Saving and opening keeps every universe.
        const size_t count = m_Pool.GetCount();
        SaveAndOpen(m_Pool);
        ASSERT_EQ(count, m_Pool.GetCount());
        // The universe is found under its moved ID, so loading did not move it a second time.
        EXPECT_NE(nullptr, FindUniverse(int(c.expected), c.type));
        luProcessPendingEvents();
        // Removes the other universes too. Left in the pool, they would occupy IDs that the next
        // row expects to be free.
        m_Pool.Clear(true, true, false);
    }
}

TEST_F(poUniverseTest, PropertiesHaveTheirKeysFlagsAndDefaults)
{
    // Set before the universe is built, because the defaults of its two logging properties come
    // from these settings: yes and 120.
    g_LogEnable = true;
    g_LogTime = 120;
    poUniverse universe;
    struct Case
    {
        const char* key;
        unsigned flags;
        const char* value;
    };
    // Keys are compared letter for letter, since code and tests look properties up by them. Flags
    // are compared as a whole, so an extra flag fails as well as a missing one.
    const Case kCases[] = {
        {"GenericUniverseID", 0x40, "1"},
        {"GenericName", 0x40, "New Universe"},
        {"GenericUniverse Type", 0x240, "1"},
        {"GenericLocation", 0x40, ""},
        {"GenericSender", 0x53, "-"},
        {"GenericInfo", 0x53, "-"},
        {"GenericDescription", 0x01, "Universe"},
        {"Plan_viewColor", 0, "(50,150,255)"},
        {"Universe_LoggingEnable Logging", 0x200, "yes"},
        {"Universe_LoggingMinimum Log Time", 0x200, "120"},
        {"Muliple_SendersExpected Senders", 0x02, "1"},
    };
    for (const Case& c : kCases)
    {
        luProperty* property = universe.FindProperty(c.key);
        ASSERT_NE(nullptr, property) << c.key;
        EXPECT_EQ(c.flags, property->GetFlags()) << c.key;
        EXPECT_EQ(c.value, property->GetValueAsString()) << c.key;
    }
    EXPECT_NE(nullptr, universe.FindProperty("Plan_viewPosition"));
    EXPECT_EQ("Art-Net", universe.GetDisplayString("GenericUniverse Type"));
    EXPECT_EQ("Universe", universe.GetXmlName());
    // The capacity follows the minimum log time: 120 * 44 = 5280.
    EXPECT_EQ(120 * 44, universe.GetLogCapacity());
    EXPECT_EQ(poUNIVERSE_STATUS_NONE, universe.GetStatus());

    // CreateObject returns a bare wxObject that belongs to the caller, hence the delete.
    wxObject* made = poUniverse::CreateObject();
    EXPECT_TRUE(wxDynamicCast(made, poUniverse));
    delete made;
    poUniverse probe(0);
    EXPECT_TRUE(probe.IsKindOf(wxCLASSINFO(poUniverse)));
}

// --- Patched fixtures and neighbours -------------------------------------------

TEST_F(poUniverseTest, PatchedFixturesAreKeptOnceAndAnnounced)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    luEventRecorder recorder;
    recorder.Bind(
        poEVT_UNIVERSE_PATCH_CHANGED,
        [&](wxCommandEvent& event) {
            recorder.m_Records.push_back({event.GetEventType(), event.GetEventObject(), nullptr, 0, ""});
        });
    // The recorder hears the events of the universe only while it is registered, and it must be
    // taken off again before it goes out of scope.
    universe->AddReference(&recorder);
    std::unique_ptr<luTestObject> fixture(luTestObject::MakeGeneric("Fixture", "Spot", "1"));
    EXPECT_TRUE(universe->AddPatchedFixture(fixture.get(), true));
    // Adding the same fixture again succeeds but leaves one entry, so a caller need not check
    // first.
    EXPECT_TRUE(universe->AddPatchedFixture(fixture.get(), false));
    EXPECT_EQ(1u, universe->GetPatchedFixtures()->GetCount());
    universe->RemovePatchedFixture(fixture.get(), true);
    EXPECT_EQ(0u, universe->GetPatchedFixtures()->GetCount());
    // The second argument asks for the announcement: one event from the first add, one from the
    // removal, none from the add with false.
    EXPECT_EQ(2u, recorder.Count(poEVT_UNIVERSE_PATCH_CHANGED));
    EXPECT_EQ(universe, recorder.m_Records.back().m_Object);

    universe->AddPatchedFixture(fixture.get(), false);
    // The type must match as well as the ID; sACN 1 is another universe, so the Art-Net patch
    // stays.
    RemoveFixtureFromUniverses(fixture.get(), 1, poUNIVERSE_TYPE_SACN);
    EXPECT_EQ(1u, universe->GetPatchedFixtures()->GetCount());
    RemoveFixtureFromUniverses(fixture.get(), 1, poUNIVERSE_TYPE_ARTNET);
    EXPECT_EQ(0u, universe->GetPatchedFixtures()->GetCount());
    universe->RemoveReference(&recorder);
}

TEST_F(poUniverseTest, NextFreeAddressFollowsTheHighestPatchedChannel)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    luTestObject* spot = luTestObject::MakeGeneric("Fixture", "Spot", "1");
    luTestObject* wash = luTestObject::MakeGeneric("Fixture", "Wash", "2");
    // The fixtures are put into the pool only, never on the patch list of the universe, and still
    // count for the next free address.
    m_Pool.Add(spot, false);
    m_Pool.Add(wash, false);
    // The hook below captures this by reference, so assigning to it later moves the end of the
    // patch.
    int washEnd = 107; // patched at 100 with 8 channels
    poUniverseHooks::s_GetPatchEnd = [&](luObjectWithProperties* fixture, poUniverse* target)
    {
        EXPECT_EQ(universe, target);
        return fixture == spot ? 16 : washEnd; // spot at 1 with 16 channels
    };
    // The result is the highest last channel plus one: the larger of 16 and 107 gives 108. The
    // fixture passed in is left out, so without wash only 16 counts and the answer is 17.
    EXPECT_EQ(108, universe->GetNextFreeAddress(nullptr));
    EXPECT_EQ(17, universe->GetNextFreeAddress(wash));
    // A patch that ends at 512 leaves no channel after it, and the result is -1 even though there
    // are gaps lower down.
    washEnd = 512;
    EXPECT_EQ(-1, universe->GetNextFreeAddress(nullptr));
    // An end of 0 means not patched here. With spot left out nothing remains, and addressing
    // starts at channel 1.
    washEnd = 0;
    EXPECT_EQ(1, universe->GetNextFreeAddress(spot));
}

TEST_F(poUniverseTest, ContextMenuOffersTheUniverseView)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    wxMenu menu;
    universe->AppendContextMenu(&menu);
    wxMenuItem* item = menu.FindItem(poID_VIEW_UNIVERSE);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ("View Universe", item->GetItemLabelText());
    EXPECT_EQ("View the values of this univesere)", item->GetHelp());

    std::vector<poUniverse*> opened;
    poUniverseHooks::s_OpenUniverseView = [&](poUniverse* u, wxWindow*) { opened.push_back(u); };
    // A command of another ID must pass by without opening anything.
    wxCommandEvent other(wxEVT_MENU, 6101);
    universe->OnContextMenuCommand(other, nullptr);
    EXPECT_TRUE(opened.empty());
    wxCommandEvent view(wxEVT_MENU, poID_VIEW_UNIVERSE);
    universe->OnContextMenuCommand(view, nullptr);
    EXPECT_EQ(std::vector<poUniverse*>{universe}, opened);

    std::vector<wxString> strings;
    poUniverseHooks::s_ExecuteControlString = [&](poUniverse*, const wxString& text)
    { strings.push_back(text); };
    // The text reaches the hook unchanged; the universe does not interpret it.
    universe->ExecuteControlString("1 > 24 @ 50");
    EXPECT_EQ(std::vector<wxString>{"1 > 24 @ 50"}, strings);
}

// --- Plan view ---------------------------------------------------------------

namespace
{
// Draws the universe at the origin of a 200 x 200 bitmap and returns it.
wxImage DrawUniverse(poUniverse* universe, float scale, bool details)
{
    wxBitmap bitmap(200, 200);
    {
        // The inner block matters: the graphics context is destroyed before the device context it
        // draws on, and both are gone before the bitmap is converted, so the drawing is complete
        // and the bitmap is no longer selected.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        universe->DrawObject(gc.get(), scale);
        if (details)
            universe->DrawObjectDetails(gc.get(), scale, 0);
    }
    return bitmap.ConvertToImage();
}
} // namespace

TEST_F(poUniverseTest, PlanViewBoxIsFilledWithItsColourAndShowsTheLamp)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    wxImage image = DrawUniverse(universe, 1, true);
    // This point lies inside the box but away from the lamp, so it shows the default colour (50,
    // 150, 255).
    EXPECT_EQ(50, image.GetRed(30, 40));
    EXPECT_EQ(150, image.GetGreen(30, 40));
    EXPECT_EQ(255, image.GetBlue(30, 40));

    SendArtNet(universe, kNodeA, 1);
    Pass(universe);
    image = DrawUniverse(universe, 1, true);
    // The lamp starts at 12 and is 20 wide, so its centre is 12 + 20 / 2 = 22, and red 55 with
    // green 177 is the colour of the OK status.
    EXPECT_EQ(55, image.GetRed(22, 22)) << "green lamp at (12, 12) with diameter 20";
    EXPECT_EQ(177, image.GetGreen(22, 22));

    // Zoomed far in: levels are drawn; the call must hold up with and
    // without controlled channels.
    universe->SetOutputLevel(0, 255);
    // A smaller scale means closer in. Only the survival of the call is checked, since the drawn
    // text depends on the fonts of the platform.
    image = DrawUniverse(universe, 0.05f, true);
    EXPECT_TRUE(image.IsOk());
    // Selection adds another path through the drawing code, taken here at a middle scale.
    universe->SetSelected(true, false, 0);
    image = DrawUniverse(universe, 0.2f, true);
    EXPECT_TRUE(image.IsOk());
    universe->SetSelected(false, false, 0);
}

// --- Destruction ---------------------------------------------------------------

namespace
{
// A show object patched to a universe, as a fixture is: it lets go of the
// universe when told, and may leave the patch list while told.
class DetachingObject : public luTestObject, public poPatchedToUniverse
{
public:
    void DetachUniverse(poUniverse* universe) override
    {
        detachedFrom.push_back(universe);
        // This shortens the patch list while the universe is going through it. The universe must
        // therefore not hold on to a position in the list across this call.
        universe->RemovePatchedFixture(this, false);
    }
    std::vector<poUniverse*> detachedFrom;
};
} // namespace

TEST_F(poUniverseTest, DeletedUniverseLeavesItsGroupAndTellsItsFixtures)
{
    std::vector<int> left;
    poUniverseHooks::s_LeaveAcnUniverse = [&](int u) { left.push_back(u); };
    DetachingObject fixture;
    // A plain object without poPatchedToUniverse: the end of the universe must pass over a fixture
    // it cannot tell.
    std::unique_ptr<luTestObject> other(luTestObject::MakeGeneric("Fixture", "Spot", "1"));
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 12);
    universe->AddPatchedFixture(&fixture, false);
    universe->AddPatchedFixture(other.get(), false);
    luEventRecorder recorder;
    universe->AddReference(&recorder);

    // Removed without notification: the list is left to the destructor.
    m_Pool.Remove(universe, false, true, true);
    EXPECT_EQ(0u, m_UniverseList.GetCount());
    EXPECT_EQ(std::vector<int>{12}, left);
    // Only the addresses are compared. The universe is deleted by now and must not be read through
    // either pointer.
    EXPECT_EQ(std::vector<poUniverse*>{universe}, fixture.detachedFrom);
    // The list of references is told once as well, so other holders can drop their pointers.
    EXPECT_EQ(1u, recorder.Count(luEVT_OBJECT_DELETED));
}

// A universe made on demand (a view or a patch names one the show lacks) is
// announced to the pool's listeners once the event loop runs, and never
// when it left the show before: a listener handed it then would read a
// deleted object.
TEST_F(poUniverseTest, AUniverseMadeOnDemandIsAnnouncedOnlyWhileItIsInTheShow)
{
    struct Case
    {
        const char* m_Name;
        // Runs between the creation and the event loop, the span in which a queued announcement
        // can become stale.
        std::function<void(poUniverse* made)> m_Before;
        bool m_Announced;
    };
    const std::vector<Case> cases = {
        {"kept", [](poUniverse*) {}, true},
        {"removed and deleted", [this](poUniverse* made) { m_Pool.Remove(made, true, true, true); }, false},
        {"taken out of the pool without a notice and deleted",
         [this](poUniverse* made)
         {
             // Taking the universe out of the pool sends no notice, so the list of universes has
             // to be cleared of it by hand before the delete.
             m_Pool.TakeOut(made);
             m_UniverseList.RemoveObject(made);
             delete made;
         },
         false},
        {"the show cleared", [this](poUniverse*) { m_Pool.Clear(true, true, false); }, false},
    };
    for (const Case& one : cases)
    {
        SCOPED_TRACE(one.m_Name);
        luEventRecorder recorder;
        m_Pool.AddReference(&recorder);
        poUniverse* made = FindOrCreateUniverse(12, poUNIVERSE_TYPE_ARTNET);
        ASSERT_NE(nullptr, made);
        // Creation must stay silent here, because a listener called at once would run in the
        // middle of the caller's work.
        EXPECT_TRUE(recorder.m_Records.empty()) << "announced later, not inside the caller's step";
        one.m_Before(made);
        // After m_Before the universe may be gone, so only its address is kept, for comparison and
        // never to be read.
        const void* address = made;
        luProcessPendingEvents();
        size_t announced = 0;
        // Removing or clearing may leave other records, so only additions that carry this address
        // are counted.
        for (const luEventRecorder::Record& record : recorder.m_Records)
            if (record.m_Int == luID_POOL_OBJECT_ADDED && record.m_ClientData == address)
                ++announced;
        EXPECT_EQ(one.m_Announced ? 1u : 0u, announced);
        // The queue must be empty even when nothing was announced, or an entry would wait there
        // with a pointer to a deleted universe.
        EXPECT_TRUE(m_Pool.GetQueuedChanges().empty());
        // The recorder lives for one round of the loop and must be off the pool before it is
        // destroyed.
        m_Pool.RemoveReference(&recorder);
        // In the first case the universe is still there. Left in the pool, it would be found by
        // the next round instead of made anew, and nothing would be queued.
        m_Pool.Clear(true, true, false);
    }
}
