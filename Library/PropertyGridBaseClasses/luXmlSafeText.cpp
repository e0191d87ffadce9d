/*
 * Drops the characters that XML cannot carry, from single texts or from a whole node tree. Clean
 * does the filtering; CleanTree walks down the elements, writes back only the values that changed
 * and reports whether there were any.
 */
#include "Library/PropertyGridBaseClasses/luXmlSafeText.h"

#include <wx/xml/xml.h>

bool luXmlSafeText::IsAllowed(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    if (code < 0x20)
        return code == 0x9 || code == 0xA || code == 0xD;
    if (code <= 0xD7FF)
        return true;
    if (code < 0xE000)
        return false; // surrogates
    if (code <= 0xFFFD)
        return true;
    // 0xFFFE and 0xFFFF lie between the two ranges and are refused.
    return code >= 0x10000 && code <= 0x10FFFF;
}

wxString luXmlSafeText::Clean(const wxString& text)
{
    // Nearly every text is clean: look before copying.
    wxString::const_iterator it = text.begin();
    while (it != text.end() && IsAllowed(*it))
        ++it;
    if (it == text.end())
        return text;
    // Copies the part before the first refused character in one piece; the loop goes on from that
    // character.
    wxString result(text.begin(), it);
    for (; it != text.end(); ++it)
    {
        if (IsAllowed(*it))
            result += *it;
    }
    return result;
}

namespace
{
bool CleanInPlace(wxString& text)
{
    wxString clean = luXmlSafeText::Clean(text);
    // Clean only removes characters, so an equal length means an unchanged text.
    if (clean.length() == text.length())
        return false;
    text = clean;
    return true;
}
} // namespace

bool luXmlSafeText::CleanTree(wxXmlNode* element)
{
    bool dropped = false;
    if (!element)
        return dropped;
    for (wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext())
    {
        wxString value = attribute->GetValue();
        if (CleanInPlace(value))
        {
            attribute->SetValue(value);
            dropped = true;
        }
    }
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        // The recursive call stands left of the || so that it runs even when something was dropped
        // before; the other way round, later elements would be skipped.
        if (child->GetType() == wxXML_ELEMENT_NODE)
            dropped = CleanTree(child) || dropped;
        else if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
        {
            wxString content = child->GetContent();
            if (CleanInPlace(content))
            {
                child->SetContent(content);
                dropped = true;
            }
        }
    }
    return dropped;
}
