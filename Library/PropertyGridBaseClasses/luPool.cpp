#include "Library/PropertyGridBaseClasses/luPool.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPoolIndex.h"
#include "Library/PropertyGridBaseClasses/luPoolQuery.h"

#include <algorithm>
#include <unordered_set>

wxDEFINE_EVENT(luEVT_POOL_CHANGED, wxCommandEvent);

// Starts above 0, so that 0 can stand for "never searched".
std::atomic<uint64_t> luPool::s_SearchGeneration{1};

luPool::luPool(int capacity) : m_Query(nullptr), m_Capacity(capacity)
{
    m_Query = new luPoolQuery(&m_Objects);
}

luPool::~luPool()
{
    m_QueuedChanges.clear();
    ClearEntries();
    // Over a copy: an index may go with the pool.
    const std::vector<luPoolIndex*> indexes = m_Indexes;
    m_Indexes.clear();
    for (luPoolIndex* index : indexes)
        index->OnPoolGone();
    // A new pool may take this one's address.
    NoteSearchKeyChanged();
    delete m_Query;
    m_Query = nullptr;
}

bool luPool::Contains(const luObjectWithProperties* object) const
{
    return m_EntryCounts.find(object) != m_EntryCounts.end();
}

void luPool::AttachIndex(luPoolIndex* index)
{
    if (index && std::find(m_Indexes.begin(), m_Indexes.end(), index) == m_Indexes.end())
        m_Indexes.push_back(index);
}

void luPool::DetachIndex(luPoolIndex* index)
{
    m_Indexes.erase(std::remove(m_Indexes.begin(), m_Indexes.end(), index), m_Indexes.end());
}

void luPool::Entered(luObjectWithProperties* object)
{
    if (++m_EntryCounts[object] != 1)
        return;
    // Over a copy: an index may detach itself while told.
    const std::vector<luPoolIndex*> indexes = m_Indexes;
    for (luPoolIndex* index : indexes)
        index->OnEntered(object);
}

void luPool::Left(luObjectWithProperties* object)
{
    auto found = m_EntryCounts.find(object);
    if (found == m_EntryCounts.end())
        return;
    if (--found->second != 0)
        return;
    m_EntryCounts.erase(found);
    const std::vector<luPoolIndex*> indexes = m_Indexes;
    for (luPoolIndex* index : indexes)
        index->OnLeft(object);
}

void luPool::InsertEntry(size_t index, luObjectWithProperties* object)
{
    m_Objects.Insert(index, object);
    NoteSearchKeyChanged();
    Entered(object);
}

void luPool::EraseEntry(size_t index)
{
    if (index >= m_Objects.GetCount())
        return;
    luObjectWithProperties* object = m_Objects[index];
    m_Objects.Erase(index);
    NoteSearchKeyChanged();
    Left(object);
}

void luPool::ClearEntries()
{
    m_Objects.Clear();
    m_EntryCounts.clear();
    NoteSearchKeyChanged();
    const std::vector<luPoolIndex*> indexes = m_Indexes;
    for (luPoolIndex* index : indexes)
        index->OnCleared();
}

bool luPool::TakeOut(luObjectWithProperties* object)
{
    if (!Contains(object))
        return false;
    const long index = m_Objects.IndexOf(object);
    if (index < 0)
        return false;
    NoteChangedOtherwise();
    EraseEntry(static_cast<size_t>(index));
    return true;
}

std::vector<luObjectWithProperties*> luPool::TakeOutIf(const std::function<bool(luObjectWithProperties*)>& test)
{
    std::vector<luObjectWithProperties*> taken;
    std::vector<luObjectWithProperties*> kept;
    for (luObjectWithProperties* object : m_Objects)
        (test(object) ? taken : kept).push_back(object);
    if (taken.empty())
        return taken;
    NoteChangedOtherwise();
    m_Objects.GetVector().swap(kept);
    NoteSearchKeyChanged();
    for (luObjectWithProperties* object : taken)
        Left(object);
    return taken;
}

