/*
 * Checks how input, output and bidirectional ports read and write their short configuration
 * strings, without a grid or a network. Each port is initialised for a generation, given a
 * starting string and often a second one on top, and its settings are compared with a table; the
 * starting string shows which settings the second one keeps and which it resets. Other tests write
 * a port's string, read it into a fresh port and write it again, so that text and settings must
 * agree. Names are looked up in the show's universes, which therefore have to be created and named
 * before a string mentions them.
 */
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poInputPortProperty.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// The short configuration strings of the three port kinds, read and
// written against a show that holds a named universe.
namespace
{
constexpr int kSacn = poUNIVERSE_TYPE_SACN;

poPortUniverse S(int number)
{
    return {number, kSacn};
}
// A default universe stands for "no source", which is what a port holds after "-" or after a form
// that resets the source.
const poPortUniverse kNone;

struct PortConfigString : poNetworkItemFixture
{
    PortConfigString()
    {
        // "Stage" is sACN 40 of the show.
        poUniverse* stage = FindOrCreateUniverse(40, kSacn);
        // A constructor cannot use ASSERT_NE, so the failure is recorded here and the test below
        // keeps a null pointer from being used.
        EXPECT_NE(nullptr, stage);
        if (stage)
            stage->SetName("Stage");
    }

    std::unique_ptr<poOutputPortProperty> Output(int generation, const wxString& config)
    {
        std::unique_ptr<poOutputPortProperty> port(new poOutputPortProperty);
        // Init comes before the string because the generation decides what a string means:
        // "d,s1,s2" is Dual Custom on the first generation and Disabled on the second.
        port->Init(nullptr, "Output 1", wxPG_LABEL, generation, 0, true);
        port->SetConfigString(config);
        return port;
    }
    // Takes no generation, since the input strings are tested on the second generation alone.
    std::unique_ptr<poInputPortProperty> Input(const wxString& config)
    {
        std::unique_ptr<poInputPortProperty> port(new poInputPortProperty);
        port->Init(nullptr, "Input 1", wxPG_LABEL, 2, 0);
        port->SetConfigString(config);
        return port;
    }
    std::unique_ptr<poBidirectionalPortProperty> Bidirectional(int generation, const wxString& config)
    {
        std::unique_ptr<poBidirectionalPortProperty> port(new poBidirectionalPortProperty);
        port->Init(nullptr, "Port 1", wxPG_LABEL, generation, 0, true);
        port->SetConfigString(config);
        return port;
    }
};

// One step of the output grammar: a fresh port takes "before", then "text", and must end with the
// mode and the three sources given.
struct OutputCase
{
    int generation;
    const char* before;
    const char* text;
    int mode;
    poPortUniverse primary;
    poPortUniverse secondary;
    poPortUniverse tertiary;
};
} // namespace

