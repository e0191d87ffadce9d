/*
 * Checks how a port's settings become message bytes, text and XML, and how they come back. Most
 * tests build a port from a configuration string, write it into a buffer filled with a marker
 * value, and compare the bytes with a layout written out by hand or with a second port that read
 * them. Others feed universe levels into a port and look at the merged take-over data. Refusals
 * are tested from both sides: the call reports failure, and the port keeps what it had. The port's
 * generation decides message length, mode codes and softpatch blocks, so many tests run through
 * all three.
 */
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poInputPortProperty.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/PoltraObjects/Universe/poUniverseOutputBlock.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "tests/support/luExactBytes.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <vector>

using namespace poNodeProtocol;

namespace
{
// Plain ints, because the cases also use -1 for a type that is not set.
constexpr int kSacn = poUNIVERSE_TYPE_SACN;
constexpr int kArtNet = poUNIVERSE_TYPE_ARTNET;
constexpr int kBrevant = poUNIVERSE_TYPE_BREVANT;

// The buffer starts full of 0xEE, so a byte the port fails to write shows up in a comparison with
// 0. The port leaves bytes 0 to 5 alone, since the node writes that header, and tests must
// overwrite them before comparing whole messages.
std::vector<uint8_t> Written(const poBasePortProperty& port, int index = 0, uint8_t fill = 0xEE)
{
    std::vector<uint8_t> message(kReceiveBufferSize, fill);
    const int length = port.WritePortConfig(index, message.data());
    message.resize(static_cast<size_t>(length));
    return message;
}

// The caller owns the port. Init comes first because it sets the generation and resets nothing the
// string has put in. The string's result is not checked here, so tests that need it accepted call
// SetConfigString themselves.
poBidirectionalPortProperty* NewBidirectional(int generation, const wxString& config)
{
    poBidirectionalPortProperty* port = new poBidirectionalPortProperty;
    port->Init(nullptr, "Port 1", wxPG_LABEL, generation, 0, true);
    port->SetConfigString(config);
    return port;
}
} // namespace

TEST(PortUniverseCode, EncodesAndDecodesTheSixteenBitForm)
{
    struct Case
    {
        int type;
        int number;
        uint16_t code;
    };
    // The code is a base plus the number: Art-Net 0x0200, sACN 0x0300, and Brevant 0x0100 plus the
    // number less one. Art-Net 300 must give 0, because 0x0200 + 300 is 0x032C, which reads as
    // sACN 44. The top case is 63999 + 768 = 0xFCFF.
    const Case kEncode[] = {
        {-1, -1, 0},           {kArtNet, -1, 0},   {-1, 5, 0},        {kArtNet, 0, 0x0200},
        {kBrevant, 1, 0x0100}, {kSacn, 1, 0x0301}, {kArtNet, 300, 0}, {kSacn, 63999, 0xFCFF},
    };
    for (const Case& c : kEncode)
        EXPECT_EQ(c.code, poBasePortProperty::EncodeUniverse(c.type, c.number)) << c.type << " " << c.number;
    // Brevant counts from 1, so the low byte 0xFF is universe 256.
    EXPECT_TRUE(poBasePortProperty::DecodeUniverse(0x01FF).Is(256, kBrevant));
    EXPECT_TRUE(poBasePortProperty::DecodeUniverse(0x0000).Is(-1, -1));
    EXPECT_TRUE(poBasePortProperty::DecodeUniverse(0xFCFF).Is(63999, kSacn));
    // Code 0 stands for no universe and matches only an unset one.
    EXPECT_TRUE(poBasePortProperty::MatchesUniverseCode(0, -1, -1));
    EXPECT_FALSE(poBasePortProperty::MatchesUniverseCode(0, kSacn, 1));
}

