#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

class wxMenu;
class wxPoint;
class wxWindow;

// Stands in for the toolkit's popup of a view's context menu: keeps the
// entries of the menu the view built and, when told, sends the view the
// command of one of them, as the toolkit does for the entry a user picks.
class luMenuRecorder
{
public:
    // What a view's popup hook is set to; the recorder must outlive it.
    std::function<void(wxWindow* view, wxMenu& menu)> Hook();
    // A right click over the window, as the toolkit reports it, answered
    // with the entry of that ID (wxID_NONE: dismissed).
    void Choose(wxWindow* window, int id);
    // The same asked for with the keyboard's menu key: the request names
    // no point.
    void ChooseFromKeyboard(wxWindow* window, int id);

    std::vector<wxString> m_Labels;
    std::vector<int> m_Ids;

private:
    void Request(wxWindow* window, int id, const wxPoint& screen);

    int m_Answer = wxID_NONE;
};
