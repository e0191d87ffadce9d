/*
 * Holds the output half of a port and translates it between the binary port message, the one-line
 * texts, the XML element, the grid rows and the levels shown per channel. The modes are ordered by
 * how many sources they use, so tests such as mode >= poOUTPUT_PRIORITY decide which universes
 * count. The generation decides about the tertiary universe, the meaning of merge codes and the
 * message fields; it belongs to the owning port, like the RDM mode, and is passed in. A
 * bidirectional flag covers ports that share these settings but show and compare them a little
 * differently.
 */
#include "common/CustomProperties/Port/poOutputSettings.h"

#include "Library/PropertyGridBaseClasses/poButtonProperty.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/CustomProperties/Port/poPortXml.h"
#include "common/PoltraObjects/Universe/poUniverseOutputBlock.h"
#include "common/Socket/Node/poNodeProtocol.h"

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>

using namespace poNodeProtocol;
using namespace poPortXml;

namespace
{
// Byte positions shared by Write, Read and Matches, so a change here moves a field for all three.
// Universe, offset, flex and hold fields take two bytes; the rate takes four, bytes 16 to 19, so
// the secondary universe starts at 20. Byte 26 carries the tertiary universe on generation 3 and
// the flex universe otherwise.
constexpr size_t kModeByte = 11;
constexpr size_t kPrimaryField = 12;
constexpr size_t kPrimaryOffsetField = 14;
constexpr size_t kRateField = 16;
constexpr size_t kSecondaryField = 20;
constexpr size_t kSecondaryOffsetField = 22;
constexpr size_t kFlexWordField = 24;
constexpr size_t kFlexOrTertiaryField = 26;
constexpr size_t kResendField = 156;
constexpr size_t kHoldField = 158;
constexpr size_t kOutputLength = poBasePortProperty::kOutputLength;
constexpr size_t kOutputLengthGeneration1 = poBasePortProperty::kOutputLengthGeneration1;

// Indexed by output mode, as is kModeTokens, so both must keep the order of the poOUTPUT_ values.
// The words are stored in show files, and LoadXml reads nothing from an element whose Mode is not
// among them.
const char* const kModeXml[] = {"Disabled", "OutZero", "Single",     "Priority",
                                "HTP",      "LTP",     "DualCustom", "Softpatch"};
const char* const kModeTokens[] = {"-", "z", "s", "p", "h", "l", "d", "sp"};

// Positions in kRowNames; the two lists have to change together. CompareRows hides from
// kRowPrimary to the end, which relies on the mode being first.
enum RowIndex
{
    kRowMode,
    kRowPrimary,
    kRowSecondary,
    kRowTertiary,
    kRowDualCustom,
    kRowSoftpatch,
    kRowRate,
    kRowResend,
    kRowHold,
    kRowRdm,
};

wxString ModeLabel(int mode)
{
    switch (mode)
    {
    case poOUTPUT_DISABLED:
        return _("Disabled");
    case poOUTPUT_OUT_ZERO:
        return _("Out Zero");
    case poOUTPUT_SINGLE:
        return _("Single");
    case poOUTPUT_PRIORITY:
        return _("Priority");
    case poOUTPUT_HTP:
        return _("HTP");
    case poOUTPUT_LTP:
        return _("LTP");
    case poOUTPUT_DUAL_CUSTOM:
        return _("Dual Custom");
    case poOUTPUT_SOFTPATCH:
        return _("Softpatch");
    default:
        return wxString();
    }
}

int16_t GetS16(const uint8_t* at)
{
    // Offsets may be negative. They travel as 16-bit two's complement, so 0xFFF6 has to come back
    // as -10 and not as 65526.
    return static_cast<int16_t>(GetU16(at));
}

wxPGProperty* Row(wxPGProperty* portRow, int index)
{
    return poBasePortProperty::FindRow(portRow, poOutputSettings::kRowNames[index]);
}

void ShowRow(wxPGProperty* row, bool show)
{
    if (row)
        row->Hide(!show);
}

void SetChoiceRow(wxPGProperty* row, int value)
{
    // A value that is not among the choices, such as a rate of 35 from a node, leaves the row
    // showing what it had.
    if (row && row->GetChoices().Index(value) != wxNOT_FOUND)
        row->SetValue(wxVariant(static_cast<long>(value)));
}

void BlankIfDiffers(wxPGProperty* portRow, wxPGProperty* row, int value)
{
    // A blank row has no number to compare and stays blank, so one differing port is enough and
    // later ones can't fill the row again. The port row goes blank with it.
    if (row && !row->IsValueUnspecified() && row->GetValue().GetLong() != value)
    {
        row->SetValueToUnspecified();
        portRow->SetValueToUnspecified();
    }
}
} // namespace

// Used as label and as lookup key by Row and SetFromRow, so they stay untranslated; a translated
// name would no longer be found.
const char* const poOutputSettings::kRowNames[] = {"Output Mode", "Primary",   "Secondary", "Tertiary",
                                                   "Dual Custom", "Softpatch", "Rate",      "Resend",
                                                   "Hold",        "RDM Mode"};
const size_t poOutputSettings::kRowCount = sizeof(kRowNames) / sizeof(kRowNames[0]);

