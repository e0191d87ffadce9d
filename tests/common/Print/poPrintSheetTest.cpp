#include "common/Print/poPrintSheet.h"

#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luToolkitMessages.h"
#include "tests/support/luWindowManager.h"
#include "tests/support/luWindowMapped.h"

#include <wx/datetime.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/weakref.h>
#include <wx/html/htmprint.h>
#include <wx/image.h>
#include <wx/print.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <gtk/gtk.h>

namespace
{
struct PrintSheet : poFixtureFixture
{
    // A small show: three universes, two fixtures (one named with the
    // characters HTML reserves) and a group, which is never printed.
    std::vector<luObjectWithProperties*> SmallShow()
    {
        AddUniverse(poUNIVERSE_TYPE_ARTNET, 16, "Stage");
        AddUniverse(poUNIVERSE_TYPE_SACN, 16, "Floor");
        AddUniverse(poUNIVERSE_TYPE_BREVANT, 3, "Truss");
        poFixture* second = AddFixture("Spot", "Basic", 2);
        second->SetName("A & <B>");
        poFixture* first = AddFixture("Trio", "Plain", 1);
        first->SetName("Wash");
        m_Pool.Add(new poGroup, true);
        return m_Pool.GetList()->GetVector();
    }
};

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Runs a command and waits for it without handling events meanwhile; its
// output lines, or none when it failed.
bool RunTool(const wxString& command, wxArrayString* output)
{
    wxArrayString lines, errors;
    const long code = wxExecute(command, lines, errors, wxEXEC_SYNC | wxEXEC_NOEVENTS);
    if (output)
        *output = lines;
    for (const wxString& line : errors)
        ADD_FAILURE() << command << ": " << line;
    return code == 0;
}

// Printing through the toolkit's own PostScript printer, which writes the
// file itself, without the desktop's print operation. The printer choice
// is the whole process's, so these tests run one process each.
struct PrintSheetToFileAlone : PrintSheet
{
    PrintSheetToFileAlone() { wxPrintFactory::SetPrintFactory(new wxNativePrintFactory); }
};
} // namespace

TEST_F(PrintSheet, TheSheetListsUniversesAndFixturesSortedAndEscaped)
{
    const std::vector<luObjectWithProperties*> objects = SmallShow();
    poPrintSheet sheet("/shows/Main Stage.pqm", nullptr);
    const wxString patch = dynamic_cast<poFixture*>(objects[3])->GetPatchDisplayText();
    const std::string expected =
        "<html><body>\n<h1>Main Stage</h1\n><h4>Poltra Print Sheet, Printed On NOW</h4>\n\n<hr/>\n"
        "<b>Universes</b>\n<p lign=\"center\">\n<table width=\"100%\">\n"
        "<tr><td><b>Name</b></td><td><b>Type<b></td><td><b>ID</b></td></tr>\n"
        "<tr><td>Floor</td><td>sACN</td><td>16</td></tr>\n"
        "<tr><td>Stage</td><td>Art-Net</td><td>10</td></tr>\n"
        "<tr><td>Truss</td><td>Brevant</td><td>3</td></tr>\n"
        "</table></p>\n\n<hr/>\n"
        "<b>Fixtures</b>\n<p lign=\"center\">\n<table width=\"100%\">\n"
        "<tr><td><b>ID</b></td><td><b>Name</b></td><td><b>Manufacturer<b></td><td><b>Type<b></td><td><b>Mode<b>"
        "</td><td><b>Patch<b></td><td><b>Location<b></td><td><b>Note</b></td></tr>\n"
        "<tr><td>1</td><td>Wash</td><td>Acme</td><td>Trio</td><td>Plain</td><td>" + Utf8(patch) +
        "</td><td></td><td></td></tr>\n"
        "<tr><td>2</td><td>A &amp; &lt;B&gt;</td><td>Acme</td><td>Spot</td><td>Basic</td><td>" + Utf8(patch) +
        "</td><td></td><td></td></tr>\n"
        "</table></p>\n\n<hr/>\n"
        "</html></body>\n";
    EXPECT_EQ(expected, Utf8(sheet.BuildDocument(objects, true, "NOW")));

    // In list order the fixtures keep the order they were given.
    const std::string unsorted = Utf8(sheet.BuildDocument(objects, false, "NOW"));
    EXPECT_LT(unsorted.find("A &amp; &lt;B&gt;"), unsorted.find("Wash"));
    EXPECT_LT(unsorted.find("Stage"), unsorted.find("Floor"));
}

