#pragma once

#include <cstddef>

// How the process gives the memory of large buffers back to the system.
//
// The allocator keeps buffers of a few hundred kilobytes and more
// (generated web pages of a big show and their copies) in its heap once
// the first of them is freed, and keeps the heap at its peak afterwards.
// Whoever frees a burst of them asks for the free memory to go back
// (GiveBackFreed) once the burst is over. Mapping every such buffer on its
// own instead (MapLargeBuffers) gives each back as it is freed, but costs
// a mapping and its page faults per buffer: measured on the web server's
// bursts of 1 MB pages, about two and a half times the time, and no less
// memory after a burst.
class luHeapPolicy
{
public:
    // A buffer of this size or more counts as large.
    static constexpr size_t kLargeBytes = 256 * 1024;

    // Gives the heap's free memory back to the system; nothing when large
    // buffers are mapped. Any thread; it takes the allocator's locks for a
    // moment, so it is called once after a burst, not after each buffer.
    static void GiveBackFreed();

    // How many times GiveBackFreed was called in this process.
    static unsigned long GetGiveBackCount();

    // Maps every large buffer on its own from now on, for the whole
    // process (before the first one); for comparison.
    static void MapLargeBuffers();
};
