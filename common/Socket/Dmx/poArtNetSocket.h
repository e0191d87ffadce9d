#pragma once

#include "common/Socket/Dmx/poArtNetPacket.h"
#include "common/Socket/Dmx/poStandardBaseSocket.h"

// The Art-Net socket: receives on UDP 6454 and sends the ArtPoll of every
// second and the RDM requests.
class poArtNetSocket : public poStandardBaseSocket
{
public:
    poArtNetSocket(wxWindow* frame, int id);

    // Opens the socket with address reuse, by default on 6454 for both
    // receiving and sending (a remote port of 0 is the local port).
    bool Init(uint16_t localPort = poArtNetPacket::kPort, uint16_t remotePort = 0);

    // Sends one ArtPoll to every broadcast target (dotted texts) on the
    // remote port. False at the first target that fails; the rest of the
    // list is then not tried.
    bool SendArtPoll(const wxArrayString& broadcastAddresses);
};
