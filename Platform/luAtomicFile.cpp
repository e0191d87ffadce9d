/*
 * Saves a file by filling a temporary sibling, setting its permission bits, flushing and closing
 * it, and renaming it over the target. Write carries one ok flag through these steps, so a failure
 * skips what follows except the close and ends in the unlink. WriteAll reports its running total
 * through the process-wide hook kept in Hook().
 */
#include "Platform/luAtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace
{
std::function<void(size_t)>& Hook()
{
    static std::function<void(size_t)> hook;
    return hook;
}

void Progress(size_t written)
{
    if (Hook())
        Hook()(written);
}

bool WriteAll(int handle, const char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const size_t piece = size - done < luAtomicFile::kChunk ? size - done : luAtomicFile::kChunk;
        const ssize_t wrote = write(handle, bytes + done, piece);
        // Interrupted before a byte was taken: done has not moved, so the same piece is tried
        // again.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
        Progress(done);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/a" gives "/" rather than an empty folder name; "shows/a" gives "shows".
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

void luAtomicFile::SetProgressHook(std::function<void(size_t)> hook)
{
    Hook() = std::move(hook);
}

bool luAtomicFile::Write(const std::string& path, const char* bytes, size_t size)
{
    if (path.empty() || path.back() == '/' || (!bytes && size > 0))
        return false;
    // Permission bits of the file that is replaced; a new file gets the
    // ordinary ones (the umask applies).
    mode_t mode = 0666;
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
    {
        if (!S_ISREG(info.st_mode))
            return false;
        mode = info.st_mode & 07777;
    }
    else
    {
        // umask can only be read by setting it, so the old value is put back at once. With a mask
        // of 022 a new file gets 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    // The temporary name starts with a dot: hidden, and never taken for a
    // show by a file dialog.
    const std::string folder = FolderOf(path);
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // mkostemp replaces the X's in place, so it needs a writable, null-terminated buffer, which
    // afterwards holds the real name.
    std::vector<char> temporary(folder.begin(), folder.end());
    const std::string tail = "/." + base + ".XXXXXX";
    temporary.insert(temporary.end(), tail.begin(), tail.end());
    temporary.push_back('\0');
    const int handle = mkostemp(temporary.data(), O_CLOEXEC);
    if (handle < 0)
        return false;

    bool ok = WriteAll(handle, bytes, size);
    // mkostemp creates the file with mode 0600, and fchmod ignores the umask, hence the mask
    // applied above.
    ok = ok && fchmod(handle, mode) == 0;
    ok = ok && fsync(handle) == 0;
    // close comes first in the expression so that the handle is released even after an earlier
    // failure.
    ok = close(handle) == 0 && ok;
    if (ok)
        Progress(size);
    ok = ok && rename(temporary.data(), path.c_str()) == 0;
    if (!ok)
    {
        unlink(temporary.data());
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place, so a folder that cannot be opened or flushed does not
    // make the save fail.
    if (directory >= 0)
    {
        fsync(directory);
        close(directory);
    }
    return true;
}
