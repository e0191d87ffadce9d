#pragma once

#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"

#include <vector>

// The program-wide pieces a network item works with: the pool with its two
// lists, the log and the host's networks (restored afterwards). Time is
// driven by hand with Seconds().
struct poNetworkItemFixture : poPoolFixture
{
    static constexpr uint32_t kHost = 0x0A000005;  // 10.0.0.5
    static constexpr uint32_t kMask = 0xFFFFFF00;  // 255.255.255.0
    static constexpr uint32_t kNodeA = 0x0A000001; // 10.0.0.1
    static constexpr uint32_t kNodeB = 0x0A000002; // 10.0.0.2
    static constexpr uint32_t kFar = 0xC0A80114;   // 192.168.1.20

    poNetworkItemFixture()
    {
        poNetworkItem::GetHostNetworks(&m_SavedAddresses, &m_SavedMasks);
        poNetworkItem::SetHostNetworks({kHost}, {kMask});
    }

    ~poNetworkItemFixture() override
    {
        // The items go before the host's networks are restored.
        ClearPool();
        poNetworkItem::SetHostNetworks(m_SavedAddresses, m_SavedMasks);
    }

    template <typename T = poNetworkItem> T* AddItem(const wxString& name = "Item")
    {
        T* item = new T;
        item->SetName(name);
        m_Pool.Add(item, true);
        return item;
    }

    // Ticks the item through whole seconds of 50 ms main-timer ticks.
    static void Seconds(poNetworkItem* item, int seconds = 1)
    {
        for (int i = 0; i < seconds * 20; ++i)
            item->OnTick(50);
    }

    wxString LastLog() const { return m_Log.GetCount() ? m_Log.GetEntries().front().m_Message : wxString(); }

    std::vector<uint32_t> m_SavedAddresses;
    std::vector<uint32_t> m_SavedMasks;
};
