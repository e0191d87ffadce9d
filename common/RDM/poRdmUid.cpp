/*
 * Converts UIDs between six wire bytes, a 48-bit number and text. Formatting a number goes through
 * the bytes, while parsing goes from text straight to a number, so 0x7FF0504F4C54 and
 * "7FF0-504F4C54" turn into each other. Apart from the controller UID in its global, nothing here
 * keeps state; byte pointers are used unchecked and must reach six bytes.
 */
#include "common/RDM/poRdmUid.h"

uint64_t g_RdmControllerUid = poRdmUid::kDefaultControllerUid;

namespace
{
constexpr uint64_t kNumberMask = 0xFFFFFFFFFFFFull;
constexpr int kMaxSubDevice = 0x0200;

bool IsHexDigit(wxUniChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Exactly digits hexadecimal digits.
bool ReadHex(const wxString& text, size_t digits, uint64_t* value)
{
    if (text.length() != digits)
        return false;
    uint64_t result = 0;
    for (wxUniChar c : text)
    {
        if (!IsHexDigit(c))
            return false;
        // Lower case is tested ahead of upper, because 'a' also lies above 'A' and would come out
        // as 42 instead of 10.
        const int digit = c <= '9' ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10);
        result = (result << 4) | static_cast<uint64_t>(digit);
    }
    *value = result;
    return true;
}
} // namespace

uint16_t poRdmUid::ManufacturerId(const uint8_t* uid)
{
    return static_cast<uint16_t>((uid[0] << 8) | uid[1]);
}

uint32_t poRdmUid::DeviceId(const uint8_t* uid)
{
    // The high bytes are widened before they shift; as a plain int, a first byte of 0x80 or more
    // would run into the sign bit.
    return (static_cast<uint32_t>(uid[2]) << 24) | (static_cast<uint32_t>(uid[3]) << 16) |
           (static_cast<uint32_t>(uid[4]) << 8) | uid[5];
}

uint64_t poRdmUid::ToNumber(const uint8_t* uid)
{
    return (static_cast<uint64_t>(ManufacturerId(uid)) << 32) | DeviceId(uid);
}

void poRdmUid::FromNumber(uint64_t number, uint8_t* uid)
{
    for (size_t i = 0; i < kSize; ++i)
        uid[i] = static_cast<uint8_t>(number >> (8 * (kSize - 1 - i)));
}

bool poRdmUid::IsDeviceUid(const uint8_t* uid)
{
    return IsDeviceUid(ToNumber(uid));
}

bool poRdmUid::IsDeviceUid(uint64_t number)
{
    // Bits above 47 are dropped first, as FromNumber drops them, so the verdict rests on the six
    // bytes alone.
    number &= kNumberMask;
    return number != 0 && (number & kAllDevices) != kAllDevices;
}

wxString poRdmUid::FormatText(const uint8_t* uid)
{
    return wxString::Format("%04X-%08X", static_cast<unsigned>(ManufacturerId(uid)),
                            static_cast<unsigned>(DeviceId(uid)));
}

wxString poRdmUid::FormatText(const uint8_t* uid, int subDevice)
{
    const wxString text = FormatText(uid);
    return subDevice > 0 ? text + wxString::Format(" - %d", subDevice) : text;
}

wxString poRdmUid::FormatNumber(uint64_t number, int subDevice)
{
    uint8_t uid[kSize];
    FromNumber(number, uid);
    return FormatText(uid, subDevice);
}

wxString poRdmUid::StripMarks(const wxString& text)
{
    size_t start = 0;
    while (start < text.length() && (text[start] == '*' || text[start] == ' '))
        ++start;
    wxString rest = text.Mid(start);
    rest.Trim(true);
    return rest;
}

bool poRdmUid::ParseText(const wxString& text, uint64_t* number, int* subDevice)
{
    const wxString rest = StripMarks(text);
    // "MMMM-DDDDDDDD" is 13 characters; a sub-device follows as " - n".
    if (rest.length() < 13 || rest[4] != '-')
        return false;
    uint64_t manufacturer = 0;
    uint64_t device = 0;
    if (!ReadHex(rest.Left(4), 4, &manufacturer) || !ReadHex(rest.Mid(5, 8), 8, &device))
        return false;
    int sub = 0;
    wxString tail = rest.Mid(13);
    tail.Trim(false);
    if (!tail.empty())
    {
        if (tail[0] != '-')
            return false;
        tail = tail.Mid(1);
        tail.Trim(false);
        long value = 0;
        // Three digits are enough for the limit of 512, and IsNumber turns away a sign that ToLong
        // would accept, as in "+5". A written 0 fails too; sub-device 0 is told by having no
        // suffix.
        if (tail.empty() || tail.length() > 3 || !tail.ToLong(&value) || value < 1 || value > kMaxSubDevice ||
            !tail.IsNumber())
            return false;
        sub = static_cast<int>(value);
    }
    // Reached only once the whole text has passed; either pointer may be null when the caller does
    // not need that part.
    if (number)
        *number = (manufacturer << 32) | device;
    if (subDevice)
        *subDevice = sub;
    return true;
}
