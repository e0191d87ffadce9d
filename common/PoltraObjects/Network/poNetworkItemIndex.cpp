/*
 * Keeps a process-wide list of indexes, one per pool, each filing its network items in four maps:
 * by address, by ID, by sender address and by address with MAC. An entry per item remembers the
 * keys it was filed under and its order number, so it can be taken out again after its live values
 * have changed. Pool callbacks and the static Note functions change the maps, and lookups only
 * read them. Nothing here locks, so all calls must come from one thread.
 */
#include "common/PoltraObjects/Network/poNetworkItemIndex.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"

#include <algorithm>
#include <memory>

namespace
{
// The indexes of the pools that were looked up and still live; a few at
// most (the show's, and the pools of tests). Never destroyed: a pool may
// still go after static destruction.
std::vector<std::unique_ptr<poNetworkItemIndex>>& Indexes()
{
    static auto* indexes = new std::vector<std::unique_ptr<poNetworkItemIndex>>;
    return *indexes;
}

const poNetworkItemIndex::Items& NoItems()
{
    // One shared empty list lets a lookup that finds nothing still return a reference.
    static const poNetworkItemIndex::Items none;
    return none;
}

template <typename Map, typename Key> const poNetworkItemIndex::Items& ItemsOf(const Map& map, const Key& key)
{
    const poNetworkItemIndex::Items* found = map.Find(key);
    return found ? *found : NoItems();
}
} // namespace

size_t poNetworkItemIndex::MacKeyHash::operator()(const MacKey& key) const
{
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined. High 0x11 and low
    // 0x22334455 join to 0x1122334455.
    const uint64_t mac = (static_cast<uint64_t>(key.m_MacHigh) << 32) | key.m_MacLow;
    // The product wraps at 64 bits before the address is mixed in. Two keys with the same hash
    // only cost time, since MacKey compares all three fields.
    return std::hash<uint64_t>()(mac * 0x9E3779B97F4A7C15ull ^ key.m_Address);
}

poNetworkItemIndex::poNetworkItemIndex(luPool* pool) : m_Pool(pool) {}

poNetworkItemIndex* poNetworkItemIndex::Of(luPool* pool)
{
    if (!pool)
        return nullptr;
    for (const std::unique_ptr<poNetworkItemIndex>& index : Indexes())
    {
        if (index->m_Pool == pool)
            return index.get();
    }
    // Told of what enters from now on; what is there already is read once.
    std::unique_ptr<poNetworkItemIndex> made(new poNetworkItemIndex(pool));
    // Stays valid when the list grows: the unique_ptr moves, the index itself does not.
    poNetworkItemIndex* index = made.get();
    Indexes().push_back(std::move(made));
    pool->AttachIndex(index);
    // The walk numbers the items in list order, from 1 up, which is what makes the order numbers
    // stand for pool order.
    for (luObjectWithProperties* object : *pool->GetList())
        index->OnEntered(object);
    return index;
}

