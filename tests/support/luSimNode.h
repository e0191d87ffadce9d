#pragma once

#include "Platform/luUdpSocket.h"
#include "tests/support/luSimDelayedSends.h"
#include "tests/support/luSimRdmBus.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A simulated maker's node on a loopback address, speaking the node
// protocol from its own state. It decodes what it is sent into fields, with
// the message layouts written out here as a device's firmware has them,
// and answers from those fields, so that a field the program writes or
// reads at the wrong place shows as a wrong field. It answers the
// configuration, port and softpatch reads, takes writes only after a
// successful log-in, changes its password, echoes, counts identify
// requests, answers port-levels requests with what a port puts out and
// sends poll replies.
// With m_Rdm set, each port carries a line of simulated RDM responders
// (SimPort::m_Bus): RDM control modes 3 (full) and 4 (additional) run E1.20
// discovery on it, the device-table request answers with the UIDs found,
// and RDM packets reach the addressed responder, whose answer comes back
// in an RDM packet. Faults on request: silence, short, late or repeated
// answers. Driven by the test: Process() answers what has arrived (late
// answers wait for further calls, or for the milliseconds given), so no
// thread is involved.
class luSimNode
{
public:
    enum class Fault
    {
        None,
        Silent,   // answers nothing
        Short,    // every answer cut to its header
        Late,     // every answer held back for LateCalls calls of Process
        Repeated, // every answer sent twice
    };

    // A port's configuration as the node holds it: the fields of the
    // port-configuration message, which the node decodes from what it is
    // sent and encodes into its answers with the layouts of its firmware
    // (written out here, not taken from the program). Universes stay in
    // their 16-bit wire code (UniverseCode).
    struct PortConfig
    {
        int m_Type = 0; // 0 disabled, 1 input, 2 output, 4 Orbalis
        // Input.
        int m_InputMode = 0; // 0 disabled, 1 normal, 2 backup
        uint16_t m_InputUniverse = 0;
        int m_Priority = 0; // third generation only
        // Output.
        int m_OutputMode = 0; // the wire code: 0 disabled ... 9 softpatch
        uint16_t m_Primary = 0;
        int m_PrimaryOffset = 0;
        int32_t m_Rate = 0;
        uint16_t m_Secondary = 0;
        int m_SecondaryOffset = 0;
        uint16_t m_FlexWord = 0;
        // The flex universe, on the third generation the tertiary one.
        uint16_t m_FlexOrTertiary = 0;
        std::vector<uint8_t> m_Merge = std::vector<uint8_t>(512, 0); // 0..3 per channel
        uint16_t m_Resend = 0;
        uint16_t m_Hold = 0;
        // Orbalis.
        uint16_t m_Area = 0;
        // The length of the message it was last written with; 0 when the
        // test set it.
        size_t m_Length = 0;

        // A port-configuration message (from byte 0); false, and nothing
        // changed, when it is shorter than its type's layout.
        bool Decode(const uint8_t* message, size_t length);
        // The answer to a port read for the port index, on a node of the
        // firmware generation.
        std::vector<uint8_t> Encode(int index, int generation) const;
    };

    // The 16-bit universe code of the port messages: Brevant n is n + 255,
    // Art-Net n is n + 512, sACN n is n + 768; 0 for no universe.
    static uint16_t Sacn(int number) { return static_cast<uint16_t>(number + 768); }
    static uint16_t ArtNet(int number) { return static_cast<uint16_t>(number + 512); }
    static uint16_t Brevant(int number) { return static_cast<uint16_t>(number + 255); }

    // A port as the node stores it: its configuration and its softpatch
    // blocks by block number.
    struct SimPort
    {
        PortConfig m_Config;
        std::map<int, std::vector<uint8_t>> m_Blocks;
        // The RDM responders on the port's line and its RDM state.
        luSimRdmBus m_Bus;
        bool m_RdmOn = false;
        // What the port puts out, as its answer to a port-levels request
        // reports it: the addresses it takes its primary, secondary,
        // tertiary and control data from (IPv4, first octet high), its
        // 512 levels and the 64-byte mask of its channels.
        uint32_t m_Sources[4] = {};
        std::vector<uint8_t> m_OutputLevels = std::vector<uint8_t>(512, 0);
        std::vector<uint8_t> m_OutputMask = std::vector<uint8_t>(64, 0);

