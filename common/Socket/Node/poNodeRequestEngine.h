#pragma once

#include "common/Socket/Node/poNodeProtocol.h"

#include <cstddef>
#include <cstdint>

class poNodeSender;

// The request engine of one node: frames and sends a request, keeps a copy
// for repetition, and counts its time-out down with the ticks it is given.
//
// An unanswered request of a running exchange is sent again after 500 ms,
// then up to five times 300 ms apart; 300 ms after the last repetition the
// engine gives up (2000 ms after the first send). A request sent while no
// exchange runs is never repeated.
//
// RDM requests (opcodes 0xB0 and above) travel in a slot of their own, so
// that the RDM traffic of a node's ports neither replaces the kept request
// of an exchange nor is repeated by its time-out rule. Answers to RDM
// requests of different kinds may cross on the wire (a device-table answer
// arriving after an RDM packet went out), and the node's ports each have
// their own requests out at once, so every kind sent on each port and not
// yet answered is remembered besides the last one. Headless: it knows no
// socket and no clock.
class poNodeRequestEngine
{
public:
    static constexpr int kTimeout = 500;
    static constexpr int kRetryTimeout = 300;
    static constexpr int kRetries = 5;
    // How long RDM requests sent and not answered count as awaited: a
    // device that never answers one is not awaited for ever.
    static constexpr int kRdmAwaitMilliseconds = 2000;
    // Ports whose RDM requests are remembered one by one; a port byte
    // beyond them shares the last record (a node has a few ports).
    static constexpr int kRdmPorts = 16;

    enum class TickResult
    {
        Nothing,  // nothing ran out
        Retried,  // the kept request was sent again
        TimedOut, // it ran out and repetition was not allowed
        GaveUp,   // the repetitions are used up; nothing is kept any more
    };

    void SetSender(poNodeSender* sender) { m_Sender = sender; }
    poNodeSender* GetSender() const { return m_Sender; }
    void SetAddress(uint32_t address) { m_Address = address; }
    uint32_t GetAddress() const { return m_Address; }

    // Writes the header into bytes 0-7 of message (which holds the opcode
    // in bytes 6-7 and the body) and sends it; length 0 sends nothing and
    // changes nothing. Returns what the sender returned.
    bool Send(uint8_t* message, size_t length, int timeout = kTimeout);
    // The same framing for a message that expects no answer (identify): it
    // goes beside the kept request, which it neither replaces nor restarts,
    // and is never repeated.
    bool SendBeside(uint8_t* message, size_t length);

    // Counts the kept request's time down; once it ran out while an
    // exchange runs, repeats it (retry allowed) or reports it.
    TickResult Tick(int elapsed, bool exchangeRunning, bool retryAllowed = true);

    // While held (a question to the user is open) the kept request neither
    // runs out nor is repeated; releasing starts a fresh time-out.
    void SetHeld(bool held);
    bool IsHeld() const { return m_Held; }

    // Drops the kept request (not the RDM one).
    void ClearKept() { m_KeptLength = 0; }

    bool HasKept() const { return m_KeptLength != 0; }
    // Low byte of the kept request's opcode; -1 when none is kept.
    int GetKeptOpcode() const;
    int GetKeptRdmOpcode() const;
    // Whether an RDM answer of this opcode (low byte) for this port (the
    // answer's port byte) is one the node waits for: the kind of the last
    // RDM request, or a kind sent on that port since its last answer. Marks
    // that kind answered on that port.
    bool TakeRdmAnswer(int opcode, int port);
    // An RDM request went out less than kRdmAwaitMilliseconds (of ticks)
    // ago and one sent is not answered yet.
    bool AwaitsRdm() const;
    // An RDM request went out less than kRdmAwaitMilliseconds ago.
    bool SentRdmLately() const { return m_RdmWait > 0; }
    // Whether an answer of this opcode (low byte) answers what was asked:
    // the kept request's opcode or that of the request kept before it (a
    // late copy of its answer), or an RDM kind awaited on that port (the
    // answer's port byte; ignored for other answers). Changes nothing.
    bool IsAnswer(int opcode, int port) const;
    const uint8_t* GetKeptRequest() const { return m_KeptRequest; }
    size_t GetKeptLength() const { return m_KeptLength; }
    // How many requests were kept so far (a new one went out when it
    // grew; the repetitions do not count).
    uint32_t GetKeptSends() const { return m_KeptSends; }
    int GetTimeout() const { return m_Timeout; }
    int GetRetriesLeft() const { return m_RetriesLeft; }

private:
    bool SendNow(const uint8_t* data, size_t length);
    // The record of a port byte's RDM kinds awaited.
    static size_t RdmPortOf(int port);

    poNodeSender* m_Sender = nullptr;
    uint32_t m_Address = 0;
    uint8_t m_KeptRequest[poNodeProtocol::kReceiveBufferSize] = {};
    size_t m_KeptLength = 0;
    int m_Timeout = 0;
    int m_RetriesLeft = 0;
    bool m_Held = false;
    uint16_t m_KeptRdmOpcode = 0;
    bool m_HasRdm = false;
    // For each port, one bit per RDM opcode (from 0xB0 on) sent on it and
    // not answered since.
    uint16_t m_RdmAwaited[kRdmPorts] = {};
    // Milliseconds left of the last RDM request's wait.
    int m_RdmWait = 0;
    // Low byte of the opcode of the request kept before the kept one; -1
    // when none.
    int m_PreviousOpcode = -1;
    uint32_t m_KeptSends = 0;
};
