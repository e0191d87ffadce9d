#pragma once

#include "common/RDM/poRdmUid.h"
#include "common/RDM/poRdmUidMap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The RDM devices one transport reaches (a node port, or another maker's
// Art-Net gateway): the root devices its device tables listed, in the
// order they were first listed, each with the port-address of the table
// that listed it last, and the sub-devices their roots made. A device is
// found by its UID (and sub-device number) through hash indexes, so that a
// table or a reply costs the same however many devices the transport
// reaches; the sub-devices of a root are kept with its UID, so renewing a
// root costs what its own family holds. The table does not own the
// devices. GUI thread only.
//
// A removed root leaves a gap in the listing order that is closed at the
// next look by place, so that taking a thousand devices out one by one
// costs in proportion to them, not to the table each time.
//
// Device: any class with const uint8_t* GetRawUid() const (6 bytes, wire
// order), int GetSubDevice() const and void SetLifetime(int).
template <class Device> class poRdmDeviceTable
{
public:
    // Lists a root device under its UID with the port-address of the table
    // that named it; false (nothing changed) when a root of that UID is
    // listed already or there is no device.
    bool AddRoot(Device* device, int portAddress)
    {
        if (!device || m_Keys.count(device))
            return false;
        const uint64_t uid = poRdmUid::ToNumber(device->GetRawUid());
        if (!m_RootPlaces.Insert(uid, m_Roots.size()))
            return false;
        m_Roots.push_back(Root{device, uid, portAddress});
        m_Keys.emplace(device, Entry{Key(uid, 0), true});
        return true;
    }

    // Keeps a sub-device with its root's UID; a device kept already is
    // not kept twice.
    void AddSub(Device* device)
    {
        if (!device || m_Keys.count(device))
            return;
        const uint64_t key = Key(poRdmUid::ToNumber(device->GetRawUid()), device->GetSubDevice());
        m_Keys.emplace(device, Entry{key, false});
        m_Subs[RootOf(key)].push_back(device);
        m_SubByKey.emplace(key, device);
        ++m_SubCount;
    }

    // A table named the UID again: the root and its sub-devices live for
    // lifetime more, and the root answers through the table's
    // port-address from now on. The root, or null when none is listed.
    Device* Renew(const uint8_t* uid, int lifetime, int portAddress)
    {
        const uint64_t number = poRdmUid::ToNumber(uid);
        const size_t* place = m_RootPlaces.Find(number);
        if (!place)
            return nullptr;
        Root& root = m_Roots[*place];
        root.m_PortAddress = portAddress;
        root.m_Device->SetLifetime(lifetime);
        // Most transports reach no sub-devices: no look for a family then.
        if (m_Subs.empty())
            return root.m_Device;
        const auto subs = m_Subs.find(number);
        if (subs != m_Subs.end())
        {
            for (Device* sub : subs->second)
                sub->SetLifetime(lifetime);
        }
        return root.m_Device;
    }

    // The root (subDevice 0) or sub-device with the UID; null when none.
    Device* Find(const uint8_t* uid, int subDevice) const
    {
        if (!uid)
            return nullptr;
        const uint64_t number = poRdmUid::ToNumber(uid);
        if (subDevice == 0)
        {
            const size_t* place = m_RootPlaces.Find(number);
            return place ? m_Roots[*place].m_Device : nullptr;
        }
        const auto sub = m_SubByKey.find(Key(number, subDevice));
        return sub == m_SubByKey.end() ? nullptr : sub->second;
    }

    // The port-address of the table that named the UID last; -1 when no
    // root of the UID is listed.
    int GetPortAddressOf(const uint8_t* uid) const
    {
        const size_t* place = m_RootPlaces.Find(poRdmUid::ToNumber(uid));
        return place ? m_Roots[*place].m_PortAddress : -1;
    }

    bool Contains(const Device* device) const { return m_Keys.count(device) != 0; }

    // The device leaves the table (root or sub-device); false when it was
    // not in it.
    bool Remove(const Device* device)
    {
        const auto found = m_Keys.find(device);
        if (found == m_Keys.end())
            return false;
        const Entry entry = found->second;
        m_Keys.erase(found);
        const uint64_t uid = RootOf(entry.m_Key);
        if (entry.m_IsRoot)
        {
            if (const size_t* place = m_RootPlaces.Find(uid))
            {
                m_Roots[*place].m_Device = nullptr;
                m_RootPlaces.Erase(uid);
                ++m_Gaps;
            }
            // Many gaps are closed at once, so a table that lost most of
            // its devices does not keep their places.
            if (m_Gaps > 64 && m_Gaps > m_Roots.size() / 2)
                CloseGaps();
            return true;
        }
        RemoveSub(device, entry.m_Key);
        return true;
    }

    // Every root device for which lost holds leaves the table, in one pass
    // (their sub-devices stay); returns them in listing order.
    template <class Test> std::vector<Device*> RemoveRootsIf(Test lost)
    {
        std::vector<Device*> removed;
        for (Root& root : m_Roots)
        {
            if (!root.m_Device || !lost(root.m_Device))
                continue;
            removed.push_back(root.m_Device);
            m_Keys.erase(root.m_Device);
            m_RootPlaces.Erase(root.m_Uid);
            root.m_Device = nullptr;
            ++m_Gaps;
        }
        if (!removed.empty())
            CloseGaps();
        return removed;
    }

    void Clear()
    {
        m_Roots.clear();
        m_Gaps = 0;
        m_RootPlaces.Clear();
        m_Subs.clear();
        m_SubByKey.clear();
        m_SubCount = 0;
        m_Keys.clear();
    }

    // The root devices in listing order, then the sub-devices.
    template <class Visit> void ForEachRoot(Visit visit) const
    {
        for (const Root& root : m_Roots)
        {
            if (root.m_Device)
                visit(root.m_Device);
        }
    }
    template <class Visit> void ForEachSub(Visit visit) const
    {
        for (const auto& family : m_Subs)
        {
            for (Device* sub : family.second)
                visit(sub);
        }
    }

    // --- By place in the listing order (views and tests) ---
    size_t GetRootCount() const { return m_Roots.size() - m_Gaps; }
    size_t GetSubCount() const { return m_SubCount; }
    Device* GetRoot(size_t index) const
    {
        CloseGaps();
        return index < m_Roots.size() ? m_Roots[index].m_Device : nullptr;
    }
    uint64_t GetRootUid(size_t index) const
    {
        CloseGaps();
        return index < m_Roots.size() ? m_Roots[index].m_Uid : 0;
    }
    int GetPortAddress(size_t index) const
    {
        CloseGaps();
        return index < m_Roots.size() ? m_Roots[index].m_PortAddress : -1;
    }
    // The place of the root with the UID; -1 when none is listed.
    int IndexOf(const uint8_t* uid) const
    {
        if (!uid)
            return -1;
        CloseGaps();
        const size_t* place = m_RootPlaces.Find(poRdmUid::ToNumber(uid));
        return place ? static_cast<int>(*place) : -1;
    }

private:
    struct Root
    {
        Device* m_Device;
        uint64_t m_Uid;
        int m_PortAddress;
    };
    struct Entry
    {
        uint64_t m_Key;
        bool m_IsRoot;
    };

    // The 48-bit UID above the 16-bit sub-device number.
    static uint64_t Key(uint64_t uid, int subDevice)
    {
        return (uid << 16) | static_cast<uint16_t>(subDevice);
    }
    static uint64_t RootOf(uint64_t key) { return key >> 16; }
    static int SubOf(uint64_t key) { return static_cast<int>(key & 0xFFFF); }

    void RemoveSub(const Device* device, uint64_t key)
    {
        const auto family = m_Subs.find(RootOf(key));
        if (family == m_Subs.end())
            return;
        std::vector<Device*>& subs = family->second;
        const auto kept = std::remove(subs.begin(), subs.end(), device);
        m_SubCount -= static_cast<size_t>(subs.end() - kept);
        subs.erase(kept, subs.end());
        const auto byKey = m_SubByKey.find(key);
        if (byKey != m_SubByKey.end() && byKey->second == device)
        {
            // Another sub-device of the same number (of an earlier root)
            // answers for it from now on.
            m_SubByKey.erase(byKey);
            for (Device* other : subs)
            {
                if (other->GetSubDevice() == SubOf(key))
                {
                    m_SubByKey.emplace(key, other);
                    break;
                }
            }
        }
        if (subs.empty())
            m_Subs.erase(family);
    }

    // Closes the gaps removed roots left, keeping the listing order.
    void CloseGaps() const
    {
        if (m_Gaps == 0)
            return;
        size_t kept = 0;
        for (size_t i = 0; i < m_Roots.size(); ++i)
        {
            if (!m_Roots[i].m_Device)
                continue;
            if (kept != i)
            {
                m_Roots[kept] = m_Roots[i];
                m_RootPlaces.Assign(m_Roots[kept].m_Uid, kept);
            }
            ++kept;
        }
        m_Roots.resize(kept);
        m_Gaps = 0;
    }

    // Places are closed up when looked at (a const look too).
    mutable std::vector<Root> m_Roots;
    mutable size_t m_Gaps = 0;
    // The place of each listed root by UID: a flat map, as every UID of
    // every table is looked up here.
    mutable poRdmUidMap<size_t> m_RootPlaces;
    // The sub-devices by their root's UID, and each by UID and number.
    std::unordered_map<uint64_t, std::vector<Device*>> m_Subs;
    std::unordered_map<uint64_t, Device*> m_SubByKey;
    size_t m_SubCount = 0;
    // What the table holds: each device's key, and whether it is listed
    // as a root.
    std::unordered_map<const Device*, Entry> m_Keys;
};