TEST(PortConfigMessage, LayoutsAreExactWithEveryUnusedByteZero)
{
    // Orbalis, area 7.
    std::unique_ptr<poBidirectionalPortProperty> orbalis(NewBidirectional(2, "v, 7"));
    const std::vector<uint8_t> kOrbalis = {'A',  'r', 't',  '-',
                                           0,    0,   0x00, 0x30, // header as left by the node
                                           0x03,                  // port index
                                           4,                     // Orbalis
                                           0,    0,               // 10, 11
                                           0x00, 0x07};           // area
    std::vector<uint8_t> orbalisBytes = Written(*orbalis, 3);
    // Takes over the six header bytes that the port left at 0xEE. Comparing the vectors also
    // checks the length, 14 bytes.
    std::copy(kOrbalis.begin(), kOrbalis.begin() + 6, orbalisBytes.begin());
    EXPECT_EQ(kOrbalis, orbalisBytes);

    // Input-only port, Normal on sACN 1, priority 100.
    poInputPortProperty input;
    input.Init(nullptr, "Input 1", wxPG_LABEL, 1, 0);
    ASSERT_TRUE(input.SetConfigString("n,s1"));
    const std::vector<uint8_t> gen1 = Written(input, 2);
    // Stops before the reads below could run past a message that came out too short.
    ASSERT_EQ(14u, gen1.size());
    const uint8_t kInputBody[] = {0x02, 1, 1, 1, 0x03, 0x01}; // index, input, 1, mode + 1, sACN 1
    EXPECT_EQ(0, std::memcmp(gen1.data() + 8, kInputBody, sizeof(kInputBody)));
    // The same port grows from 14 to 22 bytes when its generation is raised to 3; the priority
    // follows the universe at byte 14.
    input.SetGeneration(3);
    const std::vector<uint8_t> gen3 = Written(input, 2);
    ASSERT_EQ(22u, gen3.size());
    EXPECT_EQ(100, gen3[14]);
    for (size_t i = 15; i < 22; ++i)
        EXPECT_EQ(0, gen3[i]) << i;

    // A disabled output still writes the whole layout, nothing left over
    // from the buffer.
    poOutputPortProperty output;
    output.Init(nullptr, "Output 1", wxPG_LABEL, 2, 0, true);
    output.m_Output.m_FlexMode = 9; // no such flex mode: the word is 0
    const std::vector<uint8_t> bytes = Written(output, 1);
    ASSERT_EQ(160u, bytes.size());
    EXPECT_EQ(2, bytes[9]);
    EXPECT_EQ(1, bytes[10]);
    for (size_t i = 11; i < 160; ++i)
    {
        if (i >= 28 && i < 156)
            continue; // merge codes, all 0 for the default arrays
        EXPECT_EQ(0, bytes[i]) << i;
    }
    // 512 merge codes of two bits each take 128 bytes, 28 to 155, so the next field starts at 156.
    for (size_t i = 28; i < 156; ++i)
        EXPECT_EQ(0, bytes[i]) << i;
}

namespace
{
// A field of the 160-byte output form: its first byte and its bytes.
struct FormField
{
    size_t at;
    std::vector<uint8_t> bytes;
};

// The output form of port index 1 as the node must get it: the opcode,
// the index, output type and 1, every other byte 0 but the fields given.
std::vector<uint8_t> OutputForm(const std::vector<FormField>& fields)
{
    std::vector<uint8_t> form(160, 0);
    form[6] = 0x00; // NODE_OP_PORT_CONFIG
    form[7] = 0x30;
    form[8] = 1;  // port index
    form[9] = 2;  // output
    form[10] = 1; // always 1
    // Nothing checks the bounds, so a field must end within the 160 bytes. If two fields overlap,
    // the later one wins.
    for (const FormField& field : fields)
        std::copy(field.bytes.begin(), field.bytes.end(), form.begin() + static_cast<long>(field.at));
    return form;
}
} // namespace

// Every output mode byte for byte, with the rate, hold, offsets, resend,
// flex and merge fields where the node expects them.
TEST(PortConfigMessage, OutputFormOfEachModeIsExact)
{
    struct Case
    {
        int generation;
        const char* config;
        std::vector<FormField> fields;
    };
    // Byte 11 is the mode code, 12 the primary, 20 the secondary and 26 the tertiary universe.
    // Softpatch alone has a code per generation: 7, 8 and 9. The LTP case uses generation 3,
    // although the grid does not offer that mode there, so the string accepts more than the row's
    // choices do.
    const Case kCases[] = {
        {2, "-", {}},
        {2, "z", {{11, {1}}}},
        {2, "s,s5", {{11, {2}}, {12, {0x03, 0x05}}}},                        // Single, sACN 5
        {2, "p,s5,s6", {{11, {6}}, {12, {0x03, 0x05}}, {20, {0x03, 0x06}}}}, // Priority
        {3, "p,s5,s6,s7", {{11, {6}}, {12, {0x03, 0x05}}, {20, {0x03, 0x06}}, {26, {0x03, 0x07}}}},
        {2, "h,s5,n2", {{11, {3}}, {12, {0x03, 0x05}}, {20, {0x01, 0x01}}}}, // HTP, Brevant 2
        {3, "l,s5,s6,n1", {{11, {4}}, {12, {0x03, 0x05}}, {20, {0x03, 0x06}}, {26, {0x01, 0x00}}}}, // LTP
        {1, "d,s5,s6", {{11, {5}}, {12, {0x03, 0x05}}, {20, {0x03, 0x06}}}},  // Dual Custom
        {1, "sp,s5,s6", {{11, {7}}, {12, {0x03, 0x05}}, {20, {0x03, 0x06}}}}, // Softpatch
        {2, "sp,s5,s6", {{11, {8}}, {12, {0x03, 0x05}}, {20, {0x03, 0x06}}}},
        {3, "sp,s5,s6", {{11, {9}}, {12, {0x03, 0x05}}, {20, {0x03, 0x06}}}},
    };
    for (const Case& c : kCases)
    {
        poOutputPortProperty port;
        port.Init(nullptr, "Output 1", wxPG_LABEL, c.generation, 0, true);
        ASSERT_TRUE(port.SetConfigString(c.config)) << c.config;
        std::vector<uint8_t> bytes = Written(port, 1);
        ASSERT_EQ(160u, bytes.size()) << c.config;
        // The marker bytes in the header are cleared to match the zeros that OutputForm puts
        // there.
        std::fill(bytes.begin(), bytes.begin() + 6, 0); // header, the node's to write
        EXPECT_EQ(OutputForm(c.fields), bytes) << c.config << " generation " << c.generation;
    }

    // The remaining fields, each at its place (Dual Custom, which only the
    // first generation has, uses the offsets).
    poOutputPortProperty port;
    port.Init(nullptr, "Output 1", wxPG_LABEL, 1, 0, true);
    ASSERT_TRUE(port.SetConfigString("d,s5,s6"));
    // A negative offset travels as a 16-bit two's complement word, high byte first: -4 becomes
    // 0xFFFC.
    port.m_Output.m_PrimaryOffset = -4;
    port.m_Output.m_SecondaryOffset = 9;
    port.m_Output.m_Rate = 25;
    port.m_Output.m_Hold = 600;
    port.m_Output.m_ResendUniverse = {44, kSacn};
    port.m_Output.m_FlexMode = 2;
    port.m_Output.m_FlexChannel = 1;
    // Here bytes 26 and 27 carry the flex universe; in the generation 3 cases above they carry the
    // tertiary universe.
    port.m_Output.m_FlexUniverse = {10, kSacn};
    // Four channels share a byte, the lowest channel in the lowest bits. Channel 3 is in byte 28
    // at bit 6, so code 2 gives 0x80; channel 4 starts byte 29, so code 1 gives 0x01. Channels
    // count from 0 here.
    port.m_Output.m_MergeModes[3] = 2;
    port.m_Output.m_MergeModes[4] = 1;
    std::vector<uint8_t> bytes = Written(port, 1);
    std::fill(bytes.begin(), bytes.begin() + 6, 0);
    const std::vector<uint8_t> kFull = OutputForm({
        {11, {5}},                      // Dual Custom
        {12, {0x03, 0x05}},             // primary sACN 5
        {14, {0xFF, 0xFC}},             // primary offset -4
        {16, {0x00, 0x00, 0x00, 0x19}}, // rate 25
        {20, {0x03, 0x06}},             // secondary sACN 6
        {22, {0x00, 0x09}},             // secondary offset 9
        {24, {0x02, 0x00}},             // flex mode 2, channel 1: 512
        {26, {0x03, 0x0A}},             // flex universe sACN 10
        {28, {0x80, 0x01}},             // merge: channel 3 code 2, channel 4 code 1
        {156, {0x03, 0x2C}},            // resend sACN 44
        {158, {0x02, 0x58}},            // hold 600 s
    });
    EXPECT_EQ(kFull, bytes);
}

