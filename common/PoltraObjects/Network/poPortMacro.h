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

// The whole-node port settings the network-item wizard offers, through the
// ports' configuration strings. Macro 0 disables every port of the form,
// 1 makes every bidirectional and input-only port an input (universes
// counting up from the first in port order) and disables the output-only
// ones, 2 does the same for outputs, 3 applies the model's split table;
// any other index changes nothing. A bidirectional port takes "i," or
// "o," and the universe token, a one-way port the bare token.
class poPortMacro
{
public:
    // The form covers the first portCount ports (all with -1).
    static void Apply(poVRKNode& node, int macro, int firstUniverse, int universeType,
                      const std::vector<poPortMacroStep>& split, int portCount = -1);
    static bool SetInput(poBasePortProperty* port, int universe, int universeType);
    static bool SetOutput(poBasePortProperty* port, int universe, int universeType);
    static void Disable(poBasePortProperty* port);
};
