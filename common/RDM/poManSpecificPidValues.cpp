/*
 * Converts between the row texts of one manufacturer-specific PID and the bytes of its RDM
 * messages. Two layouts run through the code: the field lists of a library definition, or else
 * equal elements derived from the declared data type and size. The same type numbers steer packing
 * and reading, and multi-byte numbers are read most significant byte first. SetFieldTypes builds
 * on CountRows, and ReadFieldValues falls back on SetFieldTypes, so a change to how elements are
 * counted reaches all three. Nothing is kept between calls.
 */
#include "common/RDM/poManSpecificPidValues.h"

#include "Library/Text/luUtf8.h"
#include "common/RDM/poPackManSpecificFieldValue.h"
#include "common/RDM/poRdmLibManSpecificParameter.h"
#include "common/RDM/poRdmManSpecificPid.h"

#include <wx/intl.h>

#include <algorithm>
#include <climits>

namespace
{
// The declared data type's width in bytes (0: not a number type).
size_t DeclaredWidth(int type)
{
    // Types 1 and 2 also give 0 here, so callers must deal with bit fields and texts before they
    // take 0 to mean an undefined type.
    switch (type)
    {
    case 3:
    case 4:
        return 1;
    case 5:
    case 6:
        return 2;
    case 7:
    case 8:
        return 4;
    default:
        return 0;
    }
}

// Whether the device's PARAMETER_DESCRIPTION has arrived (its bounds mean
// something).
bool IsDeclared(const poRdmManSpecificPid& entry)
{
    // One nonzero member is enough; an entry with all three at zero counts as not described, and
    // BuildRequest then replaces its bounds.
    return entry.m_DataSize != 0 || entry.m_CommandClass != 0 || entry.m_DataType != 0;
}

// The value at row i by the declared data type; false when it does not lie
// inside the data or the byte has no text.
bool ReadDeclared(const poRdmManSpecificPid& entry, bool hasLibrary, size_t row, const uint8_t* data,
                  size_t length, wxString* text, bool* undefined)
{
    const int type = entry.m_DataType;
    if (type == 1)
    {
        // A byte above 1 leaves the row unshown but does not mark the type as undefined.
        if (row >= length || data[row] > 1)
            return false;
        if (hasLibrary)
            *text = data[row] == 0 ? _("Disabled") : _("Enabled");
        else
            *text = data[row] == 0 ? "0" : "1";
        return true;
    }
    if (type == 2)
    {
        // A text ignores the row and starts at the first byte; a declared size of 0 takes all the
        // data. Bytes outside printable ASCII are skipped and do not end the text, so 'A', 0, 'B'
        // reads as "AB".
        const size_t count = entry.m_DataSize > 0 ? std::min<size_t>(entry.m_DataSize, length) : length;
        wxString shown;
        for (size_t k = 0; k < count; ++k)
        {
            if (data[k] >= 32 && data[k] <= 126)
                shown += static_cast<char>(data[k]);
        }
        *text = shown;
        return true;
    }
    const size_t width = DeclaredWidth(type);
    // The flag is only ever set here, never cleared, so one variable can collect the result over
    // all rows of a response.
    if (width == 0)
    {
        *undefined = true;
        return false;
    }
    // All rows have the same width: row 2 of type 5 starts at byte 4 and needs at least 6 bytes of
    // data.
    const size_t offset = row * width;
    if (offset + width > length)
        return false;
    // The bytes 0x01 0x2C give 1 * 256 + 44 = 300.
    uint32_t value = 0;
    for (size_t k = 0; k < width; ++k)
        value = (value << 8) | data[offset + k];
    // No sign has been extended yet, so a narrow signed type is cast to its own width first: the
    // byte 0xFE is 254 in value and is shown as -2.
    switch (type)
    {
    case 3:
    case 5:
    case 7:
        *text = wxString::Format("%u", static_cast<unsigned>(value));
        break;
    case 4:
        *text = wxString::Format("%d", static_cast<int>(static_cast<int8_t>(value)));
        break;
    case 6:
        *text = wxString::Format("%d", static_cast<int>(static_cast<int16_t>(value)));
        break;
    default:
        *text = wxString::Format("%d", static_cast<int32_t>(value));
        break;
    }
    return true;
}
} // namespace

