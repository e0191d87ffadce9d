// A layout's element as stored files hold it: the order of its children,
// the defaults a missing or damaged attribute reads as, and a written
// layout that reads back with its panels, tabs and hidden tools in the
// order they were captured.
#include "common/PoltraObjects/Layout/poLayout.h"

#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The declaration that ToBytes puts before the root element. It is kept apart so that each
// expected text below can start at its own root.
const char* const kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The layout written as the only child of a "Layouts" element.
std::string Written(poLayout& layout)
{
    wxXmlDocument document;
    document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Layouts"));
    // SaveToXml takes the parent and adds the "Layout" element to it, whereas LoadFromXml takes
    // the "Layout" element itself.
    layout.SaveToXml(document.GetRoot());
    return poShowFile::ToBytes(document);
}

// A text that does not parse is reported together with its content, but the document is returned
// all the same, so a caller may get one without a root.
std::unique_ptr<wxXmlDocument> Parsed(const std::string& text)
{
    std::unique_ptr<wxXmlDocument> document(new wxXmlDocument);
    wxStringInputStream in(wxString::FromUTF8(text.data(), text.size()));
    EXPECT_TRUE(document->Load(in, "UTF-8")) << text;
    return document;
}

// A layout read from the first child of the text's root.
std::unique_ptr<poLayout> Read(const std::string& text)
{
    std::unique_ptr<wxXmlDocument> document = Parsed(text);
    std::unique_ptr<poLayout> layout(new poLayout);
    // Without a root or a child the layout comes back with its defaults, not as null, so callers
    // can use the result without a check.
    if (document->GetRoot() && document->GetRoot()->GetChildren())
        layout->LoadFromXml(document->GetRoot()->GetChildren());
    // The document is destroyed when this function returns, so the layout may keep no pointer to
    // the nodes it was read from.
    return layout;
}

// Sets the three fields that are written for every type of tab. The others keep the record's
// defaults unless the caller changes them.
poTabInfo Tab(const wxString& type, const wxString& name, const wxString& filter)
{
    poTabInfo tab;
    tab.Type = type;
    tab.Name = name;
    tab.Filter = filter;
    return tab;
}

// Panels "0" (docked, the main window's place), "2" (floating) and "3",
// a tab of every kind, and the tools 2 and 5 hidden.
void FillSample(poLayout* layout)
{
    layout->SetName("Stage");
    layout->SetShortcut(3);
    layout->m_Perspective = "layout2|name=0;caption=;state=768|";

    poTabPanelInfo centre;
    centre.Name = "0";
    centre.SelectedTab = 1;
    centre.PositionX = 10;
    centre.PositionY = 20;
    centre.SizeX = 1280;
    centre.SizeY = 720;
    poTabInfo list = Tab("poFilterList", "Fixtures", "GenericDescription==Fixture");
    // Three names with three different sizes: a list turned round, or a name paired with the wrong
    // size, shows up in the text and after reading.
    list.ColumnNames.Add("A");
    list.ColumnNames.Add("B");
    list.ColumnNames.Add("C");
    list.ColumnSizes.Add(100);
    list.ColumnSizes.Add(-1);
    list.ColumnSizes.Add(30);
    // Filled on purpose: it must be absent from the expected text, and the list must be empty
    // after reading.
    list.FilterHistory.Add("never stored");
    centre.AddTab(list);
    poTabInfo plan = Tab("poFilterCanvas", "Plan", "");
    // Written with two decimals this becomes -12.35. The value read back is therefore not the one
    // set here, but it prints as -12.35 again, so a second writing gives the same bytes.
    plan.PositionX = -12.345;
    plan.PositionY = 7.5;
    plan.Zoom = 0.25f;
    plan.GridSize = 25.0f;
    plan.Options = 6;
    centre.AddTab(plan);
    layout->AddTabPanel(centre);

    poTabPanelInfo floating;
    floating.Name = "2";
    floating.Floating = true;
    floating.DisplayNr = 1;
    floating.PositionX = 1700;
    // A negative position is valid for a floating panel and has to keep its sign.
    floating.PositionY = -5;
    floating.SizeX = 640;
    floating.SizeY = 480;
    poTabInfo universe = Tab("poUniverseCanvas", "U 7", "");
    // For this type the universe, zoom and options are written, but no position and no grid size.
    universe.Universe_ID = 7;
    universe.Universe_Type = 2;
    universe.Zoom = 5000.0f;
    universe.Options = 1;
    floating.AddTab(universe);
    layout->AddTabPanel(floating);

    // Position, size and display are left alone, so the expected text shows the record's own
    // values: display 0, position 0, 0 and size 500 by 400.
    poTabPanelInfo third;
    third.Name = "3";
    poTabInfo fixtures = Tab("poFilterFixtureCanvas", "Heads", "GenericType==Spot");
    // A missing Options reads as 1 for this type, so the 0 has to be written out; left away, it
    // would come back as 1.
    fixtures.Options = 0;
    third.AddTab(fixtures);
    // A type without view fields is written with its name, filter and type alone. The "<" in the
    // filter has to reach the file as an entity.
    third.AddTab(Tab("poSomethingElse", "Other", "x<y"));
    layout->AddTabPanel(third);

    layout->SetHiddenTools({2, 5});
}

