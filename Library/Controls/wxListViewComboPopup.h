#pragma once

#include <wx/combo.h>
#include <wx/listctrl.h>

// A one-column list shown as the drop-down of a wxComboCtrl: the pointer
// selects the row under it, a left click chooses that row, tells the owner
// with a combo box selection event carrying the row's text and closes the
// drop-down. The keyboard does the same: Up and Down move the selection,
// Return chooses the selected row and Escape closes the drop-down without
// a choice.
class wxListViewComboPopup : public wxListView, public wxComboPopup
{
public:
    wxListViewComboPopup() = default;

    void Init() override;
    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString& text) override;
    wxString GetStringValue() const override;

    // The handler that receives the choice.
    void SetOwner(wxEvtHandler* owner) { m_Owner = owner; }
    wxEvtHandler* GetOwner() const { return m_Owner; }
    int GetValue() const { return m_Value; }

    // A key pressed while the drop-down is open, wherever the toolkit
    // delivered it (the list, or the field its owner types in): true when
    // it is one of the list's keys and was handled.
    bool HandleKey(int keyCode);

protected:
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseClick(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // Takes the selected row as the choice, tells the owner and closes.
    void Choose();

    int m_Value = -1;
    wxEvtHandler* m_Owner = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
