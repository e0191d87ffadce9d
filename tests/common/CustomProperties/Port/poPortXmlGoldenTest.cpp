/*
 * Builds port properties from configuration strings, saves each to an XML document in memory and
 * compares the text with an expected one. That text is then loaded into a second port which starts
 * with other settings, and a second save must give the same text, so a value that is lost or left
 * over in reading shows up. The fixture fixes the global RDM mode, since output elements carry it.
 * The ports belong to no node and no file is touched. A deliberate change of the saved format
 * needs the expected texts changed with it.
 */
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poInputPortProperty.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <functional>
#include <memory>

// Port elements as the show file holds them, compared text for text: the
// attributes in their order, the children in the reverse of the order
// they are written in, and the 512 entries of the channel settings.
namespace
{
// The frame around every expected text: a golden is kHead, the port's element indented by two
// blanks, then kTail. The test bodies supply only the middle part.
const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Port>\n";
const char* const kTail = "</Port>\n";

// The document of the "Port" element holding that port's element.
wxString Saved(poBasePortProperty& port)
{
    wxXmlDocument document;
    wxXmlNode* category = new wxXmlNode(wxXML_ELEMENT_NODE, "Port");
    // The document owns its root from here on and deletes it, with the port's element below it,
    // when the function returns. Only the text outlives the call.
    document.SetRoot(category);
    port.SaveToXml(category);
    wxString text;
    wxStringOutputStream stream(&text);
    // Save indents by two blanks a level by default, which the blanks in the goldens rely on.
    document.Save(stream);
    return text;
}

// Reads a saved document into the port.
void Load(poBasePortProperty& port, const wxString& text)
{
    wxXmlDocument document;
    wxStringInputStream stream(text);
    // A failed ASSERT leaves only this function, not the test that called it. The caller goes on
    // with an unread port, and its next comparisons run against the old settings.
    ASSERT_TRUE(document.Load(stream));
    // The port is handed the "Port" root, the same level SaveToXml was given, and not its own
    // element.
    port.LoadXmlAttribute(document.GetRoot());
}

// The 512 entries of a channel-settings element. source(c) gives the
// "Primary", "Secondary" and "Tertiary" attributes of channel c (with a
// leading blank), merge(c) its "Merge" text.
wxString Entries(const std::function<wxString(int)>& sources, const std::function<wxString(int)>& merge)
{
    wxString text;
    // Channels count from 1 in the file but from 0 in the settings arrays. With the default
    // helpers channel 1 gives Channel 1, Primary 1, Secondary F0, Merge Primary. The six blanks
    // are the third level of indentation.
    for (int c = 1; c <= 512; ++c)
        text += wxString::Format("      <Output Channel=\"%d\"", c) + sources(c) + " Merge=\"" + merge(c) +
                "\"/>\n";
    return text;
}

wxString DefaultSources(int c)
{
    // An unchanged channel takes its primary from the channel of the same number, while F0 is a
    // fixed level of 0: the F marks a level instead of a channel number.
    return wxString::Format(" Primary=\"%d\" Secondary=\"F0\"", c);
}

wxString DefaultSourcesWithTertiary(int c)
{
    // The goldens of third-generation ports use this form; those of the first and second have no
    // Tertiary attribute.
    return wxString::Format(" Primary=\"%d\" Secondary=\"F0\" Tertiary=\"F0\"", c);
}

wxString PrimaryMerge(int)
{
    return "Primary";
}

struct PortXmlGolden : ::testing::Test
{
    // The old mode is saved in the initializer, before the body overwrites it, and the destructor
    // puts it back even after a failed test. With another mode the RDM="1" in the output goldens
    // would not be certain.
    PortXmlGolden() : m_SavedRdmMode(g_RdmMode) { g_RdmMode = 1; }
    ~PortXmlGolden() override { g_RdmMode = m_SavedRdmMode; }

    // The golden text, then: a port of the same kind and generation with
    // other settings reads it and writes it again unchanged.
    template <typename Port> void ExpectGolden(Port& port, const wxString& golden, Port& other)
    {
        // Both ports are the same Port type, so a golden can't be read by the other kind by
        // mistake. This first comparison tests writing alone; the last one tests reading as well.
        EXPECT_EQ(golden, Saved(port));
        Load(other, golden);
        EXPECT_EQ(golden, Saved(other));
    }

