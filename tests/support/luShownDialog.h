#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>
#include <vector>

// A dialog as the user sees it, read from the toolkit: where its window
// stands on the screen, and each button and text with the room the toolkit
// gave it against the room it needs. It reads any of the toolkit's windows,
// the program's own dialogs as well as the toolkit's message box, so a test
// of what the user can read holds whichever draws the box. GUI thread.
class luShownDialog
{
public:
    struct Part
    {
        wxString m_Text;
        wxRect m_Rect;  // in the window; a scrolled text's scrolled window
        wxSize m_Needs; // a button's least size, a text's laid-out size
        bool m_Scrolled = false;
    };

    // The mapped toplevel window (a GtkWindow) with this title, or null.
    static void* FindMapped(const wxString& title);
    // The toplevel window with this title, mapped or not, or null.
    static void* Find(const wxString& title);
    // Reads the window: its inside on the screen, its buttons and texts.
    static luShownDialog Read(void* window);
    // Clicks the button with this label as a user would; false when the
    // window has no such button.
    static bool Click(void* window, const wxString& label);

    // What a user could not read or reach in the area of the screen, a
    // line each: the window past the area, a button without a label,
    // smaller than it needs or outside the window, a text cut. Empty when
    // everything is whole.
    std::string Faults(const wxRect& area) const;
    // The texts' words joined by single blanks, as a user reads them.
    wxString GetWords() const;

    wxRect m_Window; // its inside on the screen
    std::vector<Part> m_Buttons;
    std::vector<Part> m_Texts;
};
