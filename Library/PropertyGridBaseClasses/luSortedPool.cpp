#include "Library/PropertyGridBaseClasses/luSortedPool.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------------------
// Marker tree

namespace
{
// Hashes the text where it lies, without a copy.
struct luTextHash
{
    size_t operator()(const wxString& text) const
    {
        return std::hash<std::wstring_view>()(std::wstring_view(text.wc_str(), text.length()));
    }
};
} // namespace

// The markers of one level inside one group, in order of creation. Their
// values are distinct (a marker is only created for a value that has none),
// so an index by value finds "the first marker with this value" at once.
class luSortedPool::luMarkerList
{
public:
    luMarkerList();
    ~luMarkerList();

    luMarker* Find(const wxString& value) const;
    luMarker* Append(const wxString& value, int start, int level);
    bool IsEmpty() const { return m_Items.empty(); }
    // Every start, on every level below this list, at or behind the
    // removed position moves one place forward.
    void MoveStartsAfterRemoval(int position);
    void Clear();

private:
    std::vector<std::unique_ptr<luMarker>> m_Items;
    std::unordered_map<wxString, luMarker*, luTextHash> m_Index;
};

class luSortedPool::luMarker
{
public:
    luMarker(const wxString& value, int start, int level) : m_Value(value), m_Start(start), m_Level(level) {}

    // The value text of the level's sort key, shared by the group.
    wxString m_Value;
    // The list index at which the scan for the group starts.
    int m_Start;
    // The index of the sort key the marker stands for.
    int m_Level;
    luMarkerList m_Children;
};

luSortedPool::luMarkerList::luMarkerList() = default;

luSortedPool::luMarkerList::~luMarkerList() = default;

luSortedPool::luMarker* luSortedPool::luMarkerList::Find(const wxString& value) const
{
    const auto found = m_Index.find(value);
    return found == m_Index.end() ? nullptr : found->second;
}

luSortedPool::luMarker* luSortedPool::luMarkerList::Append(const wxString& value, int start, int level)
{
    m_Items.push_back(std::make_unique<luMarker>(value, start, level));
    luMarker* marker = m_Items.back().get();
    m_Index.emplace(value, marker);
    return marker;
}

void luSortedPool::luMarkerList::MoveStartsAfterRemoval(int position)
{
    for (const std::unique_ptr<luMarker>& marker : m_Items)
    {
        if (marker->m_Start >= position)
            --marker->m_Start;
        marker->m_Children.MoveStartsAfterRemoval(position);
    }
}

void luSortedPool::luMarkerList::Clear()
{
    m_Index.clear();
    m_Items.clear();
}

// ---------------------------------------------------------------------------
// Sort-key values read once per object

struct luSortedPool::luSortValue
{
    wxString m_Text;
    double m_Number = 0;
    // The object has a property with the key.
    bool m_Present = false;
    bool m_IsNumber = false;

    bool operator==(const luSortValue& other) const
    {
        return m_Present == other.m_Present && m_Text.length() == other.m_Text.length() &&
               m_Text == other.m_Text;
    }
};

struct luSortedPool::luSortRecord
{
    // One value per sort key, in key order.
    std::vector<luSortValue> m_Values;
    // How many entries of the object the list holds.
    int m_Entries = 0;
    // The object has every non-empty key and no key reads as an unordered
    // number: among such objects the comparison is a total order.
    bool m_Complete = true;
};

// The values of the objects in the list, and whether the list is known to
// be in order. While it is (and every object is complete), the first
// object that a new one precedes can be found by binary search: the test
// "the new object comes first" is false up to some index and true after.
class luSortedPool::luSortCache
{
public:
    void SetKeys(const wxArrayString& keys) { m_Keys = keys; }
    void Reset();
    // Reads the values again for every object of the list.
    void Rebuild(const luObjectWithPropertiesPool& list);

    luSortRecord Read(const luObjectWithProperties* object) const;
    // The record of an object of the list (read now if it was missing).
    const luSortRecord& Get(const luObjectWithProperties* object);
    // A new entry of the object: its values are read afresh.
    const luSortRecord& Enter(const luObjectWithProperties* object);
    void Leave(const luObjectWithProperties* object);

    // 1 when a comes first, -1 when b does, 0 when they count as equal.
    int Compare(const luSortRecord& a, const luSortRecord& b) const;
    static int CompareValues(const luSortValue& a, const luSortValue& b);

    // Remembers how the list looks after a change made here, so that a
    // change made through the plain pool's Add or Remove is noticed.
    void Track(const luObjectWithPropertiesPool& list);
    bool IsTracked(const luObjectWithPropertiesPool& list) const;

