#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// Values filed under keys, several under one key kept in ascending order of
// a number each value has (in the indexes kept with a pool: the order in
// which its object joined the pool), so that the first value of a key is
// the one a walk of the pool would find first. A key left without values
// goes, so that keys that come and go (a device whose address changes
// again and again) leave nothing behind.
//
// The part the pool's indexes share; each keeps for its objects the keys
// it filed them under and their order numbers, and says how a value's
// number is read (OrderOf) and which values are an object's (Matches).
// Not locked itself.
template <typename Key, typename Value, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class luOrderedMultimap
{
public:
    typedef std::vector<Value> Values;

    // Files the value under the key at the place of its order number;
    // orderOf(value) gives the number of a value already filed. No two
    // values of one key share a number.
    template <typename OrderOf> void Insert(const Key& key, const Value& value, uint64_t order, OrderOf orderOf)
    {
        Values& values = m_ByKey[key];
        // Most values come last and keep their place: the end is tried
        // first.
        if (values.empty() || orderOf(values.back()) < order)
        {
            values.push_back(value);
            return;
        }
        const auto at = std::lower_bound(values.begin(), values.end(), order,
                                         [&orderOf](const Value& filed, uint64_t wanted)
                                         { return orderOf(filed) < wanted; });
        values.insert(at, value);
    }

    // Takes the values for which matches(value) holds from under the key.
    template <typename Matches> void Erase(const Key& key, Matches matches)
    {
        const auto found = m_ByKey.find(key);
        if (found == m_ByKey.end())
            return;
        Values& values = found->second;
        values.erase(std::remove_if(values.begin(), values.end(), matches), values.end());
        if (values.empty())
            m_ByKey.erase(found);
    }

    // The values filed under the key, in order; null when none.
    const Values* Find(const Key& key) const
    {
        const auto found = m_ByKey.find(key);
        return found == m_ByKey.end() ? nullptr : &found->second;
    }

    size_t GetKeyCount() const { return m_ByKey.size(); }
    void Clear() { m_ByKey.clear(); }

private:
    std::unordered_map<Key, Values, Hash, Equal> m_ByKey;
};
