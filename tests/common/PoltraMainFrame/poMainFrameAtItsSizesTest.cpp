// How the main window's views look at the sizes users run it at: a large
// screen (1600 x 1000) and the least size the window allows.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Program/poGlobals.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/Views/ControlPanel/poControlPanelFixture.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poLogPanel.h"
#include "common/Views/poTabPanel.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/graphics.h>
#include <wx/notebook.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
class MainFrameAtItsSizes : public poMainFrameFixture
{
protected:
    void SetUp() override { OpenFrameLaidOut(); }

    // The window at that size (the least it allows for a size below it),
    // laid out and drawn.
    void Resize(const wxSize& size)
    {
        m_Frame->Maximize(false);
        m_Frame->SetSize(wxRect(wxPoint(0, 0), size));
        const wxSize wanted(std::max(size.x, m_Frame->GetMinSize().x),
                            std::max(size.y, m_Frame->GetMinSize().y));
        EXPECT_TRUE(luRunEventLoopUntil([&] { return m_Frame->GetSize() == wanted; }, luWaitDeadlineMs))
            << m_Frame->GetSize().x << " x " << m_Frame->GetSize().y;
        m_Frame->GetAuiManager().Update();
        luProcessPendingEvents();
        m_Frame->Update();
        luProcessPendingEvents();
    }

    void Keep(const wxString& name)
    {
        luSaveWindowScreenshot(m_Frame, luArtifactDir() + "/" + name + ".png");
    }

    struct Size
    {
        const char* name;
        wxSize size;
    };
    const Size kSizes[2] = {{"1600x1000", wxSize(1600, 1000)}, {"least", wxSize(100, 100)}};
};

// The part of the window the user sees: its rectangle on the screen cut by
// the client area of each window it lies in, up to the top-level window.
wxRect VisiblePart(wxWindow* window)
{
    wxRect seen = window->GetScreenRect();
    for (wxWindow* holder = window->GetParent(); holder; holder = holder->GetParent())
    {
        seen.Intersect(wxRect(holder->ClientToScreen(wxPoint(0, 0)), holder->GetClientSize()));
        if (holder->IsTopLevel())
            break;
    }
    return seen;
}

// Scrolls every scrolled window the control lies in, innermost first, only
// up and down and as far as its scroll range allows, until the control's
// top is at the window's top or the control is in view; sideways each stays
// at its start.
void ScrollIntoView(wxWindow* control)
{
    for (wxWindow* holder = control->GetParent(); holder && !holder->IsTopLevel(); holder = holder->GetParent())
    {
        wxScrolledWindow* scrolled = dynamic_cast<wxScrolledWindow*>(holder);
        if (!scrolled)
            continue;
        int unitX = 1, unitY = 1;
        scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
        // The control's place in the scrolled window's whole (virtual) area.
        const wxPoint inside = scrolled->ScreenToClient(control->GetScreenPosition());
        const wxPoint whole = scrolled->CalcUnscrolledPosition(inside);
        scrolled->Scroll(0, unitY > 0 ? whole.y / unitY : -1);
        luProcessPendingEvents();
    }
}

// Whether the scrolled window draws its scroll bar of that direction beside
// its content, where the user sees it (not the toolkit's overlay indicator,
// which shows only under the moving pointer).
bool ScrollBarShown(wxWindow* scrolled, int orientation)
{
    GtkWidget* widget = static_cast<GtkWidget*>(scrolled->GetHandle());
    if (!GTK_IS_SCROLLED_WINDOW(widget))
        return false;
    GtkScrolledWindow* window = GTK_SCROLLED_WINDOW(widget);
    GtkWidget* bar = orientation == wxHORIZONTAL ? gtk_scrolled_window_get_hscrollbar(window)
                                                 : gtk_scrolled_window_get_vscrollbar(window);
    GtkAllocation allocation;
    gtk_widget_get_allocation(bar, &allocation);
    return !gtk_scrolled_window_get_overlay_scrolling(window) && gtk_widget_get_visible(bar) &&
           gtk_widget_get_child_visible(bar) && allocation.width > 1 && allocation.height > 1;
}