    bool m_Sorted = true;

private:
    wxArrayString m_Keys;
    std::unordered_map<const luObjectWithProperties*, luSortRecord> m_Records;
    size_t m_TrackedCount = 0;
    const luObjectWithProperties* m_TrackedFirst = nullptr;
    const luObjectWithProperties* m_TrackedLast = nullptr;
};

void luSortedPool::luSortCache::Track(const luObjectWithPropertiesPool& list)
{
    m_TrackedCount = list.GetCount();
    m_TrackedFirst = list.GetFirst();
    m_TrackedLast = list.GetLast();
}

bool luSortedPool::luSortCache::IsTracked(const luObjectWithPropertiesPool& list) const
{
    return m_TrackedCount == list.GetCount() && m_TrackedFirst == list.GetFirst() &&
           m_TrackedLast == list.GetLast();
}

void luSortedPool::luSortCache::Reset()
{
    m_Records.clear();
    m_Sorted = true;
    m_TrackedCount = 0;
    m_TrackedFirst = nullptr;
    m_TrackedLast = nullptr;
}

void luSortedPool::luSortCache::Rebuild(const luObjectWithPropertiesPool& list)
{
    m_Records.clear();
    m_Sorted = true;
    const luSortRecord* previous = nullptr;
    for (luObjectWithProperties* object : list)
    {
        auto found = m_Records.find(object);
        if (found == m_Records.end())
            found = m_Records.emplace(object, Read(object)).first;
        luSortRecord& record = found->second;
        ++record.m_Entries;
        if (!record.m_Complete || (previous && Compare(record, *previous) == 1))
            m_Sorted = false;
        previous = &record;
    }
    Track(list);
}

luSortedPool::luSortRecord luSortedPool::luSortCache::Read(const luObjectWithProperties* object) const
{
    luSortRecord record;
    record.m_Values.resize(m_Keys.GetCount());
    for (size_t i = 0; i < m_Keys.GetCount(); ++i)
    {
        // An empty key matches no property.
        if (m_Keys[i].empty())
            continue;
        luSortValue& value = record.m_Values[i];
        const luProperty* property = object->FindProperty(m_Keys[i]);
        if (!property)
        {
            record.m_Complete = false;
            continue;
        }
        value.m_Present = true;
        value.m_Text = property->GetValueAsString();
        // "nan" sorts as text, as luValueText::CompareTexts sorts it.
        value.m_IsNumber =
            luValueText::ReadsAsNumber(value.m_Text, &value.m_Number) && !std::isnan(value.m_Number);
    }
    return record;
}

const luSortedPool::luSortRecord& luSortedPool::luSortCache::Get(const luObjectWithProperties* object)
{
    auto found = m_Records.find(object);
    if (found != m_Records.end())
        return found->second;
    luSortRecord& record = m_Records.emplace(object, Read(object)).first->second;
    record.m_Entries = 1;
    return record;
}

const luSortedPool::luSortRecord& luSortedPool::luSortCache::Enter(const luObjectWithProperties* object)
{
    luSortRecord fresh = Read(object);
    auto found = m_Records.find(object);
    if (found == m_Records.end())
    {
        fresh.m_Entries = 1;
        return m_Records.emplace(object, std::move(fresh)).first->second;
    }
    luSortRecord& record = found->second;
    // The object is in the list already and its values changed since they
    // were read: the entries there may now be out of order.
    if (record.m_Values != fresh.m_Values)
        m_Sorted = false;
    record.m_Values = std::move(fresh.m_Values);
    record.m_Complete = fresh.m_Complete;
    ++record.m_Entries;
    return record;
}

void luSortedPool::luSortCache::Leave(const luObjectWithProperties* object)
{
    auto found = m_Records.find(object);
    if (found == m_Records.end())
        return;
    if (--found->second.m_Entries <= 0)
        m_Records.erase(found);
}

int luSortedPool::luSortCache::Compare(const luSortRecord& a, const luSortRecord& b) const
{
    const size_t count = std::min(a.m_Values.size(), b.m_Values.size());
    for (size_t i = 0; i < count; ++i)
    {
        const luSortValue& x = a.m_Values[i];
        const luSortValue& y = b.m_Values[i];
        // A key that one of them lacks does not decide.
        if (!x.m_Present || !y.m_Present)
            continue;
        const int result = CompareValues(x, y);
        if (result != 0)
            return result;
    }
    return 0;
}

