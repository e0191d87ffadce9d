// The update protocol's requests and replies, byte for byte.
#include "common/Socket/Remote/poUpdateProtocol.h"

#include "tests/support/luExactBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

// A query reply of the given size with the fields the cases set.
Bytes QueryReply(size_t size)
{
    // The zeros end the texts copied in below and stand for every field not set. The size must be
    // at least 50, as the bytes up to 49 are written without a check.
    Bytes reply(size, 0);
    const uint8_t header[] = {0x12, 0x34, 0x56, 0x78, // prefix
                              0x00, 0x11,             // query reply
                              0x00, 0x00};
    std::copy(header, header + 8, reply.begin());
    const char model[] = "Poltra node8";
    // The terminator is not copied; the zero fill behind the 12 characters ends the name within
    // its field.
    std::copy(model, model + sizeof(model) - 1, reply.begin() + 8); // 8..31 model name
    reply[32] = 0x01;                                               // 32..33 device number 0x0102
    reply[33] = 0x02;
    reply[44] = 255; // 44..47 mask 255.255.0.0
    reply[45] = 255;
    reply[48] = 0x00; // 48..49 platform 0x0007
    reply[49] = 0x07;
    if (size > 60)
    {
        const char firmware[] = "V 3.10";
        std::copy(firmware, firmware + sizeof(firmware) - 1, reply.begin() + 56); // 56.. firmware text
    }
    // The gateway is written only if all four of its bytes fit, the last at index 185.
    if (size >= 186)
    {
        reply[182] = 192; // 182..185 gateway 192.168.1.1
        reply[183] = 168;
        reply[184] = 1;
        reply[185] = 1;
    }
    return reply;
}

bool Read(const Bytes& bytes, poUpdateProtocol::QueryReply* reply)
{
    const luExactBytes exact(bytes);
    return poUpdateProtocol::ReadQueryReply(exact.Data(), exact.Size(), reply);
}
} // namespace

TEST(UpdateProtocol, QueryConnectResetAndEraseAreLaidOutAsTheNodeReadsThem)
{
    const Bytes query = {0x12, 0x34, 0x56, 0x78, // prefix
                         0x00, 0x10,             // query
                         0x00, 0x00};
    EXPECT_EQ(query, poUpdateProtocol::BuildQuery());
    const Bytes connect = {0x12, 0x34, 0x56, 0x78, 0x00, 0x20, 0x00, 0x00, // connect
                           192,  168,  1,    20};                          // target, first octet first
    EXPECT_EQ(connect, poUpdateProtocol::BuildConnect(0xC0A80114));
    const Bytes reset = {0x12, 0x34, 0x56, 0x78, 0x00, 0x30, 0x00, 0x00, // reset
                         10,   0,    0,    7};                           // target
    EXPECT_EQ(reset, poUpdateProtocol::BuildReset(0x0A000007));
    // Four different bytes, so that a changed order would show. Unlike an address, this value is
    // handed over as bytes and has no byte order to convert.
    const uint8_t eraseValue[4] = {0xDE, 0xAD, 0x00, 0x01};
    const Bytes erase = {0x12, 0x34, 0x56, 0x78, 0x01, 0x40, 0x00, 0x00, // erase
                         0xDE, 0xAD, 0x00, 0x01};                        // image bytes 36..39 unchanged
    EXPECT_EQ(erase, poUpdateProtocol::BuildErase(eraseValue));
}

