#pragma once

#include "Library/Hooks/luHook.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class poArtNetRdmDevice;

// What the network items ask of their neighbours for RDM over Art-Net: the
// RDM device code (the room above) makes the devices, the main frame lends
// its Art-Net socket. A service that is not installed does nothing (creates
// nothing, sends nothing). GUI thread only.
// A new service is a luHook defined with luDEFINE_HOOK, so that it is
// listed: the main frame's test names every one left uninstalled.
class poRdmHooks
{
public:
    // A new RDM device that the device table of the gateway at the address
    // lists, not yet in the pool; null when none can be made (also when
    // the show holds as many RDM devices as received data may make). The
    // pool will own it.
    static luHook<poArtNetRdmDevice*(uint32_t gateway)> s_CreateArtNetRdmDevice;
    // Sends an Art-Net datagram to a dotted address on the Art-Net port;
    // false when it was not sent.
    static luHook<bool(const uint8_t* data, size_t length, const wxString& address)> s_SendArtNet;

    // Removes every service (tests).
    static void Reset();
};
