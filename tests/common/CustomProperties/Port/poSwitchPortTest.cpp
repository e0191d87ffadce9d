/*
 * Checks that the port properties of two switch families carry their settings through binary
 * configuration messages, XML, short configuration texts, grid rows and undo copies. The round
 * trip tests set up ports on one switch, write or save them, and read the result into a newly
 * built switch, so a setting can arrive there only by way of the message or the XML. Byte offsets
 * in the checks are mostly plain numbers, which pins the layout apart from the writing code. Ports
 * of one switch are linked through Trunk/Loop partners, so a call on one port can change another
 * and the order of calls matters.
 */
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "common/CustomProperties/Port/poSwitchKNPortProperty.h"
#include "common/CustomProperties/Port/poSwitchPortProperty.h"
#include "common/PoltraObjects/Network/Models/poVRKDoduvi8RA2.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/xml/xml.h>

#include <cstring>

namespace
{
// Googletest builds a new fixture for each test, so port settings and scripted answers of one test
// do not reach the next.
struct SwitchPorts : poNetworkItemFixture
{
    // The index counts from 0, while configuration texts, grid labels, XML element names and the
    // partner byte in a message count ports from 1.
    poSwitchKNPortProperty* Port(int index) { return m_Switch.GetSwitchPort(index); }

    // The port's element saved and read into the same port of a new switch.
    template <typename Switch, typename PortOf>
    void RoundTrip(Switch& from, Switch& to, PortOf port, int index)
    {
        // Port elements are named by port number, so saving and loading have to use the same
        // index. Nodes added below this local one are deleted together with it.
        wxXmlNode category(wxXML_ELEMENT_NODE, "Port");
        port(from, index)->SaveToXml(&category);
        port(to, index)->LoadXmlAttribute(&category);
    }

    poVRKVerori8RA m_Switch;
    luScriptedPrompt m_Prompt;
};

// Gives a zeroed message whose filter table is filled with tableFill. A fill of 0xFF shows which
// table bits a port clears and which it leaves alone. The memset runs up to kMessageSize whatever
// size says, so size must be at least that large.
std::vector<uint8_t> Message(size_t size, uint8_t tableFill)
{
    std::vector<uint8_t> message(size, 0);
    std::memset(message.data() + poSwitchKNPortProperty::kFilterTableOffset, tableFill,
                poSwitchKNPortProperty::kMessageSize - poSwitchKNPortProperty::kFilterTableOffset);
    return message;
}
} // namespace

