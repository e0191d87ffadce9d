/*
 * Runs one row for a device's own PID: it builds a label from the PID's description, opens a modal
 * dialog from the row's button and passes acknowledged responses to that dialog. Creating the
 * dialog and showing values in it both go through the hooks in poRdmPanelDialogs, and an unset
 * hook turns that step off. Other calls can reach the row while OnGetSet waits in the modal loop,
 * so HandleResponse, ForgetDevice and the destructor work through m_Dialog, while OnGetSet alone
 * destroys the dialog. The shared m_Alive flag tells it afterwards whether the row still exists.
 */
#include "common/Views/ControlPanel/poControlPanelManSpecificParameter.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceResponseEvent.h"
#include "common/RDM/poRdmLibManSpecificParameter.h"
#include "common/RDM/poRdmManSpecificPid.h"
#include "common/Views/ControlPanel/poControlPanelRdmDevice.h"
#include "common/Views/ControlPanel/poRdmPanelDialogs.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(poControlPanelManSpecificParameter, wxEvtHandler);

poControlPanelManSpecificParameter::poControlPanelManSpecificParameter()
    : m_Label("Manufacturer Specific PID: -")
{
}

poControlPanelManSpecificParameter::poControlPanelManSpecificParameter(poControlPanelRdmDevice* panel,
                                                                       poRdmDevice* device,
                                                                       poRdmManSpecificPid* description)
    : m_Description(description), m_Device(device), m_Panel(panel)
{
    if (!description)
        m_Label = "Manufacturer Specific PID: -";
    else if (description->m_Definition)
    {
        // A defined PID shows its name and hexadecimal number, with underscores as spaces:
        // LAMP_HOURS with PID 0x8001 ends in "LAMP HOURS (8001)".
        m_Label = "Manufacturer Specific PID: " + description->m_Definition->m_Name +
                  wxString::Format(" (%X)", static_cast<unsigned>(description->m_Pid));
        m_Label.Replace("_", " ");
    }
    else
        m_Label = wxString::Format("Manufacturer Specific PID: %X", static_cast<unsigned>(description->m_Pid));
}

poControlPanelManSpecificParameter::~poControlPanelManSpecificParameter()
{
    *m_Alive = false;
    EndDialog();
}

int poControlPanelManSpecificParameter::GetPid() const
{
    return m_Description ? m_Description->m_Pid : -1;
}

wxSizer* poControlPanelManSpecificParameter::CreateControls(wxWindow* parent)
{
    if (!m_Description)
        return nullptr;
    wxBoxSizer* rowSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* titleSizer = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* title = new wxStaticText(parent, wxID_STATIC, wxControl::EscapeMnemonics(m_Label));
    title->SetFont(GetBoldFont());
    SetLightForeground(title);
    titleSizer->Add(title, 0, wxEXPAND | wxTOP, 5);
    rowSizer->Add(titleSizer);
    wxBoxSizer* lineSizer = new wxBoxSizer(wxHORIZONTAL);
    if (!m_Description->m_Description.empty())
    {
        m_DescriptionText = new wxStaticText(parent, wxID_ANY, wxControl::EscapeMnemonics(m_Description->m_Description));
        m_DescriptionText->SetFont(GetBoldFont());
        SetLightForeground(m_DescriptionText);
        lineSizer->Add(m_DescriptionText, 0, wxALIGN_CENTRE_VERTICAL | wxALL, 4);
    }
    m_GetSetButton = new wxButton(parent, ID_GET_SET, _("Get/Set"));
    // The row is a wxEvtHandler, so wxWidgets drops this binding by itself when the row is deleted
    // before the button.
    m_GetSetButton->Bind(wxEVT_BUTTON, &poControlPanelManSpecificParameter::OnGetSet, this, ID_GET_SET);
    // Without the dialog installed there is nothing the button could open.
    m_GetSetButton->Enable(static_cast<bool>(poRdmPanelDialogs::Get().m_CreatePidDialog));
    lineSizer->Add(m_GetSetButton);
    rowSizer->Add(lineSizer, 0, wxLEFT, 5);
    rowSizer->Layout();
    return rowSizer;
}

void poControlPanelManSpecificParameter::OnGetSet(wxCommandEvent&)
{
    const poRdmPanelDialogs& dialogs = poRdmPanelDialogs::Get();
    if (!m_Description || !m_Device || m_Dialog || !dialogs.m_CreatePidDialog)
        return;
    wxWindow* parent = m_GetSetButton ? wxGetTopLevelParent(m_GetSetButton) : nullptr;
    wxDialog* dialog = dialogs.m_CreatePidDialog(parent, m_Description, m_Device);
    if (!dialog)
        return;
    // Set before the modal loop starts, since HandleResponse and EndDialog find the running dialog
    // through this member. It also stops a second dialog from opening.
    m_Dialog = dialog;
    // This local copy keeps the flag readable even when the row, and its own m_Alive, are gone.
    const std::shared_ptr<bool> alive = m_Alive;
    if (luPrompt::Get().ShowModal(dialog) != 0)
        luTrace("Dialog Closed\n");
    // Uses the local pointer, because the row's members may no longer exist here.
    dialog->Destroy();
    // The panel may have deleted the row while the dialog ran.
    if (!*alive)
        return;
    // Cleared before the panel is told, so that IsDialogOpen is already false in its callback.
    m_Dialog = nullptr;
    if (m_Panel)
        m_Panel->OnRowDialogClosed();
}

void poControlPanelManSpecificParameter::HandleResponse(const poRdmDeviceResponseEvent& response)
{
    const poRdmPanelDialogs& dialogs = poRdmPanelDialogs::Get();
    // A refusal carries a reason, not a value: it shows nothing.
    if (!m_Description || !m_Dialog || !m_Device || !dialogs.m_ShowResponseValues || !response.IsAck())
        return;
    dialogs.m_ShowResponseValues(m_Dialog, response);
}

void poControlPanelManSpecificParameter::ForgetDevice()
{
    // Cleared first, so that OnGetSet and HandleResponse return early from here on.
    m_Device = nullptr;
    EndDialog();
}

// Ends the modal loop only; the dialog object lives on until OnGetSet resumes and destroys it.
void poControlPanelManSpecificParameter::EndDialog()
{
    // The dialog may have closed itself already (it watches the device too).
    if (m_Dialog && m_Dialog->IsModal())
        m_Dialog->EndModal(wxID_CANCEL);
}
