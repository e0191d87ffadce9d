#pragma once

#include "common/Views/ControlPanel/poControlPanelManSpecificParameter.h"

#include <wx/panel.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class poRdmDevice;
class poRdmDeviceResponseEvent;
class wxButton;
class wxChoice;
class wxScrolledWindow;
class wxSpinCtrl;
class wxStaticText;
class wxUpdateUIEvent;

// The control panel of RDM devices: it shows the state of one device (the
// panel's device) and its buttons act on every target device: the selected
// RDM devices, or in the copy the fixture panel embeds on its RDM page the
// devices matched to the selected fixtures, in pool order. It identifies
// them, runs the RDM communication test, reads sensors, lamp and device
// counters, resets them, restores factory defaults, sets the lock state
// with a PIN, shows the slot list, saves and applies RDM fixture profiles
// and has one row per manufacturer-specific parameter. Which sections show
// follows the device's model record; answers reach it through
// HandleRdmResponse and change only the texts. Every request goes through
// the device objects. GUI thread.
class poControlPanelRdmDevice : public wxPanel
{
public:
    enum
    {
        ID_IDENTIFY_ON = 6000,
        ID_IDENTIFY_TIMED = 6001,
        ID_IDENTIFY_OFF = 6002,
        ID_SAVE_PROFILE = 6003,
        ID_LOAD_PROFILE = 6004,
        ID_TEST = 6005,
        ID_POLL_INTERVAL = 6006,
        ID_WARM_RESET = 6007,
        ID_COLD_RESET = 6008,
        ID_REFRESH_SENSORS = 6009,
        ID_REFRESH_LAMP = 6010,
        ID_REFRESH_DEVICE = 6011,
        ID_FACTORY_DEFAULTS = 6012,
        ID_SET_LOCK_STATE = 6013,
        ID_LOCK_STATE = 6014,
    };
    // The timed identify switches off after this long.
    static constexpr int kIdentifyTimedMs = 10000;

    poControlPanelRdmDevice();
    poControlPanelRdmDevice(wxWindow* parent, int embedded);
    ~poControlPanelRdmDevice() override;

    // The device becomes the panel's and the sections are built for it;
    // null is ignored.
    void SetRdmDevice(poRdmDevice* device);
    poRdmDevice* GetRdmDevice() const { return m_Device; }
    // A response of a device: only the panel's device changes the texts or
    // reaches a manufacturer-specific row.
    void HandleRdmResponse(poRdmDevice* device, const poRdmDeviceResponseEvent& response);
    // The object is leaving the show (null: every object): when it is the
    // panel's device, nothing more is sent for it and the panel shows no
    // device.
    void ForgetObject(const wxObject* object);
    // A row's dialog closed: a rebuild held back while it was open runs.
    void OnRowDialogClosed();

    // The target devices, in pool order.
    void CollectTargets(std::vector<poRdmDevice*>& targets) const;
    void SendGetToTargets(uint16_t pid, const uint8_t* data, size_t length);
    void SendSetToTargets(uint16_t pid, const uint8_t* data, size_t length);
    void SetIdentifyOnTargets(bool on, int autoOffMilliseconds);
    void ResetTargets(uint8_t kind);
    // The profile file named by the settings holds a profile for the
    // panel's device.
    bool CanLoadProfile() const;
    // The test button follows the panel's device.
    void UpdateTestButton();

    bool IsEmbedded() const { return m_Embedded != 0; }
    const wxString& GetTitle() const { return m_Title; }
    wxStaticText* GetLampText() const { return m_LampText; }
    wxStaticText* GetSensorText() const { return m_SensorText; }
    wxStaticText* GetDeviceText() const { return m_DeviceText; }
    wxStaticText* GetSlotText() const { return m_SlotText; }
    wxSpinCtrl* GetPollIntervalCtrl() const { return m_PollIntervalCtrl; }
    wxChoice* GetLockStateChoice() const { return m_LockStateChoice; }
    wxScrolledWindow* GetScrolledWindow() const { return m_Scrolled; }
    const poControlPanelManSpecificParameterList& GetManSpecificRows() const { return m_ManSpecificRows; }
    // The section titles shown, top to bottom.
    const wxArrayString& GetSectionTitles() const { return m_SectionTitles; }
    wxButton* FindButton(int id) const;
    int GetRebuildCount() const { return m_RebuildCount; }

    void OnIdentifyOn(wxCommandEvent& event);
    void OnIdentifyTimed(wxCommandEvent& event);
    void OnIdentifyOff(wxCommandEvent& event);
    void OnSaveProfile(wxCommandEvent& event);
    void OnLoadProfile(wxCommandEvent& event);
    void OnTestConnection(wxCommandEvent& event);
    void OnWarmReset(wxCommandEvent& event);
    void OnColdReset(wxCommandEvent& event);
    void OnRefreshSensors(wxCommandEvent& event);
    void OnRefreshLamp(wxCommandEvent& event);
    void OnRefreshDevice(wxCommandEvent& event);
    void OnFactoryDefaults(wxCommandEvent& event);
    void OnSetLockState(wxCommandEvent& event);

    // The PIN a text gives: a decimal number 0..65535; -1 for anything else
    // (not a number, out of range, empty).
    static int ParsePin(const wxString& text);

private:
    void Rebuild();
    // Gives the scrolled content its whole size and the panel the width of
    // the widest row.
    void FitContent();
    void DeleteRows();
    bool IsDialogOpen() const;
    // A rebuild once the running handler has returned and no row's dialog
    // is open.
    void RequestRebuild();
    bool Supports(int pid) const;
    wxStaticText* AddText(wxWindow* parent, const wxString& text);
    void AddSectionTitle(const wxString& title);
    wxButton* AddButton(wxSizer* sizer, int id, const wxString& label, int flags, int border);
    void OnUpdateTestButton(wxUpdateUIEvent& event);

    poRdmDevice* m_Device = nullptr;
    int m_Embedded = 0;
    wxString m_Title;
    wxStaticText* m_LampText = nullptr;
    wxStaticText* m_SensorText = nullptr;
    wxStaticText* m_DeviceText = nullptr;
    wxStaticText* m_SlotText = nullptr;
    poControlPanelManSpecificParameterList m_ManSpecificRows;
    wxSpinCtrl* m_PollIntervalCtrl = nullptr;
    wxChoice* m_LockStateChoice = nullptr;
    wxScrolledWindow* m_Scrolled = nullptr;
    wxSizer* m_MainSizer = nullptr;
    wxArrayString m_SectionTitles;
    bool m_RebuildRequested = false;
    bool m_RebuildAfterDialog = false;
    int m_RebuildCount = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poControlPanelRdmDevice);
    wxDECLARE_EVENT_TABLE();
};
