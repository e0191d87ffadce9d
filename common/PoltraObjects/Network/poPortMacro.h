#pragma once

#include <vector>

class poBasePortProperty;
class poVRKNode;

// One port's part in a split setting ("Half Input, Half Output"): the
// port index, input or output, and the universe as an offset from the
// first universe.
struct poPortMacroStep
{
    int m_Port;
    bool m_Input;
    int m_Offset;
};

// The whole-node port settings the network-item wizard offers. The ports
// take the universe as its number and type, never through a text that a
// display setting could read differently. Macro 0 disables every port of
// the form, 1 makes every bidirectional and input-only port an input (universes
// counting up from the first in port order) and disables the output-only
// ones, 2 does the same for outputs, 3 applies the model's split table;
// any other index changes nothing. An input is in normal mode, an output
// single-source; an Art-Net universe above 255 (which the node cannot
// carry) leaves the port as it was.
class poPortMacro
{
public:
    // The form covers the first portCount ports (all with -1).
    static void Apply(poVRKNode& node, int macro, int firstUniverse, int universeType,
                      const std::vector<poPortMacroStep>& split, int portCount = -1);
    // False when the port cannot take that direction or universe.
    static bool SetInput(poBasePortProperty* port, int universe, int universeType);
    static bool SetOutput(poBasePortProperty* port, int universe, int universeType);
    static void Disable(poBasePortProperty* port);
};
