/*
 * Turns a borrowed fixture list into a scrolled table. The scroll area and the paint both walk
 * that list and start a new block wherever the library fixture differs from the one before, so the
 * list has to arrive sorted for blocks to stay whole. A timer repaints the window, which is how
 * new levels and a newly picked format become visible. Mouse events run through a small state, so
 * a press followed by a release on the icon opens the format menu. Since only a pointer is kept,
 * the list must live as long as the canvas uses it.
 */
#include "common/Views/PlanView/poFixtureCanvas.h"

#include "Library/Controls/luKeyboardFocus.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureDrawing.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include <algorithm>
#include <memory>

std::function<void(wxWindow* window, wxMenu& menu)> poFixtureCanvas::s_PopupMenu;

wxIMPLEMENT_DYNAMIC_CLASS(poFixtureCanvas, wxPanel);

namespace
{
const poLibFixture* LibFixtureOf(const luObjectWithProperties* object)
{
    const poFixture* fixture = dynamic_cast<const poFixture*>(object);
    return fixture ? fixture->GetLibFixture() : nullptr;
}

bool IsKnownFormat(int format)
{
    return format >= 0 && format <= 3;
}
} // namespace

// The timer is tied to the window but not started, so a canvas from the class factory does not
// repaint by itself.
poFixtureCanvas::poFixtureCanvas() : m_Timer(this, ID_TIMER) {}

poFixtureCanvas::poFixtureCanvas(wxWindow* parent, wxWindowID, const wxString& name,
                                 const luObjectWithPropertiesPool* fixtures)
    : m_Fixtures(fixtures), m_Timer(this, ID_TIMER)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, name);
    // The paint covers the whole area, so the system need not erase it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    luKeyboardFocus::MakeView(this);
    m_ValueFormat = 3;
    // A scroll only moves the positions; the paint draws from them.
    EnableScrolling(false, false);
    m_Timer.Start(50);
}

poFixtureCanvas::~poFixtureCanvas()
{
    // No tick may reach the window while it is being torn down.
    m_Timer.Stop();
}

void poFixtureCanvas::GetTabInfo(poTabInfo& info) const
{
    info.Options = m_ValueFormat;
}

void poFixtureCanvas::SetTabInfo(const poTabInfo& info)
{
    // A format this view does not show (from a hand-edited layout) is the
    // one a record without options gives.
    m_ValueFormat = IsKnownFormat(info.Options) ? info.Options : kDefaultRecordFormat;
}

// Two blocks with three fixtures in all, the widest having 4 parameters, need 4 * 100 + 50 = 450
// pixels across and 3 * 15 + 2 * 30 + 2 * 30 + 15 = 180 down. A null or empty list still gives 50
// by 60.
wxSize poFixtureCanvas::ComputeScrollArea(const luObjectWithPropertiesPool* fixtures)
{
    int blocks = 0;
    int widest = 0;
    int count = 0;
    if (fixtures)
    {
        const poLibFixture* previous = nullptr;
        for (const luObjectWithProperties* object : *fixtures)
        {
            const poLibFixture* libFixture = LibFixtureOf(object);
            if (libFixture != previous)
            {
                ++blocks;
                // Looking at the first fixture of a block is enough, as the rest of the block
                // shares its library fixture.
                widest = std::max(widest, libFixture ? libFixture->GetParameterCount() : 0);
            }
            previous = libFixture;
            ++count;
        }
    }
    const int width = widest * kColumnWidth + kIdWidth;
    int height = kRowHeight * count + kHeaderHeight * blocks + 2 * kTopMargin;
    if (blocks > 1)
        height += kBlockGap * (blocks - 1);
    return wxSize(width, height);
}

void poFixtureCanvas::UpdateScrollArea()
{
    if (!m_Fixtures)
        return;
    m_ScrollArea = ComputeScrollArea(m_Fixtures);
    SetVirtualSize(m_ScrollArea);
    // One scroll unit is one column or one row, so GetViewStart gives the first column and the
    // first fixture directly. An area of 450 by 180 becomes 5 by 12 units. The two zeros put the
    // view back at its start.
    SetScrollbars(kColumnWidth, kRowHeight, m_ScrollArea.x / kColumnWidth + 1, m_ScrollArea.y / kRowHeight, 0, 0);
}

void poFixtureCanvas::PaintView(wxGraphicsContext* gc, const wxSize& client, int firstColumn, int firstFixture)
{
    if (!gc)
        return;
    const poFixtureDrawing::FontScope fonts(gc);
    const wxColour darkGrey = GetDarkGreyColour();
    gc->SetBrush(wxBrush(darkGrey));
    gc->SetPen(wxPen(darkGrey, 1));
    gc->PushState();
    gc->DrawRectangle(0, 0, client.x, client.y);
    // A client area of 250 by 330 gives (250 - 50) / 100 = 2 columns and (330 - 30) / 15 = 20
    // rows. Headers and gaps are not taken off, so the last rows drawn may fall below the window's
    // edge, where they are clipped.
    const int columns = (client.x - kIdWidth) / kColumnWidth;
    const int rows = (client.y - kTopMargin) / kRowHeight;
    if (columns < 1 || rows < 1 || !m_Fixtures)
    {
        gc->PopState();
        return;
    }

    gc->Translate(0, kTopMargin);
    const poLibFixture* previous = nullptr;
    bool headerDrawn = false;
    const int count = static_cast<int>(m_Fixtures->GetCount());
    const int last = std::min(count, firstFixture + rows);
    for (int i = std::max(firstFixture, 0); i < last; ++i)
    {
        poFixture* fixture = dynamic_cast<poFixture*>(m_Fixtures->Item(i));
        if (!fixture)
            continue;
        const poLibFixture* libFixture = fixture->GetLibFixture();
        // The comparison starts from null, so the first fixture drawn that has a library fixture
        // gets its header even when its block began above the window.
        if (libFixture != previous)
        {
            // The gap goes between two blocks, not above the first one drawn.
            if (headerDrawn)
                gc->Translate(0, kBlockGap);
            fixture->DrawTypeHeader(gc, firstColumn);
            gc->Translate(0, kHeaderHeight);
            previous = libFixture;
            headerDrawn = true;
        }
        fixture->DrawValueRow(gc, firstColumn, m_ValueFormat);
        gc->Translate(0, kRowHeight);
    }
    // Undoes the translations added up row by row, so the icon below is placed in window pixels
    // and stays put while the table scrolls.
    gc->PopState();
    gc->SetPen(wxPen(GetLightGreyColour(), 2));
    gc->SetBrush(wxBrush(darkGrey));
    DrawFormatIcon(gc, kIconX, kIconY);
}

