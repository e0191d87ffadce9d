#pragma once

#include <wx/string.h>

class poMainFrame;
class wxCommandEvent;
class wxMenu;

// The Utilities and Help menus of the main frame and the CSV export of the
// File menu: the fixture-library editor, Check Patch, Get File Info, the
// export and About. "Detect sACN Universes" is a network command; Update
// Fixture Library is not there yet and stays disabled.
class poUtilityCommands
{
public:
    // The settings key of the fixture-library editor's program.
    static const char* const kLibraryEditorKey;

    explicit poUtilityCommands(poMainFrame& frame);

    // The "&Utilities" and "&Help" menus; their commands are bound on the
    // frame.
    wxMenu* BuildMenu();
    wxMenu* BuildHelpMenu();
    void Bind();

    // Check Patch: the modal list of errors, or the modeless "Patch is
    // ok!". The number of errors.
    size_t CheckPatch();
    // Starts the editor's program without waiting for it; the user is told
    // when none is set or it does not start. False then.
    bool OpenLibraryEditor(const wxString& program);

private:
    void OnAbout(wxCommandEvent& event);
    void OnCheckPatch(wxCommandEvent& event);
    void OnGetFileInfo(wxCommandEvent& event);
    void OnOpenLibraryEditor(wxCommandEvent& event);
    void OnExportCsv(wxCommandEvent& event);

    poMainFrame& m_Frame;
};
