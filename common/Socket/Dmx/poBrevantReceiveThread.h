#pragma once

#include "common/Socket/Dmx/poBrevantSocket.h"
#include "common/Socket/Dmx/poSocketReceiveThread.h"

class poBrevantPacket;

// Reads the Brevant socket: each level block is decoded into a full frame
// of 512 levels and handed to the Brevant universe (1..128) it addresses; a
// universe without object is requested from the main frame.
class poBrevantReceiveThread : public poSocketReceiveThread<poBrevantSocket>
{
public:
    // Entry k for universe k + 1.
    static constexpr int kTableSize = 128;

    poBrevantReceiveThread(wxEvtHandler* frame, poBrevantSocket* socket);
    ~poBrevantReceiveThread() override;

    void HandleDatagram(const uint8_t* data, size_t size, uint32_t sender) override;
    // A block that decoded: its frame goes to its universe.
    void HandlePacket(const poBrevantPacket& packet, uint32_t sender);
};
