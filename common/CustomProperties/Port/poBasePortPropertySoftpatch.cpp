// A port's softpatch as the node protocol carries it: merge codes, the flex
// word, and the softpatch blocks of each generation, built, applied and
// compared byte by byte.
#include "common/CustomProperties/Port/poBasePortProperty.h"

#include "common/Socket/Node/poNodeProtocol.h"

#include <cstring>

using namespace poNodeProtocol;

namespace
{
// Generation 3 numbers its four blocks 11 to 14, the other generations their three blocks 0 to 2.
// The first number is subtracted before a block's place in the patch is worked out.
constexpr int kFirstBlockGeneration3 = 11;
constexpr int kBlocksGeneration12 = 3;
constexpr int kBlocksGeneration3 = 4;

// The merge code and sources that travel for a third-generation channel.
struct ChannelWord
{
    int m_Primary;
    int m_Secondary;
    int m_Tertiary;
    // Travels in two bits: 0 stands for merge modes 0 to 3, and 1 to 3 for modes 4 to 6.
    int m_Code;
};

// Modes 0 to 3 all travel as code 0, so the receiver can tell them apart only by which sources are
// kNoSource. That is why the sources a single-source mode does not use are blanked here, while the
// port's own arrays keep them. UnpackChannelWordByte is the inverse and must change together with
// this mapping.
ChannelWord WordOfChannel(const int* primary, const int* secondary, const int* tertiary, const int* merge,
                          int channel)
{
    ChannelWord word{primary[channel] & 0x3FF, secondary[channel] & 0x3FF, tertiary[channel] & 0x3FF, 0};
    switch (merge[channel])
    {
    case 0:
        word.m_Secondary = word.m_Tertiary = poBasePortProperty::kNoSource;
        break;
    case 1:
        word.m_Primary = word.m_Tertiary = poBasePortProperty::kNoSource;
        break;
    case 2:
        word.m_Primary = word.m_Secondary = poBasePortProperty::kNoSource;
        break;
    case 4:
        word.m_Code = 1;
        break;
    case 5:
        word.m_Code = 2;
        break;
    case 6:
        word.m_Code = 3;
        break;
    // Mode 3 and any unlisted mode keep all three sources and code 0.
    default:
        break;
    }
    return word;
}
} // namespace

// ---------------------------------------------------------------------------
// Merge codes and flex word

void poBasePortProperty::PackMergeCodes(uint8_t* message, const int* mergeModes)
{
    // The loop only ORs bits in, so codes left over in the buffer would mix with the new ones.
    std::memset(message + kMergeCodesOffset, 0, kChannels / 4);
    // Four channels share a byte, the lowest in the lowest bits: mode 2 on channel index 5 sets
    // 0x08 in the second byte. Only two bits travel, so mode 6 goes out as 2.
    for (int c = 0; c < kChannels; ++c)
        message[kMergeCodesOffset + c / 4] |= static_cast<uint8_t>((mergeModes[c] & 3) << (2 * (c % 4)));
}

// Yields only 0 to 3, as two bits hold no more; modes 4 to 6 come only from the generation 3
// channel words.
void poBasePortProperty::UnpackMergeCodes(const uint8_t* message, int* mergeModes)
{
    for (int c = 0; c < kChannels; ++c)
        mergeModes[c] = (message[kMergeCodesOffset + c / 4] >> (2 * (c % 4))) & 3;
}

bool poBasePortProperty::MatchesMergeCodes(const uint8_t* message, const int* mergeModes)
{
    for (int c = 0; c < kChannels; ++c)
    {
        // Both sides are cut to two bits, as PackMergeCodes does, so a port in mode 5 matches a
        // code of 1.
        if (((message[kMergeCodesOffset + c / 4] >> (2 * (c % 4))) & 3) != (mergeModes[c] & 3))
            return false;
    }
    return true;
}

// One word holds mode and channel: 0 and 1 are the modes without a channel, 512 to 1023 mode 2,
// 1024 to 1535 mode 3. Channel 10 in mode 2 becomes 521. The channel must be 1 to 512 and is not
// checked: 513 in mode 2 would give 1024, which reads as mode 3, channel 1.
uint16_t poBasePortProperty::EncodeFlexField(int flexMode, int flexChannel)
{
    switch (flexMode)
    {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return static_cast<uint16_t>(flexChannel + 511);
    case 3:
        return static_cast<uint16_t>(flexChannel + 1023);
    default:
        return 0;
    }
}

