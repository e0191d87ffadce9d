/*
 * Checks the dialog that pairs discovered RDM devices with fixtures of the show, either one by one
 * or by creating new fixtures for the devices. Responders are set up first, discovery then turns
 * them into devices, and the dialog is opened last, since it collects its devices and fixtures
 * when it is built. Tests act through clicks, filter texts and button presses, while the scripted
 * prompt answers the messages and the pick dialog. Results are read on both sides: the rows and
 * pools of the dialog, and the links the devices and fixtures hold.
 */
#include "common/Dialogs/Rdm/poRDMManualMatch.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/Dialogs/Pickers/poPickFixtures.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/common/PoltraObjects/Rdm/poRdmNodeHarness.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luWindowMapped.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/listctrl.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using R = luSimRdmResponder;

// The fixture IDs of the show decide the first ID of a new block.
struct NextFixtureId : poFixtureFixture
{
};

// The dialog over a show whose RDM devices sit behind a real node on
// loopback, answered by simulated responders; the fixtures come from the
// small test library ("Spot" has five channels, "Trio" three). The port
// carries sACN universe 1. Questions are answered No unless a test
// scripts otherwise.
struct ManualMatch : poFixtureFixture
{
    // The harness works on the pool of the base class, which is already built when this member is.
    ManualMatch() : m_Rdm(m_Pool)
    {
        m_Universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
        // A new fixture is patched to the universe of its device's port, so the port has to carry
        // one for devices to be placed.
        m_Rdm.CarryUniverse(1, poUNIVERSE_TYPE_SACN);
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
    }

    // The dialog goes while its devices are still there; the harness then
    // deletes the pool's objects.
    ~ManualMatch() override { Close(); }

    // A responder of a model; its one personality has the footprint.
    R& Responder(uint64_t uid, uint16_t model, const char* description, uint16_t address,
                 uint16_t footprint = 5, uint16_t category = 0x0101)
    {
        // The values are set on the simulated responder, so they reach the device only through the
        // discovery run that follows.
        R& responder = m_Rdm.AddResponder(uid);
        responder.m_Root.m_ModelId = model;
        responder.m_Root.m_ModelDescription = description;
        responder.m_Root.m_StartAddress = address;
        responder.m_Root.m_Personalities = {{"Mode", footprint}};
        responder.m_Root.m_Category = category;
        return responder;
    }

    // The device is looked up by UID on each call, so a test does not depend on the order in which
    // discovery added them. When there is none, the test fails and null is returned.
    poRdmDevice* Device(uint64_t uid)
    {
        poRdmDevice* device = m_Rdm.DeviceFor(uid);
        EXPECT_NE(nullptr, device) << std::hex << uid;
        return device;
    }

    poRDMManualMatch* Open(bool show = true)
    {
        // The former dialog goes first, so two dialogs never work on the same pool at once.
        Close();
        m_Dialog = new poRDMManualMatch(nullptr, "Manual match discovered RDM Devices");
        if (show)
        {
            m_Dialog->Show();
            luWaitUntilMapped(m_Dialog);
            luProcessPendingEvents();
        }
        return m_Dialog;
    }

    void Close()
    {
        delete m_Dialog;
        m_Dialog = nullptr;
        // Events that the closed dialog left in the queue are run now, before the test goes on.
        luProcessPendingEvents();
    }

    // The texts of one column, top to bottom.
    static std::vector<std::string> ColumnTexts(wxListCtrl* list, int column)
    {
        std::vector<std::string> texts;
        for (long row = 0; row < list->GetItemCount(); ++row)
            texts.push_back(list->GetItemText(row, column).ToStdString());
        return texts;
    }

    // Returns the first row whose text is exactly this one, or -1. Tests use it to find a device's
    // row whatever its place in the list.
    static long RowOf(wxListCtrl* list, int column, const wxString& text)
    {
        for (long row = 0; row < list->GetItemCount(); ++row)
        {
            if (list->GetItemText(row, column) == text)
                return row;
        }
        return -1;
    }

    static long SelectedRow(wxListCtrl* list)
    {
        // The search starts before row 0, so row 0 is included; -1 means that nothing is selected.
        return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }

    // Types into a filter box and waits for it to apply.
    static void TypeFilter(luFilterComboCtrl* filter, const wxString& text)
    {
        luTypeText(filter->GetTextCtrl(), text);
        // The filter is applied by a timer that starts with typing, so the list is current only
        // after the timer has stopped. The wait gives up after 3000 milliseconds.
        luRunEventLoopUntil([filter] { return !filter->IsTimerRunning(); }, 3000);
        luProcessPendingEvents();
    }

