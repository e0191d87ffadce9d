/*
 * Translates between RDM parameter data and the program's values, keeping no state between calls.
 * The decoders read through Reader, which takes the high byte first and supplies 0 beyond the end,
 * so a short answer decodes to zeros instead of reading past the buffer. NeededBytes lets a caller
 * tell such an answer from a full one. In the other direction, DecodeProfileSetting,
 * EncodeDmxAddress and EncodeLabel check a value and refuse it instead of altering it.
 */
#include "common/PoltraObjects/Rdm/poRdmPidCodec.h"

#include "Library/Text/luUtf8.h"

#include <wx/intl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace
{
// Reads the parameter data; every byte beyond it reads 0.
class Reader
{
public:
    // Null data counts as length 0, so Byte never dereferences it.
    Reader(const uint8_t* data, size_t length) : m_Data(data), m_Length(data ? length : 0) {}
    uint8_t Byte(size_t n) const { return n < m_Length ? m_Data[n] : 0; }
    // The bytes 0x01 0x2C give 300; if the second is missing it reads 0 and the result is 256.
    uint16_t Word(size_t n) const { return static_cast<uint16_t>((Byte(n) << 8) | Byte(n + 1)); }
    uint32_t Long(size_t n) const
    {
        // Widened before the shift, because a uint16_t would be promoted to a signed int and a
        // high word from 0x8000 up would not fit.
        return (static_cast<uint32_t>(Word(n)) << 16) | Word(n + 2);
    }
    wxString Text(size_t n) const
    {
        // The test also protects the subtraction, which would wrap to a huge length if n lay
        // beyond the end.
        return n < m_Length ? poRdmPidCodec::DecodeText(m_Data + n, m_Length - n) : wxString();
    }
    size_t Length() const { return m_Length; }

private:
    const uint8_t* m_Data;
    size_t m_Length;
};

// The least number of data bytes with which a PID's answer can be decoded in full.
struct PidNeed
{
    uint16_t m_Pid;
    size_t m_Bytes;
};
// Only the fixed fields count, not a text behind them: the name in a sensor definition starts at
// byte 13, so 13 bytes are enough when it is empty.
const PidNeed kPidNeeds[] = {
    {poRdmPidCodec::PID_PARAMETER_DESCRIPTION, 20},
    {poRdmPidCodec::PID_DEVICE_INFO, 19},
    {poRdmPidCodec::PID_DMX_PERSONALITY, 2},
    {poRdmPidCodec::PID_DMX_PERSONALITY_DESCRIPTION, 3},
    {poRdmPidCodec::PID_DMX_START_ADDRESS, 2},
    {poRdmPidCodec::PID_SLOT_DESCRIPTION, 2},
    {poRdmPidCodec::PID_DMX_BLOCK_ADDRESS, 4},
    {poRdmPidCodec::PID_SENSOR_DEFINITION, 13},
    {poRdmPidCodec::PID_SENSOR_VALUE, 3},
    {poRdmPidCodec::PID_CURVE, 2},
    {poRdmPidCodec::PID_CURVE_DESCRIPTION, 1},
    {poRdmPidCodec::PID_DEVICE_HOURS, 4},
    {poRdmPidCodec::PID_LAMP_HOURS, 4},
    {poRdmPidCodec::PID_LAMP_STRIKES, 4},
    {poRdmPidCodec::PID_LAMP_STATE, 1},
    {poRdmPidCodec::PID_LAMP_ON_MODE, 1},
    {poRdmPidCodec::PID_DEVICE_POWER_CYCLES, 4},
    {poRdmPidCodec::PID_DISPLAY_INVERT, 1},
    {poRdmPidCodec::PID_DISPLAY_LEVEL, 1},
    {poRdmPidCodec::PID_PAN_INVERT, 1},
    {poRdmPidCodec::PID_TILT_INVERT, 1},
    {poRdmPidCodec::PID_PAN_TILT_SWAP, 1},
    {poRdmPidCodec::PID_REAL_TIME_CLOCK, 7},
    {poRdmPidCodec::PID_LOCK_STATE, 2},
    {poRdmPidCodec::PID_LOCK_STATE_DESCRIPTION, 1},
    {poRdmPidCodec::PID_IDENTIFY_MODE, 1},
    {poRdmPidCodec::PID_POWER_ON_SELF_TEST, 1},
};

// PIDs whose answer only ends the wait (the common tail).
const uint16_t kQuietPids[] = {0x0010, 0x0011, 0x0015, 0x0020, 0x0030, 0x0031, 0x0033, 0x0070, 0x0090,
                               0x00A0, 0x00B0, 0x00C1, 0x00C2, 0x1010, 0x1020, 0x1021, 0x1031};
} // namespace

