#pragma once

#include "common/PoltraObjects/Universe/poUniverseSender.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

// The senders of one universe, keyed by address and CID.
//
// A frame finds its sender in constant time, whatever the number of
// records; a known sender costs no allocation. The table holds at most
// its capacity: a new sender then takes the place (and the memory) of the
// record heard least recently, so that a flood of spoofed source addresses
// neither grows the universe nor pushes out the console that keeps
// sending. A record taken out is kept for the next new sender rather than
// freed, so a pointer to a record stays valid (though it may come to hold
// another sender) as long as the table lives, and the table never holds
// more memory than its capacity in records. The table does no locking:
// its universe guards it.
class poUniverseSenderTable
{
public:
    // A real universe has a handful of senders (a console, its backup, a
    // few nodes or input ports); 64 leaves ample room for large merges
    // while keeping the sender text readable and the per-second pass and
    // the eviction scan short.
    static constexpr size_t kDefaultCapacity = 64;

    typedef std::vector<std::unique_ptr<poUniverseSender>> Records;

    explicit poUniverseSenderTable(size_t capacity = kDefaultCapacity);

    poUniverseSender* Find(const poUniverseSenderKey& key) const;
    // A new record for the key, the newest of the table (the caller has
    // made sure there is none yet). When the table is full, the record
    // heard least recently goes first and its memory is reused.
    poUniverseSender* Add(const poUniverseSenderKey& key);
    // Deletes the records for which remove(record) is true; returns how many.
    template <typename Remove> size_t RemoveIf(Remove remove)
    {
        size_t removed = 0;
        for (auto it = m_Records.begin(); it != m_Records.end();)
        {
            if (!remove(static_cast<const poUniverseSender&>(**it)))
            {
                ++it;
                continue;
            }
            m_Index.erase((*it)->GetKey());
            m_Spare.push_back(std::move(*it));
            it = m_Records.erase(it);
            ++removed;
        }
        return removed;
    }
    void Clear();

    size_t GetCount() const { return m_Records.size(); }
    bool IsEmpty() const { return m_Records.empty(); }
    size_t GetCapacity() const { return m_Capacity; }
    // The records, oldest first.
    const Records& GetRecords() const { return m_Records; }
    // Null when empty.
    poUniverseSender* GetNewest() const { return m_Records.empty() ? nullptr : m_Records.back().get(); }

    // True the first time it is asked after the table had to drop a
    // record for a new sender; false ever after, so that a flood is
    // reported once.
    bool TakeOverflowNotice();

private:
    size_t m_Capacity;
    Records m_Records;
    // Records taken out, ready for new senders.
    Records m_Spare;
    std::unordered_map<poUniverseSenderKey, poUniverseSender*, poUniverseSenderKeyHash> m_Index;
    bool m_Overflowed = false;
    bool m_OverflowReported = false;
};
