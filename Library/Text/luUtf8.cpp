#include "Library/Text/luUtf8.h"

#include <cstdint>

namespace
{
// The form a lead byte starts: how many bytes the character has and the
// range of its second byte (the others are 0x80 to 0xBF). Zero bytes for
// a byte that starts no character.
struct Form
{
    size_t m_Bytes;
    uint8_t m_SecondLow;
    uint8_t m_SecondHigh;
};

Form FormOf(uint8_t lead)
{
    if (lead < 0x80)
        return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF}; // shorter forms excluded
    if (lead == 0xED)
        return {3, 0x80, 0x9F}; // surrogate halves excluded
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF}; // shorter forms excluded
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F}; // nothing past U+10FFFF
    return {0, 0, 0};
}

// How many of the bytes (at most the form's) fit the form.
size_t Matching(const uint8_t* bytes, size_t size, const Form& form)
{
    size_t matched = 1;
    while (matched < form.m_Bytes && matched < size)
    {
        const uint8_t byte = bytes[matched];
        const uint8_t low = matched == 1 ? form.m_SecondLow : 0x80;
        const uint8_t high = matched == 1 ? form.m_SecondHigh : 0xBF;
        if (byte < low || byte > high)
            break;
        ++matched;
    }
    return matched;
}
} // namespace

size_t luUtf8::ValidLength(const char* bytes, size_t size)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes);
    size_t at = 0;
    while (at < size)
    {
        const Form form = FormOf(data[at]);
        if (form.m_Bytes == 0 || Matching(data + at, size - at, form) != form.m_Bytes)
            break;
        at += form.m_Bytes;
    }
    return at;
}

bool luUtf8::IsCutCharacter(const char* bytes, size_t size)
{
    if (size == 0)
        return false;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes);
    const Form form = FormOf(data[0]);
    return size < form.m_Bytes && Matching(data, size, form) == size;
}

wxString luUtf8::Decode(const char* bytes, size_t size)
{
    return ValidLength(bytes, size) == size ? DecodeValid(bytes, size) : wxString();
}

wxString luUtf8::DecodeValid(const char* bytes, size_t size)
{
    const size_t valid = ValidLength(bytes, size);
    // Checked above, so the toolkit's own reading cannot refuse it.
    return valid ? wxString::FromUTF8Unchecked(bytes, valid) : wxString();
}