// Port i has a 16-byte record at 66 + 16 * i, and the eight records end at 194, where the filter
// table begins. The first byte of a record is the mode: 0 Disabled, 1 Normal, 2 Trunk/Loop. The
// third byte depends on that mode. In a Normal port it is the low byte of the VLAN, in a
// Trunk/Loop port the partner counted from 1, with 0 for none.
TEST_F(SwitchPorts, GigabitPortRecordsRoundTripThroughTheMessage)
{
    Port(0)->m_Vlan = 0x1234;
    // The text counts from 1, so port 2 gets partner index 5. This also turns port 6 into a
    // Trunk/Loop port with partner index 1, which is why its record is checked below although the
    // test never sets it.
    Port(1)->SetConfigString("l,6");
    Port(2)->SetConfigString("f");
    // The second number is the kind of universe, 1 for Art-Net and 0 for sACN. 0 and 255 are the
    // two ends of the table, 256 and -1 lie just outside it.
    Port(2)->m_ArtNetUniverses = {{0, 1}, {255, 1}, {256, 1}, {-1, 1}, {4, 0}};
    Port(3)->SetConfigString("t");
    Port(4)->SetConfigString("m");
    Port(6)->SetConfigString("");
    std::vector<uint8_t> message = Message(poSwitchKNPortProperty::kMessageSize, 0xFF);
    for (int i = 0; i < 8; ++i)
        Port(i)->WriteSwitchConfig(message.data(), i);
    const uint8_t* record0 = message.data() + 66;
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0x34, 0x12}), std::vector<uint8_t>(record0, record0 + 4))
        << "the VLAN low byte first";
    EXPECT_EQ(2, message[66 + 16]);
    EXPECT_EQ(6, message[68 + 16]) << "partner index 5 as 6";
    EXPECT_EQ(2, message[66 + 16 * 5]) << "port 6 became port 2's partner";
    EXPECT_EQ(2, message[68 + 16 * 5]);
    EXPECT_EQ(0, message[68 + 16 * 3]) << "a Trunk/Loop port without a partner";
    EXPECT_EQ(0, message[66 + 16 * 6]) << "Disabled";
    // Only Art-Net 0..255 reach the table: 256, -1 and the sACN universe
    // are never written, and nothing outside the table is touched.
    for (int n = 0; n < 256; ++n)
        ASSERT_EQ(n == 0 || n == 255, (message[194 + n] & 4) != 0) << n;
    // Port index 2 owns the bit 1 << 2 = 4 in each table byte. Universe 7 is not listed, so the
    // fill turns into 0xFF & ~4 = 0xFB. The seven other bits are still set, so ports in other
    // modes leave the table as they found it.
    EXPECT_EQ(0xFB, message[194 + 7]);

    poVRKVerori8RA reader;
    for (int i = 0; i < 8; ++i)
        reader.GetSwitchPort(i)->ReadSwitchConfig(message.data(), i, message.size());
    EXPECT_EQ(0x1234u, reader.GetSwitchPort(0)->m_Vlan);
    EXPECT_EQ(5, reader.GetSwitchPort(1)->m_LoopPartner);
    EXPECT_EQ((std::vector<poPortUniverse>{{0, 1}, {255, 1}}), reader.GetSwitchPort(2)->m_ArtNetUniverses);
    EXPECT_EQ(-1, reader.GetSwitchPort(3)->m_LoopPartner);
    EXPECT_EQ(poSwitchKNPortProperty::kMonitor, reader.GetSwitchPort(4)->m_Mode);
    EXPECT_EQ(poSwitchKNPortProperty::kDisabled, reader.GetSwitchPort(6)->m_Mode);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(reader.GetSwitchPort(i)->MatchesSwitchConfig(message.data(), i, message.size())) << i;
    // The listed universes above 255 cannot match a table.
    EXPECT_FALSE(Port(2)->MatchesSwitchConfig(message.data(), 2, message.size()));

    // Shorter replies: no filter table, then no record at all.
    const size_t noTable = 194;
    // The records need 66 + 8 * 16 = 194 bytes. With exactly that many, a Normal port can still be
    // compared, but a Filter port cannot, since its table is absent. One byte less cuts the last
    // record short, and port 8 no longer matches.
    EXPECT_FALSE(reader.GetSwitchPort(2)->MatchesSwitchConfig(message.data(), 2, noTable));
    EXPECT_TRUE(reader.GetSwitchPort(0)->MatchesSwitchConfig(message.data(), 0, noTable));
    EXPECT_FALSE(reader.GetSwitchPort(7)->MatchesSwitchConfig(message.data(), 7, noTable - 1));
    // The message does not hold 9 for this port, so a read of the cut record would replace the
    // marker and show up.
    reader.GetSwitchPort(7)->m_Vlan = 9;
    reader.GetSwitchPort(7)->ReadSwitchConfig(message.data(), 7, noTable - 1);
    EXPECT_EQ(9u, reader.GetSwitchPort(7)->m_Vlan) << "a record beyond the reply is not read";
}

