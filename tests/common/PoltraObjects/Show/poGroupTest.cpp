// Groups: recording and updating from the selection, renaming, selecting a
// group, moving it among the groups, and its show-file section.
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"

#include "common/Dialogs/poStringDialog.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestObjectList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace
{
// Adds scripted name answers and selection helpers to the shared fixture, whose m_Pool holds the
// groups and spots and whose m_Prompt stands in for modal dialogs.
struct Group : poShowContentFixture
{
    // Answers the next string dialog with the text (OK) or cancels it
    // (null), and notes what the dialog proposed.
    void AnswerName(const char* text)
    {
        // The callback runs later, when the code under test opens its dialog, and holds just the
        // pointer to the text. The text must therefore live until then, as the string literals
        // passed by the tests do.
        m_Prompt.AnswerModal(
            [this, text](wxDialog* dialog)
            {
                // A dialog of another class is cancelled without touching m_AskedTitle and
                // m_Proposed, so these still hold what an earlier question left there.
                poStringDialog* question = dynamic_cast<poStringDialog*>(dialog);
                if (!question)
                    return wxID_CANCEL;
                // Title and proposal are read before SetValue below replaces the proposal, and
                // before the cancel branch, so a test can check them after a cancelled question
                // too.
                m_AskedTitle = question->GetTitle();
                m_Proposed = question->GetValue();
                if (!text)
                    return wxID_CANCEL;
                question->GetTextCtrl()->SetValue(text);
                return wxID_OK;
            });
    }

    // Adds to the current selection: fixtures selected earlier stay selected. A test that needs an
    // exact selection has to clear the pool's selection first.
    static void Select(const std::vector<poFixture*>& fixtures)
    {
        for (poFixture* fixture : fixtures)
            fixture->SetSelected(true, false, 0);
    }

    // The IDs come in pool order, which is the order the spots were added in, and are not sorted.
    // The tests that compare this list add their spots in ascending order.
    std::vector<unsigned> SelectedIds()
    {
        std::vector<unsigned> ids;
        for (poFixture* fixture : All<poFixture>())
        {
            if (fixture->IsSelected())
                ids.push_back(fixture->GetFixtureId());
        }
        return ids;
    }

    wxString m_AskedTitle;
    wxString m_Proposed;
};
} // namespace

TEST_F(Group, RecordingProposesTypeAndCountAndSortsTheIds)
{
    // The IDs are out of order so that the sorted list {2, 5, 9} expected below differs from both
    // the pool order and the order of selection, 9, 2, 5. Spot 7 stays unselected and must not
    // appear.
    std::vector<poFixture*> spots = AddSpots({9, 2, 5, 7});
    for (poFixture* spot : spots)
        dynamic_cast<luStringProperty*>(spot->FindProperty("GenericType"))->SetValue("Spot 575");
    Select({spots[0], spots[1], spots[2]});
    AddGroup(1);
    luEventRecorder poolEvents;
    // Attached after the spots and the first group were added, so that the single add event
    // expected below can come only from the recorded group.
    m_Pool.AddReference(&poolEvents);

    AnswerName("Front");
    poGroup* group = poGroup::RecordNewGroup(nullptr);

    ASSERT_NE(nullptr, group);
    EXPECT_EQ("New Group Name", m_AskedTitle);
    EXPECT_EQ("Spot 575 (3x)", m_Proposed);
    EXPECT_EQ("Front", group->GetName());
    EXPECT_EQ(2u, group->GetGroupId()); // 1 is taken
    EXPECT_EQ(std::vector<int32_t>({2, 5, 9}), group->m_FixtureIDs);
    EXPECT_EQ(std::vector<int>({luID_POOL_OBJECT_ADDED}), poolEvents.Ints(luEVT_POOL_CHANGED));
    EXPECT_TRUE(m_Pool.Contains(group));
    // The recorder is a local variable and m_Pool outlives it, so it has to be detached before the
    // test ends.
    m_Pool.RemoveReference(&poolEvents);
}

