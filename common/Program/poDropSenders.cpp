#include "common/Program/poDropSenders.h"

#include "Platform/luIpv4Address.h"

#include <algorithm>

void poDropSenders::Add(uint32_t sender, uint64_t count, uint64_t taken)
{
    if (count == 0)
        return;
    m_Total += count;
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
    return m_Used == 0 ? 0 : Sorted()[0].m_Sender;
}

wxString poDropSenders::Describe() const
{
    if (m_Used == 0)
        return wxString();
    const std::array<Place, kTracked> sorted = Sorted();
    wxString text = ", from ";
    uint64_t named = 0;
    const size_t count = std::min(m_Used, kNamed);
    for (size_t i = 0; i < count; ++i)
    {
        const uint64_t sure = sorted[i].m_Count - sorted[i].m_TakenOver;
        text += wxString::Format("%s%s (%llu)", i == 0 ? "" : ", ", luIpv4Address::ToText(sorted[i].m_Sender),
                                 static_cast<unsigned long long>(sure));
        named += sure;
    }
    if (m_Total > named)
        text += wxString::Format(", others (%llu)", static_cast<unsigned long long>(m_Total - named));
    return text;
}

void poDropSenders::Clear()
{
    m_Places = {};
    m_Used = 0;
    m_Arrivals = 0;
    m_Total = 0;
}