int luSortedPool::luSortCache::CompareValues(const luSortValue& a, const luSortValue& b)
{
    // The text ordering of luValueText::CompareTexts, on values read once,
    // with the sign turned: 1 when a comes first. Equal texts of ordered
    // numbers are equal numbers, so those skip the text comparison.
    if (a.m_IsNumber && b.m_IsNumber && !std::isnan(a.m_Number) && !std::isnan(b.m_Number))
    {
        if (a.m_Number == b.m_Number)
            return 0;
        return a.m_Number < b.m_Number ? 1 : -1;
    }
    if (a.m_Text.length() == b.m_Text.length() && a.m_Text == b.m_Text)
        return 0;
    if (a.m_IsNumber && b.m_IsNumber)
    {
        if (a.m_Number == b.m_Number)
            return 0;
        // A comparison that cannot be ordered (not a number) puts b first.
        return a.m_Number < b.m_Number ? 1 : -1;
    }
    if (a.m_IsNumber)
        return 1;
    if (b.m_IsNumber)
        return -1;
    return a.m_Text.compare(b.m_Text) < 0 ? 1 : -1;
}

// ---------------------------------------------------------------------------
// The pool

luSortedPool::luSortedPool(int capacity)
    : luPool(capacity), m_Markers(new luMarkerList), m_Cache(new luSortCache)
{
}

luSortedPool::luSortedPool(const wxString& sortKeys, int capacity) : luSortedPool(capacity)
{
    for (const wxString& key : luProperty::SplitString(sortKeys, ','))
        AddSortKey(key, -1);
}

luSortedPool::~luSortedPool()
{
    m_Markers->Clear();
}

void luSortedPool::AddSortKey(const wxString& key, int position)
{
    if (position < 0 || position >= static_cast<int>(m_SortKeys.GetCount()))
        m_SortKeys.Add(key);
    else
        m_SortKeys.Insert(key, position);
    // The objects already in the pool stay where they are; only the values
    // kept for them must cover the new key.
    m_Cache->SetKeys(m_SortKeys);
    m_Cache->Rebuild(Entries());
}

void luSortedPool::SyncCache()
{
    if (!m_Cache->IsTracked(Entries()))
        m_Cache->Rebuild(Entries());
}

bool luSortedPool::Add(luObjectWithProperties* object, bool notify, bool, bool fast)
{
    if (!object)
        return false;
    if (m_SortKeys.IsEmpty())
        return luPool::Add(object, notify, false);
    // A full pool refuses the object, as the plain pool does.
    if (static_cast<long long>(Entries().GetCount()) >= m_Capacity)
        return false;
    SyncCache();
    const luSortRecord& record = m_Cache->Enter(object);
    luMarker* marker = FindDeepestMarker(object);
    if (!marker)
    {
        // A new value of the first key opens a group at the end.
        InsertAt(Entries().GetCount(), object, record);
        luMarker* top = m_Markers->Append(object->GetValueString(m_SortKeys[0]), 0, 0);
        CreateMarkerChain(top, object, 0);
        m_LastCount = static_cast<int>(Entries().GetCount());
        if (notify)
            SendChange(luID_POOL_SORTED, nullptr);
        return true;
    }
    const size_t index = InsertByScanning(object, record, marker, fast);
    if (marker->m_Level < static_cast<int>(m_SortKeys.GetCount()) - 2)
    {
        luMarker* child = AddChildMarker(marker, object, static_cast<int>(index));
        CreateMarkerChain(child, object, static_cast<int>(index));
    }
    // Listeners keep their views in the pool's order, so this goes out
    // whether or not notification was asked for.
    SendChange(luID_POOL_SORTED, nullptr);
    return false;
}

luSortedPool::luMarker* luSortedPool::FindDeepestMarker(luObjectWithProperties* object) const
{
    const luMarkerList* markers = m_Markers.get();
    luMarker* deepest = nullptr;
    size_t level = 0;
    while (level < m_SortKeys.GetCount())
    {
        luMarker* marker = markers->Find(object->GetValueString(m_SortKeys[level]));
        if (!marker)
            break;
        deepest = marker;
        if (marker->m_Children.IsEmpty())
            break;
        markers = &marker->m_Children;
        ++level;
    }
    return deepest;
}

luSortedPool::luMarker* luSortedPool::AddChildMarker(luMarker* parent, luObjectWithProperties* object,
                                                     int start)
{
    const int level = parent->m_Level + 1;
    return parent->m_Children.Append(object->GetValueString(m_SortKeys[level]), start, level);
}

