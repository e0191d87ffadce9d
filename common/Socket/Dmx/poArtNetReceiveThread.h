#pragma once

#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Socket/Dmx/poSocketReceiveThread.h"

class poArtNetPacket;

// Reads the Art-Net socket: ArtDmx goes straight into the Art-Net universe
// of its port-address (a universe without object is requested from the main
// frame), every ArtPollReply goes to the main frame as a
// poArtPollReplyEvent. ArtTodData and ArtRdm go to the main frame as a
// poArtNetRdmEvent holding a copy of the datagram: the seam where the RDM
// code of the network items takes them (poMainFrame::SetArtNetRdmHandler);
// only these rare packets are copied, ArtDmx never is. Other opcodes,
// ArtPoll of other controllers among them, are skipped. While paused
// nothing is handed over.
class poArtNetReceiveThread : public poSocketReceiveThread<poArtNetSocket>
{
public:
    // Port-addresses 0..65534 have table entries; 65535 has none.
    static constexpr int kTableSize = 65535;

    // Not paused, table cleared; Start runs it. The frame receives the
    // events (may be null: nothing is posted).
    poArtNetReceiveThread(wxEvtHandler* frame, poArtNetSocket* socket);
    ~poArtNetReceiveThread() override;

    void HandleDatagram(const uint8_t* data, size_t size, uint32_t sender) override;
    // An ArtDmx that parsed: the port-address is byte 14 + 256 x byte 15.
    void HandleDmx(const poArtNetPacket& packet, uint32_t sender);

protected:
    int PeekUniverseNumber(const uint8_t* data, size_t size) const override;

private:
    // False, and the packet counted as skipped, while paused.
    bool CanHandOver();
};
