#pragma once

#include <cstdint>

// What a download shows while it runs: called on the GUI thread a few
// times a second with the bytes arrived and the size announced (-1 when
// the server gave none). Returning false cancels the download.
class luDownloadProgress
{
public:
    virtual ~luDownloadProgress() = default;
    virtual bool Update(uint64_t received, int64_t expected) = 0;
};