TEST_F(PrintSheet, NoTitleLeavesTheHeadingEmptyAndAnEmptyListPrintsNothing)
{
    poPrintSheet sheet(wxString(), nullptr);
    EXPECT_EQ("<html><body>\n<h1></h1\n><h4>Poltra Print Sheet, Printed On x</h4>\n\n<hr/>\n</html></body>\n",
              sheet.BuildDocument({}, true, "x"));
    EXPECT_FALSE(sheet.PrintObjects({}, true, true));
}

// Network items are sorted by their IDs as numbers, whatever order the
// show holds them in.
TEST_F(PrintSheet, NetworkItemsAreSortedByTheirIdsAsNumbers)
{
    for (const int id : {10, 2, 33, 1})
    {
        poVRKNode* node = new poVRKNode;
        node->SetName(wxString::Format("Node %d", id));
        node->SetId(id);
        m_Pool.Add(node, true);
    }
    poPrintSheet sheet("/shows/Main Stage.pqm", nullptr);
    const std::string sorted = Utf8(sheet.BuildDocument(m_Pool.GetList()->GetVector(), true, "NOW"));
    const size_t first = sorted.find("Node 1<"), second = sorted.find("Node 2<"), tenth = sorted.find("Node 10<"),
                 last = sorted.find("Node 33<");
    ASSERT_NE(std::string::npos, last) << sorted;
    EXPECT_LT(first, second);
    EXPECT_LT(second, tenth);
    EXPECT_LT(tenth, last);
    const std::string unsorted = Utf8(sheet.BuildDocument(m_Pool.GetList()->GetVector(), false, "NOW"));
    EXPECT_LT(unsorted.find("Node 10<"), unsorted.find("Node 2<"));
}

// The preview opens big enough to show a page and its buttons, on most of
// the display, without the toolkit complaining about a window too small
// for its controls.
TEST_F(PrintSheet, PreviewOpensOnMostOfTheDisplayShowingAPage)
{
    const std::vector<luObjectWithProperties*> objects = SmallShow();
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "Show", wxPoint(50, 40), wxSize(900, 600));
    parent->Show();
    luProcessPendingEvents();
    poPrintSheet sheet("/shows/Main Stage.pqm", parent);
    luToolkitMessages messages;
    ASSERT_TRUE(sheet.PrintObjects(objects, true, true));
    wxPreviewFrame* const preview = luWaitForShownPreview();
    ASSERT_NE(nullptr, preview);
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(luRunEventLoopUntil(
        [&]
        {
            const wxSize size = preview->GetSize();
            return size.x >= area.width * 3 / 4 && size.y >= area.height * 3 / 4;
        },
        5000))
        << preview->GetSize().x << "x" << preview->GetSize().y << " on " << area.width << "x" << area.height;
    EXPECT_TRUE(area.Contains(preview->GetRect())) << preview->GetRect().x << "," << preview->GetRect().y;
    // The page: the canvas below the buttons takes most of the window.
    wxPreviewCanvas* canvas = nullptr;
    for (wxWindow* child : preview->GetChildren())
    {
        if (wxPreviewCanvas* found = dynamic_cast<wxPreviewCanvas*>(child))
            canvas = found;
    }
    ASSERT_NE(nullptr, canvas);
    EXPECT_GE(canvas->GetSize().y, preview->GetClientSize().y / 2);
    const wxImage picture = luGrabWindow(preview);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_FALSE(luImageIsBlank(picture));
    EXPECT_TRUE(picture.SaveFile(luArtifactDir() + "/print_sheet_preview.png", wxBITMAP_TYPE_PNG));
    EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));

    wxWeakRef<wxWindow> gone(preview);
    preview->Close(true);
    parent->Destroy();
    EXPECT_TRUE(luRunEventLoopUntil([&] { return gone.get() == nullptr; }, 3000));
}

