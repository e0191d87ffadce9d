/*
 * Builds poFilterList pages in a notebook, one for each filter string, and checks what they show
 * for the objects in the show's pool. A test puts objects into the pool, makes its list and then
 * drives it by row clicks, by menu commands sent to its event handler or by asking it for its
 * context menu. Results are read back from the list and from the objects, since a click or command
 * on a row has to reach the object behind it. All pages share one pool, so a selection made in one
 * list shows its effect in another.
 */
#include "common/Views/poFilterList.h"

#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Layout/poLayoutHooks.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/RDM/poRdmUid.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luTestApp.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>

namespace
{
// Lists of the show's own kinds of objects, made from tab records as the
// tab panels make them.
struct poFilterListKindsTest : poShowContentFixture
{
    poFilterListKindsTest()
        : m_Frame(new wxFrame(nullptr, wxID_ANY, "Lists", wxDefaultPosition, wxSize(900, 600)))
    {
        m_Book = new wxNotebook(m_Frame, wxID_ANY);
        m_Frame->Show();
    }

    // Destroy only schedules the deletion of a top-level window, so the event loop runs until the
    // weak reference turns null or the time is up. The notebook and its lists are children of the
    // frame and go with it.
    ~poFilterListKindsTest() override
    {
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Destroy();
        luRunEventLoopUntil([&] { return ref.get() == nullptr; }, 2000);
    }

    // The list is created with the notebook as its parent, which AddPage needs. The new page comes
    // to the front, so after several calls the last list made is the one showing. Layout and the
    // pending events run before the list is handed back.
    poFilterList* AddList(const wxString& filter, const wxString& name = "List")
    {
        poTabInfo info;
        info.Type = "poFilterList";
        info.Name = name;
        info.Filter = filter;
        poFilterList* list = poFilterList::CreateFromTabInfo(m_Book, info);
        m_Book->AddPage(list, name, true);
        m_Frame->Layout();
        luProcessPendingEvents();
        return list;
    }

    // Labels come without mnemonics and accelerators, in menu order. No item is skipped, so
    // separators count as well, while a submenu gives only its own title.
    static wxArrayString MenuTexts(const wxMenu& menu)
    {
        wxArrayString texts;
        for (const wxMenuItem* item : menu.GetMenuItems())
            texts.Add(item->GetItemLabelText());
        return texts;
    }

    // The labels keep the order in which the object lists its properties, so a comparison with a
    // list's columns checks order as well as content.
    static wxArrayString ListColumnLabels(luObjectWithProperties* object)
    {
        luPropertyList properties;
        object->GetListColumnProperties(&properties);
        wxArrayString labels;
        for (luProperty* property : properties)
            labels.Add(property->GetLabel());
        return labels;
    }

    wxFrame* m_Frame;
    wxNotebook* m_Book;
};

// Only the last byte varies, so devices made with different values have different UIDs. The text
// is formatted from the same bytes as the binary UID, which keeps the two in step. The caller gets
// a device that is in no pool yet.
poRdmDevice* MakeDevice(uint8_t last)
{
    const uint8_t uid[] = {0x4C, 0x53, 0x00, 0x00, 0x00, last};
    poRdmDevice* device = new poRdmDevice;
    device->SetUid(uid, 0);
    device->SetUidText(poRdmUid::FormatText(uid, 0));
    return device;
}
} // namespace

// The first kind named anywhere in the filter, in a fixed order of kinds,
// gives the columns; network items, universes and RDM devices bring their
// status images.
TEST_F(poFilterListKindsTest, TheFilterChoosesTheTemplateOfTheColumns)
{
    struct Case
    {
        const char* m_Filter;
        std::function<luObjectWithProperties*()> m_Kind;
        bool m_Images;
    };
    // The first filter names Universe before Fixture and still expects fixture columns without
    // images: the order of kinds decides, not the order in the text. The second has its kind only
    // in the second term.
    const Case cases[] = {
        {"GenericDescription==Universe GenericDescription==Fixture", [] { return new poFixture; }, false},
        {"GenericName==x,GenericDescription==Network Item", [] { return new poNetworkItem; }, true},
        {"GenericDescription==Universe", [] { return new poUniverse; }, true},
        {"GenericDescription==RDM Device,GenericDescription==Scene", [] { return new poRdmDevice; }, true},
        {"GenericDescription==Scene", [] { return new poScene; }, false},
        {"GenericDescription==Layout", [] { return new poLayout; }, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_Filter);
        poFilterList* list = AddList(test.m_Filter);
        // This object never enters the pool; it only supplies the expected labels and is deleted
        // at the end of the pass.
        std::unique_ptr<luObjectWithProperties> kind(test.m_Kind());
        EXPECT_EQ(ListColumnLabels(kind.get()), list->GetColumns());
        // The image list is read for every case, so a kind without status images still needs one,
        // with a count of 0.
        EXPECT_EQ(test.m_Images, list->GetImageList()->GetImageCount() > 0);
        EXPECT_EQ(test.m_Filter, list->GetFilter());
    }
    // No known kind: no columns, so no rows.
    AddFixture("Spot", "Basic", 1);
    // The pool holds a fixture by now, so the missing rows are not those of an empty pool.
    poFilterList* none = AddList("GenericName==Spot");
    EXPECT_EQ(0u, none->GetColumns().GetCount());
    EXPECT_EQ(0, none->GetItemCount());
}

