#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceCommands.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/poStandInRdmDevice.h"

#include <algorithm>
#include <array>
#include <memory>

namespace
{
typedef std::array<uint8_t, 6> Uid;

const Uid kUidA = {0x4C, 0x53, 0x00, 0x00, 0xAB, 0xCD};
const Uid kUidB = {0x4C, 0x53, 0x00, 0x00, 0x00, 0x02};
const Uid kUidC = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};

// An item of another maker at kNodeA with devices behind it made by the
// stand-in; the program's Art-Net sends are recorded.
class poNetworkItemRdmTest : public poNetworkItemFixture
{
protected:
    struct Sent
    {
        std::vector<uint8_t> m_Bytes;
        wxString m_Address;
    };

    poNetworkItemRdmTest()
    {
        poStandInRdmDevice::Install();
        poRdmHooks::s_SendArtNet = [this](const uint8_t* data, size_t length, const wxString& address)
        {
            m_Sent.push_back({std::vector<uint8_t>(data, data + length), address});
            return true;
        };
        m_Item = AddItem("Gateway");
        m_Item->SetIpAddress(kNodeA);
    }

    ~poNetworkItemRdmTest() override
    {
        ClearPool();
        poRdmHooks::Reset();
        poStandInRdmDevice::Uninstall();
        g_RdmDevicesFound = false;
    }

    static int Table(uint32_t sender, const std::vector<Uid>& uids)
    {
        const luExactBytes bytes(luSimArtNetSender::BuildTodData(0, 1, uids));
        return poNetworkItem::HandleArtTodData(bytes.Data(), bytes.Size(), sender);
    }

    poStandInRdmDevice* Device(size_t index) const
    {
        return static_cast<poStandInRdmDevice*>(m_Item->GetRdmDevice(index));
    }

    poNetworkItem* m_Item = nullptr;
    std::vector<Sent> m_Sent;
};

// A device of the maker's family: it asks its own nodes, not by Art-Net.
class NodeProtocolItem : public poNetworkItem
{
public:
    bool SpeaksNodeProtocol() const override { return true; }
};
} // namespace

// --- Tables -------------------------------------------------------------------

TEST_F(poNetworkItemRdmTest, NewUidsBecomeDevicesInPacketOrderWithinOneBulkChange)
{
    luEventRecorder recorder;
    m_Pool.AddReference(&recorder);
    ASSERT_EQ(3, Table(kNodeA, {kUidA, kUidB, kUidC}));
    m_Pool.RemoveReference(&recorder);

    // Each with its notice inside the one bulk update, which the lists may
    // take in one by one.
    EXPECT_EQ((std::vector<int>{luID_POOL_BEGIN_UPDATE, luID_POOL_OBJECT_ADDED, luID_POOL_OBJECT_ADDED,
                                luID_POOL_OBJECT_ADDED, luID_POOL_END_UPDATE}),
              recorder.Ints(luEVT_POOL_CHANGED));
    EXPECT_TRUE(recorder.m_Records.back().m_EndsAdditionsOnly);
    const Uid uids[] = {kUidA, kUidB, kUidC};
    ASSERT_EQ(3u, m_Item->GetRdmDeviceCount());
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        poStandInRdmDevice* device = Device(i);
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(poStandInRdmDevice::Made()[i], device);
        EXPECT_TRUE(m_Pool.Contains(device));
        EXPECT_EQ(uids[i], device->m_RawUid);
        EXPECT_EQ(0, device->m_PortIndex);
        EXPECT_EQ("Networked Devices", device->m_NodeName);
        EXPECT_TRUE(device->m_NodeLinksCleared);
        EXPECT_EQ(m_Item, device->m_Owner);
        EXPECT_TRUE(device->m_ThroughArtNet);
        luProperty* address = device->FindProperty("GenericIp Address");
        ASSERT_NE(nullptr, address);
        EXPECT_EQ("10.0.0.1", address->GetValueAsString());
        EXPECT_EQ(unsigned(luPROPERTY_READONLY), address->GetFlags());
        EXPECT_EQ(static_cast<int>(i), m_Item->FindRdmUid(uids[i].data()));
    }
    EXPECT_EQ("4C53-0000ABCD", Device(0)->m_UidText);
    EXPECT_EQ("1234-56789ABC", Device(2)->m_UidText);
    EXPECT_TRUE(g_RdmDevicesFound);
}

TEST_F(poNetworkItemRdmTest, RepeatedTableMakesNothingNewAndRenewsTheDevices)
{
    ASSERT_EQ(2, Table(kNodeA, {kUidA, kUidB}));
    Device(0)->m_Lifetime = 100;
    Device(1)->m_Lifetime = -20;
    Device(1)->m_HasLibraryDevice = true;

    luEventRecorder recorder;
    m_Pool.AddReference(&recorder);
    EXPECT_EQ(0, Table(kNodeA, {kUidB, kUidA}));
    m_Pool.RemoveReference(&recorder);

    EXPECT_EQ(0u, recorder.Count(luEVT_POOL_CHANGED));
    EXPECT_EQ(2u, m_Item->GetRdmDeviceCount());
    EXPECT_EQ(2u, poStandInRdmDevice::Made().size());
    EXPECT_EQ(3u, m_Pool.GetCount()); // the item and its two devices
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(poArtNetRdmDevice::kLifetime, Device(i)->m_Lifetime) << i;
    // Only a device the library has not described yet loads again.
    EXPECT_EQ(1, Device(0)->m_LoadRestarts);
    EXPECT_TRUE(Device(0)->m_LibraryRefresh);
    EXPECT_EQ(0, Device(1)->m_LoadRestarts);

    // A table with one new UID among known ones adds only that one.
    EXPECT_EQ(1, Table(kNodeA, {kUidA, kUidC, kUidB}));
    ASSERT_EQ(3u, m_Item->GetRdmDeviceCount());
    EXPECT_EQ(kUidC, Device(2)->m_RawUid);
}

