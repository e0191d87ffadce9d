#include "Library/object/luObjectWithReference.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

wxDEFINE_EVENT(luEVT_OBJECT_DELETED, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(luObjectWithReference, luObject);

namespace
{
// The objects that posted and still live, each with the number it was
// given at its first post: a copy is delivered only while its object is
// listed under its number (a new object at a freed address gets another).
struct Posters
{
    std::mutex m_Lock;
    std::unordered_map<const luObjectWithReference*, uint64_t> m_Live;
    uint64_t m_LastNumber = 0;
};

Posters& GetPosters()
{
    // Never destroyed: an object may still go after static destruction.
    static Posters* posters = new Posters;
    return *posters;
}

bool IsPosterAlive(const luObjectWithReference* object, uint64_t number)
{
    Posters& posters = GetPosters();
    std::lock_guard<std::mutex> lock(posters.m_Lock);
    const auto found = posters.m_Live.find(object);
    return found != posters.m_Live.end() && found->second == number;
}
} // namespace

luObjectWithReference::~luObjectWithReference()
{
    if (m_Posted)
    {
        Posters& posters = GetPosters();
        std::lock_guard<std::mutex> lock(posters.m_Lock);
        posters.m_Live.erase(this);
    }
    if (!m_References.empty())
        Send(luEVT_OBJECT_DELETED, nullptr, -1, wxEmptyString);
    m_References.clear();
}

void luObjectWithReference::AddReference(wxEvtHandler* handler)
{
    if (!handler || HasReference(handler))
        return;
    m_References.push_back(handler);
}

bool luObjectWithReference::RemoveReference(wxEvtHandler* handler)
{
    if (!handler)
        return false;
    auto it = std::find(m_References.begin(), m_References.end(), handler);
    if (it == m_References.end())
        return false;
    m_References.erase(it);
    ++m_RemovalCount;
    return true;
}

void luObjectWithReference::ClearReferences()
{
    m_References.clear();
    ++m_RemovalCount;
}

bool luObjectWithReference::HasReference(wxEvtHandler* handler) const
{
    return std::find(m_References.begin(), m_References.end(), handler) != m_References.end();
}

wxCommandEvent luObjectWithReference::BuildEvent(wxEventType type, void* clientData, int value,
                                                 const wxString& text)
{
    wxCommandEvent event(type, -1);
    event.SetEventObject(this);
    event.SetClientData(clientData);
    event.SetInt(value);
    event.SetString(text);
    return event;
}

void luObjectWithReference::Send(wxEventType type, void* clientData, int value, const wxString& text)
{
    if (m_References.empty())
        return;
    wxCommandEvent event = BuildEvent(type, clientData, value, text);
    SendEvent(event);
}

void luObjectWithReference::SendEvent(wxEvent& event)
{
    if (m_References.empty())
        return;
    // Deliver over a copy: handlers may register or unregister while the
    // event is delivered.
    const luEventHandlerList handlers = m_References;
    const unsigned removals = m_RemovalCount;
    for (wxEvtHandler* handler : handlers)
    {
        // A handler taken out during this delivery may have been destroyed
        // by whoever took it out; never call it.
        if (m_RemovalCount != removals && !HasReference(handler))
            continue;
        handler->ProcessEvent(event);
    }
}

void luObjectWithReference::Post(wxEventType type, void* clientData, int value, const wxString& text)
{
    if (m_References.empty())
        return;
    PostEvent(BuildEvent(type, clientData, value, text));
}

void luObjectWithReference::PostEvent(const wxEvent& event)
{
    if (m_References.empty())
        return;
    uint64_t number = 0;
    {
        Posters& posters = GetPosters();
        std::lock_guard<std::mutex> lock(posters.m_Lock);
        if (!m_Posted)
        {
            m_Posted = 1;
            posters.m_Live[this] = ++posters.m_LastNumber;
        }
        // Not listed any more: the object is being destroyed.
        const auto found = posters.m_Live.find(this);
        if (found == posters.m_Live.end())
            return;
        number = found->second;
    }
    // Queued in the handler's own queue (it goes with the handler), and
    // processed there only while this object still lives.
    for (wxEvtHandler* handler : m_References)
    {
        std::shared_ptr<wxEvent> copy(event.Clone());
        handler->CallAfter(
            [handler, copy, object = this, number]
            {
                if (IsPosterAlive(object, number))
                    handler->ProcessEvent(*copy);
            });
    }
}
