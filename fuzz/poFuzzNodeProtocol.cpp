#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "fuzz/poFuzzTargets.h"

#include <algorithm>
#include <vector>

using namespace poNodeProtocol;

namespace
{
constexpr uint32_t kHost = 0x0A000005;     // 10.0.0.5
constexpr uint32_t kNode = 0x0A000001;     // 10.0.0.1
constexpr uint32_t kStranger = 0x0A000009; // 10.0.0.9, no item has it

// The answer readers of the node protocol on their own: they must accept
// or refuse any bytes without reading past them.
void ParseAll(const uint8_t* data, size_t size)
{
    NodeInfo info;
    if (ParseNodeInfo(data, size, &info))
        poFuzzCheck(info.m_Name.length() <= kNodeNameMaximum, "node info: name longer than its field");
    PollReply reply;
    ParsePollReply(data, size, &reply);
    wxString chat;
    if (ParseChat(data, size, &chat))
        poFuzzCheck(chat.length() <= kReceiveBufferSize, "chat: text longer than the datagram");
    int64_t time = 0;
    ReadEchoTime(data, size, &time);
}

// Counts what the node sends, so that a request is never longer than the
// protocol allows.
class CountingSender : public poNodeSender
{
public:
    bool SendTo(const uint8_t* data, size_t length, uint32_t) override
    {
        poFuzzCheck(length >= kHeaderSize && length <= kReceiveBufferSize, "request of impossible length");
        poFuzzCheck(CheckHeader(data, length) != 0, "request without a valid header");
        return true;
    }
};
} // namespace

// Datagrams at the node-protocol socket's receive routine (no socket is
// opened), from the address of a node of the show with two ports or from
// an address that no item has, while the node reads or verifies itself
// and time passes. The input is a series of records: a control byte (bits
// 0-1: 0 a datagram from the node, 1 from the stranger, 2 an exchange, 3
// time passes), for a datagram two length bytes (high first) and its
// bytes. Exchanges (bits 2-3): read, verify, RDM on, device tables. Time:
// (bits 2-7) x 50 ms in main-timer ticks. Questions to the user are not
// opened: another node's difference dialog is taken to be open.
int poFuzzNodeProtocol(const uint8_t* data, size_t size)
{
    luPool pool;
    // As in the program, the universes the ports make are kept in the
    // "Universe" list: a node that goes leaves them through it.
    poSingleTypeList universes("Universe", &pool);
    pool.AddReference(&universes);
    luPool* const savedPool = g_Pool;
    poSingleTypeList* const savedUniverses = g_UniverseList;
    const bool savedDialog = g_InequalityDialogOpen;
    const bool savedRdm = g_RdmEnabled;
    const int savedHoldOff = g_InequalityHoldOff;
    g_Pool = &pool;
    g_UniverseList = &universes;
    g_InequalityHoldOff = -1;
    g_InequalityDialogOpen = true;
    g_RdmEnabled = true;
    std::vector<uint32_t> savedAddresses;
    std::vector<uint32_t> savedMasks;
    poNetworkItem::GetHostNetworks(&savedAddresses, &savedMasks);
    poNetworkItem::SetHostNetworks({kHost}, {0xFFFFFF00});
    CountingSender sender;
    poVRKNode::SetNodeSender(&sender);
    {
        poVrknetSocket socket;
        socket.Init(&pool, 0, 0, 0x7F000001);
        poVRKNode* node = new poVRKNode;
        node->SetName("Fuzz");
        node->SetIpAddress(kNode);
        node->AddPort("Port 1")->SetConfigString("o,1,s");
        node->AddPort("Port 2")->SetConfigString("i,2");
        node->GetPort(0)->SetRdmMode(1);
        node->SetStatus(poITEM_STATUS_ONLINE);
        pool.Add(node, true);

        std::vector<uint8_t> buffer(kReceiveBufferSize);
        while (size > 0)
        {
            const uint8_t control = poFuzzTakeByte(&data, &size);
            switch (control & 3)
            {
            case 0:
            case 1:
            {
                size_t length = size_t(poFuzzTakeByte(&data, &size)) << 8;
                length |= poFuzzTakeByte(&data, &size);
                length = std::min({length, size, kReceiveBufferSize});
                // Exactly the datagram's bytes, so that a read past them is
                // caught.
                std::vector<uint8_t> datagram(data, data + length);
                data += length;
                size -= length;
                ParseAll(datagram.data(), datagram.size());
                socket.HandleDatagram(datagram.data(), datagram.size(),
                                      (control & 3) == 0 ? kNode : kStranger);
                break;
            }
            case 2:
            {
                poVRKNode* target = pool.Contains(node) ? node : nullptr;
                if (!target)
                    break;
                switch ((control >> 2) & 3)
                {
                case 0:
                    target->ReadConfiguration();
                    break;
                case 1:
                    target->VerifyConfiguration();
                    break;
                case 2:
                    target->EnableRdm();
                    break;
                default:
                    target->RefreshRdmDevices();
                    break;
                }
                break;
            }
            default:
            {
                const int ticks = control >> 2;
                const std::vector<luObjectWithProperties*> objects = pool.GetList()->GetVector();
                for (int t = 0; t < ticks; ++t)
                {
                    for (luObjectWithProperties* object : objects)
                        object->OnTick(50);
                }
                break;
            }
            }
        }
        // Switches found on the way are the pool's; so is the node.
        pool.Clear(true, true, false);
        pool.ClearReferences();
    }
    poVRKNode::SetNodeSender(nullptr);
    poNetworkItem::SetHostNetworks(savedAddresses, savedMasks);
    g_Pool = savedPool;
    g_UniverseList = savedUniverses;
    g_InequalityDialogOpen = savedDialog;
    g_RdmEnabled = savedRdm;
    g_InequalityHoldOff = savedHoldOff;
    return 0;
}
