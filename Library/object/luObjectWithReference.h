#pragma once

#include "Library/object/luObject.h"

#include <wx/event.h>

#include <vector>

// Handlers that registered an interest in an object, in order of registration.
// The list does not own the handlers.
typedef std::vector<wxEvtHandler*> luEventHandlerList;

// Sent by an object that is being destroyed: client data null, int -1, text empty.
wxDECLARE_EVENT(luEVT_OBJECT_DELETED, wxCommandEvent);

// An object that views watch: it tells its registered handlers about itself
// by sending (synchronously) or posting (queued) command events to them.
class luObjectWithReference : public luObject
{
public:
    luObjectWithReference() : m_RemovalCount(0), m_Posted(0) {}
    ~luObjectWithReference() override;

    void AddReference(wxEvtHandler* handler);
    bool RemoveReference(wxEvtHandler* handler);
    void ClearReferences();
    bool HasReference(wxEvtHandler* handler) const;
    const luEventHandlerList& GetReferences() const { return m_References; }

    // Every registered handler processes the event at once, in order of
    // registration. A handler that is unregistered while the event is being
    // delivered is not called any more (it may already be gone).
    virtual void Send(wxEventType type, void* clientData = nullptr, int value = -1,
                      const wxString& text = wxEmptyString);
    // Every registered handler gets its own copy queued for the event loop;
    // copies still waiting when the object is destroyed are dropped (they
    // would name it by a dangling pointer).
    virtual void Post(wxEventType type, void* clientData = nullptr, int value = -1,
                      const wxString& text = wxEmptyString);
    // The same for an event of any class (its object set by the caller):
    // processed at once by every handler, or a clone queued for each.
    void SendEvent(wxEvent& event);
    void PostEvent(const wxEvent& event);

protected:
    wxCommandEvent BuildEvent(wxEventType type, void* clientData, int value, const wxString& text);

private:
    luEventHandlerList m_References;
    // Bumped on every removal, so a delivery in progress knows to re-check
    // that a handler is still registered before calling it.
    // (Both in one word: objects made by the thousand derive from this.)
    unsigned m_RemovalCount : 31;
    // Posted at least once: the object is in the list of posters whose
    // queued copies may still be delivered, until it is destroyed.
    unsigned m_Posted : 1;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(luObjectWithReference);
};
