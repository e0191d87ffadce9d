/*
 * Runs the reply parser and the device recording over the same datagrams and checks that they
 * agree. The global pool and item list point at local ones meanwhile, so the devices of one input
 * gather in one pool and later records can meet earlier ones. Each record is parsed here first,
 * and that result is the measure for what the recording returns and does to the pool.
 */
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/Socket/Remote/poUpdateProtocol.h"
#include "common/Socket/Remote/poUpdateSocket.h"
#include "fuzz/poFuzzTargets.h"

#include <algorithm>
#include <vector>

// Datagrams of the update protocol at the reply parser and at the
// recording of the devices that answer, from one of four addresses. The
// input is a series of records: a control byte (bits 0-1: the sender
// 10.0.0.1 to 10.0.0.4), two length bytes (high first) and the datagram.
int poFuzzUpdateReply(const uint8_t* data, size_t size)
{
    luPool pool;
    poSingleTypeList items("Network Item", &pool);
    pool.AddReference(&items);
    luPool* const savedPool = g_Pool;
    poSingleTypeList* const savedItems = g_NetworkItemList;
    g_Pool = &pool;
    g_NetworkItemList = &items;
    size_t replies = 0;
    while (size > 0)
    {
        const uint8_t control = poFuzzTakeByte(&data, &size);
        size_t length = size_t(poFuzzTakeByte(&data, &size)) << 8;
        length |= poFuzzTakeByte(&data, &size);
        length = std::min(length, size);
        // Exactly the datagram's bytes, so that a read past them is caught.
        const std::vector<uint8_t> datagram(data, data + length);
        data += length;
        size -= length;
        uint16_t opcode = 0;
        const bool framed = poUpdateProtocol::ReadHeader(datagram.data(), datagram.size(), &opcode);
        poFuzzCheck(!framed || datagram.size() >= poUpdateProtocol::kHeaderSize, "update: header past the end");
        poUpdateProtocol::QueryReply reply;
        const bool read = poUpdateProtocol::ReadQueryReply(datagram.data(), datagram.size(), &reply);
        poFuzzCheck(!read || (framed && opcode == poUpdateProtocol::kOpQueryReply &&
                              datagram.size() >= poUpdateProtocol::kQueryReplyMinimum),
                    "update: reply taken shorter than its fields");
        poFuzzCheck(!read || reply.m_Model.length() <= poUpdateProtocol::kModelLength,
                    "update: model name past its field");
        poFuzzCheck(!read || reply.m_NoFirmware || reply.m_Firmware.length() <= poUpdateProtocol::kFirmwareLength,
                    "update: firmware text past its field");
        poFuzzCheck(!read || datagram.size() >= poUpdateProtocol::kQueryReplyWithGateway || reply.m_Gateway == 0,
                    "update: gateway read from a short reply");
        // The first octet sits in the high byte: control 0xFE has low bits 2 and gives 0x0A000003,
        // 10.0.0.3.
        const uint32_t sender = 0x0A000001u + (control & 3);
        const size_t before = pool.GetCount();
        poVRKNode* node = poUpdateSocket::RecordDevice(sender, datagram.data(), datagram.size());
        poFuzzCheck(!node || read, "update: a node from a reply the parser refused");
        poFuzzCheck(node || pool.GetCount() == before, "update: a refused reply changed the show");
        if (node)
        {
            ++replies;
            poFuzzCheck(pool.Contains(node), "update: node outside the pool");
            poFuzzCheck(node->GetIpAddress() == sender, "update: node at another address");
            poFuzzCheck(node->GetSoftwareVersion() == reply.m_Firmware, "update: firmware text not taken");
        }
    }
    // An upper bound only, as several replies may come from one sender.
    poFuzzCheck(pool.GetCount() <= replies, "update: more nodes than replies");
    pool.Clear(true, true, false);
    pool.ClearReferences();
    // Both globals must be put back before the local pool and list go out of scope, or they would
    // dangle into the next input.
    g_Pool = savedPool;
    g_NetworkItemList = savedItems;
    return 0;
}