// Each step starts from the ports as the step before left them, so the rows of the table can be
// neither reordered nor run alone. Links are mutual: a port chosen as partner becomes Trunk/Loop
// and points back, and a partner given up returns to Normal with partner -1.
TEST_F(SwitchPorts, LoopPartnersFollowEachOtherWithTheRightQuestions)
{
    struct Step
    {
        int port;
        int mode;
        int partner;
        int answer;                // wxID_OK or wxID_CANCEL
        const char* question;      // start of the question, "" for none
        std::vector<int> modes;    // modes of ports 1-4 afterwards
        std::vector<int> partners; // partners of ports 1-4 afterwards
    };
    // Modes are 0 Normal, 1 Trunk/Loop and 3 Monitor; partners are indices from 0. The third and
    // fourth steps ask for the same change. Cancelled, it must leave both ports untouched;
    // confirmed, port 1 goes to Monitor and keeps partner index 2, while port 3 drops back to
    // Normal without a partner.
    const Step kSteps[] = {
        {0, 1, 1, wxID_OK, "", {1, 1, 0, 0}, {1, 0, -1, -1}},
        // The partner moves from port 2 to port 3 without a question.
        {0, 1, 2, wxID_OK, "", {1, 0, 1, 0}, {2, -1, 0, -1}},
        {0, 3, 2, wxID_CANCEL, "This will also change", {1, 0, 1, 0}, {2, -1, 0, -1}},
        {0, 3, 2, wxID_OK, "This will also change", {3, 0, 0, 0}, {2, -1, -1, -1}},
        {0,
         1,
         2,
         wxID_OK,
         "This will change the Loop Partner Port to Trunk, Loop Partner 1",
         {1, 0, 1, 0},
         {2, -1, 0, -1}},
        {0, 1, -1, wxID_OK, "This will change the current Loop Partner", {1, 0, 0, 0}, {-1, -1, -1, -1}},
    };
    for (const Step& step : kSteps)
    {
        // Clearing before each step makes the count and the first question below belong to this
        // step alone. An answer is scripted only where a question is expected.
        m_Prompt.ClearQuestions();
        if (*step.question)
            m_Prompt.AnswerMessage(step.answer);
        const bool done = Port(step.port)->SetModeAndPartner(step.mode, step.partner, true);
        // Steps without a question carry wxID_OK, so this one comparison also demands that they
        // succeed.
        EXPECT_EQ(step.answer == wxID_OK, done);
        if (*step.question)
        {
            ASSERT_EQ(1u, m_Prompt.CountKind("message"));
            EXPECT_TRUE(m_Prompt.GetQuestions()[0].m_Message.StartsWith(step.question))
                << m_Prompt.GetQuestions()[0].m_Message;
            EXPECT_EQ("Warning", m_Prompt.GetQuestions()[0].m_Caption);
        }
        else
            EXPECT_EQ(0u, m_Prompt.CountKind("message"));
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(step.modes[i], Port(i)->m_Mode) << "port " << i + 1 << " after " << step.question;
            EXPECT_EQ(step.partners[i], Port(i)->m_LoopPartner) << "port " << i + 1;
        }
    }
}

TEST_F(SwitchPorts, GigabitConfigurationTexts)
{
    struct Case
    {
        int port;
        const char* text;
        int mode;
        int partner;
        unsigned vlan;
    };
    // Index 2 is port 3 and shows the partner limits: "l,3" names the port itself, "l,9" and "l,0"
    // lie outside 1 to 8, and all three end as Normal without a partner, while "l,2" gives index
    // 1. A bare "l" on port 8 takes index 0. The mode letter may be upper or lower case, and "5.0"
    // is accepted as VLAN 5. An unknown letter alone disables the port, but followed by a comma
    // and text it gives Normal.
    const Case kCases[] = {
        {0, "", -1, -1, 1},   {0, "n", 0, -1, 1},   {0, "N,5.0", 0, -1, 5}, {7, "l", 1, 0, 1},
        {2, "l,3", 0, -1, 1}, {2, "l,9", 0, -1, 1}, {2, "l,0", 0, -1, 1},   {2, "l,2", 1, 1, 1},
        {3, "f", 2, -1, 1},   {4, "m", 3, -1, 1},   {5, "x", -1, -1, 1},    {5, "x,y", 0, -1, 1},
    };
    for (const Case& c : kCases)
    {
        // A new switch for each case keeps the partner links of one case out of the next.
        poVRKVerori8RA item;
        poSwitchKNPortProperty* port = item.GetSwitchPort(c.port);
        port->SetConfigString(c.text);
        EXPECT_EQ(c.mode, port->m_Mode) << c.text;
        EXPECT_EQ(c.partner, port->m_LoopPartner) << c.text;
        EXPECT_EQ(c.vlan, port->m_Vlan) << c.text;
    }
}

