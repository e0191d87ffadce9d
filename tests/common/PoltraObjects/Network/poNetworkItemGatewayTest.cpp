#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceCommands.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "tests/support/luSimArtNetGateway.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/poStandInRdmDevice.h"

#include <wx/xml/xml.h>

#include <memory>

namespace
{
using R = luSimRdmResponder;
constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1
constexpr uint32_t kGateway = 0x7F000003; // 127.0.0.3
constexpr uint16_t kPortAddress = 0x0012; // net 0, sub-net 1, universe 2

// Another maker's simulated gateway on loopback in front of the network
// item that stands for it; the program's Art-Net socket is a plain socket
// on 127.0.0.1 whose datagrams the test hands to the item's handlers.
class poNetworkItemGatewayTest : public poNetworkItemFixture
{
protected:
    poNetworkItemGatewayTest() : m_Gateway(kGateway)
    {
        poStandInRdmDevice::Install();
        EXPECT_TRUE(m_Program.Open());
        EXPECT_TRUE(m_Program.Bind(kStation, 0));
        poRdmHooks::s_SendArtNet = [this](const uint8_t* data, size_t length, const wxString& address)
        { return m_Program.SendTo(data, length, poNetworkItem::StringToIp(address), m_Gateway.Port()); };
        m_Port = &m_Gateway.AddPort(kPortAddress);
        m_Gateway.m_ShortName = "Gateway";
        m_Item = AddItem("Gateway");
        m_Item->SetIpAddress(kGateway);
        // The gateway answers a poll, so the item is online and knows its
        // ports, as the program's polls keep it.
        Poll();
        Exchange();
        Seconds(m_Item);
        EXPECT_EQ(poITEM_STATUS_ONLINE, m_Item->GetStatus());
        EXPECT_EQ(kPortAddress, m_Item->GetOutputPortAddress(0));
    }

    ~poNetworkItemGatewayTest() override
    {
        ClearPool();
        poRdmHooks::Reset();
        poStandInRdmDevice::Uninstall();
        g_RdmDevicesFound = false;
    }

    // Lets the gateway answer, then hands every datagram the program got
    // to the item's handlers; returns the packets.
    std::vector<std::vector<uint8_t>> Exchange()
    {
        m_Gateway.Process();
        std::vector<std::vector<uint8_t>> packets;
        uint8_t buffer[1500];
        luUdpSocket::Datagram datagram;
        while (m_Program.ReadWaiting(buffer, sizeof(buffer), &datagram) == luReceiveStatus::Received)
        {
            packets.emplace_back(buffer, buffer + datagram.m_Size);
            const uint16_t opCode = static_cast<uint16_t>(buffer[8] | (buffer[9] << 8));
            if (opCode == poArtNetPacket::kOpPollReply)
                poNetworkItemFactory::HandleArtPollReply(datagram.m_Source, buffer, datagram.m_Size);
            else if (opCode == poArtNetPacket::kOpTodData)
                poNetworkItem::HandleArtTodData(buffer, datagram.m_Size, datagram.m_Source);
            else if (opCode == poArtNetPacket::kOpRdm)
                m_RdmHandled.push_back(
                    poNetworkItem::HandleArtRdm(buffer, datagram.m_Size, datagram.m_Source));
        }
        return packets;
    }

    // An ArtPoll from the program to the gateway.
    bool Poll()
    {
        const std::vector<uint8_t> poll = {'A', 'r', 't', '-', 'N', 'e', 't', 0x00, 0x00, 0x20, 0x00, 14, 0x00, 0x00};
        return m_Program.SendTo(poll.data(), poll.size(), kGateway, m_Gateway.Port());
    }

    // An ArtRdm from the program to the gateway's port.
    bool SendRdm(const std::vector<uint8_t>& message)
    {
        const std::vector<uint8_t> packet =
            luSimArtNetSender::BuildRdm(kPortAddress >> 8, kPortAddress & 0xFF, message);
        return m_Program.SendTo(packet.data(), packet.size(), kGateway, m_Gateway.Port());
    }

    luSimArtNetGateway m_Gateway;
    luSimArtNetGateway::GatewayPort* m_Port = nullptr;
    luUdpSocket m_Program;
    poNetworkItem* m_Item = nullptr;
    std::vector<bool> m_RdmHandled;
};
} // namespace