    // The answer of the pick dialog: the picks by name, then OK.
    void Picks(const std::map<wxString, wxString>& byName, int result = wxID_OK)
    {
        // The lambda runs later, when the dialog opens, so the map and the result are captured by
        // value: the caller's temporaries are gone by then.
        m_Prompt.AnswerModal(
            [this, byName, result](wxDialog* dialog) -> int
            {
                poPickFixtures* pick = dynamic_cast<poPickFixtures*>(dialog);
                EXPECT_NE(nullptr, pick);
                // EXPECT does not stop the function, so a wrong dialog has to be left here before
                // it is used.
                if (!pick)
                    return wxID_CANCEL;
                EXPECT_EQ("Pick Fixtures", pick->GetTitle());
                // Kept in the fixture, because the pick dialog is gone when the test wants to know
                // which models were offered.
                m_PickNames = pick->GetNames();
                for (size_t i = 0; i < pick->GetNames().GetCount(); ++i)
                {
                    const auto found = byName.find(pick->GetNames()[i]);
                    // A name missing from the map keeps its pick as the dialog set it, while a
                    // name mapped to an empty text gets an empty pick.
                    if (found != byName.end())
                        pick->SetPick(i, found->second);
                }
                return result;
            });
    }

    std::vector<poFixture*> Fixtures()
    {
        std::vector<poFixture*> fixtures;
        // The pool also holds universes and devices, so the cast sorts out the fixtures. They come
        // in pool order.
        for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
        {
            if (poFixture* fixture = dynamic_cast<poFixture*>(object))
                fixtures.push_back(fixture);
        }
        return fixtures;
    }

    static void Screenshot(wxWindow* window, const wxString& name)
    {
        luProcessPendingEvents();
        EXPECT_TRUE(luSaveWindowScreenshot(window, luArtifactDir() + wxFileName::GetPathSeparator() + name));
    }

    size_t Messages(const wxString& text) const
    {
        size_t count = 0;
        // Counts over the whole test so far and compares the full text, so the expected number
        // grows from check to check.
        for (const luScriptedPrompt::Question& question : m_Prompt.GetQuestions())
            count += question.m_Kind == "message" && question.m_Message == text ? 1 : 0;
        return count;
    }

    poRdmNodeHarness m_Rdm;
    poUniverse* m_Universe = nullptr;
    // Owned by the fixture and deleted in Close; the dialog is never left to delete itself.
    poRDMManualMatch* m_Dialog = nullptr;
    wxArrayString m_PickNames;
};

// The upper 16 of the 48 bits are the manufacturer and the lower 32 the device, so this one is
// listed as 4C53-00000001.
constexpr uint64_t kA = 0x4C5300000001ull;
constexpr uint64_t kB = 0x4C5300000002ull;
constexpr uint64_t kC = 0x4C5300000003ull;
constexpr uint64_t kD = 0x4C5300000004ull;
} // namespace

// --- The first ID of a new block -------------------------------------------

TEST_F(NextFixtureId, FollowsTheHighestIdToTheNextBlockOfTen)
{
    struct Case
    {
        std::vector<unsigned> ids;
        unsigned next;
    };
    // The highest ID is rounded up to a multiple of ten and one is added: 12 gives 20 + 1 = 21 and
    // 23 gives 31. A multiple of ten stays as it is, so 10 gives 11 and 20 gives 21. Without
    // fixtures the first ID is 1, and gaps below the highest ID are not filled.
    const Case kCases[] = {
        {{}, 1},       {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 21},
        {{10}, 11},    {{20}, 21},
        {{23, 4}, 31}, {{9}, 11},
        {{1}, 11},     {{10000}, 10001},
    };
    for (const Case& c : kCases)
    {
        for (unsigned id : c.ids)
            AddFixture("Spot", "Basic", id);
        EXPECT_EQ(c.next, poRDMManualMatch::GetNextFixtureID()) << c.ids.size();
        // The fixtures of this case would raise the highest ID of the next one.
        m_Pool.Clear(true, true, false);
    }
    // Objects that are not fixtures do not count.
    AddUniverse(poUNIVERSE_TYPE_SACN, 77);
    // If the universe numbered 77 were counted, the result would be 81.
    EXPECT_EQ(1u, poRDMManualMatch::GetNextFixtureID());
}

// --- Lists, filters and sorting --------------------------------------------

