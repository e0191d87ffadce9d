#pragma once

#include <wx/dialog.h>

#include <functional>
#include <vector>

class poAcnSocket;
class wxCheckBox;
class wxCommandEvent;
class wxSpinCtrl;
class wxStaticText;

// "Detect sACN Universes": sACN is multicast, so a universe is heard only
// once its group is joined. This dialog asks for a range of universe
// numbers; the scan then joins the groups of the range in batches of 20,
// each for 4 seconds. The receive thread has the main frame create a
// universe for every one that sends meanwhile; the groups of the others
// are left again. Both the modeless dialog and the scan, driven by the
// main timer through OnTick. GUI thread.
class posACNDetection : public wxDialog
{
public:
    // The command (menu entry and tool-bar button) that starts a detection;
    // disabled on the tool bar while a scan runs.
    static constexpr int DetectCommandId = 6017;
    static constexpr int BatchSize = 20;
    static constexpr int BatchMilliseconds = 4000;
    static constexpr int MaximumUniverse = 63999;

    // Control ids.
    enum
    {
        FromId = 6000,
        ToId,
        ExistingId,
    };

    // Not scanning, everything 0; the dialog is built when shown.
    posACNDetection(wxWindow* parent, poAcnSocket* socket);
    ~posACNDetection() override;

    // (Re)builds the dialog with From 1, To 30, the check box clear and the
    // estimate, and shows it modeless; OnTick reads the answer once it is
    // closed.
    void ShowDetectionDialog();
    // Called by the main timer on every tick with the elapsed milliseconds:
    // starts a scan once the dialog closed with OK, and moves the scan on.
    void OnTick(int milliseconds);

    // Ends any scan, then scans from..to (swapped when to < from, and kept
    // inside 1..63999); with detectExisting the sACN universes of the show
    // are joined as well at the first batch.
    void Start(int from, int to, bool detectExisting);
    // Leaves the current batch and enables the command again when scanning;
    // then resets range, batch and time.
    void Stop();
    // Joins the existing universes still to join, leaves the batch that
    // ends and joins the next, or stops after the last.
    void NextBatch();
    // Joins (or leaves) first..last; none when first > last.
    void JoinRange(int first, int last, bool leave);
    // Joins (or leaves) the group of every number through the sACN socket.
    // A universe of the show that is receiving keeps its membership and is
    // not joined again; when leaving, no universe of the show gives up its
    // group (it could never be heard again).
    void JoinUniverses(const std::vector<int>& numbers, bool leave);

    // Fills the estimate: "This test will take %d seconds.".
    void UpdateEstimate();

    // How the tool bar is told to enable or disable the command. By default
    // the tool bar of the parent frame, when it has one.
    void SetToolEnabler(std::function<void(int id, bool enable)> enabler) { m_ToolEnabler = enabler; }

    bool IsScanning() const { return m_Scanning; }
    bool IsStartPending() const { return m_StartPending; }
    int GetRangeFrom() const { return m_RangeFrom; }
    int GetRangeTo() const { return m_RangeTo; }
    int GetBatchFirst() const { return m_BatchFirst; }
    int GetBatchLast() const { return m_BatchLast; }
    int GetElapsed() const { return m_Elapsed; }
    poAcnSocket* GetAcnSocket() const { return m_Socket; }

    wxSpinCtrl* GetFromCtrl() const { return m_From; }
    wxSpinCtrl* GetToCtrl() const { return m_To; }
    wxCheckBox* GetExistingCheckBox() const { return m_Existing; }
    wxStaticText* GetEstimateText() const { return m_Estimate; }

protected:
    void OnOk(wxCommandEvent& event);
    void OnInputChanged(wxCommandEvent& event);

private:
    // Reads the closed dialog: a scan when it was closed with OK.
    void StartFromDialog();
    void EnableTool(bool enable);
    // The sACN universes of the show, as numbers, once each.
    static std::vector<int> ShowUniverseNumbers();

    poAcnSocket* m_Socket;
    int m_RangeFrom = 0;
    int m_RangeTo = 0;
    int m_BatchFirst = 0;
    int m_BatchLast = 0;
    bool m_Scanning = false;
    int m_Elapsed = 0;
    std::vector<int> m_ExistingUniverses;
    bool m_StartPending = false;
    bool m_OkMark = false;

    wxSpinCtrl* m_From = nullptr;
    wxSpinCtrl* m_To = nullptr;
    wxCheckBox* m_Existing = nullptr;
    wxStaticText* m_Estimate = nullptr;

    std::function<void(int id, bool enable)> m_ToolEnabler;
};
