#pragma once

#include "Library/Hooks/luHook.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>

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
    // lists: made, filled in by fill and added to the show (which owns it)
    // in one step; null when none was made (also when the show holds as
    // many RDM devices as received data may make, or took no more).
    static luHook<poArtNetRdmDevice*(uint32_t gateway, const std::function<void(poArtNetRdmDevice*)>& fill)>
        s_CreateArtNetRdmDevice;
    // Sends an Art-Net datagram to a dotted address on the Art-Net port;
    // false when it was not sent.
    static luHook<bool(const uint8_t* data, size_t length, const wxString& address)> s_SendArtNet;
    // Hands the ArtRdm answers that were received but wait to be handled
    // (behind a busy window) to their gateways now: a request is not sent
    // again when its answer is already here.
    static luHook<void()> s_ReadArtRdmAnswers;

    // Removes every service (tests).
    static void Reset();
};