size_t luPool::RemoveEach(const std::vector<luObjectWithProperties*>& objects, bool deleteObjects,
                          RemovalNotice notice)
{
    std::unordered_set<const luObjectWithProperties*> held;
    for (const luObjectWithProperties* object : objects)
    {
        if (Contains(object))
            held.insert(object);
    }
    if (held.empty())
        return 0;
    const bool eachObject = notice == RemovalNotice::EachObject;
    if (!eachObject)
    {
        BeginUpdate();
        for (luObjectWithProperties* object : objects)
        {
            if (held.count(object) != 0 && object->IsSelected())
                object->SetSelected(false, true, 0);
        }
        // A handler of a deselection may have taken one out already.
        for (auto it = held.begin(); it != held.end();)
            it = Contains(*it) ? std::next(it) : held.erase(it);
    }
    TakeOutIf([&held](luObjectWithProperties* object) { return held.count(object) != 0; });
    // A notice still queued about one would name an object that left.
    m_QueuedChanges.erase(std::remove_if(m_QueuedChanges.begin(), m_QueuedChanges.end(),
                                         [&held](const QueuedChange& change)
                                         { return held.count(change.m_Object) != 0; }),
                          m_QueuedChanges.end());
    size_t removed = 0;
    for (luObjectWithProperties* object : objects)
    {
        // Each once, however often it is named.
        if (held.erase(object) == 0)
            continue;
        if (eachObject)
            SendChange(luID_POOL_OBJECT_REMOVED, object);
        if (deleteObjects)
            delete object;
        ++removed;
    }
    if (!eachObject)
        EndUpdate();
    return removed;
}

void luPool::SendChange(int code, luObjectWithProperties* object)
{
    Send(luEVT_POOL_CHANGED, object, code, wxEmptyString);
}

bool luPool::Add(luObjectWithProperties* object, bool notify, bool keepExisting)
{
    if (!object)
        return false;
    if (static_cast<long long>(m_Objects.GetCount()) >= m_Capacity)
        return false;
    if (!keepExisting && Contains(object))
    {
        // Added anew: it moves to the end.
        std::vector<luObjectWithProperties*>& items = m_Objects.GetVector();
        const size_t entries = static_cast<size_t>(std::count(items.begin(), items.end(), object));
        items.erase(std::remove(items.begin(), items.end(), object), items.end());
        for (size_t i = 0; i < entries; ++i)
            Left(object);
    }
    InsertEntry(m_Objects.GetCount(), object);
    if (!notify)
    {
        NoteChangedOtherwise();
        return true;
    }
    if (m_BatchDepth > 0 && !m_BulkBegun)
    {
        m_BulkBegun = true;
        // What the batch changed before without a notice needs the
        // listeners to look at the whole pool.
        m_BulkAdditionsOnly = !m_BatchChangedOtherwise;
        SendChange(luID_POOL_BEGIN_UPDATE, nullptr);
    }
    SendChange(luID_POOL_OBJECT_ADDED, object);
    return true;
}

void luPool::Remove(luObjectWithProperties* object, bool notify, bool firstOnly, bool deleteObject)
{
    if (!object)
        return;
    NoteChangedOtherwise();
    bool removed = false;
    size_t index = 0;
    while (index < m_Objects.GetCount())
    {
        if (m_Objects[index] != object)
        {
            ++index;
            continue;
        }
        EraseEntry(index);
        removed = true;
        if (notify)
            SendChange(luID_POOL_OBJECT_REMOVED, object);
        if (firstOnly)
            break;
        // A listener may have changed the list; look again from the start
        // of what is left rather than trusting the index.
        index = 0;
    }
    // A notice still queued about it would name an object that left (or
    // is gone).
    if (removed && (deleteObject || !Contains(object)))
        DropQueuedChanges(object);
    if (removed && deleteObject)
        delete object;
}

void luPool::Clear(bool notify, bool deleteObjects, bool deselect)
{
    NoteChangedOtherwise();
    DropQueuedChanges(nullptr);
    // Every object is deselected before any is taken out or deleted: a
    // handler of the deselection may look at (or take out) the others.
    if (deselect)
    {
        const std::vector<luObjectWithProperties*> objects = m_Objects.GetVector();
        for (luObjectWithProperties* object : objects)
        {
            if (Contains(object))
                object->SetSelected(false, notify, 0);
        }
    }
    // Whatever is left goes at once; an object listed twice is deleted once.
    std::vector<luObjectWithProperties*> objects;
    objects.swap(m_Objects.GetVector());
    std::unordered_map<const luObjectWithProperties*, unsigned> counts;
    counts.swap(m_EntryCounts);
    ClearEntries();
    if (deleteObjects)
    {
        for (luObjectWithProperties* object : objects)
        {
            if (counts.erase(object) != 0)
                delete object;
        }
    }
    if (notify)
        SendChange(luID_POOL_CLEARED, nullptr);
}

void luPool::DeselectAll(bool notify)
{
    // Over a copy: a handler of the deselection may change the pool.
    // An object still at its place needs no search.
    const std::vector<luObjectWithProperties*> objects = m_Objects.GetVector();
    for (size_t index = 0; index < objects.size(); ++index)
    {
        luObjectWithProperties* object = objects[index];
        if (Contains(object))
            object->SetSelected(false, notify, 0);
    }
}