TEST_F(poNetworkItemGatewayTest, TodRequestBringsTheGatewaysDevicesOnce)
{
    const uint64_t kUids[] = {0x4C5300000001ull, 0x4C5300000002ull, 0x4C5380000000ull};
    for (uint64_t uid : kUids)
        m_Port->m_Bus.Add(uid);
    m_Gateway.AddPort(0x0013).m_Bus.Add(0x123456789ABCull); // another port: not asked
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_Item->SendArtTodRequest());
        const std::vector<std::vector<uint8_t>> packets = Exchange();
        ASSERT_EQ(1u, packets.size());
        EXPECT_EQ(3, packets[0][27]) << "three UIDs in the table";
        EXPECT_EQ(0x12, packets[0][23]);
    }
    EXPECT_EQ(2, m_Gateway.m_TodRequests);
    ASSERT_EQ(3u, m_Item->GetRdmDeviceCount());
    EXPECT_EQ(3u, poStandInRdmDevice::Made().size());
    EXPECT_EQ("4C53-00000001", poStandInRdmDevice::Made()[0]->m_UidText);
    EXPECT_EQ(1, m_Port->m_Bus.m_Counts.m_UnMutes) << "in full only the first time";
}

TEST_F(poNetworkItemGatewayTest, ArtRdmReachesTheResponderAndItsAnswerComesBackAsArtRdm)
{
    R& responder = m_Port->m_Bus.Add(0x4C5300000001ull);
    ASSERT_TRUE(m_Item->SendArtTodRequest());
    Exchange();
    ASSERT_EQ(1u, m_Item->GetRdmDeviceCount());

    const std::vector<uint8_t> request =
        R::BuildRequest(0x4C5300000001ull, 0, 3, 0, R::kGet, R::DEVICE_LABEL);
    ASSERT_TRUE(SendRdm(request));
    const std::vector<std::vector<uint8_t>> packets = Exchange();
    ASSERT_EQ(1u, packets.size());
    EXPECT_EQ(request, responder.m_Requests.back());
    ASSERT_EQ(std::vector<bool>({true}), m_RdmHandled) << "one device behind the item takes it";
    const std::vector<std::vector<uint8_t>>& responses = poStandInRdmDevice::Made()[0]->m_Responses;
    ASSERT_EQ(1u, responses.size());
    R::Message answer;
    ASSERT_EQ(R::ParseResult::Ok, R::Parse(responses[0].data(), responses[0].size(), &answer));
    EXPECT_EQ(std::vector<uint8_t>({'S', 'i', 'm', ' ', 'D', 'e', 'v', 'i', 'c', 'e'}), answer.m_Data);
    EXPECT_EQ(3, answer.m_Transaction);

    // Held back by the responder, the answer waits for the gateway's time.
    R::Plan plan;
    plan.m_DelayMs = 300;
    responder.SetPlan(R::DEVICE_LABEL, plan);
    ASSERT_TRUE(SendRdm(request));
    EXPECT_TRUE(Exchange().empty());
    m_Gateway.Process(299);
    EXPECT_TRUE(Exchange().empty());
    m_Gateway.Process(1);
    EXPECT_EQ(1u, Exchange().size());
}

TEST_F(poNetworkItemGatewayTest, AFlushDiscoversAgainAndATakenResponderIsGone)
{
    m_Port->m_Bus.Add(0x4C5300000001ull);
    m_Port->m_Bus.Add(0x4C5300000002ull);
    ASSERT_TRUE(m_Item->SendArtTodRequest());
    Exchange();
    m_Port->m_Bus.Remove(0x4C5300000002ull);
    std::vector<uint8_t> flush = luSimArtNetSender::BuildHeaderOnly(0x8200, 24);
    flush[22] = 0x01; // AtcFlush
    flush[23] = kPortAddress & 0xFF;
    ASSERT_TRUE(m_Program.SendTo(flush.data(), flush.size(), kGateway, m_Gateway.Port()));
    const std::vector<std::vector<uint8_t>> packets = Exchange();
    ASSERT_EQ(1u, packets.size());
    EXPECT_EQ(1, packets[0][27]);
    EXPECT_EQ(2, m_Port->m_Bus.m_Counts.m_UnMutes);
}