TEST(UpdateProtocol, ASixHundredByteImageIsWrittenAsBlocksTwoThreeAndFourZeroPadded)
{
    // 600 bytes make two full blocks of 256 and a last one with 88.
    Bytes image(600);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + 1);
    struct Case
    {
        size_t offset;
        uint8_t blockNumber[4]; // little-endian
        size_t dataBytes;       // image bytes in the block
    };
    // The block number is the offset divided by 256, plus 2: offset 512 gives 2 + 2 = 4.
    const Case kCases[] = {{0, {0x02, 0x00, 0x00, 0x00}, 256},
                           {256, {0x03, 0x00, 0x00, 0x00}, 256},
                           {512, {0x04, 0x00, 0x00, 0x00}, 88}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.offset);
        const Bytes write = poUpdateProtocol::BuildWrite(image.data(), image.size(), c.offset);
        // 8 bytes of header, 4 of block number, 2 of length and 512 behind them make 526. The
        // checks below index up to byte 525 and rely on it.
        ASSERT_EQ(526u, write.size());
        const Bytes header = {0x12, 0x34, 0x56, 0x78, 0x02, 0x50, 0x00, 0x00}; // write
        EXPECT_EQ(header, Bytes(write.begin(), write.begin() + 8));
        EXPECT_EQ(Bytes(c.blockNumber, c.blockNumber + 4), Bytes(write.begin() + 8, write.begin() + 12));
        // The length says 256 for the last block as well, though only 88 of its bytes come from
        // the image.
        EXPECT_EQ(0x01, write[12]); // block length 256, high byte first
        EXPECT_EQ(0x00, write[13]);
        for (size_t i = 0; i < 256; ++i)
        {
            // In the third block i = 87 is the image's last byte, 599, and from i = 88 on zeros
            // are expected. The test avoids reading the image past its end in the same way.
            const uint8_t expected = i < c.dataBytes ? image[c.offset + i] : 0;
            ASSERT_EQ(expected, write[14 + i]) << "block byte " << i;
        }
        // The block's data ends at 14 + 256 = 270; the remaining 256 bytes stay zero.
        for (size_t i = 270; i < 526; ++i)
            ASSERT_EQ(0, write[i]) << "byte " << i;
        // Reading the number back from the finished request ties the builder and the reader to the
        // same place. The first byte is enough to compare, since the other three are zero in these
        // cases.
        EXPECT_EQ(c.blockNumber[0], poUpdateProtocol::ReadBlockNumber(write.data()));
    }
}

TEST(UpdateProtocol, SetIpWritesTheAddressesLastOctetFirst)
{
    const Bytes request = poUpdateProtocol::BuildSetIp(0x1234, 0x0007, 0xC0A8010A, 0xFFFFFF00, 0xC0A80101);
    // Only the first 26 bytes are filled in below, so the comparison also demands that the other
    // 256 are zero.
    Bytes expected(282, 0);
    // Two byte orders meet in this request: device number and platform go high byte first, while
    // the three addresses are reversed, 0xC0A8010A becoming 10, 1, 168, 192.
    const uint8_t head[] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x88, 0x00, 0x00, // set IP
                            0x12, 0x34,                                     // device number
                            0x00, 0x07,                                     // platform
                            0x00, 0x00,                                     // 12..13 zero
                            10,   1,    168,  192,                          // 192.168.1.10, reversed
                            0,    255,  255,  255,                          // 255.255.255.0
                            1,    1,    168,  192};                         // 192.168.1.1
    std::copy(head, head + sizeof(head), expected.begin());
    EXPECT_EQ(expected, request);
}

TEST(UpdateProtocol, HeadersThatAreNotTheProtocolsAreRefused)
{
    struct Case
    {
        Bytes bytes;
        bool ok;
    };
    // Each refused header departs from the form in one point only, so each rule is tested alone.
    const Case kCases[] = {
        {{0x12, 0x34, 0x56, 0x78, 0x00, 0x11, 0x00}, false},       // 7 bytes
        {{0x12, 0x34, 0x56, 0x79, 0x00, 0x11, 0x00, 0x00}, false}, // wrong prefix
        {{0x12, 0x34, 0x56, 0x78, 0x00, 0x11, 0x00, 0x01}, false}, // byte 7 = 1
        {{0x12, 0x34, 0x56, 0x78, 0x02, 0x52, 0x00, 0x00}, true},  // write reply
    };
    for (const Case& c : kCases)
    {
        const luExactBytes exact(c.bytes);
        uint16_t opcode = 0;
        EXPECT_EQ(c.ok, poUpdateProtocol::ReadHeader(exact.Data(), exact.Size(), &opcode));
        if (c.ok)
        {
            // The opcode is bytes 4 and 5, high byte first: 02 52 reads as 0x0252. For a refused
            // header its value is not looked at.
            EXPECT_EQ(0x0252, opcode);
        }
    }
}

