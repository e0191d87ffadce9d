/*
 * Lets the user choose which settings of one RDM device go into a profile file, and writes them
 * there. The constructor builds a box for each setting the device offers; OnSave turns the ticked
 * boxes into m_Selection and asks the device for the manufacturer values among them. The timer
 * then drives Tick, which drops refused or late PIDs and calls Finish to save through
 * poRdmProfileHandler. With no manufacturer box ticked, OnSave calls Finish directly. The device
 * can go while a prompt is open or the timer runs, so m_Device is tested again at those points.
 */
#include "common/Dialogs/Rdm/poSaveRDMProfileDialog.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/Dialogs/luSavePath.h"
#include "Library/PropertyGridBaseClasses/luProperty.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/object/luTrace.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/PoltraObjects/Rdm/poRdmProfileHandler.h"
#include "common/RDM/poRdmLibManSpecificParameter.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{
// The standard settings offered, in the order of the boxes: box id, text,
// bit number of the offered options, PID saved and the device property
// whose state decides whether it is offered.
struct StandardOption
{
    // Window id of the box, by which IsOptionChecked finds it again.
    int m_Id;
    const char* m_Text;
    // Position in m_OfferedOptions, so bit 3 stands for the value 8. It must differ from the other
    // rows and from kLabelBit.
    int m_Bit;
    int m_Pid;
    const char* m_Key;
};
const StandardOption kOptions[] = {
    {poSaveRDMProfileDialog::poID_SAVE_ADDRESS, "Save Address", 0, 0x00F0, "InfoAddress"},
    {poSaveRDMProfileDialog::poID_SAVE_MODE, "Save Mode", 1, 0x00E0, "InfoMode"},
    {poSaveRDMProfileDialog::poID_SAVE_PAN_INVERT, "Save Pan Invert", 3, 0x0600, "ConfigurationPan Invert"},
    {poSaveRDMProfileDialog::poID_SAVE_TILT_INVERT, "Save Tilt Invert", 4, 0x0601,
     "ConfigurationTilt Invert"},
    {poSaveRDMProfileDialog::poID_SAVE_PAN_TILT_SWAP, "Save Pan/Tilt Swap", 5, 0x0602,
     "ConfigurationPan/Tilt Swap"},
    {poSaveRDMProfileDialog::poID_SAVE_LAMP_STATE, "Save Lamp State", 6, 0x0403, "LampLamp State"},
    {poSaveRDMProfileDialog::poID_SAVE_LAMP_ON_MODE, "Save Lamp On Mode", 7, 0x0404, "LampLamp On Mode"},
    {poSaveRDMProfileDialog::poID_SAVE_DISPLAY_LEVEL, "Save Display Level", 8, 0x0501,
     "DisplayDisplay Level"},
    {poSaveRDMProfileDialog::poID_SAVE_DISPLAY_INVERT, "Save Display Invert", 9, 0x0500,
     "DisplayDisplay Invert"},
};
// Takes the place left free between bits 1 and 3 of the table; the label has a radio box instead
// of a check box and so no row there. A device offering address, mode and label gives 1 + 2 + 4 =
// 7.
constexpr int kLabelBit = 2;
const char* const kLabelKey = "GenericLabel";

// A setting the device does not have is read-only in its grid.
bool IsOffered(poRdmDevice* device, const char* key)
{
    // A null device or a missing property counts as not offered, so without a device the
    // constructor adds none of these boxes.
    const luProperty* property = device ? device->FindProperty(key) : nullptr;
    return property && !property->HasFlag(luPROPERTY_READONLY);
}
} // namespace