// The number of tokens picks the form, and the form decides what is kept. Over "p,s1,s2" the
// single token "s9" sets the primary and leaves sACN 2 as secondary, whereas "s,s7" over
// "h,s1,s2,s3" clears the secondary and the tertiary.
TEST_F(PortConfigString, OutputStringsFollowTheGrammar)
{
    // Letters may be in either case, but "sp" must not mix them: "Sp" is an unknown mode and
    // disables the port. A trailing comma counts as an empty last token, so "p,s2," is the
    // three-token form with no secondary.
    const OutputCase kCases[] = {
        // no token and five tokens change nothing
        {2, "p,s1,s2", "", poOUTPUT_PRIORITY, S(1), S(2), kNone},
        {2, "p,s1,s2", "p,s3,s4,s5,s6", poOUTPUT_PRIORITY, S(1), S(2), kNone},
        // one token: a mode alone keeps the universes; anything else is a
        // single port's primary
        {2, "p,s1,s2", "-", poOUTPUT_DISABLED, S(1), S(2), kNone},
        {2, "p,s1,s2", "Z", poOUTPUT_OUT_ZERO, S(1), S(2), kNone},
        {2, "p,s1,s2", "s9", poOUTPUT_SINGLE, S(9), S(2), kNone},
        {2, "p,s1,s2", "Stage", poOUTPUT_SINGLE, S(40), S(2), kNone},
        // two and three tokens reset the sources they do not name
        {3, "h,s1,s2,s3", "s,s7", poOUTPUT_SINGLE, S(7), kNone, kNone},
        {3, "h,s1,s2,s3", "P,s7,s8", poOUTPUT_PRIORITY, S(7), S(8), kNone},
        // blanks around tokens do not matter
        {2, "-", " h , s1 ,  Stage ", poOUTPUT_HTP, S(1), S(40), kNone},
        // Dual Custom on the first generation only, never in four tokens
        {2, "-", "d,s4", poOUTPUT_DISABLED, S(4), kNone, kNone},
        {1, "-", "D,s4,s5", poOUTPUT_DUAL_CUSTOM, S(4), S(5), kNone},
        {3, "-", "d,s1,s2,s3", poOUTPUT_DISABLED, S(1), S(2), S(3)},
        // four tokens before the third generation disable and keep
        {1, "p,s1,s2", "h,s4,s5,s6", poOUTPUT_DISABLED, S(1), S(2), kNone},
        {3, "-", "l,s1,s2,s3", poOUTPUT_LTP, S(1), S(2), S(3)},
        // "sp" and "SP" only; an unknown mode letter disables but the
        // universes are taken all the same
        {2, "-", "SP,s1,s2", poOUTPUT_SOFTPATCH, S(1), S(2), kNone},
        {2, "-", "Sp,s1", poOUTPUT_DISABLED, S(1), kNone, kNone},
        {2, "-", "x,s6,s7", poOUTPUT_DISABLED, S(6), S(7), kNone},
        {2, "s,s1", "p,s2,", poOUTPUT_PRIORITY, S(2), kNone, kNone},
    };
    for (const OutputCase& c : kCases)
    {
        // Each case starts from a new port, so nothing carries over from the row before.
        std::unique_ptr<poOutputPortProperty> port = Output(c.generation, c.before);
        port->SetConfigString(c.text);
        const poOutputSettings& out = port->m_Output;
        EXPECT_EQ(c.mode, out.m_OutputMode) << c.before << " -> " << c.text;
        EXPECT_EQ(c.primary, out.m_PrimaryUniverse) << c.before << " -> " << c.text;
        EXPECT_EQ(c.secondary, out.m_SecondaryUniverse) << c.before << " -> " << c.text;
        EXPECT_EQ(c.tertiary, out.m_TertiaryUniverse) << c.before << " -> " << c.text;
    }
}

TEST_F(PortConfigString, WrittenStringsReadBackToTheSameSettings)
{
    struct Case
    {
        int kind; // 0 input, 1 output, 2 bidirectional
        int generation;
        const char* config;
        const char* written;
    };
    // Writing normalises the text: "s7" becomes "7 sACN", a capital mode letter becomes small and
    // "v,7" gains a blank, while "Stage" stays a name because the name finds the same universe
    // again.
    const Case kCases[] = {
        {0, 2, "-", "-"},
        {0, 2, "n,Stage", "n,Stage"},
        {0, 2, "B,s7", "b,7 sACN"},
        {1, 2, "-", "-"},
        {1, 2, "z", "z"},
        {1, 2, "s,Stage", "s,Stage"},
        {1, 2, "p,s1,s2", "p,1 sACN,2 sACN"},
        {1, 3, "p,s1,s2,s3", "p,1 sACN,2 sACN,3 sACN"},
        {1, 3, "sp,s1,Stage,s3", "sp,1 sACN,Stage,3 sACN"},
        {1, 1, "d,s1,s2", "d,1 sACN,2 sACN"},
        {2, 2, "-", "-"},
        {2, 2, "i,n,Stage", "i,n,Stage"},
        {2, 2, "i,b,s3", "i,b,3 sACN"},
        {2, 2, "o,z", "o,z"},
        {2, 2, "o,s,Stage", "o,s,Stage"},
        {2, 2, "o,l,s1,s2", "o,l,1 sACN,2 sACN"},
        {2, 3, "o,h,s1,s2,s3", "o,h,1 sACN,2 sACN,3 sACN"},
        {2, 2, "v,7", "v, 7"},
    };
    for (const Case& c : kCases)
    {
        wxString written;
        wxString again;
        if (c.kind == 0)
        {
            // The string is written, read into a second port and written once more. The first
            // comparison pins the text; the second shows that the written form, such as "b,7
            // sACN", is itself understood and loses nothing that the string carries.
            written = Input(c.config)->GetConfigString();
            again = Input(written)->GetConfigString();
        }
        else if (c.kind == 1)
        {
            written = Output(c.generation, c.config)->GetConfigString();
            again = Output(c.generation, written)->GetConfigString();
        }
        else
        {
            written = Bidirectional(c.generation, c.config)->GetConfigString();
            again = Bidirectional(c.generation, written)->GetConfigString();
        }
        EXPECT_EQ(c.written, written) << c.config;
        EXPECT_EQ(written, again) << c.config;
    }
}

