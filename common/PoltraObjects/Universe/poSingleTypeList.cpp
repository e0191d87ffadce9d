#include "common/PoltraObjects/Universe/poSingleTypeList.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <atomic>

namespace
{
// Generations are unique among all lists, so an index built over a list
// that is gone never takes a new list at the same address for it.
unsigned NextGeneration()
{
    static std::atomic<unsigned> s_Counter{0};
    return ++s_Counter;
}
} // namespace

poSingleTypeList::Locker::Locker(poSingleTypeList* list) : m_List(list)
{
    if (!m_List)
        return;
    m_Locked = m_List->m_Mutex.Lock() == wxMUTEX_NO_ERROR;
    if (!m_Locked)
        luTrace("Lock Error..\n");
}

poSingleTypeList::Locker::~Locker()
{
    if (m_Locked)
        m_List->m_Mutex.Unlock();
}

poSingleTypeList::poSingleTypeList(const wxString& type, luPool* pool)
    : m_Type(type), m_Generation(NextGeneration()), m_Pool(pool)
{
}

poSingleTypeList::~poSingleTypeList() = default;

void poSingleTypeList::Refill()
{
    Locker lock(this);
    if (!lock.IsOk())
        return;
    m_Objects.Clear();
    m_Generation = NextGeneration();
    if (m_Pool)
        m_Pool->QueryInto(&m_Objects, "GenericDescription==" + m_Type);
    m_Index.Rebuild(m_Objects);
}

bool poSingleTypeList::Append(luObjectWithProperties* object)
{
    if (!object)
        return false;
    Locker lock(this);
    if (!lock.IsOk() || m_Objects.Contains(object))
        return false;
    m_Objects.Append(object);
    if (poUniverse* universe = dynamic_cast<poUniverse*>(object))
        m_Index.Add(universe);
    m_Generation = NextGeneration();
    return true;
}

void poSingleTypeList::UniverseRekeyed(poUniverse* universe)
{
    // Most universes are not listed while their key is first set (a new
    // one gets its number before it joins the pool): no lock for those.
    if (!universe || !m_Index.Contains(universe))
        return;
    Locker lock(this);
    if (lock.IsOk())
        m_Index.Rekey(universe);
}

bool poSingleTypeList::RemoveObject(luObjectWithProperties* object)
{
    Locker lock(this);
    if (!lock.IsOk())
        return false;
    bool removed = false;
    while (m_Objects.DeleteObject(object))
        removed = true;
    if (removed)
        m_Index.Remove(object);
    if (removed)
        m_Generation = NextGeneration();
    return removed;
}

void poSingleTypeList::OnPoolChanged(wxCommandEvent& event)
{
    luObjectWithProperties* object = static_cast<luObjectWithProperties*>(event.GetClientData());
    switch (event.GetInt())
    {
    case luID_POOL_OBJECT_ADDED:
        // Taken in during a bulk update too: what a batch made earlier is
        // found by the next datagram of the same batch (a node answering a
        // scan ten times is one node). What a bulk update adds without a
        // notice comes with the refill at its end.
        if (!object)
            break;
        // The notice may have been queued: an object that left the pool
        // meanwhile may be gone, so it is not looked at.
        if (m_Pool && !m_Pool->Contains(object))
            break;
        if (object->GetValueString("GenericDescription") != m_Type)
            break;
        Append(object);
        break;
    case luID_POOL_OBJECT_REMOVED:
        // Applied during a bulk update too: a removed object may be deleted
        // before the update ends, and worker threads must not find it.
        if (object)
            RemoveObject(object);
        break;
    case luID_POOL_CLEARED:
    {
        Locker lock(this);
        if (lock.IsOk())
        {
            m_Objects.Clear();
            m_Index.Clear();
        }
        m_Generation = NextGeneration();
        break;
    }
    case luID_POOL_BEGIN_UPDATE:
        m_Suspended = true;
        break;
    case luID_POOL_END_UPDATE:
        m_Suspended = false;
        Refill();
        break;
    default:
        break;
    }
}

// clang-format off
wxBEGIN_EVENT_TABLE(poSingleTypeList, wxEvtHandler)
    EVT_COMMAND(wxID_ANY, luEVT_POOL_CHANGED, poSingleTypeList::OnPoolChanged)
wxEND_EVENT_TABLE()
    // clang-format on