    int m_SavedRdmMode;
};

std::unique_ptr<poBidirectionalPortProperty> Bidirectional(const wxString& label, int generation,
                                                           const wxString& config)
{
    std::unique_ptr<poBidirectionalPortProperty> port(new poBidirectionalPortProperty);
    // The label decides the element's name: "Port 1" is saved as Port_1. The generation decides
    // which channel attributes and merge texts are expected.
    port->Init(nullptr, label, wxPG_LABEL, generation, 0, true);
    port->SetConfigString(config);
    return port;
}

std::unique_ptr<poOutputPortProperty> Output(const wxString& label, int generation, const wxString& config)
{
    std::unique_ptr<poOutputPortProperty> port(new poOutputPortProperty);
    port->Init(nullptr, label, wxPG_LABEL, generation, 0, true);
    // The string of an output-only port has no leading direction: "sp,s1,s2" here is "o,sp,s1,s2"
    // on a bidirectional port.
    port->SetConfigString(config);
    return port;
}
} // namespace

TEST_F(PortXmlGolden, BidirectionalSoftpatchOnTheFirstGeneration)
{
    std::unique_ptr<poBidirectionalPortProperty> port = Bidirectional("Port 1", 1, "o,sp,s1,s2");
    const wxString golden = wxString(kHead) +
                            "  <Port_1 Type=\"Output\" Mode=\"Softpatch\" RDM=\"1\">\n"
                            "    <Secondary UniverseID=\"2\" UniverseType=\"sACN\" Offset=\"0\"/>\n"
                            "    <Primary UniverseID=\"1\" UniverseType=\"sACN\" Offset=\"0\"/>\n"
                            "    <Channel_Settings Name=\"\">\n" +
                            Entries(DefaultSources, PrimaryMerge) + "    </Channel_Settings>\n  </Port_1>\n" +
                            kTail;
    // The reader starts as an input from sACN 9, so type, mode and universes must all come from
    // the text.
    std::unique_ptr<poBidirectionalPortProperty> other = Bidirectional("Port 1", 1, "i,n,s9");
    ExpectGolden(*port, golden, *other);
}

TEST_F(PortXmlGolden, BidirectionalSoftpatchOnTheThirdGenerationWithItsOwnChannels)
{
    // Art-Net 0 is a real universe and must be written with its number and type, unlike the unset
    // secondary in the flex golden further down, which is written as -1 without a type.
    std::unique_ptr<poBidirectionalPortProperty> port = Bidirectional("Port 4", 3, "o,sp,s1,s2,a0");
    poOutputSettings& out = port->m_Output;
    // The ampersand must come out escaped in the attribute and be read back as a plain one.
    out.m_SoftpatchName = "Front & Back";
    out.m_PrimaryChannels[0] = poBasePortProperty::kFixedLevelFlag | 255; // channel 1 at full
    out.m_SecondaryChannels[1] = 99;                                      // channel 2 from channel 100
    out.m_TertiaryChannels[2] = 0;                                        // channel 3 from channel 1
    const int kMerges[] = {0, 1, 2, 3, 4, 5, 6};
    for (int m : kMerges)
        out.m_MergeModes[m] = m;
    const char* const kMergeTexts[] = {"Primary", "Secondary", "Tertiary", "HTP",
                                       "HTP_Max", "Control",   "Fade"};
    // Stored channel numbers are written one higher, 99 as "100" and 0 as "1", but a fixed level
    // is written as it is after the F, 255 as "F255".
    auto sources = [](int c)
    {
        if (c == 1)
            return wxString(" Primary=\"F255\" Secondary=\"F0\" Tertiary=\"F0\"");
        if (c == 2)
            return wxString(" Primary=\"2\" Secondary=\"100\" Tertiary=\"F0\"");
        if (c == 3)
            return wxString(" Primary=\"3\" Secondary=\"F0\" Tertiary=\"1\"");
        return DefaultSourcesWithTertiary(c);
    };
    auto merge = [&](int c) { return c <= 7 ? wxString(kMergeTexts[c - 1]) : wxString("Primary"); };
    const wxString golden = wxString(kHead) +
                            "  <Port_4 Type=\"Output\" Mode=\"Softpatch\" RDM=\"1\">\n"
                            "    <Tertiary UniverseID=\"0\" UniverseType=\"Art-Net\"/>\n"
                            "    <Secondary UniverseID=\"2\" UniverseType=\"sACN\" Offset=\"0\"/>\n"
                            "    <Primary UniverseID=\"1\" UniverseType=\"sACN\" Offset=\"0\"/>\n"
                            "    <Channel_Settings Name=\"Front &amp; Back\">\n" +
                            Entries(sources, merge) + "    </Channel_Settings>\n  </Port_4>\n" + kTail;
    std::unique_ptr<poBidirectionalPortProperty> other = Bidirectional("Port 4", 3, "o,h,s5,s6,s7");
    ExpectGolden(*port, golden, *other);
}

