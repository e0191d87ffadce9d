/*
 * Collects a source channel or a fixed level, together with the way it advances over the outputs.
 * Ticking the check box goes through SetFixedValue, which changes the range of the number at once,
 * while OnUpdateUI brings the label and the enabled state of the other controls into line when the
 * toolkit next sends its update events. The getters read the controls directly, so they must be
 * called before the dialog is destroyed.
 */
#include "common/Dialogs/Softpatch/poSoftpatchChannelDialog.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(poSoftpatchChannelDialog, wxDialog);

wxBEGIN_EVENT_TABLE(poSoftpatchChannelDialog, poBaseDialog)
    EVT_UPDATE_UI(wxID_ANY, poSoftpatchChannelDialog::OnUpdateUI)
        EVT_CHECKBOX(poSoftpatchChannelDialog::ID_FIXED_VALUE, poSoftpatchChannelDialog::OnFixedValue)
            wxEND_EVENT_TABLE()

                namespace
{
    wxSpinCtrl* NewSpin(wxWindow * parent, int id, int minimum, int maximum, int value)
    {
        return new wxSpinCtrl(parent, id, wxString::Format("%d", value), wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, minimum, maximum, value);
    }

    // The label takes the spare width, which lines the controls up at the right edge.
    wxBoxSizer* Row(wxWindow * label, wxWindow * control)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(label, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        row->Add(control, 0, wxALL, 5);
        return row;
    }
} // namespace

poSoftpatchChannelDialog::poSoftpatchChannelDialog() = default;

poSoftpatchChannelDialog::poSoftpatchChannelDialog(wxWindow* parent, int channel, const wxString& title)
    : poBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "dialogBox")
{
    // The value controls follow the check box on update-UI events, which
    // the program sends only to windows that ask (see poPoltrav4App::OnInit).
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    m_FixedValue = new wxCheckBox(m_Panel, ID_FIXED_VALUE, _("Fixed Value"));
    column->Add(m_FixedValue, 0, wxALL, 5);
    m_ValueLabel = new wxStaticText(m_Panel, ID_VALUE_LABEL, _("Channel"));
    // The starting number may lie outside the channel range (0 when
    // nothing is selected); the control shows it clamped.
    m_Value = NewSpin(m_Panel, ID_VALUE, 1, 512, channel == -1 ? 0 : channel);
    column->Add(Row(m_ValueLabel, m_Value), 0, wxEXPAND);
    const wxString choices[] = {"Decrement", "Same", "Increment"};
    m_AutoIncrement = new wxRadioBox(m_Panel, ID_AUTO_INCREMENT, _("Auto Increment"), wxDefaultPosition,
                                     wxDefaultSize, 3, choices, 1, wxRA_SPECIFY_COLS);
    // Selects Increment. GetAutoIncrement hands the index out unchanged, so reordering choices
    // changes what callers receive.
    m_AutoIncrement->SetSelection(2);
    column->Add(m_AutoIncrement, 0, wxEXPAND | wxALL, 5);
    m_LoopLabel = new wxStaticText(m_Panel, wxID_ANY, _("Loop"));
    m_Loop = NewSpin(m_Panel, ID_LOOP, 0, 512, 0);
    column->Add(Row(m_LoopLabel, m_Loop), 0, wxEXPAND);
    m_RepeatLabel = new wxStaticText(m_Panel, wxID_ANY, _("Repeat"));
    m_Repeat = NewSpin(m_Panel, ID_REPEAT, 1, 512, 1);
    column->Add(Row(m_RepeatLabel, m_Repeat), 0, wxEXPAND);
    AddCancelOkRow(column);
    m_Panel->SetSizer(column);
    FitDialog();
    SetSize(GetSize().GetWidth(), GetSize().GetHeight() + 35);
}

int poSoftpatchChannelDialog::GetValue() const
{
    return m_Value->GetValue();
}
int poSoftpatchChannelDialog::GetLoop() const
{
    return m_Loop->GetValue();
}
int poSoftpatchChannelDialog::GetRepeat() const
{
    return m_Repeat->GetValue();
}
int poSoftpatchChannelDialog::GetAutoIncrement() const
{
    return m_AutoIncrement->GetSelection();
}
bool poSoftpatchChannelDialog::IsFixedValue() const
{
    return m_FixedValue->GetValue();
}

void poSoftpatchChannelDialog::SetFixedValue(bool fixed)
{
    // Sets the check box too, so that a call from code leaves the same state as a click. This
    // sends no event, so OnFixedValue is not entered again.
    m_FixedValue->SetValue(fixed);
    // The number is read before the range changes, because the control may clamp it itself.
    // Ticked, channel 300 becomes level 255 and 200 stays 200; unticked, level 0 becomes channel
    // 1.
    const int value = m_Value->GetValue();
    if (fixed)
    {
        m_Value->SetRange(0, 255);
        m_Value->SetValue(value >= 256 ? 255 : value);
    }
    else
    {
        m_Value->SetRange(1, 512);
        m_Value->SetValue(value <= 0 ? 1 : value);
    }
}

void poSoftpatchChannelDialog::OnFixedValue(wxCommandEvent& event)
{
    SetFixedValue(event.IsChecked());
}

// Compares the check box with the present state of the radio box and acts only when they disagree,
// since these events come again and again. m_AutoIncrement stands for the three controls switched
// here, so they have to be enabled and disabled together. Repeat stays available in both modes.
void poSoftpatchChannelDialog::OnUpdateUI(wxUpdateUIEvent&)
{
    const bool fixed = m_FixedValue->GetValue();
    if (fixed && m_AutoIncrement->IsEnabled())
    {
        m_ValueLabel->SetLabel(_("Value"));
        m_AutoIncrement->Enable(false);
        m_Loop->Enable(false);
        m_LoopLabel->Enable(false);
    }
    else if (!fixed && !m_AutoIncrement->IsEnabled())
    {
        m_ValueLabel->SetLabel(_("Channel"));
        m_AutoIncrement->Enable(true);
        m_Loop->Enable(true);
        m_LoopLabel->Enable(true);
    }
}