wxBEGIN_EVENT_TABLE(poSaveRDMProfileDialog, poBaseDialog)
    EVT_BUTTON(poSaveRDMProfileDialog::poID_SAVE, poSaveRDMProfileDialog::OnSave)
        EVT_TIMER(poSaveRDMProfileDialog::poID_TIMER, poSaveRDMProfileDialog::OnTimer) wxEND_EVENT_TABLE()

            poSaveRDMProfileDialog::poSaveRDMProfileDialog(wxWindow* parent, wxWindowID id,
                                                           const wxString& title, poRdmDevice* device)
    : poBaseDialog(parent, id, title, wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialog"),
      m_Timer(this, poID_TIMER), m_Device(device), m_Watch([this](poRdmDevice*) { OnDeviceGone(); })
{
    m_Watch.Watch(device);
    wxScrolledWindow* scroll =
        new wxScrolledWindow(m_Panel, wxID_ANY, wxDefaultPosition, wxSize(400, 400), wxVSCROLL, "panel");
    scroll->SetScrollRate(0, 10);
    wxBoxSizer* options = new wxBoxSizer(wxVERTICAL);
    for (const StandardOption& option : kOptions)
    {
        if (!IsOffered(device, option.m_Key))
            continue;
        wxCheckBox* box = new wxCheckBox(scroll, option.m_Id, wxGetTranslation(option.m_Text));
        box->SetValue(true);
        options->Add(box, 0, wxALL, 5);
        // Set only together with the box; OnSave later reads this mask, not the device, to know
        // what was offered.
        m_OfferedOptions |= 1 << option.m_Bit;
    }
    if (IsOffered(device, kLabelKey))
    {
        m_OfferedOptions |= 1 << kLabelBit;
        // The order matters: OnSave reads row 0 as no label, row 1 as the device's label and row 2
        // as the text typed below.
        wxArrayString choices;
        choices.Add(_("Don't save the label"));
        choices.Add(_("Save the current label"));
        choices.Add(_("Save a custom label:"));
        wxRadioBox* labels = new wxRadioBox(scroll, poID_LABEL_OPTIONS, _("Label options"), wxDefaultPosition,
                                            wxDefaultSize, choices, 1, wxRA_SPECIFY_COLS);
        labels->SetSelection(2);
        options->Add(labels, 0, wxEXPAND | wxALL, 5);
        m_CustomLabel = new wxTextCtrl(scroll, poID_CUSTOM_LABEL, "Tested $DATE");
        options->Add(m_CustomLabel, 0, wxEXPAND | wxALL, 5);
    }
    if (poRdmLibDevice* model = device ? device->GetLibDevice() : nullptr)
    {
        for (const auto& entry : model->GetManSpecificPids())
        {
            // Skipped entries use up no number. If the second of three is skipped, the first and
            // third get poID_MAN_PID + 0 and + 1, and their PIDs sit at 0 and 1 in m_ManPids.
            // OnSave relies on id offset and index being the same.
            if (entry->m_CommandClass != 3 || !entry->m_Definition)
                continue;
            const wxString description =
                entry->m_Description.empty() ? entry->m_Definition->m_Name : entry->m_Description;
            wxCheckBox* box = new wxCheckBox(scroll, poID_MAN_PID + m_ManPidCount, _("Save ") + description);
            box->SetValue(true);
            options->Add(box, 0, wxALL, 5);
            m_ManPids.push_back(entry->m_Pid);
            ++m_ManPidCount;
        }
    }
    wxArrayString versions;
    versions.Add(_("Save for all software versions"));
    versions.Add(_("Save only for this software version"));
    wxRadioBox* saveOption = new wxRadioBox(scroll, poID_SAVE_OPTION, _("Save option"), wxDefaultPosition,
                                            wxDefaultSize, versions, 1, wxRA_SPECIFY_COLS);
    saveOption->SetSelection(0);
    options->Add(saveOption, 0, wxEXPAND | wxALL, 5);
    scroll->SetSizer(options);
    // Takes the scrollable size from the sizer, so boxes beyond the visible height can be reached.
    scroll->FitInside();

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(scroll, 1, wxEXPAND);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    m_SaveButton = new wxButton(m_Panel, poID_SAVE, _("Save"));
    buttons->Add(m_SaveButton, 0, wxALL, 5);
    column->Add(buttons, 0, wxEXPAND);
    m_Panel->SetSizer(column);
    FitDialog();
}

poSaveRDMProfileDialog::~poSaveRDMProfileDialog()
{
    m_Timer.Stop();
}

bool poSaveRDMProfileDialog::IsOptionChecked(int id, int bit) const
{
    // Manufacturer boxes have no bit and pass -1, which must not reach the shift; for them the
    // window alone decides.
    if (bit != -1 && (m_OfferedOptions & (1 << bit)) == 0)
        return false;
    // The search goes down through nested children, so it reaches the boxes inside the scrolled
    // window. A box that does not exist counts as not ticked.
    const wxCheckBox* box = dynamic_cast<wxCheckBox*>(FindWindow(id));
    return box && box->GetValue();
}

void poSaveRDMProfileDialog::OnSave(wxCommandEvent&)
{
    // A click during a running wait must not rebuild m_Selection and m_Waiting under Tick.
    if (!m_Device || IsWaiting())
        return;
    if (g_RdmFixtureProfilesLocation.empty())
    {
        luSavePath::Request request;
        request.m_Parent = this;
        request.m_Message = _("Save RDM Fixture Profiles");
        request.m_DefaultFile = "RdmProfiles.rqv";
        request.m_Wildcard = poRdmProfileHandler::kWildcard;
        request.m_Extension = poRdmProfileHandler::kExtension;
        // The name comes back with ".rqv", so the setting names the file
        // that is created and saved into.
        const wxString path = luSavePath::Ask(request);
        // Events run on while the file prompt is open, so the device may have gone and
        // OnDeviceGone may have cleared the pointer.
        if (path.empty() || !m_Device)
            return;
        // The setting names the file only once it exists: a name that
        // cannot be made would otherwise fail every later Save unasked.
        g_RdmFixtureProfilesLocation = path;
        poRdmProfileHandler creator(this);
        if (!creator.CreateProfileFile())
        {
            g_RdmFixtureProfilesLocation.clear();
            luPrompt::Get().ShowMessage(
                this, wxString::Format(_("The RDM Fixture Profile file could not be written:\n%s"), path),
                _("Save RDM Fixture Profile"), wxOK | wxICON_ERROR);
            return;
        }
        // Reached only after the file was created, so a failed name is not stored. The hook may be
        // unset.
        if (poFixtureLibrary::s_StorePaths)
            poFixtureLibrary::s_StorePaths();
    }
    m_Selection.clear();
    for (const StandardOption& option : kOptions)
    {
        if (IsOptionChecked(option.m_Id, option.m_Bit))
            m_Selection.push_back(option.m_Pid);
    }
    m_Label.clear();
    if (m_OfferedOptions & (1 << kLabelBit))
    {
        const wxRadioBox* labels = dynamic_cast<wxRadioBox*>(FindWindow(poID_LABEL_OPTIONS));
        const int selection = labels ? labels->GetSelection() : 0;
        // Both the current and the custom label select the label PID; they differ only in the text
        // put into m_Label. Without the radio box the selection is 0 and no label is saved.
        if (selection > 0)
            m_Selection.push_back(0x0082);
        if (selection == 1)
        {
            const luProperty* label = m_Device->FindProperty(kLabelKey);
            m_Label = label ? label->GetValueAsString() : wxString();
        }
        else if (selection == 2 && m_CustomLabel)
            m_Label = poRdmPidCodec::CutLabel(m_CustomLabel->GetValue());
    }
    const wxRadioBox* saveOption = dynamic_cast<wxRadioBox*>(FindWindow(poID_SAVE_OPTION));
    // The first row, or no radio box at all, means all software versions.
    m_AllVersions = !saveOption || saveOption->GetSelection() == 0;

    m_Waiting.clear();
    bool anyTicked = false;
    for (int n = 0; n < m_ManPidCount; ++n)
    {
        if (!IsOptionChecked(poID_MAN_PID + n, -1))
            continue;
        anyTicked = true;
        const int pid = m_ManPids[static_cast<size_t>(n)];
        // Added before the device is asked; LeaveOut takes it out again if the question cannot be
        // sent and no value is held. With a value already held, the PID stays selected even if
        // asking fails.
        m_Selection.push_back(pid);
        // Only what this save needs is waited for; a value asked before
        // and still missing is asked again.
        if (!m_Device->AskPidValue(pid) && !m_Device->HasPidValue(pid))
        {
            LeaveOut(pid, "Device Offline");
            continue;
        }
        if (!m_Device->HasPidValue(pid))
            m_Waiting.push_back(pid);
    }
    if (anyTicked)
    {
        // This path is taken even if m_Waiting is empty, because the values are already there or
        // all were left out; the first Tick then goes straight to Finish.
        m_Remaining = kWaitLimit;
        m_SaveButton->Enable(false);
        m_Timer.Start(kTimerPeriod);
        return;
    }
    Finish();
}

void poSaveRDMProfileDialog::LeaveOut(int pid, const char* reason)
{
    luTrace("Profile %s, Skipping PID %04X\n", reason, pid);
    // Both lists must lose the PID: m_Selection decides what is saved, m_Waiting whether Tick goes
    // on waiting.
    m_Selection.erase(std::remove(m_Selection.begin(), m_Selection.end(), pid), m_Selection.end());
    m_Waiting.erase(std::remove(m_Waiting.begin(), m_Waiting.end(), pid), m_Waiting.end());
}

void poSaveRDMProfileDialog::OnTimer(wxTimerEvent&)
{
    Tick(kTimerPeriod);
}

void poSaveRDMProfileDialog::Tick(int milliseconds)
{
    if (!m_Device || !m_Timer.IsRunning())
        return;
    m_Remaining -= milliseconds;
    // The loop walks a copy because both branches erase from m_Waiting.
    const std::vector<int> waiting = m_Waiting;
    for (const int pid : waiting)
    {
        // A value that is there wins over a refusal. As this pass also comes before the time
        // check, a value arriving by the last tick is still saved.
        if (m_Device->HasPidValue(pid))
            m_Waiting.erase(std::remove(m_Waiting.begin(), m_Waiting.end(), pid), m_Waiting.end());
        else if (m_Device->IsPidValueRefused(pid))
            LeaveOut(pid, "Refused");
    }
    if (!m_Waiting.empty())
    {
        if (m_Remaining > 0)
            return;
        // Time is up: the missing PIDs are dropped and the rest is saved without them. The copy is
        // needed because LeaveOut shortens m_Waiting.
        for (const int pid : std::vector<int>(m_Waiting))
            LeaveOut(pid, "TimeOut");
    }
    // Stopped before Finish, which may open a message box; a timer still running there would call
    // Tick again and start a second save.
    m_Timer.Stop();
    Finish();
}

void poSaveRDMProfileDialog::Finish()
{
    m_Waiting.clear();
    if (!m_Device)
        return;
    poRdmProfileHandler handler(this);
    if (handler.SaveProfile(m_Device, m_Selection, m_Label, m_AllVersions))
    {
        // Set only after a successful save, so a caller can tell this end from a cancelled one.
        m_Saved = true;
        EndWith(0);
        return;
    }
    luPrompt::Get().ShowMessage(
        this,
        wxString::Format(_("Nothing was saved: the RDM Fixture Profile file\n%s\ncannot "
                           "be read, is not a RDM Fixture Profile file or cannot be "
                           "written."),
                         g_RdmFixtureProfilesLocation),
        _("Save RDM Fixture Profile"), wxOK | wxICON_ERROR);
    // After a failure the dialog stays open, and the button disabled for the wait is given back
    // for another try.
    if (m_SaveButton)
        m_SaveButton->Enable(true);
}

void poSaveRDMProfileDialog::EndWith(int code)
{
    // EndModal is valid only while the dialog runs modally; shown otherwise, it keeps the code and
    // hides.
    if (IsModal())
        EndModal(code);
    else
    {
        SetReturnCode(code);
        Hide();
    }
}

void poSaveRDMProfileDialog::OnDeviceGone()
{
    // Cleared first, so that OnSave, Tick and Finish, which all test the pointer, do nothing more
    // with the device. The wait is dropped and the dialog closes as cancelled.
    m_Device = nullptr;
    m_Timer.Stop();
    m_Waiting.clear();
    EndWith(wxID_CANCEL);
}
