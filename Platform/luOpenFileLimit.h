#pragma once

#include <cstdint>

// The number of files the process may hold open at once (its soft
// RLIMIT_NOFILE). A desktop session often starts programs with a soft limit
// of 1024, far below the hard limit the system allows; a server that holds
// hundreds of connections, each with its socket and the file it sends,
// raises it for the whole process.
class luOpenFileLimit
{
public:
    // The soft limit in force (UINT64_MAX when unlimited, 0 when it
    // cannot be read).
    static uint64_t Get();
    // Raises the soft limit to wanted, or to the hard limit when that is
    // lower; never lowers it. The soft limit in force afterwards.
    static uint64_t RaiseTo(uint64_t wanted);
};
