/*
 * Judges how new the senders of a cause are and remembers them for a minute. Note drops the
 * expired ones, judges, then records. The map finds an address and the list keeps the same
 * addresses by when they were last seen, so the two have to change together.
 */
#include "common/Program/poCauseSenders.h"

#include <iterator>

void poCauseSenders::Clear()
{
    m_Seen.clear();
    m_Order.clear();
    m_Latest = 0;
}

void poCauseSenders::Forget(int64_t now)
{
    if (now < m_Latest)
    {
        Clear();
        return;
    }
    m_Latest = now;
    // The oldest come first, so the first entry still young enough ends the search: one seen at
    // 1000 stays at 60999 and goes at 61000.
    while (!m_Order.empty())
    {
        auto found = m_Seen.find(m_Order.front());
        if (found != m_Seen.end() && now - found->second.m_At < kMemoryMilliseconds)
            break;
        if (found != m_Seen.end())
            m_Seen.erase(found);
        m_Order.pop_front();
    }
}

void poCauseSenders::See(uint32_t sender, int64_t now)
{
    auto found = m_Seen.find(sender);
    if (found != m_Seen.end())
    {
        found->second.m_At = now;
        if (found->second.m_Causes < kCausesToTakePart)
            ++found->second.m_Causes;
        // Moving the node within the list keeps m_Place valid.
        m_Order.splice(m_Order.end(), m_Order, found->second.m_Place);
        return;
    }
    if (m_Seen.size() >= kTracked)
    {
        m_Seen.erase(m_Order.front());
        m_Order.pop_front();
    }
    m_Order.push_back(sender);
    Seen seen;
    seen.m_At = now;
    seen.m_Causes = 1;
    seen.m_Place = std::prev(m_Order.end());
    m_Seen.emplace(sender, seen);
}

poCauseSenders::Novelty poCauseSenders::Note(const std::vector<uint32_t>& senders, int64_t now)
{
    Forget(now);
    size_t known = 0;
    size_t counted = 0;
    for (uint32_t sender : senders)
    {
        if (sender == 0)
            continue;
        ++counted;
        auto found = m_Seen.find(sender);
        if (found != m_Seen.end() && found->second.m_Causes >= kCausesToTakePart)
            ++known;
    }
    // Recorded only after the judging, so that a cause does not make its own senders known.
    for (uint32_t sender : senders)
    {
        if (sender != 0)
            See(sender, now);
    }
    if (counted == 0 || known == counted)
        return kKnown;
    return known == 0 ? kAllNew : kPartlyNew;
}
