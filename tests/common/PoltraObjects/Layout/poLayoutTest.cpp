// The layout as a show object (its properties, class and shortcuts among
// the pool's layouts) and the default-layout file that carries the
// current arrangement.
#include "common/PoltraObjects/Layout/poLayout.h"

#include "common/PoltraObjects/Layout/poLayoutHooks.h"

#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"
#include "tests/support/luFileBytes.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct LayoutObject : poPoolFixture
{
    // Puts a layout with this name and shortcut into the pool, where FreeShortcutChoices and
    // FindByShortcut look for it. The returned pointer is for comparing only; the tests do not
    // delete it.
    poLayout* AddLayout(const wxString& name, int shortcut)
    {
        poLayout* layout = new poLayout(name);
        layout->SetShortcut(shortcut);
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and so
        // cannot stand in a function that returns a pointer.
        EXPECT_TRUE(m_Pool.Add(layout, true));
        return layout;
    }
};

// Gives each test a new folder of its own under /tmp and removes it with all its files afterwards,
// so no test sees a file another one wrote.
struct LayoutFile : poPoolFixture
{
    LayoutFile()
    {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/poLayoutFileXXXXXX";
        m_Folder = mkdtemp(pattern);
    }
    ~LayoutFile() override { wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE); }
    wxString File(const wxString& name) const { return m_Folder + "/" + name; }
    wxString m_Folder;
};
} // namespace

TEST_F(LayoutObject, IsAShowObjectOfTypeLayoutCreatableByItsClassName)
{
    // Creation by name goes through the wxWidgets class information and gives null for a class
    // that is not registered there. The caller owns the object, hence the unique_ptr.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("poLayout"));
    poLayout* layout = dynamic_cast<poLayout*>(made.get());
    ASSERT_NE(nullptr, layout);
    EXPECT_EQ("Layout", layout->GetXmlName());
    EXPECT_EQ("New Layout", layout->GetValueString("GenericName"));
    EXPECT_EQ("Layout", layout->GetValueString("GenericDescription"));
    // -1 is the stored value for a layout without a shortcut; the property shows it to the user as
    // "None".
    EXPECT_EQ("-1", layout->GetValueString("GenericShortcut"));
    EXPECT_EQ("None", layout->FindProperty("GenericShortcut")->GetDisplayString());
    EXPECT_TRUE(layout->FindProperty("GenericName")->HasFlag(luPROPERTY_LIST_COLUMN));
    EXPECT_TRUE(layout->FindProperty("GenericShortcut")->HasFlag(luPROPERTY_LIST_COLUMN));
    EXPECT_TRUE(layout->FindProperty("GenericDescription")->HasFlag(luPROPERTY_READONLY));
    EXPECT_TRUE(layout->m_TabPanels.empty());
    EXPECT_TRUE(layout->m_Perspective.empty());

    layout->SetShortcut(4);
    EXPECT_EQ("Ctrl + 4", layout->FindProperty("GenericShortcut")->GetDisplayString());
    // Only 0 to 9 are shortcuts. A value outside that range does not leave the earlier 4 in place,
    // it sets the layout back to -1.
    layout->SetShortcut(10);
    EXPECT_EQ(-1, layout->GetShortcut());
}

TEST_F(LayoutObject, FileCannotTurnALayoutIntoAnotherType)
{
    std::unique_ptr<wxXmlDocument> document(new wxXmlDocument);
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, "Layout");
    document->SetRoot(element);
    // This constructor hangs the new node under its parent, and the document owns the root, so the
    // whole tree is freed with the document.
    wxXmlNode* generic = new wxXmlNode(element, wxXML_ELEMENT_NODE, "Generic");
    generic->AddAttribute("Name", "Front");
    generic->AddAttribute("Description", "Fixture");
    poLayout layout;
    // Name is taken over from the element while Description is not: the file says "Fixture", and
    // the layout still calls itself "Layout" afterwards.
    layout.LoadFromXml(element);
    EXPECT_EQ("Front", layout.GetName());
    EXPECT_EQ("Layout", layout.GetValueString("GenericDescription"));
}

