/*
 * Sends one node's requests and decides from ticks when the kept one goes out again. Send sorts by
 * opcode: below 0xB0 the whole message is copied over the kept request, from 0xB0 on only the
 * opcode and a bit for its port are recorded. Tick runs both waits down. Answers are matched by
 * IsAnswer, which leaves the kept request in place until ClearKept, the next such Send or giving
 * up ends it, and by TakeRdmAnswer, which clears the port's bit.
 */
#include "common/Socket/Node/poNodeRequestEngine.h"

#include "Library/object/luTrace.h"
#include "common/Socket/Node/poNodeSender.h"

#include <cstring>

using namespace poNodeProtocol;

namespace
{
constexpr uint8_t kFirstRdmOpcode = 0xB0;
constexpr int kRdmKinds = 16;
} // namespace

bool poNodeRequestEngine::Send(uint8_t* message, size_t length, int timeout)
{
    if (!message || length == 0 || length > sizeof(m_KeptRequest))
        return false;
    const uint16_t opcode = GetU16(message + 6);
    WriteHeader(message, opcode);
    if (OpcodeOf(opcode) >= kFirstRdmOpcode)
    {
        m_KeptRdmOpcode = opcode;
        m_HasRdm = true;
        // One wait serves all ports, so each new RDM request restarts it. Its end clears no bits:
        // a late answer still matches.
        m_RdmWait = kRdmAwaitMilliseconds;
        // The port byte follows the header in every RDM request.
        uint16_t& awaited = m_RdmAwaited[RdmPortOf(length > kHeaderSize ? message[kHeaderSize] : 0)];
        // Opcode 0xB1 sets bit 1. Opcodes from 0xC0 on have no bit and match only as the last one
        // sent.
        if (OpcodeOf(opcode) - kFirstRdmOpcode < kRdmKinds)
            awaited |= static_cast<uint16_t>(1u << (OpcodeOf(opcode) - kFirstRdmOpcode));
    }
    else
    {
        // A repeated request may be answered twice, the second time after
        // the next request went out: that copy answers what was asked too.
        m_PreviousOpcode = m_KeptLength ? GetKeptOpcode() : -1;
        // The previous opcode had to be read before this, while length and bytes were still the
        // old request's.
        m_KeptLength = length;
        m_Timeout = timeout;
        m_RetriesLeft = kRetries;
        m_Held = false;
        ++m_KeptSends;
        std::memcpy(m_KeptRequest, message, length);
    }
    // The request is recorded by now, so one the sender failed to send is still repeated by Tick.
    return SendNow(message, length);
}

bool poNodeRequestEngine::SendBeside(uint8_t* message, size_t length)
{
    if (!message || length < kHeaderSize || length > sizeof(m_KeptRequest))
        return false;
    WriteHeader(message, GetU16(message + 6));
    return SendNow(message, length);
}

bool poNodeRequestEngine::SendNow(const uint8_t* data, size_t length)
{
    return m_Sender && m_Sender->SendTo(data, length, m_Address);
}

poNodeRequestEngine::TickResult poNodeRequestEngine::Tick(int elapsed, bool exchangeRunning,
                                                          bool retryAllowed)
{
    if (m_RdmWait > 0)
        m_RdmWait -= elapsed;
    if (m_KeptLength == 0 || m_Held)
        return TickResult::Nothing;
    m_Timeout -= elapsed;
    // Time also runs down while no exchange runs; if one starts after that, the next tick acts at
    // once.
    if (m_Timeout > 0 || !exchangeRunning)
        return TickResult::Nothing;
    luTrace("Timed Out\n");
    // The request stays kept and its time spent, so later ticks report this again until something
    // changes.
    if (!retryAllowed)
        return TickResult::TimedOut;
    if (m_RetriesLeft > 0)
    {
        // A failed repetition counts too. With the default time-out they go out at 500, 800, 1100,
        // 1400 and 1700 ms.
        SendNow(m_KeptRequest, m_KeptLength);
        --m_RetriesLeft;
        m_Timeout = kRetryTimeout;
        return TickResult::Retried;
    }
    m_KeptLength = 0;
    return TickResult::GaveUp;
}

void poNodeRequestEngine::SetHeld(bool held)
{
    // Only a real release restarts the time; clearing a hold that is not set does not prolong it.
    if (m_Held && !held)
        m_Timeout = kTimeout;
    m_Held = held;
}

int poNodeRequestEngine::GetKeptOpcode() const
{
    return m_KeptLength ? OpcodeOf(GetU16(m_KeptRequest + 6)) : -1;
}

int poNodeRequestEngine::GetKeptRdmOpcode() const
{
    return m_HasRdm ? OpcodeOf(m_KeptRdmOpcode) : -1;
}

size_t poNodeRequestEngine::RdmPortOf(int port)
{
    if (port < 0)
        return 0;
    return port < kRdmPorts ? static_cast<size_t>(port) : static_cast<size_t>(kRdmPorts - 1);
}

bool poNodeRequestEngine::AwaitsRdm() const
{
    if (m_RdmWait <= 0)
        return false;
    for (const uint16_t awaited : m_RdmAwaited)
    {
        if (awaited != 0)
            return true;
    }
    return false;
}

bool poNodeRequestEngine::TakeRdmAnswer(int opcode, int port)
{
    if (opcode < kFirstRdmOpcode)
        return false;
    // The last kind sent is accepted on any port and again after its answer, since only the bit is
    // cleared.
    bool awaited = opcode == GetKeptRdmOpcode();
    if (opcode - kFirstRdmOpcode < kRdmKinds)
    {
        uint16_t& kinds = m_RdmAwaited[RdmPortOf(port)];
        const uint16_t bit = static_cast<uint16_t>(1u << (opcode - kFirstRdmOpcode));
        awaited = awaited || (kinds & bit) != 0;
        kinds = static_cast<uint16_t>(kinds & ~bit);
    }
    return awaited;
}

bool poNodeRequestEngine::IsAnswer(int opcode, int port) const
{
    if (opcode >= kFirstRdmOpcode)
    {
        if (opcode == GetKeptRdmOpcode())
            return true;
        return opcode - kFirstRdmOpcode < kRdmKinds &&
               (m_RdmAwaited[RdmPortOf(port)] & (1u << (opcode - kFirstRdmOpcode))) != 0;
    }
    return m_KeptLength != 0 && (opcode == GetKeptOpcode() || opcode == m_PreviousOpcode);
}
