// Taking many universes out of a show at once, and opening a show over
// another one, in the started main window: what the show holds afterwards
// must be exactly what the user meant, in the pool, the fixtures' patch,
// the sACN memberships, the receive threads' lists, every list and the
// plan view, and in the file saved afterwards. Lists drop their rows at
// once and refill when more than a few objects leave in one update, and
// the show is cleared newest objects first: these tests guard what those
// shortcuts must still leave behind.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Platform/luIpv4Address.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poListTabs.h"
#include "common/Views/poObjectListCtrl.h"
#include "common/Views/poTabPanel.h"
#include "tests/common/PoltraMainFrame/poStartedFrameTest.h"
#include "tests/support/poFrameViews.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kUniverses = "GenericDescription==Universe";
const char* const kFixtures = "GenericDescription==Fixture";

class MainFrameBulkRemoval : public poStartedFrameTest
{
protected:
    void SetUp() override
    {
        poStartedFrameTest::SetUp();
        m_Frame->GetAcnSocket()->SetJoinInterfaces({luIpv4Address::kLoopback});
    }

    void TearDown() override
    {
        g_UseDefaultLayout = false;
        g_DefaultLayoutLocation.clear();
        poStartedFrameTest::TearDown();
    }

    poUniverse* AddUniverse(int number, const wxString& name)
    {
        poUniverse* universe = new poUniverse;
        universe->SetName(name);
        universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
        universe->SetUniverseId(static_cast<uint32_t>(number));
        universe->ApplyType();
        universe->SetPosition(40.0f * (number % 20), 300.0f + 40.0f * (number / 20), false);
        EXPECT_TRUE(g_Pool->Add(universe, true));
        return universe;
    }

    poFixture* AddPatchedFixture(unsigned id, int universe)
    {
        poFixture* fixture = AddFixture(id);
        fixture->GetPatch()->SetPatchFromText(wxString::Format("s%d.%u", universe, 1 + 3 * id), nullptr,
                                              nullptr);
        fixture->RefreshPatch();
        EXPECT_EQ(1u, fixture->GetUniverses().size()) << "fixture " << id << " on universe " << universe;
        return fixture;
    }

