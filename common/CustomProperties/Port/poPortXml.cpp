/*
 * Reads and writes the small parts of a port's XML through wxXmlNode. Numbers go through one
 * lenient parser, which NumberAttribute applies to attribute text. Universe types are stored as
 * words that WriteUniverse and ReadUniverse both take from TypeText, so the two directions agree.
 * The functions hold no state of their own.
 */
#include "common/CustomProperties/Port/poPortXml.h"

#include <wx/xml/xml.h>

namespace poPortXml
{
int ReadNumber(const wxString& text)
{
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Clamping after every digit keeps the next multiplication well inside long long, so a
        // digit run of any length is fine: "99999999999" gives 2147483647.
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF;
    }
    return static_cast<int>(negative ? -value : value);
}

wxString Attribute(const wxXmlNode* element, const wxString& name, const wxString& fallback)
{
    wxString text;
    if (!element || !element->GetAttribute(name, &text))
        return fallback;
    return text;
}

int NumberAttribute(const wxXmlNode* element, const wxString& name, int fallback)
{
    wxString text;
    if (!element || !element->GetAttribute(name, &text))
        return fallback;
    // The fallback covers only a missing element or attribute; text without a leading number, such
    // as "abc", gives 0.
    return ReadNumber(text);
}

// The parent owns the new child, so callers must not delete it.
wxXmlNode* AddChild(wxXmlNode* parent, const wxString& name)
{
    // The parent constructor puts the child first.
    return new wxXmlNode(parent, wxXML_ELEMENT_NODE, name);
}

wxString TypeText(int type)
{
    switch (type)
    {
    case 0:
        return "sACN";
    case 1:
        return "Art-Net";
    case 2:
        return "Brevant";
    default:
        return wxString();
    }
}

void WriteUniverse(wxXmlNode* element, const poPortUniverse& universe)
{
    element->AddAttribute("UniverseID", wxString::Format("%d", universe.m_Number));
    const wxString type = TypeText(universe.m_Type);
    if (!type.empty())
        element->AddAttribute("UniverseType", type);
}

void ReadUniverse(const wxXmlNode* element, poPortUniverse& universe)
{
    universe.m_Number = NumberAttribute(element, "UniverseID", -1);
    // The default "-1" equals none of the three words, so a missing type leaves m_Type as it was.
    const wxString type = Attribute(element, "UniverseType", "-1");
    for (int t = 0; t < 3; ++t)
    {
        if (type == TypeText(t))
            universe.m_Type = t;
    }
}

wxXmlNode* FindChild(const wxXmlNode* parent, const wxString& name)
{
    for (wxXmlNode* child = parent ? parent->GetChildren() : nullptr; child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            return child;
    }
    return nullptr;
}
} // namespace poPortXml
