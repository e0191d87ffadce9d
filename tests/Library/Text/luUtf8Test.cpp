/*
 * Runs luUtf8 over a table of byte strings, most of them at the edges of the encoding. For each
 * row ValidLength must give the length of the valid start, IsCutCharacter must judge the bytes
 * after it, and DecodeValid must give the same text as wxString::FromUTF8 on that start alone. The
 * rows share no state, and a failure names its row through the text in what.
 */
#include "Library/Text/luUtf8.h"

#include <gtest/gtest.h>

#include <string>

// Which starts of byte strings are whole characters, and which rests are a
// character cut short, at the edges of each form.
TEST(luUtf8, OnlyTheFormsOfRealCharactersAreValid)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        // Counted in bytes, not characters: the two-byte row is one character plus '!', which
        // makes 3.
        size_t valid;
        bool cutRest; // the bytes past the valid ones are one cut character
    };
    const Case kCases[] = {
        {"ASCII", "abc", 3, false},
        {"two bytes", "\xC3\xBC!", 3, false},
        {"three bytes", "\xE2\x82\xAC", 3, false},
        {"four bytes", "\xF0\x9F\x8E\xAD", 4, false},
        {"the last character", "\xF4\x8F\xBF\xBF", 4, false},
        {"past U+10FFFF", "a\xF4\x90\x80\x80", 1, false},
        {"past U+10FFFF, cut", "a\xF4\xA9", 1, false},
        {"lead bytes that start nothing", "a\xF5\x80\x80\x80", 1, false},
        {"a surrogate half", "a\xED\xA0\x80", 1, false},
        {"the character before the surrogates", "\xED\x9F\xBF", 3, false},
        {"a two-byte form of ASCII", "\xC0\xAF", 0, false},
        {"a three-byte form of a two-byte character", "\xE0\x9F\xBF", 0, false},
        {"a four-byte form of a three-byte character", "\xF0\x8F\xBF\xBF", 0, false},
        {"a continuation byte alone", "a\x80", 1, false},
        {"ISO 8859-1", "Gr\xFC\xDF" "e", 2, false},
        {"a euro sign cut", "x\xE2\x82", 1, true},
        {"a four-byte character cut", "x\xF0\x9F", 1, true},
        {"a lead byte at the end", "x\xC3", 1, true},
        {"a cut character followed by more", "x\xE2\x82y", 1, false},
        {"nothing", "", 0, false},
    };
    for (const Case& c : kCases)
    {
        const size_t valid = luUtf8::ValidLength(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(c.valid, valid) << c.what;
        // For x E2 82 the valid length is 1, and E2 82 still lacks its last byte, so the rest is
        // cut. With a y behind them the same two bytes can no longer be completed, so the answer
        // is false. An empty rest is not cut.
        EXPECT_EQ(c.cutRest, luUtf8::IsCutCharacter(c.bytes.data() + valid, c.bytes.size() - valid)) << c.what;
        EXPECT_EQ(wxString::FromUTF8(c.bytes.data(), valid), luUtf8::DecodeValid(c.bytes.data(), c.bytes.size()))
            << c.what;
    }
}
