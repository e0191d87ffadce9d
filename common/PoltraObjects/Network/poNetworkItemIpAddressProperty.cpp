/*
 * Keeps the owner's stored address in step with the text: the base class takes the new text first,
 * then FollowText derives the address from it. Copies for undo carry both, because an incomplete
 * text cannot give back the address that was stored beside it.
 */
#include "common/PoltraObjects/Network/poNetworkItemIpAddressProperty.h"

#include "common/PoltraObjects/Network/poNetworkItem.h"

namespace
{
// The text and the address the item stored with it.
struct poIpAddressCopy : luValueCopyOf<wxString>
{
    poIpAddressCopy(const wxString& text, uint32_t address) : luValueCopyOf<wxString>(text), m_Address(address)
    {
    }
    uint32_t m_Address;
};
} // namespace

bool poNetworkItemIpAddressProperty::SetValueFromGrid(wxPGProperty* item, luProperty* previous)
{
    const bool adjusted = luStringProperty::SetValueFromGrid(item, previous);
    FollowText();
    return adjusted;
}

void* poNetworkItemIpAddressProperty::CloneValue()
{
    const poNetworkItem* owner = dynamic_cast<const poNetworkItem*>(GetOwner());
    // Converted to luValueCopy* before it becomes void*, because RestoreValue casts back to
    // exactly that type before its dynamic_cast.
    return static_cast<luValueCopy*>(new poIpAddressCopy(m_Value, owner ? owner->GetIpAddress() : 0));
}

void poNetworkItemIpAddressProperty::RestoreValue(void* copy)
{
    if (!copy)
        return;
    luStringProperty::RestoreValue(copy);
    const poIpAddressCopy* saved = dynamic_cast<const poIpAddressCopy*>(static_cast<luValueCopy*>(copy));
    poNetworkItem* owner = dynamic_cast<poNetworkItem*>(GetOwner());
    // The saved address wins over the text; FollowText is the fallback for a copy of another kind.
    if (saved && owner)
        owner->AssignIpAddress(saved->m_Address);
    else
        FollowText();
}

void poNetworkItemIpAddressProperty::SetVariant(const wxVariant& value, int index)
{
    luStringProperty::SetVariant(value, index);
    FollowText();
}

void poNetworkItemIpAddressProperty::FollowText()
{
    poNetworkItem* owner = dynamic_cast<poNetworkItem*>(GetOwner());
    if (owner && owner->HasCompleteIpAddress())
        owner->AssignIpAddress(poNetworkItem::StringToIp(m_Value));
}
