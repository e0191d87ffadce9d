/*
 * Checks the node protocol's messages byte by byte, in both directions. Builders fill zeroed
 * arrays, and the tests compare them at fixed offsets with bytes written out by hand. Parsers get
 * answers assembled here, some cut short or without a closing zero, so the size handed over has to
 * end the read. Chat text, echo time and node names also go from builder to parser, which shows
 * that the two sides agree on the layout.
 */
#include "common/Socket/Node/poNodeProtocol.h"

#include "tests/support/luExactBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace poNodeProtocol;

namespace
{
// Makes a raw array comparable by its contents; the array must hold at least size bytes.
std::vector<uint8_t> Bytes(const uint8_t* data, size_t size)
{
    return std::vector<uint8_t>(data, data + size);
}

// A node-information answer of the given length.
std::vector<uint8_t> NodeInfoAnswer(const char* name, uint8_t capabilities, const char* firmware, size_t size)
{
    // Built at full length and cut at the end, so the fixed offsets below stay inside the vector
    // however small the size asked for is.
    std::vector<uint8_t> answer(kNodeInfoSize, 0);
    WriteHeader(answer.data(), 0x4021);
    // Sixteen characters at most, bytes 8 to 23; a longer name loses its tail and byte 24 stays
    // zero.
    for (size_t i = 0; name[i] && i < 16; ++i)
        answer[8 + i] = static_cast<uint8_t>(name[i]);
    // Bit 0 decides whether the firmware text is read: the tests expect a text for 0x01 and none
    // for 0x02.
    answer[25] = capabilities;
    answer[34] = 2;
    answer[35] = 4;
    for (size_t i = 0; firmware[i] && 36 + i < answer.size(); ++i)
        answer[36 + i] = static_cast<uint8_t>(firmware[i]);
    // Cutting to 40 leaves bytes 36 to 39 of the firmware text, so "1234567" arrives as "1234"
    // without a zero after it.
    answer.resize(size);
    return answer;
}
} // namespace

TEST(NodeProtocolMessages, RequestsAreBuiltByteForByte)
{
    uint8_t login[kPasswordSize] = {};
    BuildPassword(NODE_OP_AUTHENTICATE, "secret", login);
    const std::vector<uint8_t> kLogin = {
        0x00, 0x36, 0x93, 0x16,                 // protocol identifier
        0x00, 0x01,                             // version
        0x00, 0x90,                             // NODE_OP_AUTHENTICATE
        0x00,                                   // 0
        6,                                      // password length
        0x00, 0x00, 0x27, 0x10,                 // 10000
        's',  'e',  'c',  'r',  'e', 't', 0, 0, // password, zero-filled
    };
    EXPECT_EQ(kLogin, Bytes(login, sizeof(login)));

    uint8_t identify[kIdentifySize] = {};
    BuildIdentify(identify);
    const std::vector<uint8_t> kIdentify = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01, // header
        0x00, 0x04,                         // NODE_OP_IDENTIFY
        0x00, 0x00, 0x27, 0x10,             // 10000
    };
    EXPECT_EQ(kIdentify, Bytes(identify, sizeof(identify)));

    uint8_t readPort[kReadPortSize] = {};
    BuildReadPort(3, readPort);
    const std::vector<uint8_t> kReadPort = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01, // header
        0x00, 0x31,                         // NODE_OP_READ_PORT
        3,    0,                            // port index, 0
    };
    EXPECT_EQ(kReadPort, Bytes(readPort, sizeof(readPort)));

    uint8_t echo[kEchoSize] = {};
    // Different bytes in both values make a wrong order visible: the sequence goes out high byte
    // first, the time low byte first.
    BuildEcho(0x0102, 0x1122334455667788LL, echo);
    const std::vector<uint8_t> kEchoStart = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01, // header
        0x00, 0x01,                         // NODE_OP_ECHO
    };
    EXPECT_EQ(kEchoStart, Bytes(echo, 8));
    const std::vector<uint8_t> kEchoFields = {
        0x01, 0x02,                                     // sequence, big-endian
        0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, // time, least significant first
    };
    EXPECT_EQ(kEchoFields, Bytes(echo + 26, 10));
    int64_t time = 0;
    ASSERT_TRUE(ReadEchoTime(echo, sizeof(echo), &time));
    EXPECT_EQ(0x1122334455667788LL, time);

    uint8_t softpatch[kSoftpatchSize] = {};
    BuildReadSoftpatch(1, 12, softpatch);
    EXPECT_EQ(0x33, softpatch[7]);
    EXPECT_EQ(1, softpatch[8]);
    EXPECT_EQ(12, softpatch[9]);
}

