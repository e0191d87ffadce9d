/*
 * Turns a value typed as text into the bytes of one field of a manufacturer-specific PID's
 * parameter data. PackManSpecificFieldValue chooses a path by type code: a text is cut to the room
 * left, while BOOL and the numbers are parsed, checked against their range and stored big-endian.
 * ManSpecificFieldOffset says where the field starts, using the library's SET request when the
 * entry has one. A refusal is shown through Tell before false is returned, and the buffer is
 * written only after the checks on that path have passed.
 */
#include "common/RDM/poPackManSpecificFieldValue.h"

#include "Library/Dialogs/luPrompt.h"
#include "common/RDM/poRdmLibManSpecificParameter.h"
#include "common/RDM/poRdmManSpecificPid.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace
{
struct TypeRange
{
    long long m_Min;
    long long m_Max;
    // Kept untranslated in the constant table; wxGetTranslation looks it up when the refusal is
    // shown.
    const char* m_Refusal;
};

// The numeric types by code (3 .. 8) with their ranges and refusals.
const TypeRange kNumberRanges[] = {
    {0, 255, "Wrong Data. Data should range from 0 to 255."},
    {-128, 127, "Wrong Data. Data should range from -128 to 127."},
    {0, 65535, "Wrong Data. Data should range from 0 to 65535."},
    {-32768, 32767, "Wrong Data. Data should range from -32768 to 32767."},
    {0, 4294967295LL, "Wrong Data. Data should range from 0 to 4294967295."},
    {-2147483648LL, 2147483647LL, "Wrong Data. Data should range from -2147483648 to 2147483647."},
};

int TypeWidth(int type)
{
    // Guards the cast to the enum below. Codes 0 and 2 give 0 as well, so 0 means no fixed width,
    // not just an unknown code.
    if (type < 0 || type > 8)
        return 0;
    return poRdmLibManSpecificParameterField::GetTypeWidth(static_cast<poRdmManSpecificFieldType>(type));
}

wxString Caption(const poRdmManSpecificPid& entry)
{
    // An attached definition's name and PID win over the entry's own. The PID is padded to four
    // hex digits, so 0x12 shows as 0012.
    if (entry.m_Definition)
        return entry.m_Definition->m_Name + wxString::Format(": %04X", entry.m_Definition->m_Pid);
    return entry.m_Description + wxString::Format(": %04X", entry.m_Pid);
}

void Tell(const poRdmManSpecificPid& entry, const wxString& message, long icon)
{
    luPrompt::Get().ShowMessage(nullptr, message, Caption(entry), wxOK | icon);
}

// The text's UTF-8 bytes. A code point UTF-8 cannot carry (a surrogate, or
// one beyond U+10FFFF, as a text read from a damaged file may hold) goes out
// as "?" instead of stopping the conversion.
std::string Utf8Bytes(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (const wxUniChar character : text)
    {
        uint32_t c = static_cast<uint32_t>(character.GetValue());
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = '?';
        if (c < 0x80)
            bytes += static_cast<char>(c);
        else if (c < 0x800)
        {
            // Two bytes carry 5 + 6 bits: U+00E9 gives C3 A9.
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            // Three bytes carry 4 + 6 + 6 bits: U+20AC gives E2 82 AC.
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// The whole trimmed text as a decimal integer; false when it is not one or
// lies beyond what a long long holds.
bool ParseDecimal(const wxString& text, long long* value)
{
    const wxString trimmed = text.Strip(wxString::both);
    const std::string utf8 = Utf8Bytes(trimmed);
    const char* begin = utf8.c_str();
    if (*begin == '\0')
        return false;
    char* end = nullptr;
    // strtoll leaves errno alone on success, so an ERANGE from an earlier call would otherwise
    // refuse a good number.
    errno = 0;
    const long long parsed = std::strtoll(begin, &end, 10);
    // Anything left after the digits refuses the whole text, as in "12a" or "1.5". *value stays
    // untouched on failure.
    if (errno == ERANGE || end == begin || *end != '\0')
        return false;
    *value = parsed;
    return true;
}

void PutBigEndian(uint8_t* at, unsigned long long value, int width)
{
    // Filled from the last byte back: 0x1234 at width 2 puts 34 in at[1], then 12 in at[0]. A
    // negative number arrives in two's complement, so -2 as INT16 becomes FF FE.
    for (int i = width - 1; i >= 0; --i)
    {
        at[i] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
}
} // namespace

size_t ManSpecificFieldOffset(const poRdmManSpecificPid& entry, int fieldIndex, int fieldType)
{
    if (fieldIndex <= 0)
        return 0;
    const size_t index = static_cast<size_t>(fieldIndex);
    const poRdmLibManSpecificParameter* definition = entry.m_Definition;
    // An index past the described fields falls back too, not just a missing definition. Field 2 of
    // type UINT16 then starts at 2 × 2 = 4.
    if (!definition || definition->m_SetRequest.size() <= index)
        return index * static_cast<size_t>(TypeWidth(fieldType));
    // For a UINT8, a text of at most 32 bytes and a UINT16, the last field starts at 1 + 32 = 33,
    // however short the text really is.
    size_t offset = 0;
    for (size_t k = 0; k < index; ++k)
    {
        const poRdmLibManSpecificParameterField& field = *definition->m_SetRequest[k];
        // A text has no width of its own. Without a maximum size the result is the largest limit
        // there can be, so the caller finds no room for a field behind it.
        if (field.m_Type == poRDM_FIELD_STRING)
        {
            // A text of no stated size takes all that is left.
            if (field.m_MaxSize <= 0)
                return kRdmMaxParameterData;
            offset += static_cast<size_t>(field.m_MaxSize);
        }
        else
            offset += static_cast<size_t>(TypeWidth(field.m_Type));
    }
    return offset;
}

bool PackManSpecificFieldValue(const poRdmManSpecificPid& entry, const wxString& text, int fieldIndex,
                               uint8_t* buffer, size_t capacity, size_t* size, int fieldType)
{
    if (fieldType == 0)
    {
        if (size)
            *size = 0;
        return true;
    }
    if (fieldType < 0 || fieldType > 8)
    {
        Tell(entry, _("Cannot send data, the Data Type is not defined."), wxICON_ERROR);
        return false;
    }
    // The tightest of the three bounds counts: a 64-byte buffer and a data size of 10 give a limit
    // of 10.
    const size_t limit = std::min({capacity, static_cast<size_t>(entry.m_DataSize), kRdmMaxParameterData});
    const size_t offset = ManSpecificFieldOffset(entry, fieldIndex, fieldType);
    if (fieldType == 2)
    {
        // The text's UTF-8 bytes, as many as there is room for, never a
        // character cut in half.
        const std::string utf8 = Utf8Bytes(text);
        // Compared before subtracting, as the unsigned difference would wrap to a huge room once
        // offset passes limit.
        size_t room = offset < limit ? limit - offset : 0;
        // A text the library gives a size keeps to it, so the fields after
        // it stay where they belong.
        const poRdmLibManSpecificParameter* definition = entry.m_Definition;
        if (definition && fieldIndex >= 0 &&
            static_cast<size_t>(fieldIndex) < definition->m_SetRequest.size())
        {
            const int maxSize = definition->m_SetRequest[static_cast<size_t>(fieldIndex)]->m_MaxSize;
            if (maxSize > 0)
                room = std::min(room, static_cast<size_t>(maxSize));
        }
        size_t length = std::min(utf8.length(), room);
        // A byte of the form 10xxxxxx continues a character, so when the first byte left out is
        // one, the cut moves back to that character's start. For the bytes 61 C3 A9 with room for
        // 2, A9 is such a byte and length drops to 1.
        while (length > 0 && length < utf8.length() &&
               (static_cast<uint8_t>(utf8.data()[length]) & 0xC0) == 0x80)
            --length;
        // An empty text needs no room, so it succeeds with size 0 even here.
        if (offset >= limit && !text.empty())
        {
            Tell(entry,
                 wxString::Format(_("Cannot send data, the Data does not fit in %d bytes."),
                                  static_cast<int>(limit)),
                 wxICON_ERROR);
            return false;
        }
        if (length > 0 && buffer)
            std::copy(utf8.data(), utf8.data() + length, buffer + offset);
        if (size)
            *size = length;
        return true;
    }

    long long value = 0;
    if (fieldType == 1)
    {
        const wxString trimmed = text.Strip(wxString::both);
        if (trimmed != "0" && trimmed != "1")
        {
            Tell(entry, _("Wrong Data. Data should be 1 or 0."), wxICON_ERROR);
            return false;
        }
        value = trimmed == "1" ? 1 : 0;
    }
    else
    {
        // Codes 3 .. 8 map to entries 0 .. 5, so the table must keep the order of the codes:
        // UINT16, code 5, reads entry 2.
        const TypeRange& range = kNumberRanges[fieldType - 3];
        if (!ParseDecimal(text, &value) || value < range.m_Min || value > range.m_Max)
        {
            Tell(entry, wxGetTranslation(range.m_Refusal), wxICON_ERROR);
            return false;
        }
    }
    const int width = TypeWidth(fieldType);
    // A number is written whole or not at all: with a limit of 4, a UINT16 at offset 3 would end
    // at 5 and is refused.
    if (!buffer || offset + static_cast<size_t>(width) > limit)
    {
        Tell(entry,
             wxString::Format(_("Cannot send data, the Data does not fit in %d bytes."),
                              static_cast<int>(limit)),
             wxICON_ERROR);
        return false;
    }
    if (fieldType != 1)
    {
        // The PID's own bounds, read as its type reads them.
        const bool isSigned = fieldType == 4 || fieldType == 6 || fieldType == 8;
        // For an unsigned type the cast makes a bound of -1 count as 4294967295.
        const long long minimum =
            isSigned ? entry.m_Min : static_cast<long long>(static_cast<uint32_t>(entry.m_Min));
        const long long maximum =
            isSigned ? entry.m_Max : static_cast<long long>(static_cast<uint32_t>(entry.m_Max));
        if (value < minimum || value > maximum)
            Tell(entry,
                 wxString::Format(_("%lld is Out of Range. Data should range from %lld to %lld."), value,
                                  minimum, maximum),
                 wxICON_WARNING);
    }
    // The range check has made sure that value fits in width bytes, so the higher bytes dropped
    // here hold nothing but the sign.
    PutBigEndian(buffer + offset, static_cast<unsigned long long>(value), width);
    if (size)
        *size = static_cast<size_t>(width);
    return true;
}
