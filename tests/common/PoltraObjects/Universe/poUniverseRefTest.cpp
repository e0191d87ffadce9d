/*
 * Checks the conversion between a universe's type and number and the text that stands for them, in
 * both directions, and the lookups that lead from either to a listed universe or its name. Two
 * globals steer the results, g_ArtNetHex and g_DefaultUniverseType; the functions take neither as
 * an argument, so the tables set them before the calls. A ref made from text keeps that text and
 * gets its designation when GetTypeAndNumber parses it. Names come from the universes that
 * AddUniverse puts in the fixture's list.
 */
#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"

typedef poUniverseFixture poUniverseRefTest;

TEST_F(poUniverseRefTest, DesignationTextsFollowTheTypeAndTheHexSetting)
{
    struct Case
    {
        bool hex;
        poUniverseType type;
        int number;
        const char* text;
        const char* numberText;
    };
    // With hex off Art-Net counts from one, so number 10 reads "11"; with hex on it reads "0A", in
    // at least two upper-case digits. A type that is none or unknown, such as 9, gives a dash,
    // while FormatNumber still returns the digits.
    const Case kCases[] = {
        {true, poUNIVERSE_TYPE_SACN, 5, "5 sACN", "5"},
        {true, poUNIVERSE_TYPE_ARTNET, 10, "0A Art-Net", "0A"},
        {false, poUNIVERSE_TYPE_ARTNET, 10, "11 Art-Net", "11"},
        {true, poUNIVERSE_TYPE_ARTNET, 0x1234, "1234 Art-Net", "1234"},
        {true, poUNIVERSE_TYPE_BREVANT, 3, "3 Brevant", "3"},
        {false, poUNIVERSE_TYPE_SACN, 63999, "63999 sACN", "63999"},
        {true, poUNIVERSE_TYPE_NONE, 4, "-", "4"},
        {true, 9, 4, "-", "4"},
    };
    for (const Case& c : kCases)
    {
        g_ArtNetHex = c.hex;
        EXPECT_EQ(c.text, poUniverseRef::Format(c.type, c.number));
        EXPECT_EQ(c.text, poUniverseRef(c.type, c.number).GetText());
        EXPECT_EQ(c.numberText, poUniverseRef::FormatNumber(c.type, c.number));
    }
}

TEST_F(poUniverseRefTest, ParsingReadsDesignationsLongAndShortForms)
{
    struct Case
    {
        bool hex;
        // Used for a text that names no type: by the "42" rows, 0 is sACN, 1 is Art-Net and 2 is
        // Brevant.
        int defaultType;
        const char* text;
        bool ok;
        poUniverseType type;
        int number;
    };
    const int kUnset = -99; // the number left as it was
    // A failed parse still reports the type it recognised, or else the default type, and leaves
    // the number alone; a blank text gives no type and -1 instead. In decimal "a0" fails because
    // Art-Net starts at one there, and "42" becomes 41. The type word has to follow the number, so
    // "sACN 5" is refused. Numbers too large for an int are refused, not cut off.
    const Case kCases[] = {
        {true, 1, "0A Art-Net", true, poUNIVERSE_TYPE_ARTNET, 10},
        {false, 1, "11 Art-Net", true, poUNIVERSE_TYPE_ARTNET, 10},
        {true, 1, "a0A", true, poUNIVERSE_TYPE_ARTNET, 10},
        {true, 1, "A0a", true, poUNIVERSE_TYPE_ARTNET, 10},
        {false, 1, "a11", true, poUNIVERSE_TYPE_ARTNET, 10},
        {false, 1, "a0", false, poUNIVERSE_TYPE_ARTNET, kUnset},
        {true, 1, "5 sACN", true, poUNIVERSE_TYPE_SACN, 5},
        {true, 1, "  5 sACN  ", true, poUNIVERSE_TYPE_SACN, 5},
        {true, 1, "Main (5 sACN)", true, poUNIVERSE_TYPE_SACN, 5},
        {true, 1, "sACN 5", false, poUNIVERSE_TYPE_SACN, kUnset},
        {true, 1, "sACN", false, poUNIVERSE_TYPE_SACN, kUnset},
        {true, 1, "3 Brevant", true, poUNIVERSE_TYPE_BREVANT, 3},
        {true, 1, "N7", true, poUNIVERSE_TYPE_BREVANT, 7},
        {true, 1, "s300", true, poUNIVERSE_TYPE_SACN, 300},
        {true, 1, "S 12", true, poUNIVERSE_TYPE_SACN, 12}, // leading blanks of the number
        {true, 1, "s12x", false, poUNIVERSE_TYPE_SACN, kUnset},
        {true, 1, "-", true, poUNIVERSE_TYPE_NONE, -1},
        {true, 1, "", false, poUNIVERSE_TYPE_NONE, -1},
        {true, 1, "   ", false, poUNIVERSE_TYPE_NONE, -1},
        {true, 0, "42", true, poUNIVERSE_TYPE_SACN, 42},
        {true, 2, "42", true, poUNIVERSE_TYPE_BREVANT, 42},
        {true, 1, "42", true, poUNIVERSE_TYPE_ARTNET, 0x42},
        {false, 1, "42", true, poUNIVERSE_TYPE_ARTNET, 41},
        {true, 1, "art", false, poUNIVERSE_TYPE_ARTNET, kUnset}, // "rt" is no number
        {true, 0, "x5", false, poUNIVERSE_TYPE_SACN, kUnset},
        {true, 1, "aFFFFFFFFF", false, poUNIVERSE_TYPE_ARTNET, kUnset},
        {true, 0, "99999999999", false, poUNIVERSE_TYPE_SACN, kUnset},
    };
    for (const Case& c : kCases)
    {
        g_ArtNetHex = c.hex;
        g_DefaultUniverseType = c.defaultType;
        // Preset to -7 so that the check below also proves that Parse writes the type when it
        // fails.
        poUniverseType type = -7;
        int number = kUnset;
        EXPECT_EQ(c.ok, poUniverseRef::Parse(c.text, &type, &number)) << c.text;
        EXPECT_EQ(c.type, type) << c.text;
        EXPECT_EQ(c.number, number) << c.text;
    }
}

