/*
 * Keeps one node port's settings and converts them to and from two forms: a short configuration
 * string and the bytes of node-protocol messages. SetConfigString and ReadPortConfig check their
 * input before they store it, then UpdateText refreshes the inherited text value. WritePortConfig
 * lays out the port bytes, and MatchesPortConfig compares an answer with what it writes. The
 * softpatch table travels separately in 512-byte blocks, whose numbers BlockIndex maps to table
 * rows for the generation the caller passes.
 */
#include "common/CustomProperties/poBasePortProperty.h"

#include "common/Socket/poNodeProtocol.h"

#include <cstring>

using namespace poNodeProtocol;

namespace
{
constexpr size_t kTypeOffset = 9;
constexpr size_t kUniverseOffset = 10;
constexpr size_t kModeOffset = 12;
constexpr int kDisabledLength = 10;
constexpr int kEnabledLength = 14;
constexpr size_t kBlockNumberOffset = 9;
constexpr size_t kBlockDataOffset = 10;
} // namespace

poBasePortProperty::poBasePortProperty() = default;

poBasePortProperty* poBasePortProperty::Init(luObjectWithProperties* owner, const wxString& label,
                                             int generation)
{
    m_Type = kDisabled;
    m_Universe = 0;
    m_Mode = kModeSingle;
    m_Generation = generation;
    m_RdmMode = -1;
    std::memset(m_Softpatch, 0, sizeof(m_Softpatch));
    // The starting text "-" is what GetConfigString returns for the disabled type set above.
    luStringProperty::Init(owner, label, wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, "-");
    return this;
}

bool poBasePortProperty::SetConfigString(const wxString& text)
{
    const wxArrayString parts = SplitString(text, ',');
    if (parts.GetCount() == 1 && parts[0] == "-")
    {
        // The universe is kept, although a disabled port neither writes nor shows it.
        m_Type = kDisabled;
        m_Mode = kModeSingle;
        UpdateText();
        return true;
    }
    if (parts.GetCount() < 2 || parts.GetCount() > 3 || (parts[0] != "i" && parts[0] != "o"))
        return false;
    unsigned long universe = 0;
    // The message holds the universe in two bytes, so 65535 is the highest number accepted.
    if (!parts[1].ToULong(&universe) || universe > 0xFFFF)
        return false;
    // Softpatch exists for outputs only: "o,300,s" gives an output with universe 300 and mode 7,
    // while "i,300,s" is refused.
    const bool softpatch = parts.GetCount() == 3;
    if (softpatch && (parts[0] != "o" || parts[2] != "s"))
        return false;
    m_Type = parts[0] == "i" ? kInput : kOutput;
    m_Universe = static_cast<int>(universe);
    m_Mode = softpatch ? kModeSoftpatch : kModeSingle;
    UpdateText();
    return true;
}

wxString poBasePortProperty::GetConfigString() const
{
    if (m_Type == kDisabled)
        return "-";
    wxString text = wxString::Format("%s,%d", m_Type == kInput ? "i" : "o", m_Universe);
    if (IsSoftpatch())
        text += ",s";
    return text;
}

void poBasePortProperty::UpdateText()
{
    SetValue(GetConfigString());
}

// The buffer needs room for 14 bytes, and bytes 0 to 7 are left to the caller. Byte 13 counts in
// the length of an enabled port but is not written here, so it keeps what the buffer held.
// Universe 300 goes out as 0x01, 0x2C.
int poBasePortProperty::WritePortConfig(int portNumber, uint8_t* message) const
{
    message[8] = static_cast<uint8_t>(portNumber);
    message[kTypeOffset] = static_cast<uint8_t>(m_Type);
    if (m_Type == kDisabled)
        return kDisabledLength;
    PutU16(message + kUniverseOffset, static_cast<uint16_t>(m_Universe));
    message[kModeOffset] = static_cast<uint8_t>(m_Type == kOutput ? m_Mode : 0);
    return kEnabledLength;
}

bool poBasePortProperty::ReadPortConfig(const uint8_t* answer, size_t length)
{
    // Ten bytes are enough to read the type; the longer length is required only for an enabled
    // port.
    if (!answer || length < static_cast<size_t>(kDisabledLength))
        return false;
    const int type = answer[kTypeOffset];
    if (type == kDisabled)
    {
        m_Type = kDisabled;
        m_Mode = kModeSingle;
        UpdateText();
        return true;
    }
    if ((type != kInput && type != kOutput) || length < static_cast<size_t>(kEnabledLength))
        return false;
    m_Type = type;
    m_Universe = GetU16(answer + kUniverseOffset);
    m_Mode = type == kOutput ? answer[kModeOffset] : kModeSingle;
    UpdateText();
    return true;
}

bool poBasePortProperty::MatchesPortConfig(const uint8_t* answer, size_t length) const
{
    // Zeroed, so byte 13 is compared with 0. A disabled port compares only byte 9, an enabled one
    // bytes 9 to 13.
    uint8_t expected[kEnabledLength] = {};
    const int size = WritePortConfig(0, expected);
    if (!answer || length < static_cast<size_t>(size))
        return false;
    // The port number (byte 8) is not compared.
    return std::memcmp(answer + kTypeOffset, expected + kTypeOffset,
                       static_cast<size_t>(size) - kTypeOffset) == 0;
}

// The result is used as a row of m_Softpatch without another check, so a generation's range must
// not span more than kBlocks numbers. If the first block were 1, block 3 would be row 2.
int poBasePortProperty::BlockIndex(int blockNumber, int generation)
{
    const int first = FirstSoftpatchBlock(generation);
    if (blockNumber < first || blockNumber > LastSoftpatchBlock(generation))
        return -1;
    return blockNumber - first;
}

bool poBasePortProperty::BuildSoftpatchBlock(uint8_t* message, int generation) const
{
    const int index = BlockIndex(message[kBlockNumberOffset], generation);
    if (index < 0)
        return false;
    std::memcpy(message + kBlockDataOffset, m_Softpatch[index], kBlockSize);
    return true;
}

bool poBasePortProperty::ApplySoftpatchBlock(const uint8_t* answer, size_t length, int generation)
{
    if (!answer || length < kBlockDataOffset + kBlockSize)
        return false;
    const int index = BlockIndex(answer[kBlockNumberOffset], generation);
    if (index < 0)
        return false;
    std::memcpy(m_Softpatch[index], answer + kBlockDataOffset, kBlockSize);
    return true;
}

bool poBasePortProperty::MatchesSoftpatchBlock(const uint8_t* answer, size_t length, int generation) const
{
    if (!answer || length < kBlockDataOffset + kBlockSize)
        return false;
    const int index = BlockIndex(answer[kBlockNumberOffset], generation);
    return index >= 0 && std::memcmp(m_Softpatch[index], answer + kBlockDataOffset, kBlockSize) == 0;
}

// Takes a table row, not a block number of the protocol; outside the table it reads 0.
uint8_t poBasePortProperty::GetSoftpatchByte(int block, size_t offset) const
{
    return block >= 0 && block < kBlocks && offset < kBlockSize ? m_Softpatch[block][offset] : 0;
}

void poBasePortProperty::SetSoftpatchByte(int block, size_t offset, uint8_t value)
{
    if (block >= 0 && block < kBlocks && offset < kBlockSize)
        m_Softpatch[block][offset] = value;
}
