/*
 * Turns numeric RDM codes into display texts by way of constant tables. Units and prefixes are
 * copied into string arrays and found by position, while categories and slot definitions are
 * searched by code because their codes have gaps. A lookup that fails gives an empty string or a
 * fixed fallback text, so callers need no range check of their own. Callers share the one object
 * that Get builds on its first call.
 */
#include "common/CustomProperties/Rdm/poRdmNameTables.h"

#include <wx/intl.h>

namespace
{
// One code and its text. The tables of these are searched from the front, so their order is free,
// but of two entries with the same code only the first would be found.
struct CodeName
{
    int m_Code;
    const char* m_Name;
};

// The product categories that share a high byte. m_Other is the answer when the low byte is not
// among the subtypes.
struct CategoryGroup
{
    int m_HighByte;
    const char* m_Other;
    const CodeName* m_SubTypes;
    size_t m_SubTypeCount;
};

// The position is the unit code: 0x08 gives "Hz" and the last entry is 0x1D. An entry put in or
// taken out in the middle would shift every unit after it.
const char* const kUnitNames[] = {
    "",   "C",  "V (DC)", "V (AC Peak)", "V (AC RMS)", "A (DC)", "A (AC Peak)", "A (AC RMS)", "Hz",   "Ohm",
    "W",  "Kg", "m",      "m2",          "m3",         "Kg/m3",  "m/s",         "m/s2",       "N",    "J",
    "Pa", "s",  "Deg",    "Steradian",   "Candela",    "Lumen",  "Lux",         "Ire",        "Byte", "-",
};

// E1.20 prefix codes 0x00..0x0A, then 0x11..0x1A.
const char* const kPrefixNames[] = {"",  "d", "c", "m", "u", "n", "p", "f", "a", "z", "y",
                                    "D", "H", "K", "M", "G", "T", "P", "E", "Z", "Y"};
constexpr int kLastFractionalPrefix = 0x0A;
constexpr int kFirstMultiplyingPrefix = 0x11;
constexpr int kLastMultiplyingPrefix = 0x1A;
// Closes the gap between the two code ranges: 0x11 - (0x0A + 1) = 6. Code 0x11 becomes entry 11
// ("D"), 0x13 entry 13 ("K") and 0x1A entry 20 ("Y").
constexpr int kMultiplyingPrefixShift = kFirstMultiplyingPrefix - (kLastFractionalPrefix + 1);

// In this and the following subtype tables the code is only the low byte of the category; the high
// byte stands in kCategoryGroups.
const CodeName kFixture[] = {{0x00, "Fixture"},
                             {0x01, "Fixture Fixed"},
                             {0x02, "Fixture Moving Yoke"},
                             {0x03, "Fixture Moving Mirror"}};
const CodeName kAccessory[] = {{0x00, "Fixture Accessory"},        {0x01, "Fixture Accessory Color"},
                               {0x02, "Fixture Accessory Yoke"},   {0x03, "Fixture Accessory Mirror"},
                               {0x04, "Fixture Accessory Effect"}, {0x05, "Fixture Accessory Beam"}};
const CodeName kProjector[] = {{0x00, "Projector"},
                               {0x01, "Projector Fixed"},
                               {0x02, "Projector Moving Yoke"},
                               {0x03, "Projector Moving Mirror"}};
const CodeName kAtmospheric[] = {
    {0x00, "Atmospheric"}, {0x01, "Atmospheric Effect"}, {0x02, "Atmospheric Pyro"}};
const CodeName kDimmer[] = {{0x00, "Dimmer"},
                            {0x01, "Dimmer AC Incandescent"},
                            {0x02, "Dimmer AC Fluorescent"},
                            {0x03, "Dimmer AC Cold Cathode"},
                            {0x04, "Dimmer AC Non Dim"},
                            {0x05, "Dimmer AC ELV"},
                            {0x06, "Dimmer AC Other"},
                            {0x07, "Dimmer DC Level"},
                            {0x08, "Dimmer DC PWM"},
                            {0x09, "Dimmer CS LED"}};
const CodeName kPower[] = {{0x00, "Power"}, {0x01, "Power Control"}, {0x02, "Power Source"}};
const CodeName kScenic[] = {{0x00, "Scenic"}, {0x01, "Scenic Drive"}};
const CodeName kData[] = {{0x00, "Data"}, {0x01, "Data Distribution"}, {0x02, "Data Conversion"}};
const CodeName kAv[] = {{0x00, "AV"}, {0x01, "AV Audio"}, {0x02, "AV Video"}};
const CodeName kMonitor[] = {{0x00, "Monitor"},
                             {0x01, "Monitor Alcaline Power"},
                             {0x02, "Monitor DC Power"},
                             {0x03, "Monitor Environmental"}};
const CodeName kControl[] = {
    {0x00, "Control"}, {0x01, "Control Controller"}, {0x02, "Contorl Backup Device"}};
const CodeName kTest[] = {{0x00, "Test"}, {0x01, "Test Equipment"}};

// Works out the entry count with sizeof, so list has to be a real array; a pointer would give a
// wrong count.
#define po_GROUP(high, other, list)                                                                          \
    {                                                                                                        \
        high, other, list, sizeof(list) / sizeof(list[0])                                                    \
    }
// Ties each high byte to its subtype table. A new group needs its own table above and one line
// here.
const CategoryGroup kCategoryGroups[] = {
    po_GROUP(0x01, "Fixture Other", kFixture),
    po_GROUP(0x02, "Fixture Accessory Other", kAccessory),
    po_GROUP(0x03, "Projector Other", kProjector),
    po_GROUP(0x04, "Atmospheric Other", kAtmospheric),
    po_GROUP(0x05, "Dimmer Other", kDimmer),
    po_GROUP(0x06, "Power Other", kPower),
    po_GROUP(0x07, "Scenic Other", kScenic),
    po_GROUP(0x08, "Data Other", kData),
    po_GROUP(0x09, "AV Other", kAv),
    po_GROUP(0x0A, "Monitor Other", kMonitor),
    po_GROUP(0x70, "Control Other", kControl),
    po_GROUP(0x71, "Test Other", kTest),
};
#undef po_GROUP

// Full 16-bit slot IDs. wxTRANSLATE only marks the texts for the message catalog; the translation
// takes place in GetSlotIdName, so it follows the language in use at that time.
const CodeName kSlotDefinitions[] = {
    {0x0001, wxTRANSLATE("Intensity")},
    {0x0002, wxTRANSLATE("Intensity Master")},
    {0x0101, wxTRANSLATE("Pan")},
    {0x0102, wxTRANSLATE("Tilt")},
    {0x0201, wxTRANSLATE("Color Wheel")},
    {0x0202, wxTRANSLATE("Cyan")},
    {0x0203, wxTRANSLATE("Yellow")},
    {0x0204, wxTRANSLATE("Magenta")},
    {0x0205, wxTRANSLATE("Red")},
    {0x0206, wxTRANSLATE("Green")},
    {0x0207, wxTRANSLATE("Blue")},
    {0x0208, wxTRANSLATE("Color Correction")},
    {0x0209, wxTRANSLATE("Color Scroll")},
    {0x0210, wxTRANSLATE("Color Semaphore")},
    {0x0301, wxTRANSLATE("Static Gobo Wheel")},
    {0x0302, wxTRANSLATE("Rotating Gobo Wheel")},
    {0x0303, wxTRANSLATE("Prism Wheel")},
    {0x0304, wxTRANSLATE("Effects Wheel")},
    {0x0401, wxTRANSLATE("Iris")},
    {0x0402, wxTRANSLATE("Focus")},
    {0x0403, wxTRANSLATE("Frost")},
    {0x0404, wxTRANSLATE("Strobe")},
    {0x0405, wxTRANSLATE("Zoom")},
    {0x0406, wxTRANSLATE("Framing Shutter")},
    {0x0407, wxTRANSLATE("Framing Shutter Rotation")},
    {0x0408, wxTRANSLATE("Douser")},
    {0x0409, wxTRANSLATE("Barn door")},
    {0x0501, wxTRANSLATE("Lamp Control")},
    {0x0502, wxTRANSLATE("Fixture Control")},
    {0x0503, wxTRANSLATE("Speed Control")},
    {0x0504, wxTRANSLATE("Macro Control")},
};

// The position is the slot type. Entry 0 is a placeholder that keeps type 1 at index 1;
// GetSlotTypeName returns before it would read it.
const char* const kSlotTypes[] = {"",
                                  wxTRANSLATE("Fine"),
                                  wxTRANSLATE("Timing"),
                                  wxTRANSLATE("Speed"),
                                  wxTRANSLATE("Control"),
                                  wxTRANSLATE("Index"),
                                  wxTRANSLATE("Rotation"),
                                  wxTRANSLATE("Index/Rotation")};

// For tables whose size the compiler knows from the array type. Null means the code is not listed,
// and the caller chooses the fallback.
template <size_t N> const char* FindName(const CodeName (&table)[N], int code)
{
    for (const CodeName& entry : table)
    {
        if (entry.m_Code == code)
            return entry.m_Name;
    }
    return nullptr;
}

// The same search for a table reached through a pointer, as in CategoryGroup, where the array size
// is lost and has to be passed along.
const char* FindName(const CodeName* table, size_t count, int code)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (table[i].m_Code == code)
            return table[i].m_Name;
    }
    return nullptr;
}
} // namespace

