#pragma once

#include <wx/aui/auibook.h>

// A notebook of view tabs in the main window (the plan view and the object
// lists). Its window name is its number among the tab panels ("0", "1" ...).
class poTabPanel : public wxAuiNotebook
{
public:
    poTabPanel(wxWindow* parent, wxWindowID id, const wxString& name);

    // Adds the view as a tab named after the view unless a name is given;
    // a position past the end appends.
    void AddTab(wxWindow* view, const wxString& name = wxEmptyString, size_t position = size_t(-1));
    // The lowest number, as text, that no tab panel among the children
    // (and grandchildren) of the window uses as its name.
    static wxString GetUnusedName(wxWindow* frame);

    wxDECLARE_CLASS(poTabPanel);
};
