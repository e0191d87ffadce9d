#pragma once

#include <wx/progdlg.h>

// The progress of reading a show file: a gauge from 0 to 100 and a line
// naming the section being read.
class poLoadingShowDialog : public wxProgressDialog
{
public:
    poLoadingShowDialog(wxWindow* parent, const wxString& path, const wxString& title);

    void SetProgress(int percentage, const wxString& message);
};
