/*
 * Builds the control panel of one RDM device and sends the user's commands to the selected
 * devices. The shown device and its library record decide which sections Rebuild creates, while
 * the button handlers act on the list that CollectTargets takes from the current selection.
 * Answers come back through HandleRdmResponse, which rewrites the text of the section concerned or
 * passes the answer to a manufacturer-specific row. The rows are plain objects whose buttons live
 * in the scrolled window, so windows are destroyed before rows, and no rebuild may run while a row
 * has a dialog open. Such a rebuild is noted in m_RebuildAfterDialog and requested again once the
 * dialog has closed.
 */
#include "common/Views/ControlPanel/poControlPanelRdmDevice.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "Platform/luToolkitSize.h"
#include "common/Dialogs/poStringDialog.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureRdmDevice.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceResponseEvent.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/Views/ControlPanel/poRdmPanelDialogs.h"

#include "Platform/luWindowFocus.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>

// The dynamic class macro creates objects through the default constructor, so that constructor has
// to stay even though it builds no controls.
wxIMPLEMENT_DYNAMIC_CLASS(poControlPanelRdmDevice, wxPanel);

// The buttons are children of the scrolled window, not of the panel itself. Their events reach
// this table because command events travel up the parent chain.
wxBEGIN_EVENT_TABLE(poControlPanelRdmDevice, wxPanel)
    EVT_BUTTON(poControlPanelRdmDevice::ID_IDENTIFY_ON, poControlPanelRdmDevice::OnIdentifyOn)
    EVT_BUTTON(poControlPanelRdmDevice::ID_IDENTIFY_TIMED, poControlPanelRdmDevice::OnIdentifyTimed)
    EVT_BUTTON(poControlPanelRdmDevice::ID_IDENTIFY_OFF, poControlPanelRdmDevice::OnIdentifyOff)
    EVT_BUTTON(poControlPanelRdmDevice::ID_SAVE_PROFILE, poControlPanelRdmDevice::OnSaveProfile)
    EVT_BUTTON(poControlPanelRdmDevice::ID_LOAD_PROFILE, poControlPanelRdmDevice::OnLoadProfile)
    EVT_BUTTON(poControlPanelRdmDevice::ID_TEST, poControlPanelRdmDevice::OnTestConnection)
    EVT_BUTTON(poControlPanelRdmDevice::ID_WARM_RESET, poControlPanelRdmDevice::OnWarmReset)
    EVT_BUTTON(poControlPanelRdmDevice::ID_COLD_RESET, poControlPanelRdmDevice::OnColdReset)
    EVT_BUTTON(poControlPanelRdmDevice::ID_REFRESH_SENSORS, poControlPanelRdmDevice::OnRefreshSensors)
    EVT_BUTTON(poControlPanelRdmDevice::ID_REFRESH_LAMP, poControlPanelRdmDevice::OnRefreshLamp)
    EVT_BUTTON(poControlPanelRdmDevice::ID_REFRESH_DEVICE, poControlPanelRdmDevice::OnRefreshDevice)
    EVT_BUTTON(poControlPanelRdmDevice::ID_FACTORY_DEFAULTS, poControlPanelRdmDevice::OnFactoryDefaults)
    EVT_BUTTON(poControlPanelRdmDevice::ID_SET_LOCK_STATE, poControlPanelRdmDevice::OnSetLockState)
    EVT_UPDATE_UI(wxID_ANY, poControlPanelRdmDevice::OnUpdateTestButton)
wxEND_EVENT_TABLE()

namespace
{
// E1.20 and E1.37-1 parameters the panel asks for.
const uint16_t kSensorValue = 0x0201;
const uint16_t kDeviceHours = 0x0400;
const uint16_t kLampHours = 0x0401;
const uint16_t kLampStrikes = 0x0402;
const uint16_t kDevicePowerCycles = 0x0405;
const uint16_t kFactoryDefaults = 0x0090;
const uint16_t kSlotInfo = 0x0120;
const uint16_t kLockState = 0x0641;
const uint16_t kResetDevice = 0x1001;

// The largest number that fits the two bytes in which OnSetLockState sends the PIN.
const int kMaxPin = 65535;

// What the Load question compares: a model and its software version.
struct Identity
{
    // Keeps a device without a library record apart from one whose record holds zeros. Two devices
    // without a record compare equal, since all their fields stay at the defaults.
    bool m_Known = false;
    uint16_t m_Manufacturer = 0;
    uint16_t m_Model = 0;
    uint32_t m_Version = 0;

