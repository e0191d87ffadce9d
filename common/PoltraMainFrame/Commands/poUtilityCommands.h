#pragma once

#include "Library/Update/luDownloadJob.h"

#include <wx/string.h>

class poMainFrame;
class wxCommandEvent;
class wxMenu;

// The Utilities and Help menus of the main frame and the CSV export of the
// File menu: the fixture-library editor, Check Patch, Get File Info, the
// export, Update Fixture Library and About. "Detect sACN Universes" is a
// network command.
class poUtilityCommands
{
public:
    // The settings key of the fixture-library editor's program.
    static const char* const kLibraryEditorKey;
    // The settings key of the library server's address (the archive's
    // http or https address).
    static const char* const kLibraryServerKey;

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
    // Update Fixture Library: fetches the archive from the address set,
    // with a progress window the user may cancel, asks before replacing
    // the library's files and reloads it. True after a completed update.
    bool UpdateFixtureLibrary(const luDownloadJob::Limits& limits);

private:
    void OnAbout(wxCommandEvent& event);
    void OnCheckPatch(wxCommandEvent& event);
    void OnGetFileInfo(wxCommandEvent& event);
    void OnOpenLibraryEditor(wxCommandEvent& event);
    void OnExportCsv(wxCommandEvent& event);
    void OnUpdateFixtureLibrary(wxCommandEvent& event);

    poMainFrame& m_Frame;
};
