#pragma once

#include <wx/string.h>

#include <cstdint>

// IPv4 addresses as the network model keeps them, and their other forms.
//
// Numeric form: the first octet in the most significant byte, so that
// a.b.c.d is a * 2^24 + b * 2^16 + c * 2^8 + d. Everything in the network
// model uses it; 0 means "no address".
//
// Low-first form: the first octet in the least significant byte,
// o1 + o2 * 2^8 + o3 * 2^16 + o4 * 2^24. The host-interface lists are kept
// this way (it is what the addresses look like when the bytes the system
// stores are read as a number on a little-endian machine). It is computed
// from the octets here, so it does not depend on the machine.
//
// Network order: the four bytes in memory, first octet first, as the
// socket calls take them (in_addr::s_addr).
class luIpv4Address
{
public:
    static uint32_t FromOctets(uint8_t first, uint8_t second, uint8_t third, uint8_t fourth);
    // Octet 0 is the first one written.
    static uint8_t GetOctet(uint32_t numeric, int index);

    // "%d.%d.%d.%d", first octet first.
    static wxString ToText(uint32_t numeric);
    // Only a dotted quad of four decimal numbers 0..255 is taken; false
    // (and the result untouched) for anything else.
    static bool FromText(const wxString& text, uint32_t* numeric);

    static uint32_t ToLowFirst(uint32_t numeric);
    static uint32_t FromLowFirst(uint32_t lowFirst);

    // The value to put into / read out of in_addr::s_addr.
    static uint32_t ToNetworkOrder(uint32_t numeric);
    static uint32_t FromNetworkOrder(uint32_t networkOrder);

    static bool IsMulticast(uint32_t numeric) { return (numeric & 0xF0000000u) == 0xE0000000u; }
    static bool IsLoopback(uint32_t numeric) { return (numeric >> 24) == 127; }

    static constexpr uint32_t kAny = 0;
    static constexpr uint32_t kLoopback = 0x7F000001u;
    static constexpr uint32_t kLimitedBroadcast = 0xFFFFFFFFu;
};
