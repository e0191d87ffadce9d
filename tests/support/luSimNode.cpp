#include "tests/support/luSimNode.h"

#include "common/Socket/Node/poNodeProtocol.h"

#include <cstring>

using namespace poNodeProtocol;

namespace
{
constexpr size_t kRdmPacketSize = 266;
} // namespace

luSimNode::luSimNode(uint32_t address, uint16_t port, uint16_t replyPort)
    : m_Address(address), m_ReplyPort(replyPort)
{
    if (m_Socket.Open())
        m_Socket.Bind(address, port);
}

std::vector<uint8_t> luSimNode::PortBody(int index, int type, int universe, int mode)
{
    std::vector<uint8_t> body = {static_cast<uint8_t>(index), static_cast<uint8_t>(type)};
    if (type != 0)
    {
        body.push_back(static_cast<uint8_t>(universe >> 8));
        body.push_back(static_cast<uint8_t>(universe));
        body.push_back(static_cast<uint8_t>(mode));
        body.push_back(0);
    }
    return body;
}

int luSimNode::Process(int elapsedMs)
{
    m_RdmLate.Advance(elapsedMs, m_Socket);
    m_Late.Advance(1, m_Socket);
    int count = 0;
    uint8_t buffer[kReceiveBufferSize];
    luUdpSocket::Datagram datagram;
    while (m_Socket.ReadWaiting(buffer, sizeof(buffer), &datagram) == luReceiveStatus::Received)
    {
        ++count;
        const std::vector<uint8_t> request(buffer, buffer + datagram.m_Size);
        const uint16_t word = CheckHeader(request.data(), request.size());
        if (word == 0)
            continue;
        m_Received.push_back(word);
        m_Requests.push_back(request);
        RecordTakeOver(request);
        Answer(request, datagram.m_Source, m_ReplyPort ? m_ReplyPort : datagram.m_SourcePort);
    }
    return count;
}

void luSimNode::RecordTakeOver(const std::vector<uint8_t>& request)
{
    const uint16_t opcode = GetU16(request.data() + 6);
    if (opcode == NODE_OP_DMX && request.size() == 588)
    {
        TakeOverFrame frame;
        frame.m_Port = request[8];
        frame.m_Value = GetU16(request.data() + 10);
        frame.m_Levels.assign(request.begin() + 12, request.begin() + 524);
        frame.m_Mask.assign(request.begin() + 524, request.end());
        m_TakeOverFrames.push_back(std::move(frame));
    }
    else if (opcode == NODE_OP_PORT_DATA && request.size() == 10)
        m_PortDataRequests.push_back(request[8]);
}

void luSimNode::Reply(std::vector<uint8_t> answer, uint32_t to, uint16_t toPort)
{
    switch (m_Fault)
    {
    case Fault::Silent:
        return;
    case Fault::Short:
        answer.resize(kHeaderSize);
        break;
    case Fault::Late:
        m_Late.Add(answer, to, toPort, m_LateCalls);
        return;
    case Fault::Repeated:
        m_Socket.SendTo(answer.data(), answer.size(), to, toPort);
        break;
    case Fault::None:
        break;
    }
    m_Socket.SendTo(answer.data(), answer.size(), to, toPort);
}

