/*
 * Converts between Unicode characters and Windows-1252 bytes, with a table for the bytes 0x80 to
 * 0x9F and equal numbers elsewhere. One character always matches one byte, so lengths carry over
 * unchanged. Encode puts a '?' for a character that has no byte, while FromWChar fails on it.
 */
#include "Library/Text/luWindows1252.h"

#include <cwchar>

namespace
{
// The characters of the bytes 0x80 to 0x9F; the five free bytes stand for
// the control characters of the same number.
const uint32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The length a wxMBConv source of wxNO_LEN has: up to and with its
// terminating zero.
template <typename Char> size_t TerminatedLength(const Char* source)
{
    // Counts the terminator too: "ab" gives 3.
    size_t length = 0;
    while (source[length] != 0)
        ++length;
    return length + 1;
}
} // namespace

int luWindows1252::ToByte(uint32_t character)
{
    // Characters 0x80 to 0x9F must go through the table: 0x81 is listed there and keeps its
    // number, 0x80 is not and gives -1.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<int>(character);
    for (int i = 0; i < 32; ++i)
    {
        if (kHigh[i] == character)
            return 0x80 + i;
    }
    return -1;
}

uint32_t luWindows1252::FromByte(uint8_t byte)
{
    // The reverse of the table search: byte 0x85 takes entry 5, 0x2026.
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

std::string luWindows1252::Encode(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxString::const_iterator c = text.begin(); c != text.end(); ++c)
    {
        const int byte = ToByte((*c).GetValue());
        // The replacement cannot be told from a real '?' afterwards; CanEncode tells beforehand
        // whether one would be needed.
        bytes.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return bytes;
}

bool luWindows1252::CanEncode(const wxString& text)
{
    for (wxString::const_iterator c = text.begin(); c != text.end(); ++c)
    {
        if (ToByte((*c).GetValue()) < 0)
            return false;
    }
    return true;
}

wxString luWindows1252::Decode(const char* bytes, size_t size)
{
    std::wstring text(size, L'\0');
    // Where char is signed, a byte from 0x80 up is negative; the cast to uint8_t restores its
    // number before the lookup.
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<wchar_t>(FromByte(static_cast<uint8_t>(bytes[i])));
    return wxString(text);
}

size_t luWindows1252::ToWChar(wchar_t* destination, size_t destinationLength, const char* source,
                              size_t sourceLength) const
{
    if (!source)
        return wxCONV_FAILED;
    // With an explicit length, zeros are converted like other bytes and no terminator is added.
    const size_t length = sourceLength == wxNO_LEN ? TerminatedLength(source) : sourceLength;
    // A null destination only asks for the length needed.
    if (!destination)
        return length;
    if (destinationLength < length)
        return wxCONV_FAILED;
    for (size_t i = 0; i < length; ++i)
        destination[i] = static_cast<wchar_t>(FromByte(static_cast<uint8_t>(source[i])));
    return length;
}

size_t luWindows1252::FromWChar(char* destination, size_t destinationLength, const wchar_t* source,
                                size_t sourceLength) const
{
    if (!source)
        return wxCONV_FAILED;
    const size_t length = sourceLength == wxNO_LEN ? TerminatedLength(source) : sourceLength;
    // The loop also runs without a destination, so a call that only measures fails on a character
    // without a byte too.
    for (size_t i = 0; i < length; ++i)
    {
        const int byte = ToByte(static_cast<uint32_t>(source[i]));
        if (byte < 0)
            return wxCONV_FAILED;
        if (destination)
        {
            // Room is checked character by character, so a failed call may already have filled the
            // destination; ToWChar checks before it writes.
            if (i >= destinationLength)
                return wxCONV_FAILED;
            destination[i] = static_cast<char>(byte);
        }
    }
    return length;
}
