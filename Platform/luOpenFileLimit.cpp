/*
 * Reads and raises the process's soft limit on open files, mapping RLIM_INFINITY to UINT64_MAX and
 * back so that an unlimited value compares as the largest number.
 */
#include "Platform/luOpenFileLimit.h"

#include <sys/resource.h>

namespace
{
uint64_t FromLimit(rlim_t value)
{
    return value == RLIM_INFINITY ? UINT64_MAX : static_cast<uint64_t>(value);
}
} // namespace

uint64_t luOpenFileLimit::Get()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    return FromLimit(limit.rlim_cur);
}

uint64_t luOpenFileLimit::RaiseTo(uint64_t wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    const uint64_t soft = FromLimit(limit.rlim_cur);
    const uint64_t hard = FromLimit(limit.rlim_max);
    if (soft >= wanted || soft >= hard)
        return soft;
    // Soft 1024, hard 4096 and wanted 10000 give 4096; wanted 2000 gives 2000.
    const uint64_t raised = wanted < hard ? wanted : hard;
    limit.rlim_cur = raised == UINT64_MAX ? RLIM_INFINITY : static_cast<rlim_t>(raised);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return soft;
    return raised;
}