// A window manager may show the preview for a moment at a few pixels (2 ×
// 1, then the height of its status bar) before it gives it its size; the
// least size the program asks of a window is only a hint to it. The zoom
// choice and the page buttons stay at their own height then (cut at the
// window's edge), and the toolkit never gets them at a negative height,
// whatever the show.
TEST_F(PrintSheet, APreviewShownSmallerThanItsControlsKeepsThemWhole)
{
    for (int universe = 1; universe <= 3; ++universe)
        AddUniverse(poUNIVERSE_TYPE_ARTNET, universe, wxString::Format("Stage %d", universe));
    for (unsigned id = 1; id <= 6; ++id)
        AddFixture("Spot", "Basic", id);
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "Show", wxPoint(50, 40), wxSize(900, 600));
    parent->Show();
    luProcessPendingEvents();
    poPrintSheet sheet("/shows/Main Stage.pqm", parent);
    ASSERT_TRUE(sheet.PrintObjects(m_Pool.GetList()->GetVector(), true, true));
    wxPreviewFrame* const preview = luWaitForShownPreview();
    ASSERT_NE(nullptr, preview);
    ASSERT_TRUE(luWaitUntilLaidOut(preview, preview->GetSize()));
    wxPreviewControlBar* const bar = preview->GetControlBar();
    ASSERT_NE(nullptr, bar);
    const int barHeight = bar->GetBestSize().y;
    // As the window manager has it: no least size.
    preview->SetSizeHints(wxSize(1, 1));
    const wxSize kSizes[] = {{2, 1}, {665, 21}, {120, 300}, {300, 40}, {1000, 700}};
    for (const wxSize& size : kSizes)
    {
        luToolkitMessages messages;
        preview->SetSize(size);
        EXPECT_TRUE(luWaitUntilLaidOut(preview, size)) << size.x << "x" << size.y;
        EXPECT_GE(bar->GetSize().y, barHeight) << size.x << "x" << size.y;
        EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop())) << size.x << "x" << size.y;
    }
    EXPECT_TRUE(luSaveWindowScreenshot(preview, luArtifactDir() + "/print_sheet_preview_after_small_sizes.png"));
    wxWeakRef<wxWindow> gone(preview);
    preview->Close(true);
    parent->Destroy();
    EXPECT_TRUE(luRunEventLoopUntil([&] { return gone.get() == nullptr; }, 3000));
}