void poNetworkItemIndex::OnPoolGone()
{
    // The last call this index gets: it goes with its pool.
    std::vector<std::unique_ptr<poNetworkItemIndex>>& indexes = Indexes();
    for (auto it = indexes.begin(); it != indexes.end(); ++it)
    {
        if (it->get() == this)
        {
            // Taken out of the list first, so that the list is whole again when the index is
            // destroyed at the return. Nothing may touch a member after that.
            std::unique_ptr<poNetworkItemIndex> gone = std::move(*it);
            indexes.erase(it);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Lookups

const poNetworkItemIndex::Items& poNetworkItemIndex::AtAddress(uint32_t address) const
{
    return ItemsOf(m_ByAddress, address);
}

const poNetworkItemIndex::Items& poNetworkItemIndex::WithId(uint32_t id) const
{
    return ItemsOf(m_ById, id);
}

poNetworkItem* poNetworkItemIndex::FirstWithMac(uint32_t address, uint32_t macLow, uint32_t macHigh) const
{
    const Items& items = ItemsOf(m_ByMac, MacKey{address, macLow, macHigh});
    return items.empty() ? nullptr : items.front();
}

poNetworkItem* poNetworkItemIndex::FirstWithMacOrNone(uint32_t address, uint32_t macLow,
                                                      uint32_t macHigh) const
{
    // An item with a different MAC is passed over. If the exact match has order 7 and an item
    // without a MAC has order 3, the latter is returned.
    return Earlier(FirstWithMac(address, macLow, macHigh), FirstWithMac(address, 0, 0));
}

poNetworkItem* poNetworkItemIndex::FirstWithSender(uint32_t address) const
{
    const Items& items = ItemsOf(m_BySender, address);
    return items.empty() ? nullptr : items.front();
}

poNetworkItem* poNetworkItemIndex::Earlier(poNetworkItem* a, poNetworkItem* b) const
{
    if (!a || !b)
        return a ? a : b;
    // An item this index does not hold counts as UINT64_MAX and so loses to one it holds; on a tie
    // the first argument wins.
    return OrderOf(b) < OrderOf(a) ? b : a;
}

bool poNetworkItemIndex::Holds(const poNetworkItem* item) const
{
    return item && m_Entries.find(item) != m_Entries.end();
}

size_t poNetworkItemIndex::GetKeyCount() const
{
    return m_ByAddress.GetKeyCount() + m_ById.GetKeyCount() + m_BySender.GetKeyCount() + m_ByMac.GetKeyCount();
}

uint64_t poNetworkItemIndex::OrderOf(const poNetworkItem* item) const
{
    const auto found = m_Entries.find(item);
    return found == m_Entries.end() ? UINT64_MAX : found->second.m_Order;
}

// ---------------------------------------------------------------------------
// Following the pool and the items

void poNetworkItemIndex::OnEntered(luObjectWithProperties* object)
{
    // The language's own check of the real class: the wx class info of
    // some node models does not name the class they derive from.
    poNetworkItem* item = dynamic_cast<poNetworkItem*>(object);
    // An object already held keeps its entry and its place, so a repeated notice does not file it
    // twice.
    if (!item || m_Entries.find(object) != m_Entries.end())
        return;
    // Numbers are not reused, even after OnCleared. An item that leaves and enters again goes
    // behind those that stayed.
    const Entry entry = ReadKeys(item, m_NextOrder++);
    File(m_Entries.emplace(object, entry).first->second);
}

void poNetworkItemIndex::OnLeft(luObjectWithProperties* object)
{
    Forget(object);
}

void poNetworkItemIndex::OnCleared()
{
    m_Entries.clear();
    m_ByAddress.Clear();
    m_ById.Clear();
    m_BySender.Clear();
    m_ByMac.Clear();
}

void poNetworkItemIndex::Forget(const luObjectWithProperties* object)
{
    // The pointer serves only as a key and is not followed. A second call for the same object
    // finds nothing, so OnLeft and NoteGone may both come, in either order.
    const auto found = m_Entries.find(object);
    if (found == m_Entries.end())
        return;
    // By the keys it was filed under: the item may be half gone.
    Unfile(found->second);
    m_Entries.erase(found);
}

// To be called after the change, because Refile reads the item's current values.
void poNetworkItemIndex::NoteKeysChanged(const luObjectWithProperties* item)
{
    for (const std::unique_ptr<poNetworkItemIndex>& index : Indexes())
    {
        const auto found = index->m_Entries.find(item);
        if (found != index->m_Entries.end())
            index->Refile(found->second);
    }
}

void poNetworkItemIndex::NoteGone(const luObjectWithProperties* item)
{
    for (const std::unique_ptr<poNetworkItemIndex>& index : Indexes())
        index->Forget(item);
}

poNetworkItemIndex::Entry poNetworkItemIndex::ReadKeys(poNetworkItem* item, uint64_t order)
{
    Entry entry;
    entry.m_Item = item;
    entry.m_Order = order;
    entry.m_Address = item->GetIpAddress();
    entry.m_MacLow = item->GetMacLow();
    entry.m_MacHigh = item->GetMacHigh();
    entry.m_Id = item->GetId();
    for (const poNetworkItemSender* sender : item->GetSenders())
        entry.m_SenderAddresses.push_back(sender->m_Address);
    // Senders 30, 10, 30 become 10, 30. The item is then filed once per address, and Refile sees
    // no change when only the order of the records differs.
    std::sort(entry.m_SenderAddresses.begin(), entry.m_SenderAddresses.end());
    entry.m_SenderAddresses.erase(std::unique(entry.m_SenderAddresses.begin(), entry.m_SenderAddresses.end()),
                                  entry.m_SenderAddresses.end());
    return entry;
}

template <typename Map, typename Key> void poNetworkItemIndex::Put(Map& map, const Key& key, const Entry& entry)
{
    // The order of items already filed is asked from m_Entries, so an item must keep its entry as
    // long as a map lists it. With 2 and 9 filed under a key, order 5 goes between them.
    map.Insert(key, entry.m_Item, entry.m_Order, [this](const poNetworkItem* filed) { return OrderOf(filed); });
}

template <typename Map, typename Key>
void poNetworkItemIndex::Take(Map& map, const Key& key, poNetworkItem* item)
{
    map.Erase(key, [item](const poNetworkItem* filed) { return filed == item; });
}

void poNetworkItemIndex::File(const Entry& entry)
{
    Put(m_ByAddress, entry.m_Address, entry);
    Put(m_ById, entry.m_Id, entry);
    Put(m_ByMac, MacKey{entry.m_Address, entry.m_MacLow, entry.m_MacHigh}, entry);
    for (uint32_t address : entry.m_SenderAddresses)
        Put(m_BySender, address, entry);
}

void poNetworkItemIndex::Unfile(const Entry& entry)
{
    Take(m_ByAddress, entry.m_Address, entry.m_Item);
    Take(m_ById, entry.m_Id, entry.m_Item);
    Take(m_ByMac, MacKey{entry.m_Address, entry.m_MacLow, entry.m_MacHigh}, entry.m_Item);
    for (uint32_t address : entry.m_SenderAddresses)
        Take(m_BySender, address, entry.m_Item);
}

void poNetworkItemIndex::Refile(Entry& entry)
{
    // The old order number is kept, so a changed key does not move the item behind others in pool
    // order.
    const Entry now = ReadKeys(entry.m_Item, entry.m_Order);
    if (now.m_Address == entry.m_Address && now.m_MacLow == entry.m_MacLow &&
        now.m_MacHigh == entry.m_MacHigh && now.m_Id == entry.m_Id &&
        now.m_SenderAddresses == entry.m_SenderAddresses)
        return;
    // Must come before the entry is overwritten, as it needs the old keys. When an ID goes from 4
    // to 7, the item would otherwise stay listed under 4.
    Unfile(entry);
    entry = now;
    File(entry);
}
