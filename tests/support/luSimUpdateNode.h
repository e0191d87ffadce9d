#pragma once

#include "Platform/luUdpSocket.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A simulated maker's node as its update protocol (UDP 6464) sees it, on
// a loopback address of its own. It decodes each request into fields with
// the offsets of the device's side, written out here and not taken from
// the program: it answers a query with its model name, device number,
// mask, gateway, platform and firmware text; takes connect, erase, write
// (into its flash by block number) and reset; after a reset it is silent
// for a set time and then answers with its new firmware text; and it
// applies the IP settings addressed to its device number (it moves to the
// new address). Driven by the test: Process() and AdvanceTo() let test time
// pass and answer what has arrived; no thread is involved.
//
// Like the device, it writes one block at a time, in the order they came,
// on its own clock: a block is in the flash, and answered, m_WriteMicros
// after its write began. Blocks that arrive meanwhile wait in a short
// queue; a block that finds the queue full is lost without an answer, and
// a reset or an erase loses the block being written and those still
// waiting. The other requests are answered at once.
//
// Faults on request: silence from a block on, duplicated acknowledgements
// (the second shortly after the first), late ones (held back until the
// block comes again), a wrong platform, short query replies, no return
// after a reset, and a share of requests and of answers dropped.
class luSimUpdateNode
{
public:
    static constexpr size_t kFlashSize = 1048576 + 256;

    // Listens on address (a loopback address) and a free port.
    explicit luSimUpdateNode(uint32_t address);

    uint32_t Address() const { return m_Address; }
    uint16_t Port() const { return m_Socket.GetLocalPort(); }

    // Lets elapsedMs of test time pass, then reads and answers every
    // waiting request; returns how many requests arrived and answers went
    // out.
    int Process(int elapsedMs = 0);
    // Lets test time pass up to the moment (microseconds; never back) and
    // sends the answers due by then; returns how many went out.
    int AdvanceTo(int64_t micros);
    int64_t NowMicros() const { return m_NowUs; }
    // The test time the oldest answer to toPort not yet taken went out;
    // -1 when there is none. A receiver that reads the answers in order
    // learns when each arrived.
    int64_t TakeSentAt(uint16_t toPort);
    // Blocks taken but not yet in the flash (the one being written too).
    size_t WritesUnderWay() const { return m_Writing.size(); }
    // When the next answer is due; INT64_MAX when none waits.
    int64_t NextDue() const;
    // One request as if it had arrived from the address and port.
    void Handle(const std::vector<uint8_t>& request, uint32_t from, uint16_t fromPort);

    // Where a datagram for address goes among the nodes: the one with that
    // address, or every one for a broadcast address (one ending in 255, or
    // 255.255.255.255).
    static std::vector<luSimUpdateNode*> Route(const std::vector<luSimUpdateNode*>& nodes, uint32_t address);

    // The device.
    std::string m_Model = "Poltra node8";
    uint16_t m_DeviceNumber = 1;
    uint32_t m_Mask = 0xFF000000u;
    uint32_t m_Gateway = 0;
    uint8_t m_Platform[2] = {0x00, 0x07};
    std::string m_Firmware = "V 3.10";
    // The firmware text after a completed update.
    std::string m_FirmwareAfterReset = "V 4.00";
    bool m_NoFirmware = false;
    // The firmware text starts with 55 AA.
    bool m_MarkedFirmware = false;
    // Query replies of this size (185: no gateway, 186: with it).
    size_t m_ReplySize = 186;
    // Acknowledge erase and write with the second codes (0x0142, 0x0252).
    bool m_SecondCodes = false;
    // Test time a reset keeps the node silent.
    int m_RestartMs = 3000;
    // Test time from the start of a block's write to its answer.
    int m_WriteMicros = 2000;
    // Blocks that can wait while one is written; more are lost.
    size_t m_QueueLimit = 4;

    // Faults.
    int m_SilentFromBlock = -1;     // image block index (offset / 256); -1 none
    bool m_DuplicateAcks = false;   // every write acknowledged twice
    int m_DuplicateDelayMicros = 100; // from an acknowledgement to its copy
    int m_LateEvery = 0;            // every n-th block's first acknowledgement waits for the resend
    bool m_NeverReturns = false;    // silent for good after a reset
    int m_IgnoredResets = 0;        // the next resets are not acted on
    int m_LostResetReplies = 0;     // the next resets are done without an answer
    double m_DropShare = 0.0;       // share of requests dropped (deterministic)
    double m_AnswerDropShare = 0.0; // share of answers dropped (deterministic)
    uint32_t m_DropSeed = 12345;

    // What it holds and saw.
    std::vector<uint8_t> m_Flash = std::vector<uint8_t>(kFlashSize, 0xFF);
    size_t m_FlashEnd = 0; // one past the highest byte written
    bool m_Connected = false;
    bool m_Erased = false;
    uint8_t m_EraseValue[4] = {0, 0, 0, 0};
    int m_Resets = 0;
    int m_Writes = 0;
    int m_WritesWithDataInTail = 0; // write requests whose bytes 270..525 were not zero
    bool m_Dynamic = false;
    std::vector<uint16_t> m_Received; // opcodes, in order
    std::vector<std::vector<uint8_t>> m_Requests;
    int m_Dropped = 0;
    int m_AnswersDropped = 0;
    int m_Overflowed = 0; // blocks lost to a full queue

private:
    struct Pending
    {
        int64_t m_Due;
        std::vector<uint8_t> m_Bytes;
        uint32_t m_To;
        uint16_t m_Port;
    };

    // The answer goes out after the delay of test time (0: now).
    void Reply(uint16_t opcode, std::vector<uint8_t> body, uint32_t to, uint16_t toPort, int64_t delayUs = 0);
    int SendDue();
    void Send(const std::vector<uint8_t>& bytes, uint32_t to, uint16_t toPort, int64_t at);
    // The blocks whose write has ended by now go into the flash.
    void FinishWrites();
    std::vector<uint8_t> BuildQueryReply() const;
    void OnWrite(const std::vector<uint8_t>& request, uint32_t from, uint16_t fromPort);
    void OnSetIp(const std::vector<uint8_t>& request);
    bool Drop(double share);
    void MoveTo(uint32_t address);

    luUdpSocket m_Socket;
    uint32_t m_Address;
    int64_t m_NowUs = 0;
    int64_t m_SilentUntil = -1;
    // A block taken: where it goes, its bytes, when its write ends.
    struct Write
    {
        size_t m_At;
        std::vector<uint8_t> m_Bytes;
        int64_t m_Done;
    };
    // The block being written first, then those waiting, in order.
    std::deque<Write> m_Writing;
    struct SentAt
    {
        uint16_t m_Port;
        int64_t m_At;
    };
    std::deque<SentAt> m_SentAt;
    std::vector<Pending> m_Pending;
    bool m_Restarting = false;
    // A held acknowledgement: the block index it answers (-1 none).
    int m_HeldBlock = -1;
    uint32_t m_Random;
};
