#include "common/Program/poDropSenders.h"

#include "Platform/luIpv4Address.h"

#include <algorithm>

void poDropSenders::Add(uint32_t sender, uint64_t count)
{
    if (count == 0)
        return;
    m_Total += count;
    for (size_t i = 0; i < m_Used; ++i)
    {
        if (m_Places[i].m_Sender == sender)
        {
            m_Places[i].m_Count += count;
            return;
        }
    }
    if (m_Used < kTracked)
    {
        m_Places[m_Used].m_Sender = sender;
        m_Places[m_Used].m_Count = count;
        ++m_Used;
        return;
    }
    Place* least = &m_Places[0];
    for (size_t i = 1; i < m_Used; ++i)
    {
        if (m_Places[i].m_Count < least->m_Count)
            least = &m_Places[i];
    }
    least->m_Sender = sender;
    least->m_Count += count;
}

void poDropSenders::Add(const poDropSenders& other)
{
    // The places hold every count the other table took (a sender pushed
    // out leaves its count to the one that took its place).
    for (size_t i = 0; i < other.m_Used; ++i)
        Add(other.m_Places[i].m_Sender, other.m_Places[i].m_Count);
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

wxString poDropSenders::Describe() const
{
    if (m_Used == 0)
        return wxString();
    std::array<Place, kTracked> sorted = m_Places;
    std::stable_sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(m_Used),
                     [](const Place& a, const Place& b) { return a.m_Count > b.m_Count; });
    wxString text = ", from ";
    uint64_t named = 0;
    const size_t count = std::min(m_Used, kNamed);
    for (size_t i = 0; i < count; ++i)
    {
        text += wxString::Format("%s%s (%llu)", i == 0 ? "" : ", ", luIpv4Address::ToText(sorted[i].m_Sender),
                                 static_cast<unsigned long long>(sorted[i].m_Count));
        named += sorted[i].m_Count;
    }
    // Counts taken over from a sender pushed out may make the named seem
    // more than all: others are then none.
    if (m_Total > named)
        text += wxString::Format(", others (%llu)", static_cast<unsigned long long>(m_Total - named));
    return text;
}

void poDropSenders::Clear()
{
    m_Places = {};
    m_Used = 0;
    m_Total = 0;
}
