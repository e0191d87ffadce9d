#pragma once

// A show filled to the creation bounds, and its empty counterpart, made in
// the started main window (poBenchMainFrame.h) by the handlers that make
// them from received data, then taken in by every list.
//   empty  the objects a benchmark of the receive paths needs and nothing
//          else: one Art-Net, one sACN and one Brevant universe, another
//          maker's Art-Net gateway with 200 RDM devices, another maker's
//          device, one of the maker's nodes and one second-generation
//          switch.
//   full   the bounds reached and 10,000 fixtures: 4,096 universes
//          (Art-Net and sACN), 1,024 network items from 64 addresses
//          (other makers' devices with several MAC addresses on one
//          address, 17 of the maker's nodes, 16 second-generation
//          switches, three or four on one address), 8,192 RDM devices
//          behind the one gateway, and the big show's 10,000 fixtures
//          patched over sACN 1-477. The objects of the empty show are made
//          last, so that a lookup that walks a list meets them at its end.
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "bench/poBenchBigShow.h"
#include "bench/poBenchMainFrame.h"
#include "bench/poBenchPeerDatagrams.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Universe/poReceivedUniverses.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Socket/Dmx/poArtNetPacket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace poBenchBoundsShow
{
using poBenchPeer::Bytes;
using poBenchPeer::Ip;
using poBenchPeer::Uid;

// The 64 addresses of the network items are 10.0.1.1 - 10.0.1.64.
constexpr int kAddresses = 64;
constexpr uint32_t ItemAddress(int n)
{
    return Ip(10, 0, 1, static_cast<uint32_t>(n));
}
// Another maker's Art-Net gateway, alone on its address.
constexpr uint32_t kGatewayAddress = ItemAddress(1);
// The maker's nodes the full show has besides the empty show's: one on
// each address.
constexpr int kFirstNodeAddress = 2;
constexpr int kBulkNodes = 16;
// Second-generation switches, three on each of five addresses; the empty
// show's switch joins the last three.
constexpr int kFirstSwitchAddress = 18;
constexpr int kSwitchAddresses = 5;
constexpr int kSwitchesPerAddress = 3;
constexpr uint32_t kSwitchAddress = ItemAddress(kFirstSwitchAddress + kSwitchAddresses - 1);
// The empty show's maker's node, alone on its address.
constexpr uint32_t kNodeAddress = ItemAddress(23);
// Other makers' devices, several MAC addresses on each address; the empty
// show's one is on the last address, after the others there.
constexpr int kFirstPlainAddress = 24;
constexpr uint32_t kPlainAddress = ItemAddress(kAddresses);
// The console that sends the DMX frames.
constexpr uint32_t kConsole = Ip(10, 0, 3, 1);

// The empty show's universes.
constexpr int kArtNetUniverse = 30000;
constexpr int kAcnUniverse = 60000;
constexpr int kBrevantUniverse = 1;
// The empty show's maker's node and switch, and what their replies say.
constexpr int kNodeId = 4242;
constexpr int kSwitchId = 777;
const char* const kPlainName = "Dimmer rack";
const char* const kPlainLongName = "Other maker's dimmer rack";
constexpr uint32_t kPlainMac = 0x40FFFF;
const char* const kNodeName = "Stage left";
constexpr uint32_t kNodeMac = 0x230001;

// RDM devices: the empty show's 200, and the full show's others (all 7,900
// of manufacturer 7D70, and 92 more up to the bound).
constexpr uint16_t kCoreManufacturer = 0x7D71;
constexpr int kCoreDevices = 200;
constexpr uint16_t kRegroupedManufacturer = 0x7D70;
constexpr int kRegroupedDevices = 7900;
constexpr uint16_t kFillerManufacturer = 0x7D72;
constexpr int kDeviceBound = 8192;
constexpr int kFillerDevices = kDeviceBound - kCoreDevices - kRegroupedDevices;
constexpr int kUidsPerTable = 200;

constexpr int kUniverseBound = 4096;
constexpr int kItemBound = 1024;

enum class Size
{
    Empty,
    Full,
};

// What the main window does with an Art-Net packet the receive thread
// handed over (a poll reply cut to the part the network model reads).
inline void HandleArtNetPacket(uint16_t opCode, uint32_t sender, const uint8_t* packet, size_t size)
{
    if (opCode == poArtNetPacket::kOpPollReply)
        poNetworkItemFactory::HandleArtPollReply(sender, packet, size);
    else if (opCode == poArtNetPacket::kOpTodData)
        poNetworkItem::HandleArtTodData(packet, size, sender);
    else if (opCode == poArtNetPacket::kOpRdm)
        poNetworkItem::HandleArtRdm(packet, size, sender);
}

// The size of the packet the receive thread hands over.
inline size_t HandedOverSize(uint16_t opCode, const Bytes& packet)
{
    return opCode == poArtNetPacket::kOpPollReply ? std::min(packet.size(), poArtNetPacket::kPollReplySize)
                                                  : packet.size();
}

// The packet straight to the handler, inside the caller's batch.
inline void ArtNetToHandler(uint16_t opCode, uint32_t sender, const Bytes& packet)
{
    HandleArtNetPacket(opCode, sender, packet.data(), HandedOverSize(opCode, packet));
}

// The empty show's packets, which the benchmarks send again.
inline Bytes PlainPollReply()
{
    return poBenchPeer::ArtPollReply(kPlainAddress, kPlainName, kPlainLongName, 0x1234, kPlainMac);
}

inline Bytes NodeArtPollReply()
{
    return poBenchPeer::ArtPollReply(kNodeAddress, kNodeName, "Poltra node2 ID: " + std::to_string(kNodeId),
                                     poOEM_VRK_NODE2, kNodeMac);
}

inline Bytes SwitchPollReply()
{
    return poBenchPeer::NodePollReply("Switch", "Verori8RA", poBenchPeer::SwitchSerial(kSwitchId));
}

template <class Kind> size_t CountInShow()
{
    size_t count = 0;
    for (luObjectWithProperties* object : *g_Pool->GetList())
        count += dynamic_cast<Kind*>(object) ? 1 : 0;
    return count;
}

inline void MakeUniverses(const std::vector<std::pair<int, poUniverseType>>& universes)
{
    poReceivedUniverses made;
    made.Begin();
    luPoolBatch batch(g_Pool);
    for (const auto& universe : universes)
        made.Create(universe.first, universe.second, kConsole);
}

// Device tables of the gateway naming count UIDs of the manufacturer from
// device first on.
inline void MakeDeviceTables(uint16_t manufacturer, int first, int count)
{
    luPoolBatch batch(g_Pool);
    std::vector<Uid> uids;
    for (int i = 0; i < count; ++i)
    {
        uids.push_back(poBenchPeer::MakeUid(manufacturer, static_cast<uint32_t>(first + i)));
        if (uids.size() == kUidsPerTable || i + 1 == count)
        {
            ArtNetToHandler(poArtNetPacket::kOpTodData, kGatewayAddress, poBenchPeer::ArtTodData(uids));
            uids.clear();
        }
    }
}

inline Bytes GatewayPollReply()
{
    return poBenchPeer::ArtPollReply(kGatewayAddress, "Gateway", "Other maker's RDM gateway", 0x1234, 0x010001);
}

// What the empty show holds; the full show makes it after its own.
inline void MakeCore(poMainFrame* frame, bool withGateway)
{
    {
        luPoolBatch batch(g_Pool);
        if (withGateway)
            ArtNetToHandler(poArtNetPacket::kOpPollReply, kGatewayAddress, GatewayPollReply());
        ArtNetToHandler(poArtNetPacket::kOpPollReply, kPlainAddress, PlainPollReply());
        ArtNetToHandler(poArtNetPacket::kOpPollReply, kNodeAddress, NodeArtPollReply());
        const Bytes reply = SwitchPollReply();
        frame->GetVrknetSocket()->HandleDatagram(reply.data(), reply.size(), kSwitchAddress);
    }
    MakeDeviceTables(kCoreManufacturer, 1, kCoreDevices);
    MakeUniverses({{kArtNetUniverse, poUNIVERSE_TYPE_ARTNET},
                   {kAcnUniverse, poUNIVERSE_TYPE_SACN},
                   {kBrevantUniverse, poUNIVERSE_TYPE_BREVANT}});
}

// What the full show holds besides the empty show's.
inline void MakeBulk(poMainFrame* frame, poLibFixture* mode)
{
    // Universes: Art-Net 0..2046 and sACN 1..2046, with the three of the
    // empty show the bound.
    std::vector<std::pair<int, poUniverseType>> universes;
    for (int n = 0; n < 2047; ++n)
        universes.push_back({n, poUNIVERSE_TYPE_ARTNET});
    for (int n = 1; n <= kUniverseBound - 3 - 2047; ++n)
        universes.push_back({n, poUNIVERSE_TYPE_SACN});
    MakeUniverses(universes);

    g_Pool->BeginUpdate();
    for (int i = 0; i < poBenchBigShow::kFixtures; ++i)
        g_Pool->Add(poBenchBigShow::MakeFixture(mode, i), true);
    g_Pool->EndUpdate();

    // Network items, with the empty show's four the bound.
    {
        luPoolBatch batch(g_Pool);
        for (int n = 0; n < kBulkNodes; ++n)
        {
            const uint32_t address = ItemAddress(kFirstNodeAddress + n);
            ArtNetToHandler(poArtNetPacket::kOpPollReply, address,
                            poBenchPeer::ArtPollReply(address, "Node " + std::to_string(n),
                                                      "Poltra node2 ID: " + std::to_string(1000 + n),
                                                      poOEM_VRK_NODE2, 0x020000u + static_cast<uint32_t>(n)));
        }
        for (int a = 0; a < kSwitchAddresses; ++a)
        {
            for (int s = 0; s < kSwitchesPerAddress; ++s)
            {
                const int id = 100 * (a + 1) + s + 1;
                const Bytes reply = poBenchPeer::NodePollReply(
                    "Switch " + std::to_string(id), s % 2 ? "Doduvi8RA2" : "Verori8RA", poBenchPeer::SwitchSerial(id));
                frame->GetVrknetSocket()->HandleDatagram(reply.data(), reply.size(),
                                                         ItemAddress(kFirstSwitchAddress + a));
            }
        }
        const int plain = kItemBound - 4 - kBulkNodes - kSwitchAddresses * kSwitchesPerAddress;
        const int plainAddresses = kAddresses - kFirstPlainAddress + 1;
        for (int i = 0; i < plain; ++i)
        {
            const int a = i % plainAddresses;
            const uint32_t address = ItemAddress(kFirstPlainAddress + a);
            const uint32_t mac = 0x100000u + static_cast<uint32_t>(a) * 0x1000u + static_cast<uint32_t>(i);
            ArtNetToHandler(poArtNetPacket::kOpPollReply, address,
                            poBenchPeer::ArtPollReply(address, "Device " + std::to_string(i), "Other maker's device",
                                                      0x1234, mac));
        }
        // The gateway after the other items.
        ArtNetToHandler(poArtNetPacket::kOpPollReply, kGatewayAddress, GatewayPollReply());
    }

    MakeDeviceTables(kRegroupedManufacturer, 1, kRegroupedDevices);
    MakeDeviceTables(kFillerManufacturer, 1, kFillerDevices);
}

// Lets the window take in what was made: every list shows it.
inline bool Settle(poMainFrame* frame, size_t universes, size_t items, size_t devices, size_t fixtures)
{
    const bool listed = poBenchRunUntil(
        [&]
        {
            return poBenchListed(frame, "Universe", universes) && poBenchListed(frame, "Network Item", items) &&
                   poBenchListed(frame, "RDM Device", devices) && poBenchListed(frame, "Fixture", fixtures);
        },
        180000);
    poBenchRunUntil([] { return false; }, 2000);
    return listed;
}

// Replaces the window's show by the one of that size, fixtures of the
// mode, and says what it holds.
inline void Build(poMainFrame* frame, poLibFixture* mode, Size size)
{
    const auto start = std::chrono::steady_clock::now();
    frame->ClearAll();
    poBenchRunUntil([] { return false; }, 500);
    const bool full = size == Size::Full;
    if (full)
        MakeBulk(frame, mode);
    MakeCore(frame, !full);
    const bool listed = Settle(frame, full ? kUniverseBound : 3, full ? kItemBound : 4,
                               full ? kDeviceBound : kCoreDevices, full ? poBenchBigShow::kFixtures : 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s show: %zu universes, %zu network items (%zu of the maker's nodes and switches), %zu RDM "
                "devices, %zu fixtures, %zu objects; built and listed in %.1f s%s; memory %.0f MB\n",
                full ? "full" : "empty", CountInShow<poUniverse>(), CountInShow<poNetworkItem>(),
                CountInShow<poVRKNode>(), CountInShow<poRdmDevice>(), CountInShow<poFixture>(), g_Pool->GetCount(),
                seconds, listed ? "" : " (NOT ALL LISTED)", poBenchResidentMb());
    std::fflush(stdout);
}
} // namespace poBenchBoundsShow