void luSortedPool::CreateMarkerChain(luMarker* marker, luObjectWithProperties* object, int start)
{
    while (marker->m_Level < static_cast<int>(m_SortKeys.GetCount()) - 2)
        marker = AddChildMarker(marker, object, start);
}

size_t luSortedPool::InsertByScanning(luObjectWithProperties* object, const luSortRecord& record,
                                      const luMarker* marker, bool fast)
{
    bool scanFast = fast;
    for (;;)
    {
        const size_t count = Entries().GetCount();
        const long long wanted = scanFast ? static_cast<long long>(m_LastCount) - 1 : marker->m_Start;
        const size_t start = wanted < 0 ? 0 : std::min(static_cast<size_t>(wanted), count);
        const size_t stop = FindStop(record, start, scanFast);
        // The input was not in order after all: place the object properly.
        if (stop < count && scanFast)
        {
            scanFast = false;
            continue;
        }
        InsertAt(stop, object, record);
        if (stop == count && scanFast)
            m_LastCount = static_cast<int>(Entries().GetCount());
        return stop;
    }
}

size_t luSortedPool::FindStop(const luSortRecord& record, size_t start, bool fast)
{
    const std::vector<luObjectWithProperties*>& items = Entries().GetVector();
    const size_t count = items.size();
    if (start >= count)
        return count;
    if (m_Cache->m_Sorted && record.m_Complete)
    {
        // In an ordered list, the new object precedes something at or after
        // the start exactly when it precedes the last object.
        if (fast && m_Cache->Compare(record, m_Cache->Get(items.back())) != 1)
            return count;
        const auto stop =
            std::partition_point(items.begin() + static_cast<std::ptrdiff_t>(start), items.end(),
                                 [&](const luObjectWithProperties* other)
                                 { return m_Cache->Compare(record, m_Cache->Get(other)) != 1; });
        return static_cast<size_t>(stop - items.begin());
    }
    // Equal objects are passed, so the new one goes behind them.
    for (size_t i = start; i < count; ++i)
    {
        if (m_Cache->Compare(record, m_Cache->Get(items[i])) == 1)
            return i;
    }
    return count;
}

void luSortedPool::InsertAt(size_t index, luObjectWithProperties* object, const luSortRecord& record)
{
    const std::vector<luObjectWithProperties*>& items = Entries().GetVector();
    bool sorted = m_Cache->m_Sorted && record.m_Complete;
    // The scan only looks forward from its start: an object before the
    // place may still come after the new one.
    if (sorted && index > 0 && m_Cache->Compare(record, m_Cache->Get(items[index - 1])) == 1)
        sorted = false;
    if (sorted && index < items.size() && m_Cache->Compare(m_Cache->Get(items[index]), record) == 1)
        sorted = false;
    InsertEntry(index, object);
    m_Cache->m_Sorted = sorted;
    m_Cache->Track(Entries());
}

void luSortedPool::Remove(luObjectWithProperties* object)
{
    if (!object)
        return;
    const long index = Entries().IndexOf(object);
    if (index < 0)
        return;
    if (!m_SortKeys.IsEmpty())
        SyncCache();
    // The pool's Remove (notify, first only, no deletion) of the entry
    // found, with the bookkeeping done before the removal is announced, so
    // that a listener that adds an object finds everything in step.
    EraseEntry(static_cast<size_t>(index));
    m_Markers->MoveStartsAfterRemoval(static_cast<int>(index));
    if (!m_SortKeys.IsEmpty())
    {
        m_Cache->Leave(object);
        m_Cache->Track(Entries());
    }
    SendChange(luID_POOL_OBJECT_REMOVED, object);
}

void luSortedPool::Clear(bool notify, bool deleteObjects, bool deselect)
{
    m_Markers->Clear();
    m_Cache->Reset();
    luPool::Clear(notify, deleteObjects, deselect);
}

luObjectWithProperties* luSortedPool::GetNext(luObjectWithProperties* object, bool wrap)
{
    const long index = Entries().IndexOf(object);
    if (index < 0)
        return nullptr;
    if (static_cast<size_t>(index) + 1 < Entries().GetCount())
        return Entries()[index + 1];
    return wrap ? Entries().GetFirst() : nullptr;
}

luObjectWithProperties* luSortedPool::GetPrevious(luObjectWithProperties* object, bool wrap)
{
    const long index = Entries().IndexOf(object);
    if (index > 0)
        return Entries()[index - 1];
    return wrap ? Entries().GetLast() : nullptr;
}

int luSortedPool::CompareValueTexts(const wxString& a, const wxString& b)
{
    return luValueText::CompareTexts(a, b);
}