// Copies the names in table order, because GetUnitName and GetPrefixName use the code, or the
// shifted code, as the array index.
poRdmNameTables::poRdmNameTables()
{
    for (const char* name : kUnitNames)
        m_UnitNames.Add(name);
    for (const char* name : kPrefixNames)
        m_PrefixNames.Add(name);
}

const poRdmNameTables& poRdmNameTables::Get()
{
    // Built on the first call and kept until the program ends, so the returned reference may be
    // held.
    static const poRdmNameTables tables;
    return tables;
}

wxString poRdmNameTables::GetUnitName(int unitCode) const
{
    // The sign is tested before the cast, since a negative code would turn into a huge size_t.
    if (unitCode < 0 || static_cast<size_t>(unitCode) >= m_UnitNames.GetCount())
        return wxString();
    return m_UnitNames[unitCode];
}

wxString poRdmNameTables::GetPrefixName(int prefixCode) const
{
    if (prefixCode >= 0 && prefixCode <= kLastFractionalPrefix)
        return m_PrefixNames[prefixCode];
    // Codes 0x0B..0x10 fall between the two ranges and must not reach the array: without this
    // lower bound 0x10 would become entry 10 and show "y".
    if (prefixCode >= kFirstMultiplyingPrefix && prefixCode <= kLastMultiplyingPrefix)
        return m_PrefixNames[prefixCode - kMultiplyingPrefixShift];
    return wxString();
}