TEST_F(poNetworkItemRdmTest, UidHalvesAreKeptAsUnsignedNumbers)
{
    struct Case
    {
        Uid uid;
        const char* text;
        int manufacturer;
        int64_t device;
    };
    const Case kCases[] = {
        {kUidA, "4C53-0000ABCD", 0x4C53, 0xABCD},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, "FFFF-FFFFFFFE", 0xFFFF, 0xFFFFFFFE},
        {{0x00, 0x00, 0x80, 0x00, 0x00, 0x00}, "0000-80000000", 0, 0x80000000},
    };
    for (size_t i = 0; i < sizeof(kCases) / sizeof(kCases[0]); ++i)
    {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.text);
        ASSERT_EQ(1, Table(kNodeA, {c.uid}));
        EXPECT_EQ(c.text, Device(i)->m_UidText);
        EXPECT_EQ(c.manufacturer, m_Item->GetRdmManufacturerId(i));
        EXPECT_EQ(c.device, m_Item->GetRdmDeviceId(i));
        EXPECT_EQ(static_cast<int>(i), m_Item->FindRdmUid(c.uid.data()));
    }
    const Uid unknown = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(-1, m_Item->FindRdmUid(unknown.data()));
    EXPECT_EQ(-1, m_Item->FindRdmUid(nullptr));
}

// The count is the gateway's word: the UIDs that arrived whole are taken,
// nothing is read beyond the datagram (the bytes sit in a block of their
// exact size).
TEST_F(poNetworkItemRdmTest, TableWhoseCountLiesBeyondTheDatagramIsLimitedToTheBytesReceived)
{
    struct Case
    {
        const char* name;
        uint8_t count;
        size_t size;
        int made;
    };
    const std::vector<uint8_t> whole = luSimArtNetSender::BuildTodData(0, 1, {kUidA, kUidB, kUidC});
    const Case kCases[] = {
        {"count 3, the third UID one byte short", 3, whole.size() - 1, 2},
        {"count 255, three UIDs sent", 255, whole.size(), 1}, // A and B are known by then
        {"count 200, only the header", 200, 28, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> table = whole;
        table[27] = c.count;
        table.resize(c.size);
        const luExactBytes bytes(table);
        EXPECT_EQ(c.made, poNetworkItem::HandleArtTodData(bytes.Data(), bytes.Size(), kNodeA));
    }
    ASSERT_EQ(3u, m_Item->GetRdmDeviceCount());
    EXPECT_EQ(kUidC, Device(2)->m_RawUid);
}

TEST_F(poNetworkItemRdmTest, TablesThatCannotBeUsedMakeNothing)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t sender;
    };
    const std::vector<uint8_t> table = luSimArtNetSender::BuildTodData(0, 1, {kUidA});
    std::vector<uint8_t> wrongId = table;
    wrongId[3] = 'X';
    const Case kCases[] = {
        {"from an address no item has", table, kNodeB},
        {"cut before its UID count", std::vector<uint8_t>(table.begin(), table.begin() + 27), kNodeA},
        {"an ArtRdm", luSimArtNetSender::BuildRdm(0, 1, std::vector<uint8_t>(30, 1)), kNodeA},
        {"not Art-Net", wrongId, kNodeA},
        {"empty", {}, kNodeA},
    };
    luEventRecorder recorder;
    m_Pool.AddReference(&recorder);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const luExactBytes bytes(c.bytes);
        EXPECT_EQ(0, poNetworkItem::HandleArtTodData(bytes.Data(), bytes.Size(), c.sender));
    }
    EXPECT_EQ(0, poNetworkItem::HandleArtTodData(nullptr, 100, kNodeA));
    // Without the RDM device code nothing can be made.
    poRdmHooks::s_CreateArtNetRdmDevice = nullptr;
    EXPECT_EQ(0, Table(kNodeA, {kUidA}));
    m_Pool.RemoveReference(&recorder);
    EXPECT_EQ(0u, recorder.Count(luEVT_POOL_CHANGED));
    EXPECT_EQ(0u, m_Item->GetRdmDeviceCount());
    EXPECT_EQ(-1, m_Item->FindRdmUid(kUidA.data()));
    EXPECT_TRUE(poStandInRdmDevice::Made().empty());
}

// A broadcast UID in a table would become a device whose every request
// reaches all responders of the line; 0 names nobody.
TEST_F(poNetworkItemRdmTest, BroadcastAndZeroUidsInATableMakeNoDevice)
{
    const Uid kBroadcast = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const Uid kMakersBroadcast = {0x4C, 0x53, 0xFF, 0xFF, 0xFF, 0xFF};
    const Uid kZero = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(1, Table(kNodeA, {kBroadcast, kMakersBroadcast, kUidA, kZero}));
    ASSERT_EQ(1u, m_Item->GetRdmDeviceCount());
    EXPECT_EQ(kUidA, Device(0)->m_RawUid);
    EXPECT_EQ(1u, poStandInRdmDevice::Made().size());
    EXPECT_EQ(2u, m_Pool.GetCount()); // the item and its one device
    EXPECT_EQ(-1, m_Item->FindRdmUid(kBroadcast.data()));
    // A table of broadcasts alone makes nothing and says nothing.
    luEventRecorder recorder;
    m_Pool.AddReference(&recorder);
    EXPECT_EQ(0, Table(kNodeA, {kBroadcast, kMakersBroadcast, kZero}));
    m_Pool.RemoveReference(&recorder);
    EXPECT_EQ(0u, recorder.Count(luEVT_POOL_CHANGED));
    EXPECT_EQ(1u, m_Item->GetRdmDeviceCount());
}