    // All four fields must match, so the same model with another software version counts as a
    // different type and leads to the Load question.
    bool operator==(const Identity& other) const
    {
        return m_Known == other.m_Known && m_Manufacturer == other.m_Manufacturer && m_Model == other.m_Model &&
               m_Version == other.m_Version;
    }
};

// Reads the identity from the library record, not from the device. The device must not be null; a
// missing record gives the default identity with m_Known false.
Identity IdentityOf(const poRdmDevice* device)
{
    Identity identity;
    if (const poRdmLibDevice* record = device->GetLibDevice())
    {
        identity.m_Known = true;
        identity.m_Manufacturer = record->m_ManufacturerId;
        identity.m_Model = record->m_ModelId;
        identity.m_Version = record->m_SoftwareVersionId;
    }
    return identity;
}
} // namespace

poControlPanelRdmDevice::poControlPanelRdmDevice() = default;

poControlPanelRdmDevice::poControlPanelRdmDevice(wxWindow* parent, int embedded)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_Embedded(embedded)
{
    // The test button follows the device on every update-UI pass, which
    // the program sends only to windows that ask.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    // At once the size its parent will give it, so that the first layout
    // does not squeeze the controls into a few pixels.
    SetSize(parent->GetClientSize());
    SetDarkBackground(this);
    SetLightForeground(this);
    // The sizer has to exist before Rebuild, which empties and refills it through GetSizer on each
    // pass.
    SetSizer(new wxBoxSizer(wxVERTICAL));
    Rebuild();
}

poControlPanelRdmDevice::~poControlPanelRdmDevice()
{
    // The rows' buttons are bound to the rows: the windows go first.
    DestroyChildren();
    DeleteRows();
}

// The panel owns its rows through raw pointers. Call this only after the row windows are
// destroyed, because their buttons are bound to the rows. Clearing the list keeps IsDialogOpen and
// HandleRdmResponse from meeting deleted rows.
void poControlPanelRdmDevice::DeleteRows()
{
    for (poControlPanelManSpecificParameter* row : m_ManSpecificRows)
        delete row;
    m_ManSpecificRows.clear();
}

// Switches the panel to another device. Null is ignored and leaves the present device on show;
// ForgetObject is the way to empty the panel. The new device and title are stored at once, even
// when the rebuild has to wait for a dialog, so until then the old controls stand beside the new
// m_Device.
void poControlPanelRdmDevice::SetRdmDevice(poRdmDevice* device)
{
    if (!device)
        return;
    // The device is borrowed, not owned. ForgetObject has to be called when it goes away, since
    // the handlers use this pointer directly.
    m_Device = device;
    m_Title = device->GetUidText();
    if (IsDialogOpen())
    {
        // A row's dialog runs inside that row's button handler: its row and
        // button stay until it returns.
        m_RebuildAfterDialog = true;
        return;
    }
    Rebuild();
}

bool poControlPanelRdmDevice::IsDialogOpen() const
{
    for (const poControlPanelManSpecificParameter* row : m_ManSpecificRows)
    {
        if (row->IsDialogOpen())
            return true;
    }
    return false;
}

// Asks for a rebuild from the event loop rather than from the caller's stack, so a handler may
// call it while its own button still exists. Several requests before the loop runs collapse into
// one: three calls in a row give a single Rebuild.
void poControlPanelRdmDevice::RequestRebuild()
{
    if (m_RebuildRequested)
        return;
    m_RebuildRequested = true;
    CallAfter(
        [this]
        {
            // Cleared before the rebuild, so that a request made from now on queues a new pass.
            // The dialog test is made here again because a dialog may have opened between the
            // request and this call.
            m_RebuildRequested = false;
            if (IsDialogOpen())
                m_RebuildAfterDialog = true;
            else
                Rebuild();
        });
}

// Catches up on a rebuild that was put off. It goes through RequestRebuild because the row's
// button handler may still be running, and an immediate Rebuild would delete that row under it.
// The row must report its dialog as closed by the time the queued call runs, or the rebuild is put
// off once more.
void poControlPanelRdmDevice::OnRowDialogClosed()
{
    if (!m_RebuildAfterDialog)
        return;
    m_RebuildAfterDialog = false;
    RequestRebuild();
}

