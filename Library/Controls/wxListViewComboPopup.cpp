/*
 * Drives the drop-down of a combo control in which the selected row is only a highlight until it
 * is chosen. The pointer and the arrow keys move the highlight; a click or Return passes through
 * Choose, which stores the row in m_Value, tells the owner and closes the drop-down. Escape goes
 * straight to Dismiss, so the earlier value stays.
 */
#include "Library/Controls/wxListViewComboPopup.h"

#include <algorithm>

void wxListViewComboPopup::Init()
{
    m_Value = -1;
}

bool wxListViewComboPopup::Create(wxWindow* parent)
{
    return wxListView::Create(parent, 1, wxPoint(0, 0), wxDefaultSize,
                              wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_NONE,
                              wxDefaultValidator, "listCtrl");
}

void wxListViewComboPopup::SetStringValue(const wxString& text)
{
    const long row = wxListView::FindItem(-1, text);
    if (row != wxNOT_FOUND)
        Select(row);
}

wxString wxListViewComboPopup::GetStringValue() const
{
    // Rows can be removed after a choice, so an index past the end gives an empty text, just as -1
    // does.
    if (m_Value < 0 || m_Value >= GetItemCount())
        return wxString();
    return GetItemText(m_Value);
}

void wxListViewComboPopup::OnMouseMove(wxMouseEvent& event)
{
    int flags = 0;
    const long row = HitTest(event.GetPosition(), flags);
    if (row >= 0)
    {
        // Selecting the row in single-selection mode deselects the others.
        Select(row);
    }
    event.Skip();
}

void wxListViewComboPopup::OnMouseClick(wxMouseEvent&)
{
    Choose();
}

void wxListViewComboPopup::Choose()
{
    // Stored first because GetStringValue below reads m_Value; without a selected row it is -1 and
    // the text is empty.
    m_Value = GetFirstSelected();
    if (m_Owner)
    {
        wxCommandEvent choice(wxEVT_COMBOBOX, GetId());
        choice.SetEventObject(this);
        choice.SetString(GetStringValue());
        choice.SetInt(m_Value);
        m_Owner->ProcessEvent(choice);
    }
    Dismiss();
}

bool wxListViewComboPopup::HandleKey(int keyCode)
{
    const long count = GetItemCount();
    const long selected = GetFirstSelected();
    switch (keyCode)
    {
    case WXK_ESCAPE:
        Dismiss();
        return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (selected >= 0)
            Choose();
        else
            Dismiss();
        return true;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
    case WXK_UP:
    case WXK_NUMPAD_UP:
    {
        // The key still counts as handled; going on would select row 0 of an empty list.
        if (count == 0)
            return true;
        const bool down = keyCode == WXK_DOWN || keyCode == WXK_NUMPAD_DOWN;
        // From no selection Down starts at the first row and Up at the last.
        long row = selected < 0 ? (down ? 0 : count - 1) : selected + (down ? 1 : -1);
        // Stops at the ends instead of wrapping: of 5 rows, Down from row 4 gives 5 and is cut
        // back to 4.
        row = std::max(0L, std::min(row, count - 1));
        Select(row);
        Focus(row);
        return true;
    }
    default:
        return false;
    }
}

void wxListViewComboPopup::OnKeyDown(wxKeyEvent& event)
{
    if (!HandleKey(event.GetKeyCode()))
        event.Skip();
}

// clang-format off
wxBEGIN_EVENT_TABLE(wxListViewComboPopup, wxListView)
    EVT_MOTION(wxListViewComboPopup::OnMouseMove)
    EVT_LEFT_DOWN(wxListViewComboPopup::OnMouseClick)
    EVT_KEY_DOWN(wxListViewComboPopup::OnKeyDown)
wxEND_EVENT_TABLE()