TEST_F(poNetworkItemRdmTest, DevicesAFullPoolCannotTakeAreNotListed)
{
    luPool small(2); // room for the item and one device
    small.Add(m_Item, false);
    g_Pool = &small;
    luEventRecorder recorder;
    small.AddReference(&recorder);
    EXPECT_EQ(1, Table(kNodeA, {kUidA, kUidB, kUidC}));
    small.RemoveReference(&recorder);
    EXPECT_EQ((std::vector<int>{luID_POOL_BEGIN_UPDATE, luID_POOL_OBJECT_ADDED, luID_POOL_END_UPDATE}),
              recorder.Ints(luEVT_POOL_CHANGED));
    ASSERT_EQ(1u, m_Item->GetRdmDeviceCount());
    EXPECT_EQ(-1, m_Item->FindRdmUid(kUidB.data()));
    // The two that found no room are gone again (LeakSanitizer watches):
    // only the device the pool took is kept.
    ASSERT_EQ(1u, poStandInRdmDevice::Made().size());
    EXPECT_EQ(Device(0), poStandInRdmDevice::Made()[0]);
    small.Remove(Device(0), false, true, true);
    small.Clear(false, false, false);
    g_Pool = &m_Pool;
}

// --- Replies --------------------------------------------------------------------

namespace
{
// An RDM message from the UID and sub-device; the rest of its bytes count
// up so that a copy shows where it went.
std::vector<uint8_t> MessageFrom(const Uid& uid, int subDevice)
{
    std::vector<uint8_t> message(26);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = uint8_t(0x01 + i);
    std::copy(uid.begin(), uid.end(), message.begin() + 8);
    message[17] = uint8_t(subDevice >> 8);
    message[18] = uint8_t(subDevice);
    return message;
}
} // namespace

TEST_F(poNetworkItemRdmTest, ReplyReachesTheOnlyDeviceOfItsGateway)
{
    ASSERT_EQ(1, Table(kNodeA, {kUidA}));
    const std::vector<uint8_t> message = MessageFrom(kUidA, 0);
    const luExactBytes reply(luSimArtNetSender::BuildRdm(0, 1, message));
    EXPECT_TRUE(poNetworkItem::HandleArtRdm(reply.Data(), reply.Size(), kNodeA));
    ASSERT_EQ(1u, Device(0)->m_Responses.size());
    EXPECT_EQ(message, Device(0)->m_Responses[0]);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t sender;
    };
    const Case kCases[] = {
        {"from an address no item has", luSimArtNetSender::BuildRdm(0, 1, message), kNodeB},
        {"without a message", luSimArtNetSender::BuildRdm(0, 1, {}), kNodeA},
        {"an ArtTodData", luSimArtNetSender::BuildTodData(0, 1, {kUidA}), kNodeA},
        {"cut inside its header", luSimArtNetSender::BuildHeaderOnly(0x8300, 20), kNodeA},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const luExactBytes bytes(c.bytes);
        EXPECT_FALSE(poNetworkItem::HandleArtRdm(bytes.Data(), bytes.Size(), c.sender));
    }
    EXPECT_EQ(1u, Device(0)->m_Responses.size());
}

TEST_F(poNetworkItemRdmTest, RepliesGoToTheDeviceOfTheirSourceUid)
{
    ASSERT_EQ(2, Table(kNodeA, {kUidA, kUidB}));
    const luExactBytes toB(luSimArtNetSender::BuildRdm(0, 1, MessageFrom(kUidB, 0)));
    EXPECT_TRUE(poNetworkItem::HandleArtRdm(toB.Data(), toB.Size(), kNodeA));
    EXPECT_TRUE(Device(0)->m_Responses.empty());
    EXPECT_EQ(1u, Device(1)->m_Responses.size());
    // A UID the gateway never listed, or a sub-device of a listed one that
    // nobody made, reaches nobody.
    for (const std::vector<uint8_t>& message : {MessageFrom(kUidC, 0), MessageFrom(kUidA, 1)})
    {
        const luExactBytes reply(luSimArtNetSender::BuildRdm(0, 1, message));
        EXPECT_FALSE(poNetworkItem::HandleArtRdm(reply.Data(), reply.Size(), kNodeA));
    }
    EXPECT_TRUE(Device(0)->m_Responses.empty());
    EXPECT_EQ(1u, Device(1)->m_Responses.size());
}

// --- A gateway at the bound --------------------------------------------------

namespace
{
constexpr size_t kFullGateway = 8192;

// UID 7D70:(n + 1), the gateway's device n.
Uid GatewayUid(size_t n)
{
    const uint32_t id = static_cast<uint32_t>(n + 1);
    return {0x7D, 0x70, uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)};
}

// The gateway lists kFullGateway devices, told in tables of 200; every
// 64th root has two sub-devices.
class poNetworkItemFullGatewayTest : public poNetworkItemRdmTest
{
protected:
    poNetworkItemFullGatewayTest()
    {
        for (size_t first = 0; first < kFullGateway; first += 200)
        {
            std::vector<Uid> uids;
            for (size_t n = first; n < std::min(first + 200, kFullGateway); ++n)
                uids.push_back(GatewayUid(n));
            Table(kNodeA, uids);
        }
        for (size_t n = 0; n < kFullGateway; n += 64)
        {
            for (int number = 1; number <= 2; ++number)
                m_Subs.push_back(AddSub(GatewayUid(n), number));
        }
    }