TEST_F(poUniverseRefTest, FormattedTextsParseBackUnderTheSameSetting)
{
    for (bool hex : {true, false})
    {
        // Has to stay the same from Format to Parse: 16 is written "10 Art-Net" in hex, which
        // would read back as 9 in decimal.
        g_ArtNetHex = hex;
        for (poUniverseType type : {poUNIVERSE_TYPE_SACN, poUNIVERSE_TYPE_ARTNET, poUNIVERSE_TYPE_BREVANT})
        {
            // 32767 is the highest 15-bit number: for Art-Net it is written 7FFF in hex and 32768
            // in decimal.
            for (int number : {1, 10, 128, 255, 32767})
            {
                poUniverseRef ref(poUniverseRef::Format(type, number));
                poUniverseType parsedType = poUNIVERSE_TYPE_NONE;
                int parsedNumber = -1;
                ASSERT_TRUE(ref.GetTypeAndNumber(&parsedType, &parsedNumber)) << ref.GetSourceText();
                EXPECT_EQ(type, parsedType);
                EXPECT_EQ(number, parsedNumber);
                // Asked after GetTypeAndNumber, since a ref built from text has no designation
                // before that call.
                EXPECT_EQ(type, ref.GetType());
                EXPECT_EQ(number, ref.GetNumber());
            }
        }
    }
}

TEST_F(poUniverseRefTest, ShortFormsParseBackAsTheirUniverseUnderEitherSetting)
{
    struct Case
    {
        bool hex;
        poUniverseType type;
        int number;
        const char* text;
    };
    // The letter carries the type, and Art-Net digits follow the setting: 0x1A is 26, so it is
    // "a1A" in hex and "a27" in decimal. sACN gives "s17" under both.
    const Case kCases[] = {
        {true, poUNIVERSE_TYPE_ARTNET, 0, "a00"},     {false, poUNIVERSE_TYPE_ARTNET, 0, "a1"},
        {true, poUNIVERSE_TYPE_ARTNET, 1, "a01"},     {false, poUNIVERSE_TYPE_ARTNET, 1, "a2"},
        {true, poUNIVERSE_TYPE_ARTNET, 0x1A, "a1A"},  {false, poUNIVERSE_TYPE_ARTNET, 0x1A, "a27"},
        {false, poUNIVERSE_TYPE_ARTNET, 255, "a256"}, {true, poUNIVERSE_TYPE_SACN, 17, "s17"},
        {false, poUNIVERSE_TYPE_SACN, 17, "s17"},     {false, poUNIVERSE_TYPE_BREVANT, 3, "n3"},
    };
    for (const Case& c : kCases)
    {
        g_ArtNetHex = c.hex;
        EXPECT_EQ(c.text, poUniverseRef::FormatShort(c.type, c.number)) << c.text;
        // The presets match none of the cases, so a Parse that returned true without writing its
        // results would be caught.
        poUniverseType type = poUNIVERSE_TYPE_NONE;
        int number = -1;
        ASSERT_TRUE(poUniverseRef::Parse(c.text, &type, &number)) << c.text;
        EXPECT_EQ(c.type, type) << c.text;
        EXPECT_EQ(c.number, number) << c.text;
    }
    // Without a type there is no letter to write, and the result is empty, not the dash that
    // Format gives.
    EXPECT_EQ("", poUniverseRef::FormatShort(poUNIVERSE_TYPE_NONE, 4));
}

