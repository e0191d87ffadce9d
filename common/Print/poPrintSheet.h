#pragma once

#include <wx/string.h>

#include <vector>

class luObjectWithProperties;
class wxWindow;

// The HTML print sheet of the show: names the show by its title and lists
// the objects given. For now it keeps its title and prints nothing. GUI
// thread.
class poPrintSheet
{
public:
    poPrintSheet(const wxString& title, wxWindow* parent);

    void SetTitle(const wxString& title) { m_Title = title; }
    const wxString& GetTitle() const { return m_Title; }
    // Builds the sheet of the objects and previews or prints it, each kind
    // sorted by its keys when asked; false while nothing was printed.
    bool PrintObjects(const std::vector<luObjectWithProperties*>& objects, bool preview, bool sorted);

private:
    wxString m_Title;
    wxWindow* m_Parent;
};
