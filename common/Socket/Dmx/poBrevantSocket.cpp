/*
 * Opens the Brevant socket through the base class, with address reuse always asked for.
 */
#include "common/Socket/Dmx/poBrevantSocket.h"

poBrevantSocket::poBrevantSocket(wxWindow* frame, int id) : poStandardBaseSocket(frame, id) {}

bool poBrevantSocket::Init(uint16_t localPort, uint16_t remotePort)
{
    return poStandardBaseSocket::Init(localPort, remotePort, true);
}