TEST_F(poNetworkItemGatewayTest, TwoDevicesBehindOneGatewayEachGetRequestsAndAnswers)
{
    poRdmDevice::InstallHooks();
    const bool rdmWasEnabled = g_RdmEnabled;
    g_RdmEnabled = true;
    R& first = m_Port->m_Bus.Add(0x4C5300000001ull);
    R& second = m_Port->m_Bus.Add(0x4C5300000002ull);
    second.m_Root.m_ModelDescription = "Other Fixture";
    second.m_Root.m_ModelId = 0x0200;
    ASSERT_TRUE(m_Item->SendArtTodRequest());
    Exchange();
    ASSERT_EQ(2u, m_Item->GetRdmDeviceCount());
    EXPECT_EQ(kPortAddress, m_Item->GetRdmPortAddress(1));

    // Ticks of the main timer for everything in the pool, and the gateway
    // answers in between.
    for (int tick = 0; tick < 400; ++tick)
    {
        const std::vector<luObjectWithProperties*> objects = m_Pool.GetList()->GetVector();
        for (luObjectWithProperties* object : objects)
            object->OnTick(50);
        Exchange();
    }

    for (size_t i = 0; i < 2; ++i)
    {
        poRdmDevice* device = dynamic_cast<poRdmDevice*>(m_Item->GetRdmDevice(i)->GetObject());
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState()) << i;
        EXPECT_EQ(0, device->GetDroppedResponses());
    }
    EXPECT_EQ("Sim Fixture", m_Item->GetRdmDevice(0)->GetObject()->GetValueString("GenericType"));
    EXPECT_EQ("Other Fixture", m_Item->GetRdmDevice(1)->GetObject()->GetValueString("GenericType"));
    EXPECT_EQ(0, first.m_ChecksumFailures + second.m_ChecksumFailures);
    EXPECT_FALSE(first.RequestedPids().empty());
    EXPECT_FALSE(second.RequestedPids().empty());
    // Every request went as ArtRdm to the port-address of the table.
    int artRdm = 0;
    for (const std::vector<uint8_t>& packet : m_Gateway.m_Received)
    {
        if (packet.size() > 23 && packet[8] == 0x00 && packet[9] == 0x83)
        {
            ++artRdm;
            EXPECT_EQ(kPortAddress >> 8, packet[21]);
            EXPECT_EQ(kPortAddress & 0xFF, packet[23]);
        }
    }
    EXPECT_GT(artRdm, 10);
    g_RdmEnabled = rdmWasEnabled;
    poRdmDevice::UninstallHooks();
}

// While RDM is on, the item asks the gateway for its table again well
// within a device's lifetime: for two minutes every device the gateway
// keeps listing stays online, its sub-devices with it, and only the one
// taken off the line is lost.
TEST_F(poNetworkItemGatewayTest, DevicesTheGatewayKeepsListingStayOnlineForTwoMinutes)
{
    poRdmDevice::InstallHooks();
    const bool rdmWasEnabled = g_RdmEnabled;
    g_RdmEnabled = true;
    R& kept = m_Port->m_Bus.Add(0x7A7000000001ull);
    kept.m_SubDevices.resize(2);
    m_Port->m_Bus.Add(0x7A7000000002ull);
    const uint64_t kGone = 0x7A7080000000ull;
    m_Port->m_Bus.Add(kGone);
    // Switching RDM on asks once; the item asks on from there.
    ASSERT_TRUE(m_Item->SendArtTodRequest());
    Exchange();
    ASSERT_EQ(3u, m_Item->GetRdmDeviceCount());

    constexpr int kTick = 50;
    for (int elapsed = 0; elapsed < 120000; elapsed += kTick)
    {
        if (elapsed == 60000)
        {
            ASSERT_TRUE(m_Port->m_Bus.Remove(kGone));
        }
        // The program's polls keep the gateway online.
        if (elapsed % 2500 == 0)
        {
            ASSERT_TRUE(Poll());
        }
        const std::vector<luObjectWithProperties*> objects = m_Pool.GetList()->GetVector();
        for (luObjectWithProperties* object : objects)
            object->OnTick(kTick);
        Exchange();
    }

    EXPECT_GE(m_Gateway.m_TodRequests, 12) << "one request at least every ten seconds";
    int subDevices = 0;
    for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
    {
        poRdmDevice* device = dynamic_cast<poRdmDevice*>(object);
        if (!device)
            continue;
        SCOPED_TRACE(device->GetUidText().ToStdString());
        subDevices += device->GetSubDevice() != 0 ? 1 : 0;
        const bool gone = device->GetUidNumber() == kGone;
        EXPECT_EQ(gone ? poRdmDevice::kStatusLost : poRdmDevice::kStatusOnline, device->GetStatus());
    }
    EXPECT_EQ(2, subDevices);
    int lost = 0;
    for (const poLog::Entry& entry : m_Log.GetEntries())
        lost += entry.m_Message.StartsWith("Lost RDM Device") ? 1 : 0;
    EXPECT_EQ(1, lost) << "only the device taken off the line";
    g_RdmEnabled = rdmWasEnabled;
    poRdmDevice::UninstallHooks();
}

