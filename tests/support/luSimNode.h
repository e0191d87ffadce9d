#pragma once

#include "Platform/luUdpSocket.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

// A simulated maker's node on a loopback address, speaking the node
// protocol from its own state: it answers the configuration, port and
// softpatch reads, takes writes only after a successful log-in, changes its
// password, echoes, counts identify requests and sends poll replies.
// Faults on request: silence, short, late or repeated answers. Driven by
// the test: Process() answers what has arrived (late answers wait for
// further calls), so no thread is involved.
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

    // A port as the node stores it: its configuration body (from byte 8,
    // port number first) and its softpatch blocks by block number.
    struct SimPort
    {
        std::vector<uint8_t> m_Config;
        std::map<int, std::vector<uint8_t>> m_Blocks;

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

    // Reads every waiting request and answers it; returns how many arrived.
    int Process();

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

    // A port configuration body of the simplest kind: type, universe, mode.
    static std::vector<uint8_t> PortBody(int index, int type, int universe, int mode);

private:
    void Answer(const std::vector<uint8_t>& request, uint32_t to, uint16_t toPort);
    void Reply(std::vector<uint8_t> answer, uint32_t to, uint16_t toPort);
    void RecordTakeOver(const std::vector<uint8_t>& request);

    luUdpSocket m_Socket;
    uint32_t m_Address;
    uint16_t m_ReplyPort;
    struct Pending
    {
        std::vector<uint8_t> m_Bytes;
        uint32_t m_To;
        uint16_t m_Port;
        int m_Calls;
    };
    std::deque<Pending> m_Late;
};
