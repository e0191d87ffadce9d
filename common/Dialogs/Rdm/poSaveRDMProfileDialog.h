#pragma once

#include "common/Dialogs/poBaseDialog.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceWatch.h"

#include <wx/timer.h>

#include <vector>

class poRdmDevice;
class wxButton;
class wxTextCtrl;

// Stores the current RDM settings of one device as the RDM fixture profile
// of its model: the user ticks the settings to keep, chooses how the label
// is kept and whether the profile is for all software versions, and
// presses "Save". Manufacturer-specific values the device has not given
// yet are asked for, and the dialog waits for them (up to two minutes,
// Save disabled meanwhile) before it saves; a value the device refuses is
// left out at once. A device deleted from the show closes the dialog with
// nothing saved. The RDM device panel runs it modally. GUI thread.
class poSaveRDMProfileDialog : public poBaseDialog
{
public:
    enum
    {
        poID_SAVE_ADDRESS = 6299,
        poID_SAVE_MODE = 6300,
        poID_SAVE_PAN_INVERT = 6301,
        poID_SAVE_TILT_INVERT = 6302,
        poID_SAVE_PAN_TILT_SWAP = 6303,
        poID_SAVE_LAMP_STATE = 6304,
        poID_SAVE_LAMP_ON_MODE = 6305,
        poID_SAVE_DISPLAY_LEVEL = 6306,
        poID_SAVE_DISPLAY_INVERT = 6307,
        poID_LABEL_OPTIONS = 6308,
        poID_SAVE_OPTION = 6309,
        poID_CUSTOM_LABEL = 6310,
        poID_SAVE = 6311,
        poID_TIMER = 6312,
        poID_MAN_PID = 6313, // + n: the manufacturer-specific box n
    };
    // The wait for manufacturer-specific values.
    static constexpr int kTimerPeriod = 200;
    static constexpr int kWaitLimit = 120000;
    // The longest label a device takes.
    static constexpr size_t kMaxLabel = 32;

    poSaveRDMProfileDialog(wxWindow* parent, wxWindowID id, const wxString& title, poRdmDevice* device);
    ~poSaveRDMProfileDialog() override;

    // False when the bit number is not -1 and the option was not offered;
    // otherwise whether the box with the id is ticked.
    bool IsOptionChecked(int id, int bit) const;
    // One step of the wait (the timer's period in the program).
    void Tick(int milliseconds);

    bool IsWaiting() const { return !m_Waiting.empty() || m_Timer.IsRunning(); }
    int GetOfferedOptions() const { return m_OfferedOptions; }
    const std::vector<int>& GetManPids() const { return m_ManPids; }
    const std::vector<int>& GetSelection() const { return m_Selection; }
    // The device; null once it was deleted.
    poRdmDevice* GetDevice() const { return m_Device; }
    // Whether the dialog ended with a profile written.
    bool HasSaved() const { return m_Saved; }

private:
    void OnSave(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    // Writes the profile and closes, or tells the user nothing was written.
    void Finish();
    void EndWith(int code);
    void OnDeviceGone();
    // Leaves a manufacturer-specific PID out of this save, saying why in
    // the trace.
    void LeaveOut(int pid, const char* reason);

    wxTimer m_Timer;
    int m_OfferedOptions = 0;
    std::vector<int> m_ManPids;
    std::vector<int> m_Selection;
    int m_ManPidCount = 0;
    poRdmDevice* m_Device;
    int m_Remaining = 0;
    wxString m_Label;
    wxTextCtrl* m_CustomLabel = nullptr;
    bool m_AllVersions = false;
    wxButton* m_SaveButton = nullptr;
    // The manufacturer-specific PIDs this save still waits for.
    std::vector<int> m_Waiting;
    bool m_Saved = false;
    poRdmDeviceWatch m_Watch;

    wxDECLARE_EVENT_TABLE();
};
