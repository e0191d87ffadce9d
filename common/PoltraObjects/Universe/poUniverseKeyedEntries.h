#pragma once

#include "Library/PropertyGridBaseClasses/luOrderedMultimap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class poUniverse;
class luObjectWithProperties;

// The universes of a list filed under a key, several under one key in the
// order they joined the list, so that the first of them answers as a walk
// of the list would find it. A universe that is filed anew under another
// key keeps its place in that order: changing a key does not move it in the
// list. The bookkeeping the universes' indexes by number and by name share
// (on the ordered multimap of the pool's indexes); each says what its key
// is and when it changes.
//
// Objects are compared by the list's pointer, which stays valid while the
// object is being destroyed (it leaves the list then). Not locked itself.
template <typename Key, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class poUniverseKeyedEntries
{
public:
    struct Entry
    {
        poUniverse* m_Universe;
        const luObjectWithProperties* m_Object;
        uint64_t m_Order;
    };

    // Files the universe under the key, after all the others; nothing for
    // one already filed.
    void Add(poUniverse* universe, const luObjectWithProperties* object, const Key& key)
    {
        if (m_Members.count(object) != 0)
            return;
        Insert(universe, object, key, m_NextOrder++);
    }

    void Remove(const luObjectWithProperties* object)
    {
        auto member = m_Members.find(object);
        if (member == m_Members.end())
            return;
        Erase(object, member->second.m_Key);
        m_Members.erase(member);
    }

    // Files the universe anew under the key, keeping its place in the
    // order; nothing for one not filed or filed under that key already.
    void Refile(poUniverse* universe, const luObjectWithProperties* object, const Key& key)
    {
        auto member = m_Members.find(object);
        if (member == m_Members.end() || Equal()(member->second.m_Key, key))
            return;
        // A copy: the member's key is replaced by the insertion.
        const Member old = member->second;
        Erase(object, old.m_Key);
        Insert(universe, object, key, old.m_Order);
    }

    // The key the object is filed under; null when it is not filed.
    const Key* FiledUnder(const luObjectWithProperties* object) const
    {
        auto member = m_Members.find(object);
        return member == m_Members.end() ? nullptr : &member->second.m_Key;
    }

    // The universes filed under the key, in list order; null when none.
    const std::vector<Entry>* Find(const Key& key) const { return m_ByKey.Find(key); }

    bool Contains(const luObjectWithProperties* object) const { return m_Members.count(object) != 0; }
    size_t GetCount() const { return m_Members.size(); }
    size_t GetKeyCount() const { return m_ByKey.GetKeyCount(); }

    void Clear()
    {
        m_ByKey.Clear();
        m_Members.clear();
        m_NextOrder = 0;
    }

private:
    struct Member
    {
        Key m_Key;
        uint64_t m_Order;
    };

    void Insert(poUniverse* universe, const luObjectWithProperties* object, const Key& key, uint64_t order)
    {
        m_ByKey.Insert(key, Entry{universe, object, order}, order, [](const Entry& entry) { return entry.m_Order; });
        m_Members[object] = Member{key, order};
    }

    void Erase(const luObjectWithProperties* object, const Key& key)
    {
        m_ByKey.Erase(key, [object](const Entry& entry) { return entry.m_Object == object; });
    }

    luOrderedMultimap<Key, Entry, Hash, Equal> m_ByKey;
    std::unordered_map<const luObjectWithProperties*, Member> m_Members;
    uint64_t m_NextOrder = 0;
};
