/*
 * Two process-wide atomics hold the state: once MapLargeBuffers has set s_Mapped, GiveBackFreed no
 * longer trims the heap but still counts its calls.
 */
#include "Platform/luHeapPolicy.h"

#include <malloc.h>

#include <atomic>

namespace
{
std::atomic<bool> s_Mapped{false};
std::atomic<unsigned long> s_GiveBacks{0};
} // namespace

void luHeapPolicy::GiveBackFreed()
{
    if (!s_Mapped.load(std::memory_order_relaxed))
        malloc_trim(0);
    s_GiveBacks.fetch_add(1, std::memory_order_relaxed);
}

unsigned long luHeapPolicy::GetGiveBackCount()
{
    return s_GiveBacks.load(std::memory_order_relaxed);
}

void luHeapPolicy::MapLargeBuffers()
{
    // Setting the threshold explicitly also stops glibc from adjusting it by itself.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBytes));
    s_Mapped.store(true, std::memory_order_relaxed);
}
