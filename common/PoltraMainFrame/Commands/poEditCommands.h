#pragma once

class poMainFrame;
class wxCommandEvent;
class wxMenu;

// The Edit menu of the main frame: adding universes and network items, the
// preferences, undo and redo.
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
    void OnPreferences(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);

    poMainFrame& m_Frame;
};