// Draws a rounded square holding three lines, each a dot and a dash, with the pen and brush the
// caller has set.
void poFixtureCanvas::DrawFormatIcon(wxGraphicsContext* gc, double x, double y)
{
    gc->DrawRoundedRectangle(x, y, kIconSize, kIconSize, 2);
    for (int k : {4, 8, 12})
    {
        gc->StrokeLine(x + 3, y + k, x + 4, y + k);
        gc->StrokeLine(x + 7, y + k, x + 13, y + k);
    }
}

void poFixtureCanvas::OnPaint(wxPaintEvent&)
{
    // The paint DC is made before the early return: on Windows a paint handler without one leaves
    // the area invalid and is called again and again.
    wxAutoBufferedPaintDC dc(this);
    if (!IsShownOnScreen() || !m_Fixtures)
        return;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc)
        return;
    int firstColumn = 0;
    int firstFixture = 0;
    GetViewStart(&firstColumn, &firstFixture);
    PaintView(gc.get(), GetClientSize(), firstColumn, firstFixture);
}

void poFixtureCanvas::OnSize(wxSizeEvent& event)
{
    UpdateScrollArea();
    event.Skip();
}

// Leaving the window drops a press, so a release after coming back opens nothing. Until the mouse
// has entered again, other mouse events are swallowed.
void poFixtureCanvas::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEAVE_WINDOW)
    {
        m_MouseState = MOUSE_OUTSIDE;
        event.Skip();
        return;
    }
    if (type == wxEVT_ENTER_WINDOW)
    {
        m_MouseState = MOUSE_INSIDE;
        event.Skip();
        return;
    }
    if (m_MouseState == MOUSE_OUTSIDE)
        return;
    if (type == wxEVT_LEFT_DOWN)
    {
        m_MouseState = MOUSE_PRESSED;
        return;
    }
    event.Skip();
    if (type == wxEVT_LEFT_UP)
    {
        // Mouse events do not travel to parent windows by default; this lets the release go up to
        // them.
        event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
        const bool pressed = m_MouseState == MOUSE_PRESSED;
        m_MouseState = MOUSE_INSIDE;
        if (pressed)
            ShowFormatMenu(event.GetX(), event.GetY());
    }
}

void poFixtureCanvas::ShowFormatMenu(int x, int y)
{
    // The bounds are inclusive: x and y from 5 to 21 count as on the icon.
    if (x < kIconX || x > kIconX + kIconSize || y < kIconY || y > kIconY + kIconSize)
        return;
    wxMenu menu;
    menu.AppendCheckItem(ID_VIEW_DECIMAL, _("View Decimal"), "View the paramereters as a decimal value");
    menu.AppendCheckItem(ID_VIEW_HEX, _("View Hex"), "View the paramereters as a hexadecimal value");
    menu.AppendCheckItem(ID_VIEW_PERCENTAGE, _("View Percentage"), "View the paramereters as a percentage");
    menu.AppendCheckItem(ID_VIEW_RANGES, _("View Ranges"), "View the paramereters as the range they are part of");
    // The menu ids follow the format numbers, so format 2 checks 6002. SetValueFormat accepts any
    // number, and an unknown one checks no item instead of asking the menu for an id it lacks.
    if (IsKnownFormat(m_ValueFormat))
        menu.Check(ID_VIEW_DECIMAL + m_ValueFormat, true);
    if (s_PopupMenu)
        s_PopupMenu(this, menu);
    else
        PopupMenu(&menu, 20, 20);
}

void poFixtureCanvas::OnMenu(wxCommandEvent& event)
{
    // The event table lets ids 6000 to 6003 through, which gives formats 0 to 3. The next timer
    // tick shows the change.
    m_ValueFormat = event.GetId() - ID_VIEW_DECIMAL;
}

void poFixtureCanvas::OnTimer(wxTimerEvent&)
{
    Refresh(false);
}

// clang-format off
wxBEGIN_EVENT_TABLE(poFixtureCanvas, wxPanel)
    EVT_PAINT(poFixtureCanvas::OnPaint)
    EVT_SIZE(poFixtureCanvas::OnSize)
    EVT_MOUSE_EVENTS(poFixtureCanvas::OnMouse)
    EVT_MENU_RANGE(poFixtureCanvas::ID_VIEW_DECIMAL, poFixtureCanvas::ID_VIEW_RANGES, poFixtureCanvas::OnMenu)
    EVT_TIMER(poFixtureCanvas::ID_TIMER, poFixtureCanvas::OnTimer)
wxEND_EVENT_TABLE()