namespace
{
// The preview's page canvas.
wxPreviewCanvas* CanvasOf(wxPreviewFrame* preview)
{
    for (wxWindow* child : preview->GetChildren())
    {
        if (wxPreviewCanvas* found = dynamic_cast<wxPreviewCanvas*>(child))
            return found;
    }
    return nullptr;
}

// The least size of a top-level window's own area (without the frame a
// window manager draws around it) as its hints ask the window manager:
// WM_NORMAL_HINTS, 18 numbers of 32 bits (asked for in bytes, handed out
// as longs), whose sixth and seventh are the least width and height when
// the fifth bit of the first is set. 0 × 0 without.
wxSize HintedLeastSize(wxWindow* window)
{
    GdkWindow* gdk = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
    if (!gdk)
        return wxSize();
    GdkAtom type = GDK_NONE;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    wxSize least;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (gdk_property_get(gdk, gdk_atom_intern_static_string("WM_NORMAL_HINTS"),
                         gdk_atom_intern_static_string("WM_SIZE_HINTS"), 0, 18 * 4, FALSE, &type, &format, &length,
                         &data) &&
        format == 32 && length >= static_cast<gint>(7 * sizeof(long)))
    {

        const long* hints = reinterpret_cast<const long*>(data);
        if (hints[0] & (1L << 4))
            least = wxSize(static_cast<int>(hints[5]), static_cast<int>(hints[6]));
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_free(data);
    return least;
}

// Opens the preview of a small show over a parent window and checks its
// least size: the window manager is asked for a window area that holds
// the status bar, the zoom choice and the page buttons whole, and at least
// as much again of the page; asked for less, the window takes its least
// size and no control is cut. Screenshot at that size: name.
void CheckTheLeastSizeOfThePreview(const std::vector<luObjectWithProperties*>& objects, const wxString& name)
{
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "Show", wxPoint(50, 40), wxSize(900, 600));
    parent->Show();
    luProcessPendingEvents();
    poPrintSheet sheet("/shows/Main Stage.pqm", parent);
    ASSERT_TRUE(sheet.PrintObjects(objects, true, true));
    wxPreviewFrame* const preview = luWaitForShownPreview();
    ASSERT_NE(nullptr, preview);
    ASSERT_TRUE(luWaitUntilMapped(preview));
    wxPreviewControlBar* const bar = preview->GetControlBar();
    ASSERT_NE(nullptr, bar);
    wxPreviewCanvas* const canvas = CanvasOf(preview);
    ASSERT_NE(nullptr, canvas);
    wxStatusBar* const status = preview->GetStatusBar();
    const int statusHeight = status ? status->GetSize().y : 0;
    const wxSize controls = bar->GetBestSize();
    const wxSize wanted(controls.x, statusHeight + 2 * controls.y);
    // A window manager frames the window a moment after it is mapped;
    // the hints follow.
    wxSize least;
    EXPECT_TRUE(luRunEventLoopUntil(
        [&]
        {
            least = HintedLeastSize(preview);
            return least.x >= wanted.x && least.y >= wanted.y;
        },
        5000))
        << "least " << least.x << "x" << least.y << ", wanted " << wanted.x << "x" << wanted.y << " (controls "
        << controls.x << "x" << controls.y << ", status bar " << statusHeight << ")";

    preview->SetSize(wxSize(1, 1));
    GtkWidget* const widget = static_cast<GtkWidget*>(preview->GetHandle());
    const bool shrunk = luRunEventLoopUntil(
        [&]
        {
            luTakeWindowNotices();
            GdkWindow* gdk = gtk_widget_get_window(widget);
            return gdk && gdk_window_get_width(gdk) == least.x && gdk_window_get_height(gdk) == least.y &&
                   gtk_widget_get_allocated_height(widget) == least.y;
        },
        // A loaded machine's window manager may take its time to frame
        // the shrunk window.
        luWaitDeadlineMs);
    EXPECT_TRUE(shrunk) << gtk_widget_get_allocated_width(widget) << "x" << gtk_widget_get_allocated_height(widget);
    // The bar's size is read again each round: read once, it may be the
    // one the toolkit was still replacing when the window shrank.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return luWaitUntilLaidOut(bar, bar->GetSize(), 500); }, 30000));
    const wxRect client(wxPoint(0, 0), preview->GetClientSize());
    EXPECT_TRUE(client.Contains(bar->GetRect()))
        << bar->GetRect().width << "x" << bar->GetRect().height << " in " << client.width << "x" << client.height;
    EXPECT_GE(bar->GetSize().y, controls.y);
    EXPECT_GE(canvas->GetSize().y, controls.y);
    EXPECT_TRUE(luSaveWindowScreenshot(preview, luArtifactDir() + "/" + name));

    wxWeakRef<wxWindow> gone(preview);
    preview->Close(true);
    parent->Destroy();
    EXPECT_TRUE(luRunEventLoopUntil([&] { return gone.get() == nullptr; }, 3000));
}

// The same under a window manager, which frames the window: the least size
// it is asked for leaves the frame out.
class PrintPreviewUnderWindowManagerAlone : public PrintSheet
{
protected:
    void SetUp() override
    {
        PrintSheet::SetUp();
        ASSERT_TRUE(m_WindowManager.IsRunning()) << m_WindowManager.GetError();
    }

    luWindowManager m_WindowManager;
};
} // namespace

TEST_F(PrintSheet, APreviewAtItsLeastSizeShowsItsControlsWholeAboveThePage)
{
    CheckTheLeastSizeOfThePreview(SmallShow(), "print_sheet_preview_least_size.png");
}

TEST_F(PrintPreviewUnderWindowManagerAlone, AtItsLeastSizeItShowsItsControlsWholeAboveThePage)
{
    CheckTheLeastSizeOfThePreview(SmallShow(), "window_manager_print_preview_least_size.png");
}

