#pragma once

class poMainFrame;
class wxMenu;

// The RDM menu of the main frame and what the window shows of RDM: the
// "Enable RDM" tool's label and colour (orange for two seconds after RDM
// traffic), the discovery tools, and the fixtures' links to their devices.
// Switching RDM on and the discovery and match commands are not there yet:
// their items and tools stay disabled.
class poRdmCommands
{
public:
    static constexpr int kRdmActivityMilliseconds = 2000;

    explicit poRdmCommands(poMainFrame& frame);

    // The "&RDM" menu.
    wxMenu* BuildMenu();

    // The main timer's share: time passes for the activity mark.
    void OnTick(int milliseconds) { m_RdmActivityTime -= milliseconds; }
    // Once a second: the title and the tools follow a change of the RDM
    // switch.
    void ShowRdmState();
    void UpdateRdmActivity();
    // Every five seconds.
    void UpdateFixtureRdmLinks();

private:
    poMainFrame& m_Frame;
    bool m_ShownRdmEnabled = false;
    int m_RdmActivityTime = 0;
    bool m_RdmActivityShown = false;
};
