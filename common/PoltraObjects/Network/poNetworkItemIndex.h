#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class luPool;
class poNetworkItem;

// The network items of a pool, in pool order, so that the lookups by
// address (one for every poll reply of every device) walk the network
// items instead of every object of a show of a thousand universes with a
// type check each. The list holds the items only, not their addresses or
// MACs: a lookup compares what the item holds now, so an address or MAC
// that changed is seen at once and the first matching item in pool order
// is found, as a walk of the pool finds it.
//
// Rebuilt when the pool differs, when luPool::GetSearchGeneration moved
// (an object added to or taken out of a pool, a pool cleared or updated in
// bulk, an address changed) or when the pool's count differs from the one
// it was built from. GUI thread only, as the pool.
class poNetworkItemIndex
{
public:
    // The pool's network items in pool order; empty without a pool.
    static const std::vector<poNetworkItem*>& ItemsOf(const luPool* pool);
};