TEST_F(PrintSheetToFileAlone, EveryHeadingAndRowIsOnThePrintedPage)
{
    std::vector<luObjectWithProperties*> objects = SmallShow();
    poVRKNode* node = new poVRKNode;
    node->SetName("Truss Node");
    node->SetId(7);
    node->AddPort("Port 1");
    m_Pool.Add(node, true);
    // A device behind the node's port, as its device table reports it.
    const uint8_t entry[8] = {0x4C, 0x55, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x00};
    poRdmDevice* device = poRdmDevice::CreateForPort(node->GetPort(0), 0, entry);
    ASSERT_NE(nullptr, device);
    objects = m_Pool.GetList()->GetVector();

    const wxString postScript = m_Folder.Path("sheet.ps");
    const wxString pdf = m_Folder.Path("sheet.pdf");
    poPrintSheet sheet("/shows/Main Stage.pqm", nullptr);
    wxPrintData* data = sheet.GetPrinting()->GetPrintData();
    data->SetPrintMode(wxPRINT_MODE_FILE);
    data->SetFilename(postScript);
    data->SetPaperId(wxPAPER_A4);
    sheet.GetPrinting()->SetPromptMode(wxHtmlEasyPrinting::Prompt_Never);
    ASSERT_TRUE(sheet.PrintObjects(objects, false, true));
    ASSERT_TRUE(wxFileExists(postScript));
    ASSERT_TRUE(RunTool("ps2pdf \"" + postScript + "\" \"" + pdf + "\"", nullptr));
    wxArrayString lines;
    ASSERT_TRUE(RunTool("pdftotext -layout \"" + pdf + "\" -", &lines));
    // The PostScript fonts' widths are estimated, so the extracted text may
    // lose a blank between words; and their encoding prints "-" as a minus.
    wxString text = wxJoin(lines, '\n');
    text.Replace(" ", "");
    text.Replace(wxString(wxUniChar(0x2212)), "-");

    const wxString uid = device->GetValueStringByLabel("UID");
    ASSERT_EQ("4C55-0000002A", uid);
    // The heading, then each section's heading and its rows, one line each.
    const wxString kSeen[] = {
        "Main Stage",       "Poltra Print Sheet, Printed On",
        "Universes",        "Floor sACN 16",
        "Stage Art-Net 10", "Truss Brevant 3",
        "Network Items",    "7 Truss Node",
        "Port 1: Disabled", "Fixtures",
        "1 Wash Acme Trio Plain", "2 A & <B> Acme Spot Basic",
        "RDM Devices",      uid + " N/A",
    };
    for (wxString seen : kSeen)
    {
        seen.Replace(" ", "");
        EXPECT_NE(wxNOT_FOUND, text.Find(seen)) << seen << "\n" << wxJoin(lines, '\n');
    }
    // The group is not printed.
    EXPECT_EQ(wxNOT_FOUND, text.Find("Group")) << text;

    // Page 1 as a picture, kept with the other screenshots.
    const wxString picture = luArtifactDir() + "/print_sheet_page1";
    ASSERT_TRUE(RunTool("pdftoppm -png -r 72 -f 1 -l 1 -singlefile \"" + pdf + "\" \"" + picture + "\"", nullptr));
    wxImage page(picture + ".png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(page.IsOk());
    EXPECT_FALSE(luImageIsBlank(page));
}


namespace
{
// The pages of the preview shown now; closes it.
int PagesOfThePreview()
{
    wxPreviewFrame* const preview = luWaitForShownPreview();
    if (!preview)
        return -1;
    // The pages are counted when the first is drawn.
    wxPrintPreviewBase* const print = preview->GetControlBar()->GetPrintPreview();
    if (!print->RenderPage(1))
        return -1;
    const int pages = print->GetMaxPage();
    wxWeakRef<wxWindow> gone(preview);
    preview->Close(true);
    luRunEventLoopUntil([&] { return gone.get() == nullptr; }, 3000);
    return pages;
}
} // namespace

// A sheet of many pages is previewed on as many pages as HTML printing
// makes of the whole sheet, in the same font sizes and margins.
TEST_F(PrintSheet, APreviewHasThePagesHtmlPrintingMakesOfTheWholeSheet)
{
    for (int universe = 1; universe <= 300; ++universe)
        AddUniverse(poUNIVERSE_TYPE_SACN, universe, wxString::Format("Stage %d", universe));
    for (unsigned id = 1; id <= 150; ++id)
        AddFixture("Spot", "Basic", id);
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "Show", wxPoint(50, 40), wxSize(900, 600));
    parent->Show();
    luProcessPendingEvents();
    poPrintSheet sheet("/shows/Main Stage.pqm", parent);
    const std::vector<luObjectWithProperties*> objects = m_Pool.GetList()->GetVector();
    ASSERT_TRUE(sheet.PrintObjects(objects, true, true));
    const int pages = PagesOfThePreview();

    wxHtmlEasyPrinting whole("Printing", parent);
    static const int kSizes[7] = {2, 4, 6, 8, 10, 12, 14};
    whole.SetFonts(wxString(), wxString(), kSizes);
    ASSERT_TRUE(whole.PreviewText(sheet.BuildDocument(objects, true, wxDateTime::Now().Format("%c"))));
    const int wholePages = PagesOfThePreview();
    EXPECT_GT(wholePages, 3);
    EXPECT_EQ(wholePages, pages);

    wxWeakRef<wxWindow> gone(parent);
    parent->Destroy();
    EXPECT_TRUE(luRunEventLoopUntil([&] { return gone.get() == nullptr; }, 3000));
}
