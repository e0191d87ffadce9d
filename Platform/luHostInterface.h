#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

// One IPv4 address of a network interface of this host that is up.
// Addresses are in numeric form (first octet in the most significant byte,
// see luIpv4Address); the host-interface lists of the network model want
// the low-first form, which the Get...LowFirst accessors give.
class luHostInterface
{
public:
    wxString m_Name;          // the system's interface name, e.g. "lo", "eth0"
    uint32_t m_Address = 0;   // numeric form
    uint32_t m_Mask = 0;      // numeric form
    uint32_t m_Broadcast = 0; // the interface's broadcast address; address OR NOT mask when it has none
    bool m_IsLoopback = false;
    bool m_CanMulticast = false;

    uint32_t GetAddressLowFirst() const;
    uint32_t GetMaskLowFirst() const;
    uint32_t GetBroadcastLowFirst() const;

    // Every IPv4 address of every interface that is up, in the order the
    // system lists them (an interface with several addresses appears once
    // per address). Empty when the system cannot list them.
    static std::vector<luHostInterface> ListUp();
};