int poManSpecificPidValues::CountRows(const poRdmManSpecificPid& entry)
{
    if (const poRdmLibManSpecificParameter* definition = entry.m_Definition)
    {
        // The longest list decides, so a row can lie beyond the end of a shorter one: sizes 0, 3,
        // 2 and 0 give 3 rows, the last without a SET request field.
        const size_t most = std::max({definition->m_GetRequest.size(), definition->m_GetResponse.size(),
                                      definition->m_SetRequest.size(), definition->m_SetResponse.size()});
        return static_cast<int>(most);
    }
    switch (entry.m_DataType)
    {
    case 1:
    case 2:
        return 1;
    default:
    {
        // The division drops an incomplete element: 5 bytes of a two-byte type make 2 rows. A
        // width of 0 must be caught before it.
        const size_t width = DeclaredWidth(entry.m_DataType);
        return width == 0 ? 0 : static_cast<int>(entry.m_DataSize / width);
    }
    }
}

// The output is assigned only on success, so a false return leaves the caller's bytes as they
// were. With a null output the texts are still packed, which checks them.
bool poManSpecificPidValues::BuildRequest(const poRdmManSpecificPid& entry, bool fromLibrary,
                                          const std::vector<Field>& fields, std::vector<uint8_t>* bytes)
{
    // A copy, because the size and bounds changed below must not reach the caller's entry.
    poRdmManSpecificPid packing = entry;
    // The library's fields are what the device takes; a smaller size it
    // declared (or none at all) does not cut them, an RDM message does.
    if (fromLibrary)
        packing.m_DataSize = static_cast<uint8_t>(kRdmMaxParameterData);
    uint8_t buffer[kRdmMaxParameterData] = {};
    size_t end = 0;
    if (!fromLibrary)
    {
        // The device declared elements of one type, but each row may be
        // sent as another: an element starts where the one before it
        // ended, so rows of different widths never overlap.
        const size_t limit = std::min<size_t>(entry.m_DataSize, kRdmMaxParameterData);
        poRdmManSpecificPid element = entry;
        element.m_Definition = nullptr;
        for (const Field& field : fields)
        {
            if (field.m_Type == 0)
                continue;
            size_t size = 0;
            // With a declared size of 4, a first element of two bytes leaves room for 2. Once the
            // limit is reached the room is 0, as an unsigned subtraction below zero would wrap to
            // a huge value.
            const size_t room = end < limit ? limit - end : 0;
            if (!PackManSpecificFieldValue(element, field.m_Text, 0, buffer + end, room, &size, field.m_Type))
                return false;
            end += size;
        }
        if (bytes)
            bytes->assign(buffer, buffer + end);
        return true;
    }
    // Here k is the field's place in the library layout, so a skipped field of type 0 still counts
    // and the fields after it keep their index.
    for (size_t k = 0; k < fields.size(); ++k)
    {
        const int type = fields[k].m_Type;
        if (type == 0)
            continue;
        if (fromLibrary && !IsDeclared(entry))
        {
            // Bounds the device never declared do not warn: the type's own
            // range holds.
            const bool isSigned = type == 4 || type == 6 || type == 8;
            // Set anew for each field, since signed and unsigned types can be mixed in one
            // request. The unsigned maximum of -1 has all 32 bits set.
            packing.m_Min = isSigned ? INT32_MIN : 0;
            packing.m_Max = isSigned ? INT32_MAX : -1;
        }
        size_t size = 0;
        if (!PackManSpecificFieldValue(packing, fields[k].m_Text, static_cast<int>(k), buffer, sizeof buffer,
                                       &size, type))
            return false;
        // The end is that of the furthest field: one at offset 4 with 2 bytes moves it to 6, and a
        // field that ends earlier does not move it back.
        end = std::max(end, ManSpecificFieldOffset(packing, static_cast<int>(k), type) + size);
    }
    end = std::min(end, kRdmMaxParameterData);
    if (bytes)
        bytes->assign(buffer, buffer + end);
    return true;
}

poManSpecificPidValues::Display poManSpecificPidValues::ReadResponse(const poRdmManSpecificPid& entry, int rows,
                                                                     const uint8_t* data, size_t length)
{
    Display display;
    // A negative row count is treated as none, before it could turn into a huge size.
    const size_t count = rows > 0 ? static_cast<size_t>(rows) : 0;
    display.m_Texts.resize(count);
    display.m_Shown.assign(count, false);
    if (!data)
        length = 0;
    const poRdmLibManSpecificParameter* definition = entry.m_Definition;
    bool undefined = false;
    for (size_t i = 0; i < count; ++i)
    {
        if (definition)
        {
            // Such a row exists because another field list is longer; it stays unshown.
            if (i >= definition->m_GetResponse.size())
                continue;
            const poRdmLibManSpecificParameterField& field = *definition->m_GetResponse[i];
            if (!field.m_LabelValues.empty() && i < length)
            {
                const auto it = std::find(field.m_LabelValues.begin(), field.m_LabelValues.end(),
                                          static_cast<int32_t>(data[i]));
                const size_t label = static_cast<size_t>(it - field.m_LabelValues.begin());
                // A value without a label, or whose label has no name at the same index, falls
                // through and is read like an unlabelled one.
                if (it != field.m_LabelValues.end() && label < field.m_LabelNames.GetCount())
                {
                    display.m_Texts[i] = field.m_LabelNames[label];
                    display.m_Shown[i] = true;
                    continue;
                }
            }
            if (field.m_Type == poRDM_FIELD_BOOL)
            {
                if (i < length && data[i] <= 1)
                {
                    display.m_Texts[i] = data[i] == 0 ? _("Disabled") : _("Enabled");
                    display.m_Shown[i] = true;
                }
                // An on/off field ends here even when its byte is above 1, so it is never shown as
                // a number of the declared type.
                continue;
            }
        }
        wxString text;
        if (ReadDeclared(entry, definition != nullptr, i, data, length, &text, &undefined))
        {
            display.m_Texts[i] = text;
            display.m_Shown[i] = true;
        }
    }
    display.m_UndefinedType = undefined;
    return display;
}

