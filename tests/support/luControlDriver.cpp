/*
 * Plays user input to list, text and book controls by building toolkit events and handing them
 * straight to the target window's event handler, which runs before the call returns. List helpers
 * first find the row window and a point in it, then send mouse events there. Text helpers send the
 * key-down and carry out the edit themselves when no handler keeps the key. Many helpers also run
 * the pending events, so that work the handlers queued is done before the test looks at the
 * result. Tab positions are found by probing the book with HitTest.
 */
#include "tests/support/luControlDriver.h"
#include "tests/support/luScreenshot.h"

#include <algorithm>

#include "tests/support/luTestApp.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <set>
#include <utility>
#include <vector>

namespace
{
void ApplyModifiers(wxKeyboardState& state, int modifiers)
{
    state.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    state.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    state.SetAltDown((modifiers & wxMOD_ALT) != 0);
}
} // namespace

namespace
{
// Reaches the generic control's row window through a member pointer, which
// a derived class may name.
struct GenericListAccess : wxGenericListCtrl
{
    // Falls back to the list itself when there is no main window, so callers always get a window
    // to send to.
    static wxWindow* RowWindow(wxGenericListCtrl* list)
    {
        // The member is protected in the base class; naming it through the derived struct yields a
        // pointer to member of the base, which works on any generic list. The cast is needed
        // because the public header only declares the member's class.
        wxWindow* window = reinterpret_cast<wxWindow*>(list->*(&GenericListAccess::m_mainWin));
        return window ? window : list;
    }
};
} // namespace

wxWindow* luListRowWindow(wxListCtrl* list)
{
    return GenericListAccess::RowWindow(list);
}

wxPoint luListRowPoint(wxListCtrl* list, long row)
{
    // With rows 20 high, row 3 gives y = 3 * 20 + 10 = 70 before scrolling is taken off. The
    // height of 20 also stands in when the control reports no height for the row.
    wxRect rect;
    list->GetItemRect(row, rect);
    // Rows are laid out from the top of the row window, one line each.
    const int height = rect.GetHeight() > 0 ? rect.GetHeight() : 20;
    wxWindow* window = luListRowWindow(list);
    int x = 10;
    int y = row * height + height / 2;
    if (window == list)
        y = rect.y + height / 2;
    list->CalcScrolledPosition(x, y, &x, &y);
    return wxPoint(x, y);
}

bool luSendMouse(wxWindow* window, wxEventType type, const wxPoint& point, int modifiers)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.SetPosition(point);
    ApplyModifiers(event, modifiers);
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
        event.SetLeftDown(true);
    if (type == wxEVT_RIGHT_DOWN)
        event.SetRightDown(true);
    if (type == wxEVT_MIDDLE_DOWN)
        event.SetMiddleDown(true);
    // Button events carry a click count, 2 for a double click and 1 otherwise; a button-up has the
    // count but no button marked as down.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK)
        event.m_clickCount = type == wxEVT_LEFT_DCLICK ? 2 : 1;
    return window->GetEventHandler()->ProcessEvent(event);
}

void luClickRow(wxListCtrl* list, long row, int modifiers)
{
    // Queued work may still add or move rows, so it runs before the point is taken. Down and up
    // then share that one point.
    luProcessPendingEvents();
    wxWindow* window = luListRowWindow(list);
    const wxPoint point = luListRowPoint(list, row);
    luSendMouse(window, wxEVT_LEFT_DOWN, point, modifiers);
    luSendMouse(window, wxEVT_LEFT_UP, point, modifiers);
    luProcessPendingEvents();
}

void luDoubleClickRow(wxListCtrl* list, long row)
{
    luClickRow(list, row);
    // Window and point are looked up again, since handlers of the first click may have scrolled or
    // changed the list.
    luSendMouse(luListRowWindow(list), wxEVT_LEFT_DCLICK, luListRowPoint(list, row));
    luProcessPendingEvents();
}

void luMoveOverRow(wxListCtrl* list, long row, int modifiers)
{
    luProcessPendingEvents();
    luSendMouse(luListRowWindow(list), wxEVT_MOTION, luListRowPoint(list, row), modifiers);
}

void luClickColumn(wxListCtrl* list, int column)
{
    // Sent from the list itself, not through its heading window. The item index is -1 because a
    // heading belongs to no row.
    wxListEvent event(wxEVT_LIST_COL_CLICK, list->GetId());
    event.SetEventObject(list);
    event.m_col = column;
    event.m_itemIndex = -1;
    list->GetEventHandler()->ProcessEvent(event);
    luProcessPendingEvents();
}

bool luSendKeyDown(wxWindow* window, int keyCode, int modifiers)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.m_keyCode = keyCode;
    ApplyModifiers(event, modifiers);
    window->GetEventHandler()->ProcessEvent(event);
    // This is the event's skip flag, not ProcessEvent's result; luPressKey relies on it to decide
    // whether a char event follows.
    return event.GetSkipped();
}

void luPressKey(wxWindow* window, int keyCode, int modifiers)
{
    // A handler that keeps the key-down suppresses the char event, as in the toolkit. In that case
    // the pending events are left for the caller to run.
    if (!luSendKeyDown(window, keyCode, modifiers))
        return;
    wxKeyEvent event(wxEVT_CHAR);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.m_keyCode = keyCode;
    ApplyModifiers(event, modifiers);
    window->GetEventHandler()->ProcessEvent(event);
    luProcessPendingEvents();
}

