/*
 * Turns a wizard choice into settings on a node's ports. Apply picks the ports and counts the
 * universes, then hands each port to SetDirection, which SetInput and SetOutput also use.
 * SetDirection checks direction and universe before it writes a field, so a refused port keeps its
 * settings, and it finishes by syncing the port's universe registrations. Disabling goes through
 * the port's config string instead.
 */
#include "common/PoltraObjects/Network/poPortMacro.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poInputPortProperty.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <algorithm>

namespace
{
// The highest Art-Net universe the node protocol carries.
constexpr int kLastNodeArtNetUniverse = 255;

// A null port gives false, so callers may pass the result of GetPort unchecked.
bool CanCarry(const poBasePortProperty* port, bool input)
{
    return port && (port->GetPortKind() == poPORT_KIND_BIDIRECTIONAL ||
                    port->GetPortKind() == (input ? poPORT_KIND_INPUT : poPORT_KIND_OUTPUT));
}

// The universe a macro names, by its fields: no text lies between the
// wizard's (number, type) and the port, so the Art-Net display setting
// cannot move it. A type the ports do not know gives no universe.
poPortUniverse MacroUniverse(int universe, int universeType)
{
    if (universeType != poUNIVERSE_TYPE_SACN && universeType != poUNIVERSE_TYPE_ARTNET &&
        universeType != poUNIVERSE_TYPE_BREVANT)
        return {};
    return {universe, universeType};
}

bool SetDirection(poBasePortProperty* port, bool input, int universe, int universeType)
{
    if (!CanCarry(port, input))
        return false;
    const poPortUniverse reference = MacroUniverse(universe, universeType);
    // A universe the node cannot carry leaves the port as it was, as a
    // typed one does.
    if (reference.m_Type == poUNIVERSE_TYPE_ARTNET &&
        (reference.m_Number < 0 || reference.m_Number > kLastNodeArtNetUniverse))
        return false;
    if (poBidirectionalPortProperty* both = dynamic_cast<poBidirectionalPortProperty*>(port))
    {
        if (input)
        {
            both->m_Type = poPORT_TYPE_INPUT;
            // The two input classes number their modes differently: normal is 1 here but 0 in
            // poInputPortProperty below. The values are not interchangeable.
            both->m_InputMode = 1; // normal
            both->m_InputUniverse = reference;
            both->SetRdmActive(false);
        }
        else
        {
            both->m_Type = poPORT_TYPE_OUTPUT;
            both->m_Output.m_OutputMode = poOUTPUT_SINGLE;
            both->m_Output.m_PrimaryUniverse = reference;
        }
    }
    else if (poInputPortProperty* in = dynamic_cast<poInputPortProperty*>(port))
    {
        in->m_InputMode = 0; // normal
        in->m_InputUniverse = reference;
    }
    else if (poOutputPortProperty* out = dynamic_cast<poOutputPortProperty*>(port))
    {
        out->m_Output.m_OutputMode = poOUTPUT_SINGLE;
        out->m_Output.m_PrimaryUniverse = reference;
    }
    else
        return false;
    // The fields above are written directly, so the registrations are brought in line here, after
    // the last write and once for all port classes.
    port->SyncUniverseRegistrations();
    return true;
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
    // A negative portCount means all ports; a larger one is cut to what the node has, so 8 on a
    // four-port node gives 4.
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
            // The universe advances only for ports that can take the direction. For inputs from 10
            // on a bidirectional, an output-only and an input-only port, the result is 10,
            // disabled, 11. It also advances when SetDirection refuses: Art-Net from 255 sets the
            // first port and leaves the second, offered 256, unchanged.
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
            // Steps beyond the form are skipped, and ports that no step names keep their settings.
            // With first universe 4, a step of offset 2 gets universe 6.
            if (step.m_Port < count)
                SetDirection(node.GetPort(step.m_Port), step.m_Input, firstUniverse + step.m_Offset,
                             universeType);
        }
        break;
    default:
        break;
    }
}