// Drops the device when it is the given object, or whichever device is shown when object is null.
// Only addresses are compared, so nothing is read from the object. The pointers in the panel and
// its rows are cleared immediately, while the controls stay until the queued rebuild.
void poControlPanelRdmDevice::ForgetObject(const wxObject* object)
{
    if (!m_Device || (object && object != static_cast<const wxObject*>(m_Device)))
        return;
    m_Device = nullptr;
    m_Title.clear();
    for (poControlPanelManSpecificParameter* row : m_ManSpecificRows)
        row->ForgetDevice();
    RequestRebuild();
}

// False without a device or without its library record, so callers need no null checks of their
// own before asking for a parameter.
bool poControlPanelRdmDevice::Supports(int pid) const
{
    return m_Device && m_Device->GetLibDevice() && m_Device->GetLibDevice()->IsSupported(pid);
}

// Escapes the text so that an ampersand is drawn instead of marking a shortcut letter: "A&B" is
// passed on as "A&&B" and shows as "A&B". HandleRdmResponse relies on the matching GetLabelText
// and SetLabelText calls, which undo and redo this.
wxStaticText* poControlPanelRdmDevice::AddText(wxWindow* parent, const wxString& text)
{
    wxStaticText* label = new wxStaticText(parent, wxID_ANY, wxControl::EscapeMnemonics(text));
    label->SetFont(GetBoldFont());
    label->SetForegroundColour(GetLightGreyColour());
    return label;
}

void poControlPanelRdmDevice::AddSectionTitle(const wxString& title)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(AddText(m_Scrolled, title));
    m_MainSizer->Add(sizer, 0, wxEXPAND | wxTOP | wxLEFT, 5);
    // Rebuild empties this list before it adds sections, so the titles match the sections on
    // display, in their order.
    m_SectionTitles.Add(title);
}

// Creates the button on m_Scrolled and adds it to the given sizer without stretching along the
// sizer's direction. Rebuild must have made the scrolled window first.
wxButton* poControlPanelRdmDevice::AddButton(wxSizer* sizer, int id, const wxString& label, int flags, int border)
{
    wxButton* button = new wxButton(m_Scrolled, id, label);
    // The panel's buttons ask the device while the user may be typing a
    // value of it in the grid: the click leaves them the keyboard, so that
    // the half-typed value is not taken as finished.
    luWindowFocus::KeepOnClick(button);
    sizer->Add(button, 0, flags, border);
    return button;
}

// Null when there is no scrolled window, no child with this id, or the child is not a button.
wxButton* poControlPanelRdmDevice::FindButton(int id) const
{
    return m_Scrolled ? dynamic_cast<wxButton*>(m_Scrolled->FindWindow(id)) : nullptr;
}

