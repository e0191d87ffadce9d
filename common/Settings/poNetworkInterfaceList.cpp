/*
 * Turns the host's adapters into six parallel lists that share one index, and answers questions
 * about an interface choice from them. Read empties and refills the lists; until it has run they
 * are empty, so a choice yields no more than the two wide targets. A selection is one higher than
 * its list index, with 0 standing for all interfaces, and the methods that take one check its
 * range before they index. Loopback is listed like the rest and is filtered out later, when a
 * question is asked.
 */
#include "common/Settings/poNetworkInterfaceList.h"

#include "Platform/luHostInterface.h"
#include "Platform/luIpv4Address.h"

#include <algorithm>

namespace
{
// The source lives in a function-local static, so it is constructed on first use, even when
// SetAdapterSource runs during the start-up of another module.
poNetworkInterfaceList::AdapterSource& Source()
{
    static poNetworkInterfaceList::AdapterSource source;
    return source;
}

bool IsLoopback(uint32_t address)
{
    return (address >> 24) == 127;
}

void AddOnce(wxArrayString& list, const wxString& text)
{
    if (list.Index(text) == wxNOT_FOUND)
        list.Add(text);
}
} // namespace

std::vector<poNetworkAdapter> poNetworkInterfaceList::GetNetworkAdapters(size_t room)
{
    std::vector<poNetworkAdapter> adapters;
    for (const luHostInterface& host : luHostInterface::ListUp())
    {
        // An interface name seen before is skipped, which keeps the first address reported under
        // that name.
        bool known = false;
        for (const poNetworkAdapter& adapter : adapters)
            known = known || adapter.m_Description == host.m_Name;
        if (known)
            continue;
        if (adapters.size() == room)
            break;
        poNetworkAdapter adapter;
        adapter.m_Description = host.m_Name;
        adapter.m_Address = host.m_Address;
        adapter.m_Mask = host.m_Mask;
        adapters.push_back(adapter);
    }
    return adapters;
}

void poNetworkInterfaceList::SetAdapterSource(const AdapterSource& source)
{
    Source() = source;
}

bool poNetworkInterfaceList::Read()
{
    // An empty std::function tests false, which is how a null source leads back to
    // GetNetworkAdapters.
    return Read(Source() ? Source()(kMaxAdapters) : GetNetworkAdapters(kMaxAdapters));
}

bool poNetworkInterfaceList::Read(const std::vector<poNetworkAdapter>& adapters)
{
    // The old numbers are copied before the lists are cleared, for the comparison at the end.
    const std::vector<uint32_t> oldBroadcasts = m_BroadcastNumbers;
    const std::vector<uint32_t> oldMasks = m_Masks;
    const std::vector<uint32_t> oldAddresses = m_Addresses;
    m_BroadcastTexts.Clear();
    m_BroadcastNumbers.clear();
    m_Addresses.clear();
    m_Masks.clear();
    m_Names.Clear();
    m_Labels.Clear();
    // The limit counts adapters looked at, not adapters listed: one skipped below still uses up
    // one of the ten places.
    for (size_t i = 0; i < adapters.size() && i < kMaxAdapters; ++i)
    {
        const poNetworkAdapter& adapter = adapters[i];
        // Skipping happens before anything is added, so the six lists stay equally long and one
        // index means the same interface in each.
        if ((adapter.m_Address >> 24) >= 224)
            continue;
        const uint32_t broadcast = adapter.m_Address | ~adapter.m_Mask;
        const wxString broadcastText = luIpv4Address::ToText(broadcast);
        m_BroadcastTexts.Add(broadcastText);
        m_BroadcastNumbers.push_back(broadcast);
        m_Masks.push_back(adapter.m_Mask);
        m_Addresses.push_back(adapter.m_Address);
        m_Names.Add(adapter.m_Description);
        m_Labels.Add(adapter.m_Description + " (IP: " + luIpv4Address::ToText(adapter.m_Address) +
                     ", Broadcast Addr.: " + broadcastText + ")");
    }
    // The vectors are compared element by element, so an adapter that appears, goes or changes
    // places with a different one also counts as a change.
    return m_BroadcastNumbers != oldBroadcasts || m_Masks != oldMasks || m_Addresses != oldAddresses;
}

wxArrayString poNetworkInterfaceList::BuildTargets(int selection) const
{
    wxArrayString targets;
    // Testing for a positive selection first keeps the subtraction from wrapping round in the
    // cast. Selection 2 takes index 1; a loopback interface chosen here is returned like any
    // other.
    if (selection > 0 && static_cast<size_t>(selection - 1) < m_BroadcastTexts.size())
    {
        targets.Add(m_BroadcastTexts[selection - 1]);
        return targets;
    }
    if (selection == 0)
    {
        for (size_t i = 0; i < m_BroadcastTexts.size(); ++i)
        {
            if (!IsLoopback(m_Addresses[i]))
                AddOnce(targets, m_BroadcastTexts[i]);
        }
    }
    AddOnce(targets, "2.255.255.255");
    AddOnce(targets, "255.255.255.255");
    return targets;
}

int poNetworkInterfaceList::FindSelection(const wxString& name) const
{
    // Tested before the list, so an interface that happens to be called "All" cannot be selected
    // by its name.
    if (name == kAllName)
        return 0;
    for (size_t i = 0; i < m_Names.size(); ++i)
    {
        if (m_Names[i] == name)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// The reverse of FindSelection. When it returns false, the caller's text is left as it was.
bool poNetworkInterfaceList::GetNameOfSelection(int selection, wxString* name) const
{
    if (selection == 0)
    {
        *name = kAllName;
        return true;
    }
    if (selection > 0 && static_cast<size_t>(selection - 1) < m_Names.size())
    {
        *name = m_Names[selection - 1];
        return true;
    }
    return false;
}

wxArrayString poNetworkInterfaceList::GetChoices() const
{
    // The order matches the selection numbers: entry 0 is all interfaces, entry i is interface i -
    // 1.
    wxArrayString choices;
    choices.Add(kAllChoice);
    for (const wxString& label : m_Labels)
        choices.Add(label);
    return choices;
}

std::vector<uint32_t> poNetworkInterfaceList::GetInterfaceBroadcasts(int selection) const
{
    std::vector<uint32_t> broadcasts;
    for (size_t i = 0; i < m_Addresses.size(); ++i)
    {
        // The choice only lets loopback in; unlike in BuildTargets, choosing one interface does
        // not leave out the others.
        const bool chosen = selection > 0 && static_cast<size_t>(selection - 1) == i;
        if (IsLoopback(m_Addresses[i]) && !chosen)
            continue;
        if (std::find(broadcasts.begin(), broadcasts.end(), m_BroadcastNumbers[i]) == broadcasts.end())
            broadcasts.push_back(m_BroadcastNumbers[i]);
    }
    return broadcasts;
}

void poNetworkInterfaceList::GetReachableNetworks(int selection, std::vector<uint32_t>* addresses,
                                                  std::vector<uint32_t>* masks) const
{
    // Both results are refilled in step, so entry i of one belongs to entry i of the other. Equal
    // networks are not merged.
    addresses->clear();
    masks->clear();
    for (size_t i = 0; i < m_Addresses.size(); ++i)
    {
        const bool chosen = selection > 0 && static_cast<size_t>(selection - 1) == i;
        if (IsLoopback(m_Addresses[i]) && !chosen)
            continue;
        addresses->push_back(m_Addresses[i]);
        masks->push_back(m_Masks[i]);
    }
}
