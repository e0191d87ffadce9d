#pragma once

#include <wx/aui/auibook.h>

class luPool;
class poTabInfo;

// A notebook of view tabs in the main window (the plan view, the fixture
// view and the object lists). Its window name is its number among the tab
// panels ("0", "1" ...). A view's request to open its filter as a new tab
// (Ctrl+Enter in its filter box) arrives here with the view's record, which
// the panel takes over and opens beside the view.
class poTabPanel : public wxAuiNotebook
{
public:
    poTabPanel(wxWindow* parent, wxWindowID id, const wxString& name);

    // Adds the view as a tab named after the view unless a name is given;
    // a position past the end appends.
    void AddTab(wxWindow* view, const wxString& name = wxEmptyString, size_t position = size_t(-1));
    // Makes the view the record names over the pool, sets it up from the
    // record and adds it as a tab; null (and no tab) for a kind of view it
    // does not make.
    wxWindow* AddTabFromInfo(const poTabInfo& info, luPool* pool);
    // Every view of the panel lets go of its pool (before the pool is
    // cleared for good).
    void DetachPools();
    // The lowest number, as text, that no tab panel among the children
    // (and grandchildren) of the window uses as its name.
    static wxString GetUnusedName(wxWindow* frame);

private:
    void OnFilterOpenNew(wxCommandEvent& event);

    wxDECLARE_CLASS(poTabPanel);
};