int luSaveScreenshot(wxWindow* window, const wxString& path)
{
    window->Raise();
    const wxImage image = luGrabWindow(window);
    if (!image.IsOk() || !image.SaveFile(path, wxBITMAP_TYPE_PNG))
        return 0;
    // Capped at 1000, so a larger count reads as 1000. A failed grab and a failed save both give
    // 0.
    return static_cast<int>(std::min<size_t>(luCountColours(image), 1000));
}

void luTypeKey(wxTextCtrl* text, int keyCode, int modifiers)
{
    // Key-down events report letters in upper case.
    const int reported = keyCode >= 'a' && keyCode <= 'z' ? keyCode - 'a' + 'A' : keyCode;
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.SetEventObject(text);
    down.SetId(text->GetId());
    down.m_keyCode = reported;
    // The key code is folded to upper case ('a', 97, is reported as 65), while this field keeps
    // the character as typed. Codes from WXK_START up are special keys and carry no character.
    down.m_uniChar = keyCode < WXK_START ? keyCode : 0;
    ApplyModifiers(down, modifiers);
    text->GetEventHandler()->ProcessEvent(down);
    if (!down.GetSkipped())
    {
        luProcessPendingEvents();
        return;
    }
    // Read only after the key-down handlers have run, because they may have changed the text or
    // moved the caret.
    const long caret = text->GetInsertionPoint();
    const long last = text->GetLastPosition();
    switch (keyCode)
    {
    case WXK_LEFT:
        text->SetInsertionPoint(caret > 0 ? caret - 1 : 0);
        break;
    case WXK_RIGHT:
        text->SetInsertionPoint(caret < last ? caret + 1 : last);
        break;
    case WXK_HOME:
        text->SetInsertionPoint(0);
        break;
    case WXK_END:
        text->SetInsertionPointEnd();
        break;
    case WXK_BACK:
        if (caret > 0)
            text->Remove(caret - 1, caret);
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (text->IsMultiLine())
            text->WriteText("\n");
        break;
    // The key-down has been delivered; the caret stays where it is.
    case WXK_UP:
    case WXK_DOWN:
        break;
    default:
        // Control and Alt combinations insert nothing, so a shortcut that no handler took leaves
        // the text alone. Shift does not matter here: the caller passes the character already in
        // the wanted case.
        if (keyCode >= ' ' && keyCode < WXK_START && !(modifiers & (wxMOD_CONTROL | wxMOD_ALT)))
            text->WriteText(wxString(wxUniChar(keyCode)));
        break;
    }
    luProcessPendingEvents();
}

void luTypeText(wxTextCtrl* text, const wxString& characters)
{
    // Each character's code serves as its key code, so only characters from the blank up to below
    // WXK_START are inserted by the default case.
    for (wxUniChar ch : characters)
        luTypeKey(text, static_cast<int>(ch.GetValue()));
}

namespace
{
// The horizontal span of each tab on the strip's first row that shows
// tabs; empty where no tab was hit.
std::vector<std::pair<int, int>> TabSpans(wxBookCtrlBase* book, int& row)
{
    const wxSize size = book->GetClientSize();
    const int count = static_cast<int>(book->GetPageCount());
    // Tries every second pixel row near the top and stops at the first one with a tab on it.
    // Within that row each x is tested, so the spans are exact to the pixel.
    for (int y = 2; y < 60 && y < size.y; y += 2)
    {
        std::vector<std::pair<int, int>> spans(static_cast<size_t>(count), {-1, -1});
        bool any = false;
        for (int x = 0; x < size.x; ++x)
        {
            long flags = 0;
            const int hit = book->HitTest(wxPoint(x, y), &flags);
            if (hit < 0 || hit >= count)
                continue;
            // The first hit sets both ends and later hits move only the right one. A page that is
            // never hit keeps {-1, -1}.
            auto& span = spans[static_cast<size_t>(hit)];
            if (span.first < 0)
                span.first = x;
            span.second = x;
            any = true;
        }
        if (any)
        {
            row = y;
            return spans;
        }
    }
    return {};
}

// The strip is laid out for the book's pages when every tab is hit, left
// to right in page order and apart from the next: right after a page was
// added or moved, the toolkit still answers from the old layout until its
// next layout pass, and a point taken then lands on a neighbour.
bool TabsLaidOut(const std::vector<std::pair<int, int>>& spans)
{
    if (spans.empty())
        return false;
    int right = -1;
    for (const auto& span : spans)
    {
        // Spans {5, 40} and {41, 80} pass; {5, 40} and {40, 80} fail because they overlap, and a
        // page without a hit fails through its -1.
        if (span.first < 0 || span.first <= right)
            return false;
        right = span.second;
    }
    return true;
}
} // namespace

wxPoint luTabPoint(wxBookCtrlBase* book, int tab)
{
    int row = 0;
    std::vector<std::pair<int, int>> spans = TabSpans(book, row);
    // Waits for the layout pass (at most 2 s), then takes what is there.
    for (int tries = 0; tries < 200 && !TabsLaidOut(spans); ++tries)
    {
        luProcessPendingEvents();
        wxMilliSleep(10);
        luProcessPendingEvents();
        spans = TabSpans(book, row);
    }
    // Checked after the wait, since the layout may still be incomplete: the wanted tab can be
    // usable although another one was not hit. A book without pages also ends here, after the full
    // wait.
    if (tab < 0 || static_cast<size_t>(tab) >= spans.size() || spans[static_cast<size_t>(tab)].first < 0)
        return wxDefaultPosition;
    const auto& span = spans[static_cast<size_t>(tab)];
    // A tab spanning 10 to 50 first seen at row 2 gives (30, 6); the 4 extra pixels move the point
    // off the tab's upper edge.
    return wxPoint((span.first + span.second) / 2, row + 4);
}