TEST_F(ManualMatch, ListsUnmatchedFixtureDevicesAndFixturesWithoutDevice)
{
    Responder(kA, 0x0201, "Wash", 17);
    Responder(kB, 0x0202, "Spot", 5);
    Responder(kC, 0x0203, "Dimmer rack", 100);
    Responder(kD, 0x0204, "Power", 1, 5, 0x0801); // a power device is no fixture
    m_Rdm.DiscoverAndLoad();
    poFixture* free1 = AddFixture("Spot", "Basic", 3, "s1.200");
    poFixture* free2 = AddFixture("Trio", "Plain", 12, "s1.300");
    poFixture* taken = AddFixture("Spot", "Basic", 7, "s1.100");
    // Linked before the dialog opens, so this device tests what is left out from the start.
    Device(kC)->MatchFixture(taken, false);
    ASSERT_NE(0, Device(kC)->FindPropertyByLabel("Fixture ID")->GetValueAsInt());

    poRDMManualMatch* dialog = Open();
    EXPECT_EQ(wxSize(1000, 500), dialog->GetSize());
    EXPECT_EQ("dialog", dialog->GetName());
    // Candidates: every device of a fixture category, matched or not.
    EXPECT_EQ(3u, dialog->GetDevicePool().GetCount());
    // The pools differ: a matched device stays a candidate and is held back only when the list is
    // filled, whereas a fixture with a device does not get into its pool at all.
    EXPECT_EQ(2u, dialog->GetFixturePool().GetCount());

    wxListCtrl* devices = dialog->GetDeviceList();
    ASSERT_EQ(2, devices->GetItemCount()) << "the matched and the power device are left out";
    const long wash = RowOf(devices, 0, "4C53-00000001");
    // The row is used as an index below, so a missing device has to end the test here.
    ASSERT_GE(wash, 0);
    const char* kHeadings[] = {"UID", "Description", "Node", "Port", "Address"};
    for (int column = 0; column < 5; ++column)
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        devices->GetColumn(column, item);
        EXPECT_EQ(kHeadings[column], item.GetText());
    }
    EXPECT_EQ("Wash", devices->GetItemText(wash, 1));
    EXPECT_EQ("RDM Node", devices->GetItemText(wash, 2));
    EXPECT_EQ("Port 1", devices->GetItemText(wash, 3));
    EXPECT_EQ("17", devices->GetItemText(wash, 4));
    EXPECT_EQ(Device(kA), dialog->GetDeviceAt(wash));

    wxListCtrl* fixtures = dialog->GetFixtureList();
    // 3 stands before 12, so the IDs are sorted as numbers; as texts they would come the other way
    // round.
    EXPECT_EQ((std::vector<std::string>{"3", "12"}), ColumnTexts(fixtures, 0));
    EXPECT_EQ((std::vector<std::string>{"Acme", "Acme"}), ColumnTexts(fixtures, 1));
    EXPECT_EQ((std::vector<std::string>{"Spot", "Trio"}), ColumnTexts(fixtures, 2));
    EXPECT_EQ(free1, dialog->GetFixtureAt(0));
    EXPECT_EQ(free2, dialog->GetFixtureAt(1));

    // A device whose fixture ID is reset to 0 is listed at the next refill.
    Device(kC)->UnlinkFixture(true);
    // Unlinking alone does not touch the list. The device can come back because it was in the pool
    // the whole time.
    dialog->FillDeviceList();
    EXPECT_EQ(3, devices->GetItemCount());
}

TEST_F(ManualMatch, EachFilterBoxNarrowsOnlyItsOwnList)
{
    Responder(kA, 0x0201, "Wash", 17);
    Responder(kB, 0x0202, "Beam", 5);
    m_Rdm.DiscoverAndLoad();
    AddFixture("Spot", "Basic", 1, "s1.1");
    AddFixture("Trio", "Plain", 2, "s1.20");

    poRDMManualMatch* dialog = Open();
    ASSERT_EQ(2, dialog->GetDeviceList()->GetItemCount());
    TypeFilter(dialog->GetDeviceFilter(), "Beam");
    EXPECT_EQ((std::vector<std::string>{"Beam"}), ColumnTexts(dialog->GetDeviceList(), 1));
    // The device filter must not reach the fixture list, which still has both rows.
    EXPECT_EQ(2, dialog->GetFixtureList()->GetItemCount());

    TypeFilter(dialog->GetFixtureFilter(), "Trio");
    EXPECT_EQ((std::vector<std::string>{"Trio"}), ColumnTexts(dialog->GetFixtureList(), 2));
    EXPECT_EQ((std::vector<std::string>{"Beam"}), ColumnTexts(dialog->GetDeviceList(), 1));
    // The headings stand for their properties in conditions.
    dialog->GetDeviceFilter()->GetTextCtrl()->Clear();
    // The heading "Address" is compared as a number: 17 is above 10 and stays, 5 is not and goes.
    TypeFilter(dialog->GetDeviceFilter(), "Address>10");
    EXPECT_EQ((std::vector<std::string>{"Wash"}), ColumnTexts(dialog->GetDeviceList(), 1));
}