TEST_F(Group, RecordingMakesNothingWithoutSelectionOrOnCancel)
{
    AddSpots({1, 2});
    // No selected fixture: no question at all.
    EXPECT_EQ(nullptr, poGroup::RecordNewGroup(nullptr));
    // Counts the dialogs opened so far: with nothing selected, recording returns before it asks
    // for a name.
    EXPECT_EQ(0u, m_Prompt.CountKind("modal"));

    Select(All<poFixture>());
    AnswerName(nullptr);
    EXPECT_EQ(nullptr, poGroup::RecordNewGroup(nullptr));
    // The count is a running total, so 1 means that the second call asked once and the first not
    // at all.
    EXPECT_EQ(1u, m_Prompt.CountKind("modal"));
    EXPECT_TRUE(All<poGroup>().empty());
}

TEST_F(Group, UpdateTakesTheSelectionOnlyWhenThereIsOne)
{
    std::vector<poFixture*> spots = AddSpots({4, 3, 8});
    // The list is unsorted and names a fixture 1 that does not exist, so an update that rewrote,
    // sorted or pruned it without a selection would show.
    poGroup* group = AddGroup(1, {8, 1});

    group->UpdateFromSelection();
    EXPECT_EQ(std::vector<int32_t>({8, 1}), group->m_FixtureIDs);

    Select({spots[2], spots[0]});
    // This time the update goes through the menu command, which covers the handler as well. The
    // selection replaces the old list instead of joining it: 1 is gone, and 8 and 4, selected in
    // that order, are stored as {4, 8}.
    wxCommandEvent update(wxEVT_MENU, poID_GROUP_UPDATE);
    group->OnContextMenuCommand(update, nullptr);
    EXPECT_EQ(std::vector<int32_t>({4, 8}), group->m_FixtureIDs);
}

TEST_F(Group, RenameAnnouncesEvenTheSameName)
{
    poGroup* group = AddGroup(1, {}, "Wash");
    luEventRecorder events;
    group->AddReference(&events);

    AnswerName("Wash");
    wxCommandEvent rename(wxEVT_MENU, poID_GROUP_RENAME);
    group->OnContextMenuCommand(rename, nullptr);
    EXPECT_EQ("Change the Group name", m_AskedTitle);
    EXPECT_EQ("Wash", m_Proposed);
    // Confirming the unchanged name still sends one property change. Listeners can therefore not
    // take the event as proof that the name differs.
    EXPECT_EQ(1u, events.Count(luEVT_PROPERTY_CHANGED));

    // A cancelled question makes Rename return false and sends nothing, so the count stays at 1.
    AnswerName(nullptr);
    EXPECT_FALSE(group->Rename(nullptr));
    EXPECT_EQ(1u, events.Count(luEVT_PROPERTY_CHANGED));

    AnswerName("Side");
    EXPECT_TRUE(group->Rename(nullptr));
    EXPECT_EQ("Side", group->GetName());
    group->RemoveReference(&events);
}

