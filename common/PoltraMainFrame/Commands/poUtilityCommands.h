#pragma once

class poMainFrame;
class wxCommandEvent;
class wxMenu;

// The Utilities and Help menus of the main frame. Of the utilities only
// "Detect sACN Universes" works today (a network command); the library
// editor, Check Patch, Get File Info and Update Fixture Library are not
// there yet and stay disabled.
class poUtilityCommands
{
public:
    explicit poUtilityCommands(poMainFrame& frame);

    // The "&Utilities" and "&Help" menus; their commands are bound on the
    // frame.
    wxMenu* BuildMenu();
    wxMenu* BuildHelpMenu();
    void Bind();

private:
    void OnAbout(wxCommandEvent& event);

    poMainFrame& m_Frame;
};