// Ctrl+Up on a selected group trades its ID with the next lower group's;
// the row stays selected after the reload.
TEST_F(poFilterListKindsTest, CtrlUpOnAGroupSwapsItsIdAndKeepsItsRowSelected)
{
    poGroup* one = AddGroup(1, {}, "One");
    poGroup* two = AddGroup(2, {}, "Two");
    // The gap after 2 matters: moving up from 5 has to trade with the neighbouring group and give
    // 2, not count down to 4. Group One keeps its ID.
    poGroup* five = AddGroup(5, {}, "Five");
    poFilterList* list = AddList("GenericDescription==Group", "Groups");
    ASSERT_EQ(3, list->GetItemCount());
    // A group's row is selected in the list; the group itself selects its
    // members and stays unselected.
    luClickRow(list->GetList(), list->FindRow(five));
    // The command goes straight to the list's handler, without a key press, and is handled before
    // ProcessEvent returns.
    wxCommandEvent up(wxEVT_MENU, poFilterList::ID_MOVE_UP);
    list->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(1u, one->GetGroupId());
    EXPECT_EQ(5u, two->GetGroupId());
    EXPECT_EQ(2u, five->GetGroupId());
    // The row is looked up anew because the trade can move it; a negative result means the group
    // has no row.
    ASSERT_GE(list->FindRow(five), 0);
    EXPECT_TRUE(list->IsRowSelected(list->FindRow(five)));
    EXPECT_EQ(3, list->GetItemCount());
}

// A click on an RDM device's row takes the selection from a network item
// selected in another tab.
TEST_F(poFilterListKindsTest, ClickingADeviceRowDeselectsANodeOfAnotherTab)
{
    poNetworkItem* node = new poNetworkItem;
    ASSERT_TRUE(m_Pool.Add(node, true));
    poRdmDevice* device = MakeDevice(0x51);
    ASSERT_TRUE(m_Pool.Add(device, true));
    poFilterList* nodes = AddList("GenericDescription==Network Item", "Network Items");
    poFilterList* devices = AddList("GenericDescription==RDM Device", "RDM Device List");
    // Making the second list left its tab in front, so the first has to be brought back before its
    // row is clicked.
    m_Book->SetSelection(0);
    luProcessPendingEvents();
    ASSERT_EQ(1, nodes->GetItemCount());
    luClickRow(nodes->GetList(), 0);
    // Without this the final checks would also pass for a node that was never selected.
    ASSERT_TRUE(node->IsSelected());
    m_Book->SetSelection(1);
    luProcessPendingEvents();
    ASSERT_EQ(1, devices->GetItemCount());
    luClickRow(devices->GetList(), 0);
    EXPECT_TRUE(device->IsSelected());
    EXPECT_FALSE(node->IsSelected());
    // The first list is behind the other tab here, and its mark has to go all the same.
    EXPECT_FALSE(nodes->IsRowSelected(0));
}