// Throws away all controls and builds them anew from m_Device. Must not run while a row's dialog
// is open; SetRdmDevice and RequestRebuild check that first. Without a device the title, profile,
// identify and test sections still appear, and the sections that depend on the library record are
// left out.
void poControlPanelRdmDevice::Rebuild()
{
    ++m_RebuildCount;
    DestroyChildren();
    DeleteRows();
    // The controls behind these pointers died with the children. A section that is not built again
    // leaves its pointer null, and HandleRdmResponse, OnTestConnection and OnSetLockState test for
    // that.
    m_LampText = nullptr;
    m_SensorText = nullptr;
    m_DeviceText = nullptr;
    m_SlotText = nullptr;
    m_PollIntervalCtrl = nullptr;
    m_LockStateChoice = nullptr;
    m_SectionTitles.Clear();

    m_Scrolled = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, GetClientSize(),
                                      wxVSCROLL | wxHSCROLL, "panel");
    m_Scrolled->SetBackgroundColour(GetDarkGreyColour());
    m_Scrolled->SetForegroundColour(GetLightGreyColour());
    m_MainSizer = new wxBoxSizer(wxVERTICAL);
    m_MainSizer->Add(AddText(m_Scrolled, m_Title), 0, wxALIGN_CENTRE);

    const int row = wxEXPAND | wxLEFT | wxRIGHT;
    AddSectionTitle(_("Profile Settings"));
    wxBoxSizer* profile = new wxBoxSizer(wxHORIZONTAL);
    const poRdmPanelDialogs& dialogs = poRdmPanelDialogs::Get();
    // Save and Load work through callbacks held in poRdmPanelDialogs; a button whose callback is
    // not set stays disabled.
    AddButton(profile, ID_SAVE_PROFILE, _("Save"), wxEXPAND, 0)->Enable(static_cast<bool>(dialogs.m_SaveProfile));
    wxButton* load = AddButton(profile, ID_LOAD_PROFILE, _("Load"), wxEXPAND | wxLEFT, 4);
    load->Enable(static_cast<bool>(dialogs.m_LoadProfiles));
    m_MainSizer->Add(profile, 0, row, 4);

    AddSectionTitle(_("Identify"));
    wxBoxSizer* identify = new wxBoxSizer(wxHORIZONTAL);
    AddButton(identify, ID_IDENTIFY_TIMED, _("Identify On (10 Sec)"), wxEXPAND, 0);
    AddButton(identify, ID_IDENTIFY_ON, _("Identify On"), wxEXPAND | wxLEFT, 4);
    AddButton(identify, ID_IDENTIFY_OFF, _("Identify Off"), wxEXPAND | wxLEFT, 4);
    m_MainSizer->Add(identify, 0, row, 4);

    AddSectionTitle(_("Test RDM Communication"));
    wxBoxSizer* test = new wxBoxSizer(wxHORIZONTAL);
    // A test may already be running when the panel is rebuilt, so the first label comes from the
    // device and not from the last click.
    const bool running = m_Device && m_Device->IsTestActive();
    AddButton(test, ID_TEST, running ? _("Stop Test") : _("Start Test"), wxEXPAND, 0);
    test->Add(AddText(m_Scrolled, _("Poll Interval (ms)")), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 20);
    m_PollIntervalCtrl = new wxSpinCtrl(m_Scrolled, ID_POLL_INTERVAL, wxEmptyString, wxDefaultPosition,
                                        wxDefaultSize, wxSP_ARROW_KEYS | wxALIGN_RIGHT, 50, 10000, 500);
    // The toolkit's spin button needs more than the control reports as its
    // best width: its text and both buttons at their least size.
    m_PollIntervalCtrl->SetMinSize(
        wxSize(std::max(120, luToolkitSize::GetLeastSize(m_PollIntervalCtrl).GetWidth()), -1));
    test->Add(m_PollIntervalCtrl, 0, wxEXPAND);
    m_MainSizer->Add(test, 0, row, 4);

    if (m_Device && m_Device->GetLibDevice())
    {
        const poRdmLibDevice* record = m_Device->GetLibDevice();
        // Narrows the state set above: with a library record at hand, Load also needs a stored
        // profile that CanLoadProfile finds for this device.
        load->Enable(load->IsEnabled() && CanLoadProfile());
        if (m_Device->m_SensorCount > 0)
        {
            AddSectionTitle(_("Sensors"));
            AddButton(m_MainSizer, ID_REFRESH_SENSORS, _("Refresh"), wxLEFT | wxRIGHT, 4);
            m_SensorText = AddText(m_Scrolled, m_Device->GetSensorInfoText());
            m_MainSizer->Add(m_SensorText, 0, wxALL, 4);
        }
        if (Supports(kDeviceHours) || Supports(kDevicePowerCycles))
        {
            AddSectionTitle(_("Device"));
            AddButton(m_MainSizer, ID_REFRESH_DEVICE, _("Refresh"), wxLEFT | wxRIGHT, 4);
            m_DeviceText = AddText(m_Scrolled, m_Device->GetDeviceInfoText());
            m_MainSizer->Add(m_DeviceText, 0, wxALL, 4);
        }
        if (Supports(kResetDevice))
        {
            AddSectionTitle(_("Reset"));
            wxBoxSizer* reset = new wxBoxSizer(wxHORIZONTAL);
            AddButton(reset, ID_WARM_RESET, _("Warm Reset"), wxEXPAND, 0);
            AddButton(reset, ID_COLD_RESET, _("Cold Reset"), wxEXPAND | wxLEFT, 4);
            m_MainSizer->Add(reset, 0, row, 4);
        }
        if (Supports(kFactoryDefaults))
        {
            AddSectionTitle(_("Factory Defaults"));
            wxBoxSizer* defaults = new wxBoxSizer(wxHORIZONTAL);
            AddButton(defaults, ID_FACTORY_DEFAULTS, _("Set Factory Defaults"), wxEXPAND, 0);
            m_MainSizer->Add(defaults, 0, row, 4);
        }
        if (Supports(kLockState))
        {
            AddSectionTitle(_("Lock State"));
            wxBoxSizer* lock = new wxBoxSizer(wxHORIZONTAL);
            AddButton(lock, ID_SET_LOCK_STATE, _("Set Lock State"), wxEXPAND, 0);
            m_LockStateChoice = new wxChoice(m_Scrolled, ID_LOCK_STATE, wxDefaultPosition, wxDefaultSize,
                                             record->m_LockStateNames);
            // A state outside the list of names leaves the choice empty. With three names, 0 to 2
            // are selected, while -1 or 3 selects nothing and OnSetLockState then asks the user to
            // choose.
            const int state = m_Device->m_LockState;
            if (state >= 0 && static_cast<unsigned>(state) < m_LockStateChoice->GetCount())
                m_LockStateChoice->SetSelection(state);
            lock->Add(m_LockStateChoice, 1, wxALIGN_CENTRE_VERTICAL);
            m_MainSizer->Add(lock, 0, row, 4);
        }
        if (Supports(kLampHours) || Supports(kLampStrikes))
        {
            AddSectionTitle(_("Lamp"));
            m_LampText = AddText(m_Scrolled, m_Device->GetLampInfoText());
            m_MainSizer->Add(m_LampText, 0, row, 4);
            AddButton(m_MainSizer, ID_REFRESH_LAMP, _("Refresh Lamp Info"), wxALL, 5);
        }
        if (Supports(kSlotInfo))
        {
            AddSectionTitle(_("DMX Personality"));
            m_SlotText = AddText(m_Scrolled, m_Device->GetSlotInfoText());
            m_SlotText->SetMinSize(wxSize(200, -1));
            m_MainSizer->Add(m_SlotText, 0, row, 4);
        }
        for (const std::unique_ptr<poRdmManSpecificPid>& entry : record->GetManSpecificPids())
        {
            // The row borrows its parameter description from the library record, which keeps
            // ownership through its unique_ptr. The record therefore has to outlive the row.
            poControlPanelManSpecificParameter* pidRow =
                new poControlPanelManSpecificParameter(this, m_Device, entry.get());
            // Stored before its controls are made, so DeleteRows frees the row even when
            // CreateControls returns no sizer.
            m_ManSpecificRows.push_back(pidRow);
            if (wxSizer* rowSizer = pidRow->CreateControls(m_Scrolled))
                m_MainSizer->Add(rowSizer, 0, wxEXPAND);
        }
    }

    // The sizer is laid out over the content's whole size, never squeezed
    // into a window not sized yet (the toolkit refuses controls below their
    // least size).
    m_Scrolled->SetSizer(m_MainSizer);
    // Rows wider than the pane scroll sideways rather than squeeze their
    // controls.
    if (!m_Embedded)
        m_Scrolled->SetScrollRate(10, 10);
    FitContent();
    // Empties the panel's own sizer without destroying windows, then adds the new scrolled window
    // as its only item. The sizer itself is kept from one rebuild to the next.
    GetSizer()->Clear(false);
    GetSizer()->Add(m_Scrolled, 1, wxEXPAND);
    SetAutoLayout(true);
    Layout();
}

