/*
 * Supplies the default behaviour that typed properties inherit: identity, XML reading, undo hooks
 * and the confirmation question. Init ties a property to its owner and derives its key and XML
 * name; loading later finds the attribute by that XML name and hands its text to the type's
 * SetVariant. The value itself lives in the derived types, so the cloning, restoring and grid
 * hooks here do nothing until overridden.
 */
#include "Library/PropertyGridBaseClasses/luProperty.h"

#include "Library/PropertyGridBaseClasses/luKeyAtoms.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"

#include <wx/intl.h>
#include <wx/xml/xml.h>

luProperty::luProperty(luObjectWithProperties* owner) : m_Owner(owner) {}

luProperty::~luProperty()
{
    // The derived part is already gone here, so a virtual call on this property reaches
    // luProperty's own version. FreeValue still works then, because it needs only the copy.
    if (m_Owner && m_Owner->GetUndoController())
        m_Owner->GetUndoController()->PurgeProperty(this);
}

void luProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                      unsigned flags)
{
    m_Label = label;
    m_Owner = owner;
    // The owner must be set first, since SetName notifies it of the key. The XML name below
    // follows the label even when the key differs.
    SetName((name == wxPG_LABEL) ? label : name);
    m_Flags = flags;
    SetXmlName(label);
}

void luProperty::SetName(const wxString& name)
{
    m_Name = name;
    m_KeyAtom = luKeyAtoms::Intern(name);
    // Runs after the name and atom are both updated, so the owner sees a matching pair.
    if (m_Owner)
        m_Owner->OnPropertyRenamed(this);
}

wxPGProperty* luProperty::AddPropertyToPropertyGrid(luPropertyGrid*)
{
    return nullptr;
}

bool luProperty::LoadFromXml(wxXmlNode* objectElement)
{
    if (!objectElement)
        return false;
    if (m_Category.empty())
        return LoadXmlAttribute(objectElement);
    for (wxXmlNode* child = objectElement->GetChildren(); child; child = child->GetNext())
    {
        // The first child element named like the category decides the result; later ones of the
        // same name are not read.
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == m_Category)
            return LoadXmlAttribute(child);
    }
    return false;
}

bool luProperty::LoadXmlAttribute(wxXmlNode* element)
{
    wxString text;
    // A missing attribute keeps the current value: reading it as an empty
    // text would wrap ranged numbers to wrong values.
    if (!element || !element->GetAttribute(m_XmlName, &text))
        return false;
    SetVariant(wxVariant(text), 0);
    // An empty attribute is still stored, yet reported as false.
    return !text.empty();
}

void* luProperty::CloneValue()
{
    return nullptr;
}

void luProperty::RestoreValue(void*) {}

void luProperty::FreeValue(void* copy)
{
    // The virtual destructor releases the typed value; a null copy is harmless.
    delete static_cast<luValueCopy*>(copy);
}

wxString luProperty::DescribeRefusal(const wxVariant&) const
{
    return wxEmptyString;
}

wxString luProperty::GetConfirmText(wxPGProperty* item) const
{
    if (!m_ConfirmText.empty())
        return m_ConfirmText;
    wxString text = _("Are you sure you want to change the ");
    text += m_Label;
    text += _(" from '");
    // The old value comes from the property and the new one from the item, so ask before the edit
    // is applied.
    text += GetValueAsString();
    text += _("' to '");
    if (item)
        text += item->GetValueAsString();
    text += _("'?");
    return text;
}

bool luProperty::OnEvent(luPropertyGrid*, wxWindow*, wxEvent&)
{
    return true;
}

void luProperty::SetExpanded(bool) {}

bool luProperty::HasChildName(const wxString&) const
{
    return false;
}

void luProperty::CopyFrom(const luProperty*) {}

void luProperty::SetXmlName(const wxString& label)
{
    m_XmlName = BlanksToUnderscores(label);
}

wxString luProperty::GetXmlName(const wxString& name) const
{
    if (name.empty())
        return m_XmlName;
    wxString result;
    result.reserve(name.length());
    for (wxUniChar c : name)
    {
        // "A & B" becomes "A__B": both blanks turn into '_' and the '&' is dropped.
        if (c == ' ')
            result += '_';
        else if (c == '&' || c == '\'' || c == '"' || c == '<' || c == '>')
            continue;
        else
            result += c;
    }
    return result;
}

wxArrayString luProperty::SplitString(const wxString& text, wxChar separator)
{
    wxArrayString result;
    wxString rest = text;
    while (!rest.empty())
    {
        const int pos = rest.Find(separator);
        wxString part = pos == wxNOT_FOUND ? rest : rest.Left(pos);
        part.Trim(true).Trim(false);
        result.Add(part);
        if (pos == wxNOT_FOUND)
            rest.clear();
        else
        {
            rest = rest.Mid(pos + 1);
            // Trimming the rest ends the loop after a final separator: "a, ,b, " gives "a", "" and
            // "b". A text of blanks alone is not trimmed beforehand and gives one empty item.
            rest.Trim(true).Trim(false);
        }
    }
    return result;
}

wxString luProperty::BlanksToUnderscores(const wxString& text)
{
    // Every property of every object made passes here: the characters are
    // swapped in place, with no narrow text to convert for the search.
    wxString result = text;
    for (wxString::iterator c = result.begin(); c != result.end(); ++c)
    {
        if (*c == wxUniChar(' '))
            *c = wxUniChar('_');
    }
    return result;
}
