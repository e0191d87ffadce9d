#pragma once

#include <wx/combo.h>
#include <wx/listctrl.h>

// A one-column list shown as the drop-down of a wxComboCtrl: the pointer
// selects the row under it, a left click chooses that row, tells the owner
// with a combo box selection event carrying the row's text and closes the
// drop-down.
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

protected:
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseClick(wxMouseEvent& event);

    int m_Value = -1;
    wxEvtHandler* m_Owner = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
