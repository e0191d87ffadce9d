#pragma once

#include "Library/Dialogs/luSavePath.h"

#include <wx/string.h>

class poMainFrame;
class wxCommandEvent;
class wxMenu;
class wxMenuItem;
class wxXmlDocument;

// The File menu of the main frame: new, open and the recent files, save and
// save as, import of another show's sections, partial files and publishing.
// The show's file name, its read-only mark and the history stay members of
// the frame; these commands work on them.
class poFileCommands
{
public:
    explicit poFileCommands(poMainFrame& frame);

    // The "&File" menu; its commands are bound on the frame.
    wxMenu* BuildMenu();
    void Bind();

    // Writes the show to the file (".pqm" appended when missing; a name
    // without a name part asks for one). True when the file was written;
    // only then do the current file, the title, the history and "LastShow"
    // change. A failure is reported to the user.
    bool SaveFile(const wxString& fileName);
    // Replaces the show by the file's (an empty name: a new, empty show).
    // A file that cannot be read, is no show or has another version leaves
    // everything as it was and says why. True when the show was replaced.
    bool OpenFile(const wxString& name);
    // The selected maker's nodes into a file of their own.
    void SavePartialFile();
    // Gives the nodes of the show the settings of the same nodes in a
    // partial file and programs them. An empty name asks for the file.
    bool LoadPartialFile(const wxString& name);
    // Unpacks a published archive into the folder beside it named like it,
    // points the fixture-library settings at the libraries it held and
    // returns the show file it held; empty when there was none or the
    // archive could not be unpacked whole (the user is told why).
    wxString OpenZipAndSetPaths(const wxString& archivePath);
    // Where the save and open dialogs of shows start: the folder of the
    // current (or else the last) show, else the documents or home folder.
    wxString GetShowFolder() const;
    // "Save Changes?" with the caption: false when the user cancelled or
    // the save asked for failed, so that the show must stay.
    bool AskSaveChanges(const wxString& caption);
    // Enables "Open Recent" while the history holds a file.
    void UpdateRecentMenu();

private:
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnOpenRecent(wxCommandEvent& event);
    void OnPartiallySave(wxCommandEvent& event);
    void OnPartiallyLoad(wxCommandEvent& event);
    void OnImportShowFile(wxCommandEvent& event);
    void OnPublishZip(wxCommandEvent& event);

    // Saves to the current file; a new or read-only show asks for a name.
    bool SaveShow();
    // A save dialog; ".pqm" is added before an existing file is replaced,
    // so that the replacement is asked for. Empty when cancelled.
    wxString AskSavePath(const wxString& message, const wxString& defaultFile);
    luSavePath::Request ShowSaveRequest(const wxString& message, const wxString& defaultFile);
    // Adds the file to the history, which "Open Recent" then offers.
    void AddToHistory(const wxString& path);
    void RestartTimer();
    bool ReadPartialFile(const wxString& path);
    // Reads a show file checked as a show (root and version), telling the
    // user why one is refused; false when it is.
    bool LoadShowDocument(const wxString& path, wxXmlDocument* document);

    poMainFrame& m_Frame;
    wxMenuItem* m_RecentItem = nullptr;
};