size_t poRdmPidCodec::NeededBytes(uint16_t pid)
{
    for (const PidNeed& need : kPidNeeds)
    {
        if (need.m_Pid == pid)
            return need.m_Bytes;
    }
    // 0 means that the table sets no minimum for the PID.
    return 0;
}

bool poRdmPidCodec::IsQuietPid(uint16_t pid)
{
    return std::find(std::begin(kQuietPids), std::end(kQuietPids), pid) != std::end(kQuietPids);
}

// The widths agree with what FormatManSpecificValue reads for the same type, so both switches must
// change together.
size_t poRdmPidCodec::ManSpecificValueBytes(int dataType)
{
    switch (dataType)
    {
    case 1:
    case 3:
    case 4:
        return 1;
    // Text has no fixed width.
    case 2:
        return 0;
    case 5:
    case 6:
        return 2;
    default:
        return 4;
    }
}

// The reason code is the index into the table, so the order of the texts matters. A code outside
// it gives a bare line break, never null.
const char* poRdmPidCodec::NackText(int reason)
{
    static const char* const kTexts[] = {"Unknown PID\n",
                                         "Format Error\n",
                                         "Hardware Fault\n",
                                         "Proxy Reject\n",
                                         "Write Protect\n",
                                         "Unsupported Command Class\n",
                                         "Data Out Of Range\n",
                                         "Buffer Full\n",
                                         "Packet Size Unsupported\n",
                                         "Sub-Device Out Of Range\n"};
    if (reason >= 0 && reason < static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0])))
        return kTexts[reason];
    return "\n";
}

// Empty data gives 0, which the caller cannot tell from a 0 that was sent.
uint8_t poRdmPidCodec::DecodeByte(const uint8_t* data, size_t length)
{
    return Reader(data, length).Byte(0);
}

uint16_t poRdmPidCodec::DecodeWord(const uint8_t* data, size_t length)
{
    return Reader(data, length).Word(0);
}

uint32_t poRdmPidCodec::DecodeLong(const uint8_t* data, size_t length)
{
    return Reader(data, length).Long(0);
}

wxString poRdmPidCodec::DecodeText(const uint8_t* data, size_t length)
{
    if (!data)
        return wxString();
    // The text ends at the first zero byte or, without one, at the end of the data: the bytes of
    // "AB", a zero and "C" give "AB".
    const void* zero = std::memchr(data, 0, length);
    const size_t used = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : length;
    return luUtf8::Decode(reinterpret_cast<const char*>(data), used);
}

std::vector<uint16_t> poRdmPidCodec::DecodePidList(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    std::vector<uint16_t> pids;
    // Only whole pairs are read: 5 bytes give two PIDs and the last byte is dropped. Adding to n
    // avoids subtracting from an unsigned length that may be 0.
    for (size_t n = 0; n + 2 <= r.Length(); n += 2)
        pids.push_back(r.Word(n));
    return pids;
}

poRdmPidCodec::ParameterDescription poRdmPidCodec::DecodeParameterDescription(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    ParameterDescription d;
    d.m_Pid = r.Word(0);
    d.m_DataSize = r.Byte(2);
    d.m_DataType = r.Byte(3);
    d.m_CommandClass = r.Byte(4);
    d.m_Type = r.Byte(5);
    d.m_Unit = r.Byte(6);
    d.m_Prefix = r.Byte(7);
    // The limits and the default are taken as signed: 0xFFFFFFFF becomes -1.
    d.m_Min = static_cast<int32_t>(r.Long(8));
    d.m_Max = static_cast<int32_t>(r.Long(12));
    d.m_Default = static_cast<int32_t>(r.Long(16));
    d.m_Description = r.Text(20);
    return d;
}

poRdmPidCodec::DeviceInfo poRdmPidCodec::DecodeDeviceInfo(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    DeviceInfo info;
    // The fields lie packed without padding, so each offset is the previous one plus its width:
    // the version takes bytes 6 to 9 and the footprint starts at 10.
    info.m_ProtocolVersion = r.Word(0);
    info.m_ModelId = r.Word(2);
    info.m_ProductCategory = r.Word(4);
    info.m_SoftwareVersionId = r.Long(6);
    info.m_Footprint = r.Word(10);
    info.m_Personality = r.Byte(12);
    info.m_PersonalityCount = r.Byte(13);
    info.m_StartAddress = r.Word(14);
    info.m_SubDeviceCount = r.Word(16);
    info.m_SensorCount = r.Byte(18);
    return info;
}