void poOutputSettings::Reset()
{
    m_SoftpatchName.clear();
    m_OutputMode = poOUTPUT_DISABLED;
    m_PrimaryUniverse = m_SecondaryUniverse = m_TertiaryUniverse = m_ResendUniverse = m_FlexUniverse = {};
    m_Rate = 0;
    m_Hold = 0;
    // Output c takes primary channel c, the other two sources are empty and merge code 0 means
    // Primary: a straight patch. HasDefaultArrays tests for these values, and SaveXml leaves out a
    // flex mode of 0 with channel 1, so new defaults have to be changed there too.
    for (int c = 0; c < kChannels; ++c)
    {
        m_PrimaryChannels[c] = c;
        m_SecondaryChannels[c] = poBasePortProperty::kNoSource;
        m_TertiaryChannels[c] = poBasePortProperty::kNoSource;
        m_MergeModes[c] = 0;
    }
    m_PrimaryOffset = 0;
    m_SecondaryOffset = 0;
    m_FlexMode = 0;
    m_FlexChannel = 1;
}

// ---------------------------------------------------------------------------
// Message

int poOutputSettings::ModeCode(int mode, int generation)
{
    // The message numbers the modes differently: Priority is 6, while HTP, LTP and Dual Custom are
    // 3, 4 and 5. ModeOfCode holds the reverse table and has to change with this one.
    static const int kCodes[] = {0, 1, 2, 6, 3, 4, 5};
    if (mode >= 0 && mode < poOUTPUT_SOFTPATCH)
        return kCodes[mode];
    if (mode == poOUTPUT_SOFTPATCH)
        return generation == 3 ? 9 : (generation == 2 ? 8 : 7);
    return 0;
}

int poOutputSettings::ModeOfCode(int code)
{
    static const int kModes[] = {poOUTPUT_DISABLED, poOUTPUT_OUT_ZERO,    poOUTPUT_SINGLE,  poOUTPUT_HTP,
                                 poOUTPUT_LTP,      poOUTPUT_DUAL_CUSTOM, poOUTPUT_PRIORITY};
    if (code >= 0 && code <= 6)
        return kModes[code];
    // The generation isn't asked, so a softpatch answer is recognised by any of its three codes.
    // Codes below 0 or past 9 read as Disabled.
    if (code >= 7 && code <= 9)
        return poOUTPUT_SOFTPATCH;
    return poOUTPUT_DISABLED;
}

void poOutputSettings::Write(uint8_t* message, int generation) const
{
    // Zeroes everything after the first nine bytes, so that fields not set below go out as 0 and
    // nothing of an earlier message is left. The buffer has to hold kOutputLength bytes whatever
    // the generation. Of the channel arrays just the merge codes are sent here, not the source
    // channels.
    std::memset(message + 9, 0, kOutputLength - 9);
    message[9] = 2;
    message[10] = 1;
    message[kModeByte] = static_cast<uint8_t>(ModeCode(m_OutputMode, generation));
    poBasePortProperty::EncodeUniverse(message + kPrimaryField, m_PrimaryUniverse.m_Type,
                                       m_PrimaryUniverse.m_Number);
    // Negative offsets and rates are sent in two's complement: a rate of -1 goes out as
    // 0xFFFFFFFF, and the signed conversions in Read bring it back.
    PutU16(message + kPrimaryOffsetField, static_cast<uint16_t>(m_PrimaryOffset));
    poBasePortProperty::EncodeUniverse(message + kSecondaryField, m_SecondaryUniverse.m_Type,
                                       m_SecondaryUniverse.m_Number);
    PutU16(message + kSecondaryOffsetField, static_cast<uint16_t>(m_SecondaryOffset));
    PutU32(message + kRateField, static_cast<uint32_t>(m_Rate));
    const poPortUniverse& flexOrTertiary = generation == 3 ? m_TertiaryUniverse : m_FlexUniverse;
    poBasePortProperty::EncodeUniverse(message + kFlexOrTertiaryField, flexOrTertiary.m_Type,
                                       flexOrTertiary.m_Number);
    poBasePortProperty::EncodeUniverse(message + kResendField, m_ResendUniverse.m_Type,
                                       m_ResendUniverse.m_Number);
    PutU16(message + kHoldField, static_cast<uint16_t>(m_Hold));
    poBasePortProperty::PackMergeCodes(message, m_MergeModes);
    PutU16(message + kFlexWordField, poBasePortProperty::EncodeFlexField(m_FlexMode, m_FlexChannel));
}

bool poOutputSettings::Read(poBasePortProperty&, const uint8_t* answer, size_t length, int generation)
{
    if (!answer || length < kOutputLengthGeneration1)
        return false;
    m_OutputMode = ModeOfCode(answer[kModeByte]);
    // The rate is compared in every mode, so it is read in every mode.
    m_Rate = static_cast<int32_t>(GetU32(answer + kRateField));
    // A disabled answer keeps the port's universes, offsets and merge codes as they were, so they
    // are still there when the output is switched on again.
    if (m_OutputMode == poOUTPUT_DISABLED)
        return true;
    m_PrimaryUniverse = poBasePortProperty::DecodeUniverse(GetU16(answer + kPrimaryField));
    m_PrimaryOffset = GetS16(answer + kPrimaryOffsetField);
    m_SecondaryUniverse = poBasePortProperty::DecodeUniverse(GetU16(answer + kSecondaryField));
    m_SecondaryOffset = GetS16(answer + kSecondaryOffsetField);
    // An answer of generation 1, or a short one, says nothing about hold and resend; the port
    // keeps the values it had.
    if (generation >= 2 && length >= kOutputLength)
    {
        m_Hold = GetU16(answer + kHoldField);
        m_ResendUniverse = poBasePortProperty::DecodeUniverse(GetU16(answer + kResendField));
    }
    m_FlexUniverse = poBasePortProperty::DecodeUniverse(GetU16(answer + kFlexOrTertiaryField));
    if (generation == 3)
        m_TertiaryUniverse = m_FlexUniverse;
    poBasePortProperty::UnpackMergeCodes(answer, m_MergeModes);
    poBasePortProperty::DecodeFlexField(GetU16(answer + kFlexWordField), &m_FlexMode, &m_FlexChannel);
    return true;
}