// The two lists run in parallel, a label and its value at the same index. "No shortcut" with -1
// comes first and is offered even when a layout already holds -1; the free digits follow in rising
// order.
TEST_F(LayoutObject, NewLayoutIsOfferedTheShortcutsNoLayoutHolds)
{
    wxArrayString labels;
    std::vector<int> values;
    AddLayout("One", 1);
    AddLayout("Four", 4);
    AddLayout("None", -1);
    poLayout::FreeShortcutChoices(&labels, &values);
    EXPECT_EQ((std::vector<wxString>{"No shortcut", "Ctrl + 0", "Ctrl + 2", "Ctrl + 3", "Ctrl + 5",
                                     "Ctrl + 6", "Ctrl + 7", "Ctrl + 8", "Ctrl + 9"}),
              std::vector<wxString>(labels.begin(), labels.end()));
    EXPECT_EQ((std::vector<int>{-1, 0, 2, 3, 5, 6, 7, 8, 9}), values);

    // With 1 and 4 from above, these take the last free digits. The same two lists are passed
    // again, so the call has to replace their old content, not append to it.
    for (int digit : {0, 2, 3, 5, 6, 7, 8, 9})
        AddLayout("More", digit);
    poLayout::FreeShortcutChoices(&labels, &values);
    EXPECT_EQ((std::vector<wxString>{"No shortcut"}), std::vector<wxString>(labels.begin(), labels.end()));
    EXPECT_EQ((std::vector<int>{-1}), values);
}

// Two layouts may hold the same digit, and then the one added earlier is found. -1 finds nothing
// although "Free" holds it, since it means no shortcut and is no key to search by.
TEST_F(LayoutObject, ShortcutFindsTheFirstLayoutInPoolOrder)
{
    AddLayout("Free", -1);
    poLayout* first = AddLayout("First", 6);
    AddLayout("Second", 6);
    EXPECT_EQ(first, poLayout::FindByShortcut(6));
    EXPECT_EQ(nullptr, poLayout::FindByShortcut(5));
    EXPECT_EQ(nullptr, poLayout::FindByShortcut(-1));
}

TEST_F(LayoutObject, CopyTakesPanelsPerspectiveAndHiddenTools)
{
    poLayout source("Source");
    source.SetShortcut(2);
    source.m_Perspective = "layout2|x";
    poTabPanelInfo panel;
    panel.Name = "1";
    poTabInfo tab;
    tab.Name = "t";
    panel.AddTab(tab);
    source.AddTabPanel(panel);
    // The repeated 3 counts once and 9 is dropped, while the order given is kept and not sorted:
    // the copy ends with 3, 1.
    source.SetHiddenTools({3, 3, 9, 1});
    std::unique_ptr<luObjectWithProperties> made(source.CreateEmpty());
    poLayout* copy = dynamic_cast<poLayout*>(made.get());
    ASSERT_NE(nullptr, copy);
    copy->CopyFrom(&source);
    EXPECT_EQ("Source", copy->GetName());
    EXPECT_EQ(2, copy->GetShortcut());
    EXPECT_EQ("layout2|x", copy->m_Perspective);
    ASSERT_EQ(1u, copy->m_TabPanels.size());
    // The copy must have panel records of its own; with shared ones, a change to one layout would
    // show in the other.
    EXPECT_NE(source.m_TabPanels[0].get(), copy->m_TabPanels[0].get());
    ASSERT_EQ(1u, copy->m_TabPanels[0]->Tabs.size());
    EXPECT_EQ("t", copy->m_TabPanels[0]->Tabs[0]->Name);
    EXPECT_EQ((std::vector<int>{3, 1}), copy->GetHiddenTools());
}