TEST_F(SwitchPorts, GigabitPortXmlRoundTrips)
{
    auto portOf = [](poVRKSwitchV2& item, int index) { return item.GetSwitchPort(index); };
    Port(0)->m_Alias = "Desk";
    Port(0)->m_Vlan = 12;
    Port(0)->m_PortType = 2;
    Port(1)->SetModeAndPartner(1, 4, false);
    Port(2)->SetConfigString("f");
    Port(2)->m_ArtNetUniverses = {{3, 1}, {7, 0}};
    Port(3)->SetConfigString("");
    Port(5)->SetConfigString("m");
    poVRKVerori8RA loaded;
    for (int i = 0; i < 8; ++i)
        RoundTrip<poVRKSwitchV2>(m_Switch, loaded, portOf, i);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Port(i)->GetValueAsString(), loaded.GetSwitchPort(i)->GetValueAsString()) << i;
        EXPECT_EQ(Port(i)->m_Alias, loaded.GetSwitchPort(i)->m_Alias) << i;
    }
    // The file holds the list reversed; its order means nothing to the
    // switch.
    EXPECT_EQ((std::vector<poPortUniverse>{{7, 0}, {3, 1}}), loaded.GetSwitchPort(2)->m_ArtNetUniverses);
    EXPECT_EQ(4, loaded.GetSwitchPort(1)->m_LoopPartner);

    // Both ports go into one category this time. A new element is put in front of those already
    // there, so Port_4 comes first although port 3 was saved before it.
    wxXmlNode category(wxXML_ELEMENT_NODE, "Port");
    Port(2)->SaveToXml(&category);
    Port(3)->SaveToXml(&category);
    const wxXmlNode* disabled = category.GetChildren();
    EXPECT_EQ("Port_4", disabled->GetName());
    EXPECT_FALSE(disabled->HasAttribute("Type"));
    const wxXmlNode* universe = disabled->GetNext()->GetChildren()->GetChildren();
    EXPECT_EQ("7", universe->GetAttribute("ID")) << "the universes stand in reverse order";
    EXPECT_EQ("sACN", universe->GetAttribute("UniverseType"));

    // A loop element without a partner names port 2, or none on port 2;
    // a partner the switch does not have is none.
    for (auto c : {std::make_pair(0, 1), std::make_pair(1, -1)})
    {
        // Each pair holds a port index and the partner expected when the element names none. The
        // fallback is port 2, index 1; port 2 itself would then be its own partner, so it gets -1.
        wxXmlNode file(wxXML_ELEMENT_NODE, "Port");
        // The parent given to the constructor owns the new node, so element is freed with file and
        // must not be deleted here.
        wxXmlNode* element =
            new wxXmlNode(&file, wxXML_ELEMENT_NODE, wxString::Format("Port_%d", c.first + 1));
        element->AddAttribute("Mode", "Loop");
        poVRKVerori8RA item;
        item.GetSwitchPort(c.first)->LoadXmlAttribute(&file);
        EXPECT_EQ(c.second, item.GetSwitchPort(c.first)->m_LoopPartner);
        // A partner that is given but out of range ends as none and does not take the fallback to
        // port 2.
        element->AddAttribute("Partner", "99");
        item.GetSwitchPort(c.first)->LoadXmlAttribute(&file);
        EXPECT_EQ(-1, item.GetSwitchPort(c.first)->m_LoopPartner);
    }
}

