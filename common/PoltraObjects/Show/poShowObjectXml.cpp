/*
 * Finds and links child nodes of an XML element in document order; AppendLast is Append started
 * from LastChild.
 */
#include "common/PoltraObjects/Show/poShowObjectXml.h"

wxXmlNode* poShowObjectXml::FindChild(wxXmlNode* parent, const wxString& name)
{
    wxXmlNode* child = parent ? parent->GetChildren() : nullptr;
    // Text and comment nodes are passed over.
    while (child && !(child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name))
        child = child->GetNext();
    return child;
}

void poShowObjectXml::Append(wxXmlNode* parent, wxXmlNode* child, wxXmlNode** last)
{
    // AddChild walks to the end, so only the first append of a run pays for it.
    if (*last)
        parent->InsertChildAfter(child, *last);
    else
        parent->AddChild(child);
    *last = child;
}

wxXmlNode* poShowObjectXml::LastChild(wxXmlNode* parent)
{
    wxXmlNode* last = parent ? parent->GetChildren() : nullptr;
    while (last && last->GetNext())
        last = last->GetNext();
    return last;
}

void poShowObjectXml::AppendLast(wxXmlNode* parent, wxXmlNode* child)
{
    wxXmlNode* last = LastChild(parent);
    Append(parent, child, &last);
}