void luSimNode::Answer(const std::vector<uint8_t>& request, uint32_t to, uint16_t toPort)
{
    const uint16_t word = GetU16(request.data() + 6);
    std::vector<uint8_t> answer = request;
    switch (word)
    {
    case NODE_OP_READ_CONFIG:
    {
        answer.assign(kNodeInfoSize, 0);
        WriteHeader(answer.data(), NODE_OP_READ_CONFIG);
        std::memcpy(answer.data() + kNameOffset, m_Name.data(),
                    std::min<size_t>(m_Name.size(), kNodeNameMaximum));
        answer[kCapabilityOffset] = static_cast<uint8_t>(
            (m_Generation == 3 ? kCapabilityThirdGeneration : 0) | (m_Rdm ? kCapabilityRdm : 0));
        answer[kLockOffset] = m_Lock;
        answer[kBacklightOffset] = m_Backlight;
        if (m_Generation == 3)
            std::memcpy(answer.data() + kFirmwareOffset, m_Firmware.data(),
                        std::min<size_t>(m_Firmware.size(), 53));
        break;
    }
    case NODE_OP_READ_PORT:
    {
        if (request.size() < kReadPortSize || request[8] >= m_Ports.size())
            return;
        answer.assign(request.begin(), request.begin() + 8);
        const std::vector<uint8_t>& body = m_Ports[request[8]].m_Config;
        answer.insert(answer.end(), body.begin(), body.end());
        answer[8] = request[8];
        break;
    }
    case NODE_OP_READ_SOFTPATCH:
    {
        if (request.size() < kSoftpatchSize || request[8] >= m_Ports.size())
            return;
        std::vector<uint8_t>& block = m_Ports[request[8]].m_Blocks[request[9]];
        block.resize(kSoftpatchBlockSize, 0);
        std::memcpy(answer.data() + 10, block.data(), kSoftpatchBlockSize);
        break;
    }
    case NODE_OP_AUTHENTICATE:
    {
        const std::string given(reinterpret_cast<const char*>(request.data() + 14),
                                std::min<size_t>(request.size() > 9 ? request[9] : 0, 8));
        m_LoggedIn = given == m_Password;
        answer.resize(kHeaderSize);
        PutU16(answer.data() + 6,
               static_cast<uint16_t>((m_LoggedIn ? 0x4000 : 0x8000) | NODE_OP_AUTHENTICATE));
        break;
    }
    case NODE_OP_WRITE_CONFIG:
        if (!m_LoggedIn || request.size() < kNodeInfoSize)
            return;
        m_Name = std::string(
            reinterpret_cast<const char*>(request.data() + kNameOffset),
            strnlen(reinterpret_cast<const char*>(request.data() + kNameOffset), kNodeNameMaximum));
        m_Lock = request[kLockOffset];
        m_Backlight = request[kBacklightOffset];
        answer.resize(kHeaderSize);
        break;
    case NODE_OP_PORT_CONFIG:
        if (!m_LoggedIn || request.size() < 10 || request[8] >= m_Ports.size())
            return;
        m_Ports[request[8]].m_Config.assign(request.begin() + 8, request.end());
        answer.resize(10);
        break;
    case NODE_OP_SOFTPATCH_BLOCK:
        if (!m_LoggedIn || request.size() < kSoftpatchSize || request[8] >= m_Ports.size())
            return;
        m_Ports[request[8]].m_Blocks[request[9]].assign(request.begin() + 10, request.begin() + 10 + 512);
        answer.resize(10);
        break;
    case NODE_OP_SET_PASSWORD:
        if (!m_LoggedIn || request.size() < kPasswordSize)
            return;
        m_Password.assign(reinterpret_cast<const char*>(request.data() + 14),
                          std::min<size_t>(request[9], 8));
        answer.resize(kHeaderSize);
        break;
    case NODE_OP_ECHO:
        PutU16(answer.data() + 6, kEchoAnswer);
        break;
    case NODE_OP_IDENTIFY:
        ++m_Identifies;
        return;
    case NODE_OP_READ_SWITCH:
        if (m_SwitchConfig.empty())
            return;
        answer.assign(kHeaderSize, 0);
        WriteHeader(answer.data(), 0x8000 | NODE_OP_READ_SWITCH);
        answer.insert(answer.end(), m_SwitchConfig.begin(), m_SwitchConfig.end());
        break;
    case NODE_OP_SWITCH_CONFIG:
        if (!m_LoggedIn || request.size() <= kHeaderSize)
            return;
        m_SwitchConfig.assign(request.begin() + kHeaderSize, request.end());
        answer.resize(kHeaderSize);
        PutU16(answer.data() + 6, 0x4000 | NODE_OP_SWITCH_CONFIG);
        break;
    case NODE_OP_CABLE_TEST:
    {
        if (request.size() < 14)
            return;
        const std::vector<uint8_t>& pairs = m_CablePairs[request[8]];
        answer.assign(request.begin(), request.begin() + 14);
        PutU16(answer.data() + 6, 0x8000 | NODE_OP_CABLE_TEST);
        std::copy(pairs.begin(), pairs.begin() + std::min<size_t>(pairs.size(), 4), answer.begin() + 10);
        break;
    }
    case NODE_OP_RDM_CONTROL:
    case NODE_OP_RDM_DEVICE_LIST:
    case NODE_OP_RDM_PACKET:
    {
        int delayMs = 0;
        if (AnswerRdm(request, &answer, &delayMs))
        {
            if (delayMs > 0)
            {
                m_RdmLate.Add(answer, to, toPort, delayMs);
                return;
            }
            break;
        }
        if (word == NODE_OP_RDM_PACKET)
            return;
        answer.resize(std::min<size_t>(answer.size(), 14));
        break;
    }
    default:
        return;
    }
    Reply(answer, to, toPort);
}

