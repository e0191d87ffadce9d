#pragma once

#include "Library/PropertyGridBaseClasses/luOrderedMultimap.h"
#include "Library/PropertyGridBaseClasses/luPoolIndex.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class luObjectWithProperties;
class luPool;
class poNetworkItem;

// The network items of a pool by the keys that received data looks them up
// by: address, address and MAC, ID, and the addresses of their sender
// records. Every poll reply and node-protocol answer is matched to its item
// through it, so that one costs the same in a show of ten objects and in
// one of thousands of fixtures, universes and devices.
//
// Kept with the pool (luPool::AttachIndex): it hears of every item that
// enters or leaves the pool, with or without a notice, inside a bulk update
// too, and an item tells it at once when its address, MAC, ID or sender
// records change (NoteKeysChanged), so a lookup is exact at every moment.
// The items of one key are listed in pool order (the order in which they
// entered the pool), so that the first item of the show with a key is the
// one a walk of the pool would find first.
//
// Made and attached at the first lookup of a pool (which reads the pool
// once) and gone with the pool. GUI thread only, as the pool.
class poNetworkItemIndex : public luPoolIndex
{
public:
    typedef std::vector<poNetworkItem*> Items;

    // The index of the pool, made at the first call; null for no pool.
    static poNetworkItemIndex* Of(luPool* pool);

    // The items with that address, in pool order.
    const Items& AtAddress(uint32_t address) const;
    // The items with that ID, in pool order.
    const Items& WithId(uint32_t id) const;
    // The first item with that address and exactly that MAC (0:0 for an
    // item that has none recorded); null for none.
    poNetworkItem* FirstWithMac(uint32_t address, uint32_t macLow, uint32_t macHigh) const;
    // The first item with that address whose MAC is that one or none.
    poNetworkItem* FirstWithMacOrNone(uint32_t address, uint32_t macLow, uint32_t macHigh) const;
    // The first item with a sender record from that address; null for none.
    poNetworkItem* FirstWithSender(uint32_t address) const;
    // Of two items (either may be null), the one earlier in the pool.
    poNetworkItem* Earlier(poNetworkItem* a, poNetworkItem* b) const;
    bool Holds(const poNetworkItem* item) const;
    // The network items the pool holds.
    size_t GetCount() const { return m_Entries.size(); }
    // How many keys of each kind hold items (what the index's memory
    // follows).
    size_t GetKeyCount() const;

    // The item's address, MAC, ID or sender records changed: every index
    // that holds it files it anew.
    static void NoteKeysChanged(const luObjectWithProperties* item);
    // The item goes: no index holds it any more.
    static void NoteGone(const luObjectWithProperties* item);

    void OnEntered(luObjectWithProperties* object) override;
    void OnLeft(luObjectWithProperties* object) override;
    void OnCleared() override;
    void OnPoolGone() override;

private:
    // The keys the item is filed under, as they were when it was filed.
    struct Entry
    {
        poNetworkItem* m_Item = nullptr;
        uint64_t m_Order = 0;
        uint32_t m_Address = 0;
        uint32_t m_MacLow = 0;
        uint32_t m_MacHigh = 0;
        uint32_t m_Id = 0;
        // Distinct, ascending.
        std::vector<uint32_t> m_SenderAddresses;
    };
    struct MacKey
    {
        uint32_t m_Address;
        uint32_t m_MacLow;
        uint32_t m_MacHigh;
        bool operator==(const MacKey& other) const
        {
            return m_Address == other.m_Address && m_MacLow == other.m_MacLow && m_MacHigh == other.m_MacHigh;
        }
    };
    struct MacKeyHash
    {
        size_t operator()(const MacKey& key) const;
    };
    typedef std::unordered_map<const luObjectWithProperties*, Entry> Entries;
    template <typename Key, typename Hash = std::hash<Key>>
    using ItemsByKey = luOrderedMultimap<Key, poNetworkItem*, Hash>;

    explicit poNetworkItemIndex(luPool* pool);

    // The item's keys as they are now.
    static Entry ReadKeys(poNetworkItem* item, uint64_t order);
    void File(const Entry& entry);
    void Unfile(const Entry& entry);
    void Refile(Entry& entry);
    // Files the item under the key at its place in pool order.
    template <typename Map, typename Key> void Put(Map& map, const Key& key, const Entry& entry);
    template <typename Map, typename Key> static void Take(Map& map, const Key& key, poNetworkItem* item);
    uint64_t OrderOf(const poNetworkItem* item) const;
    void Forget(const luObjectWithProperties* object);

    luPool* m_Pool;
    Entries m_Entries;
    ItemsByKey<uint32_t> m_ByAddress;
    ItemsByKey<uint32_t> m_ById;
    ItemsByKey<uint32_t> m_BySender;
    ItemsByKey<MacKey, MacKeyHash> m_ByMac;
    uint64_t m_NextOrder = 1;
};