bool poOutputSettings::Matches(const uint8_t* answer, size_t length, int generation, bool bidirectional) const
{
    if (!answer || length < kOutputLengthGeneration1)
        return false;
    // What the mode doesn't use is skipped, so that leftovers such as an old secondary universe in
    // Single mode don't make the port look changed. Both sides are compared as modes and not as
    // codes, so the softpatch code of another generation matches too.
    const int mode = ModeOfCode(answer[kModeByte]);
    if (mode != m_OutputMode)
        return false;
    if (mode == poOUTPUT_DISABLED && !bidirectional)
        return true;
    if (generation >= 2 && static_cast<int32_t>(GetU32(answer + kRateField)) != m_Rate)
        return false;
    if (mode == poOUTPUT_DISABLED || mode == poOUTPUT_OUT_ZERO)
        return true;
    auto universeMatches = [&](size_t field, const poPortUniverse& universe)
    {
        return poBasePortProperty::MatchesUniverseCode(GetU16(answer + field), universe.m_Type,
                                                       universe.m_Number);
    };
    if (!universeMatches(kPrimaryField, m_PrimaryUniverse))
        return false;
    if (mode >= poOUTPUT_PRIORITY && !universeMatches(kSecondaryField, m_SecondaryUniverse))
        return false;
    // Bidirectional ports compare the tertiary field from Single on, others from Priority on.
    const int tertiaryFrom = bidirectional ? poOUTPUT_SINGLE : poOUTPUT_PRIORITY;
    if (generation == 3 && mode >= tertiaryFrom && !universeMatches(kFlexOrTertiaryField, m_TertiaryUniverse))
        return false;
    if (mode == poOUTPUT_DUAL_CUSTOM && (GetS16(answer + kPrimaryOffsetField) != m_PrimaryOffset ||
                                         GetS16(answer + kSecondaryOffsetField) != m_SecondaryOffset))
        return false;
    if (generation >= 2)
    {
        // Stricter than Read: once a source is in use, an answer too short for the hold and resend
        // fields counts as different from generation 2 on.
        if (length < kOutputLength || GetU16(answer + kHoldField) != m_Hold ||
            !universeMatches(kResendField, m_ResendUniverse))
            return false;
    }
    if (generation == 2)
    {
        if (mode == poOUTPUT_SOFTPATCH && !universeMatches(kFlexOrTertiaryField, m_FlexUniverse))
            return false;
        const bool merged = mode == poOUTPUT_DUAL_CUSTOM || mode == poOUTPUT_SOFTPATCH;
        if (merged && !poBasePortProperty::MatchesMergeCodes(answer, m_MergeModes))
            return false;
        const bool flex = mode == poOUTPUT_SOFTPATCH || (bidirectional && mode == poOUTPUT_DUAL_CUSTOM);
        if (flex &&
            !poBasePortProperty::MatchesFlexField(GetU16(answer + kFlexWordField), m_FlexMode, m_FlexChannel))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Texts

wxString poOutputSettings::GetSummary(int generation, bool bidirectional) const
{
    if (bidirectional)
    {
        wxString text = _("Output");
        if (m_OutputMode == poOUTPUT_DISABLED)
            return text + " | " + _("Disabed");
        text += " | " + ModeLabel(m_OutputMode);
        if (m_OutputMode == poOUTPUT_OUT_ZERO)
            return text;
        auto name = [](const poPortUniverse& u)
        { return poBasePortProperty::GetUniverseDisplayName(u.m_Number, u.m_Type); };
        text += " | " + name(m_PrimaryUniverse);
        if (m_OutputMode > poOUTPUT_SINGLE)
            text += " | " + name(m_SecondaryUniverse);
        // A bidirectional summary names the tertiary universe from HTP on, in step with the
        // Tertiary row in RefreshRows; the output-only text below starts with Priority.
        if (generation == 3 && m_OutputMode > poOUTPUT_PRIORITY)
            text += " | " + name(m_TertiaryUniverse);
        if (generation == 3 && m_ResendUniverse.IsSet())
        {
            const wxString resend = name(m_ResendUniverse);
            text += (resend.empty() ? " | Resends as " : " | Resend as ") + resend;
        }
        return text;
    }
    if (m_OutputMode == poOUTPUT_DISABLED || m_OutputMode == poOUTPUT_OUT_ZERO)
        return ModeLabel(m_OutputMode);
    auto name = [](const poPortUniverse& u)
    { return poBasePortProperty::GetUniverseLongName(u.m_Number, u.m_Type); };
    wxString text = ModeLabel(m_OutputMode) + " | " + name(m_PrimaryUniverse);
    if (m_OutputMode >= poOUTPUT_PRIORITY)
    {
        text += " | " + name(m_SecondaryUniverse);
        if (generation == 3)
            text += " | " + name(m_TertiaryUniverse);
    }
    if (generation == 3 && m_ResendUniverse.IsSet())
        text += " | Resend as " + name(m_ResendUniverse);
    return text;
}

wxString poOutputSettings::ModeToken(int mode)
{
    return mode >= 0 && mode <= poOUTPUT_SOFTPATCH ? kModeTokens[mode] : "-";
}

wxString poOutputSettings::GetConfigString(int generation) const
{
    // Disabled and Out Zero stand alone, as the lone items that ApplyConfigString knows. An HTP
    // port gives h with the primary and secondary universe, and on generation 3 the tertiary one
    // follows; read back by another generation, that four-item string disables the port.
    if (m_OutputMode == poOUTPUT_DISABLED || m_OutputMode == poOUTPUT_OUT_ZERO ||
        m_OutputMode > poOUTPUT_SOFTPATCH || m_OutputMode < 0)
        return ModeToken(m_OutputMode);
    auto name = [](const poPortUniverse& u)
    { return poBasePortProperty::GetUniverseConfigText(u.m_Number, u.m_Type); };
    wxString text = ModeToken(m_OutputMode) + "," + name(m_PrimaryUniverse);
    if (m_OutputMode >= poOUTPUT_PRIORITY)
    {
        text += "," + name(m_SecondaryUniverse);
        if (generation == 3)
            text += "," + name(m_TertiaryUniverse);
    }
    return text;
}

int poOutputSettings::ParseModeToken(const wxString& token, int generation, bool allowDual)
{
    // Letters count in both cases, but sp must be all small or all capital. Dual Custom is for
    // generation 1 strings with fewer than four items. Everything else is Disabled, even - and z,
    // which ApplyConfigString handles earlier when they stand alone.
    if (token == "s" || token == "S")
        return poOUTPUT_SINGLE;
    if (token == "p" || token == "P")
        return poOUTPUT_PRIORITY;
    if (token == "h" || token == "H")
        return poOUTPUT_HTP;
    if (token == "l" || token == "L")
        return poOUTPUT_LTP;
    if ((token == "d" || token == "D") && allowDual && generation == 1)
        return poOUTPUT_DUAL_CUSTOM;
    if (token == "sp" || token == "SP")
        return poOUTPUT_SOFTPATCH;
    return poOUTPUT_DISABLED;
}

// ---------------------------------------------------------------------------
// XML

wxString poOutputSettings::SourceText(int value)
{
    // Channels are kept from 0 and written from 1, so 16 becomes 17. An entry with the fixed-level
    // flag holds a level instead: the flag with 200 becomes F200. The mask keeps nine bits, enough
    // for 0 to 511.
    if (value & poBasePortProperty::kFixedLevelFlag)
        return wxString::Format("F%d", value & 0x1FF);
    return wxString::Format("%d", (value & 0x1FF) + 1);
}

int poOutputSettings::ParseSourceText(const wxString& text)
{
    const int fixed = text.Find('F');
    // An F anywhere in the text marks a fixed level: F200 gives 200 with the flag set, and the
    // mask wraps F512 to 0. A plain 17 gives channel index 16.
    if (fixed != wxNOT_FOUND)
        return (ReadNumber(text.Mid(static_cast<size_t>(fixed) + 1)) & 0x1FF) |
               poBasePortProperty::kFixedLevelFlag;
    const int channel = ReadNumber(text) - 1;
    // A channel outside 1..512 stands for no source, the one value that
    // every array entry may hold.
    return channel >= 0 && channel < kChannels ? channel : poBasePortProperty::kNoSource;
}

wxString poOutputSettings::MergeText(int value, int generation)
{
    // The same code means different things: 2 is HTP with two sources but Tertiary on generation
    // 3, and 3 is LTP_Flex or HTP. Text and code therefore have to be converted with the same
    // table. A code outside the table is written as Primary.
    static const char* const kLow[] = {"Primary", "Secondary", "HTP", "LTP_Flex"};
    static const char* const kThird[] = {"Primary", "Secondary", "Tertiary", "HTP",
                                         "HTP_Max", "Control",   "Fade"};
    if (generation == 3)
        return value >= 0 && value < 7 ? kThird[value] : "Primary";
    return value >= 0 && value < 4 ? kLow[value] : "Primary";
}

int poOutputSettings::ParseMergeText(const wxString& text, bool tertiaryColumn)
{
    const int count = tertiaryColumn ? 7 : 4;
    for (int value = 0; value < count; ++value)
    {
        // Searching through MergeText lets both directions share one table: HTP gives 2 without a
        // tertiary column and 3 with it. The 1 passed here stands for both two-source generations.
        // An unknown text ends in -1, and the loader then keeps the merge mode it had.
        if (text == MergeText(value, tertiaryColumn ? 3 : 1))
            return value;
    }
    return -1;
}

bool poOutputSettings::HasDefaultArrays() const
{
    for (int c = 0; c < kChannels; ++c)
    {
        if (m_PrimaryChannels[c] != c || m_SecondaryChannels[c] != poBasePortProperty::kNoSource ||
            m_TertiaryChannels[c] != poBasePortProperty::kNoSource || m_MergeModes[c] != 0)
            return false;
    }
    return true;
}

void poOutputSettings::SaveXml(wxXmlNode* port, int generation, int rdmMode) const
{
    // Everything the port sends is kept, whatever the mode, so that a
    // show opened again programs the node with what it had.
    if (m_OutputMode >= 0 && m_OutputMode <= poOUTPUT_SOFTPATCH)
        port->AddAttribute("Mode", kModeXml[m_OutputMode]);
    // The 512 channel entries are left out while they hold the defaults of Reset and the patch has
    // no name; Dual Custom and Softpatch write them in any case.
    if (m_OutputMode == poOUTPUT_DUAL_CUSTOM || m_OutputMode == poOUTPUT_SOFTPATCH || !HasDefaultArrays() ||
        !m_SoftpatchName.empty())
        SaveChannelSettings(port, generation);
    if (m_Rate != 0)
        port->AddAttribute("Rate", wxString::Format("%d", m_Rate));
    if (m_Hold != 0)
        port->AddAttribute("Hold", wxString::Format("%d", m_Hold));
    port->AddAttribute("RDM", wxString::Format("%d", rdmMode));
    if (m_ResendUniverse.IsSet())
        WriteUniverse(AddChild(port, "Resend"), m_ResendUniverse);
    wxXmlNode* primary = AddChild(port, "Primary");
    WriteUniverse(primary, m_PrimaryUniverse);
    primary->AddAttribute("Offset", wxString::Format("%d", m_PrimaryOffset));
    wxXmlNode* secondary = AddChild(port, "Secondary");
    WriteUniverse(secondary, m_SecondaryUniverse);
    secondary->AddAttribute("Offset", wxString::Format("%d", m_SecondaryOffset));
    // Left out when it matches Reset. Once written, it carries Channel and Mode even at their
    // defaults, because LoadXml reads a missing one as -1 and not as 1 or 0.
    if (m_FlexMode != 0 || m_FlexChannel != 1 || m_FlexUniverse.IsSet())
    {
        wxXmlNode* flex = AddChild(port, "FlexSettings");
        if (m_FlexUniverse.IsSet())
            WriteUniverse(flex, m_FlexUniverse);
        flex->AddAttribute("Channel", wxString::Format("%d", m_FlexChannel));
        flex->AddAttribute("Mode", wxString::Format("%d", m_FlexMode));
    }
    if (generation == 3 || m_TertiaryUniverse.IsSet())
        WriteUniverse(AddChild(port, "Tertiary"), m_TertiaryUniverse);
}

void poOutputSettings::SaveChannelSettings(wxXmlNode* port, int generation) const
{
    wxXmlNode* settings = AddChild(port, "Channel_Settings");
    settings->AddAttribute("Name", m_SoftpatchName);
    for (int channel = kChannels; channel >= 1; --channel)
    {
        wxXmlNode* output = AddChild(settings, "Output");
        output->AddAttribute("Channel", wxString::Format("%d", channel));
        output->AddAttribute("Primary", SourceText(m_PrimaryChannels[channel - 1]));
        output->AddAttribute("Secondary", SourceText(m_SecondaryChannels[channel - 1]));
        // The presence of this column tells LoadChannelSettings that the entry is of generation 3,
        // so it must not be written for the others.
        if (generation == 3)
            output->AddAttribute("Tertiary", SourceText(m_TertiaryChannels[channel - 1]));
        output->AddAttribute("Merge", MergeText(m_MergeModes[channel - 1], generation));
    }
}

void poOutputSettings::LoadXml(wxXmlNode* port, int* generation, int* rdmMode, bool setsGeneration)
{
    const wxString mode = Attribute(port, "Mode", wxString());
    int found = -1;
    for (int m = 0; m <= poOUTPUT_SOFTPATCH; ++m)
    {
        if (mode == kModeXml[m])
            found = m;
    }
    // Without a known Mode nothing at all is read, and the values the caller had set stay. Dual
    // Custom outside generation 1 ends in the same way. The test uses the generation passed in,
    // before channel entries can change it.
    if (found < 0 || (found == poOUTPUT_DUAL_CUSTOM && *generation != 1))
        return;
    m_OutputMode = found;
    m_Rate = NumberAttribute(port, "Rate", 0);
    m_Hold = NumberAttribute(port, "Hold", 0);
    *rdmMode = NumberAttribute(port, "RDM", *rdmMode);
    // Elements are taken by name in any order; text nodes between them and unknown names are
    // passed over. A missing element leaves its setting as it was, which is why the output port
    // resets itself before loading.
    for (wxXmlNode* child = port->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString name = child->GetName();
        if (name == "Primary")
        {
            ReadUniverse(child, m_PrimaryUniverse);
            m_PrimaryOffset = NumberAttribute(child, "Offset", 0);
        }
        else if (name == "Secondary")
        {
            ReadUniverse(child, m_SecondaryUniverse);
            m_SecondaryOffset = NumberAttribute(child, "Offset", 0);
        }
        else if (name == "Tertiary")
            ReadUniverse(child, m_TertiaryUniverse);
        else if (name == "Resend")
            ReadUniverse(child, m_ResendUniverse);
        else if (name == "FlexSettings")
        {
            ReadUniverse(child, m_FlexUniverse);
            m_FlexChannel = NumberAttribute(child, "Channel", -1);
            m_FlexMode = NumberAttribute(child, "Mode", -1);
        }
        else if (name == "Channel_Settings")
            LoadChannelSettings(child, generation, setsGeneration);
    }
}

void poOutputSettings::LoadChannelSettings(wxXmlNode* element, int* generation, bool setsGeneration)
{
    m_SoftpatchName = Attribute(element, "Name", wxString());
    for (wxXmlNode* entry = element->GetChildren(); entry; entry = entry->GetNext())
    {
        if (entry->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const int channel = NumberAttribute(entry, "Channel", -1);
        // Channels are numbered from 1, so 1 to 512 map to index 0 to 511. An entry without a
        // number or outside this range would write past the arrays and is skipped.
        if (channel < 1 || channel > kChannels)
            continue;
        const int c = channel - 1;
        wxString text;
        if (entry->GetAttribute("Primary", &text))
            m_PrimaryChannels[c] = ParseSourceText(text);
        if (entry->GetAttribute("Secondary", &text))
            m_SecondaryChannels[c] = ParseSourceText(text);
        // A Tertiary of -1 counts as no column: the array entry stays as it is, and the merge text
        // is read from the two-source table.
        const bool tertiary = entry->GetAttribute("Tertiary", &text) && text != "-1";
        if (tertiary)
            m_TertiaryChannels[c] = ParseSourceText(text);
        // Each valid entry sets the generation, 3 with a tertiary source and 2 without, so the
        // last one decides. The merge text below goes by the column of its own entry, not by this
        // result.
        if (setsGeneration)
            *generation = tertiary ? 3 : 2;
        const int merge = ParseMergeText(Attribute(entry, "Merge", wxString()), tertiary);
        if (merge >= 0)
            m_MergeModes[c] = merge;
    }
}

// ---------------------------------------------------------------------------
// Levels and relations

void poOutputSettings::ApplyUniverseLevels(poBasePortProperty& port, const poUniverseOutputBlock& block,
                                           int generation) const
{
    if (m_OutputMode < poOUTPUT_SINGLE)
        return;
    // Tested in the order primary, secondary, tertiary, and the first match wins, so a universe
    // entered twice supplies its levels as the earlier source.
    int source = -1;
    if (m_PrimaryUniverse.Is(block.m_UniverseId, block.m_UniverseType))
        source = 0;
    else if (m_SecondaryUniverse.Is(block.m_UniverseId, block.m_UniverseType))
        source = 1;
    else if (m_TertiaryUniverse.Is(block.m_UniverseId, block.m_UniverseType))
        source = 2;
    if (source < 0)
        return;
    // Channel for channel: the whole source in one pass.
    if ((m_OutputMode == poOUTPUT_SINGLE && source == 0) ||
        (m_OutputMode >= poOUTPUT_PRIORITY && m_OutputMode <= poOUTPUT_LTP))
    {
        port.SetSourceLevels(source, block.m_Controlled, block.m_Levels);
        return;
    }
    for (int c = 0; c < kChannels; ++c)
    {
        // Index in the source universe that feeds output c; -1 stands for none. A Single port that
        // gets a block of its unused secondary or tertiary universe also comes here and sets
        // nothing.
        int x = -1;
        const int merge = m_MergeModes[c];
        switch (m_OutputMode)
        {
        case poOUTPUT_SINGLE:
            x = source == 0 ? c : -1;
            break;
        case poOUTPUT_PRIORITY:
        case poOUTPUT_HTP:
        case poOUTPUT_LTP:
            x = c;
            break;
        // With a primary offset of 10, output index 15 takes source index 5, while output index 5
        // comes to -5 and is skipped below. The tertiary universe has no part in this mode.
        case poOUTPUT_DUAL_CUSTOM:
            // Each offset shifts the universe it is stored and sent with.
            x = source == 0 ? c - m_PrimaryOffset : (source == 1 ? c - m_SecondaryOffset : -1);
            break;
        case poOUTPUT_SOFTPATCH:
            // Merge codes 0, 1 and 2 take one source alone, so the two others are left out. Code
            // 3, HTP, takes all three; the codes above it take primary and secondary but not
            // tertiary. With two sources, 0 and 1 pick one and the other codes use both.
            if (generation == 3)
            {
                if (source == 0 && merge != 1 && merge != 2)
                    x = m_PrimaryChannels[c];
                else if (source == 1 && merge != 0 && merge != 2)
                    x = m_SecondaryChannels[c];
                else if (source == 2 && (merge == 2 || merge == 3))
                    x = m_TertiaryChannels[c];
            }
            else
            {
                if (source == 0 && merge != 1)
                    x = m_PrimaryChannels[c];
                else if (source == 1 && merge != 0)
                    x = m_SecondaryChannels[c];
            }
            break;
        default:
            break;
        }
        // An offset can move x past either end of the source, and a patch entry needn't hold a
        // channel; the block's arrays must not be read with such an index.
        if (x < 0 || x >= kChannels)
            continue;
        // -1 tells the port that the source doesn't control this channel, which is not the same as
        // a controlled level of 0.
        port.SetChannelLevel(c, block.m_Controlled[x] ? block.m_Levels[x] : -1, source);
    }
}

int poOutputSettings::GetUniverseRelation(int number, int type) const
{
    if (m_OutputMode == poOUTPUT_SINGLE && m_PrimaryUniverse.Is(number, type))
        return poPORT_RELATION_SINGLE_OUTPUT;
    if (m_OutputMode >= poOUTPUT_PRIORITY &&
        (m_PrimaryUniverse.Is(number, type) || m_SecondaryUniverse.Is(number, type) ||
         m_TertiaryUniverse.Is(number, type)))
        return poPORT_RELATION_MULTI_OUTPUT;
    // Tested after the outputs, so a universe that is both a source in use and the resend universe
    // counts as output. The mode isn't asked here, so resend counts in Disabled too.
    if (m_ResendUniverse.Is(number, type))
        return poPORT_RELATION_INPUT;
    return poPORT_RELATION_NONE;
}

void poOutputSettings::GetUniverses(std::vector<poPortUniverse>& universes) const
{
    // Five entries are appended whatever the mode and generation, unset ones included, so a caller
    // has to expect those.
    universes.push_back(m_PrimaryUniverse);
    universes.push_back(m_SecondaryUniverse);
    universes.push_back(m_TertiaryUniverse);
    universes.push_back(m_ResendUniverse);
    universes.push_back(m_FlexUniverse);
}

poPortUniverse poOutputSettings::GetSource(int index) const
{
    switch (index)
    {
    case 0:
        return m_PrimaryUniverse;
    case 1:
        return m_SecondaryUniverse;
    case 2:
        return m_TertiaryUniverse;
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------
// Grid rows

void poOutputSettings::AppendRows(wxPGProperty* portRow, luProperty* owner, wxPGChoices& universes,
                                  int generation, int rdmMode) const
{
    wxPGChoices modes;
    for (int m = 0; m <= poOUTPUT_SOFTPATCH; ++m)
    {
        // LTP is offered up to generation 2 and Dual Custom on generation 1. Each choice carries
        // its mode as value, since positions shift: on generation 3 Softpatch is the sixth choice
        // but still mode 7.
        if ((m == poOUTPUT_LTP && generation > 2) || (m == poOUTPUT_DUAL_CUSTOM && generation != 1))
            continue;
        modes.Add(ModeLabel(m), m);
    }
    auto add = [&](wxPGProperty* row, const wxString& help)
    {
        if (!help.empty())
            row->SetHelpString(help);
        poBasePortProperty::AppendChildRow(portRow, row);
        return row;
    };
    add(new wxEnumProperty(kRowNames[kRowMode], kRowNames[kRowMode], modes, m_OutputMode),
        _("Set the output mode"));
    for (int index : {kRowPrimary, kRowSecondary, kRowTertiary})
        add(new wxEditEnumProperty(kRowNames[index], kRowNames[index], universes, wxString()),
            poBasePortProperty::UniverseHelp());
    add(new poButtonProperty(owner, kRowNames[kRowDualCustom], kRowNames[kRowDualCustom]),
        _("Click on the button to configure the dual custom settings"));
    wxPGProperty* softpatch =
        add(new poButtonProperty(owner, kRowNames[kRowSoftpatch], kRowNames[kRowSoftpatch]),
            _("Click on the button to configure the softpatch"));
    softpatch->SetValue(wxVariant(m_SoftpatchName));
    wxPGChoices rates;
    // The number is the frame time in milliseconds: 1000 / 25 gives 40 Fps and 1000 / 40 gives 25.
    // The two Safe choices are negative, which is why the rate has to stay signed in the message.
    rates.Add(_("Sync"), 0);
    rates.Add(_("40 Fps"), 25);
    rates.Add(_("33 Fps"), 30);
    rates.Add(_("25 Fps"), 40);
    rates.Add(_("Safe"), -1);
    rates.Add(_("Safe Sync"), -2);
    add(new wxEnumProperty(kRowNames[kRowRate], kRowNames[kRowRate], rates, m_Rate), _("Set the frame rate"));
    add(new wxEditEnumProperty(kRowNames[kRowResend], kRowNames[kRowResend], universes, wxString()),
        poBasePortProperty::UniverseHelp());
    wxPGChoices holds;
    holds.Add(_("Always"), 0);
    holds.Add(_("10 Sec"), 10);
    holds.Add(_("30 Sec"), 30);
    holds.Add(_("1 Min"), 60);
    holds.Add(_("10 Min"), 600);
    holds.Add(_("30 Min"), 1800);
    holds.Add(_("1 Hour"), 3600);
    add(new wxEnumProperty(kRowNames[kRowHold], kRowNames[kRowHold], holds, m_Hold), _("Set hold behaviour"));
    wxPGChoices rdm;
    rdm.Add(_("Disabled"), 0);
    rdm.Add(_("Get On Refresh"), 1);
    rdm.Add(_("Get Automatically"), 2);
    add(new wxEnumProperty(kRowNames[kRowRdm], kRowNames[kRowRdm], rdm, rdmMode < 0 ? 0 : rdmMode),
        _("Set RDM Mode"));
}

void poOutputSettings::RefreshRows(wxPGProperty* portRow, int generation, int rdmMode,
                                   bool bidirectional) const
{
    const bool on = m_OutputMode != poOUTPUT_DISABLED;
    const bool later = generation >= 2;
    const int tertiaryFrom = bidirectional ? poOUTPUT_HTP : poOUTPUT_PRIORITY;
    ShowRow(Row(portRow, kRowMode), true);
    ShowRow(Row(portRow, kRowPrimary), on && m_OutputMode >= poOUTPUT_SINGLE);
    ShowRow(Row(portRow, kRowSecondary), on && m_OutputMode >= poOUTPUT_PRIORITY);
    ShowRow(Row(portRow, kRowTertiary), on && generation == 3 && m_OutputMode >= tertiaryFrom);
    ShowRow(Row(portRow, kRowDualCustom), m_OutputMode == poOUTPUT_DUAL_CUSTOM);
    ShowRow(Row(portRow, kRowSoftpatch), m_OutputMode == poOUTPUT_SOFTPATCH);
    ShowRow(Row(portRow, kRowRate), on);
    ShowRow(Row(portRow, kRowResend), on && later);
    ShowRow(Row(portRow, kRowHold), on && (later || bidirectional));
    ShowRow(Row(portRow, kRowRdm), on && later && rdmMode != -1);
    // Hidden rows get their values as well, so that a later mode change shows them with the right
    // content.
    SetChoiceRow(Row(portRow, kRowMode), m_OutputMode);
    poBasePortProperty::SetUniverseChoiceValue(Row(portRow, kRowPrimary), m_PrimaryUniverse.m_Number,
                                               m_PrimaryUniverse.m_Type);
    poBasePortProperty::SetUniverseChoiceValue(Row(portRow, kRowSecondary), m_SecondaryUniverse.m_Number,
                                               m_SecondaryUniverse.m_Type);
    poBasePortProperty::SetUniverseChoiceValue(Row(portRow, kRowTertiary), m_TertiaryUniverse.m_Number,
                                               m_TertiaryUniverse.m_Type);
    poBasePortProperty::SetUniverseChoiceValue(Row(portRow, kRowResend), m_ResendUniverse.m_Number,
                                               m_ResendUniverse.m_Type);
    SetChoiceRow(Row(portRow, kRowRate), m_Rate);
    SetChoiceRow(Row(portRow, kRowHold), m_Hold);
    SetChoiceRow(Row(portRow, kRowRdm), rdmMode < 0 ? 0 : rdmMode);
}

bool poOutputSettings::SetFromRow(poBasePortProperty& port, const wxString& child, wxPGProperty* row,
                                  int* rdmMode)
{
    const long value = row->GetValue().IsType("long") ? row->GetValue().GetLong() : 0;
    // The result says whether the name was one of these rows, not whether its value was taken: a
    // refused universe still gives true, and the port then reports the refusal. Dual Custom has
    // its own editor, so there is nothing to take over from its row.
    if (child == kRowNames[kRowMode])
        m_OutputMode = static_cast<int>(value);
    else if (child == kRowNames[kRowPrimary])
        port.SetUniverseFromGrid(row, m_PrimaryUniverse);
    else if (child == kRowNames[kRowSecondary])
        port.SetUniverseFromGrid(row, m_SecondaryUniverse);
    else if (child == kRowNames[kRowTertiary])
        port.SetUniverseFromGrid(row, m_TertiaryUniverse);
    else if (child == kRowNames[kRowResend])
        port.SetUniverseFromGrid(row, m_ResendUniverse);
    else if (child == kRowNames[kRowDualCustom])
        return true;
    else if (child == kRowNames[kRowSoftpatch])
    {
        luTrace("Softpatch Button!\n");
        m_SoftpatchName = row->GetValueAsString();
    }
    else if (child == kRowNames[kRowRate])
        m_Rate = static_cast<int>(value);
    else if (child == kRowNames[kRowHold])
        m_Hold = static_cast<int>(value);
    else if (child == kRowNames[kRowRdm])
        *rdmMode = static_cast<int>(value);
    else
        return false;
    return true;
}

void poOutputSettings::CompareRows(wxPGProperty* portRow, int generation) const
{
    wxPGProperty* mode = Row(portRow, kRowMode);
    if (!mode || mode->IsValueUnspecified())
        return;
    if (mode->GetValue().GetLong() != m_OutputMode)
    {
        // With different modes the rows below have no common meaning, so they are hidden. The
        // blank mode ends the comparison for later ports at the check above.
        mode->SetValueToUnspecified();
        portRow->SetValueToUnspecified();
        for (size_t i = kRowPrimary; i < kRowCount; ++i)
            ShowRow(Row(portRow, static_cast<int>(i)), false);
        return;
    }
    if (m_OutputMode == poOUTPUT_DISABLED)
        return;
    BlankIfDiffers(portRow, Row(portRow, kRowRate), m_Rate);
    BlankIfDiffers(portRow, Row(portRow, kRowHold), m_Hold);
    auto compare = [&](int index, const poPortUniverse& u)
    { poBasePortProperty::CompareUniverseChild(portRow, Row(portRow, index), u.m_Number, u.m_Type); };
    compare(kRowResend, m_ResendUniverse);
    // Just the universes that the mode uses are compared, so two Single ports with different
    // leftover secondary universes still count as equal.
    if (m_OutputMode >= poOUTPUT_SINGLE)
        compare(kRowPrimary, m_PrimaryUniverse);
    if (m_OutputMode >= poOUTPUT_PRIORITY)
        compare(kRowSecondary, m_SecondaryUniverse);
    if (m_OutputMode >= poOUTPUT_PRIORITY && generation == 3)
        compare(kRowTertiary, m_TertiaryUniverse);
}
