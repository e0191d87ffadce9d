#include "Library/Text/luWindows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Bytes and the characters the code page gives them, written out by hand.
struct Pair
{
    uint8_t byte;
    uint32_t character;
};
const Pair kPairs[] = {
    {0x41, 0x0041}, // 'A'
    {0x7F, 0x007F}, // DEL
    {0x80, 0x20AC}, // euro sign
    {0x81, 0x0081}, // free byte, kept as the control character
    {0x82, 0x201A}, // single low-9 quotation mark
    {0x83, 0x0192}, // f with hook
    {0x84, 0x201E}, // double low-9 quotation mark
    {0x85, 0x2026}, // horizontal ellipsis
    {0x86, 0x2020}, // dagger
    {0x87, 0x2021}, // double dagger
    {0x88, 0x02C6}, // modifier circumflex
    {0x89, 0x2030}, // per mille
    {0x8A, 0x0160}, // S with caron
    {0x8B, 0x2039}, // single left angle quotation mark
    {0x8C, 0x0152}, // OE ligature
    {0x8D, 0x008D}, // free byte
    {0x8E, 0x017D}, // Z with caron
    {0x8F, 0x008F}, // free byte
    {0x90, 0x0090}, // free byte
    {0x91, 0x2018}, // left single quotation mark
    {0x92, 0x2019}, // right single quotation mark
    {0x93, 0x201C}, // left double quotation mark
    {0x94, 0x201D}, // right double quotation mark
    {0x95, 0x2022}, // bullet
    {0x96, 0x2013}, // en dash
    {0x97, 0x2014}, // em dash
    {0x98, 0x02DC}, // small tilde
    {0x99, 0x2122}, // trade mark
    {0x9A, 0x0161}, // s with caron
    {0x9B, 0x203A}, // single right angle quotation mark
    {0x9C, 0x0153}, // oe ligature
    {0x9D, 0x009D}, // free byte
    {0x9E, 0x017E}, // z with caron
    {0x9F, 0x0178}, // Y with diaeresis
    {0xA0, 0x00A0}, // no-break space
    {0xE9, 0x00E9}, // e with acute
    {0xFF, 0x00FF}, // y with diaeresis
};
} // namespace

TEST(Windows1252, EachByteHasItsCharacterAndBack)
{
    for (const Pair& p : kPairs)
    {
        SCOPED_TRACE(testing::Message() << std::hex << int(p.byte));
        EXPECT_EQ(p.character, luWindows1252::FromByte(p.byte));
        EXPECT_EQ(int(p.byte), luWindows1252::ToByte(p.character));
    }
    // Every byte decodes, and encodes back to itself.
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(byte, luWindows1252::ToByte(luWindows1252::FromByte(static_cast<uint8_t>(byte)))) << byte;
}

TEST(Windows1252, CharactersOutsideTheCodePageHaveNoByte)
{
    // Latin-1's own meaning of 0x80 and 0x96 is not the code page's.
    for (uint32_t character : {0x0080u, 0x0096u, 0x0100u, 0x03A9u, 0x20ADu, 0x1F600u})
        EXPECT_EQ(-1, luWindows1252::ToByte(character)) << std::hex << character;
    EXPECT_FALSE(luWindows1252::CanEncode(wxString(L"Stage \u03A9")));
    EXPECT_TRUE(luWindows1252::CanEncode(wxString(L"B\u00FChne \u2013 5 \u20AC")));
}

TEST(Windows1252, TextsEncodeWithAQuestionMarkForWhatIsMissing)
{
    const wxString text(L"\u20AC\u2013\u201E\u2026 \u00E9\u03A9");
    const std::string expected = {
        '\x80', // euro sign
        '\x96', // en dash
        '\x84', // double low-9 quotation mark
        '\x85', // ellipsis
        ' ',
        '\xE9', // e with acute
        '?',    // omega: not in the code page
    };
    EXPECT_EQ(expected, luWindows1252::Encode(text));
    const std::string bytes = {'\x80', '\x96', '\x84', '\x85', '\0', '\x9F'};
    EXPECT_EQ(wxString(L"\u20AC\u2013\u201E\u2026") + wxUniChar(0) + wxString(L"\u0178"),
              luWindows1252::Decode(bytes.data(), bytes.size()));
}

TEST(Windows1252, AsAConversionItRefusesWhatItCannotSpell)
{
    luWindows1252 conversion;
    const char bytes[] = {'\x93', 'x', '\x94', '\0'};
    EXPECT_EQ(wxString(L"\u201Cx\u201D"), wxString(bytes, conversion));
    EXPECT_EQ(wxString(L"\u201Cx"), wxString(bytes, conversion, 2));

    const wxCharBuffer encoded = wxString(L"\u2013\u00FC").mb_str(conversion);
    ASSERT_EQ(2u, encoded.length());
    EXPECT_EQ('\x96', encoded.data()[0]);
    EXPECT_EQ('\xFC', encoded.data()[1]);
    EXPECT_EQ(0u, wxString(L"a\u03A9").mb_str(conversion).length());

    wchar_t small[2] = {};
    EXPECT_EQ(wxCONV_FAILED, conversion.ToWChar(small, 2, "abc"));
    EXPECT_EQ(4u, conversion.ToWChar(nullptr, 0, "abc"));
}
