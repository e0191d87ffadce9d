/*
 * Turns the system's interface list into luHostInterface values. ListUp walks the getifaddrs list,
 * keeps the IPv4 entries of interfaces that are up and stores their addresses in numeric form
 * through NumericOf. The LowFirst accessors convert the stored values on each call.
 */
#include "Platform/luHostInterface.h"

#include "Platform/luIpv4Address.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace
{
uint32_t NumericOf(const sockaddr* address)
{
    // A missing or non-IPv4 address becomes 0, which ListUp takes as "no broadcast address given".
    if (address == nullptr || address->sa_family != AF_INET)
        return 0;
    return luIpv4Address::FromNetworkOrder(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}
} // namespace

uint32_t luHostInterface::GetAddressLowFirst() const
{
    return luIpv4Address::ToLowFirst(m_Address);
}

uint32_t luHostInterface::GetMaskLowFirst() const
{
    return luIpv4Address::ToLowFirst(m_Mask);
}

uint32_t luHostInterface::GetBroadcastLowFirst() const
{
    return luIpv4Address::ToLowFirst(m_Broadcast);
}

std::vector<luHostInterface> luHostInterface::ListUp()
{
    std::vector<luHostInterface> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return result;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        // getifaddrs also lists entries without an address and those of other families.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if ((entry->ifa_flags & IFF_UP) == 0)
            continue;
        luHostInterface item;
        item.m_Name = wxString::FromUTF8(entry->ifa_name ? entry->ifa_name : "");
        item.m_Address = NumericOf(entry->ifa_addr);
        item.m_Mask = NumericOf(entry->ifa_netmask);
        item.m_IsLoopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        item.m_CanMulticast = (entry->ifa_flags & IFF_MULTICAST) != 0;
        if ((entry->ifa_flags & IFF_BROADCAST) != 0 && NumericOf(entry->ifa_broadaddr) != 0)
            item.m_Broadcast = NumericOf(entry->ifa_broadaddr);
        else
            item.m_Broadcast = item.m_Address | ~item.m_Mask;
        result.push_back(item);
    }
    freeifaddrs(list);
    return result;
}
