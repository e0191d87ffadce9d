#pragma once

#include "Library/PropertyGridBaseClasses/luStringProperty.h"

#include <cstddef>
#include <cstdint>

// A port of one of the maker's nodes: a property of the node's "Port"
// category that writes and reads its own part of the node-protocol
// messages. This form holds what the node's configuration exchange needs:
// the kind (disabled, input, output), the universe as a 16-bit node-protocol
// value, the output mode (7 is softpatch), and the softpatch table packed as
// the node keeps it, one 512-byte block per block number. Its value text is
// its configuration string ("-", "i,<universe>", "o,<universe>",
// "o,<universe>,s" for softpatch; universes as plain numbers).
//
// Port-configuration body, from byte 8 of NODE_OP_PORT_CONFIG and of the
// node's answer to NODE_OP_READ_PORT: 8 port number, 9 type (0 disabled,
// 1 input, 2 output); for an enabled port 10-11 universe (big-endian),
// 12 mode, 13 0. Disabled ports write 10 bytes, others 14.
class poBasePortProperty : public luStringProperty
{
public:
    enum Type
    {
        kDisabled = 0,
        kInput = 1,
        kOutput = 2,
    };
    static constexpr int kModeSingle = 0;
    static constexpr int kModeSoftpatch = 7;
    static constexpr size_t kBlockSize = 512;
    static constexpr int kBlocks = 4;

    poBasePortProperty();

    // Resets the settings and initialises the property; generation 1-3.
    poBasePortProperty* Init(luObjectWithProperties* owner, const wxString& label, int generation);

    // Takes the settings from a configuration string; false (and nothing
    // changed) for one it cannot read.
    bool SetConfigString(const wxString& text);
    wxString GetConfigString() const;

    // The port's NODE_OP_PORT_CONFIG body with that port number in byte 8;
    // returns the message length.
    virtual int WritePortConfig(int portNumber, uint8_t* message) const;
    // A port-configuration answer of length bytes; false (and nothing
    // changed) for one too short for its type or of an unknown type.
    virtual bool ReadPortConfig(const uint8_t* answer, size_t length);
    virtual bool MatchesPortConfig(const uint8_t* answer, size_t length) const;

    virtual bool IsSoftpatch() const { return m_Type == kOutput && m_Mode == kModeSoftpatch; }
    // Packs the block named by byte 9 into bytes 10-521 of the 522-byte
    // message; false for a block number the generation does not have.
    virtual bool BuildSoftpatchBlock(uint8_t* message, int generation) const;
    virtual bool ApplySoftpatchBlock(const uint8_t* answer, size_t length, int generation);
    virtual bool MatchesSoftpatchBlock(const uint8_t* answer, size_t length, int generation) const;

    bool IsEnabled() const { return m_Type != kDisabled; }
    bool IsOutput() const { return m_Type == kOutput; }
    int GetType() const { return m_Type; }
    int GetUniverse() const { return m_Universe; }
    int GetMode() const { return m_Mode; }
    int GetGeneration() const { return m_Generation; }
    void SetGeneration(int generation) { m_Generation = generation; }
    int GetRdmMode() const { return m_RdmMode; }
    void SetRdmMode(int mode) { m_RdmMode = mode; }
    bool GetOrbalisOption() const { return m_Orbalis; }
    void SetOrbalisOption(bool on) { m_Orbalis = on; }
    // One byte of the softpatch table (block index 0-3, offset 0-511).
    uint8_t GetSoftpatchByte(int block, size_t offset) const;
    void SetSoftpatchByte(int block, size_t offset, uint8_t value);

private:
    // The table index of a block number, -1 when the generation has none.
    static int BlockIndex(int blockNumber, int generation);
    void UpdateText();

    int m_Type = kDisabled;
    int m_Universe = 0;
    int m_Mode = kModeSingle;
    int m_Generation = 1;
    int m_RdmMode = -1;
    bool m_Orbalis = false;
    uint8_t m_Softpatch[kBlocks][kBlockSize] = {};
};