TEST_F(LayoutObject, ContextMenuOffersLoadAndUpdate)
{
    poLayout layout("Menu");
    wxMenu menu;
    layout.AppendContextMenu(&menu);
    ASSERT_EQ(2u, menu.GetMenuItemCount());
    const wxMenuItem* load = menu.FindItemByPosition(0);
    const wxMenuItem* update = menu.FindItemByPosition(1);
    // The ids are compared as plain numbers, not through the enum names, so a renumbering is
    // noticed here.
    EXPECT_EQ(6099, load->GetId());
    EXPECT_EQ("Load Layout", load->GetItemLabelText());
    EXPECT_EQ("Loads the selected layout", load->GetHelp());
    EXPECT_EQ(6100, update->GetId());
    EXPECT_EQ("Update Layout", update->GetItemLabelText());
    EXPECT_EQ("Updates the selected layout", update->GetHelp());
}

// Both hooks are replaced by counters, which shows when a command gets through: loading needs a
// frame manager and at least one record, updating needs the manager. The three layouts lack the
// manager, nothing, and the records in turn.
TEST_F(LayoutObject, MenuCommandsReachTheWindowRoomOnlyWithAFrameManagerAndRecords)
{
    struct Calls
    {
        int m_Captures = 0;
        int m_Applies = 0;
    } calls;
    poLayoutHooks::s_Capture = [&calls](poLayout& layout, wxAuiManager&)
    {
        ++calls.m_Captures;
        poTabPanelInfo record;
        record.Name = "0";
        layout.AddTabPanel(record);
    };
    poLayoutHooks::s_Apply = [&calls](const poLayout&, wxAuiManager&)
    {
        ++calls.m_Applies;
        return true;
    };
    wxAuiManager manager;
    wxCommandEvent load(wxEVT_MENU, poLayout::poID_LAYOUT_LOAD);
    wxCommandEvent update(wxEVT_MENU, poLayout::poID_LAYOUT_UPDATE);

    poLayout loose("Loose");
    // The record is there so that the missing frame manager is the one thing that holds the load
    // back.
    loose.AddTabPanel(poTabPanelInfo());
    loose.OnContextMenuCommand(load, nullptr);
    loose.OnContextMenuCommand(update, nullptr);
    EXPECT_EQ(0, calls.m_Captures);
    EXPECT_EQ(0, calls.m_Applies);

    // This constructor captures at once. The hook adds one record, and that record is what lets
    // the load below reach the apply hook.
    poLayout captured(&manager, "Captured");
    EXPECT_EQ(1, calls.m_Captures);
    ASSERT_EQ(1u, captured.m_TabPanels.size());
    captured.OnContextMenuCommand(load, nullptr);
    EXPECT_EQ(1, calls.m_Applies);
    // Updating starts again from nothing: still one record.
    captured.OnContextMenuCommand(update, nullptr);
    EXPECT_EQ(2, calls.m_Captures);
    EXPECT_EQ(1u, captured.m_TabPanels.size());

    // The reverse of the loose layout: the manager is set but nothing was captured, so Apply
    // returns false before it calls the hook and the count stays at 1.
    poLayout empty("Empty");
    empty.SetFrameManager(&manager);
    EXPECT_FALSE(empty.Apply(&manager)) << "no records: nothing to apply";
    EXPECT_EQ(1, calls.m_Applies);
    // The hooks are static and their lambdas refer to the local counters, so they must not stay
    // set once this test is over.
    poLayoutHooks::Reset();
}