TEST_F(PortXmlGolden, BidirectionalOutputInputOrbalisAndDisabled)
{
    std::unique_ptr<poBidirectionalPortProperty> htp = Bidirectional("Port 2", 3, "o,h,s1,s2,s3");
    htp->m_Alias = "Desk";
    // These fields are set directly on the port because the configuration string above names only
    // the mode and its three universes.
    htp->m_Output.m_ResendUniverse = {9, poUNIVERSE_TYPE_SACN};
    htp->m_Output.m_Rate = 25;
    htp->m_Output.m_Hold = 30;
    std::unique_ptr<poBidirectionalPortProperty> other = Bidirectional("Port 2", 3, "v,3");
    ExpectGolden(
        *htp,
        wxString(kHead) +
            "  <Port_2 Alias=\"Desk\" Type=\"Output\" Mode=\"HTP\" Rate=\"25\" Hold=\"30\" RDM=\"1\">\n"
            "    <Tertiary UniverseID=\"3\" UniverseType=\"sACN\"/>\n"
            "    <Secondary UniverseID=\"2\" UniverseType=\"sACN\" Offset=\"0\"/>\n"
            "    <Primary UniverseID=\"1\" UniverseType=\"sACN\" Offset=\"0\"/>\n"
            "    <Resend UniverseID=\"9\" UniverseType=\"sACN\"/>\n"
            "  </Port_2>\n" +
            kTail,
        *other);

    std::unique_ptr<poBidirectionalPortProperty> input = Bidirectional("Port 3", 1, "i,b,s5");
    input->m_Priority = 120;
    // Assigning a new port deletes the previous reader. ExpectGolden keeps no reference after it
    // returns, so the variable can serve again.
    other = Bidirectional("Port 3", 1, "o,s,s8");
    ExpectGolden(*input,
                 wxString(kHead) +
                     "  <Port_3 Type=\"Input\" Mode=\"Backup\">\n"
                     "    <InputUniverse UniverseID=\"5\" UniverseType=\"sACN\" UniversePriority=\"120\"/>\n"
                     "  </Port_3>\n" +
                     kTail,
                 *other);

    // The group number from "v,7" is the one setting written. The reader's sACN 8 input must leave
    // no child element behind.
    std::unique_ptr<poBidirectionalPortProperty> orbalis = Bidirectional("Port 3", 2, "v,7");
    other = Bidirectional("Port 3", 2, "i,n,s8");
    ExpectGolden(*orbalis, wxString(kHead) + "  <Port_3 Type=\"Orbalis\" GroupID=\"7\"/>\n" + kTail, *other);

    std::unique_ptr<poBidirectionalPortProperty> disabled = Bidirectional("Port 3", 2, "-");
    // The reader starts with two universes, and neither may appear once it has read the disabled
    // element.
    other = Bidirectional("Port 3", 2, "o,p,s8,s9");
    ExpectGolden(*disabled, wxString(kHead) + "  <Port_3 Type=\"Disabled\"/>\n" + kTail, *other);
}

