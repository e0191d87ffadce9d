#pragma once

#include "common/PoltraObjects/poVRKNode.h"

#include <cstddef>
#include <cstdint>

// The maker's eight-port managed switch ("VRK Poltra switch8 QM"): a
// node-protocol item found by its poll replies. The node-protocol socket
// finds it by its address even before its own item list holds it. Its
// switch ports and configuration exchange belong to the model.
class poVRKSwitch8QM : public poVRKNode
{
public:
    poVRKSwitch8QM();

    // Every poll reply of the switch (size bytes), the first one included:
    // the link and loop states of its ports. This form keeps nothing.
    virtual void HandleLinkState(const uint8_t* reply, size_t size);

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKSwitch8QM);
};