TEST(PortConfigMessage, ModeCodesMergeBitsAndFlexWords)
{
    for (int generation = 1; generation <= 3; ++generation)
    {
        // Softpatch codes run from 7 to 9 with the generation, and ModeOfCode turns each of them
        // back into the same mode without being told the generation.
        EXPECT_EQ(6 + generation, poOutputSettings::ModeCode(poOUTPUT_SOFTPATCH, generation));
        EXPECT_EQ(poOUTPUT_SOFTPATCH, poOutputSettings::ModeOfCode(6 + generation));
    }
    EXPECT_EQ(6, poOutputSettings::ModeCode(poOUTPUT_PRIORITY, 1));
    EXPECT_EQ(3, poOutputSettings::ModeCode(poOUTPUT_HTP, 1));
    EXPECT_EQ(poOUTPUT_PRIORITY, poOutputSettings::ModeOfCode(6));
    // A code beyond the known ones reads as disabled.
    EXPECT_EQ(poOUTPUT_DISABLED, poOutputSettings::ModeOfCode(10));

    int merge[512] = {};
    // 5 is binary 101, and its low two bits are 1. Channel 2 sits at bit 4 of byte 28, hence 0x10
    // below.
    merge[2] = 5; // only the low two bits travel
    uint8_t message[160];
    // Starting from all ones proves that packing overwrites the old bits and does not just add to
    // them.
    std::memset(message, 0xFF, sizeof(message));
    poBasePortProperty::PackMergeCodes(message, merge);
    EXPECT_EQ(0x10, message[28]);
    EXPECT_EQ(0, message[29]);

    // The flex word is (mode - 1) * 512 + (channel - 1), with channels from 1 to 512: 1 * 512 + 0
    // = 512, and 2 * 512 + 511 = 1535.
    EXPECT_EQ(512, poBasePortProperty::EncodeFlexField(2, 1));
    EXPECT_EQ(1535, poBasePortProperty::EncodeFlexField(3, 512));
    int mode = -1;
    int channel = -1;
    EXPECT_TRUE(poBasePortProperty::DecodeFlexField(1535, &mode, &channel));
    EXPECT_EQ(3, mode);
    EXPECT_EQ(512, channel);
    // Mode 2 begins at 512, so 300 names no mode. Mode 2 with channel 5 would be 516, so 513,
    // which is channel 2, does not match.
    EXPECT_TRUE(poBasePortProperty::MatchesFlexField(300, 2, 5)) << "a word of no mode counts as a match";
    EXPECT_FALSE(poBasePortProperty::MatchesFlexField(513, 2, 5));
}