// The buttons of the window and of its children, in child order.
void FindButtons(wxWindow* window, std::vector<wxButton*>* buttons)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (!child->IsShown())
            continue;
        if (wxButton* button = dynamic_cast<wxButton*>(child))
            buttons->push_back(button);
        FindButtons(child, buttons);
    }
}

// The width the strip's font gives a label.
double LabelWidth(const wxString& label)
{
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
    gc->SetFont(GetBoldFont(10), *wxWHITE);
    double width = 0, height = 0;
    gc->GetTextExtent(label, &width, &height);
    return width;
}
} // namespace

// The universe view of a universe a console sends, in the centre panel:
// every button of its strip shows its label inside its box and inside the
// view (where the view is too narrow, the Source label cut with two dots),
// and the mouse wheel moves the channel grid by whole
// rows, so that each row starts where the rows began (1, 1 + n, ...).
TEST_F(MainFrameAtItsSizes, TheUniverseViewShowsItsWholeStripAndTheWheelMovesByRows)
{
    poUniverse* universe = new poUniverse;
    universe->SetName("Stage left, truss 2");
    universe->SetUniverseType(poUNIVERSE_TYPE_ARTNET);
    universe->SetUniverseId(1);
    universe->ApplyType();
    g_Pool->Add(universe, true);
    poTabInfo record;
    record.Type = "poUniverseCanvas";
    record.Name = "Stage";
    record.Universe_ID = 1;
    record.Universe_Type = poUNIVERSE_TYPE_ARTNET;
    poUniverseCanvas* view = dynamic_cast<poUniverseCanvas*>(Centre()->AddTabFromInfo(record, -1));
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(universe, view->GetUniverse());
    luSimArtNetSender console(m_Frame->GetArtNetSocket()->GetLocalPort());
    ASSERT_TRUE(luRunEventLoopUntil(
        [&]
        {
            console.SendDmx(1, 0, std::vector<uint8_t>(512, 0));
            return universe->GetStatus() >= poUNIVERSE_STATUS_OK;
        },
        luWaitDeadlineMs));

    for (const Size& s : kSizes)
    {
        Resize(s.size);
        view->Refresh();
        view->Update();
        luProcessPendingEvents();
        Keep(wxString("look_universe_view_") + s.name);
        ASSERT_TRUE(view->IsButtonShown(poUniverseCanvas::BUTTON_ACTIVITY)) << "the universe is online";
        const int right = view->GetClientSize().x;
        for (int index = 0; index < poUniverseCanvas::BUTTON_COUNT; ++index)
        {
            if (!view->IsButtonShown(index))
                continue;
            const wxRect box = view->GetButtonRect(index);
            EXPECT_LE(box.GetRight(), right) << s.name << ": button " << index << " inside the view";
            // The label starts 3 pixels into its box.
            EXPECT_LE(3 + LabelWidth(view->GetDrawnButtonLabel(index)), box.width)
                << s.name << ": \"" << view->GetDrawnButtonLabel(index) << "\" inside its box";
        }

        const int columns = view->GetClientSize().x / poUniverseCanvas::CellWidth;
        ASSERT_GT(columns, 0);
        EXPECT_EQ(1, view->GetFirstShownChannel());
        int moves = 0;
        for (const bool up : {false, false, true})
        {
            const int before = view->GetFirstShownChannel();
            ASSERT_TRUE(luGdkWheel(view, up));
            const int first = view->GetFirstShownChannel();
            moves += first != before;
            EXPECT_EQ(0, (first - 1) % columns)
                << s.name << ": row starts at channel " << first << ", " << columns << " a row";
        }
        EXPECT_GE(moves, 2) << s.name << ": the wheel moved the view down and up again";
        view->Scroll(0, 0);
    }
}