        // The softpatch arrays the node holds, decoded from its blocks as
        // the generation packs them (512 entries each; the merge modes of
        // generations 1 and 2 travel in the configuration, not here).
        struct Arrays
        {
            std::vector<int> m_Primary;
            std::vector<int> m_Secondary;
            std::vector<int> m_Tertiary;
            std::vector<int> m_Merge;
        };
        Arrays DecodeArrays(int generation) const;
    };

    // Listens on address:port (port 0: a free one) and answers to the
    // sender's address on replyPort.
    luSimNode(uint32_t address, uint16_t port, uint16_t replyPort);

    uint16_t Port() const { return m_Socket.GetLocalPort(); }
    uint32_t Address() const { return m_Address; }

    // Lets elapsedMs of test time pass (RDM answers held back by their
    // responder go out when due), then reads every waiting request and
    // answers it; returns how many arrived.
    int Process(int elapsedMs = 0);
    // Waits at most timeoutMs for a request, then answers it and whatever
    // else has arrived, as Process() does; returns how many arrived (0 when
    // the time ran out). For what another thread of the program sends.
    int ProcessWhenArrived(int timeoutMs);

    // State.
    std::string m_Name = "Sim Node";
    int m_Generation = 3; // 2 or 3
    bool m_Rdm = false;
    uint8_t m_Lock = 1;
    uint8_t m_Backlight = 2;
    std::string m_Firmware = "V 3.10";
    std::string m_Password;
    std::vector<SimPort> m_Ports;

    Fault m_Fault = Fault::None;
    int m_LateCalls = 3;
    // RDM: the next this many device-table and RDM-packet requests are
    // refused (status 0x4000, the node is busy).
    int m_RdmRefusals = 0;
    // RDM packet answers end after their message instead of filling the
    // 266 bytes (what a short answer on the line looks like).
    bool m_RdmTrimPackets = false;
    // The device-table entry count the node claims, when not -1 (its
    // entries stay as many as it has).
    int m_RdmClaimedCount = -1;

    // What arrived, by opcode word, in order.
    std::vector<uint16_t> m_Received;
    std::vector<std::vector<uint8_t>> m_Requests;
    int m_Identifies = 0;
    // Take-over levels messages (588 bytes) as they arrived, and the port
    // bytes of the live-level requests (10 bytes). Other lengths are not
    // recorded here.
    struct TakeOverFrame
    {
        int m_Port = 0;
        uint16_t m_Value = 0;
        std::vector<uint8_t> m_Levels; // 512
        std::vector<uint8_t> m_Mask;   // 64
    };
    std::vector<TakeOverFrame> m_TakeOverFrames;
    std::vector<int> m_PortDataRequests;
    bool m_LoggedIn = false;

    // A switch: the configuration it answers a switch read with (from byte
    // 8; its length makes the answer's), replaced by a switch
    // configuration written after a log-in, and the pair words (bytes
    // 10-13) of its cable-test answers by port.
    std::vector<uint8_t> m_SwitchConfig;
    std::map<int, std::vector<uint8_t>> m_CablePairs;

    // Sends a poll reply with the model text and serial to the address;
    // extra bytes (a switch's link and loop states) follow byte 42.
    void SendPollReply(uint32_t to, uint16_t toPort, const std::string& model, uint16_t serial,
                       const std::vector<uint8_t>& extra = {});
    // Any datagram to the address (bad input tests).
    void SendRaw(uint32_t to, uint16_t toPort, const std::vector<uint8_t>& bytes);

private:
    void Answer(const std::vector<uint8_t>& request, uint32_t to, uint16_t toPort);
    void Reply(std::vector<uint8_t> answer, uint32_t to, uint16_t toPort);
    void RecordTakeOver(const std::vector<uint8_t>& request);
    // Records and answers one request as it arrived.
    void Take(const uint8_t* bytes, const luUdpSocket::Datagram& datagram);
    // The answers to the three RDM requests; false: none.
    bool AnswerRdm(const std::vector<uint8_t>& request, std::vector<uint8_t>* answer, int* delayMs);

    luUdpSocket m_Socket;
    uint32_t m_Address;
    uint16_t m_ReplyPort;
    // Answers held back by Process calls (Fault::Late) and, for RDM, by
    // milliseconds.
    luSimDelayedSends m_Late;
    luSimDelayedSends m_RdmLate;
};
