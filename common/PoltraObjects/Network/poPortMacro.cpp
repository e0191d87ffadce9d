#include "common/PoltraObjects/Network/poPortMacro.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <algorithm>

namespace
{
bool CanCarry(const poBasePortProperty* port, bool input)
{
    return port && (port->GetPortKind() == poPORT_KIND_BIDIRECTIONAL ||
                    port->GetPortKind() == (input ? poPORT_KIND_INPUT : poPORT_KIND_OUTPUT));
}

bool SetDirection(poBasePortProperty* port, bool input, int universe, int universeType)
{
    if (!CanCarry(port, input))
        return false;
    const bool bidirectional = port->GetPortKind() == poPORT_KIND_BIDIRECTIONAL;
    const wxString token = poVRKNode::FormatUniverseToken(universe, universeType);
    return port->SetConfigString(bidirectional ? (input ? "i," : "o,") + token : token);
}
} // namespace

bool poPortMacro::SetInput(poBasePortProperty* port, int universe, int universeType)
{
    return SetDirection(port, true, universe, universeType);
}

bool poPortMacro::SetOutput(poBasePortProperty* port, int universe, int universeType)
{
    return SetDirection(port, false, universe, universeType);
}

void poPortMacro::Disable(poBasePortProperty* port)
{
    if (port)
        port->SetConfigString("-");
}

void poPortMacro::Apply(poVRKNode& node, int macro, int firstUniverse, int universeType,
                        const std::vector<poPortMacroStep>& split, int portCount)
{
    const int count = portCount < 0 ? node.GetPortCount() : std::min(portCount, node.GetPortCount());
    switch (macro)
    {
    case 0:
        for (int i = 0; i < count; ++i)
            Disable(node.GetPort(i));
        break;
    case 1:
    case 2:
    {
        const bool input = macro == 1;
        int universe = firstUniverse;
        for (int i = 0; i < count; ++i)
        {
            poBasePortProperty* port = node.GetPort(i);
            if (CanCarry(port, input))
                SetDirection(port, input, universe++, universeType);
            else
                Disable(port);
        }
        break;
    }
    case 3:
        for (const poPortMacroStep& step : split)
        {
            if (step.m_Port < count)
                SetDirection(node.GetPort(step.m_Port), step.m_Input, firstUniverse + step.m_Offset,
                             universeType);
        }
        break;
    default:
        break;
    }
}
