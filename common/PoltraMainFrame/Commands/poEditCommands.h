#pragma once

class poMainFrame;
class wxCommandEvent;
class wxMenu;

// The Edit menu of the main frame: adding universes, fixtures, network
// items, scenes and groups, removing the selection, the nodes' password,
// the preferences, undo and redo. Highlight and Update Network Items are
// bound by the RDM and network command groups.
class poEditCommands
{
public:
    explicit poEditCommands(poMainFrame& frame);

    // The "&Edit" menu; its commands are bound on the frame.
    wxMenu* BuildMenu();
    void Bind();

private:
    void OnAddUniverse(wxCommandEvent& event);
    void OnAddNetworkItem(wxCommandEvent& event);
    void OnAddFixture(wxCommandEvent& event);
    void OnCaptureScene(wxCommandEvent& event);
    void OnAddTool(wxCommandEvent& event);
    void OnRemoveSelected(wxCommandEvent& event);
    void OnRecordGroup(wxCommandEvent& event);
    void OnAutoGenerateGroups(wxCommandEvent& event);
    void OnSetPassword(wxCommandEvent& event);
    void OnPreferences(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);

    poMainFrame& m_Frame;
};