TEST_F(ManualMatch, ColumnClicksToggleTheDirectionAndSortByThePropertyShown)
{
    Responder(kA, 0x0201, "Beta", 100);
    Responder(kB, 0x0202, "Alpha", 17);
    Responder(kC, 0x0203, "Gamma", 5);
    m_Rdm.DiscoverAndLoad();
    AddFixture("Spot", "Basic", 9, "s1.1");
    AddFixture("Trio", "Plain", 10, "s1.20");
    AddFixture("Spot", "Basic", 100, "s1.30");

    poRDMManualMatch* dialog = Open();
    wxListCtrl* devices = dialog->GetDeviceList();
    wxListCtrl* fixtures = dialog->GetFixtureList();
    // Opened sorted by the first column, ascending.
    EXPECT_EQ((std::vector<std::string>{"4C53-00000001", "4C53-00000002", "4C53-00000003"}),
              ColumnTexts(devices, 0));
    // As texts the order would be 10, 100, 9.
    EXPECT_EQ((std::vector<std::string>{"9", "10", "100"}), ColumnTexts(fixtures, 0)) << "numeric";

    struct Case
    {
        int column;
        bool ascending;
        std::vector<std::string> uids;
    };
    // Each list has one direction, which flips with each click, whichever column is clicked. It
    // starts ascending, so the five clicks give descending, ascending, descending, ascending,
    // descending. A case therefore depends on those before it and cannot be moved or dropped
    // alone.
    const Case kCases[] = {
        // The first click on any column of a fresh dialog sorts descending.
        {0, false, {"4C53-00000003", "4C53-00000002", "4C53-00000001"}},
        {0, true, {"4C53-00000001", "4C53-00000002", "4C53-00000003"}},
        // Description: the model descriptions shown.
        {1, false, {"4C53-00000003", "4C53-00000001", "4C53-00000002"}},
        // Address: numeric (5, 17, 100), not text order.
        {4, true, {"4C53-00000003", "4C53-00000002", "4C53-00000001"}},
        {4, false, {"4C53-00000001", "4C53-00000002", "4C53-00000003"}},
    };
    for (const Case& c : kCases)
    {
        luClickColumn(devices, c.column);
        // The argument chooses the list: true for the devices, false for the fixtures.
        EXPECT_EQ(c.ascending, dialog->IsSortAscending(true)) << c.column;
        EXPECT_EQ(c.column, dialog->GetSortColumn(true));
        EXPECT_EQ(c.uids, ColumnTexts(devices, 0)) << c.column;
    }
    // The fixture list keeps its own sort; the selection stays with its row.
    luClickRow(fixtures, 2);
    luClickColumn(fixtures, 0);
    EXPECT_FALSE(dialog->IsSortAscending(false));
    EXPECT_EQ((std::vector<std::string>{"100", "10", "9"}), ColumnTexts(fixtures, 0));
    // The row clicked was the last one, ID 100. Descending order brings it to the top and the
    // selection goes with it.
    EXPECT_EQ(0, SelectedRow(fixtures));
    // This is the fixture list's second click, so it is ascending again: both "Spot" rows stand
    // before "Trio", and ID 100 is still the selected one.
    luClickColumn(fixtures, 2);
    EXPECT_TRUE(dialog->IsSortAscending(false));
    EXPECT_EQ("Spot", fixtures->GetItemText(0, 2));
    EXPECT_EQ("Trio", fixtures->GetItemText(2, 2));
    EXPECT_EQ("100", fixtures->GetItemText(SelectedRow(fixtures), 0));
}

// --- Matching ---------------------------------------------------------------

TEST_F(ManualMatch, MatchAndDoubleClickLinkThePairAndSelectTheFirstRowsLeft)
{
    Responder(kA, 0x0201, "Wash", 1);
    Responder(kB, 0x0201, "Wash", 6);
    Responder(kC, 0x0201, "Wash", 11);
    m_Rdm.DiscoverAndLoad();
    poFixture* one = AddFixture("Spot", "Basic", 1, "s1.1");
    poFixture* two = AddFixture("Spot", "Basic", 2, "s1.6");
    AddFixture("Spot", "Basic", 3, "s1.11");

    poRDMManualMatch* dialog = Open();
    wxListCtrl* devices = dialog->GetDeviceList();
    wxListCtrl* fixtures = dialog->GetFixtureList();

    // Nothing selected: a message, nothing else.
    luPressButton(dialog, poRDMManualMatch::poID_MATCH);
    EXPECT_EQ(1u, Messages("Please make sure you have selected a RDM Device and a Fixture"));
    luClickRow(devices, 0);
    luPressButton(dialog, poRDMManualMatch::poID_MATCH);
    // A device alone is not enough, so the same message comes a second time and no row has gone.
    EXPECT_EQ(2u, Messages("Please make sure you have selected a RDM Device and a Fixture"));
    EXPECT_EQ(3, devices->GetItemCount());

    // The button.
    luClickRow(devices, RowOf(devices, 0, "4C53-00000001"));
    luClickRow(fixtures, RowOf(fixtures, 0, "1"));
    ASSERT_TRUE(luPressButton(dialog, poRDMManualMatch::poID_MATCH));
    // The link is kept on both sides, and the device also stores the fixture's ID as a property.
    // All of them have to agree.
    EXPECT_EQ(Device(kA), one->GetRdmDevice());
    EXPECT_EQ(one, Device(kA)->GetFixture());
    EXPECT_EQ("4C53-00000001", one->GetRdmUidText());
    EXPECT_EQ(1, Device(kA)->FindPropertyByLabel("Fixture ID")->GetValueAsInt());
    EXPECT_EQ((std::vector<std::string>{"4C53-00000002", "4C53-00000003"}), ColumnTexts(devices, 0));
    EXPECT_EQ((std::vector<std::string>{"2", "3"}), ColumnTexts(fixtures, 0));
    // A pair matched in the dialog leaves the pools too, unlike a device that was matched before
    // the dialog opened.
    EXPECT_FALSE(dialog->GetDevicePool().Contains(Device(kA)));
    EXPECT_FALSE(dialog->GetFixturePool().Contains(one));
    // The first rows left are selected after a match, so the next pair can be matched without
    // clicking both lists again.
    EXPECT_EQ(0, SelectedRow(devices));
    EXPECT_EQ(0, SelectedRow(fixtures));

    // A double click on a fixture row with a device selected.
    luDoubleClickRow(fixtures, RowOf(fixtures, 0, "2"));
    // No device was clicked this time: B was the first row left after the last match and so was
    // already selected.
    EXPECT_EQ(Device(kB), two->GetRdmDevice());
    EXPECT_EQ((std::vector<std::string>{"4C53-00000003"}), ColumnTexts(devices, 0));
    EXPECT_EQ((std::vector<std::string>{"3"}), ColumnTexts(fixtures, 0));

    // A double click on the device row matches the selected pair too.
    luDoubleClickRow(devices, 0);
    EXPECT_EQ(0, devices->GetItemCount());
    EXPECT_EQ(0, fixtures->GetItemCount());
    // Still two: neither double click brought up the message, not even the one that emptied both
    // lists.
    EXPECT_EQ(2u, Messages("Please make sure you have selected a RDM Device and a Fixture"));
    Screenshot(dialog, "rdm_manual_match_done.png");
}