wxString poRdmNameTables::GetProductCategoryName(int category) const
{
    // The code is 16 bits wide: the high byte names the group.
    const int high = (category >> 8) & 0xFF;
    // Category 0x0509 splits into group 0x05 and subtype 0x09, "Dimmer CS LED"; 0x05FF has no
    // subtype entry and gives "Dimmer Other".
    const int low = category & 0xFF;
    for (const CategoryGroup& group : kCategoryGroups)
    {
        if (group.m_HighByte != high)
            continue;
        const char* name = FindName(group.m_SubTypes, group.m_SubTypeCount, low);
        return name ? name : group.m_Other;
    }
    // Reached only when no group has the high byte, for example with category 0x0000.
    return "Not Declared";
}

wxString poRdmNameTables::GetSlotIdName(int slotLabelId) const
{
    const char* name = FindName(kSlotDefinitions, slotLabelId);
    return wxGetTranslation(name ? name : "No Definition");
}

wxString poRdmNameTables::GetSlotTypeName(int slotType) const
{
    // Higher bits are dropped, so 0x0101 counts as type 1. The mask also keeps a negative value
    // from becoming an index: -1 turns into 0xFF, which is past the table and gives an empty text.
    const size_t type = static_cast<size_t>(slotType & 0xFF);
    if (type == 0 || type >= sizeof(kSlotTypes) / sizeof(kSlotTypes[0]))
        return wxString();
    return wxGetTranslation(kSlotTypes[type]);
}
