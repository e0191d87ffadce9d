/*
 * Plays the device end of a UDP update protocol for tests, on a clock that stands still until
 * AdvanceTo or Process moves it. Requests come from the socket or straight into Handle, which
 * records them, applies the drop and restart rules and switches on the opcode. Answers leave
 * through Reply, at once or by way of m_Pending, from which SendDue sends as time passes. Blocks
 * wait in m_Writing until their write ends and then enter m_Flash. A test has to connect before it
 * erases and erase before it writes.
 */
#include "tests/support/luSimUpdateNode.h"

#include <algorithm>
#include <cstdint>

// Every layout below is the device's own, written from the protocol's
// description; nothing is taken from the program's message code.
namespace
{
const uint8_t kPrefix[4] = {0x12, 0x34, 0x56, 0x78};
constexpr size_t kHeader = 8;

constexpr uint16_t kQuery = 0x0010;
constexpr uint16_t kQueryReply = 0x0011;
constexpr uint16_t kConnect = 0x0020;
constexpr uint16_t kConnectReply = 0x0021;
constexpr uint16_t kErase = 0x0140;
constexpr uint16_t kWrite = 0x0250;
constexpr uint16_t kReset = 0x0030;
constexpr uint16_t kResetReply = 0x0031;
constexpr uint16_t kSetIp = 0x0088;

// Connect and reset: 8..11 the node's address, first octet first.
constexpr size_t kAddressedSize = 12;
// Write: 8..11 block number (low byte first), 12..13 length 256, 14..269 data.
constexpr size_t kWriteSize = 526;
constexpr size_t kBlockBytes = 256;
// Set IP: 8..9 device number, 10..11 platform, 14..17 address, 18..21 mask,
// 22..25 gateway, each last octet first.
constexpr size_t kSetIpSize = 282;

uint32_t ReadAddress(const uint8_t* at)
{
    // Widened before the shift, as a first octet of 128 or more would overflow a signed int.
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

uint32_t ReadReversedAddress(const uint8_t* at)
{
    return (uint32_t(at[3]) << 24) | (uint32_t(at[2]) << 16) | (uint32_t(at[1]) << 8) | at[0];
}

void PutAddress(uint8_t* at, uint32_t address)
{
    at[0] = uint8_t(address >> 24);
    at[1] = uint8_t(address >> 16);
    at[2] = uint8_t(address >> 8);
    at[3] = uint8_t(address);
}
} // namespace

luSimUpdateNode::luSimUpdateNode(uint32_t address) : m_Address(address), m_Random(0)
{
    MoveTo(address);
}

// Port 0 lets the system choose, so Port() may differ after a move and has to be read again.
// Answers still in m_Pending survive and leave from the new socket.
void luSimUpdateNode::MoveTo(uint32_t address)
{
    m_Socket.Close();
    m_Address = address;
    m_Socket.Open();
    m_Socket.Bind(address, 0);
}

std::vector<luSimUpdateNode*> luSimUpdateNode::Route(const std::vector<luSimUpdateNode*>& nodes,
                                                     uint32_t address)
{
    std::vector<luSimUpdateNode*> to;
    const bool broadcast = (address & 0xFF) == 0xFF;
    for (luSimUpdateNode* node : nodes)
    {
        if (broadcast || node->Address() == address)
            to.push_back(node);
    }
    return to;
}

int luSimUpdateNode::Process(int elapsedMs)
{
    // Time moves before the reading, so a write read by Process(5) at time 0 starts at 5000, and a
    // node whose silence has ended by then answers.
    int count = AdvanceTo(m_NowUs + int64_t(elapsedMs) * 1000);
    uint8_t buffer[2048];
    luUdpSocket::Datagram datagram;
    while (m_Socket.ReadWaiting(buffer, sizeof(buffer), &datagram) == luReceiveStatus::Received)
    {
        ++count;
        Handle(std::vector<uint8_t>(buffer, buffer + datagram.m_Size), datagram.m_Source, datagram.m_SourcePort);
    }
    return count + SendDue();
}

int luSimUpdateNode::AdvanceTo(int64_t micros)
{
    m_NowUs = std::max(m_NowUs, micros);
    // The silence ends only here, so a restarted node needs a call to AdvanceTo or Process before
    // it answers, even with m_RestartMs at 0.
    if (m_Restarting && !m_NeverReturns && m_NowUs >= m_SilentUntil)
        m_Restarting = false;
    // Flash first: a block's answer is due the moment its write ends, and a test that reads the
    // answer may look for the bytes.
    FinishWrites();
    return SendDue();
}

void luSimUpdateNode::FinishWrites()
{
    while (!m_Writing.empty() && m_Writing.front().m_Done <= m_NowUs)
    {
        const Write& write = m_Writing.front();
        std::copy(write.m_Bytes.begin(), write.m_Bytes.end(), m_Flash.begin() + write.m_At);
        m_FlashEnd = std::max(m_FlashEnd, write.m_At + write.m_Bytes.size());
        m_Writing.pop_front();
    }
}

int64_t luSimUpdateNode::TakeSentAt(uint16_t toPort)
{
    for (auto it = m_SentAt.begin(); it != m_SentAt.end(); ++it)
    {
        if (it->m_Port == toPort)
        {
            const int64_t at = it->m_At;
            m_SentAt.erase(it);
            return at;
        }
    }
    return -1;
}

void luSimUpdateNode::Send(const std::vector<uint8_t>& bytes, uint32_t to, uint16_t toPort, int64_t at)
{
    // A failed send leaves no entry; otherwise TakeSentAt would pair later datagrams with the
    // wrong times.
    if (m_Socket.SendTo(bytes.data(), bytes.size(), to, toPort))
        m_SentAt.push_back(SentAt{toPort, at});
}

int64_t luSimUpdateNode::NextDue() const
{
    int64_t due = INT64_MAX;
    for (const Pending& pending : m_Pending)
        due = std::min(due, pending.m_Due);
    return due;
}

int luSimUpdateNode::SendDue()
{
    // In the order they fell due; those due at the same moment in the order
    // they were made.
    int sent = 0;
    for (;;)
    {
        // m_Pending is in the order made, not due: with m_WriteMicros at 2000 and duplicates
        // delayed by 2500, two blocks written at time 0 queue answers for 2000, 4500, 4000 and
        // 6500.
        auto next = m_Pending.end();
        for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
            if (it->m_Due <= m_NowUs && (next == m_Pending.end() || it->m_Due < next->m_Due))
                next = it;
        if (next == m_Pending.end())
            return sent;
        const Pending pending = *next;
        m_Pending.erase(next);
        // It went out when it fell due, however late the test's time came
        // to it.
        Send(pending.m_Bytes, pending.m_To, pending.m_Port, pending.m_Due);
        ++sent;
    }
}

bool luSimUpdateNode::Drop(double share)
{
    if (share <= 0.0)
        return false;
    // Zero would stay zero under the shifts below, so a seed of 0 becomes 1. Requests and answers
    // draw from this one sequence, so changing one share also changes what the other drops.
    if (m_Random == 0)
        m_Random = m_DropSeed ? m_DropSeed : 1;
    // xorshift: the same seed drops the same datagrams every run.
    m_Random ^= m_Random << 13;
    m_Random ^= m_Random >> 17;
    m_Random ^= m_Random << 5;
    // A share of 0.25 drops remainders 0 to 2499, and 1.0 drops everything; a share below 0.0001
    // drops nothing.
    return (m_Random % 10000) < static_cast<uint32_t>(share * 10000.0);
}

void luSimUpdateNode::Handle(const std::vector<uint8_t>& request, uint32_t from, uint16_t fromPort)
{
    if (request.size() < kHeader || !std::equal(kPrefix, kPrefix + 4, request.begin()) || request[6] != 0 ||
        request[7] != 0)
        return;
    const uint16_t opcode = uint16_t((request[4] << 8) | request[5]);
    // Recorded before the drop and the restart test, so a test also sees requests that got no
    // answer; both lists share their indexes.
    m_Received.push_back(opcode);
    m_Requests.push_back(request);
    if (Drop(m_DropShare))
    {
        ++m_Dropped;
        return;
    }
    if (m_Restarting)
        return;
    switch (opcode)
    {
    case kQuery:
        if (request.size() == kHeader)
            Reply(kQueryReply, BuildQueryReply(), from, fromPort);
        break;
    case kConnect:
        if (request.size() == kAddressedSize && ReadAddress(&request[8]) == m_Address)
        {
            m_Connected = true;
            Reply(kConnectReply, {}, from, fromPort);
        }
        break;
    case kErase:
        if (request.size() == kAddressedSize && m_Connected)
        {
            std::copy(request.begin() + 8, request.begin() + 12, m_EraseValue);
            m_Writing.clear();
            std::fill(m_Flash.begin(), m_Flash.end(), 0xFF);
            m_FlashEnd = 0;
            m_Erased = true;
            Reply(m_SecondCodes ? 0x0142 : 0x0141, {}, from, fromPort);
        }
        break;
    case kWrite:
        OnWrite(request, from, fromPort);
        break;
    case kReset:
        if (request.size() == kAddressedSize && ReadAddress(&request[8]) == m_Address)
        {
            // An ignored reset leaves the node running: with 2, the third reset is the first to
            // act.
            if (m_IgnoredResets > 0)
            {
                --m_IgnoredResets;
                break;
            }
            if (m_LostResetReplies > 0)
                --m_LostResetReplies;
            else
                Reply(kResetReply, {}, from, fromPort);
            // The answer above has no delay and is already sent, so clearing m_Pending below
            // cannot take it back.
            ++m_Resets;
            m_Connected = false;
            m_Restarting = true;
            m_SilentUntil = m_NowUs + int64_t(m_RestartMs) * 1000;
            // The blocks not yet written are lost with the answers not yet
            // sent.
            FinishWrites();
            m_Pending.clear();
            m_Writing.clear();
            // Without an erase the old text stays. The new text is set at once but shows in no
            // query reply until the silence ends.
            if (m_Erased)
                m_Firmware = m_FirmwareAfterReset;
        }
        break;
    case kSetIp:
        OnSetIp(request);
        break;
    default:
        break;
    }
}

void luSimUpdateNode::OnWrite(const std::vector<uint8_t>& request, uint32_t from, uint16_t fromPort)
{
    if (request.size() != kWriteSize || !m_Erased || request[12] != 0x01 || request[13] != 0x00)
        return;
    // Bytes 02 01 00 00 make 0x102, block 258, which is index 256 at flash offset 65536. The
    // length after it is the other way round, high byte first.
    uint32_t block = 0;
    for (int i = 3; i >= 0; --i)
        block = (block << 8) | request[8 + size_t(i)];
    // Image block 0 has number 2; for 0 and 1 the subtraction below would wrap to a huge index.
    if (block < 2)
        return;
    const size_t index = block - 2;
    const size_t at = index * kBlockBytes;
    if (at + kBlockBytes > m_Flash.size())
        return;
    // One block is written at a time; the others wait in the queue while
    // it has room.
    FinishWrites();
    // The front block is being written and does not count as waiting: with a limit of 4, five can
    // be under way and a sixth is lost.
    if (!m_Writing.empty() && m_Writing.size() - 1 >= m_QueueLimit)
    {
        ++m_Overflowed;
        return;
    }
    const int64_t start = m_Writing.empty() ? m_NowUs : m_Writing.back().m_Done;
    const int64_t done = start + m_WriteMicros;
    m_Writing.push_back(
        Write{at, std::vector<uint8_t>(request.begin() + 14, request.begin() + 14 + kBlockBytes), done});
    const int64_t written = done - m_NowUs;
    FinishWrites();
    ++m_Writes;
    if (std::any_of(request.begin() + 270, request.end(), [](uint8_t b) { return b != 0; }))
        ++m_WritesWithDataInTail;
    if (m_SilentFromBlock >= 0 && index >= size_t(m_SilentFromBlock))
        return;
    const uint16_t ack = m_SecondCodes ? 0x0252 : 0x0251;
    if (m_HeldBlock >= 0 && size_t(m_HeldBlock) == index)
    {
        // The block came again: the held answer to its first send goes
        // out now, late, before the answer to this one.
        Reply(ack, {}, from, fromPort);
        m_HeldBlock = -1;
    }
    else if (m_LateEvery > 0 && index % size_t(m_LateEvery) == size_t(m_LateEvery - 1) && m_HeldBlock < 0)
    {
        // With m_LateEvery at 3, indexes 2, 5 and 8 qualify. One block is held at a time; others
        // are answered as usual until it comes again.
        m_HeldBlock = int(index);
        return;
    }
    Reply(ack, {}, from, fromPort, written);
    if (m_DuplicateAcks)
        Reply(ack, {}, from, fromPort, written + m_DuplicateDelayMicros);
}

void luSimUpdateNode::OnSetIp(const std::vector<uint8_t>& request)
{
    if (request.size() != kSetIpSize)
        return;
    const uint16_t device = uint16_t((request[8] << 8) | request[9]);
    if (device != m_DeviceNumber || request[10] != m_Platform[0] || request[11] != m_Platform[1])
        return;
    const uint32_t address = ReadReversedAddress(&request[14]);
    const uint32_t mask = ReadReversedAddress(&request[18]);
    const uint32_t gateway = ReadReversedAddress(&request[22]);
    // Address 0 asks for dynamic addressing; the node keeps its address, mask and gateway.
    if (address == 0)
    {
        m_Dynamic = true;
        return;
    }
    m_Dynamic = false;
    m_Mask = mask;
    m_Gateway = gateway;
    // Moving to the same address would reopen the socket, perhaps on another port.
    if (address != m_Address)
        MoveTo(address);
}

std::vector<uint8_t> luSimUpdateNode::BuildQueryReply() const
{
    // At least a header long, since Reply skips that many bytes of the body. Fields past the end
    // are dropped by put: at size 185 the last gateway octet, at offset 185, is missing.
    std::vector<uint8_t> reply(std::max<size_t>(m_ReplySize, kHeader), 0);
    auto put = [&reply](size_t at, uint8_t value)
    {
        if (at < reply.size())
            reply[at] = value;
    };
    for (size_t i = 0; i < m_Model.size() && i < 23; ++i)
        put(8 + i, uint8_t(m_Model[i])); // 8..31 model name
    put(32, uint8_t(m_DeviceNumber >> 8)); // 32..33 device number
    put(33, uint8_t(m_DeviceNumber));
    uint8_t mask[4];
    PutAddress(mask, m_Mask);
    for (size_t i = 0; i < 4; ++i)
        put(44 + i, mask[i]); // 44..47 mask
    put(48, m_Platform[0]); // 48..49 platform
    put(49, m_Platform[1]);
    if (m_NoFirmware)
        put(56, 0xFF);
    else
    {
        size_t at = 56;
        if (m_MarkedFirmware)
        {
            put(at++, 0x55);
            put(at++, 0xAA);
        }
        // Stops before 181, which leaves that byte zero: room for 125 characters, or 123 after the
        // mark.
        for (size_t i = 0; i < m_Firmware.size() && at + i < 181; ++i)
            put(at + i, uint8_t(m_Firmware[i])); // 56..181 firmware text
    }
    uint8_t gateway[4];
    PutAddress(gateway, m_Gateway);
    for (size_t i = 0; i < 4; ++i)
        put(182 + i, gateway[i]); // 182..185 gateway
    return reply;
}

void luSimUpdateNode::Reply(uint16_t opcode, std::vector<uint8_t> body, uint32_t to, uint16_t toPort,
                            int64_t delayUs)
{
    if (Drop(m_AnswerDropShare))
    {
        ++m_AnswersDropped;
        return;
    }
    // The header, then what the answer carries (a query reply's body is
    // built with room for its header, which is written here).
    std::vector<uint8_t> reply(kPrefix, kPrefix + 4);
    reply.push_back(uint8_t(opcode >> 8));
    reply.push_back(uint8_t(opcode));
    reply.push_back(0);
    reply.push_back(0);
    if (body.size() >= kHeader)
        reply.insert(reply.end(), body.begin() + kHeader, body.end());
    // An answer without delay skips m_Pending and can overtake block answers still waiting there.
    if (delayUs <= 0)
        Send(reply, to, toPort, m_NowUs);
    else
        m_Pending.push_back(Pending{m_NowUs + delayUs, reply, to, toPort});
}
