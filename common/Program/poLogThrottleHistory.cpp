/*
 * Keeps objects and senders in two tables of the same kind, each pairing a map by key with a list
 * of the keys in order of last meeting. A key is in both or in neither, so See and Forget change
 * them together. Note asks LendBefore about a cause first and only then records it through See.
 * Both steps change state: Lend spends from a key's allowance, See moves or adds the key.
 */
#include "common/Program/poLogThrottleHistory.h"

#include <iterator>

bool poLogThrottleHistory::Table::Lend(uint64_t key, int64_t before, int64_t now)
{
    const auto found = m_Met.find(key);
    if (found == m_Met.end() || found->second.m_First >= before)
        return false;
    Met& met = found->second;
    // The minute runs from a key's first loan: loans at 0, 10, 20 and 30 seconds use up all four,
    // one at 50 is refused, and one at 60 starts a new count.
    if (met.m_Lent == 0 || now < met.m_LentSince || now - met.m_LentSince >= kLendMilliseconds)
    {
        met.m_Lent = 0;
        met.m_LentSince = now;
    }
    if (met.m_Lent >= kLentPerMinute)
        return false;
    ++met.m_Lent;
    return true;
}

void poLogThrottleHistory::Table::See(uint64_t key, int64_t now, bool inFlood)
{
    auto found = m_Met.find(key);
    if (found != m_Met.end())
    {
        // Splicing keeps m_Place valid, and m_First is left alone, so a key met again amid a flood
        // still counts as met before it.
        m_Order.splice(m_Order.end(), m_Order, found->second.m_Place);
        return;
    }
    if (m_Met.size() >= m_Most)
    {
        // What was met before a flood is what tells a cause from it: the
        // flood's own objects and addresses never push it out.
        if (inFlood)
            return;
        // The map entry goes first, while the front of the list still holds its key.
        m_Met.erase(m_Order.front());
        m_Order.pop_front();
    }
    m_Order.push_back(key);
    Met met;
    met.m_First = now;
    met.m_Place = std::prev(m_Order.end());
    m_Met.emplace(key, met);
}

void poLogThrottleHistory::Table::Forget(uint64_t key)
{
    const auto found = m_Met.find(key);
    if (found == m_Met.end())
        return;
    m_Order.erase(found->second.m_Place);
    m_Met.erase(found);
}

void poLogThrottleHistory::Table::Clear()
{
    m_Met.clear();
    m_Order.clear();
}

bool poLogThrottleHistory::Note(const void* object, const std::vector<uint32_t>& senders, int64_t now,
                                bool inFlood, int64_t floodStart, bool lend)
{
    if (now < m_Latest)
        Clear();
    m_Latest = now;
    const uint64_t objectKey = reinterpret_cast<uintptr_t>(object);
    const bool before = inFlood && lend && LendBefore(object, senders, floodStart, now);
    if (object)
        m_Objects.See(objectKey, now, inFlood);
    for (uint32_t sender : senders)
    {
        if (sender != 0)
            m_Senders.See(sender, now, inFlood);
    }
    return before;
}

bool poLogThrottleHistory::LendBefore(const void* object, const std::vector<uint32_t>& senders, int64_t then,
                                      int64_t now)
{
    // Every one that tells the cause from the flood has told one more, so
    // that a flood's own senders soon tell none of its lines.
    bool before = object && m_Objects.Lend(reinterpret_cast<uintptr_t>(object), then, now);
    // An address listed twice in senders spends two of its loans.
    for (uint32_t sender : senders)
    {
        if (sender != 0 && m_Senders.Lend(sender, then, now))
            before = true;
    }
    return before;
}

void poLogThrottleHistory::ForgetObject(const void* object)
{
    m_Objects.Forget(reinterpret_cast<uintptr_t>(object));
}

void poLogThrottleHistory::ForgetObjects()
{
    m_Objects.Clear();
}

void poLogThrottleHistory::Clear()
{
    m_Objects.Clear();
    m_Senders.Clear();
    m_Latest = 0;
}