    void Settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            m_Frame->OnTick(poMainFrame::kTimerInterval);
            luRunEventLoopFor(60);
        }
        luProcessPendingEvents();
    }

    std::vector<poTabPanel*> TabPanels() const { return poFrameTabPanels(m_Frame); }

    template <typename View> std::vector<View*> Views() const { return poFrameViews<View>(m_Frame); }

    poFilterList* List(const char* filter) const
    {
        return poListTabs::FindListTab(m_Frame->GetAuiManager(), filter);
    }

    static std::vector<const void*> Rows(const poFilterList* list)
    {
        std::vector<const void*> rows;
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(list->GetRowObject(row));
        return rows;
    }

    static std::vector<const void*> SelectedRows(const poFilterList* list)
    {
        std::vector<const void*> rows;
        for (long row = 0; row < list->GetItemCount(); ++row)
            if (list->IsRowSelected(row))
                rows.push_back(list->GetRowObject(row));
        return rows;
    }

    static std::vector<const void*> Objects(const luObjectWithPropertiesPool& pool)
    {
        return std::vector<const void*>(pool.begin(), pool.end());
    }

    // The show as a text: each universe (type, number, name) and each
    // fixture (ID, patch, the universes it points at) in pool order.
    static std::vector<std::string> Describe()
    {
        std::vector<std::string> show;
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (const poUniverse* universe = dynamic_cast<const poUniverse*>(object))
                show.push_back(wxString::Format("universe %d:%u %s", universe->GetUniverseType(),
                                                universe->GetUniverseId(), universe->GetName())
                                   .ToStdString());
            else if (const poFixture* fixture = dynamic_cast<const poFixture*>(object))
            {
                wxString text = wxString::Format("fixture %u [%s] on", fixture->GetFixtureId(),
                                                 fixture->GetPatchDisplayText());
                for (const poUniverse* universe : fixture->GetUniverses())
                    text += wxString::Format(" %u", universe->GetUniverseId());
                show.push_back(text.ToStdString());
            }
        }
        return show;
    }

    // What an object is to the user, whichever show it came from.
    static std::string Name(const luObjectWithProperties* object)
    {
        if (const poUniverse* universe = dynamic_cast<const poUniverse*>(object))
            return wxString::Format("universe %u %s", universe->GetUniverseId(), universe->GetName())
                .ToStdString();
        if (const poFixture* fixture = dynamic_cast<const poFixture*>(object))
            return wxString::Format("fixture %u", fixture->GetFixtureId()).ToStdString();
        return (object->GetClassInfo()->GetClassName() + wxString(" ") +
                object->GetValueString("GenericName"))
            .ToStdString();
    }

    // Every list's rows and every plan view's objects, in their order, by
    // name; an object that is not in the pool any more is named "stray".
    std::map<std::string, std::vector<std::string>> Shown() const
    {
        auto name = [](const luObjectWithProperties* object)
        {
            return object && g_Pool->Contains(const_cast<luObjectWithProperties*>(object))
                       ? Name(object)
                       : std::string("stray");
        };
        std::map<std::string, std::vector<std::string>> shown;
        for (const poFilterList* list : Views<poFilterList>())
        {
            std::vector<std::string>& rows = shown["list " + list->GetName().ToStdString()];
            for (long row = 0; row < list->GetItemCount(); ++row)
                rows.push_back(name(list->GetRowObject(row)));
        }
        for (const poFilterCanvas* plan : Views<poFilterCanvas>())
        {
            std::vector<std::string>& objects = shown["plan " + plan->GetName().ToStdString()];
            for (const luObjectWithProperties* object : plan->GetCanvas()->GetObjects())
                objects.push_back(name(object));
        }
        return shown;
    }

    // A default layout of the views shown now; the preferences use it.
    void UseDefaultLayout()
    {
        const wxString path = File("Default.pqm");
        wxXmlDocument document;
        wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Poltra");
        root->AddAttribute("version", "4.0");
        document.SetRoot(root);
        ASSERT_TRUE(m_Frame->SaveCurrentLayout(new wxXmlNode(root, wxXML_ELEMENT_NODE, "CurrentLayout")));
        ASSERT_TRUE(document.Save(path, 2));
        g_DefaultLayoutLocation = path;
        g_UseDefaultLayout = true;
        Click(poID_LOAD_DEFAULT_LAYOUT);
        luProcessPendingEvents();
    }

    static std::vector<const void*> Keep(const std::vector<const void*>& objects,
                                         const std::set<const void*>& gone)
    {
        std::vector<const void*> kept;
        for (const void* object : objects)
            if (!gone.count(object))
                kept.push_back(object);
        return kept;
    }
};

enum class Removal
{
    EditMenu,
    ListRemove,
    // Remove Selected inside one bulk update of the pool (as a script or a
    // larger command runs it): the lists drop their rows and fill again at
    // the update's end.
    EditMenuInOneUpdate,
};

class MainFrameBulkRemovalBy : public MainFrameBulkRemoval, public ::testing::WithParamInterface<Removal>
{
};
} // namespace

