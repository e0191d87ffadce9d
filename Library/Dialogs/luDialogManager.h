#pragma once

#include "Library/Dialogs/luDialogList.h"

#include <set>

class wxShowEvent;
class wxWindowDestroyEvent;

// Keeps the modeless questions of one owner (the main frame, the plan view,
// a node, a user tool). Add shows a dialog; the owner later takes back the
// answered ones, which have hidden themselves, and destroys them. A kept
// dialog that has hidden itself has answered and stays hidden until it is
// taken back: the window system's late notice that it had come on the
// screen, which marks a quickly answered dialog shown again behind our
// back, does not bring it back. Dialogs still kept when the manager goes
// away are not destroyed by it. GUI thread.
class luDialogManager
{
public:
    luDialogManager();
    ~luDialogManager();

    luDialogManager(const luDialogManager&) = delete;
    luDialogManager& operator=(const luDialogManager&) = delete;

    // Appends the dialog, brings it to the front and shows it.
    void Add(wxDialog* dialog);
    // The first kept dialog with this window id, shown or hidden; it stays
    // kept. Null when there is none.
    wxDialog* Find(wxWindowID id) const;
    // The first kept dialog that is no longer shown, removed from the list;
    // the caller reads its id and return code and destroys it. Null when
    // every kept dialog is still shown.
    wxDialog* TakeHidden();

    size_t GetCount() const { return m_Dialogs.GetCount(); }

private:
    // A kept dialog can be destroyed by someone else (with its parent, for
    // instance); it must then leave the list before anyone looks at it.
    void OnDialogDestroyed(wxWindowDestroyEvent& event);
    void OnDialogShown(wxShowEvent& event);
    // The kept dialog that is this event object; null for any other.
    wxDialog* FindKept(const wxObject* object) const;
    void Forget(wxDialog* dialog);

    luDialogList m_Dialogs;
    // The kept dialogs that have hidden themselves since they were added.
    std::set<const wxDialog*> m_Answered;
};
