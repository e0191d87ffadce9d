#pragma once

#include "Platform/luUdpSocket.h"
#include "tests/support/luSimDelayedSends.h"
#include "tests/support/luSimRdmBus.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Another maker's simulated Art-Net gateway on a loopback address with a
// line of simulated RDM responders behind each of its ports. It answers an
// ArtTodRequest naming a port's port-address with that port's ArtTodData
// (discovering first: in full the first time, then for newcomers), an
// ArtTodControl flush with a full discovery and the table, and carries an
// ArtRdm to the port's responders, whose answer comes back as an ArtRdm
// (late when the responder holds it back). An ArtPoll gets an ArtPollReply
// naming the Net and Sub-Net of the first port and the universe of each of
// the first four as output ports. Driven by the test: Process()
// answers what has arrived, so no thread is involved.
class luSimArtNetGateway
{
public:
    struct GatewayPort
    {
        uint16_t m_PortAddress = 0; // net in the high byte
        luSimRdmBus m_Bus;
        bool m_Discovered = false;
    };

    // Listens on address:port (port 0: a free one) and answers to the
    // sender's address on replyPort (0: the port it sent from).
    luSimArtNetGateway(uint32_t address, uint16_t port = 0, uint16_t replyPort = 0);

    uint16_t Port() const { return m_Socket.GetLocalPort(); }
    uint32_t Address() const { return m_Address; }

    // A port with that port-address; the reference stays valid.
    GatewayPort& AddPort(uint16_t portAddress);
    GatewayPort* FindPort(uint16_t portAddress);

    // Lets elapsedMs of test time pass (late answers go out when due), then
    // reads and answers every waiting packet; returns how many arrived.
    int Process(int elapsedMs = 0);

    // Sends the port's table unasked, as after a discovery of its own.
    void SendTodData(const GatewayPort& port, uint32_t to, uint16_t toPort);
    // The ArtPollReply the gateway answers an ArtPoll with.
    std::vector<uint8_t> BuildPollReply() const;

    std::string m_ShortName = "Sim Gateway";

    std::deque<GatewayPort> m_Ports;
    bool m_Silent = false; // answers nothing
    // Every Art-Net packet that arrived, and the ArtTodRequests among them.
    std::vector<std::vector<uint8_t>> m_Received;
    int m_TodRequests = 0;

private:
    void Answer(const std::vector<uint8_t>& packet, uint32_t to, uint16_t toPort);
    void Send(const std::vector<uint8_t>& bytes, uint32_t to, uint16_t toPort);

    luUdpSocket m_Socket;
    uint32_t m_Address;
    uint16_t m_ReplyPort;
    luSimDelayedSends m_Late;
};