// The log pane is made taller by dragging the sash above it, as far as
// the centre panel gives way, to show more than a row or two of entries.
TEST_F(MainFrameAtItsSizes, TheLogPaneIsDraggedTallerByItsSash)
{
    for (const Size& s : kSizes)
    {
        // The standard arrangement, its log as tall as it starts.
        m_Frame->LoadLayout(1);
        Resize(s.size);
        wxAuiPaneInfo& pane = m_Frame->GetAuiManager().GetPane("Log");
        ASSERT_TRUE(pane.IsOk());
        ASSERT_TRUE(pane.IsShown() && pane.IsDocked());
        const int before = m_Frame->GetLogPanel()->GetSize().y;
        // The sash lies above the pane's caption and border (the pane's
        // rectangle is its window's).
        wxAuiDockArt* art = m_Frame->GetAuiManager().GetArtProvider();
        const wxPoint sash(pane.rect.x + pane.rect.width / 2,
                           pane.rect.y - art->GetMetric(wxAUI_DOCKART_CAPTION_SIZE) -
                               art->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE) -
                               (art->GetMetric(wxAUI_DOCKART_SASH_SIZE) + 1) / 2);
        // As far up as the centre panel's least height allows, or 200.
        const int centreTop = m_Frame->ScreenToClient(Centre()->GetScreenPosition()).y;
        const int lift = std::min(200, sash.y - centreTop - 60);
        ASSERT_GT(lift, 40) << s.name << ": room above the log";
        {
            // The window's own coordinates, the menu bar included.
            const wxPoint at = m_Frame->ClientToScreen(sash) - m_Frame->GetScreenPosition();
            luGdkDrag drag(m_Frame, at);
            ASSERT_TRUE(drag.IsPressed());
            for (int step = 1; step <= 10; ++step)
                drag.MoveTo(wxPoint(at.x, at.y - lift * step / 10));
            drag.Release();
        }
        luProcessPendingEvents();
        m_Frame->GetAuiManager().Update();
        luProcessPendingEvents();
        Keep(wxString("look_log_pane_dragged_") + s.name);
        const int after = m_Frame->GetLogPanel()->GetSize().y;
        EXPECT_GE(after, before + lift - 10) << s.name << ": " << before << " -> " << after;
    }
}

// Floated, the log pane's window is resized as tall as the user makes it.
TEST_F(MainFrameAtItsSizes, AFloatingLogPaneIsMadeTaller)
{
    for (const Size& s : kSizes)
    {
        m_Frame->LoadLayout(1);
        Resize(s.size);
        wxAuiPaneInfo& pane = m_Frame->GetAuiManager().GetPane("Log");
        ASSERT_TRUE(pane.IsOk());
        pane.Float().FloatingPosition(m_Frame->GetScreenPosition() + wxPoint(100, 100));
        m_Frame->GetAuiManager().Update();
        luProcessPendingEvents();
        wxWindow* floating = wxGetTopLevelParent(m_Frame->GetLogPanel());
        ASSERT_NE(m_Frame, floating) << s.name;
        luWaitUntilMapped(floating);
        const int before = m_Frame->GetLogPanel()->GetSize().y;
        floating->SetSize(wxSize(600, 400));
        EXPECT_TRUE(
            luRunEventLoopUntil([&] { return m_Frame->GetLogPanel()->GetSize().y > 300; }, luWaitDeadlineMs))
            << s.name << ": " << before << " -> " << m_Frame->GetLogPanel()->GetSize().y;
        luSaveWindowScreenshot(floating, luArtifactDir() + "/look_log_pane_floating_" + s.name + ".png");
    }
}

