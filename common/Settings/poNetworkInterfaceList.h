#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

// One network adapter as the system reports it: its name and its first IPv4
// address and mask (numeric form, first octet most significant).
struct poNetworkAdapter
{
    wxString m_Description;
    uint32_t m_Address = 0;
    uint32_t m_Mask = 0;
};

// The host's IPv4 interfaces as the interface choice lists them, and the
// broadcast targets made from that choice. At most ten adapters are looked
// at, in the system's order; multicast and reserved addresses (first octet
// 224 and up) are left out. A loopback interface is listed, so that the
// program can be pointed at devices simulated on this machine, but it is
// no target of "all interfaces" and a network of the reachability test
// only while it is the chosen interface.
// GUI thread.
class poNetworkInterfaceList
{
public:
    static constexpr size_t kMaxAdapters = 10;
    static constexpr const char* kAllChoice = "Use all network interfaces";
    static constexpr const char* kAllName = "All";

    typedef std::function<std::vector<poNetworkAdapter>(size_t room)> AdapterSource;

    // The adapters of this host: the first IPv4 address of each interface
    // that is up, at most room of them.
    static std::vector<poNetworkAdapter> GetNetworkAdapters(size_t room);
    // Where Read takes the adapters from (tests give their own); null
    // restores GetNetworkAdapters.
    static void SetAdapterSource(const AdapterSource& source);

    // Reads the adapters again; true when an address, mask or broadcast
    // address changed (a changed name alone is no change).
    bool Read();
    bool Read(const std::vector<poNetworkAdapter>& adapters);

    // The targets of a choice: 0 every listed broadcast address (each once,
    // loopback left out), then 2.255.255.255 and 255.255.255.255 unless
    // present; i > 0 the broadcast address of interface i - 1 alone; a
    // choice past the list the two wide targets.
    wxArrayString BuildTargets(int selection) const;
    // The choice that a stored interface name selects: "All", and a name
    // no listed interface carries, select 0.
    int FindSelection(const wxString& name) const;
    // The name to store for a choice; false for a choice past the list.
    bool GetNameOfSelection(int selection, wxString* name) const;
    // "Use all network interfaces", then one label per listed interface.
    wxArrayString GetChoices() const;

    size_t GetCount() const { return m_Names.size(); }
    const wxArrayString& GetBroadcastTexts() const { return m_BroadcastTexts; }
    const std::vector<uint32_t>& GetBroadcastNumbers() const { return m_BroadcastNumbers; }
    const std::vector<uint32_t>& GetAddresses() const { return m_Addresses; }
    const std::vector<uint32_t>& GetMasks() const { return m_Masks; }
    const wxArrayString& GetNames() const { return m_Names; }
    const wxArrayString& GetLabels() const { return m_Labels; }
    // What the reachability test of the network items judges by: the
    // listed networks without loopback, and the network of the chosen
    // interface (selection i > 0: interface i - 1) even when that is
    // loopback, so that devices simulated on this machine are read.
    void GetReachableNetworks(int selection, std::vector<uint32_t>* addresses,
                              std::vector<uint32_t>* masks) const;
    // The broadcast address of each listed interface (numeric form) that
    // the firmware updater queries besides 255.255.255.255: loopback's only
    // while it is the chosen interface (selection i > 0: interface i - 1).
    std::vector<uint32_t> GetInterfaceBroadcasts(int selection) const;

private:
    wxArrayString m_BroadcastTexts;
    std::vector<uint32_t> m_BroadcastNumbers;
    std::vector<uint32_t> m_Addresses;
    std::vector<uint32_t> m_Masks;
    wxArrayString m_Names;
    wxArrayString m_Labels;
};