TEST_F(Group, SelectingLeavesItsFixturesSelectedAndKeepsOthersOnlyWithOptionBits)
{
    struct Case
    {
        int options;
        // Whether spots 2 and 4, which are selected beforehand but are not in the group, are still
        // selected afterwards.
        bool othersStay;
    };
    // Ctrl and Shift add the members to the selected fixtures. Alt behaves like no key at all and
    // replaces them.
    const Case kCases[] = {
        {0, false},
        {luSELECT_CTRL, true},
        {luSELECT_SHIFT, true},
        {luSELECT_ALT, false},
    };
    std::vector<poFixture*> spots = AddSpots({1, 2, 3, 4});
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0);
    // 99 has no fixture: it selects nothing.
    poGroup* group = AddGroup(1, {3, 1, 99});
    for (const Case& c : kCases)
    {
        // The cases share one set of spots, so what the previous case left selected has to go
        // first.
        m_Pool.DeselectAll(false);
        universe->SetSelected(true, false, 0);
        Select({spots[1], spots[3]});

        group->SetSelected(true, true, c.options);

        // The universe loses its selection even with Ctrl or Shift: those bits keep other
        // fixtures, not objects of other kinds.
        EXPECT_FALSE(universe->IsSelected()) << c.options;
        // The group passes the selection on to its fixtures and does not end up selected itself.
        EXPECT_FALSE(group->IsSelected()) << c.options;
        EXPECT_EQ(c.othersStay ? std::vector<unsigned>({1, 2, 3, 4}) : std::vector<unsigned>({1, 3}),
                  SelectedIds())
            << c.options;
    }

    // The last case leaves 1 and 3 selected and this adds 2 and 4, so all four are selected.
    // Deselecting the group then takes out its members 1 and 3, which leaves {2, 4}.
    Select({spots[1], spots[3]});
    group->SetSelected(false, true, luSELECT_CTRL);
    EXPECT_EQ(std::vector<unsigned>({2, 4}), SelectedIds());
}

