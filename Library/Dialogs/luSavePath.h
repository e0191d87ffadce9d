#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

// The one rule for a file the user saves under a name of his choice (shows,
// layouts, node and softpatch templates): the file written carries the
// type's extension, an existing file is replaced only when the user said so
// for the name actually written, and a write that fails is reported. The
// questions go through luPrompt, so the rule runs without a person.
class luSavePath
{
public:
    struct Request
    {
        wxWindow* m_Parent = nullptr;
        // The file dialog's title; also the caption of the questions.
        wxString m_Message;
        wxString m_Folder;
        wxString m_DefaultFile;
        wxString m_Wildcard;
        // With its dot, e.g. ".pqm".
        wxString m_Extension;
        // Shown when the write fails; "%s" stands for the path.
        wxString m_FailureMessage;
    };

    // What to do with the name as chosen.
    enum Decision
    {
        WRITE,       // a new file
        ASK_REPLACE, // an existing file: only when the user agrees
        REFUSE,      // something that is no file (a folder, a device)
    };

    // The name with the extension appended unless it ends in it (compared
    // exactly, as the file system does).
    static wxString WithExtension(const wxString& name, const wxString& extension);
    // The decision for the path that will be written (extension added).
    static Decision Decide(const wxString& path);

    // Asks for the name, adds the extension and asks before an existing
    // file is replaced. The path to write; empty when the user cancelled,
    // said No, or the name is no file (the user is told).
    static wxString Ask(const Request& request);
    // Asks for a path only when one is needed: a path given is decided
    // like a chosen one.
    static wxString Confirm(const Request& request, const wxString& path);

    // Runs the writer on the path; a failure (false) is reported with the
    // request's failure message. The writer's result.
    static bool Write(const Request& request, const wxString& path,
                      const std::function<bool(const wxString& path)>& writer);

    // Where a save or open dialog starts: the folder of the last file when
    // it still exists, else the documents folder, else the home folder.
    static wxString StartFolder(const wxString& lastFile, const wxString& documents, const wxString& home);
};