// A configuration string names a universe unambiguously: by its name
// where the name designates it, else by type and number. Two universes
// both named "Universe" (the wizard's default), an empty name and a name
// the commas would cut each read back as the universe that was written.
TEST_F(PortConfigString, AUniverseWhoseNameDoesNotDesignateItIsWrittenByTypeAndNumber)
{
    struct Named
    {
        int number;
        int type;
        const char* name;
    };
    // Each entry is hard to name in its own way. Two universes share a name, one has none, "Left,
    // Right" would split into two tokens, and " Padded" would lose its leading blank because
    // blanks around tokens are ignored.
    const Named kUniverses[] = {
        {3, kSacn, "Universe"}, {5, poUNIVERSE_TYPE_BREVANT, "Universe"},
        {7, kSacn, ""},         {8, kSacn, "Left, Right"},
        {9, kSacn, " Padded"},
    };
    for (const Named& n : kUniverses)
    {
        poUniverse* universe = FindOrCreateUniverse(n.number, n.type);
        ASSERT_NE(nullptr, universe);
        universe->SetName(n.name);
    }
    struct Case
    {
        const char* config;
        const char* written;
        poPortUniverse universe;
    };
    // The name "Universe" finds sACN 3 first, so that one can be written by name. Brevant 5
    // written the same way would read back as sACN 3, hence "5 Brevant".
    const Case kCases[] = {
        {"i,n,s3", "i,n,Universe", S(3)}, // the first of the name
        {"i,n,n5", "i,n,5 Brevant", {5, poUNIVERSE_TYPE_BREVANT}},
        {"i,n,s7", "i,n,7 sACN", S(7)},
        {"i,b,s8", "i,b,8 sACN", S(8)},
        {"i,n,s9", "i,n,9 sACN", S(9)},
        {"o,s,n5", "o,s,5 Brevant", {5, poUNIVERSE_TYPE_BREVANT}},
        {"o,s,s7", "o,s,7 sACN", S(7)},
    };
    for (const Case& c : kCases)
    {
        const wxString written = Bidirectional(2, c.config)->GetConfigString();
        EXPECT_EQ(c.written, written) << c.config;
        std::vector<poPortUniverse> universes;
        Bidirectional(2, written)->GetUniverses(universes);
        // The input universe first, then the output's sources.
        const size_t at = c.config[0] == 'i' ? 0 : 1;
        // Has to stop the test, because the next check indexes the list.
        ASSERT_GT(universes.size(), at) << c.config;
        EXPECT_EQ(c.universe, universes[at]) << c.config;
    }
    std::vector<poPortUniverse> universes;
    // A plain output or input port has no leading entry of another direction, so its first
    // universe is entry 0.
    Output(2, Output(2, "s,n5")->GetConfigString())->GetUniverses(universes);
    ASSERT_FALSE(universes.empty());
    EXPECT_EQ((poPortUniverse{5, poUNIVERSE_TYPE_BREVANT}), universes[0]);
    // The list is reused, so it is emptied to make entry 0 the input port's own universe.
    universes.clear();
    Input(Input("n,s7")->GetConfigString())->GetUniverses(universes);
    ASSERT_FALSE(universes.empty());
    EXPECT_EQ(S(7), universes[0]);
}