TEST_F(ManualMatch, IdentifyFollowsTheSelectedDeviceWhileChecked)
{
    R& a = Responder(kA, 0x0201, "Wash", 1);
    R& b = Responder(kB, 0x0201, "Wash", 6);
    m_Rdm.DiscoverAndLoad();
    AddFixture("Spot", "Basic", 1, "s1.1");

    poRDMManualMatch* dialog = Open();
    wxListCtrl* devices = dialog->GetDeviceList();
    const long rowA = RowOf(devices, 0, "4C53-00000001");
    const long rowB = RowOf(devices, 0, "4C53-00000002");
    // Runs the node for a while so that the requests get through, then reads the state from the
    // responders. It thus tells what the devices really received, not what the dialog believes.
    const auto identifying = [&]()
    {
        m_Rdm.Run(400);
        return std::make_pair(a.m_Root.m_Identify, b.m_Root.m_Identify);
    };

    // Unchecked: selecting identifies nothing.
    luClickRow(devices, rowA);
    EXPECT_EQ(std::make_pair(false, false), identifying());
    // The dialog keeps track of the selected device even while the box is unchecked, so checking
    // it later knows which device to switch on.
    EXPECT_EQ(Device(kA), dialog->GetIdentifiedDevice());

    // Checking the box switches the selected device on.
    dialog->GetIdentifyCheck()->SetValue(true);
    // SetValue changes the box without sending an event, so the event of a user's click is built
    // by hand, with the new state in its int.
    wxCommandEvent check(wxEVT_CHECKBOX, poRDMManualMatch::poID_IDENTIFY);
    check.SetEventObject(dialog->GetIdentifyCheck());
    check.SetInt(1);
    dialog->GetIdentifyCheck()->GetEventHandler()->ProcessEvent(check);
    EXPECT_EQ(std::make_pair(true, false), identifying());
    // The time left counts down while the node runs, and identifying() above ran it for 400.
    EXPECT_EQ(poRDMManualMatch::kIdentifyOnTime - 400, Device(kA)->GetIdentifyTime());

    // Moving to B: A off, B on.
    luClickRow(devices, rowB);
    EXPECT_EQ(std::make_pair(false, true), identifying());
    EXPECT_EQ(Device(kB), dialog->GetIdentifiedDevice());

    // Unchecking switches the selected device off.
    dialog->GetIdentifyCheck()->SetValue(false);
    check.SetInt(0);
    dialog->GetIdentifyCheck()->GetEventHandler()->ProcessEvent(check);
    EXPECT_EQ(std::make_pair(false, false), identifying());

    // Checked again and matched: the matched device stops, the next one
    // (now the first row, selected) starts.
    dialog->GetIdentifyCheck()->SetValue(true);
    check.SetInt(1);
    dialog->GetIdentifyCheck()->GetEventHandler()->ProcessEvent(check);
    // B is still selected from before, so checking the box starts B and not A.
    EXPECT_EQ(std::make_pair(false, true), identifying());
    luClickRow(devices, RowOf(devices, 0, "4C53-00000002"));
    luClickRow(dialog->GetFixtureList(), 0);
    luPressButton(dialog, poRDMManualMatch::poID_MATCH);
    // B has left the list with the match. A is now the first row and selected, so identifying
    // moves over to it.
    EXPECT_EQ(std::make_pair(true, false), identifying());
    EXPECT_EQ(Device(kA), dialog->GetIdentifiedDevice());

    // Closing the dialog switches the selected device off, checked or not.
    dialog->GetIdentifyCheck()->SetValue(false);
    // The box was cleared without an event, so A is still identifying at this point. Only closing
    // the dialog can switch it off.
    Close();
    // The request to stop still has to travel to the responder, which happens in the run inside
    // identifying().
    EXPECT_EQ(std::make_pair(false, false), identifying());
}

