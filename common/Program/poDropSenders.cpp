#include "common/Program/poDropSenders.h"

#include "Platform/luIpv4Address.h"

#include <algorithm>
#include <cmath>

void poDropSenders::Add(uint32_t sender, uint64_t count, uint64_t taken)
{
    if (count == 0)
        return;
    m_Total += count;
    NoteSeen(sender);
    for (size_t i = 0; i < m_Used; ++i)
    {
        if (m_Places[i].m_Sender == sender)
        {
            m_Places[i].m_Count += count;
            m_Places[i].m_TakenOver += taken;
            return;
        }
    }
    if (m_Used < kTracked)
    {
        m_Places[m_Used].m_Sender = sender;
        m_Places[m_Used].m_Count = count;
        m_Places[m_Used].m_TakenOver = taken;
        m_Places[m_Used].m_Since = ++m_Arrivals;
        ++m_Used;
        return;
    }
    // The place of the sender that surely sent least, the one that came
    // first among equals: a sender that keeps sending is not pushed out by
    // many that send once, and one that took a place has a turn to show it
    // keeps sending.
    Place* least = &m_Places[0];
    for (size_t i = 1; i < m_Used; ++i)
    {
        const uint64_t sure = m_Places[i].m_Count - m_Places[i].m_TakenOver;
        const uint64_t leastSure = least->m_Count - least->m_TakenOver;
        if (sure < leastSure || (sure == leastSure && m_Places[i].m_Since < least->m_Since))
            least = &m_Places[i];
    }
    m_Crowded = true;
    least->m_Sender = sender;
    least->m_TakenOver = least->m_Count + taken;
    least->m_Count += count;
    least->m_Since = ++m_Arrivals;
}

void poDropSenders::Add(const poDropSenders& other)
{
    // The places hold every count the other table took (a sender pushed
    // out leaves its count to the one that took its place).
    for (size_t i = 0; i < other.m_Used; ++i)
        Add(other.m_Places[i].m_Sender, other.m_Places[i].m_Count, other.m_Places[i].m_TakenOver);
    m_Crowded = m_Crowded || other.m_Crowded;
    for (size_t i = 0; i < kSeenWords; ++i)
        m_Seen[i] |= other.m_Seen[i];
}

void poDropSenders::NoteSeen(uint32_t sender)
{
    // Mixed well: the addresses of a flood are often consecutive.
    uint64_t h = static_cast<uint64_t>(sender) + 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    const size_t bit = static_cast<size_t>(h % (kSeenWords * 64));
    m_Seen[bit / 64] |= uint64_t(1) << (bit % 64);
}

uint64_t poDropSenders::SendersSeen() const
{
    // Of m bits, z still clear after n senders: n is about m ln(m / z).
    const double bits = static_cast<double>(kSeenWords * 64);
    size_t set = 0;
    for (uint64_t word : m_Seen)
    {
        for (; word != 0; word &= word - 1)
            ++set;
    }
    const double clear = bits - static_cast<double>(set);
    if (clear < 1)
        return 0;
    return static_cast<uint64_t>(std::llround(bits * std::log(bits / clear)));
}

uint64_t poDropSenders::CountOf(uint32_t sender) const
{
    for (size_t i = 0; i < m_Used; ++i)
    {
        if (m_Places[i].m_Sender == sender)
            return m_Places[i].m_Count;
    }
    return 0;
}

std::array<poDropSenders::Place, poDropSenders::kTracked> poDropSenders::Sorted() const
{
    std::array<Place, kTracked> sorted = m_Places;
    std::stable_sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(m_Used),
                     [](const Place& a, const Place& b)
                     { return a.m_Count - a.m_TakenOver > b.m_Count - b.m_TakenOver; });
    return sorted;
}

uint32_t poDropSenders::GetBusiest() const
{
    if (m_Used == 0)
        return 0;
    // Among many senders that each surely sent once, none is the busiest.
    const Place top = Sorted()[0];
    return top.m_TakenOver == 0 || top.m_Count - top.m_TakenOver >= 2 ? top.m_Sender : 0;
}

wxString poDropSenders::Describe() const
{
    if (m_Used == 0)
        return wxString();
    const std::array<Place, kTracked> sorted = Sorted();
    wxString text;
    uint64_t named = 0;
    size_t count = 0;
    for (size_t i = 0; i < m_Used && count < kNamed; ++i)
    {
        // A count that is not sure is said as what it surely is, and a
        // sender that surely sent once is not named for it.
        const uint64_t sure = sorted[i].m_Count - sorted[i].m_TakenOver;
        const bool exact = sorted[i].m_TakenOver == 0;
        if (!exact && sure < 2)
            continue;
        text += wxString::Format(exact ? "%s%s (%llu)" : "%s%s (at least %llu)", count == 0 ? ", from " : ", ",
                                 luIpv4Address::ToText(sorted[i].m_Sender), static_cast<unsigned long long>(sure));
        named += sure;
        ++count;
    }
    if (count > 0 || !m_Crowded)
    {
        if (m_Total > named)
            text += wxString::Format(", others (%llu)", static_cast<unsigned long long>(m_Total - named));
        return text;
    }
    // More senders than the table holds, none of them surely more than
    // once: how many there were, about.
    const uint64_t seen = SendersSeen();
    if (seen == 0)
        return ", from thousands of senders";
    return wxString::Format(", from about %llu senders", static_cast<unsigned long long>(seen));
}

void poDropSenders::Clear()
{
    m_Places = {};
    m_Used = 0;
    m_Arrivals = 0;
    m_Total = 0;
    m_Crowded = false;
    m_Seen = {};
}
