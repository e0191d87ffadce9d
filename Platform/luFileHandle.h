#pragma once

#include <cstddef>

// Writing to an open file handle of the operating system.
class luFileHandle
{
public:
    // Writes every byte, again after an interrupted or partial write;
    // false when the handle takes no more (disk full, closed, an error).
    static bool WriteAll(int handle, const char* data, size_t size);
};
