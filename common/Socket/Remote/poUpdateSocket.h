#pragma once

#include "Platform/luUdpSocket.h"

#include <cstdint>

// The firmware-update and IP-setting service of the nodes. So far it holds
// its UDP port (6464) open for the life of the main frame, so that no other
// program takes it; scanning and updating are not there yet.
class poUpdateSocket
{
public:
    static constexpr uint16_t kPort = 6464;

    // Opens the port at once (0: any free one); see IsOpen.
    explicit poUpdateSocket(uint16_t port = kPort);

    bool IsOpen() const { return m_Socket.IsOpen(); }
    uint16_t GetLocalPort() const { return m_Socket.GetLocalPort(); }
    // Starts a scan for nodes when idle; nothing yet.
    void StartScan(int rounds);

private:
    luUdpSocket m_Socket;
};
