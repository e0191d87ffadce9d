#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Replaces a file's content so that whatever happens on the way (a full
// disk, a crash, the process being killed) the file holds either its old
// bytes or the new ones, whole: the bytes go to a temporary file in the
// same folder, are flushed to the disk, and the temporary file is then
// renamed over the old one. An existing file's permission bits are kept.
class luAtomicFile
{
public:
    // The bytes are written in pieces of this size.
    static constexpr size_t kChunk = 64 * 1024;

    // False when anything failed; the old file is then untouched and no
    // temporary file is left behind.
    static bool Write(const std::string& path, const char* bytes, size_t size);

    // Called after each piece (bytes written so far) and once more, with
    // the whole size, after the flush and before the rename: where tests
    // stop a save half-way. Not for use outside tests.
    static void SetProgressHook(std::function<void(size_t written)> hook);
};