TEST_F(PortXmlGolden, OutputOnlyPorts)
{
    std::unique_ptr<poOutputPortProperty> softpatch = Output("Output 1", 3, "sp,s1,s2,s3");
    std::unique_ptr<poOutputPortProperty> other = Output("Output 1", 3, "s,s9");
    ExpectGolden(*softpatch,
                 wxString(kHead) +
                     "  <Output_1 Type=\"Output\" Mode=\"Softpatch\" RDM=\"1\">\n"
                     "    <Tertiary UniverseID=\"3\" UniverseType=\"sACN\"/>\n"
                     "    <Secondary UniverseID=\"2\" UniverseType=\"sACN\" Offset=\"0\"/>\n"
                     "    <Primary UniverseID=\"1\" UniverseType=\"sACN\" Offset=\"0\"/>\n"
                     "    <Channel_Settings Name=\"\">\n" +
                     Entries(DefaultSourcesWithTertiary, PrimaryMerge) +
                     "    </Channel_Settings>\n  </Output_1>\n" + kTail,
                 *other);
    // Reading channel settings leaves a third-generation port at 3; compare the first-generation
    // reader below, which is raised to 2.
    EXPECT_EQ(3, other->GetGeneration());

    // Dual Custom keeps its offsets; on the first two generations merge
    // value 3 is "LTP_Flex".
    std::unique_ptr<poOutputPortProperty> dual = Output("Output 2", 1, "d,s1,s2");
    dual->m_Output.m_PrimaryOffset = 4;
    dual->m_Output.m_SecondaryOffset = -2;
    // Index 511 is channel 512, so the last entry of the table is checked too.
    dual->m_Output.m_MergeModes[511] = 3;
    auto merge = [](int c) { return c == 512 ? wxString("LTP_Flex") : wxString("Primary"); };
    const wxString golden = wxString(kHead) +
                            "  <Output_2 Type=\"Output\" Mode=\"DualCustom\" RDM=\"1\">\n"
                            "    <Secondary UniverseID=\"2\" UniverseType=\"sACN\" Offset=\"-2\"/>\n"
                            "    <Primary UniverseID=\"1\" UniverseType=\"sACN\" Offset=\"4\"/>\n"
                            "    <Channel_Settings Name=\"\">\n" +
                            Entries(DefaultSources, merge) + "    </Channel_Settings>\n  </Output_2>\n" +
                            kTail;
    // The steps of ExpectGolden are written out here because the generation and mode are checked
    // between loading and saving.
    EXPECT_EQ(golden, Saved(*dual));
    // A first-generation port reads it back; its channel settings make it
    // a second-generation port, as a file of a later node would.
    other = Output("Output 2", 1, "-");
    Load(*other, golden);
    EXPECT_EQ(poOUTPUT_DUAL_CUSTOM, other->m_Output.m_OutputMode);
    EXPECT_EQ(2, other->GetGeneration());
    // The reader is now of the second generation, yet its text must equal the one written by the
    // first.
    EXPECT_EQ(golden, Saved(*other));

    // Flex settings of a second-generation softpatch.
    std::unique_ptr<poOutputPortProperty> flex = Output("Output 3", 2, "sp,s1");
    flex->m_Output.m_FlexMode = 2;
    // The flex channel is written as stored, 12 as "12", without the added one of the channel
    // table.
    flex->m_Output.m_FlexChannel = 12;
    flex->m_Output.m_FlexUniverse = {7, poUNIVERSE_TYPE_BREVANT};
    const wxString flexGolden = wxString(kHead) +
                                "  <Output_3 Type=\"Output\" Mode=\"Softpatch\" RDM=\"1\">\n"
                                "    <FlexSettings UniverseID=\"7\" UniverseType=\"Brevant\" Channel=\"12\" "
                                "Mode=\"2\"/>\n"
                                "    <Secondary UniverseID=\"-1\" Offset=\"0\"/>\n"
                                "    <Primary UniverseID=\"1\" UniverseType=\"sACN\" Offset=\"0\"/>\n"
                                "    <Channel_Settings Name=\"\">\n" +
                                Entries(DefaultSources, PrimaryMerge) +
                                "    </Channel_Settings>\n  </Output_3>\n" + kTail;
    other = Output("Output 3", 2, "z");
    ExpectGolden(*flex, flexGolden, *other);
}

TEST_F(PortXmlGolden, InputOnlyPorts)
{
    // An input-only port writes no Type attribute and calls its child Universe, where a
    // bidirectional port writes InputUniverse.
    poInputPortProperty port;
    port.Init(nullptr, "Input 1", wxPG_LABEL, 2, 0);
    port.SetConfigString("n,s4");
    port.m_Priority = 90;
    port.m_Alias = "Foyer";
    poInputPortProperty other;
    other.Init(nullptr, "Input 1", wxPG_LABEL, 2, 0);
    // The reader is given no alias or priority of its own here, so "Foyer" and 90 in its second
    // save can come only from the text.
    other.SetConfigString("b,s8");
    ExpectGolden(port,
                 wxString(kHead) +
                     "  <Input_1 Alias=\"Foyer\" Mode=\"Normal\">\n"
                     "    <Universe UniverseID=\"4\" UniverseType=\"sACN\" UniversePriority=\"90\"/>\n"
                     "  </Input_1>\n" +
                     kTail,
                 other);
}