TEST(NodeProtocolMessages, PasswordsAreCutToEightCharacters)
{
    struct Case
    {
        const char* password;
        uint8_t length;
        const char* sent;
    };
    // The empty password, one that fills the field and one that overflows it. The length byte
    // counts what is sent, not what was typed: ten characters give 8.
    const Case kCases[] = {
        {"", 0, ""},
        {"12345678", 8, "12345678"},
        {"1234567890", 8, "12345678"},
    };
    for (const Case& c : kCases)
    {
        uint8_t message[kPasswordSize] = {};
        BuildPassword(NODE_OP_SET_PASSWORD, c.password, message);
        EXPECT_EQ(0xA0, message[7]);
        EXPECT_EQ(c.length, message[9]) << c.password;
        EXPECT_EQ(c.sent, GetText(message + 14, 8)) << c.password;
    }
}

TEST(NodeProtocolMessages, NodeInformationFormIsWrittenWithItsFields)
{
    NodeInfo info;
    info.m_Name = "A name longer than sixteen";
    info.m_Capabilities = 0x03;
    info.m_Lock = 2;
    info.m_Backlight = 5;
    uint8_t message[kNodeInfoSize] = {};
    BuildWriteConfig(info, message);
    EXPECT_EQ(0x20, message[7]);
    EXPECT_EQ("A name longer th", GetText(message + 8, 16));
    EXPECT_EQ(0, message[24]) << "the name field ends with a zero";
    EXPECT_EQ(0x03, message[25]);
    EXPECT_EQ(2, message[34]);
    EXPECT_EQ(5, message[35]);
    EXPECT_EQ(0, message[36]);
}

TEST(NodeProtocolAnswers, HeaderMustHoldIdentifierAndVersion)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint16_t word;
    };
    // A result of 0 stands for a refused header; a cut by one byte and a single wrong byte are
    // enough for it.
    const Case kCases[] = {
        {{0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x40, 0x21}, 0x4021},
        {{0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x40}, 0},       // short
        {{0x00, 0x36, 0x93, 0x17, 0x00, 0x01, 0x40, 0x21}, 0}, // identifier
        {{0x00, 0x36, 0x93, 0x16, 0x00, 0x02, 0x40, 0x21}, 0}, // version
        {{}, 0},
    };
    for (const Case& c : kCases)
    {
        const luExactBytes bytes(c.bytes);
        EXPECT_EQ(c.word, CheckHeader(bytes.Data(), bytes.Size()));
    }
}

TEST(NodeProtocolAnswers, NodeInformationIsReadWithinTheDatagram)
{
    // One object serves all the blocks, so a value left over from an earlier parse would show in a
    // later one.
    NodeInfo info;
    {
        // One byte below the minimum is refused, though the fields in it are well formed.
        const luExactBytes shortAnswer(NodeInfoAnswer("n", 1, "3.10", kNodeInfoMinimum - 1));
        EXPECT_FALSE(ParseNodeInfo(shortAnswer.Data(), shortAnswer.Size(), &info));
    }
    {
        const luExactBytes answer(NodeInfoAnswer("  Node  ", 0x01, "V 3.10", kNodeInfoSize));
        ASSERT_TRUE(ParseNodeInfo(answer.Data(), answer.Size(), &info));
        EXPECT_EQ("Node", info.m_Name);
        EXPECT_EQ(2, info.m_Lock);
        EXPECT_EQ(4, info.m_Backlight);
        EXPECT_EQ("V 3.10", info.m_Firmware);
    }
    {
        // The text is in the datagram but bit 0 of the capabilities is clear. The parse succeeds
        // and must empty m_Firmware, which still holds "V 3.10" from the block above.
        const luExactBytes noFirmwareBit(NodeInfoAnswer("n", 0x02, "V 3.10", kNodeInfoSize));
        ASSERT_TRUE(ParseNodeInfo(noFirmwareBit.Data(), noFirmwareBit.Size(), &info));
        EXPECT_EQ("", info.m_Firmware);
    }
    {
        // A firmware text and a name without their zero bytes end with
        // the datagram and the field.
        const luExactBytes cut(NodeInfoAnswer("ABCDEFGHIJKLMNOPQ", 0x01, "1234567", 40));
        ASSERT_TRUE(ParseNodeInfo(cut.Data(), cut.Size(), &info));
        EXPECT_EQ("1234", info.m_Firmware);
        EXPECT_EQ("ABCDEFGHIJKLMNOP", info.m_Name);
    }
}

