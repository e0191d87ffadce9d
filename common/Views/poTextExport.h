#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

// Saving a pane's rows as a text file (the log and the chat): UTF-8
// without byte-order mark, one line per row ending in a line feed.
class poTextExport
{
public:
    // What the save dialog shows and what a failure says.
    struct Texts
    {
        wxString m_Title;
        wxString m_DefaultFile;
        wxString m_Wildcard;
        // A format with one %s for the path.
        wxString m_Failure;
    };

    // The chosen name with ".txt" behind it unless it already ends in
    // exactly ".txt" (a name ending in ".TXT" gets it too).
    static wxString WithTxtExtension(const wxString& path);
    // Creates the file, replacing one that is there, and writes the lines;
    // false (with the system's reason) when it could not be written whole.
    static bool WriteLines(const wxString& path, const wxArrayString& lines, wxString* reason = nullptr);
    // Asks for the file through the prompt interface and writes the lines
    // there; a cancelled dialog does nothing, an existing file is replaced
    // only when the user agrees for the name written (".txt" added), a file
    // that cannot be written is reported. True when a file was written.
    static bool Export(wxWindow* parent, const Texts& texts, const wxArrayString& lines);
};