TEST_F(SwitchPorts, GigabitPortGridRowsFollowOptionsAndMode)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Switch ports");
    luPropertyGrid* grid = new luPropertyGrid(frame, wxID_ANY);
    poVRKDoduvi8RA2 noVlan;
    Port(2)->SetModeAndPartner(1, 0, false);
    Port(2)->m_Alias = "Stage";
    wxPGProperty* row = Port(2)->AddPropertyToPropertyGrid(grid);
    EXPECT_EQ("Port 3 (Stage)", row->GetLabel());
    wxPGProperty* partner = row->GetPropertyByName("Loop Partner");
    ASSERT_TRUE(partner);
    wxArrayString labels = partner->GetChoices().GetLabels();
    // "None" takes position 0 and the port's own number is missing. Port 2, index 1, stands at
    // position 2, but Port 4, index 3, stands at position 3, so no single offset turns a position
    // into a port index.
    EXPECT_EQ("None,Port 1,Port 2,Port 4,Port 5,Port 6,Port 7,Port 8", wxJoin(labels, ','));
    EXPECT_FALSE(partner->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_TRUE(row->GetPropertyByName("VLAN")->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_EQ("Auto,100 MBit,10 MBit",
              wxJoin(row->GetPropertyByName("Port Type")->GetChoices().GetLabels(), ','));
    EXPECT_EQ("Disabled,Normal,Trunk/Loop,Filter,Monitor",
              wxJoin(row->GetPropertyByName("Mode")->GetChoices().GetLabels(), ','));
    wxPGProperty* fibre = Port(7)->AddPropertyToPropertyGrid(grid);
    EXPECT_EQ(4u, fibre->GetPropertyByName("Port Type")->GetChoices().GetCount());
    EXPECT_FALSE(fibre->GetPropertyByName("VLAN")->HasFlag(wxPG_PROP_HIDDEN));
    // This port is in Normal mode just like port 8 above, so its VLAN row is hidden because of the
    // switch model and not because of the mode.
    wxPGProperty* hidden = noVlan.GetSwitchPort(0)->AddPropertyToPropertyGrid(grid);
    EXPECT_TRUE(hidden->GetPropertyByName("VLAN")->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_EQ("Normal (Auto)", hidden->GetValueAsString());

    // A typed configuration text in the port row sets the port.
    fibre->SetValueFromString("m");
    // After the call the row no longer shows the typed "m" but the full value text of the port.
    Port(7)->SetValueFromGrid(fibre, nullptr);
    EXPECT_EQ(poSwitchKNPortProperty::kMonitor, Port(7)->m_Mode);
    EXPECT_EQ("Monitor (Auto)", fibre->GetValueAsString());
    // Clear deletes the rows, so row, partner, fibre and hidden must not be used after it. Destroy
    // only queues the frame for deletion, which is why pending events are processed last.
    grid->Clear();
    frame->Destroy();
    luProcessPendingEvents();
}

// The records of this family start at byte 26, again with 16 bytes a port, so the filter table
// covers 26 + 8 * 16 = 154 up to 409. The first byte of a record is the mode, the second the
// MA-Net block.
TEST_F(SwitchPorts, ManagedPortRecordsAndTexts)
{
    poVRKSwitch8QM item;
    poSwitchPortProperty* filter = item.GetSwitchPort(0);
    filter->SetConfigString("f,a");
    filter->m_ArtNetUniverses = {{5, 1}, {300, 1}};
    filter->m_MaNetBlock = 1;
    poSwitchPortProperty* monitor = item.GetSwitchPort(1);
    monitor->SetConfigString("M");
    EXPECT_EQ("Filter | Art-Net Block | MA-Net Block", filter->GetValueAsString());
    std::vector<uint8_t> message(poVRKSwitch8QM::kConfigSize, 0);
    for (int i = 0; i < 8; ++i)
        item.GetSwitchPort(i)->WriteSwitchConfig(message.data(), i);
    EXPECT_EQ(3, message[26]);
    EXPECT_EQ(1, message[27]);
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}),
              std::vector<uint8_t>(&message[38], &message[42]));
    EXPECT_EQ(5, message[26 + 16]) << "Monitor is written as 5";
    // Bit 0 belongs to port 1, the only Filter port here. The seven other ports set their bits for
    // each universe, which gives 0xFE, and the listed universe 5 adds bit 0 for 0xFF. The buffer
    // began as zeros, so those bits were really written, unlike in the gigabit message, where
    // ports in other modes leave the table alone.
    for (int n = 0; n < 256; ++n)
        ASSERT_EQ(n == 5 ? 0xFF : 0xFE, message[154 + n]) << n;
    // Without a range check universe 300 would land at 154 + 300 = 454, behind the last table
    // byte.
    for (size_t n = 410; n < message.size(); ++n)
        ASSERT_EQ(0, message[n]) << "universe 300 is never written";

    poVRKSwitch8QM reader;
    for (int i = 0; i < 8; ++i)
        reader.GetSwitchPort(i)->ReadSwitchConfig(message.data(), i);
    EXPECT_EQ((std::vector<poPortUniverse>{{5, 1}}), reader.GetSwitchPort(0)->m_ArtNetUniverses);
    EXPECT_EQ(poSwitchPortProperty::kMonitor, reader.GetSwitchPort(1)->m_Mode);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(reader.GetSwitchPort(i)->MatchesSwitchConfig(message.data(), i)) << i;
    // Monitor has two codes in the message: 5 is the one written, and 4 is accepted as well, both
    // when comparing and when reading.
    message[26 + 16] = 4;
    EXPECT_TRUE(reader.GetSwitchPort(1)->MatchesSwitchConfig(message.data(), 1));
    reader.GetSwitchPort(1)->ReadSwitchConfig(message.data(), 1);
    EXPECT_EQ(poSwitchPortProperty::kMonitor, reader.GetSwitchPort(1)->m_Mode) << "code 4 reads as Monitor";

    // XML: MA-Net before Art-Net, the universes reversed; read back whole.
    wxXmlNode category(wxXML_ELEMENT_NODE, "Port");
    filter->m_ArtNetUniverses = {{5, 1}, {6, 1}};
    filter->SaveToXml(&category);
    const wxXmlNode* element = category.GetChildren();
    EXPECT_EQ("Port_1", element->GetName());
    EXPECT_EQ("MA-Net", element->GetChildren()->GetName());
    EXPECT_EQ("6", element->GetChildren()->GetNext()->GetChildren()->GetAttribute("ID"));
    poVRKSwitch8QM loaded;
    loaded.GetSwitchPort(0)->LoadXmlAttribute(&category);
    EXPECT_EQ(filter->GetValueAsString(), loaded.GetSwitchPort(0)->GetValueAsString());
    EXPECT_EQ((std::vector<poPortUniverse>{{6, 1}, {5, 1}}), loaded.GetSwitchPort(0)->m_ArtNetUniverses);
}

