/*
 * Converts IPv4 addresses between octets, dotted text and integers of different byte order. The
 * numeric form is the hub: each conversion starts from it or ends in it, and no state is kept
 * between calls.
 */
#include "Platform/luIpv4Address.h"

#include <arpa/inet.h>

uint32_t luIpv4Address::FromOctets(uint8_t first, uint8_t second, uint8_t third, uint8_t fourth)
{
    return (uint32_t(first) << 24) | (uint32_t(second) << 16) | (uint32_t(third) << 8) | uint32_t(fourth);
}

uint8_t luIpv4Address::GetOctet(uint32_t numeric, int index)
{
    // The mask keeps the shift between 0 and 24: index 1 shifts by 16, and index 4 wraps round to
    // octet 0.
    return uint8_t(numeric >> (8 * (3 - (index & 3))));
}

wxString luIpv4Address::ToText(uint32_t numeric)
{
    return wxString::Format("%d.%d.%d.%d", GetOctet(numeric, 0), GetOctet(numeric, 1), GetOctet(numeric, 2),
                            GetOctet(numeric, 3));
}

bool luIpv4Address::FromText(const wxString& text, uint32_t* numeric)
{
    uint32_t value = 0;
    int octets = 0;
    int digits = 0;
    uint32_t octet = 0;
    for (wxString::const_iterator it = text.begin();; ++it)
    {
        const bool atEnd = it == text.end();
        // The end of the text counts as one more dot, so the last octet is stored by the same code
        // as the others.
        const wxUniChar c = atEnd ? wxUniChar('.') : *it;
        if (c >= '0' && c <= '9')
        {
            octet = octet * 10 + uint32_t(c.GetValue() - '0');
            // Checked after each digit, so octet cannot overflow; "256" and "0001" are both
            // refused.
            if (++digits > 3 || octet > 255)
                return false;
            continue;
        }
        // No digits means empty text, a doubled dot or a trailing one; four octets already stored
        // means a fifth number.
        if (c != '.' || digits == 0 || octets == 4)
            return false;
        value = (value << 8) | octet;
        ++octets;
        octet = 0;
        digits = 0;
        if (atEnd)
            break;
    }
    if (octets != 4)
        return false;
    if (numeric)
        *numeric = value;
    return true;
}

uint32_t luIpv4Address::ToLowFirst(uint32_t numeric)
{
    // Reverses the four bytes: 0x7F000001 becomes 0x0100007F.
    return ((numeric & 0xFFu) << 24) | ((numeric & 0xFF00u) << 8) | ((numeric >> 8) & 0xFF00u) |
           (numeric >> 24);
}

uint32_t luIpv4Address::FromLowFirst(uint32_t lowFirst)
{
    // Reversing the bytes twice restores them, so one function serves both directions.
    return ToLowFirst(lowFirst);
}

uint32_t luIpv4Address::ToNetworkOrder(uint32_t numeric)
{
    return htonl(numeric);
}

uint32_t luIpv4Address::FromNetworkOrder(uint32_t networkOrder)
{
    return ntohl(networkOrder);
}
