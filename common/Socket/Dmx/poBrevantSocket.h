#pragma once

#include "common/Socket/Dmx/poBrevantPacket.h"
#include "common/Socket/Dmx/poStandardBaseSocket.h"

// The Brevant socket: receives the partner protocol's level blocks on UDP
// 2501.
class poBrevantSocket : public poStandardBaseSocket
{
public:
    poBrevantSocket(wxWindow* frame, int id);

    // Opens the socket with address reuse, by default on 2501 (a remote
    // port of 0 is the local port).
    bool Init(uint16_t localPort = poBrevantPacket::kPort, uint16_t remotePort = 0);
};