// Red-green-blue washes on the plan, lit, of IDs of one to five digits:
// each colour dot sits below its fixture's ID (the drawing's own test
// measures the pixels).
TEST_F(MainFrameAtItsSizes, WashesOnThePlanShowTheirIdsAboveTheirColourDots)
{
    const wxArrayString entries = g_FixtureLibrary->GetSearchList();
    int rgb = wxNOT_FOUND;
    for (size_t i = 0; i < entries.GetCount() && rgb == wxNOT_FOUND; ++i)
    {
        const poLibFixture* lib = g_FixtureLibrary->GetLibFixtureByEntry(entries[i]);
        if (lib && lib->m_HasRgb && !lib->m_HasPanTilt)
            rgb = static_cast<int>(i);
    }
    ASSERT_NE(wxNOT_FOUND, rgb) << "the starter library has a wash";
    const unsigned ids[] = {7, 42, 512, 9999, 65000};
    const wxColour colours[] = {wxColour(255, 0, 0), wxColour(0, 255, 0), wxColour(0, 0, 255),
                                wxColour(255, 255, 0), wxColour(255, 0, 255)};
    for (size_t i = 0; i < 5; ++i)
    {
        poFixture* fixture = new poFixture;
        fixture->SetLibFixture(g_FixtureLibrary->GetLibFixtureByEntry(entries[static_cast<size_t>(rgb)]));
        fixture->SetFixtureId(ids[i]);
        fixture->SetPosition(70.0f * static_cast<float>(i), 0, false);
        g_Pool->Add(fixture, true);
        fixture->GetPatch()->SetPatchFromText(wxString::Format("s1.%d", static_cast<int>(1 + 10 * i)),
                                              nullptr, nullptr);
        fixture->RefreshPatch();
        const int levels[] = {colours[i].Red(), colours[i].Green(), colours[i].Blue()};
        for (int p = 0; p < 3 && p < fixture->GetParameterCount(); ++p)
            fixture->GetParameterAt(p)->SetLevel(levels[p], 0);
        fixture->UpdateStatus();
    }
    poFilterCanvas* plan = dynamic_cast<poFilterCanvas*>(wxWindow::FindWindowByName("Plan View", m_Frame));
    ASSERT_NE(nullptr, plan);
    Centre()->SetSelection(0);
    for (const Size& s : kSizes)
    {
        Resize(s.size);
        plan->GetCanvas()->ZoomToFit();
        luRunEventLoopUntil([] { return false; }, 600);
        plan->GetCanvas()->Refresh();
        plan->GetCanvas()->Update();
        Keep(wxString("look_plan_washes_") + s.name);
    }
}

