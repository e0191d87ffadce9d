#pragma once

#include "Library/PropertyGridBaseClasses/luPool.h"

// Holds a batch of the pool open for its lifetime (see luPool::BeginBatch):
// what is added with notice meanwhile reaches the listeners as one bulk
// update. A null pool holds nothing.
class luPoolBatch
{
public:
    explicit luPoolBatch(luPool* pool) : m_Pool(pool)
    {
        if (m_Pool)
            m_Pool->BeginBatch();
    }
    ~luPoolBatch()
    {
        if (m_Pool)
            m_Pool->EndBatch();
    }
    luPoolBatch(const luPoolBatch&) = delete;
    luPoolBatch& operator=(const luPoolBatch&) = delete;

private:
    luPool* m_Pool;
};