// Writes the channel only for modes 2 and 3, so the caller's value survives modes 0 and 1. A word
// outside the known ranges returns false and changes neither output.
bool poBasePortProperty::DecodeFlexField(uint16_t word, int* flexMode, int* flexChannel)
{
    // Words from 0x8000 up turn negative here and so fall outside every range below.
    const int value = static_cast<int16_t>(word);
    if (value == 0 || value == 1)
    {
        *flexMode = value;
        return true;
    }
    if (value >= 512 && value <= 1023)
    {
        *flexMode = 2;
        *flexChannel = value - 511;
        return true;
    }
    if (value >= 1024 && value <= 1535)
    {
        *flexMode = 3;
        *flexChannel = value - 1023;
        return true;
    }
    return false;
}

bool poBasePortProperty::MatchesFlexField(uint16_t word, int flexMode, int flexChannel)
{
    int mode = -1;
    int channel = flexChannel;
    // A word that names no known mode, such as 2, counts as a match rather than a difference.
    if (!DecodeFlexField(word, &mode, &channel))
        return true;
    if (mode != flexMode)
        return false;
    // Modes 0 and 1 carry no channel, so a differing channel setting does not matter there.
    return mode < 2 || channel == flexChannel;
}

// ---------------------------------------------------------------------------
// Softpatch blocks

uint8_t poBasePortProperty::PackSourcePairByte(const int* primary, const int* secondary, int k)
{
    // Each channel takes three bytes, and the byte order differs between even and odd channels,
    // hence the cycle of six: high bits, primary, secondary, then secondary, high bits, primary.
    // With primary 0x2A5 and secondary 0x103, channel 0 gives 0x06, 0xA5, 0x03.
    const int channel = k / 3;
    switch (k % 6)
    {
    case 0:
    case 4:
        return static_cast<uint8_t>(((primary[channel] >> 8) & 3) | (((secondary[channel] >> 8) & 3) << 2));
    case 1:
    case 5:
        return static_cast<uint8_t>(primary[channel] & 0xFF);
    default:
        return static_cast<uint8_t>(secondary[channel] & 0xFF);
    }
}

void poBasePortProperty::UnpackSourcePairByte(int* primary, int* secondary, int k, uint8_t byte)
{
    // Each byte replaces only its own bits and keeps the rest, so a channel comes out right
    // whatever order its three bytes arrive in.
    const int channel = k / 3;
    switch (k % 6)
    {
    case 0:
    case 4:
        primary[channel] = (primary[channel] & 0xFF) | ((byte & 3) << 8);
        secondary[channel] = (secondary[channel] & 0xFF) | (((byte >> 2) & 3) << 8);
        break;
    case 1:
    case 5:
        primary[channel] = (primary[channel] & ~0xFF) | byte;
        break;
    default:
        secondary[channel] = (secondary[channel] & ~0xFF) | byte;
        break;
    }
}

uint8_t poBasePortProperty::PackChannelWordByte(const int* primary, const int* secondary, const int* tertiary,
                                                const int* mergeModes, int k)
{
    // The four bytes form a little-endian 32-bit word: primary in bits 0 to 9, secondary in 10 to
    // 19, tertiary in 20 to 29, code in 30 and 31. Primary 0x155, secondary 0x2AA, tertiary 0x0F0
    // and code 1 give 0x55, 0xA9, 0x0A, 0x4F.
    const ChannelWord word = WordOfChannel(primary, secondary, tertiary, mergeModes, k / 4);
    switch (k % 4)
    {
    case 0:
        return static_cast<uint8_t>(word.m_Primary & 0xFF);
    case 1:
        return static_cast<uint8_t>(((word.m_Secondary & 0x3F) << 2) | ((word.m_Primary >> 8) & 3));
    case 2:
        return static_cast<uint8_t>(((word.m_Tertiary & 0x0F) << 4) | ((word.m_Secondary >> 6) & 0x0F));
    default:
        return static_cast<uint8_t>((word.m_Code << 6) | ((word.m_Tertiary >> 4) & 0x3F));
    }
}