// Updates the display from an answer of the shown device; answers of other devices are ignored,
// including those of further targets that a button has asked. The texts are fetched from the
// device and not from the response, so the device must have taken in the new values before this is
// called.
void poControlPanelRdmDevice::HandleRdmResponse(poRdmDevice* device, const poRdmDeviceResponseEvent& response)
{
    if (!device || device != m_Device)
        return;
    wxStaticText* text = nullptr;
    wxString label;
    // An event that carries no response refreshes the slot text only; the parameter id is not
    // looked at in this case.
    if (!response.HasResponse())
    {
        text = m_SlotText;
        if (text)
            label = m_Device->GetSlotInfoText();
    }
    else
    {
        switch (response.GetPid())
        {
        case kLampHours:
        case kLampStrikes:
            text = m_LampText;
            if (text)
                label = m_Device->GetLampInfoText();
            break;
        case kSensorValue:
            text = m_SensorText;
            if (text)
                label = m_Device->GetSensorInfoText();
            break;
        case kDeviceHours:
        case kDevicePowerCycles:
            text = m_DeviceText;
            if (text)
                label = m_Device->GetDeviceInfoText();
            break;
        default:
            // Parameters without a fixed section belong to the manufacturer-specific rows. The
            // first row with the same id takes the answer and shows it itself, so the label code
            // below is skipped.
            for (poControlPanelManSpecificParameter* row : m_ManSpecificRows)
            {
                if (row->GetPid() == response.GetPid())
                {
                    row->HandleResponse(response);
                    break;
                }
            }
            return;
        }
    }
    // A null text means that the section is not on display. An unchanged text returns here too,
    // which spares a new layout for each repeated poll answer.
    if (!text || text->GetLabelText() == label)
        return;
    text->SetLabelText(label);
    // A longer text needs its room.
    FitContent();
    m_Scrolled->Layout();
}

