#pragma once

#include "Platform/luUdpSocket.h"

#include <cstdint>
#include <vector>

// What a device on 127.0.0.x hears on a UDP port (0: any free port).
class luLoopbackReceiver
{
public:
    explicit luLoopbackReceiver(uint32_t address, uint16_t port = 0);

    uint16_t Port() const { return m_Socket.GetLocalPort(); }
    // Every datagram until none comes for 100 ms.
    std::vector<std::vector<uint8_t>> ReceiveAll();

private:
    luUdpSocket m_Socket;
};
