#pragma once

#include "common/PoltraObjects/Network/Models/poVRKNode8.h"

#include <cstdint>

// The show's node for a simulated node on loopback with RDM responders on
// its port A: that port outputs Art-Net universe 1 (B universe 2, ...) with
// RDM on, and the node is online, heard from at its address as "Sim Node".
// Its RDM capability is the test's to switch on, as a node-information
// answer would.
class poSimRdmNode8 : public poVRKNode8
{
public:
    // Made with the show ID 3 and added to the pool, which owns it; nullptr
    // (the test has failed) when the port macro made no port A.
    static poSimRdmNode8* AddToPool(uint32_t address);

    void SwitchRdmOn() { ApplyRdmCapability(true); }
    // The node is heard from at its address, as a poll reply would make it.
    void Heard();

private:
    uint32_t m_Address = 0;
};
