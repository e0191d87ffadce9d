/*
 * Implements the ring: Push and Pop advance separate indices, and the shared count tells full from
 * empty when these are equal.
 */
#include "Library/object/luObjectQueue.h"

#include <vector>

luObjectQueue::luObjectQueue(int capacity) : m_Capacity(capacity > 0 ? capacity : 0)
{
    // A capacity of 0 still gets one slot, though Push then refuses everything.
    m_Items = new void*[m_Capacity > 0 ? m_Capacity : 1];
}

luObjectQueue::~luObjectQueue()
{
    delete[] m_Items;
}

bool luObjectQueue::Push(void* pointer)
{
    if (m_Count >= m_Capacity)
        return false;
    m_Items[m_WriteIndex] = pointer;
    // With capacity 3 the index runs 0, 1, 2, 0.
    if (++m_WriteIndex >= m_Capacity)
        m_WriteIndex = 0;
    ++m_Count;
    return true;
}

void* luObjectQueue::Pop()
{
    if (m_Count == 0)
        return nullptr;
    void* pointer = m_Items[m_ReadIndex];
    --m_Count;
    if (++m_ReadIndex >= m_Capacity)
        m_ReadIndex = 0;
    return pointer;
}

void luObjectQueue::Remove(void* pointer)
{
    std::vector<void*> kept;
    kept.reserve(m_Count);
    while (m_Count > 0)
    {
        void* item = Pop();
        if (item != pointer)
            kept.push_back(item);
    }
    // Cannot overflow, as no more goes back than was popped.
    for (void* item : kept)
        Push(item);
}
