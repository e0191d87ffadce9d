/*
 * Prints printf-style messages to standard output while an atomic switch, on at start, allows it.
 */
#include "Library/object/luTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace
{
std::atomic<bool> g_TraceEnabled{true};
}

void luTrace(const char* format, ...)
{
    if (!g_TraceEnabled.load(std::memory_order_relaxed))
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    // Flushed each time, so no message waits in the buffer.
    std::fflush(stdout);
}

void luTraceEnable(bool enable)
{
    g_TraceEnabled.store(enable, std::memory_order_relaxed);
}