// Each kind's own context-menu entries follow "Print" (and "Remove" with
// a selection).
TEST_F(poFilterListKindsTest, TheContextMenuCarriesEachKindsOwnEntries)
{
    struct Case
    {
        const char* m_Filter;
        std::function<luObjectWithProperties*()> m_Make;
    };
    const Case cases[] = {
        {"GenericDescription==Fixture", [this] { return AddFixture("Spot", "Basic", 7); }},
        {"GenericDescription==Group", [this] { return AddGroup(3); }},
        {"GenericDescription==Scene", [this] { return AddScene(4); }},
        {"GenericDescription==RDM Device",
         [this]
         {
             poRdmDevice* device = MakeDevice(0x60);
             m_Pool.Add(device, true);
             return device;
         }},
        {"GenericDescription==Universe",
         [this]
         {
             poUniverse* universe = new poUniverse;
             m_Pool.Add(universe, true);
             return universe;
         }},
        {"GenericDescription==Network Item",
         [this]
         {
             poNetworkItem* item = new poNetworkItem;
             m_Pool.Add(item, true);
             return item;
         }},
        {"GenericDescription==Draw Object",
         [this]
         {
             poDrawObjectRectangle* rectangle = new poDrawObjectRectangle;
             m_Pool.Add(rectangle, true);
             return rectangle;
         }},
        {"GenericDescription==Layout",
         [this]
         {
             poLayout* layout = new poLayout("Stage");
             m_Pool.Add(layout, true);
             return layout;
         }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_Filter);
        luObjectWithProperties* object = test.m_Make();
        poFilterList* list = AddList(test.m_Filter);
        // The clicks below use row 0, so the object must be there.
        ASSERT_EQ(0, list->FindRow(object));
        // The unselected pass comes first, since the click leaves the object selected.
        for (bool selected : {false, true})
        {
            if (selected)
                luClickRow(list->GetList(), 0);
            // Some entries are there only for a selected object.
            wxMenu own;
            // The object is asked in the same selection state as the list's menu just below, so
            // entries that depend on it appear in both.
            object->AppendContextMenu(&own);
            wxArrayString expected = MenuTexts(own);
            // Both inserts go to the front, so the later one ends up first: Print, Remove, then
            // the object's own entries, or Print and the own entries when nothing is selected.
            if (selected)
                expected.Insert("Remove", 0);
            expected.Insert("Print", 0);
            std::unique_ptr<wxMenu> menu(list->CreateContextMenu());
            EXPECT_EQ(expected, MenuTexts(*menu));
        }
        // The lists go before the pool is emptied, so none of them is left showing rows of objects
        // taken out.
        m_Book->DeleteAllPages();
        m_Pool.Clear(true, true, false);
    }
}

// A device's status lamp shows only where the list has the lamps' images;
// without them the cell has no image rather than an invalid one.
TEST_F(poFilterListKindsTest, StatusImagesShowOnlyWhereTheListHasThem)
{
    m_Pool.Add(MakeDevice(0x51), true);
    // Made by the constructor instead of from a tab record, so the columns and the rows have to be
    // set up by hand, columns first.
    poFilterList* bare =
        new poFilterList(m_Book, wxID_ANY, &m_Pool, nullptr, "Bare", "GenericDescription==RDM Device");
    poRdmDevice model;
    bare->CreateColumns(&model);
    bare->Reload();
    m_Book->AddPage(bare, "Bare", true);
    poFilterList* lamps = AddList("GenericDescription==RDM Device", "Lamps");
    // The index found in one list serves for both, as both take their columns from an RDM device.
    // Index gives -1 for a missing label, which the next check stops.
    const int uid = lamps->GetColumns().Index("UID");
    ASSERT_GE(uid, 0);
    for (poFilterList* list : {bare, lamps})
    {
        wxListItem item;
        item.SetId(0);
        item.SetColumn(uid);
        // The mask tells GetItem which parts to fill in; the image is the only one asked for.
        item.SetMask(wxLIST_MASK_IMAGE);
        ASSERT_TRUE(list->GetList()->GetItem(item));
        if (list == bare)
            EXPECT_EQ(-1, item.GetImage());
        else
            EXPECT_GE(item.GetImage(), 0);
    }
    luProcessPendingEvents();
}

// A layout's "Load Layout" and "Update Layout", chosen in a list of
// layouts, reach the layout: its own entries lie below the list's
// column entries, and "Load Layout" below every other object's entries.
TEST_F(poFilterListKindsTest, ALayoutsOwnEntriesChosenInTheListReachTheLayout)
{
    int applies = 0;
    // The hook is static and takes the counter by reference, so it must not be called after the
    // test has returned.
    poLayoutHooks::s_Apply = [&applies](const poLayout&, wxAuiManager&)
    {
        ++applies;
        return true;
    };
    int captures = 0;
    poLayoutHooks::s_Capture = [&captures](poLayout&, wxAuiManager&) { ++captures; };
    wxAuiManager manager;
    poLayout* layout = new poLayout("Stage");
    layout->SetFrameManager(&manager);
    layout->AddTabPanel(poTabPanelInfo());
    m_Pool.Add(layout, true);
    poFilterList* list = AddList("GenericDescription==Layout");
    ASSERT_EQ(0, list->FindRow(layout));
    luClickRow(list->GetList(), 0);
    // Each command is sent once and to the list, not to the layout. Counts of exactly 1 and 1 then
    // show that neither was handled twice and that neither set off the other's hook.
    for (int id : {static_cast<int>(poLayout::poID_LAYOUT_LOAD), static_cast<int>(poLayout::poID_LAYOUT_UPDATE)})
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(command);
    }
    EXPECT_EQ(1, applies);
    EXPECT_EQ(1, captures);
    poLayoutHooks::Reset();
    m_Book->DeleteAllPages();
    // The layout was given the address of the local manager, so the pool is emptied while that
    // manager still exists.
    m_Pool.Clear(true, true, false);
}