    poStandInRdmDevice* AddSub(const Uid& uid, int number)
    {
        poStandInRdmDevice* sub = new poStandInRdmDevice;
        sub->SetRawUid(uid.data());
        sub->m_SubDevice = number;
        sub->SetReachedThroughArtNet(true);
        sub->SetOwnerItem(m_Item);
        m_Pool.Add(sub, false);
        m_Item->AddRdmSubDevice(sub);
        return sub;
    }

    // Every device of the gateway, sub-devices included.
    std::vector<poStandInRdmDevice*> All() const
    {
        std::vector<poStandInRdmDevice*> all;
        for (size_t i = 0; i < m_Item->GetRdmDeviceCount(); ++i)
            all.push_back(Device(i));
        all.insert(all.end(), m_Subs.begin(), m_Subs.end());
        return all;
    }

    static bool Reply(const Uid& uid, int subDevice)
    {
        const luExactBytes reply(luSimArtNetSender::BuildRdm(0, 1, MessageFrom(uid, subDevice)));
        return poNetworkItem::HandleArtRdm(reply.Data(), reply.Size(), kNodeA);
    }

    std::vector<poStandInRdmDevice*> m_Subs;
};
} // namespace

// A table or a reply finds its devices through the gateway's index: it
// reads no other device's UID, however many the gateway lists.
TEST_F(poNetworkItemFullGatewayTest, ATableAndAReplyReadNoOtherDevice)
{
    ASSERT_EQ(kFullGateway, m_Item->GetRdmDeviceCount());
    const std::vector<poStandInRdmDevice*> all = All();
    for (poStandInRdmDevice* device : all)
    {
        device->m_UidReads = 0;
        device->m_Lifetime = 100;
    }
    // The last 200, with the sub-devices of 8128 and 8192 - 64.
    std::vector<Uid> last;
    for (size_t n = kFullGateway - 200; n < kFullGateway; ++n)
        last.push_back(GatewayUid(n));
    EXPECT_EQ(0, Table(kNodeA, last));
    for (poStandInRdmDevice* device : all)
    {
        const size_t n = device->m_RawUid[5] + 256u * device->m_RawUid[4] - 1;
        const bool named = n >= kFullGateway - 200;
        SCOPED_TRACE(n);
        ASSERT_EQ(named ? poArtNetRdmDevice::kLifetime : 100, device->m_Lifetime) << device->m_SubDevice;
        if (!named)
            ASSERT_EQ(0, device->m_UidReads) << device->m_SubDevice;
    }

    struct Case
    {
        size_t n;
        int subDevice;
    };
    const Case kCases[] = {{kFullGateway - 1, 0}, {0, 0}, {kFullGateway - 64, 2}, {64, 1}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.n);
        for (poStandInRdmDevice* device : all)
        {
            device->m_UidReads = 0;
            device->m_Responses.clear();
        }
        ASSERT_TRUE(Reply(GatewayUid(c.n), c.subDevice));
        for (poStandInRdmDevice* device : all)
        {
            const bool addressed = device->m_RawUid == GatewayUid(c.n) && device->m_SubDevice == c.subDevice;
            ASSERT_EQ(addressed ? 1u : 0u, device->m_Responses.size());
            if (!addressed)
                ASSERT_EQ(0, device->m_UidReads);
        }
    }
}

// The index stays true while devices go (deleted, removed as lost) and
// their UIDs come back in later tables: each UID and sub-device reaches
// the device that has it now, and the listing keeps its order.
TEST_F(poNetworkItemFullGatewayTest, DevicesAreFoundAfterOthersWentAndTheirUidsCameBack)
{
    // Every fifth root is deleted, every seventh left is lost.
    std::vector<poStandInRdmDevice*> deleted;
    for (size_t n = 0; n < kFullGateway; n += 5)
        deleted.push_back(Device(n));
    for (poStandInRdmDevice* device : deleted)
        m_Pool.Remove(device, true, true, true);
    std::vector<poStandInRdmDevice*> kept;
    for (size_t i = 0; i < m_Item->GetRdmDeviceCount(); ++i)
    {
        Device(i)->m_Lifetime = i % 7 == 0 ? 0 : 5000;
        if (i % 7 != 0)
            kept.push_back(Device(i));
    }
    m_Item->PurgeLostRdmDevices();
    ASSERT_EQ(kept.size(), m_Item->GetRdmDeviceCount());
    for (size_t i = 0; i < kept.size(); ++i)
    {
        ASSERT_EQ(kept[i], Device(i)) << "in the order they were listed";
        ASSERT_EQ(static_cast<int>(i), m_Item->FindRdmUid(kept[i]->m_RawUid.data()));
    }

    // The deleted and lost UIDs come back: new devices at the end.
    std::vector<Uid> back;
    for (size_t n = 0; n < kFullGateway; ++n)
    {
        if (m_Item->FindRdmUid(GatewayUid(n).data()) < 0)
            back.push_back(GatewayUid(n));
    }
    int made = 0;
    for (size_t first = 0; first < back.size(); first += 200)
        made += Table(kNodeA, std::vector<Uid>(back.begin() + first,
                                               back.begin() + std::min(first + 200, back.size())));
    ASSERT_EQ(static_cast<int>(back.size()), made);
    ASSERT_EQ(kFullGateway, m_Item->GetRdmDeviceCount());
    for (size_t n = 0; n < kFullGateway; ++n)
    {
        const int index = m_Item->FindRdmUid(GatewayUid(n).data());
        ASSERT_GE(index, 0) << n;
        poStandInRdmDevice* device = Device(static_cast<size_t>(index));
        ASSERT_EQ(GatewayUid(n), device->m_RawUid);
        device->m_Responses.clear();
        ASSERT_TRUE(Reply(GatewayUid(n), 0)) << n;
        ASSERT_EQ(1u, device->m_Responses.size()) << n;
    }
    // A deleted sub-device no longer answers; its sibling does.
    m_Pool.Remove(m_Subs[0], true, true, true);
    EXPECT_FALSE(Reply(GatewayUid(0), 1));
    EXPECT_TRUE(Reply(GatewayUid(0), 2));
    EXPECT_EQ(1u, m_Subs[1]->m_Responses.size());
}