TEST_F(PortConfigString, InputStringsFollowTheGrammar)
{
    struct Case
    {
        const char* before;
        const char* text;
        // Here -1 is disabled, 0 is "n" and 1 is "b". The bidirectional port counts one higher,
        // with 0 for disabled, 1 for "n" and 2 for "b".
        int mode;
        poPortUniverse universe;
    };
    // "-" alone disables and keeps the universe, but as the second token it clears the universe
    // and keeps the mode. A universe alone means "n". An unknown mode such as "x" or "bb"
    // disables, yet its universe is still taken.
    const Case kCases[] = {
        {"n,s5", "", 0, S(5)},      {"n,s5", "n,s6,s7", 0, S(5)}, {"b,s5", "-", -1, S(5)},
        {"-", "s6", 0, S(6)},       {"-", "N,s6", 0, S(6)},       {"-", "B,Stage", 1, S(40)},
        {"n,s5", "x,s6", -1, S(6)}, {"n,s5", "bb,s6", -1, S(6)},  {"n,s5", "n,-", 0, kNone},
    };
    for (const Case& c : kCases)
    {
        std::unique_ptr<poInputPortProperty> port = Input(c.before);
        port->SetConfigString(c.text);
        EXPECT_EQ(c.mode, port->m_InputMode) << c.before << " -> " << c.text;
        EXPECT_EQ(c.universe, port->m_InputUniverse) << c.before << " -> " << c.text;
    }
}

TEST_F(PortConfigString, BidirectionalStringsFollowTheGrammar)
{
    struct Case
    {
        int generation;
        const char* before;
        const char* text;
        int type;
        int inputMode;
        int outputMode;
        poPortUniverse input;
        poPortUniverse primary;
        poPortUniverse secondary;
        // The number after "v"; a word in its place gives 0, as "V,word" over "v,7" shows.
        int group;
    };
    const int I = poPORT_TYPE_INPUT;
    const int O = poPORT_TYPE_OUTPUT;
    const int D = poPORT_TYPE_DISABLED;
    const int V = poPORT_TYPE_ORBALIS;
    // The first item picks the type and the item count picks the form. "o,s9" over "o,p,s1,s2"
    // keeps sACN 2 as secondary, but "o,s,s3" clears it. A type letter that does not fit the form
    // may disable the port, as "v,7,8" does, or change nothing, as "i,n,s2,s3" does. The table has
    // no column for the tertiary source, so the five-item rows check only the first two.
    const Case kCases[] = {
        // one item sets the type only
        {2, "o,p,s1,s2", "o", O, 0, poOUTPUT_PRIORITY, kNone, S(1), S(2), 0},
        {2, "o,p,s1,s2", "q", D, 0, poOUTPUT_PRIORITY, kNone, S(1), S(2), 0},
        {2, "o,p,s1,s2", "I", I, 0, poOUTPUT_PRIORITY, kNone, S(1), S(2), 0},
        // two items
        {2, "-", "O,Z", O, 0, poOUTPUT_OUT_ZERO, kNone, kNone, kNone, 0},
        {2, "o,p,s1,s2", "o,s9", O, 0, poOUTPUT_SINGLE, kNone, S(9), S(2), 0},
        {2, "-", "i,Stage", I, 1, poOUTPUT_DISABLED, S(40), kNone, kNone, 0},
        {2, "-", "v,7", V, 0, poOUTPUT_DISABLED, kNone, kNone, kNone, 7},
        {2, "-", "v, 7", V, 0, poOUTPUT_DISABLED, kNone, kNone, kNone, 7},
        {2, "v,7", "V,word", V, 0, poOUTPUT_DISABLED, kNone, kNone, kNone, 0},
        {2, "o,s,s1", "x,s5", D, 0, poOUTPUT_SINGLE, kNone, S(1), kNone, 0},
        // three items
        {2, "-", "i,B,s3", I, 2, poOUTPUT_DISABLED, S(3), kNone, kNone, 0},
        {2, "-", "i,x,s3", I, 0, poOUTPUT_DISABLED, S(3), kNone, kNone, 0},
        {2, "o,p,s1,s2", "o,s,s3", O, 0, poOUTPUT_SINGLE, kNone, S(3), kNone, 0},
        {2, "o,s,s1", "v,7,8", D, 0, poOUTPUT_SINGLE, kNone, S(1), kNone, 0},
        // four items: Dual Custom on the first generation only
        {2, "-", "o,d,s1,s2", O, 0, poOUTPUT_DISABLED, kNone, S(1), S(2), 0},
        {1, "-", "o,D,s1,s2", O, 0, poOUTPUT_DUAL_CUSTOM, kNone, S(1), S(2), 0},
        {2, "o,s,s1", "i,n,s2,s3", O, 0, poOUTPUT_SINGLE, kNone, S(1), kNone, 0},
        // five items: third generation only; before it the mode goes off
        {1, "i,n,s9", "o,p,s1,s2,s3", I, 1, poOUTPUT_DISABLED, S(9), kNone, kNone, 0},
        {3, "-", "o,d,s1,s2,s3", O, 0, poOUTPUT_DISABLED, kNone, S(1), S(2), 0},
        // six items change nothing
        {3, "o,s,s1", "o,h,s1,s2,s3,s4", O, 0, poOUTPUT_SINGLE, kNone, S(1), kNone, 0},
        // the written forms of the disabled modes
        {2, "i,n,s4", "i,-", I, 1, poOUTPUT_DISABLED, kNone, kNone, kNone, 0},
        {2, "o,s,s4", "o,-", O, 0, poOUTPUT_SINGLE, kNone, kNone, kNone, 0},
    };
    for (const Case& c : kCases)
    {
        std::unique_ptr<poBidirectionalPortProperty> port = Bidirectional(c.generation, c.before);
        port->SetConfigString(c.text);
        // Names the case in each failure, since all rows share the same expectations.
        const wxString where = wxString(c.before) + " -> " + c.text;
        EXPECT_EQ(c.type, port->m_Type) << where;
        EXPECT_EQ(c.inputMode, port->m_InputMode) << where;
        EXPECT_EQ(c.outputMode, port->m_Output.m_OutputMode) << where;
        EXPECT_EQ(c.input, port->m_InputUniverse) << where;
        EXPECT_EQ(c.primary, port->m_Output.m_PrimaryUniverse) << where;
        EXPECT_EQ(c.secondary, port->m_Output.m_SecondaryUniverse) << where;
        EXPECT_EQ(c.group, port->m_GroupId) << where;
    }
}

