#include "common/PoltraObjects/Universe/poSingleTypeList.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <algorithm>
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
    luObjectWithPropertiesPool found;
    if (m_Pool)
        m_Pool->QueryInto(&found, "GenericDescription==" + m_Type);
    ClearLocked();
    m_Objects.Reserve(found.GetCount());
    m_Orders.reserve(found.GetCount());
    for (luObjectWithProperties* object : found)
    {
        if (m_Orders.count(object) == 0)
            AppendLocked(object);
    }
    m_Generation = NextGeneration();
}

void poSingleTypeList::AppendLocked(luObjectWithProperties* object)
{
    const uint64_t order = m_NextOrder++;
    m_Objects.Append(object);
    m_Orders.emplace(object, order);
    if (poUniverse* universe = dynamic_cast<poUniverse*>(object))
    {
        m_Index.Add(universe);
        m_NameIndex.Add(universe);
    }
}

bool poSingleTypeList::Append(luObjectWithProperties* object)
{
    if (!object)
        return false;
    Locker lock(this);
    if (!lock.IsOk() || m_Orders.count(object) != 0)
        return false;
    AppendLocked(object);
    m_Generation = NextGeneration();
    return true;
}

void poSingleTypeList::ClearLocked()
{
    m_Objects.Clear();
    m_Orders.clear();
    m_Index.Clear();
    m_NameIndex.Clear();
}

void poSingleTypeList::Clear()
{
    Locker lock(this);
    if (lock.IsOk())
        ClearLocked();
    m_Generation = NextGeneration();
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

void poSingleTypeList::UniverseRenamed(poUniverse* universe)
{
    // A Name stored unchanged, or that of a universe not listed (one being
    // made or read, a copy): no lock.
    if (!m_NameIndex.IsRenamed(universe))
        return;
    Locker lock(this);
    if (lock.IsOk())
        m_NameIndex.Rename(universe);
}

bool poSingleTypeList::RemoveObject(luObjectWithProperties* object)
{
    // Every object the pool lets go of is offered to both lists: those the
    // list does not hold cost no lock and no search.
    if (!object || m_Orders.count(object) == 0)
        return false;
    Locker lock(this);
    if (!lock.IsOk())
        return false;
    auto member = m_Orders.find(object);
    if (member == m_Orders.end())
        return false;
    const uint64_t order = member->second;
    const std::vector<luObjectWithProperties*>& objects = m_Objects.GetVector();
    const auto place = std::lower_bound(objects.begin(), objects.end(), order,
                                        [this](const luObjectWithProperties* listed, uint64_t wanted)
                                        { return m_Orders.find(listed)->second < wanted; });
    if (place == objects.end() || *place != object)
        return false;
    m_Objects.Erase(static_cast<size_t>(place - objects.begin()));
    m_Orders.erase(member);
    m_Index.Remove(object);
    m_NameIndex.Remove(object);
    m_Generation = NextGeneration();
    return true;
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
        Clear();
        break;
    case luID_POOL_BEGIN_UPDATE:
        m_Suspended = true;
        break;
    case luID_POOL_END_UPDATE:
        m_Suspended = false;
        // After additions with a notice each the list holds them already
        // (taken in above): only another kind of update needs the pool
        // looked at again.
        if (!luPool::EndsAdditionsOnly(event))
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