TEST_F(ManualMatch, ObjectsDeletedWhileTheDialogIsOpenLeaveItsListsAtOnce)
{
    Responder(kA, 0x0201, "Wash", 1);
    Responder(kB, 0x0201, "Wash", 6);
    m_Rdm.DiscoverAndLoad();
    poFixture* one = AddFixture("Spot", "Basic", 1, "s1.1");
    AddFixture("Spot", "Basic", 2, "s1.6");

    poRDMManualMatch* dialog = Open();
    dialog->GetIdentifyCheck()->SetValue(true);
    luClickRow(dialog->GetDeviceList(), RowOf(dialog->GetDeviceList(), 0, "4C53-00000001"));
    luClickRow(dialog->GetFixtureList(), RowOf(dialog->GetFixtureList(), 0, "1"));
    // Both objects that are about to be deleted are selected, the hardest case for the dialog, as
    // it holds on to the selected device.
    ASSERT_EQ(Device(kA), dialog->GetIdentifiedDevice());

    // The main timer runs under a modal dialog: a lost device may be
    // removed, a fixture deleted by a web command ...
    m_Pool.Remove(Device(kA), true, true, true);
    m_Pool.Remove(one, true, true, true);
    // The dialog has to forget the device here, or a later change of selection would use a deleted
    // object.
    EXPECT_EQ(nullptr, dialog->GetIdentifiedDevice());
    // The lists are read without a refill: the removal itself has to take the rows out.
    EXPECT_EQ((std::vector<std::string>{"4C53-00000002"}), ColumnTexts(dialog->GetDeviceList(), 0));
    EXPECT_EQ((std::vector<std::string>{"2"}), ColumnTexts(dialog->GetFixtureList(), 0));
    EXPECT_EQ(1u, dialog->GetDevicePool().GetCount());
    EXPECT_EQ(1u, dialog->GetFixturePool().GetCount());
    // Sorting, filtering, matching and closing touch only what is left.
    luClickColumn(dialog->GetDeviceList(), 1);
    dialog->FillDeviceList();
    luPressButton(dialog, poRDMManualMatch::poID_MATCH);
    luClickRow(dialog->GetDeviceList(), 0);
    luClickRow(dialog->GetFixtureList(), 0);
    luPressButton(dialog, poRDMManualMatch::poID_MATCH);
    // Only the outcome is checked, whichever of the two presses made the match.
    EXPECT_NE(nullptr, Device(kB)->GetFixture());
    Close();
}

TEST_F(ManualMatch, Screenshot)
{
    Responder(kA, 0x0201, "Wash 575", 1);
    Responder(kB, 0x0202, "Spot 700", 17);
    Responder(kC, 0x0203, "LED Bar", 33);
    m_Rdm.DiscoverAndLoad();
    AddFixture("Spot", "Basic", 1, "s1.1");
    AddFixture("Trio", "Plain", 2, "s1.17");
    AddFixture("Bar", "Sixteen", 3, "s1.33");

    poRDMManualMatch* dialog = Open();
    dialog->GetIdentifyCheck()->SetValue(true);
    luClickRow(dialog->GetDeviceList(), 1);
    luClickRow(dialog->GetFixtureList(), 1);
    ASSERT_TRUE(luWaitUntilMapped(dialog));
    Screenshot(dialog, "rdm_manual_match.png");
    // A window that was grabbed empty has hardly any colours, so more than three shows that
    // something was drawn.
    EXPECT_GT(luCountColours(luGrabWindow(dialog)), 3u);
    for (int id : {poRDMManualMatch::poID_MATCH, poRDMManualMatch::poID_CREATE_FIXTURES})
        EXPECT_NE(nullptr, dynamic_cast<wxButton*>(dialog->FindWindow(id))) << id;
}

// --- Creating fixtures ------------------------------------------------------

TEST_F(ManualMatch, CreatesOneNumberedFixturePerDevicePatchedWhereItSits)
{
    Responder(kA, 0x0201, "Wash", 17);
    Responder(kB, 0x0201, "Wash", 1);
    m_Rdm.DiscoverAndLoad();

    poRDMManualMatch* dialog = Open();
    // The answer has to be registered before the button is pressed, because the pick dialog opens
    // inside the press. The pick names manufacturer, type and mode, separated by question marks.
    Picks({{"Wash", "Acme?Spot?Basic"}});
    ASSERT_TRUE(luPressButton(dialog, poRDMManualMatch::poID_CREATE_FIXTURES));
    // Two devices of one model lead to one question, not two.
    EXPECT_EQ((wxArrayString(1, "Wash")), m_PickNames);

    const std::vector<poFixture*> made = Fixtures();
    ASSERT_EQ(2u, made.size());
    struct Expected
    {
        unsigned id;
        int address;
        uint64_t uid;
    };
    // The IDs follow the place in the universe and not the UID: B at address 1 gets ID 1, A at
    // address 17 gets ID 2.
    const Expected kExpected[] = {{1, 1, kB}, {2, 17, kA}};
    for (size_t i = 0; i < 2; ++i)
    {
        poFixture* fixture = made[i];
        EXPECT_EQ(kExpected[i].id, fixture->GetFixtureId());
        EXPECT_EQ(m_Universe, fixture->GetPatch()->GetPartUniverse(0)) << i;
        EXPECT_EQ(kExpected[i].address, fixture->GetPatch()->GetPartAddress(0)) << i;
        EXPECT_EQ("Spot", fixture->GetName());
        EXPECT_EQ("Acme", fixture->GetValueString("GenericManufacturer"));
        EXPECT_EQ("Spot", fixture->GetValueString("GenericType"));
        EXPECT_EQ("Basic", fixture->GetValueString("GenericMode"));
        EXPECT_EQ(wxColour(10, 20, 30), fixture->GetColour());
        // Each new fixture is linked at once to the device it was made for, and the device links
        // back.
        EXPECT_EQ(Device(kExpected[i].uid), fixture->GetRdmDevice()) << i;
        EXPECT_EQ(fixture, Device(kExpected[i].uid)->GetFixture());
    }
    EXPECT_EQ(0, dialog->GetDeviceList()->GetItemCount());
    EXPECT_EQ(0, dialog->GetFixtureList()->GetItemCount()) << "matched fixtures are not listed";
    // A second run has nothing to do and asks nothing.
    const size_t asked = m_Prompt.CountKind("modal");
    // Both devices are matched by now, so the press must end before it opens a pick dialog.
    luPressButton(dialog, poRDMManualMatch::poID_CREATE_FIXTURES);
    EXPECT_EQ(asked, m_Prompt.CountKind("modal"));
    EXPECT_EQ(2u, Fixtures().size());
}

