/*
 * Keeps three containers in step: the records in order of arrival, the spare ones, and an index of
 * plain pointers into the records. Find reads the index alone. Add takes a spare record before it
 * allocates, which keeps records and spares together within the capacity.
 */
#include "common/PoltraObjects/Universe/poUniverseSenderTable.h"

#include <algorithm>

// At least 1, because Add on a full table dereferences the oldest record and so needs one.
poUniverseSenderTable::poUniverseSenderTable(size_t capacity) : m_Capacity(capacity < 1 ? 1 : capacity) {}

poUniverseSender* poUniverseSenderTable::Find(const poUniverseSenderKey& key) const
{
    auto it = m_Index.find(key);
    return it == m_Index.end() ? nullptr : it->second;
}

poUniverseSender* poUniverseSenderTable::Add(const poUniverseSenderKey& key)
{
    if (m_Records.size() < m_Capacity)
    {
        std::unique_ptr<poUniverseSender> record;
        if (m_Spare.empty())
        {
            record.reset(new poUniverseSender);
        }
        else
        {
            record = std::move(m_Spare.back());
            m_Spare.pop_back();
            *record = poUniverseSender();
        }
        record->m_Address = key.m_Address;
        record->m_Cid = key.m_Cid;
        poUniverseSender* added = record.get();
        m_Records.push_back(std::move(record));
        m_Index.emplace(key, added);
        return added;
    }

    // Full: the record heard least recently makes room. Its index node and
    // its memory are taken over, so a flood costs no allocation.
    m_Overflowed = true;
    auto oldest = std::min_element(
        m_Records.begin(), m_Records.end(),
        [](const std::unique_ptr<poUniverseSender>& a, const std::unique_ptr<poUniverseSender>& b)
        { return a->m_LastHeard < b->m_LastHeard; });
    // Must come before the wipe below: the old key is read from the record itself.
    auto node = m_Index.extract((*oldest)->GetKey());
    poUniverseSender* reused = oldest->get();
    *reused = poUniverseSender();
    reused->m_Address = key.m_Address;
    reused->m_Cid = key.m_Cid;
    // Moves the reused record to the back, where GetNewest looks: with B oldest, A B C becomes A C
    // B.
    std::rotate(oldest, oldest + 1, m_Records.end());
    if (node.empty())
    {
        m_Index.emplace(key, reused);
    }
    else
    {
        node.key() = key;
        node.mapped() = reused;
        m_Index.insert(std::move(node));
    }
    return reused;
}

// Frees the records, so pointers from Find or Add end here. The overflow flags stay as they are.
void poUniverseSenderTable::Clear()
{
    m_Index.clear();
    m_Records.clear();
    m_Spare.clear();
}

bool poUniverseSenderTable::TakeOverflowNotice()
{
    if (!m_Overflowed || m_OverflowReported)
        return false;
    m_OverflowReported = true;
    return true;
}