poRdmPidCodec::Selection poRdmPidCodec::DecodeSelection(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    return {r.Byte(0), r.Byte(1)};
}

poRdmPidCodec::PersonalityDescription poRdmPidCodec::DecodePersonalityDescription(const uint8_t* data,
                                                                                  size_t length)
{
    const Reader r(data, length);
    PersonalityDescription d;
    d.m_Personality = r.Byte(0);
    // Starts at an odd offset, which is fine because Word builds the value from single bytes.
    d.m_Slots = r.Word(1);
    d.m_Description = r.Text(3);
    return d;
}

std::vector<poRdmPidCodec::SlotInfo> poRdmPidCodec::DecodeSlotInfo(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    std::vector<SlotInfo> slots;
    // Each entry takes 5 bytes, and an incomplete one at the end is ignored: 12 bytes give two
    // entries.
    for (size_t n = 0; n + 5 <= r.Length(); n += 5)
        slots.push_back({static_cast<int16_t>(r.Word(n)), r.Byte(n + 2), r.Word(n + 3)});
    return slots;
}

std::vector<poRdmPidCodec::SlotDefault> poRdmPidCodec::DecodeSlotDefaults(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    std::vector<SlotDefault> slots;
    // Entries here take 3 bytes, so 7 bytes give two.
    for (size_t n = 0; n + 3 <= r.Length(); n += 3)
        slots.push_back({static_cast<int16_t>(r.Word(n)), r.Byte(n + 2)});
    return slots;
}

poRdmPidCodec::IndexedText poRdmPidCodec::DecodeSlotDescription(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    // The index is a whole word here, so the text starts at byte 2; DecodeIndexedText has a
    // one-byte index and text from byte 1.
    return {static_cast<int16_t>(r.Word(0)), r.Text(2)};
}

poRdmPidCodec::IndexedText poRdmPidCodec::DecodeIndexedText(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    return {r.Byte(0), r.Text(1)};
}

poRdmPidCodec::BlockAddress poRdmPidCodec::DecodeBlockAddress(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    return {r.Word(0), r.Word(2)};
}

poRdmPidCodec::SensorDefinition poRdmPidCodec::DecodeSensorDefinition(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    // Bytes 4-12 (range, normal range, recorded support) are not used.
    return {r.Byte(0), r.Byte(1), r.Byte(2), r.Byte(3), r.Text(13)};
}

poRdmPidCodec::SensorValue poRdmPidCodec::DecodeSensorValue(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    // The reading is signed: 0xFF 0x38 gives -200. Bytes after the third are ignored.
    return {r.Byte(0), static_cast<int16_t>(r.Word(1))};
}

poRdmPidCodec::Clock poRdmPidCodec::DecodeClock(const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    return {r.Word(0), r.Byte(2), r.Byte(3), r.Byte(4), r.Byte(5), r.Byte(6)};
}

// Data shorter than the type is filled up with zeros on the low side: the single byte 0x05 as type
// 5 prints 1280, not 5.
wxString poRdmPidCodec::FormatManSpecificValue(int dataType, const uint8_t* data, size_t length)
{
    const Reader r(data, length);
    switch (dataType)
    {
    case 1:
        return wxString::Format("%d", r.Byte(0));
    case 2:
        return r.Text(0);
    case 3:
        return wxString::Format("%u", r.Byte(0));
    case 4:
        // The cast gives the byte its sign: 0xFF prints -1 here and 255 as type 3.
        return wxString::Format("%d", static_cast<int8_t>(r.Byte(0)));
    case 5:
        return wxString::Format("%u", r.Word(0));
    case 6:
        return wxString::Format("%d", static_cast<int16_t>(r.Word(0)));
    case 7:
        return wxString::Format("%u", r.Long(0));
    // Unlisted types are shown as a signed 32-bit number, matching the 4 bytes
    // ManSpecificValueBytes gives them.
    default:
        return wxString::Format("%d", static_cast<int32_t>(r.Long(0)));
    }
}

std::vector<uint8_t> poRdmPidCodec::EncodeByte(unsigned value)
{
    return {static_cast<uint8_t>(value)};
}