void poControlPanelRdmDevice::FitContent()
{
    // Laid out over the content's whole size, no control is squeezed below
    // the size the toolkit draws it at.
    m_Scrolled->SetVirtualSize(m_MainSizer->GetMinSize());
    // The fixture panel's page does not scroll: there the panel is never
    // narrower than its widest row.
    if (m_Embedded)
        SetMinSize(wxSize(m_MainSizer->GetMinSize().GetWidth(), -1));
}

// ---------------------------------------------------------------------------
// Targets

void poControlPanelRdmDevice::CollectTargets(std::vector<poRdmDevice*>& targets) const
{
    // Fills the list with the devices that the buttons act on, taken afresh from the selection
    // each time. The shown device is not added on its own account, so an empty selection gives no
    // targets even while the panel shows a device. The list is also empty when there is no pool.
    targets.clear();
    if (!g_Pool)
        return;
    luObjectWithPropertiesPool selected;
    if (!m_Embedded)
    {
        g_Pool->QuerySelectedInto(&selected, "GenericDescription==RDM Device");
        for (size_t i = 0; i < selected.GetCount(); ++i)
        {
            if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(selected[i]))
                targets.push_back(device);
        }
        return;
    }
    // Embedded in the fixture panel, the selection consists of fixtures, and each one leads to its
    // matched device. Fixtures without a match, or whose match has no device object, are skipped.
    g_Pool->QuerySelectedInto(&selected, "GenericDescription==Fixture");
    for (size_t i = 0; i < selected.GetCount(); ++i)
    {
        poFixture* fixture = dynamic_cast<poFixture*>(selected[i]);
        poFixtureRdmDevice* matched = fixture ? fixture->GetRdmDevice() : nullptr;
        if (poRdmDevice* device = matched ? dynamic_cast<poRdmDevice*>(matched->GetDeviceObject()) : nullptr)
            targets.push_back(device);
    }
}

void poControlPanelRdmDevice::SendGetToTargets(uint16_t pid, const uint8_t* data, size_t length)
{
    std::vector<poRdmDevice*> targets;
    CollectTargets(targets);
    // Lives until the function returns, so all sends of the loop fall within its lifetime.
    // SendSetToTargets does the same; the identify and reset functions do not create one.
    const poVRKNode::TechnicianCommand command;
    for (poRdmDevice* device : targets)
        device->SendGet(pid, data, length);
}

void poControlPanelRdmDevice::SendSetToTargets(uint16_t pid, const uint8_t* data, size_t length)
{
    std::vector<poRdmDevice*> targets;
    CollectTargets(targets);
    const poVRKNode::TechnicianCommand command;
    for (poRdmDevice* device : targets)
        device->SendSet(pid, data, length);
}

// An autoOffMilliseconds of 0 is what the plain On and Off buttons pass; only the timed button
// passes a duration.
void poControlPanelRdmDevice::SetIdentifyOnTargets(bool on, int autoOffMilliseconds)
{
    std::vector<poRdmDevice*> targets;
    CollectTargets(targets);
    for (poRdmDevice* device : targets)
        device->SetIdentify(on, autoOffMilliseconds);
}

void poControlPanelRdmDevice::ResetTargets(uint8_t kind)
{
    std::vector<poRdmDevice*> targets;
    CollectTargets(targets);
    for (poRdmDevice* device : targets)
        device->ResetDevice(kind);
}

// ---------------------------------------------------------------------------
// Handlers

void poControlPanelRdmDevice::OnIdentifyOn(wxCommandEvent&)
{
    SetIdentifyOnTargets(true, 0);
}

void poControlPanelRdmDevice::OnIdentifyTimed(wxCommandEvent&)
{
    SetIdentifyOnTargets(true, kIdentifyTimedMs);
}

