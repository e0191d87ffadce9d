/*
 * Each setter reads the ID, lets the base class store the new one and then calls NoteChange, so
 * the indexes hear of a change only after it took effect.
 */
#include "common/PoltraObjects/Network/poNetworkItemIdProperty.h"

#include "common/PoltraObjects/Network/poNetworkItemIndex.h"

void poNetworkItemIdProperty::SetValue(uint32_t value)
{
    const uint32_t before = GetValue();
    luUIntProperty::SetValue(value);
    NoteChange(before);
}

bool poNetworkItemIdProperty::SetValueFromGrid(wxPGProperty* item, luProperty* previous)
{
    const uint32_t before = GetValue();
    const bool adjusted = luUIntProperty::SetValueFromGrid(item, previous);
    NoteChange(before);
    return adjusted;
}

void poNetworkItemIdProperty::RestoreValue(void* copy)
{
    const uint32_t before = GetValue();
    luUIntProperty::RestoreValue(copy);
    NoteChange(before);
}

void poNetworkItemIdProperty::SetVariant(const wxVariant& value, int index)
{
    const uint32_t before = GetValue();
    luUIntProperty::SetVariant(value, index);
    NoteChange(before);
}

void poNetworkItemIdProperty::NoteChange(uint32_t before)
{
    // The stored value is compared, not the input, so setting the same ID again refiles nothing.
    if (GetValue() != before && GetOwner())
        poNetworkItemIndex::NoteKeysChanged(GetOwner());
}