TEST(PortConfigMessage, WriteReadCompareRoundTripsEveryTypeModeAndGeneration)
{
    const char* const kConfigs[] = {"-",         "i,n,s7",    "i,b,a3",     "i,-",           "v, 12",
                                    "o,-",       "o,z",       "o,s,s5",     "o,p,s5,n2",     "o,h,s5,s6",
                                    "o,l,s5,s6", "o,d,s5,s6", "o,sp,s5,s6", "o,sp,s5,s6,s7", "o,p,s5,s6,s7"};
    for (int generation = 1; generation <= 3; ++generation)
    {
        for (const char* config : kConfigs)
        {
            std::unique_ptr<poBidirectionalPortProperty> source(NewBidirectional(generation, config));
            // These are set whatever the port's type, so inputs and area ports also show that
            // leftover output settings do not disturb the round trip.
            source->m_Output.m_Rate = 25;
            source->m_Output.m_Hold = 600;
            source->m_Output.m_PrimaryOffset = -4;
            source->m_Output.m_SecondaryOffset = 9;
            source->m_Output.m_FlexMode = 2;
            source->m_Output.m_FlexChannel = 17;
            source->m_Output.m_MergeModes[3] = 2;
            source->m_Output.m_ResendUniverse = {44, kSacn};
            const std::vector<uint8_t> bytes = Written(*source, 4);
            const luExactBytes answer(bytes);
            // The target starts out disabled, so whatever it holds after reading came from the
            // message.
            std::unique_ptr<poBidirectionalPortProperty> target(NewBidirectional(generation, "-"));
            ASSERT_TRUE(target->ReadPortConfig(answer.Data(), answer.Size())) << config;
            EXPECT_TRUE(target->MatchesPortConfig(answer.Data(), answer.Size()))
                << config << " " << generation;
            // What a node holds of an enabled port comes back whole.
            if (target->IsEnabled() && generation >= 2)
            {
                EXPECT_EQ(Written(*source, 4), Written(*target, 4)) << config << " " << generation;
            }
            EXPECT_EQ(source->GetConfigString(), target->GetConfigString());
        }
    }
}

TEST(PortConfigMessage, AChangedByteDiffersOnlyInTheComparedFields)
{
    // Generation 2, softpatch: mode, rate, primary, secondary, hold,
    // resend, flex universe, merge codes and flex word are compared; the
    // offsets (Dual Custom only) are not.
    std::unique_ptr<poBidirectionalPortProperty> port(NewBidirectional(2, "o,sp,s5,s6"));
    // Gives a flex word of 2 * 512 + 3 = 1027, so byte 25 holds 3. Flipping its lowest bit makes
    // it another channel, which the comparison must notice.
    port->m_Output.m_FlexMode = 3;
    port->m_Output.m_FlexChannel = 4;
    const std::vector<uint8_t> bytes = Written(*port);
    struct Case
    {
        size_t byte;
        bool equal;
    };
    struct Flip
    {
        size_t byte;
        uint8_t bits;
        bool equal;
    };
    // Byte 11 holds 8, the softpatch code of generation 2. Flipping bit 0 gives 9, still
    // softpatch, so the port matches; flipping bit 2 gives 12, which is no softpatch code. Bytes
    // 14, 15 and 22 belong to the offsets, and byte 8 is the port index, which is not compared
    // either.
    const Flip kCases[] = {{11, 0x04, false}, {11, 0x01, true}, {13, 1, false}, {14, 1, true},
                           {15, 1, true},     {19, 1, false},   {21, 1, false}, {22, 1, true},
                           {25, 1, false},    {26, 1, false},   {28, 1, false}, {155, 1, false},
                           {156, 1, false},   {159, 1, false},  {8, 1, true}};
    for (const Flip& c : kCases)
    {
        std::vector<uint8_t> changed = bytes;
        changed[c.byte] ^= c.bits;
        const luExactBytes answer(changed);
        EXPECT_EQ(c.equal, port->MatchesPortConfig(answer.Data(), answer.Size())) << c.byte;
    }
}

TEST(PortConfigMessage, AnswersShorterThanTheirLayoutAreRefused)
{
    std::unique_ptr<poBidirectionalPortProperty> port(NewBidirectional(3, "o,s,s5"));
    const std::vector<uint8_t> full = Written(*port);
    // Nothing at all, an answer ending just before the type at byte 9, one byte less than the
    // 14-byte form, and one byte less than the shortest output form, 156.
    for (size_t length : {0u, 9u, 13u, 155u})
    {
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(length));
        const luExactBytes answer(cut);
        // The target is an input on another universe, so a partial read of the cut answer would
        // show in its configuration string.
        std::unique_ptr<poBidirectionalPortProperty> target(NewBidirectional(3, "i,n,s9"));
        EXPECT_FALSE(target->ReadPortConfig(answer.Data(), answer.Size())) << length;
        EXPECT_EQ("i,n,9 sACN", target->GetConfigString()) << length;
        EXPECT_FALSE(target->MatchesPortConfig(answer.Data(), answer.Size())) << length;
    }
    // A 156-byte output answer is a first-generation one.
    std::vector<uint8_t> first(full.begin(), full.begin() + 156);
    const luExactBytes answer(first);
    std::unique_ptr<poBidirectionalPortProperty> target(NewBidirectional(3, "-"));
    EXPECT_TRUE(target->ReadPortConfig(answer.Data(), answer.Size()));
    // The length alone decides this: the target was set up as generation 3 and drops to 1 on
    // reading.
    EXPECT_EQ(1, target->GetGeneration());
}