// Written by hand from the stored format: "Generic", the panels last
// first, "Perspective", "Toolbar" with the last hidden tool first; list
// columns last first; reals with two decimals.
const char* const kSampleXml =
    "<Layouts>\n"
    "  <Layout>\n"
    "    <Generic Name=\"Stage\" Description=\"Layout\" Shortcut=\"3\"/>\n"
    "    <TabbedPanel>\n"
    "      <AuiInfo Name=\"3\" SelectedTab=\"0\" Floating=\"0\" DisplayNr=\"0\" PositionX=\"0\" "
    "PositionY=\"0\" SizeX=\"500\" SizeY=\"400\"/>\n"
    "      <Tabs>\n"
    "        <TabInfo Name=\"Heads\" Filter=\"GenericType==Spot\" Type=\"poFilterFixtureCanvas\" "
    "Options=\"0\"/>\n"
    "        <TabInfo Name=\"Other\" Filter=\"x&lt;y\" Type=\"poSomethingElse\"/>\n"
    "      </Tabs>\n"
    "    </TabbedPanel>\n"
    "    <TabbedPanel>\n"
    "      <AuiInfo Name=\"2\" SelectedTab=\"0\" Floating=\"1\" DisplayNr=\"1\" PositionX=\"1700\" "
    "PositionY=\"-5\" SizeX=\"640\" SizeY=\"480\"/>\n"
    "      <Tabs>\n"
    "        <TabInfo Name=\"U 7\" Filter=\"\" Type=\"poUniverseCanvas\" Universe_ID=\"7\" "
    "Universe_Type=\"2\" Zoom=\"5000.00\" Options=\"1\"/>\n"
    "      </Tabs>\n"
    "    </TabbedPanel>\n"
    "    <TabbedPanel>\n"
    "      <AuiInfo Name=\"0\" SelectedTab=\"1\" Floating=\"0\" DisplayNr=\"0\" PositionX=\"10\" "
    "PositionY=\"20\" SizeX=\"1280\" SizeY=\"720\"/>\n"
    "      <Tabs>\n"
    "        <TabInfo Name=\"Fixtures\" Filter=\"GenericDescription==Fixture\" Type=\"poFilterList\">\n"
    "          <Column Name=\"C\" Size=\"30\"/>\n"
    "          <Column Name=\"B\" Size=\"-1\"/>\n"
    "          <Column Name=\"A\" Size=\"100\"/>\n"
    "        </TabInfo>\n"
    "        <TabInfo Name=\"Plan\" Filter=\"\" Type=\"poFilterCanvas\" PositionX=\"-12.35\" "
    "PositionY=\"7.50\" Zoom=\"0.25\" GridSize=\"25.00\" Options=\"6\"/>\n"
    "      </Tabs>\n"
    "    </TabbedPanel>\n"
    "    <Perspective Info=\"layout2|name=0;caption=;state=768|\"/>\n"
    "    <Toolbar>\n"
    "      <HiddenTool ToolNr=\"5\"/>\n"
    "      <HiddenTool ToolNr=\"2\"/>\n"
    "    </Toolbar>\n"
    "  </Layout>\n"
    "</Layouts>\n";

