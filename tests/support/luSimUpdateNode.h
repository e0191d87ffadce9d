#pragma once

#include "Platform/luUdpSocket.h"

#include <cstdint>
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
// new address). Driven by the test: Process() lets test time pass and
// answers what has arrived; no thread is involved.
//
// Faults on request: silence from a block on, duplicated acknowledgements,
// late ones (held back until the block comes again), a wrong platform,
// short query replies, no return after a reset, and a share of requests
// dropped.
class luSimUpdateNode
{
public:
    static constexpr size_t kFlashSize = 1048576 + 256;

    // Listens on address (a loopback address) and a free port.
    explicit luSimUpdateNode(uint32_t address);

    uint32_t Address() const { return m_Address; }
    uint16_t Port() const { return m_Socket.GetLocalPort(); }

    // Lets elapsedMs of test time pass, then reads and answers every
    // waiting request; returns how many arrived.
    int Process(int elapsedMs = 0);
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

    // Faults.
    int m_SilentFromBlock = -1;     // image block index (offset / 256); -1 none
    bool m_DuplicateAcks = false;   // every write acknowledged twice
    int m_LateEvery = 0;            // every n-th block's first acknowledgement waits for the resend
    bool m_NeverReturns = false;    // silent for good after a reset
    int m_IgnoredResets = 0;        // the next resets are not acted on
    int m_LostResetReplies = 0;     // the next resets are done without an answer
    double m_DropShare = 0.0;       // share of requests dropped (deterministic)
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

private:
    void Reply(uint16_t opcode, std::vector<uint8_t> body, uint32_t to, uint16_t toPort);
    std::vector<uint8_t> BuildQueryReply() const;
    void OnWrite(const std::vector<uint8_t>& request, uint32_t from, uint16_t fromPort);
    void OnSetIp(const std::vector<uint8_t>& request);
    bool Drop();
    void MoveTo(uint32_t address);

    luUdpSocket m_Socket;
    uint32_t m_Address;
    int m_Now = 0;
    int m_SilentUntil = -1;
    bool m_Restarting = false;
    // A held acknowledgement: the block index it answers (-1 none).
    int m_HeldBlock = -1;
    uint32_t m_Random;
};
