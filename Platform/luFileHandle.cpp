/*
 * Calls write repeatedly, moving data and size past what was taken; a size of zero succeeds
 * without a call.
 */
#include "Platform/luFileHandle.h"

#include <cerrno>
#include <unistd.h>

bool luFileHandle::WriteAll(int handle, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = write(handle, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
