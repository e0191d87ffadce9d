#pragma once

class wxWindow;

// The widget that holds the keyboard within one top-level window, noted
// and put back. A top-level window keeps its own focus widget while another
// window (a question in front of it) is active, and the keys go there again
// when it is active once more; wx's own record of the focus follows only
// the active window, so it cannot say where that is. GUI thread.
class luWindowFocus
{
public:
    // A click on the window (a button) does its work and leaves the
    // keyboard where it is; Tab still reaches it.
    static void KeepOnClick(wxWindow* window);

    // Notes the widget that holds the keyboard within the window's
    // top-level window (none when it has none).
    explicit luWindowFocus(wxWindow* window);
    ~luWindowFocus();
    luWindowFocus(const luWindowFocus&) = delete;
    luWindowFocus& operator=(const luWindowFocus&) = delete;

    // Whether the noted widget lies within the window (its own widget or
    // one inside it).
    bool IsWithin(wxWindow* window) const;
    // Gives the noted widget the keyboard within its top-level window again
    // when something else took it there, without making that window
    // active: a window in front keeps the keys until it goes.
    void Restore();

private:
    void* m_Top = nullptr;   // GtkWindow, referenced
    void* m_Focus = nullptr; // GtkWidget, referenced
};
