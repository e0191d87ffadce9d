#pragma once

#include "common/PoltraObjects/poVRKNode.h"

#include <cstddef>
#include <cstdint>

// The common class of the maker's second-generation Ethernet switches: a
// node-protocol item found by its poll replies, told apart from the other
// switches of one address by its switch ID. This form is what discovery
// and the answer routing need; the switch ports, merge ports and the
// switch's own configuration exchange belong to the models.
class poVRKSwitchV2 : public poVRKNode
{
public:
    poVRKSwitchV2();

    // Every poll reply of the switch (size bytes); the link states of its
    // ports. This form keeps nothing.
    virtual void HandleLinkState(const uint8_t* reply, size_t size);

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKSwitchV2);
};
