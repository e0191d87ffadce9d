/*
 * An unsigned number property that also knows whether its value has been read from the device.
 * While it is unread, its variant is a string instead of a number, and the grid item, the write
 * back from the grid and the item update all tell the two states apart by that variant type.
 * SetReading and ForgetReading change value and state together.
 */
#include "common/CustomProperties/Rdm/poRdmReadingProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"

#include <wx/intl.h>
#include <wx/propgrid/props.h>

wxIMPLEMENT_DYNAMIC_CLASS(poRdmReadingProperty, luUIntProperty);

namespace
{
// The grid item: an unsigned number, or the text of a value not read yet.
// The grid writes a changed property's value into its item without
// building it again, so one item takes both.
class ReadingItem : public wxUIntProperty
{
public:
    ReadingItem(const wxString& label, const wxString& name, const wxVariant& value) : wxUIntProperty(label, name)
    {
        SetValue(value);
    }

    wxString ValueToString(wxVariant& value, int argFlags = 0) const override
    {
        // The number formatting of the base class does not fit the "N/A" string, so that is passed
        // through as it is.
        if (value.IsType("string"))
            return value.GetString();
        return wxUIntProperty::ValueToString(value, argFlags);
    }
};

struct ReadingCopy : luValueCopy
{
    ReadingCopy(uint32_t value, bool read) : m_Value(value), m_Read(read) {}
    uint32_t m_Value;
    bool m_Read;
};
} // namespace

wxString poRdmReadingProperty::NotReadText()
{
    return _("N/A");
}

void poRdmReadingProperty::SetRead(bool read)
{
    if (m_Read == read)
        return;
    m_Read = read;
    // The grid writes marked values only: 0 read after 0 unread changes
    // what it shows too.
    SetChanged(true);
}

void poRdmReadingProperty::SetReading(unsigned value)
{
    SetValue(value);
    SetRead(true);
}

void poRdmReadingProperty::ForgetReading()
{
    // The number is reset as well, so no old reading stays behind the "N/A" text.
    SetValue(0);
    SetRead(false);
}

wxPGProperty* poRdmReadingProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* item = new ReadingItem(m_Label, m_Name, GetVariant());
    item->SetAttribute(wxPG_UINT_BASE, static_cast<long>(m_Base));
    // The spin editor is for decimal values only; other bases are typed as text under rules for
    // that base.
    if (m_Base == 10)
        UseSpinEditor(item);
    else
        UseTextRules(item, m_Base);
    // Without a grid the item is returned unattached, and the caller has to place it.
    if (grid)
        grid->Append(item);
    return item;
}

bool poRdmReadingProperty::SetValueFromGrid(wxPGProperty* item, luProperty* previous)
{
    // A string means the item still shows "N/A" and no number was entered, so the property stays
    // unread.
    if (!item || item->GetValue().IsType("string"))
        return false;
    const bool corrected = luUIntProperty::SetValueFromGrid(item, previous);
    // What the user typed is what the device is told.
    SetRead(true);
    return corrected;
}

void* poRdmReadingProperty::CloneValue()
{
    return static_cast<luValueCopy*>(new ReadingCopy(m_Value, m_Read));
}

void poRdmReadingProperty::RestoreValue(void* copy)
{
    if (!copy)
        return;
    // An unchecked cast: copy must come from CloneValue of this class. The members are set
    // directly, so SetRead does not mark the property as changed here.
    const ReadingCopy* reading = static_cast<const ReadingCopy*>(static_cast<luValueCopy*>(copy));
    m_Value = reading->m_Value;
    m_Read = reading->m_Read;
}

void poRdmReadingProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item)
        return;
    const bool itemRead = !item->GetValue().IsType("string");
    // If one side is a number and the other "N/A", the item shows neither and becomes unspecified.
    // If both are unread, it already has the right text.
    if (itemRead != m_Read)
        item->SetValueToUnspecified();
    else if (m_Read)
        luUIntProperty::UpdateGridProperty(item);
}

wxString poRdmReadingProperty::GetValueAsString() const
{
    return m_Read ? luUIntProperty::GetValueAsString() : NotReadText();
}

int poRdmReadingProperty::Compare(const luProperty* other) const
{
    const poRdmReadingProperty* reading = dynamic_cast<const poRdmReadingProperty*>(other);
    // Unread sorts before every number, 0 included: unread against a read 0 gives -1. Two unread
    // values are equal whatever m_Value holds.
    if (reading && reading->m_Read != m_Read)
        return m_Read ? 1 : -1;
    if (reading && !m_Read)
        return 0;
    return luUIntProperty::Compare(other);
}

wxVariant poRdmReadingProperty::GetVariant() const
{
    // The string type is the mark of an unread value, so a translated "N/A" works just as well.
    return m_Read ? luUIntProperty::GetVariant() : wxVariant(NotReadText());
}