// "RDM Discovery" reaches the gateway as well: while RDM is on it asks for
// the gateway's table (an ArtTodRequest for the item's port-address, the
// whole table), and the log names the gateway asked.
TEST_F(poNetworkItemGatewayTest, RdmDiscoveryAsksTheGatewayForItsTableAndSaysSo)
{
    m_Port->m_Bus.Add(0x4C5300000001ull);
    const bool rdmWasEnabled = g_RdmEnabled;
    g_RdmEnabled = false;
    poRdmDeviceCommands::StartDiscovery(true, false);
    EXPECT_TRUE(Exchange().empty()) << "RDM off: the gateway is not asked";
    EXPECT_EQ(0, m_Gateway.m_TodRequests);

    g_RdmEnabled = true;
    const size_t before = m_Log.GetCount();
    poRdmDeviceCommands::StartDiscovery(true, false);
    const std::vector<std::vector<uint8_t>> packets = Exchange();
    g_RdmEnabled = rdmWasEnabled;
    ASSERT_EQ(1, m_Gateway.m_TodRequests);
    const std::vector<uint8_t> kTodRequest = {
        'A', 'r', 't', '-', 'N', 'e', 't', 0x00, // ID
        0x00, 0x80,                              // OpTodRequest, low byte first
        0x00, 14,                                // protocol version
        0, 0, 0, 0, 0, 0, 0, 0, 0,               // filler, spare
        0x00,                                    // net
        0x00,                                    // command: the whole table
        1,                                       // one address
        0x12,                                    // the item's port-address, low byte
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(kTodRequest, m_Gateway.m_Received.back());
    ASSERT_EQ(1u, packets.size());
    EXPECT_EQ(1u, m_Item->GetRdmDeviceCount());
    ASSERT_EQ(before + 1, m_Log.GetCount());
    EXPECT_EQ("RDM device table requested", m_Log.GetEntries().front().m_Message);
    EXPECT_EQ("Gateway", m_Log.GetEntries().front().m_SenderName);
}

// A show saved and opened again keeps the gateway but not its ports: until
// the gateway answers a poll it is not asked, and then for the port its
// reply names, where its devices are.
TEST_F(poNetworkItemGatewayTest, AGatewayOfAnOpenedShowIsAskedForThePortItsPollReplyNames)
{
    m_Port->m_Bus.Add(0x4C5300000001ull);
    std::unique_ptr<wxXmlNode> section(new wxXmlNode(wxXML_ELEMENT_NODE, "NetworkItems"));
    m_Item->SaveToXml(section.get());
    m_Pool.Remove(m_Item, true, false, true);
    poNetworkItemFactory::LoadNetworkItemsFromXml(section.get(), false);
    m_Item = poNetworkItem::FindByIp(kGateway, 0, 0);
    ASSERT_NE(nullptr, m_Item);
    EXPECT_EQ(poITEM_STATUS_LOADED, m_Item->GetStatus());

    const bool rdmWasEnabled = g_RdmEnabled;
    g_RdmEnabled = true;
    poRdmDeviceCommands::StartDiscovery(true, false);
    Exchange();
    EXPECT_EQ(0, m_Gateway.m_TodRequests) << "no reply yet: the ports are not known";

    ASSERT_TRUE(Poll());
    Exchange();
    Seconds(m_Item);
    poRdmDeviceCommands::StartDiscovery(true, false);
    Exchange();
    g_RdmEnabled = rdmWasEnabled;
    const std::vector<uint8_t> kTodRequest = {
        'A', 'r', 't', '-', 'N', 'e', 't', 0x00, // ID
        0x00, 0x80,                              // OpTodRequest, low byte first
        0x00, 14,                                // protocol version
        0, 0, 0, 0, 0, 0, 0, 0, 0,               // filler, spare
        0x00,                                    // net
        0x00,                                    // command: the whole table
        1,                                       // one address
        0x12,                                    // the gateway's port, low byte
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    ASSERT_EQ(1, m_Gateway.m_TodRequests);
    EXPECT_EQ(kTodRequest, m_Gateway.m_Received.back());
    EXPECT_EQ(1u, m_Item->GetRdmDeviceCount());
}

// A gateway whose port is on another net than 0 is asked on that net: the
// request carries the net in its own field and the low byte in the list.
TEST_F(poNetworkItemGatewayTest, AGatewayOnNetOneIsAskedOnNetOne)
{
    m_Port->m_PortAddress = 0x0112;
    m_Port->m_Bus.Add(0x4C5300000001ull);
    m_Item->SetOutputPortAddress(0, 0x0112);
    ASSERT_TRUE(m_Item->SendArtTodRequest());
    Exchange();
    const std::vector<uint8_t> kTodRequest = {
        'A', 'r', 't', '-', 'N', 'e', 't', 0x00, // ID
        0x00, 0x80,                              // OpTodRequest, low byte first
        0x00, 14,                                // protocol version
        0, 0, 0, 0, 0, 0, 0, 0, 0,               // filler, spare
        0x01,                                    // net 1
        0x00,                                    // command: the whole table
        1,                                       // one address
        0x12,                                    // sub-net 1, universe 2
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(kTodRequest, m_Gateway.m_Received.back());
    ASSERT_EQ(1u, m_Item->GetRdmDeviceCount());
    EXPECT_EQ(0x0112, m_Item->GetRdmPortAddress(0));
}