TEST_F(ManualMatch, FixturesOfAnArtNetPortArePatchedToItsUniverseUnderEitherHexSetting)
{
    // Art-Net universes are shown, and typed, in decimal counting from 1
    // while the hex setting is off; the fixtures made from a device still
    // land on the universe its port carries.
    struct Case
    {
        bool hex;
        int universe;
    };
    // Both settings are tried with 0x10 and with 0. For 0 the shown number is 1 while the hex
    // setting is off, so taking the shown number for the real one would land on the wrong
    // universe.
    const Case kCases[] = {{true, 0x10}, {false, 0x10}, {false, 0}, {false, 0x1A}, {true, 0}};
    uint64_t uid = kA;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(wxString::Format("hex %d, Art-Net %d", c.hex, c.universe).ToStdString());
        g_ArtNetHex = c.hex;
        poUniverse* universe =
            poUniverseRef::FindInList(m_Pool.GetList(), poUNIVERSE_TYPE_ARTNET, c.universe);
        // The pool is not cleared between cases, so the second case with 0x10 and the second with
        // 0 find the universe of the earlier one. A second universe with the same number would
        // make the check below unclear.
        if (!universe)
            universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, static_cast<uint32_t>(c.universe));
        m_Rdm.CarryUniverse(c.universe, poUNIVERSE_TYPE_ARTNET);
        // The UID is raised first, so each case brings a new device; those of earlier cases are
        // already matched and are left alone.
        Responder(++uid, 0x0201, "Wash", 33);
        m_Rdm.DiscoverAndLoad();

        poRDMManualMatch* dialog = Open();
        Picks({{"Wash", "Acme?Spot?Basic"}});
        ASSERT_TRUE(luPressButton(dialog, poRDMManualMatch::poID_CREATE_FIXTURES));
        poRdmDevice* device = Device(uid);
        ASSERT_NE(nullptr, device);
        poFixture* fixture = device->GetFixture();
        ASSERT_NE(nullptr, fixture);
        // Compared by pointer, so it has to be this very universe and not one that only has the
        // same number.
        EXPECT_EQ(universe, fixture->GetPatch()->GetPartUniverse(0));
        EXPECT_EQ(33, fixture->GetPatch()->GetPartAddress(0));
    }
}

TEST_F(ManualMatch, ModelsAreCreatedInNameOrderEachFromAFreshBlockOfIds)
{
    // "Beta" has the lower UID and a capital letter, so ordering by UID or by plain character
    // codes would put it first. The expected order ignores case.
    Responder(kA, 0x0202, "Beta", 5, 3);
    Responder(kB, 0x0201, "alpha", 9);
    m_Rdm.DiscoverAndLoad();
    AddFixture("Bar", "Sixteen", 23, "s1.400");

    poRDMManualMatch* dialog = Open();
    Picks({{"alpha", "Acme?Spot?Basic"}, {"Beta", "Acme?Trio?Plain"}});
    luPressButton(dialog, poRDMManualMatch::poID_CREATE_FIXTURES);
    poFixture* alpha = Device(kB)->GetFixture();
    poFixture* beta = Device(kA)->GetFixture();
    ASSERT_NE(nullptr, alpha);
    ASSERT_NE(nullptr, beta);
    // The highest ID in the show is 23, so alpha starts at 31. That makes 31 the highest, so Beta
    // starts a new block at 41 instead of going on with 32.
    EXPECT_EQ(31u, alpha->GetFixtureId());
    EXPECT_EQ(9, alpha->GetPatch()->GetPartAddress(0));
    EXPECT_EQ(m_Universe, alpha->GetPatch()->GetPartUniverse(0));
    EXPECT_EQ(41u, beta->GetFixtureId());
    EXPECT_EQ(5, beta->GetPatch()->GetPartAddress(0));
    EXPECT_EQ(m_Universe, beta->GetPatch()->GetPartUniverse(0));
    EXPECT_EQ("Trio", beta->GetName());
    // Both names were offered, in pool order of the devices.
    EXPECT_EQ(2u, m_PickNames.GetCount());
}