TEST_F(Group, SelectingIsOneBulkUpdateThatListAndGridFollow)
{
    std::vector<poFixture*> spots = AddSpots({1, 2, 3, 4, 5});
    poGroup* group = AddGroup(1, {4, 2, 5});
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Group", wxDefaultPosition, wxSize(600, 300));
    luPropertyGrid* grid = new luPropertyGrid(frame);
    // The filter lets in fixtures alone. The group is in the same pool but gets no row, which is
    // why five rows are expected below.
    luTestObjectList* list = new luTestObjectList(frame, &m_Pool, "GenericDescription==Fixture");
    for (poFixture* fixture : spots)
        fixture->SetPropertyGrid(grid);
    luEventRecorder recorder;
    m_Pool.AddReference(&recorder);
    // Spot 1 is not a member, so selecting the group has to deselect it as well as select three
    // others. The recorder is already attached, yet this selection leaves no pool event in the
    // list checked below.
    Select({spots[0]});
    const auto selectedRows = [list]()
    {
        std::vector<unsigned> ids;
        for (long row = 0; row < list->GetItemCount(); ++row)
        {
            const poFixture* fixture = dynamic_cast<const poFixture*>(list->GetRowObject(row));
            if (fixture && list->IsRowSelected(row))
                ids.push_back(fixture->GetFixtureId());
        }
        // Sorted so that the comparison does not depend on how the list orders its rows.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto shownIds = [grid]()
    {
        std::vector<unsigned> ids;
        // The static cast relies on the grid showing fixtures and nothing else. Here the spots are
        // the objects that were given this grid.
        for (const luObjectWithProperties* object : grid->GetShownObjects())
            ids.push_back(static_cast<const poFixture*>(object)->GetFixtureId());
        std::sort(ids.begin(), ids.end());
        return ids;
    };

    group->SetSelected(true, true, 0);

    // Four spots change, 1 off and 2, 4 and 5 on, yet listeners see one begin and one end. The
    // list and the grid must already be up to date when the call returns.
    EXPECT_EQ((std::vector<int>{luID_POOL_BEGIN_UPDATE, luID_POOL_END_UPDATE}),
              recorder.Ints(luEVT_POOL_CHANGED));
    EXPECT_EQ((std::vector<unsigned>{2, 4, 5}), SelectedIds());
    EXPECT_EQ((std::vector<unsigned>{2, 4, 5}), selectedRows());
    EXPECT_EQ((std::vector<unsigned>{2, 4, 5}), shownIds());
    EXPECT_EQ(5, list->GetItemCount());

    // Nothing left to change: no update at all.
    recorder.Clear();
    // The selection is already exactly the members, so even the begin and end pair is left out.
    group->SetSelected(true, true, 0);
    EXPECT_TRUE(recorder.Ints(luEVT_POOL_CHANGED).empty());

    group->SetSelected(false, true, 0);
    EXPECT_TRUE(SelectedIds().empty());
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_TRUE(shownIds().empty());

    m_Pool.RemoveReference(&recorder);
    // The grid is a child of the frame and goes with it, so the fixtures must let go of it before
    // the frame is destroyed.
    for (poFixture* fixture : spots)
        fixture->SetPropertyGrid(nullptr);
    frame->Destroy();
    // Destroying a frame only schedules its deletion. Handling the pending events here deletes the
    // list while the pool it was given still exists.
    luProcessPendingEvents();
}

TEST_F(Group, MoveInOrderTradesIdsWithTheNearestNeighbour)
{
    struct Case
    {
        unsigned moved;
        bool up;
        std::vector<unsigned> after; // IDs of the groups made as 1, 3, 5, 9
    };
    // The groups keep their places in the pool and trade numbers: moving 5 up gives the second
    // group 5 and the third 3, so the IDs read 1, 5, 3, 9. Gaps do not matter, as 5 moved down
    // trades with 9. The first group moved up and the last moved down change nothing.
    const Case kCases[] = {
        {5, true, {1, 5, 3, 9}}, {5, false, {1, 3, 9, 5}}, {9, false, {1, 3, 5, 9}},
        {1, true, {1, 3, 5, 9}}, {3, true, {3, 1, 5, 9}},
    };
    for (const Case& c : kCases)
    {
        // The previous case has traded IDs, so the groups are removed and made afresh.
        for (poGroup* group : All<poGroup>())
            m_Pool.Remove(group, false, false, true);
        for (unsigned id : {1u, 3u, 5u, 9u})
            AddGroup(id);
        poGroup::FindGroup(c.moved)->MoveInOrder(c.up);
        std::vector<unsigned> ids;
        for (poGroup* group : All<poGroup>())
        {
            ids.push_back(group->GetGroupId());
            // The flags are compared as a whole: after a trade the ID property must still be
            // unique and listed, with no flag lost or added.
            EXPECT_EQ(static_cast<unsigned>(luPROPERTY_UNIQUE | luPROPERTY_LIST_COLUMN),
                      group->GetIdProperty().GetFlags());
        }
        EXPECT_EQ(c.after, ids) << c.moved << (c.up ? " up" : " down");
    }
}

TEST_F(Group, CollectsEachMemberFixtureOnceInPoolOrder)
{
    AddSpots({6, 2, 4});
    // Spots 6 and 4 are members and come out in pool order, not in the order of this list. The
    // second 4 adds nothing, 77 has no fixture, and spot 2 is not a member.
    poGroup* group = AddGroup(1, {4, 6, 4, 77});
    luObjectWithPropertiesPool fixtures;
    group->CollectFixtures(&fixtures);
    std::vector<unsigned> ids;
    for (luObjectWithProperties* object : fixtures)
        ids.push_back(static_cast<poFixture*>(object)->GetFixtureId());
    EXPECT_EQ(std::vector<unsigned>({6, 4}), ids);
    EXPECT_EQ(nullptr, poGroup::FindGroup(2));
    EXPECT_EQ(group, poGroup::FindGroup(1));
}

TEST_F(Group, ShowFileKeepsIdsNamesAndFixtureLists)
{
    // None of these fixtures exists here. The section keeps the plain list of IDs, with its order
    // and the repeated 12.
    AddGroup(4, {12, 3, 12}, "Back");
    AddGroup(2, {}, "Empty");
    const std::string bytes = SaveShow();
    // Sorted by ID; a group without fixtures writes no list.
    EXPECT_EQ("<Group>\n      <Generic ID=\"2\" Name=\"Empty\" Description=\"Group\"/>\n    </Group>",
              Element(bytes, "Group"));
    EXPECT_NE(std::string::npos, bytes.find("<FixtureIDs>\n        <Fixture ID=\"12\"/>\n        <Fixture "
                                            "ID=\"3\"/>\n        <Fixture ID=\"12\"/>\n      </FixtureIDs>"));

    // Loads the saved text back, so the checks below see what the file holds and not the groups
    // made above.
    Reopen<poGroup>(bytes, "Groups");
    std::vector<poGroup*> groups = All<poGroup>();
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ(2u, groups[0]->GetGroupId());
    EXPECT_EQ("Empty", groups[0]->GetName());
    EXPECT_TRUE(groups[0]->m_FixtureIDs.empty());
    EXPECT_EQ(4u, groups[1]->GetGroupId());
    EXPECT_EQ(std::vector<int32_t>({12, 3, 12}), groups[1]->m_FixtureIDs);
    // Saving the loaded groups gives the same bytes, so opening and saving a show does not alter
    // this content.
    EXPECT_EQ(bytes, SaveShow());
}

TEST_F(Group, LoadingSkipsBadEntriesAndMovesRepeatedIds)
{
    // Of the five entries, 12 and 7 survive: an entry counts by its ID, whatever its element is
    // called. The one with "x", the one without an ID and the one too large for 32 bits are
    // skipped. Note makes no group.
    ReadSection("Groups", "<Groups>"
                          "<Group><Generic ID=\"3\" Name=\"A\"/><FixtureIDs>"
                          "<Fixture ID=\"12\"/><Fixture ID=\"x\"/><Other ID=\"7\"/><Fixture/>"
                          "<Fixture ID=\"99999999999\"/></FixtureIDs></Group>"
                          "<Note/>"
                          "<Group><Generic ID=\"3\" Name=\"B\"/></Group>"
                          "<Group><Generic ID=\"7000\" Name=\"C\"/></Group>"
                          "</Groups>");
    std::vector<poGroup*> groups = All<poGroup>();
    ASSERT_EQ(3u, groups.size());
    EXPECT_EQ(std::vector<int32_t>({12, 7}), groups[0]->m_FixtureIDs);
    EXPECT_EQ(3u, groups[0]->GetGroupId());
    // The second group also asks for 3, which is taken, and moves on to 4 instead of being dropped
    // or replacing the first.
    EXPECT_EQ(4u, groups[1]->GetGroupId());
    EXPECT_EQ("B", groups[1]->GetName());
    // For the group stored with 7000 the test fixes just the rules: an ID from 1 to MaxId that
    // differs from the two in use.
    EXPECT_GE(groups[2]->GetGroupId(), 1u);
    EXPECT_LE(groups[2]->GetGroupId(), poGroup::MaxId);
    EXPECT_NE(3u, groups[2]->GetGroupId());
    EXPECT_NE(4u, groups[2]->GetGroupId());
}

TEST_F(Group, ContextMenuItemsTakeTheSelectionAndRename)
{
    std::vector<poFixture*> spots = AddSpots({6, 2, 9});
    poGroup* group = AddGroup(1, {9}, "Wash");
    wxMenu menu;
    group->AppendContextMenu(&menu);
    ASSERT_EQ(2u, menu.GetMenuItemCount());
    auto run = [&](size_t position)
    {
        // The command ID is read from the menu item itself, so this also proves that the handler
        // knows the IDs that AppendContextMenu gave out.
        wxCommandEvent command(wxEVT_MENU, menu.FindItemByPosition(position)->GetId());
        group->OnContextMenuCommand(command, nullptr);
    };

    // The first item takes the selected fixtures, sorted by ID.
    Select({spots[0], spots[1]});
    run(0);
    EXPECT_EQ(std::vector<int32_t>({2, 6}), group->m_FixtureIDs);
    EXPECT_EQ("Wash", group->GetName());

    // The second asks for a name, proposing the current one, and takes it.
    AnswerName("Back Light");
    run(1);
    EXPECT_EQ("Wash", m_Proposed);
    EXPECT_EQ("Back Light", group->GetName());
    // Renaming leaves the fixture list from the first command alone.
    EXPECT_EQ(std::vector<int32_t>({2, 6}), group->m_FixtureIDs);
}

TEST_F(Group, GroupsAndScenesWriteTheirListsAfterGeneric)
{
    AddGroup(1, {4, 2}, "Pair");
    poScene* scene = AddScene(1, "Look");
    // An empty record is enough: a scene without records writes no SceneFixtures element, and
    // there would be no list to look for.
    scene->AddSceneFixture(new poSceneFixture(nullptr));
    const std::string bytes = SaveShow();
    struct Case
    {
        const char* element;
        const char* list;
    };
    const Case kCases[] = {{"Group", "<FixtureIDs>"}, {"Scene", "<SceneFixtures>"}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.element);
        const std::string element = Element(bytes, c.element);
        const size_t generic = element.find("<Generic ");
        const size_t list = element.find(c.list);
        ASSERT_NE(std::string::npos, generic) << element;
        // Both positions have to be checked before they are compared. A missing list gives npos,
        // the largest size_t, and the comparison below would pass.
        ASSERT_NE(std::string::npos, list) << element;
        EXPECT_LT(generic, list) << element;
    }
}

