/*
 * Uses a non-blocking pipe as a wake-up flag: Signal writes a byte, and Drain, which Wait calls
 * once poll reports the pipe ready, reads all of them, so several signals merge into one wake-up.
 */
#include "Platform/luWakePipe.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

luWakePipe::luWakePipe()
{
    int handles[2];
    // Without O_NONBLOCK, Drain would block once the pipe is empty and Signal when it is full.
    if (pipe2(handles, O_NONBLOCK | O_CLOEXEC) == 0)
    {
        m_Read = handles[0];
        m_Write = handles[1];
    }
}

luWakePipe::~luWakePipe()
{
    if (m_Read >= 0)
        close(m_Read);
    if (m_Write >= 0)
        close(m_Write);
}

void luWakePipe::Signal()
{
    if (m_Write < 0)
        return;
    const char byte = 1;
    // A full pipe is already signalled enough.
    while (write(m_Write, &byte, 1) < 0 && errno == EINTR)
    {
    }
}

bool luWakePipe::Drain()
{
    if (m_Read < 0)
        return false;
    bool had = false;
    char bytes[64];
    for (;;)
    {
        const ssize_t n = read(m_Read, bytes, sizeof(bytes));
        if (n > 0)
        {
            had = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Empty (EAGAIN), closed or failed: there is nothing more to read.
        break;
    }
    return had;
}

bool luWakePipe::Wait(int timeoutMs)
{
    if (m_Read < 0)
        return false;
    pollfd handle;
    handle.fd = m_Read;
    handle.events = POLLIN;
    handle.revents = 0;
    int ready;
    do
    {
        ready = poll(&handle, 1, timeoutMs < 0 ? -1 : timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && Drain();
}