// --- Requests -------------------------------------------------------------------

namespace
{
// GET DEVICE_LABEL to kUidA as a device queues it: no source UID, no
// transaction number (a node fills them in); its checksum is stale here.
std::vector<uint8_t> LabelRequestToA()
{
    return {0x01, 24,                                 // sub-start code, message length
            0x4C, 0x53, 0x00, 0x00, 0xAB, 0xCD,       // destination UID
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00,       // source UID
            0x00, 0x00, 0x00,                         // transaction, port ID, message count
            0x00, 0x00,                               // root device
            0x20, 0x00, 0x82, 0x00,                   // GET, DEVICE_LABEL, no data
            0x00, 0x00};                              // checksum
}
} // namespace

// Over ArtRdm no node stands between: the program is the controller, sends
// from its own UID and counts its transactions.
TEST_F(poNetworkItemRdmTest, ArtRdmRequestsGoFromTheProgramsUidWithACountingTransactionNumber)
{
    const bool savedEnabled = g_RdmEnabled;
    g_RdmEnabled = true;
    ASSERT_EQ(1, Table(kNodeA, {kUidA}));
    Device(0)->m_PendingRequests = {LabelRequestToA(), LabelRequestToA()};
    ASSERT_TRUE(m_Item->QueueRdmDevice(Device(0)));
    ASSERT_TRUE(m_Item->QueueRdmDevice(Device(0)));
    m_Sent.clear();
    m_Item->ProcessRdmQueue(50);
    ASSERT_EQ(1u, m_Sent.size());
    const uint8_t kFirst[] = {
        'A', 'r', 't', '-', 'N', 'e', 't', 0x00, // ID
        0x00, 0x83,                             // OpRdm, low byte first
        0x00, 14,                               // protocol version
        0x01,                                   // RDM version E1.20
        0, 0, 0, 0, 0, 0, 0, 0,                 // filler, spare
        0x00,                                   // net of the table's port-address
        0x00,                                   // ArProcess
        0x01,                                   // address of the table's port-address 0x0001
        0x01, 24,                               // sub-start code, message length
        0x4C, 0x53, 0x00, 0x00, 0xAB, 0xCD,     // destination UID
        0x7F, 0xF0, 0x50, 0x4F, 0x4C, 0x54,     // source: the program's UID
        0x01,                                   // transaction number
        0x01,                                   // port ID
        0x00,                                   // message count
        0x00, 0x00,                             // root device
        0x20, 0x00, 0x82, 0x00,                 // GET, DEVICE_LABEL, no data
        0x06, 0x4E,                             // checksum: 0xCC + every byte from the sub-start code
    };
    EXPECT_EQ(std::vector<uint8_t>(kFirst, kFirst + sizeof(kFirst)), m_Sent[0].m_Bytes);
    EXPECT_EQ("10.0.0.1", m_Sent[0].m_Address);

    // An answer with another transaction number is not the awaited one.
    std::vector<uint8_t> answer = MessageFrom(kUidA, 0);
    answer[14] = 0x00;
    const luExactBytes stale(luSimArtNetSender::BuildRdm(0, 1, answer));
    EXPECT_FALSE(poNetworkItem::HandleArtRdm(stale.Data(), stale.Size(), kNodeA));
    EXPECT_TRUE(Device(0)->m_Responses.empty());
    EXPECT_TRUE(m_Item->IsRdmWaiting());
    answer[14] = 0x01;
    const luExactBytes awaited(luSimArtNetSender::BuildRdm(0, 1, answer));
    EXPECT_TRUE(poNetworkItem::HandleArtRdm(awaited.Data(), awaited.Size(), kNodeA));
    EXPECT_EQ(1u, Device(0)->m_Responses.size());
    EXPECT_FALSE(m_Item->IsRdmWaiting());

    // The next request has the next number; a retry keeps its number.
    m_Item->ProcessRdmQueue(50);
    m_Item->ProcessRdmQueue(200);
    ASSERT_EQ(3u, m_Sent.size());
    EXPECT_EQ(m_Sent[1].m_Bytes, m_Sent[2].m_Bytes) << "the retry";
    const std::vector<uint8_t>& second = m_Sent[1].m_Bytes;
    ASSERT_EQ(sizeof(kFirst), second.size());
    EXPECT_EQ(0x02, second[24 + 14]);
    EXPECT_EQ(0x06, second[24 + 23]);
    EXPECT_EQ(0x4F, second[24 + 24]);
    g_RdmEnabled = savedEnabled;
}

// --- Lost and deleted devices -------------------------------------------------

