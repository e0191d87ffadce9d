#pragma once

#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poSocketReceiveThread.h"

#include <atomic>
#include <cstdint>

class poAcnPacket;

// Reads the sACN socket (every group the socket joined arrives there too):
// each E1.31 data packet with start code 0 goes straight into the sACN
// universe it names, with its priority and the source's CID; a packet that
// ends a stream (Stream_Terminated) takes its source out of the universe at
// once; a packet of preview data (Preview_Data) is counted and dropped,
// so that a visualiser's stream never drives fixtures; a universe without
// object is requested from the main frame. The thread does no priority
// arbitration: every source (address and CID) becomes a sender of the
// universe, which picks the active one.
class poACNReceiveThread : public poSocketReceiveThread<poAcnSocket>
{
public:
    // Entries for universes 0..63999; 1..63999 are used.
    static constexpr int kTableSize = 64000;

    poACNReceiveThread(wxEvtHandler* frame, poAcnSocket* socket);
    ~poACNReceiveThread() override;

    void HandleDatagram(const uint8_t* data, size_t size, uint32_t sender) override;
    // A data packet that parsed: its start code, then its universe.
    void HandleFraming(const poAcnPacket& packet, uint32_t sender);
    // Packets of preview data dropped (also counted as skipped); any thread.
    uint64_t GetPreviewCount() const { return m_Previews.load(std::memory_order_relaxed); }

protected:
    int PeekUniverseNumber(const uint8_t* data, size_t size) const override;

private:
    std::atomic<uint64_t> m_Previews{0};
};