void poControlPanelRdmDevice::OnIdentifyOff(wxCommandEvent&)
{
    SetIdentifyOnTargets(false, 0);
}

// Needs the library record and the m_HasProfile callback as well as a profile in the RDM profile
// location. A callback that is not set counts as no profile.
bool poControlPanelRdmDevice::CanLoadProfile() const
{
    const poRdmPanelDialogs& dialogs = poRdmPanelDialogs::Get();
    return m_Device && m_Device->GetLibDevice() && dialogs.m_HasProfile &&
           dialogs.m_HasProfile(g_RdmFixtureProfilesLocation, m_Device);
}

void poControlPanelRdmDevice::OnSaveProfile(wxCommandEvent&)
{
    const poRdmPanelDialogs& dialogs = poRdmPanelDialogs::Get();
    if (!m_Device || !m_Device->GetLibDevice() || !dialogs.m_SaveProfile)
        return;
    std::vector<poRdmDevice*> targets;
    CollectTargets(targets);
    if (targets.empty())
        return;
    // A profile describes one device, so with several selected only the first target is saved.
    dialogs.m_SaveProfile(this, _("Save RDM Fixture Profile"), targets.front());
}

void poControlPanelRdmDevice::OnLoadProfile(wxCommandEvent&)
{
    const poRdmPanelDialogs& dialogs = poRdmPanelDialogs::Get();
    if (!m_Device || !dialogs.m_LoadProfiles)
        return;
    std::vector<poRdmDevice*> targets;
    CollectTargets(targets);
    if (targets.empty())
        return;
    // The first target sets the type that the others are compared with, so it is always taken
    // without a question.
    Identity reference = IdentityOf(targets.front());
    bool asked = false;
    bool loadAll = false;
    std::vector<poRdmDevice*> taken;
    for (poRdmDevice* device : targets)
    {
        const Identity identity = IdentityOf(device);
        if (loadAll || identity == reference)
        {
            taken.push_back(device);
            continue;
        }
        // The question is put once, at the first device that differs. For types A, A, B, A, C the
        // answer No takes the three A devices and passes over B and C; Yes at B takes B and
        // everything after it, and so all five.
        if (asked)
            continue;
        asked = true;
        const int answer = luPrompt::Get().ShowMessage(
            this,
            _("Various Fixture Types / Software versions are selected.\nDo you want to load the fixture profiles "
              "for all fixtures"),
            _("Warning"), wxYES_NO);
        if (answer == wxID_YES)
        {
            loadAll = true;
            reference = identity;
            taken.push_back(device);
        }
    }
    // The question ran an event loop: a device deleted meanwhile is no
    // target any more.
    std::vector<poRdmDevice*> alive;
    CollectTargets(alive);
    std::vector<poRdmDevice*> devices;
    for (poRdmDevice* device : taken)
    {
        // Pointers in taken may be stale by now, so they are only compared with the fresh list and
        // not followed. A device that was deselected during the question drops out in the same
        // way.
        if (std::find(alive.begin(), alive.end(), device) != alive.end())
            devices.push_back(device);
    }
    if (!devices.empty())
        dialogs.m_LoadProfiles(this, devices);
}

void poControlPanelRdmDevice::OnTestConnection(wxCommandEvent&)
{
    const int interval = m_PollIntervalCtrl ? m_PollIntervalCtrl->GetValue() : 500;
    luTrace("Start Test with interval: %d\n", interval);
    std::vector<poRdmDevice*> targets;
    CollectTargets(targets);
    // The shown device decides the direction for all targets. If its test is running, the running
    // targets stop and idle ones are left alone; otherwise idle targets start with the chosen
    // interval and running ones keep theirs.
    const bool stop = m_Device && m_Device->IsTestActive();
    for (poRdmDevice* device : targets)
    {
        if (stop && device->IsTestActive())
            device->StopConnectionTest();
        else if (!stop && !device->IsTestActive())
            device->StartConnectionTest(interval);
    }
    UpdateTestButton();
}

void poControlPanelRdmDevice::OnWarmReset(wxCommandEvent&)
{
    ResetTargets(poRdmDevice::kWarmReset);
}

void poControlPanelRdmDevice::OnColdReset(wxCommandEvent&)
{
    ResetTargets(poRdmDevice::kColdReset);
}