TEST_F(poNetworkItemRdmTest, RemoveLostKeepsOnlyTheDevicesStillAlive)
{
    ASSERT_EQ(3, Table(kNodeA, {kUidA, kUidB, kUidC}));
    poStandInRdmDevice* first = Device(0);
    poStandInRdmDevice* second = Device(1);
    poStandInRdmDevice* third = Device(2);
    first->m_Lifetime = 0;
    second->m_Lifetime = 5000;
    third->m_Lifetime = -50;
    m_Item->QueueRdmDevice(first);

    m_Item->PurgeLostRdmDevices();

    ASSERT_EQ(1u, m_Item->GetRdmDeviceCount());
    EXPECT_EQ(second, Device(0));
    EXPECT_EQ(0x4C53, m_Item->GetRdmManufacturerId(0));
    EXPECT_EQ(0x0002, m_Item->GetRdmDeviceId(0));
    EXPECT_EQ(-1, m_Item->GetRdmManufacturerId(1));
    EXPECT_EQ(0, m_Item->FindRdmUid(kUidB.data()));
    EXPECT_EQ(-1, m_Item->FindRdmUid(kUidA.data()));
    EXPECT_EQ(0, m_Item->GetRdmQueue().GetCount());
    // Taken off the list, not deleted: the pool still holds them, and
    // they no longer point to the item.
    EXPECT_TRUE(m_Pool.Contains(first));
    EXPECT_TRUE(m_Pool.Contains(third));
    EXPECT_EQ(nullptr, first->m_Owner);
    EXPECT_EQ(m_Item, second->m_Owner);
    m_Pool.Remove(m_Item, true, true, true);
    m_Item = nullptr;
    m_Pool.Remove(first, true, true, true); // AddressSanitizer watches
}

TEST_F(poNetworkItemRdmTest, RemoveLostDeletesLostItemsWithTheDevicesTheyReported)
{
    ASSERT_EQ(2, Table(kNodeA, {kUidA, kUidB}));
    poNetworkItem* online = AddItem("Online gateway");
    online->SetIpAddress(kNodeB);
    ASSERT_EQ(1, Table(kNodeB, {kUidC}));
    poStandInRdmDevice* kept = static_cast<poStandInRdmDevice*>(online->GetRdmDevice(0));
    // A lost node of the maker with a device of its own port.
    poVRKNode* node = AddItem<poVRKNode>("Node");
    poStandInRdmDevice* nodeDevice = new poStandInRdmDevice;
    m_Pool.Add(nodeDevice, false);
    node->AddRdmDevice(nodeDevice);
    int detached = 0;
    poNodeHooks::s_DetachRdmDevice = [&detached](luObjectWithProperties*) { ++detached; };
    m_Item->SetStatus(poITEM_STATUS_LOST);
    node->SetStatus(poITEM_STATUS_LOST);
    online->SetStatus(poITEM_STATUS_ONLINE);

    poNetworkItem::RemoveLostNetworkItems();

    // Deleted, not only taken out: AddressSanitizer and LeakSanitizer
    // watch, and the stand-in devices mark their slots in Made().
    m_Item = nullptr;
    EXPECT_EQ(1, detached);
    ASSERT_EQ(2u, m_Pool.GetCount());
    EXPECT_TRUE(m_Pool.Contains(online));
    EXPECT_TRUE(m_Pool.Contains(kept));
    EXPECT_EQ(online, kept->m_Owner);
    EXPECT_EQ(nullptr, poStandInRdmDevice::Made()[0]);
    EXPECT_EQ(nullptr, poStandInRdmDevice::Made()[1]);
    EXPECT_EQ(kept, poStandInRdmDevice::Made()[2]);
    poNodeHooks::Reset();
}

// "Remove Lost" after a faulty peer's devices went: the lists hear of it as
// one bulk update, not as one notice (and one walk of the show) for every
// item and device that leaves.
TEST_F(poNetworkItemRdmTest, RemoveLostIsOneBulkUpdateForItemsAndDevices)
{
    ASSERT_EQ(2, Table(kNodeA, {kUidA, kUidB}));
    m_Item->SetStatus(poITEM_STATUS_LOST);
    m_Item->SetSelected(true, true, 0);
    std::vector<poNetworkItem*> kept;
    for (uint32_t n = 0; n < 40; ++n)
    {
        poNetworkItem* item = AddItem(wxString::Format("Gateway %u", n));
        item->SetIpAddress(kNodeB + 1 + n);
        ASSERT_EQ(1, Table(kNodeB + 1 + n, {{0x12, 0x34, 0, 0, 0, static_cast<uint8_t>(n)}}));
        item->SetStatus(n % 2 ? poITEM_STATUS_LOST : poITEM_STATUS_ONLINE);
        if (n % 2 == 0)
            kept.push_back(item);
    }
    m_Item = nullptr;
    luEventRecorder recorder;
    m_Pool.AddReference(&recorder);

    poNetworkItem::RemoveLostNetworkItems();

    m_Pool.RemoveReference(&recorder);
    const std::vector<int> notices = recorder.Ints(luEVT_POOL_CHANGED);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(luID_POOL_BEGIN_UPDATE, notices.front());
    EXPECT_EQ(luID_POOL_END_UPDATE, notices.back());
    EXPECT_EQ(1, std::count(notices.begin(), notices.end(), luID_POOL_END_UPDATE));
    EXPECT_EQ(0, std::count(notices.begin(), notices.end(), luID_POOL_OBJECT_REMOVED))
        << "the update's end says it";
    // The kept gateways and their devices, nothing else.
    ASSERT_EQ(2 * kept.size(), m_Pool.GetCount());
    for (poNetworkItem* item : kept)
    {
        EXPECT_TRUE(m_Pool.Contains(item));
        ASSERT_EQ(1u, item->GetRdmDeviceCount());
        EXPECT_TRUE(m_Pool.Contains(static_cast<poStandInRdmDevice*>(item->GetRdmDevice(0))));
    }
    size_t madeLeft = 0;
    for (const poStandInRdmDevice* device : poStandInRdmDevice::Made())
        madeLeft += device ? 1 : 0;
    EXPECT_EQ(kept.size(), madeLeft) << "the lost items' devices are deleted";
}

