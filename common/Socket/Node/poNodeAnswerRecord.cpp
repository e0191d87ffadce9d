#include "common/Socket/Node/poNodeAnswerRecord.h"

#include "common/Socket/Node/poNodeProtocol.h"

using namespace poNodeProtocol;

namespace
{
constexpr size_t kPortByte = 8;
constexpr size_t kBlockByte = 9;
} // namespace

uint64_t poNodeAnswerRecord::Digest(const uint8_t* bytes, size_t length)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < length; ++i)
    {
        h ^= bytes[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

bool poNodeAnswerRecord::Answers(const Taken& taken, int opcode, const uint8_t* answer, size_t length)
{
    if (taken.m_Opcode != opcode)
        return false;
    // The configuration answer holds no port: its byte 8 is the name.
    if (opcode == NODE_OP_READ_CONFIG)
        return true;
    if (taken.m_Port >= 0 && (length <= kPortByte || answer[kPortByte] != taken.m_Port))
        return false;
    const bool softpatch = opcode == NODE_OP_READ_SOFTPATCH;
    if (!softpatch && taken.m_Block <= 0)
        return true;
    // A softpatch answer names its block; a split form's answer the half
    // (input 1, output 2) it was asked. One that names neither plainly
    // (a disabled half answers 0) is not taken for that request's: an
    // answer matched to the wrong request would be passed over as a
    // repeat, or taken for a second device.
    return length > kBlockByte && answer[kBlockByte] == taken.m_Block;
}

poNodeAnswerRecord::Seen poNodeAnswerRecord::Check(const uint8_t* answer, size_t length) const
{
    const uint16_t word = CheckHeader(answer, length);
    if (word == 0)
        return Seen::New;
    const int opcode = OpcodeOf(word);
    const uint64_t digest = Digest(answer, length);
    for (const Taken& taken : m_Taken)
    {
        if (!Answers(taken, opcode, answer, length))
            continue;
        return taken.m_Length == length && taken.m_Digest == digest ? Seen::Same : Seen::Different;
    }
    return Seen::New;
}

void poNodeAnswerRecord::Take(const uint8_t* request, size_t requestLength, const uint8_t* answer, size_t length)
{
    if (!request || requestLength < kHeaderSize || !answer || CheckHeader(answer, length) == 0)
        return;
    Taken taken;
    taken.m_Opcode = OpcodeOf(GetU16(request + 6));
    if (taken.m_Opcode != NODE_OP_READ_CONFIG && requestLength > kPortByte)
        taken.m_Port = request[kPortByte];
    if (taken.m_Opcode != NODE_OP_READ_CONFIG && requestLength > kBlockByte)
        taken.m_Block = request[kBlockByte];
    taken.m_Length = length;
    taken.m_Digest = Digest(answer, length);
    // One answer per request: a newer one takes the request's place.
    for (Taken& old : m_Taken)
    {
        if (old.m_Opcode == taken.m_Opcode && old.m_Port == taken.m_Port && old.m_Block == taken.m_Block)
        {
            old = taken;
            return;
        }
    }
    m_Taken[m_Next] = taken;
    m_Next = (m_Next + 1) % kRemembered;
}

void poNodeAnswerRecord::Tick(int elapsed)
{
    for (Taken& taken : m_Taken)
    {
        if (taken.m_Opcode < 0)
            continue;
        taken.m_Age += elapsed;
        if (taken.m_Age > kLateMilliseconds)
            taken = Taken();
    }
}

void poNodeAnswerRecord::Clear()
{
    m_Taken = {};
    m_Next = 0;
}

bool poNodeAnswerRecord::IsWatching() const
{
    for (const Taken& taken : m_Taken)
    {
        if (taken.m_Opcode >= 0)
            return true;
    }
    return false;
}