TEST_F(poUniverseRefTest, TextRefHasNoDesignationUntilParsed)
{
    poUniverseRef ref("5 sACN");
    EXPECT_EQ("-", ref.GetText());
    // Both outputs may be null: the call then just parses the source text and keeps the result,
    // which GetText shows next.
    EXPECT_TRUE(ref.GetTypeAndNumber(nullptr, nullptr));
    EXPECT_EQ("5 sACN", ref.GetText());
}

TEST_F(poUniverseRefTest, UniverseNamesOfTheListParseWhateverTheirWords)
{
    AddUniverse(poUNIVERSE_TYPE_BREVANT, 9, "Stage Left");
    // The name reads like sACN universe 7 but belongs to Art-Net 3, so the result tells whether
    // names or words are tried first.
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 3, "7 sACN");
    poUniverseType type = poUNIVERSE_TYPE_NONE;
    int number = -1;
    EXPECT_TRUE(poUniverseRef::Parse("Stage Left", &type, &number));
    EXPECT_EQ(poUNIVERSE_TYPE_BREVANT, type);
    EXPECT_EQ(9, number);
    EXPECT_TRUE(poUniverseRef::Parse("7 sACN", &type, &number)) << "the name comes before the words";
    EXPECT_EQ(poUNIVERSE_TYPE_ARTNET, type);
    EXPECT_EQ(3, number);
    EXPECT_FALSE(poUniverseRef::Parse("stage left", &type, &number)) << "names match case-sensitively";
}

TEST_F(poUniverseRefTest, ListLookupsGiveNamesOrDesignations)
{
    // Needed for the last check, where number 10 has to read "0A".
    g_ArtNetHex = true;
    poUniverse* main = AddUniverse(poUNIVERSE_TYPE_SACN, 5, "Main");
    const luObjectWithPropertiesPool* list = &m_UniverseList.GetList();
    EXPECT_EQ(main, poUniverseRef::FindInList(list, poUNIVERSE_TYPE_SACN, 5));
    EXPECT_EQ(nullptr, poUniverseRef::FindInList(list, poUNIVERSE_TYPE_ARTNET, 5));
    // A null list is accepted and finds nothing.
    EXPECT_EQ(nullptr, poUniverseRef::FindInList(nullptr, poUNIVERSE_TYPE_SACN, 5));
    EXPECT_EQ(main, poUniverseRef::FindUniverseByText(list, "s5"));
    EXPECT_EQ(nullptr, poUniverseRef::FindUniverseByText(list, "sACN 5"));
    EXPECT_EQ("Main", poUniverseRef::GetDisplayName(list, poUNIVERSE_TYPE_SACN, 5));
    // No sACN universe 6 is listed, so its designation takes the place of the name.
    EXPECT_EQ("6 sACN", poUniverseRef::GetDisplayName(list, poUNIVERSE_TYPE_SACN, 6));
    EXPECT_EQ("Main", poUniverseRef::GetDisplayNameForText(list, "Main (5 sACN)"));
    // Text that cannot be parsed has no designation to fall back on, so the name is empty.
    EXPECT_EQ("", poUniverseRef::GetDisplayNameForText(list, "sACN 5"));
    EXPECT_EQ("Main (5 sACN)", poUniverseRef::GetLongName(list, poUNIVERSE_TYPE_SACN, 5));
    EXPECT_EQ("0A Art-Net", poUniverseRef::GetLongName(list, poUNIVERSE_TYPE_ARTNET, 10));
}