void poControlPanelRdmDevice::OnRefreshSensors(wxCommandEvent&)
{
    if (!m_Device)
        return;
    // The sensor count comes from the shown device, and each number is sent to all targets. With a
    // count of 3, every target is asked for sensors 0, 1 and 2 in separate requests.
    for (int sensor = 0; sensor < m_Device->m_SensorCount; ++sensor)
    {
        const uint8_t number = static_cast<uint8_t>(sensor);
        SendGetToTargets(kSensorValue, &number, 1);
    }
}

void poControlPanelRdmDevice::OnRefreshLamp(wxCommandEvent&)
{
    // Support is judged by the shown device alone; the same request then goes to each target.
    // OnRefreshDevice works the same way.
    if (Supports(kLampStrikes))
        SendGetToTargets(kLampStrikes, nullptr, 0);
    if (Supports(kLampHours))
        SendGetToTargets(kLampHours, nullptr, 0);
}

void poControlPanelRdmDevice::OnRefreshDevice(wxCommandEvent&)
{
    if (Supports(kDeviceHours))
        SendGetToTargets(kDeviceHours, nullptr, 0);
    if (Supports(kDevicePowerCycles))
        SendGetToTargets(kDevicePowerCycles, nullptr, 0);
}

void poControlPanelRdmDevice::OnFactoryDefaults(wxCommandEvent&)
{
    SendSetToTargets(kFactoryDefaults, nullptr, 0);
    // Only the shown device reloads its properties here, although the command went to all targets.
    if (m_Device)
        m_Device->ReloadProperties();
}

// Returns the PIN as 0 to 65535, or -1 for anything else: "0" gives 0, while an empty text,
// "12ab", "-5" and "65536" give -1. The caller can therefore tell a PIN of zero from a wrong
// entry.
int poControlPanelRdmDevice::ParsePin(const wxString& text)
{
    long value = -1;
    if (text.empty() || !text.ToLong(&value) || value < 0 || value > kMaxPin)
        return -1;
    return static_cast<int>(value);
}

void poControlPanelRdmDevice::OnSetLockState(wxCommandEvent&)
{
    // Without a chosen state there is nothing to set: no index is made up.
    const int state = m_LockStateChoice ? m_LockStateChoice->GetSelection() : wxNOT_FOUND;
    if (state == wxNOT_FOUND)
    {
        luPrompt::Get().ShowMessage(this, _("Please choose a lock state first."), _("Message"),
                                    wxOK | wxCENTRE);
        return;
    }
    poStringDialog* dialog =
        new poStringDialog(this, wxID_ANY, _("Lock State PIN Code"), _("Please enter the PIN code"), wxEmptyString);
    const bool ok = luPrompt::Get().ShowModal(dialog) == wxID_OK;
    // The text has to be read before Destroy, after which the dialog may no longer be used.
    const wxString text = dialog->GetValue();
    dialog->Destroy();
    if (!ok)
        return;
    const int pin = ParsePin(text);
    if (pin < 0)
    {
        luPrompt::Get().ShowMessage(this, _("Invalid PIN Code"), _("Message"), wxOK | wxCENTRE);
        return;
    }
    // The PIN goes first with its high byte leading, then the index of the chosen state. PIN 1234,
    // which is 0x04D2, with state 2 becomes the bytes 04 D2 02.
    const uint8_t data[3] = {static_cast<uint8_t>(pin >> 8), static_cast<uint8_t>(pin & 0xFF),
                             static_cast<uint8_t>(state)};
    SendSetToTargets(kLockState, data, sizeof data);
}

// Brings the button label into line with the device, whose test can also start or end without a
// click here. The label is set only when it differs, because this runs on every update-UI pass and
// a needless SetLabel would repaint the button each time.
void poControlPanelRdmDevice::UpdateTestButton()
{
    if (!m_Device)
        return;
    wxButton* button = FindButton(ID_TEST);
    if (!button)
        return;
    const bool running = m_Device->IsTestActive();
    if (running && button->GetLabel() == _("Start Test"))
        button->SetLabel(_("Stop Test"));
    else if (!running && button->GetLabel() == _("Stop Test"))
        button->SetLabel(_("Start Test"));
}

void poControlPanelRdmDevice::OnUpdateTestButton(wxUpdateUIEvent& event)
{
    // Lets other handlers see the event as well, since the table entry catches update events of
    // all ids and not just the test button's.
    event.Skip();
    UpdateTestButton();
}