TEST(PortSoftpatchBlock, DefaultBlocksAndGenerationThreeWords)
{
    std::unique_ptr<poBidirectionalPortProperty> port(NewBidirectional(2, "o,sp,s1"));
    uint8_t message[522] = {};
    // The caller puts the block number into byte 9 before the call, and the port fills in that
    // block. The data starts at byte 10, which leaves 512 bytes of it in a message of 522.
    message[9] = 0;
    ASSERT_TRUE(port->BuildSoftpatchBlock(message, 2));
    const uint8_t kBlock0[] = {0x08, 0x00, 0x00, 0x00, 0x08, 0x01};
    EXPECT_EQ(0, std::memcmp(message + 10, kBlock0, sizeof(kBlock0)));
    // Softpatch blocks have 0x32 in byte 7, where the port configuration has 0x30.
    EXPECT_EQ(0x32, message[7]);

    uint8_t third[522] = {};
    third[9] = 11;
    // The generation argument decides the layout, not the port's own generation: this port was set
    // up as generation 2.
    ASSERT_TRUE(port->BuildSoftpatchBlock(third, 3));
    const uint8_t kChannels01[] = {0x00, 0x00, 0x08, 0x20, 0x01, 0x00, 0x08, 0x20};
    EXPECT_EQ(0, std::memcmp(third + 10, kChannels01, sizeof(kChannels01)));

    // Only the block numbers of the port's generation are taken.
    for (int block : {0, 3, 10, 15})
    {
        uint8_t wrong[522] = {};
        wrong[9] = static_cast<uint8_t>(block);
        // The other numbers lie just outside the blocks in use: 3 follows those of generation 2,
        // and 10 and 15 enclose 11 to 14 of generation 3.
        EXPECT_EQ(block == 0, port->BuildSoftpatchBlock(wrong, 2)) << block;
        const luExactBytes answer(std::vector<uint8_t>(wrong, wrong + 522));
        EXPECT_FALSE(port->ApplySoftpatchBlock(answer.Data(), answer.Size(), 3)) << block;
    }
    // One byte short, but with the valid block number 11, so only the length can be the reason for
    // the refusal.
    const luExactBytes shortAnswer(std::vector<uint8_t>(third, third + 521));
    EXPECT_FALSE(port->ApplySoftpatchBlock(shortAnswer.Data(), shortAnswer.Size(), 3));
    EXPECT_FALSE(port->MatchesSoftpatchBlock(shortAnswer.Data(), shortAnswer.Size(), 3));
}

TEST(PortSoftpatchBlock, MergeModesAndFixedLevelsSurviveTheirPacking)
{
    std::unique_ptr<poBidirectionalPortProperty> source(NewBidirectional(3, "o,sp,s1"));
    std::unique_ptr<poBidirectionalPortProperty> target(NewBidirectional(3, "o,sp,s1"));
    poOutputSettings& out = source->m_Output;
    // A channel number of 512 means that the source feeds nothing.
    out.m_PrimaryChannels[0] = 512;
    out.m_SecondaryChannels[0] = 512;
    out.m_TertiaryChannels[0] = 512;
    out.m_MergeModes[0] = 4;          // HTP Max with every source none
    // 0x2FF is 512 + 255: a fixed level is stored above the channel numbers 0 to 511.
    out.m_PrimaryChannels[1] = 0x2FF; // fixed level 255
    out.m_MergeModes[5] = 6;
    // With merge mode 1 the primary is not used on this channel. It is therefore sent as 512 and
    // not as stored, which the last check confirms on the target.
    out.m_MergeModes[6] = 1;
    out.m_SecondaryChannels[6] = 3;
    // Generation 3 spreads its softpatch over these four blocks, and each is built, applied and
    // compared on its own.
    for (int block = 11; block <= 14; ++block)
    {
        uint8_t message[522] = {};
        message[9] = static_cast<uint8_t>(block);
        ASSERT_TRUE(source->BuildSoftpatchBlock(message, 3));
        const luExactBytes answer(std::vector<uint8_t>(message, message + 522));
        ASSERT_TRUE(target->ApplySoftpatchBlock(answer.Data(), answer.Size(), 3));
        EXPECT_TRUE(target->MatchesSoftpatchBlock(answer.Data(), answer.Size(), 3));
    }
    EXPECT_EQ(4, target->m_Output.m_MergeModes[0]);
    EXPECT_EQ(0x2FF, target->m_Output.m_PrimaryChannels[1]);
    EXPECT_EQ(6, target->m_Output.m_MergeModes[5]);
    EXPECT_EQ(1, target->m_Output.m_MergeModes[6]);
    EXPECT_EQ(512, target->m_Output.m_PrimaryChannels[6]) << "an unused source travels as none";
}