// Adds nothing to the pool fixture; it gives the tests below a suite name of their own.
struct LayoutXml : poPoolFixture
{
};
} // namespace

TEST_F(LayoutXml, ElementsStandInTheStoredOrder)
{
    poLayout layout;
    FillSample(&layout);
    // The whole text is compared, so the order of attributes, the indentation and the number
    // format are fixed here as well as the values.
    EXPECT_EQ(std::string(kHeader) + kSampleXml, Written(layout));
}

// Panels, list columns and hidden tools are stored last first and tabs in their own order. Reading
// has to turn the first three round again; if it merely appended, each save and load would reverse
// them.
TEST_F(LayoutXml, WrittenLayoutReadsBackInCapturedOrderAndWritesTheSameBytes)
{
    poLayout layout;
    FillSample(&layout);
    const std::string first = Written(layout);
    std::unique_ptr<poLayout> read = Read(first);

    ASSERT_EQ(3u, read->m_TabPanels.size());
    EXPECT_EQ("0", read->m_TabPanels[0]->Name);
    EXPECT_EQ("2", read->m_TabPanels[1]->Name);
    EXPECT_EQ("3", read->m_TabPanels[2]->Name);
    const poTabInfo& list = *read->m_TabPanels[0]->Tabs[0];
    EXPECT_EQ((std::vector<wxString>{"A", "B", "C"}),
              std::vector<wxString>(list.ColumnNames.begin(), list.ColumnNames.end()));
    ASSERT_EQ(3u, list.ColumnSizes.GetCount());
    EXPECT_EQ(100, list.ColumnSizes[0]);
    EXPECT_EQ(-1, list.ColumnSizes[1]);
    EXPECT_EQ(30, list.ColumnSizes[2]);
    EXPECT_TRUE(list.FilterHistory.IsEmpty());
    EXPECT_EQ((std::vector<int>{2, 5}), read->GetHiddenTools());
    EXPECT_EQ(3, read->GetShortcut());
    EXPECT_EQ("Stage", read->GetName());
    EXPECT_EQ(1, read->m_TabPanels[0]->SelectedTab);
    EXPECT_TRUE(read->m_TabPanels[1]->Floating);

    // Equal bytes also cover the fields not checked one by one above, such as positions, zoom and
    // options.
    EXPECT_EQ(first, Written(*read));
    // A second reading does not turn the lists round either.
    EXPECT_EQ(first, Written(*Read(Written(*read))));
}

// There are two sets of defaults. An AuiInfo without attributes gives display -1, position -1, -1
// and size 500 by 500; a panel with no AuiInfo keeps the record's 0, 0, 0 and 500 by 400.
TEST_F(LayoutXml, PanelAttributesReadTheirDefaults)
{
    struct Case
    {
        const char* m_Panel;
        const char* m_Name;
        int m_SelectedTab;
        bool m_Floating;
        int m_DisplayNr, m_X, m_Y, m_Width, m_Height;
    };
    // Numbers are read from their leading digits: " 3rd" gives 3, "12abc" gives 12 and "east"
    // gives 0. Floating is true for any number but 0, so "2" is true and "x" is false. The large
    // SizeY is 23283 * 2^32 + 276447231, and the remainder is what is left.
    const Case cases[] = {
        // Nothing given: every field from the stored defaults.
        {"<TabbedPanel><AuiInfo/></TabbedPanel>", "", 0, false, -1, -1, -1, 500, 500},
        // No AuiInfo: the record's own values, page 0 selected.
        {"<TabbedPanel><Tabs/></TabbedPanel>", "", 0, false, 0, 0, 0, 500, 400},
        {"<TabbedPanel><AuiInfo Name=\"4\" Floating=\"2\" DisplayNr=\"-1\"/></TabbedPanel>", "4", 0, true, -1,
         -1, -1, 500, 500},
        {"<TabbedPanel><AuiInfo Floating=\"x\" SelectedTab=\" 3rd\" SizeX=\"12abc\" PositionX=\"east\"/>"
         "</TabbedPanel>",
         "", 3, false, -1, 0, -1, 12, 500},
        // A number beyond 32 bits wraps as the C conversion does; it is
        // never a crash.
        {"<TabbedPanel><AuiInfo SizeY=\"99999999999999\" PositionY=\"-7\"/></TabbedPanel>", "", 0, false, -1,
         -1, -7, 500, 276447231},
        // Unknown children are skipped; the last AuiInfo wins.
        {"<TabbedPanel><Junk SizeX=\"1\"/><AuiInfo Name=\"a\"/><AuiInfo Name=\"b\" "
         "SizeX=\"9\"/></TabbedPanel>",
         "b", 0, false, -1, -1, -1, 9, 500},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<wxXmlDocument> document = Parsed(c.m_Panel);
        // A new record for each case, so that a value from the case before cannot pass for a
        // default.
        poTabPanelInfo panel;
        panel.LoadFromXml(document->GetRoot());
        SCOPED_TRACE(c.m_Panel);
        EXPECT_EQ(c.m_Name, panel.Name);
        EXPECT_EQ(c.m_SelectedTab, panel.SelectedTab);
        EXPECT_EQ(c.m_Floating, panel.Floating);
        EXPECT_EQ(c.m_DisplayNr, panel.DisplayNr);
        EXPECT_EQ(c.m_X, panel.PositionX);
        EXPECT_EQ(c.m_Y, panel.PositionY);
        EXPECT_EQ(c.m_Width, panel.SizeX);
        EXPECT_EQ(c.m_Height, panel.SizeY);
        EXPECT_TRUE(panel.Tabs.empty());
    }
}