// The lost items leave the network item list (which the take-over and
// update threads read) and the address index at once, before the update
// ends; the others stay found.
TEST_F(poNetworkItemRdmTest, RemoveLostTakesTheItemsOutOfTheListAndTheIndex)
{
    m_Item->SetIpAddress(kNodeA);
    poNetworkItem* online = AddItem("Online gateway");
    online->SetIpAddress(kNodeB);
    ASSERT_EQ(m_Item, poNetworkItem::FindByIp(kNodeA, 0, 0)); // the index is made
    m_Item->SetStatus(poITEM_STATUS_LOST);
    online->SetStatus(poITEM_STATUS_ONLINE);
    poNetworkItem* lost = m_Item;
    std::vector<size_t> listedAtEnd;
    luEventRecorder recorder;
    recorder.m_OnEvent = [&](const luEventRecorder::Record& record)
    {
        if (record.m_Type == luEVT_POOL_CHANGED && record.m_Int == luID_POOL_END_UPDATE)
            listedAtEnd.push_back(m_NetworkItemList.GetCount());
    };
    m_Pool.AddReference(&recorder);

    poNetworkItem::RemoveLostNetworkItems();
    m_Item = nullptr;

    m_Pool.RemoveReference(&recorder);
    EXPECT_EQ((std::vector<size_t>{1u}), listedAtEnd);
    ASSERT_EQ(1u, m_NetworkItemList.GetCount());
    EXPECT_EQ(online, m_NetworkItemList.GetList()[0]);
    EXPECT_FALSE(m_NetworkItemList.Contains(lost));
    EXPECT_EQ(nullptr, poNetworkItem::FindByIp(kNodeA, 0, 0));
    EXPECT_EQ(online, poNetworkItem::FindByIp(kNodeB, 0, 0));
}

TEST_F(poNetworkItemRdmTest, DeletedDeviceLeavesTheListAndEveryPlaceInTheQueue)
{
    ASSERT_EQ(2, Table(kNodeA, {kUidA, kUidB}));
    poStandInRdmDevice* gone = Device(0);
    poStandInRdmDevice* kept = Device(1);
    for (poArtNetRdmDevice* device :
         {static_cast<poArtNetRdmDevice*>(gone), static_cast<poArtNetRdmDevice*>(kept),
          static_cast<poArtNetRdmDevice*>(gone), static_cast<poArtNetRdmDevice*>(gone)})
        ASSERT_TRUE(m_Item->QueueRdmDevice(device));

    m_Pool.Remove(gone, true, true, true);

    ASSERT_EQ(1u, m_Item->GetRdmDeviceCount());
    EXPECT_EQ(kept, Device(0));
    EXPECT_EQ(0, m_Item->FindRdmUid(kUidB.data()));
    EXPECT_EQ(-1, m_Item->FindRdmUid(kUidA.data()));
    EXPECT_EQ(1, m_Item->GetRdmQueue().GetCount());
    // The queue's own copy is asked for its one pointer; it is the kept one.
    luObjectQueue& queue = const_cast<luObjectQueue&>(m_Item->GetRdmQueue());
    EXPECT_EQ(static_cast<poArtNetRdmDevice*>(kept), queue.Pop());
}

// The devices stay in the show when their item goes; none may keep a
// pointer to it, so deleting one afterwards must not reach the item.
TEST_F(poNetworkItemRdmTest, DevicesOutliveTheirItemWithoutPointingToIt)
{
    ASSERT_EQ(2, Table(kNodeA, {kUidA, kUidB}));
    poStandInRdmDevice* first = Device(0);
    poStandInRdmDevice* second = Device(1);
    m_Pool.Remove(m_Item, true, true, true);
    m_Item = nullptr;
    EXPECT_EQ(nullptr, first->m_Owner);
    EXPECT_EQ(nullptr, second->m_Owner);
    EXPECT_TRUE(m_Pool.Contains(first));
    m_Pool.Remove(first, true, true, true); // AddressSanitizer watches
    EXPECT_EQ(1u, m_Pool.GetCount());
}

// --- Asking for the table ------------------------------------------------------

TEST_F(poNetworkItemRdmTest, TodRequestGoesToTheItemForItsFirstOutputPortAddress)
{
    struct Case
    {
        const char* name;
        int portAddress;
        uint8_t sent;
        uint8_t net;
    };
    const Case kCases[] = {
        {"no port-address", -1, 0xFF, 0x00},
        {"port-address 0x123", 0x123, 0x23, 0x01},
        {"port-address 0", 0, 0x00, 0x00},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        m_Sent.clear();
        if (c.portAddress != -1)
            m_Item->SetOutputPortAddress(0, c.portAddress);
        ASSERT_TRUE(m_Item->SendArtTodRequest());
        ASSERT_EQ(1u, m_Sent.size());
        EXPECT_EQ("10.0.0.1", m_Sent[0].m_Address);
        auto expected = poArtNetPacket::BuildArtTodRequest(c.sent);
        expected[21] = c.net;
        EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.end()), m_Sent[0].m_Bytes);
    }
    poRdmHooks::s_SendArtNet = nullptr;
    EXPECT_FALSE(m_Item->SendArtTodRequest());
}