std::vector<uint8_t> poRdmPidCodec::EncodeWord(unsigned value)
{
    // Bits above the low 16 are lost: 0x12345 becomes 0x23 0x45. Callers must check the range
    // first, as EncodeDmxAddress does.
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

bool poRdmPidCodec::EncodeDmxAddress(unsigned address, std::vector<uint8_t>* data)
{
    // On refusal the caller's buffer keeps its old content.
    if (address < kFirstDmxAddress || address > kLastDmxAddress || !data)
        return false;
    *data = EncodeWord(address);
    return true;
}

namespace
{
// The values a profile may give a standard setting: what E1.20 allows
// (manufacturer-specific lamp states and modes included).
void ProfileRange(int pid, long* minimum, long* maximum)
{
    switch (pid)
    {
    case poRdmPidCodec::PID_DMX_PERSONALITY:
        *minimum = 1;
        *maximum = 255;
        return;
    case poRdmPidCodec::PID_DMX_START_ADDRESS:
        *minimum = poRdmPidCodec::kFirstDmxAddress;
        *maximum = poRdmPidCodec::kLastDmxAddress;
        return;
    // Both lamp settings end at 0xDF, which is 223 in a profile's decimal text.
    case poRdmPidCodec::PID_LAMP_STATE:
    case poRdmPidCodec::PID_LAMP_ON_MODE:
        *minimum = 0;
        *maximum = 0xDF;
        return;
    case poRdmPidCodec::PID_DISPLAY_INVERT:
        *minimum = 0;
        *maximum = 2;
        return;
    case poRdmPidCodec::PID_PAN_INVERT:
    case poRdmPidCodec::PID_TILT_INVERT:
    case poRdmPidCodec::PID_PAN_TILT_SWAP:
        *minimum = 0;
        *maximum = 1;
        return;
    // Any other PID is only held to what fits in one byte.
    default:
        *minimum = 0;
        *maximum = 255;
        return;
    }
}

// The whole text, blanks around it aside, as a decimal number; false for
// anything else (an empty text, hexadecimal, trailing characters, a number
// beyond a long).
bool ParseWholeDecimal(const wxString& text, long* value)
{
    const wxString trimmed = text.Strip(wxString::both);
    const wxScopedCharBuffer utf8 = trimmed.utf8_str();
    const char* begin = utf8.data();
    // strtol would skip leading white space by itself, so any that Strip left is refused here.
    if (!begin || *begin == '\0' || std::isspace(static_cast<unsigned char>(*begin)))
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success; an old ERANGE would make a
    // good number fail.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    // The end pointer must reach the terminator: in base 10, "0x10" is read as 0 and stops at the
    // x. A sign is accepted, so "-1" passes here and is left to the caller's range check.
    if (errno == ERANGE || end == begin || *end != '\0')
        return false;
    *value = parsed;
    return true;
}
} // namespace

bool poRdmPidCodec::DecodeProfileSetting(int pid, const wxString& text, long* value, wxString* refusal)
{
    long number = 0;
    long minimum = 0;
    long maximum = 0;
    ProfileRange(pid, &minimum, &maximum);
    // The number is compared only after it was parsed. For a personality "255" passes, while
    // "256", "0" and "1.5" are refused with the same message, and value stays untouched.
    if (!ParseWholeDecimal(text, &number) || number < minimum || number > maximum)
    {
        if (refusal)
            *refusal = wxString::Format(_("\"%s\" is not a whole number from %ld to %ld"), text, minimum, maximum);
        return false;
    }
    if (value)
        *value = number;
    return true;
}

wxString poRdmPidCodec::CutLabel(const wxString& label)
{
    wxString cut;
    size_t bytes = 0;
    // Goes by characters but counts UTF-8 bytes, so a character is never split: with one byte left
    // and a two-byte character next, the cut ends before it.
    for (const wxUniChar character : label)
    {
        const wxString one(character);
        const size_t width = one.utf8_str().length();
        // Stops instead of skipping to a narrower character, so the result is always a beginning
        // of the label.
        if (bytes + width > kMaxLabelBytes)
            break;
        bytes += width;
        cut += one;
    }
    return cut;
}

bool poRdmPidCodec::EncodeLabel(const wxString& label, std::vector<uint8_t>* data, wxString* refusal)
{
    const wxScopedCharBuffer utf8 = label.utf8_str();
    // The limit applies to encoded bytes, not characters: "ü" counts as two. A label that is too
    // long is refused whole; shortening is CutLabel's work.
    if (utf8.length() > kMaxLabelBytes)
    {
        if (refusal)
            *refusal = wxString::Format(_("The label of an RDM device holds at most %d bytes; \"%s\" has %d."),
                                        static_cast<int>(kMaxLabelBytes), label, static_cast<int>(utf8.length()));
        return false;
    }
    if (data)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
        // No terminating zero is added, and an empty label gives empty data and still succeeds.
        data->assign(bytes, bytes + utf8.length());
    }
    return true;
}
