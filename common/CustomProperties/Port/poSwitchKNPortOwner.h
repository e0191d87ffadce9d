#pragma once

class poSwitchKNPortProperty;

// What a switch port needs of the switch it belongs to: its other ports, to
// find a loop partner. The switch implements it; the port finds it on its
// owner, so the ports need not know the switch class (which is built on
// them).
class poSwitchKNPortOwner
{
public:
    virtual ~poSwitchKNPortOwner() = default;

    // The switch port 0..7; null for any other index.
    virtual poSwitchKNPortProperty* GetSwitchPort(int index) const = 0;
};
