#include "Library/Controls/wxListViewComboPopup.h"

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

// clang-format off
wxBEGIN_EVENT_TABLE(wxListViewComboPopup, wxListView)
    EVT_MOTION(wxListViewComboPopup::OnMouseMove)
    EVT_LEFT_DOWN(wxListViewComboPopup::OnMouseClick)
wxEND_EVENT_TABLE()