std::vector<int> poManSpecificPidValues::SetFieldTypes(const poRdmManSpecificPid& entry)
{
    std::vector<int> types;
    if (entry.m_Definition && !entry.m_Definition->m_SetRequest.empty())
    {
        for (const auto& field : entry.m_Definition->m_SetRequest)
            types.push_back(field->m_Type);
        return types;
    }
    // The elements the device declared, as the dialog's rows show them.
    poRdmManSpecificPid declared = entry;
    // With the definition left in place, CountRows would return the length of its longest list
    // instead of the declared elements.
    declared.m_Definition = nullptr;
    const int rows = CountRows(declared);
    // A declared size of 4 with type 5 gives two entries of 5; an undefined type gives no rows and
    // so an empty list.
    types.assign(static_cast<size_t>(rows), entry.m_DataType);
    return types;
}

std::vector<wxString> poManSpecificPidValues::ReadFieldValues(const poRdmManSpecificPid& entry, const uint8_t* data,
                                                              size_t length)
{
    if (!data)
        length = 0;
    // The fields to read with their types and, for a text, its most bytes
    // (0: the rest of the data).
    std::vector<std::pair<int, int>> layout;
    if (entry.m_Definition && !entry.m_Definition->m_GetResponse.empty())
    {
        for (const auto& field : entry.m_Definition->m_GetResponse)
            layout.emplace_back(field->m_Type, field->m_MaxSize);
    }
    else
    {
        // The size matters only for a text, where it is the limit; numbers take their width from
        // the type.
        for (const int type : SetFieldTypes(entry))
            layout.emplace_back(type, entry.m_DataSize);
    }
    std::vector<wxString> values;
    // A running offset, because fields of different widths follow one another; a field of type 0
    // takes no bytes.
    size_t offset = 0;
    for (const auto& field : layout)
    {
        const int type = field.first;
        if (type == 0)
            continue;
        if (type == 2)
        {
            size_t count = offset < length ? length - offset : 0;
            if (field.second > 0)
                count = std::min(count, static_cast<size_t>(field.second));
            // A text ends at its first NUL, as devices pad it.
            const uint8_t* begin = data ? data + offset : nullptr;
            size_t used = 0;
            while (used < count && begin[used] != 0)
                ++used;
            values.push_back(used ? luUtf8::Decode(reinterpret_cast<const char*>(begin), used) : wxString());
            // Moves past the whole field, not just the text found: 5 characters in a field of 32
            // bytes still put the next field 32 bytes on. An empty text adds an entry too, so
            // later values keep their positions.
            offset += count;
            continue;
        }
        const size_t width = type == 1 ? 1 : DeclaredWidth(type);
        // Stops instead of skipping: after an unknown width the next field's start is unknown too.
        // The values read so far are still returned.
        if (width == 0 || offset + width > length)
            break;
        uint32_t value = 0;
        for (size_t k = 0; k < width; ++k)
            value = (value << 8) | data[offset + k];
        offset += width;
        switch (type)
        {
        case 4:
            values.push_back(wxString::Format("%d", static_cast<int>(static_cast<int8_t>(value))));
            break;
        case 6:
            values.push_back(wxString::Format("%d", static_cast<int>(static_cast<int16_t>(value))));
            break;
        case 8:
            values.push_back(wxString::Format("%d", static_cast<int32_t>(value)));
            break;
        // Bit fields land here with the unsigned types and are kept as numbers, not as the on/off
        // words ReadResponse can show.
        default:
            values.push_back(wxString::Format("%u", static_cast<unsigned>(value)));
            break;
        }
    }
    return values;
}