TEST(PortLevels, DualCustomOffsetsShiftTheirOwnUniverses)
{
    std::unique_ptr<poBidirectionalPortProperty> port(NewBidirectional(1, "o,d,s1,s2"));
    port->m_Output.m_PrimaryOffset = 10;
    port->m_Output.m_SecondaryOffset = 3;
    poUniverseOutputBlock block = {};
    block.m_UniverseId = 1;
    block.m_UniverseType = kSacn;
    block.m_Controlled[0] = 1;
    block.m_Levels[0] = 200;
    // Applying a block only stores the levels of its source. The take-over levels and mask are
    // read after the merge.
    port->ApplyUniverseLevels(block);
    port->MergeLevelSources();
    EXPECT_EQ(200, port->GetTakeOverLevels()[10]) << "the primary universe moves by the primary offset";
    // Bit 3 of the first mask byte is channel 3, where the secondary will land. It must stay clear
    // until universe 2 has been handed over.
    EXPECT_EQ(0, port->GetTakeOverMask()[0] & 0x08);
    block.m_UniverseId = 2;
    block.m_Levels[0] = 50;
    port->ApplyUniverseLevels(block);
    port->MergeLevelSources();
    EXPECT_EQ(50, port->GetTakeOverLevels()[3]) << "the secondary moves by the secondary offset";
}

// The hand-over of a whole universe in one pass must leave the port as
// channel-by-channel setting would: controlled channels at their level,
// the others released, whichever source the universe feeds.
TEST(PortLevels, UniverseHandOverMatchesChannelByChannelSetting)
{
    struct Case
    {
        const char* config;
        int universe;
        int source; // -1: the mode takes nothing from this universe
    };
    // The source is the universe's place in the string, counted from 0: sACN 1 stands third in
    // "o,h,s5,s6,s1" and so feeds source 2.
    const Case kCases[] = {{"o,s,s1", 1, 0},       {"o,s,s1", 2, -1},   {"o,p,s5,s1", 1, 1},
                           {"o,h,s5,s6,s1", 1, 2}, {"o,l,s1,s6", 1, 0}, {"o,z", 1, -1}};
    for (const Case& c : kCases)
    {
        std::unique_ptr<poBidirectionalPortProperty> handed(NewBidirectional(3, c.config));
        std::unique_ptr<poBidirectionalPortProperty> expected(NewBidirectional(3, c.config));
        poUniverseOutputBlock block = {};
        block.m_UniverseId = c.universe;
        block.m_UniverseType = kSacn;
        // Two hand-overs: the second releases what the first controlled.
        for (int round = 0; round < 2; ++round)
        {
            for (int channel = 0; channel < poUniverseOutputBlock::ChannelCount; ++channel)
            {
                // About two channels in three are controlled, and the pattern shifts between
                // rounds. Channel 0 is released in round 0 and controlled in round 1; channel 2
                // goes the other way, since 14 % 3 is 2 and 15 % 3 is 0.
                const bool controlled = (channel * 7 + round) % 3 != 0;
                block.m_Controlled[channel] = controlled ? 1 : 0;
                // The level wraps at 256, so channel 20 gets 260 - 256 = 4 in round 0.
                block.m_Levels[channel] = static_cast<uint8_t>(channel * 13 + round);
                // A level of -1 releases the channel. Where the mode takes nothing from the
                // universe, the expected port gets no levels and so must stay empty.
                if (c.source >= 0)
                    expected->SetChannelLevel(channel, controlled ? block.m_Levels[channel] : -1, c.source);
            }
            handed->ApplyUniverseLevels(block);
            handed->MergeLevelSources();
            expected->MergeLevelSources();
            // The mask has one bit per channel, 512 bits in 64 bytes.
            EXPECT_EQ(0, std::memcmp(expected->GetTakeOverMask(), handed->GetTakeOverMask(), 64))
                << c.config << " round " << round;
            EXPECT_EQ(0, std::memcmp(expected->GetTakeOverLevels(), handed->GetTakeOverLevels(), 512))
                << c.config << " round " << round;
            EXPECT_EQ(c.source >= 0, handed->HasSourceLevels()) << c.config;
        }
    }
}

