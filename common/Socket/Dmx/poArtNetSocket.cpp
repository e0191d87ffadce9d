/*
 * Opens the Art-Net socket and sends polls through the base class, adding only the protocol's own
 * port handling and packet.
 */
#include "common/Socket/Dmx/poArtNetSocket.h"

poArtNetSocket::poArtNetSocket(wxWindow* frame, int id) : poStandardBaseSocket(frame, id) {}

bool poArtNetSocket::Init(uint16_t localPort, uint16_t remotePort)
{
    // True asks for address reuse.
    return poStandardBaseSocket::Init(localPort, remotePort, true);
}

bool poArtNetSocket::SendArtPoll(const wxArrayString& broadcastAddresses)
{
    const auto poll = poArtNetPacket::BuildArtPoll();
    return SendToList(poll.data(), poll.size(), broadcastAddresses);
}