// The control pane at its default width and at the least width it can be
// made, showing a seven-channel moving head of the starter library: every
// button of every page of its panel ("Lock", "Fade Out", ...) is brought
// into view as a whole by scrolling the page down, and a click on it
// reaches it. Rows of buttons go on in further lines rather than off the
// pane's side; at the default width nothing needs scrolling sideways at
// all, and wherever a page is wider or taller than the pane (the least
// width, with the pan and tilt pad), its scroll bar shows.
TEST_F(MainFrameAtItsSizes, EveryButtonOfAFixturePanelIsReachedAtThePanesDefaultAndLeastWidths)
{
    const wxArrayString entries = g_FixtureLibrary->GetSearchList();
    poLibFixture* spot = nullptr;
    for (const wxString& entry : entries)
    {
        poLibFixture* lib = g_FixtureLibrary->GetLibFixtureByEntry(entry);
        if (lib && lib->GetParameterCount() == 7 && lib->m_HasPanTilt)
            spot = lib;
    }
    ASSERT_NE(nullptr, spot) << "the starter library has a seven-channel moving head";
    poFixture* fixture = new poFixture;
    fixture->SetLibFixture(spot);
    fixture->SetFixtureId(1);
    ASSERT_TRUE(g_Pool->Add(fixture, true));
    fixture->SetSelected(true, true, 0);
    // A large screen: the pane is as tall as a user has it, its width the
    // arrangement's.
    Resize(kSizes[0].size);
    poControlPanel* pane = m_Frame->GetControlPanel();
    ASSERT_TRUE(luRunEventLoopUntil(
        [&]
        {
            m_Frame->OnTick(poMainFrame::kTimerInterval);
            return pane->GetCurrentPanel() && pane->GetCurrentPanel() == pane->GetFixturePanel();
        },
        luWaitDeadlineMs));
    poControlPanelFixture* panel = pane->GetFixturePanel();
    // Every click on a button is counted before the button's own handler.
    std::map<wxButton*, int> clicks;
    const auto countClicks = [&](const std::vector<wxButton*>& buttons)
    {
        for (wxButton* button : buttons)
        {
            if (clicks.count(button))
                continue;
            clicks[button] = 0;
            button->Bind(wxEVT_BUTTON,
                         [&clicks, button](wxCommandEvent& event)
                         {
                             ++clicks[button];
                             event.Skip();
                         });
        }
    };

    wxAuiPaneInfo& info = m_Frame->GetAuiManager().GetPane("ControlPanel");
    ASSERT_TRUE(info.IsOk());
    const struct
    {
        const char* name;
        int width;
    } kWidths[] = {{"default", pane->GetClientSize().x}, {"least", info.min_size.x}};
    for (const auto& width : kWidths)
    {
        SCOPED_TRACE(std::string(width.name) + " width");
        // The dock as wide as the pane should be, as a dragged sash leaves it.
        wxString perspective = m_Frame->GetAuiManager().SavePerspective();
        const int from = perspective.Find("dock_size(2,1,0)=");
        ASSERT_NE(wxNOT_FOUND, from);
        const size_t end = perspective.find('|', static_cast<size_t>(from));
        perspective = perspective.Left(static_cast<size_t>(from)) +
                      wxString::Format("dock_size(2,1,0)=%d", width.width + 2) + perspective.Mid(end);
        m_Frame->GetAuiManager().LoadPerspective(perspective, true);
        luProcessPendingEvents();
        ASSERT_EQ(width.width, pane->GetClientSize().x);
        for (int page : {poControlPanelFixture::PageBasic, poControlPanelFixture::PageColour,
                         poControlPanelFixture::PageBeam, poControlPanelFixture::PageExtra,
                         poControlPanelFixture::PageTest})
        {
            const wxString name = panel->GetNotebook()->GetPageText(static_cast<size_t>(page));
            SCOPED_TRACE("page " + std::string(name.utf8_str()));
            panel->GetNotebook()->SetSelection(static_cast<size_t>(page));
            luProcessPendingEvents();
            m_Frame->Update();
            luProcessPendingEvents();
            wxScrolledWindow* content = dynamic_cast<wxScrolledWindow*>(panel->GetPage(page)->GetChildren().front());
            ASSERT_NE(nullptr, content);
            const wxSize whole = content->GetVirtualSize();
            const wxSize view = content->GetClientSize();
            if (width.name == kWidths[0].name)
                EXPECT_LE(whole.x, view.x) << "nothing to scroll sideways at the pane's default width";
            EXPECT_EQ(whole.x > view.x, ScrollBarShown(content, wxHORIZONTAL)) << whole.x << " in " << view.x;
            EXPECT_EQ(whole.y > view.y, ScrollBarShown(content, wxVERTICAL)) << whole.y << " in " << view.y;
            content->Scroll(0, 0);
            luProcessPendingEvents();
            Keep(wxString::Format("control_pane_%s_%s", width.name, name.Lower()));

            std::vector<wxButton*> buttons;
            FindButtons(panel->GetPage(page), &buttons);
            countClicks(buttons);
            if (page == poControlPanelFixture::PageBasic && width.name == kWidths[0].name)
            {
                std::vector<wxString> labels;
                for (wxButton* button : buttons)
                    labels.push_back(button->GetLabel());
                for (const char* wanted : {"Release", "On", "Grab", "Lock", "Zero", "Full", "Fade Out", "Pan Default"})
                    EXPECT_NE(labels.end(), std::find(labels.begin(), labels.end(), wxString(wanted))) << wanted;
            }
            for (wxButton* button : buttons)
            {
                const std::string label(button->GetLabel().utf8_str());
                ScrollIntoView(button);
                const wxRect seen = VisiblePart(button);
                const wxRect rect = button->GetScreenRect();
                EXPECT_EQ(rect, seen) << "\"" << label << "\" in view as a whole";
                if (seen.IsEmpty())
                    continue;
                const wxPoint centre(seen.x + seen.width / 2, seen.y + seen.height / 2);
                EXPECT_EQ(button, wxFindWindowAtPoint(centre)) << "\"" << label << "\" is what the pointer meets";
                // A button disabled for now ("Stop" before a test runs) is
                // reached, not clicked.
                if (!button->IsEnabled())
                    continue;
                const int before = clicks[button];
                ASSERT_TRUE(luGdkClick(button, button->ScreenToClient(centre))) << label;
                EXPECT_EQ(before + 1, clicks[button]) << "\"" << label << "\" clicked";
            }
        }
    }
}