TEST(UpdateProtocol, AQueryReplyGivesItsFieldsAndTheGatewayOnlyWhenWhole)
{
    poUpdateProtocol::QueryReply reply;
    // At 185 bytes the gateway field lacks its last byte. The reply is still accepted, and the
    // gateway reads as 0 instead of a partial address.
    ASSERT_TRUE(Read(QueryReply(185), &reply));
    EXPECT_EQ("Poltra node8", reply.m_Model);
    EXPECT_EQ(0x0102, reply.m_DeviceNumber);
    EXPECT_EQ(0xFFFF0000u, reply.m_Mask);
    EXPECT_EQ(0x0007, reply.m_Platform);
    EXPECT_EQ("V 3.10", reply.m_Firmware);
    EXPECT_FALSE(reply.m_NoFirmware);
    EXPECT_EQ(0u, reply.m_Gateway);

    ASSERT_TRUE(Read(QueryReply(186), &reply));
    // One more byte completes the field, and the same reply object now takes the address.
    EXPECT_EQ(0xC0A80101u, reply.m_Gateway);
}

TEST(UpdateProtocol, FirmwareTextNoFirmwareAndTheLeadingPairAreRead)
{
    Bytes none = QueryReply(186);
    // Only the first byte of the text changes and " 3.10" still follows it, so this byte alone
    // marks a node without firmware.
    none[56] = 0xFF;
    poUpdateProtocol::QueryReply reply;
    ASSERT_TRUE(Read(none, &reply));
    EXPECT_TRUE(reply.m_NoFirmware);
    EXPECT_EQ("No firmware", reply.m_Firmware);

    Bytes marked = QueryReply(186);
    // The pair 55 AA in front is skipped and the text runs to the zero. These six bytes cover the
    // whole of "V 3.10", so nothing of it is left behind.
    const uint8_t text[] = {0x55, 0xAA, 'V', ' ', '4', 0};
    std::copy(text, text + sizeof(text), marked.begin() + 56);
    ASSERT_TRUE(Read(marked, &reply));
    EXPECT_EQ("V 4", reply.m_Firmware);
}

TEST(UpdateProtocol, ShortRepliesAndTextsWithoutEndStayInsideWhatArrived)
{
    poUpdateProtocol::QueryReply reply;
    // 56 bytes end before the firmware text: not used.
    EXPECT_FALSE(Read(QueryReply(56), &reply));
    // 57 bytes: the firmware text is one byte; an unended text stops at the
    // datagram's end.
    Bytes shortest = QueryReply(57);
    // The zero fill had put a terminator here; with 'X' in its place no zero follows before the
    // data ends.
    shortest[56] = 'X';
    ASSERT_TRUE(Read(shortest, &reply));
    EXPECT_EQ("X", reply.m_Firmware);
    // A model name filling its 24 bytes ends at its field.
    Bytes full = QueryReply(186);
    std::fill(full.begin() + 8, full.begin() + 32, uint8_t('A'));
    ASSERT_TRUE(Read(full, &reply));
    // The byte after the field is 0x01 from the device number, so a name read too far would come
    // out longer than 24.
    EXPECT_EQ(wxString(24, 'A'), reply.m_Model);
    // A firmware text filling its field stops before the gateway.
    std::fill(full.begin() + 56, full.begin() + 182, uint8_t('B'));
    ASSERT_TRUE(Read(full, &reply));
    // The field is 182 - 56 = 126 bytes long. The next byte, 192, belongs to the gateway and would
    // lengthen the text if it were read.
    EXPECT_EQ(wxString(126, 'B'), reply.m_Firmware);
    // Another opcode is no query reply.
    Bytes other = QueryReply(186);
    // Turns the opcode into 0x0021 and leaves the rest whole, so the refusal can only come from
    // the opcode.
    other[5] = 0x21;
    EXPECT_FALSE(Read(other, &reply));
}