void luPool::BeginUpdate()
{
    ++m_UpdateDepth;
    // Whoever begins an update may change the list in any way.
    m_BulkAdditionsOnly = false;
    if (m_BulkBegun)
        return;
    m_BulkBegun = true;
    SendChange(luID_POOL_BEGIN_UPDATE, nullptr);
}

void luPool::EndUpdate()
{
    // A bulk update may have changed the list in place (objects taken out
    // and deleted): what searches cached may be gone.
    NoteSearchKeyChanged();
    if (m_UpdateDepth > 0)
        --m_UpdateDepth;
    else if (!m_BulkBegun)
    {
        // An end without its begin still asks the listeners to look at
        // the whole pool again, as it always did.
        SendChange(luID_POOL_END_UPDATE, nullptr);
        return;
    }
    EndBulkIfDone();
}

void luPool::BeginBatch()
{
    ++m_BatchDepth;
}

void luPool::EndBatch()
{
    if (m_BatchDepth > 0)
        --m_BatchDepth;
    EndBulkIfDone();
    if (m_BatchDepth == 0)
        m_BatchChangedOtherwise = false;
}

void luPool::NoteChangedOtherwise()
{
    m_BulkAdditionsOnly = false;
    if (m_BatchDepth > 0)
        m_BatchChangedOtherwise = true;
}

void luPool::EndBulkIfDone()
{
    if (m_UpdateDepth > 0 || m_BatchDepth > 0 || !m_BulkBegun)
        return;
    m_BulkBegun = false;
    NoteSearchKeyChanged();
    wxCommandEvent event = BuildEvent(luEVT_POOL_CHANGED, nullptr, luID_POOL_END_UPDATE, wxEmptyString);
    event.SetExtraLong(m_BulkAdditionsOnly ? kEndOfAdditions : 0);
    m_BulkAdditionsOnly = false;
    SendEvent(event);
}

bool luPool::EndsAdditionsOnly(const wxCommandEvent& event)
{
    return event.GetInt() == luID_POOL_END_UPDATE && event.GetExtraLong() == kEndOfAdditions;
}

void luPool::PostChange(int code, luObjectWithProperties* object)
{
    m_QueuedChanges.push_back(QueuedChange{code, object});
    if (m_DeliveryQueued)
        return;
    m_DeliveryQueued = true;
    m_ChangeDelivery.CallAfter([this] { DeliverQueuedChanges(); });
}

void luPool::DropQueuedChanges(const luObjectWithProperties* object)
{
    if (!object)
    {
        m_QueuedChanges.clear();
        return;
    }
    m_QueuedChanges.erase(std::remove_if(m_QueuedChanges.begin(), m_QueuedChanges.end(),
                                         [object](const QueuedChange& change)
                                         { return change.m_Object == object; }),
                          m_QueuedChanges.end());
}

std::vector<luObjectWithProperties*> luPool::GetQueuedChanges() const
{
    std::vector<luObjectWithProperties*> objects;
    for (const QueuedChange& change : m_QueuedChanges)
        objects.push_back(change.m_Object);
    return objects;
}

void luPool::DeliverQueuedChanges()
{
    m_DeliveryQueued = false;
    // One at a time from the front: a listener may take out (and so drop
    // the notices of) an object whose notice is still waiting.
    while (!m_QueuedChanges.empty())
    {
        const QueuedChange change = m_QueuedChanges.front();
        m_QueuedChanges.pop_front();
        // Whoever deleted an object without telling the pool (and so
        // without dropping its notices) has at least taken it out.
        if (change.m_Object && !Contains(change.m_Object))
            continue;
        SendChange(change.m_Code, change.m_Object);
    }
}

luObjectWithPropertiesPool* luPool::Query(const wxString& filter)
{
    return m_Query->GetResult(filter);
}

void luPool::QueryInto(luObjectWithPropertiesPool* list, const wxString& filter)
{
    if (list)
        m_Query->SelectInto(list, filter);
}

luObjectWithPropertiesPool* luPool::QuerySelected(const wxString& filter)
{
    luObjectWithPropertiesPool* result = m_Query->GetResult(filter);
    std::vector<luObjectWithProperties*>& items = result->GetVector();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](luObjectWithProperties* object) { return !object->IsSelected(); }),
                items.end());
    return result;
}

void luPool::QuerySelectedInto(luObjectWithPropertiesPool* list, const wxString& filter)
{
    if (!list)
        return;
    for (luObjectWithProperties* object : *m_Query->GetResult(filter))
    {
        if (object->IsSelected())
            list->Append(object);
    }
}

luObjectWithProperties* luPool::FindFirstSelected(const wxString& filter)
{
    for (luObjectWithProperties* object : *m_Query->GetResult(filter))
    {
        if (object->IsSelected())
            return object;
    }
    return nullptr;
}