// 72 sACN universes, two of every three selected (48, more than a list
// deletes row by row), and six fixtures patched half to removed and half
// to kept universes. Afterwards the removed universes are nowhere: not in
// the pool, the fixtures' patch, the sACN memberships, the receive list,
// a list or the plan view; the kept ones stay in their order, and a
// fixture selected beside them (list "Remove" takes only the list's rows)
// stays selected. The show saved and opened again is what remained.
TEST_P(MainFrameBulkRemovalBy, ManySelectedUniversesLeaveEveryPartOfTheShowAndTheOthersStay)
{
    const Removal removal = GetParam();
    poFilterList* universeList = List(kUniverses);
    poFilterList* fixtureList = List(kFixtures);
    ASSERT_NE(nullptr, fixtureList);
    if (!universeList)
    {
        // The standard views have no universe list: the user adds one.
        universeList = poListTabs::AddListTab(m_Frame->GetAuiManager(), m_Frame, "Universes", kUniverses,
                                              new poUniverse);
    }
    ASSERT_NE(nullptr, universeList);

    const int count = 72;
    std::vector<poUniverse*> universes;
    for (int number = 1; number <= count; ++number)
        universes.push_back(AddUniverse(number, wxString::Format("U%02d", (number * 7) % count)));
    std::vector<poFixture*> fixtures;
    // Universes 1, 2, 4 go; 3, 6, 9 stay.
    const int patchedTo[] = {1, 3, 2, 6, 4, 9};
    for (unsigned id = 1; id <= 6; ++id)
        fixtures.push_back(AddPatchedFixture(id, patchedTo[id - 1]));
    Settle();

    std::set<const void*> gone;
    std::set<int> goneNumbers, keptNumbers;
    for (poUniverse* universe : universes)
    {
        const int number = static_cast<int>(universe->GetUniverseId());
        if (number % 3 != 0)
        {
            universe->SetSelected(true, true, 0);
            gone.insert(universe);
            goneNumbers.insert(number);
        }
        else
            keptNumbers.insert(number);
    }
    ASSERT_GT(gone.size(), 32u) << "more than a list deletes one row at a time";
    const poFixture* selectedFixture = fixtures[3];
    if (removal == Removal::ListRemove)
        fixtures[3]->SetSelected(true, true, 0);
    Settle();
    for (poUniverse* universe : universes)
        ASSERT_TRUE(m_Frame->GetAcnSocket()->IsUniverseJoined(static_cast<int>(universe->GetUniverseId()),
                                                              luIpv4Address::kLoopback));

    // The order the user sees, before.
    universeList->GetList()->Sort(0, true);
    Settle();
    const std::vector<const void*> universeRowsBefore = Rows(universeList);
    ASSERT_EQ(static_cast<size_t>(count), universeRowsBefore.size());
    ASSERT_EQ(gone.size(), SelectedRows(universeList).size());
    const std::vector<const void*> fixtureRowsBefore = Rows(fixtureList);
    std::vector<std::vector<const void*>> planBefore;
    const std::vector<poFilterCanvas*> plans = Views<poFilterCanvas>();
    for (const poFilterCanvas* plan : plans)
        planBefore.push_back(Objects(plan->GetCanvas()->GetObjects()));

    if (removal == Removal::EditMenu)
        Click(poID_REMOVE_SELECTED);
    else if (removal == Removal::EditMenuInOneUpdate)
    {
        g_Pool->BeginUpdate();
        Click(poID_REMOVE_SELECTED);
        g_Pool->EndUpdate();
    }
    else
    {
        wxCommandEvent event(wxEVT_MENU, poFilterList::ID_REMOVE);
        event.SetEventObject(universeList);
        universeList->GetEventHandler()->ProcessEvent(event);
    }
    Settle();

    // The pool.
    std::set<int> inPool;
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        EXPECT_EQ(0u, gone.count(object));
        if (const poUniverse* universe = dynamic_cast<const poUniverse*>(object))
            inPool.insert(static_cast<int>(universe->GetUniverseId()));
    }
    EXPECT_EQ(keptNumbers, inPool);
    ASSERT_EQ(6u, g_Pool->Query(kFixtures)->GetCount()) << "the fixtures stay";

    // The patch: a fixture on a removed universe points at none; one on a
    // kept universe still at it, and the universe knows it.
    for (poFixture* fixture : fixtures)
    {
        const int number = patchedTo[fixture->GetFixtureId() - 1];
        SCOPED_TRACE(wxString::Format("fixture %u on %d", fixture->GetFixtureId(), number).ToStdString());
        for (const poUniverse* universe : fixture->GetUniverses())
            EXPECT_EQ(0u, gone.count(universe)) << "points at a removed universe";
        if (keptNumbers.count(number))
        {
            ASSERT_EQ(1u, fixture->GetUniverses().size());
            EXPECT_EQ(static_cast<uint32_t>(number), fixture->GetUniverses()[0]->GetUniverseId());
            EXPECT_TRUE(fixture->GetUniverses()[0]->GetPatchedFixtures()->Contains(fixture));
        }
        else
            EXPECT_TRUE(fixture->GetUniverses().empty());
    }

    // The sockets: no membership and no receive-list entry names a removed
    // universe; the kept ones still have both.
    const poAcnSocket* acn = m_Frame->GetAcnSocket();
    for (int number : goneNumbers)
    {
        EXPECT_FALSE(acn->IsUniverseJoined(number, luIpv4Address::kLoopback)) << number;
        EXPECT_EQ(nullptr, g_UniverseList->FindUniverse(number, poUNIVERSE_TYPE_SACN)) << number;
    }
    for (int number : keptNumbers)
    {
        EXPECT_TRUE(acn->IsUniverseJoined(number, luIpv4Address::kLoopback)) << number;
        const poUniverse* found = g_UniverseList->FindUniverse(number, poUNIVERSE_TYPE_SACN);
        ASSERT_NE(nullptr, found) << number;
        EXPECT_TRUE(g_Pool->Contains(const_cast<poUniverse*>(found))) << number;
    }
    EXPECT_EQ(keptNumbers.size(), acn->GetMembershipCount());

    // The lists: the kept universes in the order they had, none selected;
    // the fixtures' list as it was, with its selection.
    EXPECT_EQ(Keep(universeRowsBefore, gone), Rows(universeList));
    EXPECT_TRUE(SelectedRows(universeList).empty());
    EXPECT_EQ(fixtureRowsBefore, Rows(fixtureList));
    if (removal == Removal::ListRemove)
    {
        EXPECT_TRUE(selectedFixture->IsSelected());
        EXPECT_EQ(std::vector<const void*>{selectedFixture}, SelectedRows(fixtureList));
    }

    // The plan views: the removed universes alone went, the others keep
    // their order, and only the kept selection is drawn selected.
    ASSERT_EQ(plans.size(), Views<poFilterCanvas>().size());
    for (size_t i = 0; i < plans.size(); ++i)
    {
        const poCanvas* canvas = plans[i]->GetCanvas();
        EXPECT_EQ(Keep(planBefore[i], gone), Objects(canvas->GetObjects())) << plans[i]->GetName();
        for (const void* object : Objects(canvas->GetSelectedObjects()))
            EXPECT_EQ(removal == Removal::ListRemove ? static_cast<const void*>(selectedFixture) : nullptr,
                      object);
        for (const void* object : Objects(canvas->GetVisibleObjects()))
            EXPECT_EQ(0u, gone.count(object));
    }

    // Saved and opened again: what remained. A fixture keeps the patch
    // text of a removed universe, and reading a patch makes the universe
    // it names when the show lacks it: those three come back, named by
    // their designation, with their fixtures on them; none of the other
    // removed universes does.
    std::vector<std::string> remained = Describe();
    EXPECT_EQ(keptNumbers.size() + 6, remained.size());
    const std::pair<const char*, const char*> onItAgain[] = {
        {"fixture 1 [1 sACN.4] on", "fixture 1 [1 sACN.4] on 1"},
        {"fixture 3 [2 sACN.10] on", "fixture 3 [2 sACN.10] on 2"},
        {"fixture 5 [4 sACN.16] on", "fixture 5 [4 sACN.16] on 4"}};
    for (std::string& line : remained)
        for (const auto& fixture : onItAgain)
            if (line == fixture.first)
                line = fixture.second;
    for (const char* universe : {"universe 0:1 1 sACN", "universe 0:2 2 sACN", "universe 0:4 4 sACN"})
        remained.push_back(universe);
    std::sort(remained.begin(), remained.end());
    const wxString path = File("Removed.pqm");
    ASSERT_TRUE(m_Frame->SaveFile(path));
    ASSERT_TRUE(m_Frame->OpenFile(path));
    Settle();
    std::vector<std::string> reopened = Describe();
    std::sort(reopened.begin(), reopened.end());
    EXPECT_EQ(remained, reopened);
    std::set<int> madeAgain = {1, 2, 4};
    for (int number : keptNumbers)
        EXPECT_TRUE(m_Frame->GetAcnSocket()->IsUniverseJoined(number, luIpv4Address::kLoopback)) << number;
    for (int number : goneNumbers)
        EXPECT_EQ(madeAgain.count(number) != 0,
                  m_Frame->GetAcnSocket()->IsUniverseJoined(number, luIpv4Address::kLoopback))
            << number;
}