TEST_F(PortConfigString, AStringThatLeavesOutputClearsTheRdmFlag)
{
    std::unique_ptr<poBidirectionalPortProperty> port = Bidirectional(2, "o,s,s1");
    // The flag is set by hand, as no string carries it. "o,s,s2" changes the source but stays an
    // output, so the flag survives; "i,n,s2" changes the type and drops it.
    port->SetRdmActive(true);
    port->SetConfigString("o,s,s2");
    EXPECT_TRUE(port->IsRdmActive());
    port->SetConfigString("i,n,s2");
    EXPECT_FALSE(port->IsRdmActive());
}

TEST_F(PortConfigString, MalformedStringsChangeNothingOrOnlyWhatTheyName)
{
    // Empty tokens, too many tokens, blanks only, a name the show does not hold, a number too
    // large for 64 bits and a range-like "a-5" in place of a universe.
    const char* kMalformed[] = {
        ",",       ",,",   " , , ", ",,,,,,,,,,,,",         "o,,,,,,",
        "\t",      "o,s,", "i,n,,", "o,s,\xC3\xA4\xC3\xB6", "o,s,s99999999999999999999",
        "o,s,a-5",
    };
    for (const char* text : kMalformed)
    {
        // The generations accept different item counts, so the same text can take another path in
        // each.
        for (int generation = 1; generation <= 3; ++generation)
        {
            std::unique_ptr<poBidirectionalPortProperty> port = Bidirectional(generation, "o,p,s1,s2");
            // The table holds UTF-8 bytes, so the conversion is spelled out and does not depend on
            // the locale.
            port->SetConfigString(wxString::FromUTF8(text));
            // Whatever the text did, the port still writes a string that
            // reads back to itself.
            const wxString written = port->GetConfigString();
            EXPECT_EQ(written, Bidirectional(generation, written)->GetConfigString()) << text;
            std::unique_ptr<poOutputPortProperty> output = Output(generation, "p,s1,s2");
            // Nothing is expected of the output and input ports here beyond getting through the
            // text; only the bidirectional port above is checked for its result.
            output->SetConfigString(wxString::FromUTF8(text));
            std::unique_ptr<poInputPortProperty> input = Input("n,s1");
            input->SetConfigString(wxString::FromUTF8(text));
        }
    }
    // A string of a long run of commas is not taken as a form.
    std::unique_ptr<poBidirectionalPortProperty> port = Bidirectional(3, "o,p,s1,s2");
    // 10000 commas make 10001 empty tokens, far more than the five items of the longest form.
    port->SetConfigString(wxString(',', 10000));
    // Both sources and the mode are still those of "o,p,s1,s2". The last "-" is the empty tertiary
    // source, which a third-generation port writes out.
    EXPECT_EQ("o,p,1 sACN,2 sACN,-", port->GetConfigString());
}