TEST(NodeProtocolChat, TextIsCutAt255CharactersOnACharacterBoundary)
{
    struct Case
    {
        wxString text;
        size_t bytes;
    };
    const wxString euro = wxString::FromUTF8("\xE2\x82\xAC"); // three bytes in UTF-8
    // The limit counts bytes of UTF-8, not characters: 254 letters and a euro sign make 257 bytes,
    // so the whole sign goes and 254 remain, while 252 letters and the sign make exactly 255.
    const Case kCases[] = {
        {wxString('x', 300), 255},
        {wxString('x', 254) + euro, 254}, // the euro sign would not fit
        {wxString('x', 252) + euro, 255}, // it fits exactly
        {wxString(euro) + wxString('y', 4), 7},
        {"", 0},
    };
    for (const Case& c : kCases)
    {
        uint8_t message[kChatSize] = {};
        BuildChat(c.text, message);
        EXPECT_EQ(0x02, message[6]);
        EXPECT_EQ(0x01, message[7]);
        size_t length = 0;
        // The field starts at byte 8 and the count stops at its end, so a missing zero gives a
        // wrong length instead of a read past the array.
        while (length < kChatSize - 8 && message[8 + length])
            ++length;
        EXPECT_EQ(c.bytes, length);
        EXPECT_EQ(0, message[kChatSize - 1]) << "the field keeps its terminating zero";
        wxString back;
        const luExactBytes bytes(Bytes(message, sizeof(message)));
        ASSERT_TRUE(ParseChat(bytes.Data(), bytes.Size(), &back));
        EXPECT_TRUE(c.text.StartsWith(back));
        // An empty text is a prefix of anything, so losing a text entirely has to be ruled out
        // separately.
        EXPECT_FALSE(back.empty() && !c.text.empty());
    }
}

TEST(NodeProtocolChat, ReceivedTextEndsWithTheDatagram)
{
    std::vector<uint8_t> message = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x02, 0x01, ' ', 'h', 'i', ' '};
    const luExactBytes bytes(message);
    wxString text;
    ASSERT_TRUE(ParseChat(bytes.Data(), bytes.Size(), &text));
    EXPECT_EQ("hi", text);
    // The word becomes 0x0202 instead of 0x0201, which the chat parser must refuse.
    message[7] = 0x02;
    const luExactBytes other(message);
    EXPECT_FALSE(ParseChat(other.Data(), other.Size(), &text));
}

// What another station's chat field holds, as the datagram carries it, and
// the text it is listed as: UTF-8 when the field is UTF-8 throughout (a
// last character cut by the field's end left out), otherwise every byte
// read as Windows-1252, never a character past U+10FFFF.
TEST(NodeProtocolChat, EveryValidCharacterOfAReceivedTextIsKept)
{
    struct Case
    {
        const char* what;
        std::string field; // the bytes after the header, sent as they stand
        std::string text;  // the text expected, in UTF-8
    };
    // 253 letters and two of the euro sign's three bytes make 255, so the cut lies at the field's
    // end and the letters alone remain. The 252 letters below do the same with three bytes of a
    // four-byte character.
    const std::string xs253(253, 'x');
    const std::string xs252(252, 'x');
    const std::string ys(300, 'y');
    // One bad byte turns the whole text to Windows-1252: in C3 BC FC the first two bytes would be
    // a valid u with diaeresis, yet they are listed as two characters. Literals are split where a
    // hex digit follows an escape, because the escape would otherwise take that digit in as well.
    const Case kCases[] = {
        {"ISO 8859-1", " Gr\xFC\xDF" "e ", "Gr\xC3\xBC\xC3\x9F" "e"},
        {"Windows-1252 euro sign and quotes", "\x80" "5 \x93ok\x94", "\xE2\x82\xAC" "5 \xE2\x80\x9Cok\xE2\x80\x9D"},
        {"UTF-8", "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x8E\xAD", "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x8E\xAD"},
        {"past U+10FFFF", "\xF4\xA9\xA9\xA7", "\xC3\xB4\xC2\xA9\xC2\xA9\xC2\xA7"},
        {"a surrogate half", "a\xED\xA0\x80", "a\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"a longer form than needed", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"UTF-8 then ISO 8859-1", "\xC3\xBC\xFC", "\xC3\x83\xC2\xBC\xC3\xBC"},
        {"a euro sign cut by a 255-byte field", xs253 + "\xE2\x82", xs253},
        {"a four-byte character cut by a 255-byte field", xs252 + "\xF0\x9F\x8E", xs252},
        // Only the field's end cuts a character: a shorter text that ends
        // in what would start one is another station's Windows-1252.
        {"Windows-1252 ending in an accented letter", "caf\xE9", "caf\xC3\xA9"},
        {"Windows-1252 ending in a capital", "JOS\xC9", "JOS\xC3\x89"},
        {"Windows-1252 ending in an n with tilde", "Y\xF1", "Y\xC3\xB1"},
        {"no zero in the field", ys, std::string(256, 'y')},
    };
    for (const Case& c : kCases)
    {
        std::vector<uint8_t> datagram = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x02, 0x01};
        datagram.insert(datagram.end(), c.field.begin(), c.field.end());
        // Short fields are filled with zeros, but a long one is left as it is: 300 letters make a
        // datagram of 308 bytes, of which 256 letters are read.
        if (datagram.size() < kChatSize)
            datagram.resize(kChatSize, 0);
        const luExactBytes bytes(datagram);
        wxString text;
        ASSERT_TRUE(ParseChat(bytes.Data(), bytes.Size(), &text)) << c.what;
        EXPECT_EQ(wxString::FromUTF8(c.text.data(), c.text.size()), text) << c.what;
        // Decoded without a range check, F4 A9 A9 A7 would give 0x129A67, beyond the last
        // character of Unicode.
        for (wxUniChar character : text)
            EXPECT_LE(character.GetValue(), 0x10FFFFu) << c.what;
    }
}

