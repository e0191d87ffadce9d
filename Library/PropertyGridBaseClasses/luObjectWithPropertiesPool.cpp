/*
 * Edits and searches a plain list of object pointers by position or by identity. Removing an entry
 * never deletes the object, and the same object may be listed more than once. Searches run from
 * the front, so their cost grows with the list.
 */
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"

#include <algorithm>

void luObjectWithPropertiesPool::Insert(size_t index, luObjectWithProperties* object)
{
    if (index >= m_Items.size())
        m_Items.push_back(object);
    else
        m_Items.insert(m_Items.begin() + static_cast<std::ptrdiff_t>(index), object);
}

// An index past the end is ignored.
void luObjectWithPropertiesPool::Erase(size_t index)
{
    if (index < m_Items.size())
        m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(index));
}

bool luObjectWithPropertiesPool::DeleteObject(luObjectWithProperties* object)
{
    auto it = std::find(m_Items.begin(), m_Items.end(), object);
    if (it == m_Items.end())
        return false;
    m_Items.erase(it);
    return true;
}

long luObjectWithPropertiesPool::IndexOf(const luObjectWithProperties* object) const
{
    auto it = std::find(m_Items.begin(), m_Items.end(), object);
    return it == m_Items.end() ? -1 : static_cast<long>(it - m_Items.begin());
}