// Undo brings back every field of a port of either family, the fields both
// families hold as well as their own; a copy of the other family's port is
// refused whole.
TEST_F(SwitchPorts, UndoCopyBringsBackEveryFieldOfEitherFamily)
{
    // The fields are set directly and not through SetModeAndPartner, so one port can hold
    // universes, a VLAN and a partner at the same time and no other port is changed.
    poSwitchKNPortProperty* gigabit = Port(3);
    gigabit->m_Alias = "Stage left";
    gigabit->m_Mode = poSwitchKNPortProperty::kFilter;
    gigabit->m_ArtNetUniverses = {{4, 1}, {9, 0}};
    gigabit->m_PortType = 2;
    gigabit->m_Vlan = 7;
    gigabit->m_LoopPartner = 5;
    // The copy belongs to the caller until FreeValue. RestoreValue does not use it up: this one is
    // restored once, later offered to the other family's port, and freed only at the end.
    void* gigabitCopy = gigabit->CloneValue();
    // Each field now gets a value other than the copied one, so a field left out by CloneValue or
    // RestoreValue fails its check below.
    gigabit->m_Alias = "Changed";
    gigabit->m_Mode = poSwitchKNPortProperty::kMonitor;
    gigabit->m_ArtNetUniverses.clear();
    gigabit->m_PortType = 0;
    gigabit->m_Vlan = 1;
    gigabit->m_LoopPartner = -1;
    gigabit->RestoreValue(gigabitCopy);
    EXPECT_EQ("Stage left", gigabit->m_Alias);
    EXPECT_EQ(poSwitchKNPortProperty::kFilter, gigabit->m_Mode);
    EXPECT_EQ((std::vector<poPortUniverse>{{4, 1}, {9, 0}}), gigabit->m_ArtNetUniverses);
    EXPECT_EQ(2, gigabit->m_PortType);
    EXPECT_EQ(7u, gigabit->m_Vlan);
    EXPECT_EQ(5, gigabit->m_LoopPartner);

    poVRKSwitch8QM item;
    poSwitchPortProperty* managed = item.GetSwitchPort(1);
    managed->m_Alias = "FOH";
    managed->m_Mode = poSwitchPortProperty::kFilter;
    managed->m_ArtNetUniverses = {{12, 1}};
    managed->m_ArtNetFilter = 1;
    managed->m_MaNetBlock = 1;
    void* managedCopy = managed->CloneValue();
    managed->m_Alias.clear();
    managed->m_Mode = poSwitchPortProperty::kLoop;
    managed->m_ArtNetUniverses.clear();
    managed->m_ArtNetFilter = 0;
    managed->m_MaNetBlock = 0;
    managed->RestoreValue(managedCopy);
    EXPECT_EQ("FOH", managed->m_Alias);
    EXPECT_EQ(poSwitchPortProperty::kFilter, managed->m_Mode);
    EXPECT_EQ((std::vector<poPortUniverse>{{12, 1}}), managed->m_ArtNetUniverses);
    EXPECT_EQ(1, managed->m_ArtNetFilter);
    EXPECT_EQ(1, managed->m_MaNetBlock);

    // Each family's copy offered to the other's port changes nothing.
    managed->RestoreValue(gigabitCopy);
    // The two copies differ in alias and universes, so these checks would reveal fields taken over
    // from the wrong family.
    EXPECT_EQ("FOH", managed->m_Alias);
    EXPECT_EQ((std::vector<poPortUniverse>{{12, 1}}), managed->m_ArtNetUniverses);
    gigabit->RestoreValue(managedCopy);
    EXPECT_EQ("Stage left", gigabit->m_Alias);
    EXPECT_EQ(poSwitchKNPortProperty::kFilter, gigabit->m_Mode);
    EXPECT_EQ((std::vector<poPortUniverse>{{4, 1}, {9, 0}}), gigabit->m_ArtNetUniverses);

    gigabit->FreeValue(gigabitCopy);
    managed->FreeValue(managedCopy);
}
