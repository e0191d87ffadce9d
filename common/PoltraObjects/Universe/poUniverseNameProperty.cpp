/*
 * Passes each way of storing the text on to the base property and then tells the universe through
 * NameStored. The base call comes first in each method, because the universe would otherwise be
 * told while the old text is still in place.
 */
#include "common/PoltraObjects/Universe/poUniverseNameProperty.h"

#include "common/PoltraObjects/Universe/poUniverse.h"

void poUniverseNameProperty::Stored()
{
    // Without a universe the text is stored all the same and nobody is told.
    if (m_Universe)
        m_Universe->NameStored();
}

void poUniverseNameProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                                  unsigned flags, const wxString& value)
{
    luStringProperty::Init(owner, label, name, flags, value);
    Stored();
}

void poUniverseNameProperty::SetValue(const wxString& value)
{
    luStringProperty::SetValue(value);
    Stored();
}

void poUniverseNameProperty::AssignValue(const wxString& value)
{
    luStringProperty::AssignValue(value);
    Stored();
}

void poUniverseNameProperty::SetMaxLength(int length)
{
    luStringProperty::SetMaxLength(length);
    Stored();
}

bool poUniverseNameProperty::SetValueFromGrid(wxPGProperty* item, luProperty* previous)
{
    // The base's answer is held over the notice and returned unchanged; the universe is told
    // whichever answer it is.
    const bool rewrite = luStringProperty::SetValueFromGrid(item, previous);
    Stored();
    return rewrite;
}

void poUniverseNameProperty::RestoreValue(void* copy)
{
    luStringProperty::RestoreValue(copy);
    Stored();
}

void poUniverseNameProperty::SetVariant(const wxVariant& value, int index)
{
    luStringProperty::SetVariant(value, index);
    Stored();
}
