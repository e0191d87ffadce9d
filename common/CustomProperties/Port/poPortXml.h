#pragma once

#include "common/CustomProperties/Port/poPortUniverse.h"

#include <wx/string.h>

class wxXmlNode;

// The small pieces every port element is made of: numbers read as a
// leading decimal integer, attributes with a default, and the universe
// children ("UniverseID", "UniverseType"). The names and words are fixed
// texts, never translated, so that a show opens in any language.
namespace poPortXml
{
// A decimal integer from the start of the text (blanks and a sign allowed);
// 0 when there is no digit.
int ReadNumber(const wxString& text);
wxString Attribute(const wxXmlNode* element, const wxString& name, const wxString& fallback);
int NumberAttribute(const wxXmlNode* element, const wxString& name, int fallback);
// A new child put first among the parent's children.
wxXmlNode* AddChild(wxXmlNode* parent, const wxString& name);
// "UniverseID" always, "UniverseType" for the three types.
void WriteUniverse(wxXmlNode* element, const poPortUniverse& universe);
// "UniverseID" (default -1) and "UniverseType" (an unknown word keeps the
// type).
void ReadUniverse(const wxXmlNode* element, poPortUniverse& universe);
wxXmlNode* FindChild(const wxXmlNode* parent, const wxString& name);
wxString TypeText(int type);
} // namespace poPortXml