TEST_F(poNetworkItemRdmTest, TodRequestsGoOnlyToItemsThatDoNotSpeakTheNodeProtocol)
{
    NodeProtocolItem* node = AddItem<NodeProtocolItem>("Node");
    node->SetIpAddress(kNodeB);
    poNetworkItem* other = AddItem("Other");
    other->SetIpAddress(kFar);
    for (poNetworkItem* item : {m_Item, static_cast<poNetworkItem*>(node), other})
    {
        item->SetOutputPortAddress(0, 0x0012);
        item->SetStatus(poITEM_STATUS_ONLINE);
    }
    poNetworkItem::SendArtTodRequests();
    ASSERT_EQ(2u, m_Sent.size());
    EXPECT_EQ("10.0.0.1", m_Sent[0].m_Address);
    EXPECT_EQ("192.168.1.20", m_Sent[1].m_Address);
}

// While RDM is on, an item of another maker asks for its table again every
// ten seconds of its ticks, well inside a device's 32 s; with RDM off, for
// a node of the maker or for an item without an address, nothing goes out.
TEST_F(poNetworkItemRdmTest, WhileRdmIsOnTheTableIsAskedForEveryTenSeconds)
{
    const bool savedEnabled = g_RdmEnabled;
    NodeProtocolItem* node = AddItem<NodeProtocolItem>("Node");
    node->SetIpAddress(kNodeB);
    poNetworkItem* unknown = AddItem("No Address");
    m_Item->SetOutputPortAddress(0, 0x0012);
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
    const auto run = [&](int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 50)
        {
            // The gateway's poll replies keep it online.
            if (t % 1000 == 0)
                m_Item->RecordSender(kNodeA, "Gateway", 0, 0);
            for (poNetworkItem* item : {m_Item, static_cast<poNetworkItem*>(node), unknown})
                item->OnTick(50);
        }
    };

    g_RdmEnabled = false;
    run(30000);
    EXPECT_TRUE(m_Sent.empty()) << "RDM off";

    g_RdmEnabled = true;
    run(poNetworkItem::kTodRequestInterval - 50);
    EXPECT_TRUE(m_Sent.empty()) << "switching RDM on asked already";
    run(50);
    ASSERT_EQ(1u, m_Sent.size());
    EXPECT_EQ(kTodRequest, m_Sent[0].m_Bytes);
    EXPECT_EQ("10.0.0.1", m_Sent[0].m_Address);
    run(2 * poNetworkItem::kTodRequestInterval);
    EXPECT_EQ(3u, m_Sent.size()) << "only the item of another maker with an address";
    static_assert(3 * poNetworkItem::kTodRequestInterval < poArtNetRdmDevice::kLifetime,
                  "two requests may go unanswered before a listed device is lost");

    // Off and on again: the count starts anew.
    g_RdmEnabled = false;
    run(5000);
    g_RdmEnabled = true;
    run(poNetworkItem::kTodRequestInterval - 50);
    EXPECT_EQ(3u, m_Sent.size());
    g_RdmEnabled = savedEnabled;
}

// Only a gateway is asked for its table, by "RDM Discovery", by the refresh
// while RDM is on and by the request to every item: another maker's device
// that answers now and whose poll reply named its output ports.
TEST_F(poNetworkItemRdmTest, OnlyOnlineItemsWithOutputPortsAreAskedForTheirTable)
{
    struct Case
    {
        const char* name;
        int status;
        int portAddress;
        bool asked;
    };
    const Case kCases[] = {
        {"gateway online with ports", poITEM_STATUS_ONLINE, 0x0012, true},
        {"gateway with a warning about its senders", poITEM_STATUS_MULTIPLE_SENDERS, 0x0012, true},
        {"item of an opened show, no reply yet", poITEM_STATUS_LOADED, -1, false},
        {"lost gateway", poITEM_STATUS_LOST, 0x0012, false},
        {"offline gateway", poITEM_STATUS_OFFLINE, 0x0012, false},
        {"online item without output ports", poITEM_STATUS_ONLINE, -1, false},
    };
    const bool savedEnabled = g_RdmEnabled;
    g_RdmEnabled = true;
    // The fixture's item (offline, no ports) is never asked.
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        poNetworkItem* item = AddItem("Case");
        item->SetIpAddress(kNodeB);
        item->SetOutputPortAddress(0, c.portAddress);
        item->SetStatus(c.status);
        EXPECT_EQ(c.asked, item->IsRdmGateway());

        m_Sent.clear();
        const size_t logged = m_Log.GetCount();
        poRdmDeviceCommands::StartDiscovery(true, false);
        EXPECT_EQ(c.asked ? 1u : 0u, m_Sent.size()) << "RDM Discovery";
        ASSERT_EQ(logged + 1, m_Log.GetCount());
        EXPECT_EQ(c.asked ? "RDM device table requested"
                          : "RDM Discovery: no online node with RDM on and no Art-Net device to ask",
                  LastLog());

        m_Sent.clear();
        item->RefreshRdmTable(poNetworkItem::kTodRequestInterval);
        m_Item->RefreshRdmTable(poNetworkItem::kTodRequestInterval);
        EXPECT_EQ(c.asked ? 1u : 0u, m_Sent.size()) << "refresh";

        m_Sent.clear();
        poNetworkItem::SendArtTodRequests();
        EXPECT_EQ(c.asked ? 1u : 0u, m_Sent.size()) << "every item";
        for (const Sent& sent : m_Sent)
            EXPECT_EQ("10.0.0.2", sent.m_Address);
        m_Pool.Remove(item, true, false, true);
    }
    g_RdmEnabled = savedEnabled;
}