TEST(NodeProtocolAnswers, PollReplyReadsItsSerialLowByteFirst)
{
    std::vector<uint8_t> reply(kPollReplyMinimum, 0);
    WriteHeader(reply.data(), NODE_OP_POLL_REPLY);
    const char model[] = "Verori8RA";
    for (size_t i = 0; model[i]; ++i)
        reply[26 + i] = static_cast<uint8_t>(model[i]);
    reply[8] = 'S';
    // Low byte at 41, high byte at 42: 0x80 + 0x12 * 256 is 0x1280; read the other way round it
    // would be 0x8012.
    reply[41] = 0x80;
    reply[42] = 0x12;
    PollReply parsed;
    const luExactBytes bytes(reply);
    ASSERT_TRUE(ParsePollReply(bytes.Data(), bytes.Size(), &parsed));
    EXPECT_EQ("Verori8RA", parsed.m_Model);
    EXPECT_EQ("S", parsed.m_Name);
    EXPECT_EQ(0x1280, parsed.m_Serial);
    // The reply had exactly the minimum length, so one byte less must be refused.
    reply.pop_back();
    const luExactBytes cut(reply);
    EXPECT_FALSE(ParsePollReply(cut.Data(), cut.Size(), &parsed));
}

// Node names and passwords travel in Windows-1252: the dash, the euro
// sign and the low and curly quotes have bytes of their own there, so a
// name with them reads back as it was written.
TEST(NodeProtocolMessages, NamesAndPasswordsTravelInWindows1252)
{
    NodeInfo info;
    // Fourteen characters, one byte each in Windows-1252, so two zeros remain of the field's 16
    // bytes; in UTF-8 they would need 25.
    info.m_Name = wxString(L"B\u00FChne \u2013 \u201E5\u201C \u20AC\u2026");
    uint8_t message[kNodeInfoSize] = {};
    BuildWriteConfig(info, message);
    const std::vector<uint8_t> kName = {
        'B',  0xFC, 'h',  'n', 'e', ' ', // "Bühne "
        0x96, ' ',                       // en dash
        0x84, '5',  0x93, ' ',           // low and left double quotes around 5
        0x80, 0x85,                      // euro sign, ellipsis
        0,    0,                         // the rest of the 16 bytes
    };
    EXPECT_EQ(kName, Bytes(message + 8, 16));
    NodeInfo read;
    ASSERT_TRUE(ParseNodeInfo(message, sizeof(message), &read));
    EXPECT_EQ(info.m_Name, read.m_Name);

    // A character the code page lacks is sent as '?'.
    info.m_Name = wxString(L"\u03A9 Stage");
    BuildWriteConfig(info, message);
    EXPECT_EQ('?', message[8]);
    EXPECT_EQ(' ', message[9]);

    uint8_t login[kPasswordSize] = {};
    BuildPassword(NODE_OP_AUTHENTICATE, wxString(L"\u20AC\u2013x"), login);
    // The length counts bytes of the code page; in UTF-8 the same three characters would take 7.
    EXPECT_EQ(3, login[9]);
    const std::vector<uint8_t> kPassword = {0x80, 0x96, 'x', 0, 0, 0, 0, 0};
    EXPECT_EQ(kPassword, Bytes(login + 14, 8));

    std::vector<uint8_t> reply(kPollReplyMinimum, 0);
    WriteHeader(reply.data(), NODE_OP_POLL_REPLY);
    // Windows-1252 and ISO 8859-1 differ in the bytes 0x80 to 0x9F, so these two show which table
    // the parser uses for name and model.
    reply[8] = 0x96; // en dash
    reply[9] = 'A';
    reply[26] = 0x80; // euro sign
    PollReply parsed;
    const luExactBytes bytes(reply);
    ASSERT_TRUE(ParsePollReply(bytes.Data(), bytes.Size(), &parsed));
    EXPECT_EQ(wxString(L"\u2013A"), parsed.m_Name);
    EXPECT_EQ(wxString(L"\u20AC"), parsed.m_Model);
}