// Groups and scenes begin with the same four properties, which files and
// queries find by key: the "Generic" category with the unique, listed ID
// under each kind's own key, the name (only a scene's is edited in the
// grid) and the read-only type.
TEST_F(Group, GroupsAndScenesBeginWithIdNameAndTypeUnderGeneric)
{
    poGroup* group = AddGroup(3, {}, "Pair");
    poScene* scene = AddScene(4, "Look");
    struct Case
    {
        luObjectWithProperties* object;
        const char* type;
        const char* idKey;
        unsigned id;
        const char* name;
        bool nameReadOnly;
        unsigned maxId;
    };
    const Case kCases[] = {
        {group, "Group", "GenericGroupID", 3, "Pair", true, poGroup::MaxId},
        {scene, "Scene", "GenericScneneID", 4, "Look", false, poScene::MaxId},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.type, c.object->GetXmlName());
        const wxArrayString generic = c.object->GetPropertyNames("Generic");
        // At least three, because a kind may add properties of its own to this category. It also
        // guards the three index accesses that follow.
        ASSERT_LE(3u, generic.size());
        EXPECT_EQ(c.idKey, generic[0]);
        EXPECT_EQ("GenericName", generic[1]);
        EXPECT_EQ("GenericDescription", generic[2]);

        luProperty* id = c.object->FindProperty(c.idKey);
        ASSERT_NE(nullptr, id);
        EXPECT_EQ(wxString::Format("%u", c.id), id->GetValueAsString());
        EXPECT_TRUE(id->HasFlag(luPROPERTY_UNIQUE));
        EXPECT_TRUE(id->HasFlag(luPROPERTY_LIST_COLUMN));
        luProperty* name = c.object->FindProperty("GenericName");
        ASSERT_NE(nullptr, name);
        EXPECT_EQ(c.name, name->GetValueAsString());
        EXPECT_EQ(c.nameReadOnly, name->HasFlag(luPROPERTY_READONLY));
        EXPECT_TRUE(name->HasFlag(luPROPERTY_LIST_COLUMN));
        luProperty* type = c.object->FindProperty("GenericDescription");
        ASSERT_NE(nullptr, type);
        EXPECT_EQ(c.type, type->GetValueAsString());
        EXPECT_TRUE(type->HasFlag(luPROPERTY_READONLY));

        // The ID stays within its kind's range (a number above it wraps).
        luUIntProperty* number = dynamic_cast<luUIntProperty*>(id);
        ASSERT_NE(nullptr, number);
        // Changes the object's ID, so this has to stay after the check of the original ID above.
        // The exact result is left open as long as it does not exceed the limit.
        number->SetValue(c.maxId + 1);
        EXPECT_GE(c.maxId, number->GetValue());
    }
}