// Sources are patched bit by bit, but the merge mode is settled only at a channel's fourth byte,
// from the sources gathered so far. The bytes of a channel must therefore be fed in ascending k.
void poBasePortProperty::UnpackChannelWordByte(int* primary, int* secondary, int* tertiary, int* mergeModes,
                                               int k, uint8_t byte)
{
    const int c = k / 4;
    switch (k % 4)
    {
    case 0:
        primary[c] = (primary[c] & 0x300) | byte;
        break;
    case 1:
        primary[c] = (primary[c] & 0xFF) | ((byte & 3) << 8);
        secondary[c] = (secondary[c] & 0x3C0) | (byte >> 2);
        break;
    case 2:
        secondary[c] = (secondary[c] & 0x3F) | ((byte & 0x0F) << 6);
        tertiary[c] = (tertiary[c] & 0x3F0) | (byte >> 4);
        break;
    default:
    {
        tertiary[c] = (tertiary[c] & 0x0F) | ((byte & 0x3F) << 4);
        const int code = byte >> 6;
        // Codes 1 to 3 become modes 4 to 6. With code 0, the one source left standing gives mode
        // 0, 1 or 2; any other combination is mode 3.
        if (code != 0)
            mergeModes[c] = code + 3;
        else if (secondary[c] == kNoSource && tertiary[c] == kNoSource)
            mergeModes[c] = 0;
        else if (primary[c] == kNoSource && tertiary[c] == kNoSource)
            mergeModes[c] = 1;
        else if (primary[c] == kNoSource && secondary[c] == kNoSource)
            mergeModes[c] = 2;
        else
            mergeModes[c] = 3;
        break;
    }
    }
}

// This check also bounds the offsets that the build and apply steps index the channel arrays with,
// so it has to come before them.
bool poBasePortProperty::IsBlockOfGeneration(int blockNumber, int generation)
{
    if (generation == 3)
        return blockNumber >= kFirstBlockGeneration3 &&
               blockNumber < kFirstBlockGeneration3 + kBlocksGeneration3;
    return blockNumber >= 0 && blockNumber < kBlocksGeneration12;
}

// The caller puts the block number into the message first; this fills in only the opcode and the
// data. On false the message is left unchanged.
bool poBasePortProperty::BuildSoftpatchBlock(uint8_t* message, int generation)
{
    int* primary = GetPrimaryChannels();
    int* secondary = GetSecondaryChannels();
    int* tertiary = GetTertiaryChannels();
    int* merge = GetMergeModes();
    const int block = message[kBlockNumberOffset];
    if (!primary || !secondary || !tertiary || !merge || !IsBlockOfGeneration(block, generation))
        return false;
    PutU16(message + 6, NODE_OP_SOFTPATCH_BLOCK);
    const bool third = generation == 3;
    // Place of the block's first byte in the whole patch: block 12 of generation 3 starts one
    // block size in, just as block 1 does in the other generations.
    const int first =
        (third ? block - kFirstBlockGeneration3 : block) * static_cast<int>(kSoftpatchBlockSize);
    for (int i = 0; i < static_cast<int>(kSoftpatchBlockSize); ++i)
    {
        message[kBlockDataOffset + static_cast<size_t>(i)] =
            third ? PackChannelWordByte(primary, secondary, tertiary, merge, first + i)
                  : PackSourcePairByte(primary, secondary, first + i);
    }
    return true;
}

// All checks come before the first write, so a refused block leaves the channel arrays as they
// were. An accepted one changes them in place.
bool poBasePortProperty::ApplySoftpatchBlock(const uint8_t* answer, size_t length, int generation)
{
    int* primary = GetPrimaryChannels();
    int* secondary = GetSecondaryChannels();
    int* tertiary = GetTertiaryChannels();
    int* merge = GetMergeModes();
    if (!answer || length < kBlockMessageSize || !primary || !secondary || !tertiary || !merge)
        return false;
    const int block = answer[kBlockNumberOffset];
    if (!IsBlockOfGeneration(block, generation))
        return false;
    const bool third = generation == 3;
    const int first =
        (third ? block - kFirstBlockGeneration3 : block) * static_cast<int>(kSoftpatchBlockSize);
    for (int i = 0; i < static_cast<int>(kSoftpatchBlockSize); ++i)
    {
        const uint8_t byte = answer[kBlockDataOffset + static_cast<size_t>(i)];
        if (third)
            UnpackChannelWordByte(primary, secondary, tertiary, merge, first + i, byte);
        else
            UnpackSourcePairByte(primary, secondary, first + i, byte);
    }
    return true;
}

// Builds the block this port would send under the same number and compares only the data bytes, so
// header differences do not count. A short answer or a block number of another generation is a
// mismatch.
bool poBasePortProperty::MatchesSoftpatchBlock(const uint8_t* answer, size_t length, int generation)
{
    if (!answer || length < kBlockMessageSize)
        return false;
    uint8_t expected[kBlockMessageSize] = {};
    expected[kBlockNumberOffset] = answer[kBlockNumberOffset];
    if (!BuildSoftpatchBlock(expected, generation))
        return false;
    return std::memcmp(expected + kBlockDataOffset, answer + kBlockDataOffset, kSoftpatchBlockSize) == 0;
}