bool luSimNode::AnswerRdm(const std::vector<uint8_t>& request, std::vector<uint8_t>* answer, int* delayMs)
{
    const uint16_t word = GetU16(request.data() + 6);
    if (request.size() < 10 || request[8] >= m_Ports.size())
        return false;
    SimPort& port = m_Ports[request[8]];
    if (word == NODE_OP_RDM_CONTROL)
    {
        // Off, on, full discovery (a new table) or additional discovery
        // (only what is not muted yet). A node without RDM refuses.
        const int mode = request[9];
        port.m_RdmOn = m_Rdm && mode != 0;
        if (port.m_RdmOn && (mode == 3 || mode == 4))
            port.m_Bus.Discover(mode == 3);
        answer->assign(request.begin(), request.begin() + std::min<size_t>(request.size(), kRdmControlSize));
        PutU16(answer->data() + 6, static_cast<uint16_t>((port.m_RdmOn ? 0x8000 : 0x4000) | word));
        return true;
    }
    if (m_RdmRefusals > 0)
    {
        --m_RdmRefusals;
        answer->assign(request.begin(), request.begin() + 10);
        PutU16(answer->data() + 6, static_cast<uint16_t>(0x4000 | word));
        return true;
    }
    if (word == NODE_OP_RDM_DEVICE_LIST)
    {
        // Eight bytes per device: its UID and two bytes the node keeps 0.
        answer->assign(kRdmDeviceListSize, 0);
        WriteHeader(answer->data(), static_cast<uint16_t>(0x8000 | word));
        (*answer)[8] = request[8];
        const size_t room = (kRdmDeviceListSize - 10) / 8;
        const std::vector<uint64_t>& table = port.m_Bus.Table();
        const size_t count = std::min(table.size(), room);
        (*answer)[9] =
            static_cast<uint8_t>(m_RdmClaimedCount >= 0 ? m_RdmClaimedCount : static_cast<int>(count));
        for (size_t n = 0; n < count; ++n)
            luSimRdmResponder::PutUid(answer->data() + 10 + 8 * n, table[n]);
        return true;
    }
    // An RDM packet: the message from byte 10 goes on the line; a unicast
    // answer comes back in the same envelope.
    luSimRdmResponder::Reply reply;
    const uint8_t* message = request.data() + 10;
    if (!port.m_RdmOn ||
        !port.m_Bus.Carry(message, luSimRdmResponder::MessageSize(message, request.size() - 10), &reply))
        return false;
    answer->assign(10, 0);
    WriteHeader(answer->data(), static_cast<uint16_t>(0x8000 | word));
    (*answer)[8] = request[8];
    (*answer)[9] = request[9];
    const size_t room = kRdmPacketSize - 10;
    answer->insert(answer->end(), reply.m_Bytes.begin(),
                   reply.m_Bytes.begin() + static_cast<long>(std::min(reply.m_Bytes.size(), room)));
    if (!m_RdmTrimPackets)
        answer->resize(kRdmPacketSize, 0);
    *delayMs = reply.m_DelayMs;
    return true;
}

void luSimNode::SendPollReply(uint32_t to, uint16_t toPort, const std::string& model, uint16_t serial,
                              const std::vector<uint8_t>& extra)
{
    std::vector<uint8_t> reply(kPollReplyMinimum, 0);
    WriteHeader(reply.data(), NODE_OP_POLL_REPLY);
    std::memcpy(reply.data() + 8, m_Name.data(), std::min<size_t>(m_Name.size(), 17));
    std::memcpy(reply.data() + 26, model.data(), std::min<size_t>(model.size(), 14));
    reply[41] = static_cast<uint8_t>(serial);
    reply[42] = static_cast<uint8_t>(serial >> 8);
    reply.insert(reply.end(), extra.begin(), extra.end());
    m_Socket.SendTo(reply.data(), reply.size(), to, toPort);
}

void luSimNode::SendRaw(uint32_t to, uint16_t toPort, const std::vector<uint8_t>& bytes)
{
    m_Socket.SendTo(bytes.data(), bytes.size(), to, toPort);
}

luSimNode::SimPort::Arrays luSimNode::SimPort::DecodeArrays(int generation) const
{
    Arrays arrays;
    arrays.m_Primary.assign(512, 0);
    arrays.m_Secondary.assign(512, 512);
    arrays.m_Tertiary.assign(512, 512);
    arrays.m_Merge.assign(512, 0);
    auto streamByte = [&](int first, int k) -> int
    {
        const auto found = m_Blocks.find(first + k / 512);
        return found == m_Blocks.end() || found->second.size() < 512
                   ? 0
                   : found->second[static_cast<size_t>(k % 512)];
    };
    for (int c = 0; c < 512; ++c)
    {
        if (generation == 3)
        {
            // One 32-bit word per channel, least significant byte first.
            uint32_t word = 0;
            for (int i = 0; i < 4; ++i)
                word |= static_cast<uint32_t>(streamByte(11, 4 * c + i)) << (8 * i);
            arrays.m_Primary[c] = word & 0x3FF;
            arrays.m_Secondary[c] = (word >> 10) & 0x3FF;
            arrays.m_Tertiary[c] = (word >> 20) & 0x3FF;
            arrays.m_Merge[c] = static_cast<int>(word >> 30);
            continue;
        }
        // Six bytes per channel pair: high bits, primary, secondary of the
        // even channel, secondary, high bits, primary of the odd one.
        const int base = 6 * (c / 2);
        const bool odd = c % 2 != 0;
        const int high = streamByte(0, base + (odd ? 4 : 0));
        arrays.m_Primary[c] = ((high & 3) << 8) | streamByte(0, base + (odd ? 5 : 1));
        arrays.m_Secondary[c] = (((high >> 2) & 3) << 8) | streamByte(0, base + (odd ? 3 : 2));
    }
    return arrays;
}
