#pragma once

#include "Library/PropertyGridBaseClasses/luPool.h"

#include <cstddef>
#include <cstdint>

// What a cache made from a pool's objects was made from: the pool, the
// pools' search generation and the pool's count. While the stamp matches,
// the pool holds the same objects in the same order; otherwise the cache
// is made again and the stamp taken anew.
class luPoolStamp
{
public:
    bool Matches(const luPool* pool) const
    {
        return m_Taken && m_Pool == pool && m_Generation == luPool::GetSearchGeneration() &&
               m_Count == CountOf(pool);
    }
    void Take(const luPool* pool)
    {
        m_Taken = true;
        m_Pool = pool;
        m_Generation = luPool::GetSearchGeneration();
        m_Count = CountOf(pool);
    }
    // The search generation when the stamp was taken.
    uint64_t GetGeneration() const { return m_Generation; }

private:
    static size_t CountOf(const luPool* pool) { return pool ? pool->GetCount() : 0; }

    bool m_Taken = false;
    const luPool* m_Pool = nullptr;
    uint64_t m_Generation = 0;
    size_t m_Count = 0;
};
