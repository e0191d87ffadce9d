/*
 * Translates a port's Art-Net filter list between the list in memory, one bit column of the
 * switch's table and "Universe" XML elements. Write fills the column, Collect scans it, and
 * ReadUniverses and Matches build on Collect. Whether a list is built from the table or from XML,
 * FindOrCreateUniverse is called for each number added. No length is passed, so the table pointer
 * must cover all kUniverses bytes.
 */
#include "common/CustomProperties/Port/poSwitchFilterTable.h"

#include "common/CustomProperties/Port/poPortXml.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/xml/xml.h>

namespace poSwitchFilterTable
{
namespace
{
bool IsPortIndex(int portIndex)
{
    return portIndex >= 0 && portIndex < 8;
}

// Guards the index into the table for Write and Matches: Art-Net 255 passes, Art-Net 256 and -1
// and every sACN number do not.
bool HasByte(const poPortUniverse& universe)
{
    return universe.m_Type == poUNIVERSE_TYPE_ARTNET && universe.m_Number >= 0 &&
           universe.m_Number < kUniverses;
}
} // namespace

void Write(uint8_t* table, int portIndex, bool filtered, const std::vector<poPortUniverse>& universes)
{
    if (!table || !IsPortIndex(portIndex))
        return;
    const uint8_t bit = static_cast<uint8_t>(1u << portIndex);
    // Every byte is visited, so a universe dropped from the list loses its bit. Only this port's
    // bit changes: for port index 2 the mask is 0x04, and clearing it turns 0x07 into 0x03.
    for (int n = 0; n < kUniverses; ++n)
    {
        if (filtered)
            table[n] = static_cast<uint8_t>(table[n] & ~bit);
        else
            table[n] = static_cast<uint8_t>(table[n] | bit);
    }
    if (!filtered)
        return;
    for (const poPortUniverse& universe : universes)
    {
        if (HasByte(universe))
            table[universe.m_Number] = static_cast<uint8_t>(table[universe.m_Number] | bit);
    }
}

std::vector<int> Collect(const uint8_t* table, int portIndex)
{
    std::vector<int> numbers;
    if (!table || !IsPortIndex(portIndex))
        return numbers;
    for (int n = 0; n < kUniverses; ++n)
    {
        if (table[n] & (1u << portIndex))
            numbers.push_back(n);
    }
    return numbers;
}

std::vector<poPortUniverse> ReadUniverses(const uint8_t* table, int portIndex)
{
    std::vector<poPortUniverse> universes;
    for (int n : Collect(table, portIndex))
    {
        FindOrCreateUniverse(n, poUNIVERSE_TYPE_ARTNET);
        universes.push_back({n, poUNIVERSE_TYPE_ARTNET});
    }
    return universes;
}

bool Matches(const uint8_t* table, int portIndex, const std::vector<poPortUniverse>& universes)
{
    // For a list of distinct Art-Net universes, equal counts plus a set bit for each one rule out
    // extra bits: with 3 and 7 set in the table, the list {3} fails on the count. Order does not
    // matter.
    if (!table || !IsPortIndex(portIndex) || Collect(table, portIndex).size() != universes.size())
        return false;
    for (const poPortUniverse& universe : universes)
    {
        // These entries have no bit to test, yet they did count in the size comparison above.
        if (universe.m_Type != poUNIVERSE_TYPE_ARTNET || universe.m_Number == -1)
            continue;
        if (!HasByte(universe) || !(table[universe.m_Number] & (1u << portIndex)))
            return false;
    }
    return true;
}

void SaveUniverses(wxXmlNode* parent, const std::vector<poPortUniverse>& universes)
{
    for (const poPortUniverse& universe : universes)
    {
        wxXmlNode* element = poPortXml::AddChild(parent, "Universe");
        element->AddAttribute("ID", wxString::Format("%d", universe.m_Number));
        if (universe.m_Type == poUNIVERSE_TYPE_SACN)
            element->AddAttribute("UniverseType", "sACN");
        else if (universe.m_Type == poUNIVERSE_TYPE_ARTNET)
            element->AddAttribute("UniverseType", "Art-Net");
    }
}

void LoadUniverses(const wxXmlNode* parent, std::vector<poPortUniverse>& universes)
{
    for (const wxXmlNode* child = parent ? parent->GetChildren() : nullptr; child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "Universe")
            continue;
        // A missing type reads as empty text, matches neither word and skips the element before
        // any universe is created.
        const wxString type = poPortXml::Attribute(child, "UniverseType", wxString());
        int universeType = -1;
        if (type == "sACN")
            universeType = poUNIVERSE_TYPE_SACN;
        else if (type == "Art-Net")
            universeType = poUNIVERSE_TYPE_ARTNET;
        else
            continue;
        const int number = poPortXml::NumberAttribute(child, "ID", 0);
        FindOrCreateUniverse(number, static_cast<poUniverseType>(universeType));
        universes.push_back({number, universeType});
    }
}
} // namespace poSwitchFilterTable
