#include "PropertyGridBaseClasses/luSortedPool.h"

#include "PropertyGridBaseClasses/luObjectWithProperties.h"
#include "PropertyGridBaseClasses/luValueText.h"

// Placeholder until the marker tree lands: keeps arrival order.
struct luSortedPool::Impl
{
};

luSortedPool::luSortedPool(int capacity) : luPool(capacity), m_Impl(new Impl)
{
}

luSortedPool::luSortedPool(const wxString& sortKeys, int capacity) : luPool(capacity), m_Impl(new Impl)
{
    for (const wxString& key : luProperty::SplitString(sortKeys, ','))
        AddSortKey(key, -1);
}

luSortedPool::~luSortedPool()
{
    delete m_Impl;
}

void luSortedPool::AddSortKey(const wxString& key, int position)
{
    if (position < 0 || position >= static_cast<int>(m_SortKeys.GetCount()))
        m_SortKeys.Add(key);
    else
        m_SortKeys.Insert(key, position);
}

bool luSortedPool::Add(luObjectWithProperties* object, bool notify, bool keepExisting, bool)
{
    return luPool::Add(object, notify, keepExisting);
}

void luSortedPool::Remove(luObjectWithProperties* object)
{
    luPool::Remove(object, true, true, false);
}

void luSortedPool::Clear(bool notify, bool deleteObjects, bool deselect)
{
    luPool::Clear(notify, deleteObjects, deselect);
}

luObjectWithProperties* luSortedPool::GetNext(luObjectWithProperties* object, bool wrap)
{
    const long index = m_Objects.IndexOf(object);
    if (index < 0)
        return nullptr;
    if (static_cast<size_t>(index) + 1 < m_Objects.GetCount())
        return m_Objects[index + 1];
    return wrap ? m_Objects.GetFirst() : nullptr;
}

luObjectWithProperties* luSortedPool::GetPrevious(luObjectWithProperties* object, bool wrap)
{
    const long index = m_Objects.IndexOf(object);
    if (index > 0)
        return m_Objects[index - 1];
    return wrap ? m_Objects.GetLast() : nullptr;
}

int luSortedPool::CompareValueTexts(const wxString& a, const wxString& b)
{
    return luValueText::CompareTexts(a, b);
}
