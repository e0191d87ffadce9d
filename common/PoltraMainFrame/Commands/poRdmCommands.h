#pragma once

class poMainFrame;
class wxCommandEvent;
class wxMenu;

// The RDM menu of the main frame, the Highlight command and what the window
// shows of RDM: switching RDM on and off on every network item, discovery,
// the automatic and manual match, highlight mode with its question, the
// "Enable RDM" tool's label and colour (orange for two seconds after RDM
// traffic), the discovery tools, and the fixtures' links to their devices.
// Menu entries and tool-bar buttons of one command reach one handler.
class poRdmCommands
{
public:
    static constexpr int kRdmActivityMilliseconds = 2000;
    // How long a device identifies after highlight mode ends.
    static constexpr int kIdentifyOffCountdown = 10000;

    explicit poRdmCommands(poMainFrame& frame);

    // The "&RDM" menu.
    wxMenu* BuildMenu();
    // Binds the commands (menu items and tool buttons) on the frame.
    void Bind();

    // The main timer's share: time passes for the activity mark (and
    // stops once it ran out, however long no RDM flows).
    void OnTick(int milliseconds)
    {
        if (m_RdmActivityTime > 0)
            m_RdmActivityTime -= milliseconds;
    }
    // Once a second: the title and the tools follow a change of the RDM
    // switch.
    void ShowRdmState();
    void UpdateRdmActivity();
    // Every five seconds.
    void UpdateFixtureRdmLinks();

    // The answered highlight question: Yes colours the tool and enters
    // highlight mode.
    void HighlightAnswered(bool yes);
    // The answered question for the RDM device list: Yes adds the list.
    void RdmListAnswered(bool yes);

    // RDM on (with the question for a device list when none is shown) or
    // off on every network item.
    void ToggleRdm();
    // Full or additional discovery, after the warning; false when nothing
    // was started.
    bool Discover(bool full);
    // Leaves highlight mode, or asks to enter it.
    void ToggleHighlight();

private:
    void OnEnableRdm(wxCommandEvent& event);
    void OnRdmDiscovery(wxCommandEvent& event);
    void OnRdmAdditionalDiscovery(wxCommandEvent& event);
    void OnAutoMatchFixtures(wxCommandEvent& event);
    void OnManualMatchFixtures(wxCommandEvent& event);
    void OnHighlight(wxCommandEvent& event);

    poMainFrame& m_Frame;
    bool m_ShownRdmEnabled = false;
    int m_RdmActivityTime = 0;
    bool m_RdmActivityShown = false;
};