TEST(PortLevels, SourcesMergeAndTheSentFrameIsRemembered)
{
    std::unique_ptr<poBidirectionalPortProperty> port(NewBidirectional(2, "o,s,s1"));
    // 256 is no level and is ignored, so the port still has no source levels.
    port->SetChannelLevel(5, 256, 0);
    EXPECT_FALSE(port->HasSourceLevels());
    port->SetChannelLevel(5, 10, 0);
    // Two sources now set channel 5, and the merged frame below carries the 99 of source 3.
    port->SetChannelLevel(5, 99, 3);
    EXPECT_TRUE(port->HasLevelsChanged());
    std::vector<uint8_t> message(588, 0);
    // Filling the frame merges the sources without a separate call and marks the levels as sent,
    // so HasLevelsChanged turns false. The 512 levels start at byte 12 and the mask at 524, where
    // bit 5 of the first byte is 0x20.
    port->FillTakeOverData(message.data());
    EXPECT_EQ(99, message[12 + 5]);
    EXPECT_EQ(0x20, message[524]);
    EXPECT_FALSE(port->HasLevelsChanged());
    // With source 3 released, source 0 still holds 10, so the output differs from the 99 last
    // sent.
    port->SetChannelLevel(5, -1, 3);
    EXPECT_TRUE(port->HasLevelsChanged());

    // Port-levels answers: too short or for a port that is no output.
    std::vector<uint8_t> answer(602, 0);
    answer[26] = 77;
    const luExactBytes shortAnswer(std::vector<uint8_t>(answer.begin(), answer.end() - 1));
    EXPECT_FALSE(port->HandlePortLevels(shortAnswer.Data(), shortAnswer.Size(), 0x7F000002));
    const luExactBytes full(answer);
    EXPECT_TRUE(port->HandlePortLevels(full.Data(), full.Size(), 0x7F000002));
    std::unique_ptr<poBidirectionalPortProperty> input(NewBidirectional(2, "i,n,s1"));
    EXPECT_FALSE(input->HandlePortLevels(full.Data(), full.Size(), 0x7F000002));
}

TEST(PortUniverseText, ArtNetAboveTwoHundredFiftyFiveIsRefusedWithItsReason)
{
    std::unique_ptr<poBidirectionalPortProperty> port(NewBidirectional(2, "o,s,a5"));
    EXPECT_FALSE(port->SetConfigString("o,s,a12C"));
    EXPECT_FALSE(port->GetLastRefusal().empty());
    EXPECT_EQ(poPORT_RELATION_SINGLE_OUTPUT, port->GetUniverseRelation(5, kArtNet))
        << "the old universe stays";
    // The number 300 is fine for sACN, and an accepted string clears the reason of the earlier
    // refusal.
    EXPECT_TRUE(port->SetConfigString("o,s,s300"));
    EXPECT_TRUE(port->GetLastRefusal().empty());

    // Wherever the refused universe stands, the string changes nothing and
    // its reason stays, also when a good universe follows it.
    for (const char* refused : {"o,a12C", "i,a12C", "i,b,a12C", "o,p,s7,a12C", "o,p,a12C,s7", "o,s,a12C"})
    {
        std::unique_ptr<poBidirectionalPortProperty> kept(NewBidirectional(3, "o,s,a5"));
        const wxString before = kept->GetConfigString();
        EXPECT_FALSE(kept->SetConfigString(refused)) << refused;
        EXPECT_FALSE(kept->GetLastRefusal().empty()) << refused;
        EXPECT_EQ(before, kept->GetConfigString()) << refused;
    }
}

TEST(PortUniverseText, UniversesBeyondTheMessagesUniverseWordAreRefused)
{
    // The message's universe word: 0x0100..0x01FF Brevant 1..256,
    // 0x0200..0x02FF Art-Net 0..255, from 0x0300 sACN 0..64767.
    struct Case
    {
        const char* universe;
        bool taken;
    };
    // The refused numbers are those whose code would leave the type's range. Brevant 257 would be
    // 0x0200, which is Art-Net 0, and sACN -1 would be 0x02FF, Art-Net 255. sACN 64767 gives
    // 0xFFFF, so 64768 no longer fits into 16 bits.
    const Case kCases[] = {
        {"n1", true}, {"n256", true}, {"n257", false}, {"n300", false}, {"s64767", true}, {"s64768", false},
        {"s0", true}, {"a0FF", true}, {"s-1", false},  {"n-1", false},  {"n0", false},
    };
    for (const Case& c : kCases)
    {
        std::unique_ptr<poBidirectionalPortProperty> port(NewBidirectional(2, "o,s,a5"));
        // Both buffers start at zero because the port does not write the header bytes, and the
        // comparison covers the full length.
        uint8_t before[poBasePortProperty::kOutputLength] = {};
        port->WritePortConfig(0, before);
        EXPECT_EQ(c.taken, port->SetConfigString(wxString("o,s,") + c.universe)) << c.universe;
        EXPECT_EQ(c.taken, port->GetLastRefusal().empty()) << c.universe;
        uint8_t after[poBasePortProperty::kOutputLength] = {};
        port->WritePortConfig(0, after);
        if (!c.taken)
            EXPECT_EQ(0, std::memcmp(before, after, sizeof(before))) << c.universe << ": the port changed";
        else
            EXPECT_TRUE(port->MatchesPortConfig(after, sizeof(after)))
                << c.universe << ": sent as another universe";
    }
}