TEST_F(LayoutFile, CurrentLayoutFileHoldsTheLayoutNamedCurrentAndReadsBack)
{
    poLayout layout("Whatever");
    layout.SetShortcut(5);
    layout.m_Perspective = "layout2|p";
    poTabPanelInfo centre;
    centre.Name = "0";
    layout.AddTabPanel(centre);
    poTabPanelInfo side;
    side.Name = "1";
    layout.AddTabPanel(side);
    layout.SetHiddenTools({4});

    wxXmlDocument document;
    poLayout::BuildCurrentLayoutFile(&document, layout);
    const std::string bytes = poShowFile::ToBytes(document);
    // Only the head of the file is compared. It shows the name "Current" in place of the layout's
    // own, and panel "1" first although it was added last, because panels are stored last first.
    const std::string start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<Poltra version=\"4.0\">\n"
                              "  <CurrentLayout>\n"
                              "    <Layout>\n"
                              "      <Generic Name=\"Current\" Description=\"Layout\" Shortcut=\"5\"/>\n"
                              "      <TabbedPanel>\n"
                              "        <AuiInfo Name=\"1\"";
    EXPECT_EQ(start, bytes.substr(0, start.size()));
    // The name "Current" goes into the file only; the layout passed in keeps its own.
    EXPECT_EQ("Whatever", layout.GetName());

    const wxString path = File("default.pqm");
    ASSERT_TRUE(poShowFile::Save(document, path));
    std::vector<std::unique_ptr<poLayout>> read;
    ASSERT_TRUE(poLayout::ReadCurrentLayoutFile(path, &read));
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ("Current", read[0]->GetName());
    ASSERT_EQ(2u, read[0]->m_TabPanels.size());
    EXPECT_EQ("0", read[0]->m_TabPanels[0]->Name);
    EXPECT_EQ("1", read[0]->m_TabPanels[1]->Name);
    EXPECT_EQ("layout2|p", read[0]->m_Perspective);
    EXPECT_EQ((std::vector<int>{4}), read[0]->GetHiddenTools());
    // Reading adds nothing to the show.
    EXPECT_EQ(0u, m_Pool.GetCount());
}

TEST_F(LayoutFile, FilesThatAreNoLayoutFileGiveNothingAndSayWhy)
{
    struct Case
    {
        const char* m_Name;
        const char* m_Text; // null: no file
        const char* m_Reason;
    };
    // The last field is a part of the reason to look for, not its whole text, so the wording
    // around it may change.
    const Case cases[] = {
        {"missing", nullptr, "missing"},
        {"empty", "", "not XML"},
        {"broken", "<Poltra version=\"4.0\"><CurrentLayout>", ""},
        {"other root", "<Show version=\"4.0\"><CurrentLayout><Layout/></CurrentLayout></Show>",
         "not a layout"},
        {"other version", "<Poltra version=\"3.0\"><CurrentLayout><Layout/></CurrentLayout></Poltra>",
         "another version"},
        {"no version", "<Poltra><CurrentLayout><Layout/></CurrentLayout></Poltra>", "another version"},
        {"no section", "<Poltra version=\"4.0\"><Layouts><Layout/></Layouts></Poltra>", "no current layout"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        const wxString path = File(wxString(c.m_Name) + ".pqm");
        if (c.m_Text)
            luFileBytes::Write(path, c.m_Text);
        std::vector<std::unique_ptr<poLayout>> read;
        // The list starts with one layout in it, so the check for an empty list shows that a
        // failed read clears what the caller passed in.
        read.emplace_back(new poLayout);
        wxString reason;
        EXPECT_FALSE(poLayout::ReadCurrentLayoutFile(path, &read, &reason));
        EXPECT_TRUE(read.empty());
        EXPECT_FALSE(reason.empty());
        EXPECT_NE(wxNOT_FOUND, reason.Find(c.m_Reason)) << reason;
    }

    // The first "CurrentLayout" counts, and what is not a "Layout" in it
    // is skipped.
    const wxString path = File("two.pqm");
    // The second section holds two layouts, so a result of one, named "a", shows that sections are
    // not joined and that a later one does not replace the first.
    luFileBytes::Write(path,
                       "<Poltra version=\"4.0\"><CurrentLayout><Note/><Layout><Generic Name=\"a\"/></Layout>"
                       "</CurrentLayout><CurrentLayout><Layout/><Layout/></CurrentLayout></Poltra>");
    std::vector<std::unique_ptr<poLayout>> read;
    ASSERT_TRUE(poLayout::ReadCurrentLayoutFile(path, &read));
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ("a", read[0]->GetName());
}