// The type decides which attributes are read and what a missing one means: Options is 1 for
// poFilterFixtureCanvas and 0 for the others. So Type has to be known before the view fields are
// read.
TEST_F(LayoutXml, TabAttributesReadTheirDefaults)
{
    struct Case
    {
        const char* m_Tab;
        const char* m_Type;
        double m_X, m_Y;
        float m_Zoom, m_Grid;
        int m_Options, m_UniverseId, m_UniverseType;
    };
    // GridSize "1e300" is finite as a double but too large for a float, so it too falls back to
    // 50. Zoom "0,5" stops at the comma and gives 0, not the default of 1, because a digit was
    // read. Options "9" on poLater is ignored and stays 0.
    const Case cases[] = {
        {"<TabInfo Type=\"poFilterCanvas\"/>", "poFilterCanvas", 0, 0, 1.0f, 50.0f, 0, 0, 0},
        {"<TabInfo Type=\"poFilterFixtureCanvas\"/>", "poFilterFixtureCanvas", 0, 0, 1.0f, 50.0f, 1, 0, 0},
        {"<TabInfo Type=\"poUniverseCanvas\"/>", "poUniverseCanvas", 0, 0, 1.0f, 50.0f, 0, 0, 0},
        {"<TabInfo Type=\"poUniverseCanvas\" Universe_ID=\"12\" Universe_Type=\"1\" Zoom=\"2.5\" "
         "Options=\"3\"/>",
         "poUniverseCanvas", 0, 0, 2.5f, 50.0f, 3, 12, 1},
        // Reals that are no finite number read as the default.
        {"<TabInfo Type=\"poFilterCanvas\" PositionX=\"nan\" PositionY=\"1e999\" Zoom=\"inf\" "
         "GridSize=\"1e300\"/>",
         "poFilterCanvas", 0, 0, 1.0f, 50.0f, 0, 0, 0},
        // Leading numbers are read, the rest dropped; no digits reads 0.
        {"<TabInfo Type=\"poFilterCanvas\" PositionX=\"3.5m\" PositionY=\"north\" Zoom=\"0,5\" "
         "Options=\"7x\"/>",
         "poFilterCanvas", 3.5, 0, 0.0f, 50.0f, 7, 0, 0},
        // A type no view has reads no view fields.
        {"<TabInfo Type=\"poLater\" Options=\"9\" Zoom=\"3\"/>", "poLater", 0, 0, 1.0f, 50.0f, 0, 0, 0},
        {"<TabInfo/>", "", 0, 0, 1.0f, 50.0f, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<wxXmlDocument> document = Parsed(c.m_Tab);
        poTabInfo tab;
        tab.LoadFromXml(document->GetRoot());
        SCOPED_TRACE(c.m_Tab);
        EXPECT_EQ(c.m_Type, tab.Type);
        EXPECT_DOUBLE_EQ(c.m_X, tab.PositionX);
        EXPECT_DOUBLE_EQ(c.m_Y, tab.PositionY);
        // Zoom and grid size are floats and the positions doubles, so each pair is compared in its
        // own precision.
        EXPECT_FLOAT_EQ(c.m_Zoom, tab.Zoom);
        EXPECT_FLOAT_EQ(c.m_Grid, tab.GridSize);
        EXPECT_EQ(c.m_Options, tab.Options);
        EXPECT_EQ(c.m_UniverseId, tab.Universe_ID);
        EXPECT_EQ(c.m_UniverseType, tab.Universe_Type);
    }
}

TEST_F(LayoutXml, OtherElementsLeaveATabRecordEmpty)
{
    std::unique_ptr<wxXmlDocument> document =
        Parsed("<TabbedPanel><Tabs><TabInfo Name=\"a\" Type=\"poFilterList\">"
               "<Column Name=\"X\"/><Other/><Column Size=\"12\"/></TabInfo>"
               "<!-- note --><Tab Name=\"b\"/></Tabs></TabbedPanel>");
    poTabPanelInfo panel;
    panel.LoadFromXml(document->GetRoot());
    // The XML comment gives no record, but the "Tab" element does: it counts as the second tab,
    // and its Name is not read. Tab indexes such as SelectedTab therefore still count it.
    ASSERT_EQ(2u, panel.Tabs.size());
    EXPECT_EQ("a", panel.Tabs[0]->Name);
    // Columns are stored last first, so the nameless one, which comes later in the file, is now at
    // index 0. "Other" between them adds no column.
    EXPECT_EQ((std::vector<wxString>{"", "X"}),
              std::vector<wxString>(panel.Tabs[0]->ColumnNames.begin(), panel.Tabs[0]->ColumnNames.end()));
    // A missing Name or Size still adds its entry, here an empty name or a 0, so that the two
    // lists stay equally long and an index means the same column in both.
    EXPECT_EQ(12, panel.Tabs[0]->ColumnSizes[0]);
    EXPECT_EQ(0, panel.Tabs[0]->ColumnSizes[1]);
    EXPECT_TRUE(panel.Tabs[1]->Name.empty());
    EXPECT_TRUE(panel.Tabs[1]->Type.empty());
}

TEST_F(LayoutXml, LayoutChildrenReadTheirDefaults)
{
    // No Toolbar without hidden tools; an empty panel keeps its "Tabs".
    poLayout empty("Bare");
    poTabPanelInfo panel;
    panel.Name = "0";
    empty.AddTabPanel(panel);
    const std::string bare = Written(empty);
    EXPECT_EQ(
        std::string(kHeader) +
            "<Layouts>\n"
            "  <Layout>\n"
            "    <Generic Name=\"Bare\" Description=\"Layout\" Shortcut=\"-1\"/>\n"
            "    <TabbedPanel>\n"
            "      <AuiInfo Name=\"0\" SelectedTab=\"0\" Floating=\"0\" DisplayNr=\"0\" PositionX=\"0\" "
            "PositionY=\"0\" SizeX=\"500\" SizeY=\"400\"/>\n"
            "      <Tabs/>\n"
            "    </TabbedPanel>\n"
            "    <Perspective Info=\"\"/>\n"
            "  </Layout>\n"
            "</Layouts>\n",
        bare);
    // An Info that is present but blank must stay blank; if it read as the "None.." of a missing
    // attribute, the second text would differ.
    EXPECT_EQ(bare, Written(*Read(bare)));

    // From the last element to the first, the tool numbers read 7, 0, 8, -1, 7. Without 8 and -1,
    // and with the second 7 left out, 7 and 0 remain.
    std::unique_ptr<poLayout> layout =
        Read("<L><Layout><Perspective/><Unknown><TabbedPanel/></Unknown>"
             "<Toolbar><HiddenTool ToolNr=\"7\"/><HiddenTool/><Other ToolNr=\"1\"/>"
             "<HiddenTool ToolNr=\"8\"/><HiddenTool ToolNr=\"x\"/>"
             "<HiddenTool ToolNr=\"7\"/></Toolbar></Layout></L>");
    EXPECT_EQ("None..", layout->m_Perspective);
    // The panel inside "Unknown" does not count: only direct children of the layout are looked at.
    EXPECT_TRUE(layout->m_TabPanels.empty());
    // -1 and numbers no built-in tool has are dropped, a repeat counts once;
    // "x" reads as tool 0.
    EXPECT_EQ((std::vector<int>{7, 0}), layout->GetHiddenTools());
    // Without a "Generic" element, the name and shortcut stay as a new layout has them.
    EXPECT_EQ("New Layout", layout->GetName());
    EXPECT_EQ(-1, layout->GetShortcut());
}

// 0 is a shortcut like the other digits, so a missing attribute has to read as -1 and not as 0.
// Numbers outside 0 to 9 become -1 too, while "2x" is read up to its last digit and gives 2.
TEST_F(LayoutXml, ShortcutReadsAsItsValueOrNone)
{
    struct Case
    {
        const char* m_Attribute;
        int m_Shortcut;
    };
    const Case cases[] = {
        {" Shortcut=\"3\"", 3},
        {" Shortcut=\"0\"", 0},
        {" Shortcut=\"9\"", 9},
        {" Shortcut=\"-1\"", -1},
        {"", -1},
        {" Shortcut=\"10\"", -1},
        {" Shortcut=\"-2\"", -1},
        {" Shortcut=\"2x\"", 2},
    };
    for (const Case& c : cases)
    {
        // The case's text is placed inside the Generic tag. The root may have any name, since Read
        // goes straight to its first child.
        std::unique_ptr<poLayout> layout =
            Read(std::string("<L><Layout><Generic Name=\"n\"") + c.m_Attribute + "/></Layout></L>");
        EXPECT_EQ(c.m_Shortcut, layout->GetShortcut()) << c.m_Attribute;
    }
}

// The layout without a toolbar stands between two that have one, so a list shared between layouts,
// or left over from the one before, would show up in it.
TEST_F(LayoutXml, HiddenToolsBelongToEachLayout)
{
    const std::string text =
        "<Layouts>"
        "<Layout><Generic Name=\"a\"/><Toolbar><HiddenTool ToolNr=\"4\"/>"
        "<HiddenTool ToolNr=\"1\"/></Toolbar></Layout>"
        "<Layout><Generic Name=\"b\"/></Layout>"
        "<Layout><Generic Name=\"c\"/><Toolbar><HiddenTool ToolNr=\"6\"/></Toolbar></Layout>"
        "</Layouts>";
    std::unique_ptr<wxXmlDocument> document = Parsed(text);
    // ReadLayouts takes the parent of the "Layout" elements and returns the layouts in file order.
    std::vector<std::unique_ptr<poLayout>> layouts = poLayout::ReadLayouts(document->GetRoot());
    ASSERT_EQ(3u, layouts.size());
    EXPECT_EQ((std::vector<int>{1, 4}), layouts[0]->GetHiddenTools());
    EXPECT_TRUE(layouts[1]->GetHiddenTools().empty());
    EXPECT_EQ((std::vector<int>{6}), layouts[2]->GetHiddenTools());
    // A layout without hidden tools writes none, whatever another holds.
    EXPECT_EQ(std::string::npos, Written(*layouts[1]).find("Toolbar"));
    EXPECT_NE(std::string::npos, Written(*layouts[2]).find("<HiddenTool ToolNr=\"6\"/>"));
}

TEST_F(LayoutXml, EveryPieceTakenAwayStillReadsAndWrites)
{
    // Each element, attribute-carrying or not, removed from the sample in
    // turn: the rest reads without harm and writes a layout that reads
    // back the same.
    poLayout sample;
    FillSample(&sample);
    const std::string text = Written(sample);
    std::vector<int> counts;
    // A std::function held by reference, so that the lambda can call itself. The node it starts
    // from is counted too, so the total includes the root.
    std::function<int(wxXmlNode*)> count = [&count](wxXmlNode* node)
    {
        int n = 1;
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            n += count(child);
        return n;
    };
    const int total = count(Parsed(text)->GetRoot());
    // Keeps the loop from passing with next to nothing to remove. The sample has 24 elements: the
    // root, the layout and 22 below it.
    ASSERT_GT(total, 20);
    // The removal counts from the root's first child, so 1 would be the "Layout" element itself.
    // Starting at 2 keeps it, and 2 to 23 take away each element below it once.
    for (int skip = 2; skip < total; ++skip)
    {
        // Parsed again in each round, because the removal changes the tree and every round must
        // start from the full sample.
        std::unique_ptr<wxXmlDocument> document = Parsed(text);
        int index = 0;
        std::function<bool(wxXmlNode*)> remove = [&](wxXmlNode* node)
        {
            for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            {
                // One index is shared by all levels of the recursion and goes up before the
                // children are visited, so elements are numbered in the order they open in the
                // text.
                if (++index == skip)
                {
                    // RemoveChild only detaches the node, so it has to be deleted here. The search
                    // must then end at once, because the loop would otherwise go on from the
                    // deleted child.
                    node->RemoveChild(child);
                    delete child;
                    return true;
                }
                if (remove(child))
                    return true;
            }
            return false;
        };
        remove(document->GetRoot());
        wxXmlNode* element = document->GetRoot()->GetChildren();
        poLayout layout;
        if (element)
            layout.LoadFromXml(element);
        // The comparison is with the first text written after the removal, not with the sample:
        // that writing fills in the defaults for what is missing, and from then on the text must
        // not change.
        const std::string again = Written(layout);
        EXPECT_EQ(again, Written(*Read(again))) << "without node " << skip;
    }
}

// A maximised main window is one extra attribute of its panel, written only
// when set: a layout of a window that was not maximised is written as
// before, and an older layout without it reads as not maximised.
TEST_F(LayoutXml, AMaximisedMainWindowIsAnExtraAttributeOnlyWhenSet)
{
    poLayout layout;
    poTabPanelInfo centre;
    centre.Name = "0";
    centre.PositionX = -1;
    centre.PositionY = -1;
    centre.SizeX = 1600;
    centre.SizeY = 1000;
    centre.Maximized = true;
    layout.AddTabPanel(centre);
    const std::string written = Written(layout);
    // The new attribute comes last, after SizeY, so the part before it is the same as for a panel
    // that is not maximised.
    EXPECT_NE(std::string::npos,
              written.find("<AuiInfo Name=\"0\" SelectedTab=\"0\" Floating=\"0\" DisplayNr=\"0\" PositionX=\"-1\" "
                           "PositionY=\"-1\" SizeX=\"1600\" SizeY=\"1000\" Maximized=\"1\"/>"))
        << written;
    std::unique_ptr<poLayout> read = Read(written);
    ASSERT_EQ(1u, read->m_TabPanels.size());
    EXPECT_TRUE(read->m_TabPanels[0]->Maximized);
    // The flag has to survive the reading as well, or the second writing would leave the attribute
    // out.
    EXPECT_EQ(written, Written(*read));

    struct Case
    {
        const char* m_Panel;
        bool m_Maximized;
    };
    // "yes" has no leading digit and reads as false, in the same way as Floating="x" above.
    const Case cases[] = {
        {"<TabbedPanel><AuiInfo Name=\"0\"/></TabbedPanel>", false},
        {"<TabbedPanel><AuiInfo Name=\"0\" Maximized=\"0\"/></TabbedPanel>", false},
        {"<TabbedPanel><AuiInfo Name=\"0\" Maximized=\"yes\"/></TabbedPanel>", false},
        {"<TabbedPanel><AuiInfo Name=\"0\" Maximized=\"1\"/></TabbedPanel>", true},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<wxXmlDocument> document = Parsed(c.m_Panel);
        poTabPanelInfo panel;
        panel.LoadFromXml(document->GetRoot());
        EXPECT_EQ(c.m_Maximized, panel.Maximized) << c.m_Panel;
    }
    // Assigning one record to another has to carry the flag too, not only the way through the XML.
    poTabPanelInfo copy;
    copy = *read->m_TabPanels[0];
    EXPECT_TRUE(copy.Maximized);
}
