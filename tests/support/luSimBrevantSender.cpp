/*
 * Builds blocks of run-length coded levels behind a 47-byte header and sends them over UDP. Encode
 * produces the coded bytes and BuildBlock wraps them unchecked, so a caller can also pass bytes
 * that are no valid code.
 */
#include "tests/support/luSimBrevantSender.h"

#include <algorithm>

namespace
{
// Low byte first: 300 is stored as 0x2C 0x01.
void Put16(std::vector<uint8_t>& packet, size_t offset, int value)
{
    packet[offset] = uint8_t(value & 0xFF);
    packet[offset + 1] = uint8_t((value >> 8) & 0xFF);
}
} // namespace

luSimBrevantSender::luSimBrevantSender(uint16_t port, uint32_t destination, uint32_t source)
    : m_Port(port), m_Destination(destination)
{
    m_Open = m_Socket.Open() && m_Socket.Bind(source, 0);
}

bool luSimBrevantSender::Send(const std::vector<uint8_t>& bytes)
{
    return m_Open && m_Socket.SendTo(bytes.data(), bytes.size(), m_Destination, m_Port);
}

std::vector<uint8_t> luSimBrevantSender::BuildBlock(int startAddress, int slotCount,
                                                    const std::vector<uint8_t>& coded, Fault fault)
{
    std::vector<uint8_t> data = coded;
    // Announces a run of five without its value. It is added before the data end is worked out, so
    // the range covers it.
    if (fault == Fault::RunCodeAtEnd)
        data.push_back(0x85);
    std::vector<uint8_t> packet(47, 0);
    packet[0] = fault == Fault::WrongMark ? 0x81 : 0x80;
    packet[1] = 0x8F;
    Put16(packet, 6, fault == Fault::ZeroStart ? 0 : startAddress);
    Put16(packet, 14, slotCount);
    const int dataStart = 47;
    // One past the last byte: ten coded bytes give 47 to 57.
    int dataEnd = dataStart + int(data.size());
    if (fault == Fault::EndBeforeStart)
        dataEnd = dataStart - 1;
    if (fault == Fault::LyingRange)
        dataEnd += 100;
    Put16(packet, 22, dataStart);
    Put16(packet, 24, dataEnd);
    packet.insert(packet.end(), data.begin(), data.end());
    if (fault == Fault::ShortHeader)
        packet.resize(30);
    return packet;
}

// A count byte with the top bit set is followed by one value to repeat, without it by that many
// levels. Levels 5 5 5 5 1 2 become 84 05 02 01 02.
std::vector<uint8_t> luSimBrevantSender::Encode(const std::vector<uint8_t>& levels)
{
    std::vector<uint8_t> coded;
    std::vector<uint8_t> literal;
    auto flushLiteral = [&]()
    {
        if (literal.empty())
            return;
        coded.push_back(uint8_t(literal.size()));
        coded.insert(coded.end(), literal.begin(), literal.end());
        literal.clear();
    };
    size_t i = 0;
    while (i < levels.size())
    {
        size_t run = 1;
        // The count has seven bits, so longer runs are split at 127.
        while (i + run < levels.size() && levels[i + run] == levels[i] && run < 127)
            ++run;
        if (run >= 3)
        {
            flushLiteral();
            coded.push_back(uint8_t(0x80 | run));
            coded.push_back(levels[i]);
            i += run;
            continue;
        }
        literal.push_back(levels[i]);
        if (literal.size() == 127)
            flushLiteral();
        ++i;
    }
    flushLiteral();
    return coded;
}