INSTANTIATE_TEST_SUITE_P(Commands, MainFrameBulkRemovalBy,
                         ::testing::Values(Removal::EditMenu, Removal::ListRemove,
                                           Removal::EditMenuInOneUpdate),
                         [](const ::testing::TestParamInfo<Removal>& info)
                         {
                             switch (info.param)
                             {
                             case Removal::EditMenu:
                                 return "EditMenu";
                             case Removal::ListRemove:
                                 return "ListRemove";
                             default:
                                 return "EditMenuInOneUpdate";
                             }
                         });

namespace
{
class MainFrameOpenOverAShow : public MainFrameBulkRemoval, public ::testing::WithParamInterface<bool>
{
};
} // namespace

// Opening a show while another one is open leaves in every list and plan
// view exactly what opening it into an empty window shows, in the same
// order (the lists keep their sort): nothing of the old show, which is
// large enough that the lists drop their rows at once, and nothing twice.
// With the saved default layout on (its views stay through the clear) and
// off (the standard views are made anew).
TEST_P(MainFrameOpenOverAShow, EveryListAndPlanViewShowsTheOpenedShowAloneInItsOrder)
{
    const bool defaultLayout = GetParam();
    if (!List(kUniverses))
    {
        ASSERT_NE(nullptr, poListTabs::AddListTab(m_Frame->GetAuiManager(), m_Frame, "Universes", kUniverses,
                                                  new poUniverse));
    }
    // The opened show: 40 universes (names not in number order) and five
    // fixtures on them.
    for (int number = 1; number <= 40; ++number)
        AddUniverse(number, wxString::Format("Opened %02d", (number * 11) % 40));
    for (unsigned id = 1; id <= 5; ++id)
        AddPatchedFixture(id, static_cast<int>(2 * id));
    Settle();
    const wxString opened = File("Opened.pqm");
    ASSERT_TRUE(m_Frame->SaveFile(opened));
    if (defaultLayout)
        UseDefaultLayout();

    // Into an empty window first: what the user must see.
    Click(wxID_NEW);
    Settle();
    ASSERT_EQ(0u, g_Pool->Query(kUniverses)->GetCount());
    ASSERT_TRUE(m_Frame->OpenFile(opened));
    Settle();
    if (poFilterList* universes = List(kUniverses))
    {
        universes->GetList()->Sort(0, true);
        Settle();
    }
    const std::map<std::string, std::vector<std::string>> expected = Shown();
    ASSERT_EQ(40u, g_Pool->Query(kUniverses)->GetCount());
    size_t rows = 0;
    for (const auto& view : expected)
        rows += view.second.size();
    ASSERT_GT(rows, 0u) << "the window shows lists and a plan view";

    // A show of its own in the window: 60 other universes and fixtures.
    for (int number = 101; number <= 160; ++number)
        AddUniverse(number, wxString::Format("Old %02d", number % 60));
    for (unsigned id = 21; id <= 24; ++id)
        AddPatchedFixture(id, static_cast<int>(100 + id));
    Settle();

    ASSERT_TRUE(m_Frame->OpenFile(opened));
    Settle();
    const std::map<std::string, std::vector<std::string>> shown = Shown();
    EXPECT_EQ(expected, shown);
    for (const auto& view : shown)
        for (const std::string& object : view.second)
        {
            const bool old = object.find("Old") != std::string::npos || object == "fixture 21" ||
                             object == "fixture 22" || object == "fixture 23" || object == "fixture 24";
            EXPECT_FALSE(old || object == "stray") << view.first << " shows " << object;
        }
}

INSTANTIATE_TEST_SUITE_P(DefaultLayout, MainFrameOpenOverAShow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "On" : "Off"; });