TEST_F(ManualMatch, CreateFixturesPassesOverWhatItCannotPlaceOrWasNotPicked)
{
    Responder(kA, 0x0201, "Wash", 1);
    Responder(kB, 0x0201, "Wash", 1);  // the same place as A
    Responder(kC, 0x0202, "Beam", 20); // not picked
    Responder(kD, 0x0203, "Strobe", 40);
    m_Rdm.DiscoverAndLoad();
    poFixture* earlier = AddFixture("Spot", "Basic", 1, "s1.60");
    // D is matched before the dialog opens, to see that its model is not offered although an
    // answer for it is scripted below.
    Device(kD)->MatchFixture(earlier, false);

    poRDMManualMatch* dialog = Open();
    // A filter that hides every device does not limit the run.
    TypeFilter(dialog->GetDeviceFilter(), "nothing like it");
    // The list has to be empty before the run, or it would not show that creating works on the
    // pool and not on the visible rows.
    ASSERT_EQ(0, dialog->GetDeviceList()->GetItemCount());
    // The empty pick for "Beam" stands for a model the user left open.
    Picks({{"Wash", "Acme?Spot?Basic"}, {"Beam", ""}, {"Strobe", "Acme?Spot?Basic"}});
    luPressButton(dialog, poRDMManualMatch::poID_CREATE_FIXTURES);

    // Only the devices the dialog lists were offered: not the matched one.
    ASSERT_EQ(2u, m_PickNames.GetCount());
    EXPECT_EQ("Wash", m_PickNames[0]);
    EXPECT_EQ("Beam", m_PickNames[1]);
    // Of two devices at one place only the first in pool order gets one.
    poRdmDevice* first = Device(kA);
    // Which of the two comes first in the pool depends on discovery, so it is worked out from the
    // pool. The loop ends at whichever is met first and swaps the two names if that is B.
    poRdmDevice* second = Device(kB);
    for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
    {
        if (object == static_cast<luObjectWithProperties*>(second))
        {
            std::swap(first, second);
            break;
        }
        if (object == static_cast<luObjectWithProperties*>(first))
            break;
    }
    ASSERT_NE(nullptr, first->GetFixture());
    // The earlier fixture has ID 1, so the new block starts at 11.
    EXPECT_EQ(11u, first->GetFixture()->GetFixtureId());
    EXPECT_EQ(nullptr, second->GetFixture());
    EXPECT_EQ(nullptr, Device(kC)->GetFixture());
    // The earlier match stands.
    EXPECT_EQ(earlier, Device(kD)->GetFixture());
    // The earlier fixture and one new one: the second device at the same place and the model
    // without a pick got none.
    EXPECT_EQ(2u, Fixtures().size());
    // The devices left over stay in the dialog.
    EXPECT_TRUE(dialog->GetDevicePool().Contains(second));
    EXPECT_TRUE(dialog->GetDevicePool().Contains(Device(kC)));
    dialog->GetDeviceFilter()->GetTextCtrl()->Clear();
    // The list is refilled directly, so there is no need to wait for the filter's timer.
    dialog->FillDeviceList();
    EXPECT_EQ(2, dialog->GetDeviceList()->GetItemCount());
}

TEST_F(ManualMatch, CreateFixturesSkipsDevicesThatLostTheirPortAndDoesNothingOnCancel)
{
    Responder(kA, 0x0201, "Wash", 1);
    Responder(kB, 0x0201, "Wash", 9);
    m_Rdm.DiscoverAndLoad();

    poRDMManualMatch* dialog = Open();
    // The pick is filled in before the dialog is cancelled, so this shows that the result decides
    // and not the picks.
    Picks({{"Wash", "Acme?Spot?Basic"}}, wxID_CANCEL);
    luPressButton(dialog, poRDMManualMatch::poID_CREATE_FIXTURES);
    EXPECT_TRUE(Fixtures().empty()) << "Cancel creates nothing";

    // The node of A went: A has no port and is passed over.
    Device(kA)->DetachNode();
    Picks({{"Wash", "Acme?Spot?Basic"}});
    luPressButton(dialog, poRDMManualMatch::poID_CREATE_FIXTURES);
    ASSERT_EQ(1u, Fixtures().size());
    // A and B are of one model, so losing A's port takes out A alone and the rest of the model is
    // still created.
    EXPECT_EQ(Device(kB), Fixtures()[0]->GetRdmDevice());
    EXPECT_EQ(nullptr, Device(kA)->GetFixture());

    // A port that carries no universe places nothing either.
    std::vector<poRdmDevice*> work;
    // The function reports whether the device could be placed and leaves the list as it was when
    // it could not.
    EXPECT_FALSE(poRDMManualMatch::InsertSorted(Device(kA), work));
    // A port universe built from defaults replaces the sACN universe 1 set in the constructor, so
    // the port is still there but carries nothing.
    dynamic_cast<poOutputPortProperty*>(m_Rdm.m_Port)->m_Output.m_PrimaryUniverse = poPortUniverse{};
    EXPECT_FALSE(poRDMManualMatch::InsertSorted(Device(kB), work));
    EXPECT_TRUE(work.empty());
}
