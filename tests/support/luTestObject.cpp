/*
 * Gives framework tests a property that holds plain text and an object that owns such properties.
 * The object keeps them in unique pointers and registers the raw pointers with its base class, so
 * a pointer returned by AddText or AddCategory is good only while the object lives. Values pass as
 * text between the grid, variants, XML and the copies used for restoring.
 */
#include "tests/support/luTestObject.h"

#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/xml/xml.h>

luTestProperty::luTestProperty(const wxString& label, const wxString& value, unsigned flags, bool category)
    : m_Value(value), m_IsCategory(category)
{
    Init(nullptr, label, wxPG_LABEL, flags);
}

void luTestProperty::SaveToXml(wxXmlNode* categoryElement)
{
    categoryElement->AddAttribute(m_XmlName, m_Value);
}

bool luTestProperty::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    m_Value = item->GetValueAsString();
    return false;
}

void* luTestProperty::CloneValue()
{
    // The copy is a new object that RestoreValue reads but does not delete, so it stays with the
    // caller.
    return new luValueCopyOf<wxString>(m_Value);
}

void luTestProperty::RestoreValue(void* copy)
{
    // The cast is unchecked: copy must be non-null and come from CloneValue of this class.
    m_Value = static_cast<luValueCopyOf<wxString>*>(copy)->m_Value;
}

void luTestProperty::SetVariant(const wxVariant& value, int)
{
    const wxString text = luValueText::VariantToText(value);
    // Only a different text sets the flag, and nothing here clears it: setting "a" over "a" leaves
    // it as it was.
    if (text != m_Value)
        m_Changed = true;
    m_Value = text;
}

void luTestProperty::UpdateGridProperty(wxPGProperty* item)
{
    // An item showing another text becomes unspecified instead of taking this value: with "a" in
    // the item and "b" here, it shows neither.
    if (item->GetValueAsString() != m_Value)
        item->SetValueToUnspecified();
}

int luTestProperty::Compare(const luProperty* other) const
{
    return luValueText::CompareTexts(m_Value, other->GetValueAsString());
}

luTestObject::luTestObject(const wxString& elementName, luPropertyGrid* grid) : luObjectWithProperties(grid)
{
    SetXmlName(elementName);
}

luTestProperty* luTestObject::AddCategory(const wxString& label)
{
    m_Owned.emplace_back(new luTestProperty(label, wxString(), 0, true));
    // The owner is set before the property is registered with the object.
    m_Owned.back()->SetOwner(this);
    AddProperty(m_Owned.back().get());
    return m_Owned.back().get();
}

luTestProperty* luTestObject::AddText(const wxString& label, const wxString& value, unsigned flags)
{
    m_Owned.emplace_back(new luTestProperty(label, value, flags));
    m_Owned.back()->SetOwner(this);
    AddProperty(m_Owned.back().get());
    return m_Owned.back().get();
}

luTestObject* luTestObject::MakeGeneric(const wxString& description, const wxString& name, const wxString& id)
{
    // The caller owns the returned object. The category is added first, so that the three texts
    // follow it in display order.
    luTestObject* object = new luTestObject;
    object->AddCategory("Generic");
    object->AddText("Description", description);
    object->AddText("Name", name);
    object->AddText("ID", id);
    return object;
}