TEST(PortUniverseText, AnAreaBeyondTheMessagesAreaWordIsRefusedFromTextAndNotTakenFromAFile)
{
    // Orbalis, area 0x1234: type 4 at byte 9, the area big-endian at 12.
    for (const char* area : {"65536", "144442", "-1"})
    {
        std::unique_ptr<poBidirectionalPortProperty> port(NewBidirectional(2, "v, 4660"));
        EXPECT_FALSE(port->SetConfigString(wxString("v, ") + area)) << area;
        EXPECT_FALSE(port->GetLastRefusal().empty()) << area;
        uint8_t message[poBasePortProperty::kOutputLength] = {};
        port->WritePortConfig(0, message);
        EXPECT_EQ(4, message[9]) << area;
        EXPECT_EQ(0x12, message[12]) << area;
        EXPECT_EQ(0x34, message[13]) << area;

        wxXmlNode category(wxXML_ELEMENT_NODE, "Ports");
        // Given its parent, the element joins the category's children and is deleted with it. The
        // underscore stands for the space in the port's name, "Port 1".
        wxXmlNode* element = new wxXmlNode(&category, wxXML_ELEMENT_NODE, "Port_1");
        element->AddAttribute("Type", "Orbalis");
        element->AddAttribute("GroupID", area);
        std::unique_ptr<poBidirectionalPortProperty> opened(NewBidirectional(2, "-"));
        // Loading still succeeds with an area out of range; only the area falls back to 0, while
        // the type is kept.
        ASSERT_TRUE(opened->LoadXmlAttribute(&category)) << area;
        EXPECT_EQ("v, 0", opened->GetConfigString()) << area << ": the area is not sent cut to 16 bits";
    }
    std::unique_ptr<poBidirectionalPortProperty> port(NewBidirectional(2, "-"));
    EXPECT_TRUE(port->SetConfigString("v, 65535"));
    EXPECT_EQ("v, 65535", port->GetConfigString());
}

TEST(PortUniverseText, AnInputPortRefusingAUniverseKeepsItsMode)
{
    std::unique_ptr<poInputPortProperty> port(new poInputPortProperty);
    port->Init(nullptr, "Input 1", wxPG_LABEL, 2, 0);
    ASSERT_TRUE(port->SetConfigString("b,s9"));
    // The mode letter comes before the universe, so a port that applied it at once would have left
    // Backup mode by the time the universe is refused.
    for (const char* refused : {"n,a12C", "b,n300", "x,a12C"})
    {
        EXPECT_FALSE(port->SetConfigString(refused)) << refused;
        EXPECT_FALSE(port->GetLastRefusal().empty()) << refused;
        EXPECT_EQ(1, port->m_InputMode) << refused << ": still Backup";
        EXPECT_TRUE(port->m_InputUniverse.Is(9, kSacn)) << refused;
    }
}

TEST(PortXml, SaveLoadSaveKeepsEverythingTheOutputSends)
{
    for (int generation = 1; generation <= 3; ++generation)
    {
        for (const char* config : {"o,z", "o,s,s5", "o,sp,s5,s6", "i,b,s9", "v, 3", "-"})
        {
            std::unique_ptr<poBidirectionalPortProperty> source(NewBidirectional(generation, config));
            source->m_Output.m_Rate = 25;
            source->m_Output.m_Hold = 30;
            source->m_Output.m_PrimaryOffset = 7;
            // Set even where the mode has no secondary, so that a value the mode does not use must
            // not upset the second save.
            source->m_Output.m_SecondaryUniverse = {8, kSacn};
            source->m_Output.m_MergeModes[9] = 1;
            source->m_Output.m_SoftpatchName = "Desk";
            wxXmlNode category(wxXML_ELEMENT_NODE, "Port");
            source->SaveToXml(&category);
            // A target with settings of its own: reading resets them.
            std::unique_ptr<poBidirectionalPortProperty> target(NewBidirectional(generation, "o,p,s70,s71"));
            target->m_Output.m_Hold = 3600;
            target->LoadXmlAttribute(&category);
            // The first check: the loaded port sends the same bytes as the saved one. Saving it
            // again and comparing the XML text then covers settings that are not in this message.
            EXPECT_EQ(Written(*source), Written(*target)) << config << " " << generation;
            wxXmlNode again(wxXML_ELEMENT_NODE, "Port");
            target->SaveToXml(&again);
            wxString first;
            wxString second;
            wxStringOutputStream firstStream(&first);
            wxStringOutputStream secondStream(&second);
            wxXmlDocument a;
            // The document deletes its root, and the category lives on the stack, so the document
            // gets a copy made with new.
            a.SetRoot(new wxXmlNode(category));
            a.Save(firstStream);
            wxXmlDocument b;
            b.SetRoot(new wxXmlNode(again));
            b.Save(secondStream);
            EXPECT_EQ(first, second) << config << " " << generation;
        }
    }
}

TEST(PortXml, ElementNamesAndWordsAreFixedTexts)
{
    poOutputPortProperty port;
    // The label and the name differ on purpose: the element is called after the name, so a
    // translated label does not change the file.
    port.Init(nullptr, "Ausgang 1", "Output 1", 2, 0, true);
    ASSERT_TRUE(port.SetConfigString("p,s1,s2"));
    wxXmlNode category(wxXML_ELEMENT_NODE, "Port");
    port.SaveToXml(&category);
    wxXmlNode* element = category.GetChildren();
    ASSERT_NE(nullptr, element);
    EXPECT_EQ("Output_1", element->GetName());
    EXPECT_EQ("Output", element->GetAttribute("Type"));
    EXPECT_EQ("Priority", element->GetAttribute("Mode"));
    // An output-only port has no type letter in its string, and universes are written as number
    // and type, whatever short form was typed.
    EXPECT_EQ("p,1 sACN,2 sACN", port.GetConfigString());
}
