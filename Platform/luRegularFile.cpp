/*
 * Reads bounded regular files whole and takes stamps of files by name. Read runs one check twice,
 * on the name and then on the open handle, and fills a growing buffer until end of file; a failure
 * at any step leaves the caller's string empty. GetStamp and IsRegular work from stat alone and
 * open nothing.
 */
#include "Platform/luRegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
luRegularFile::Status Check(const struct stat& info, size_t maxBytes)
{
    if (!S_ISREG(info.st_mode))
        return luRegularFile::NOT_REGULAR;
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes)
        return luRegularFile::TOO_LARGE;
    return luRegularFile::READ_OK;
}
} // namespace

luRegularFile::Status luRegularFile::Read(const wxString& path, size_t maxBytes, std::string* bytes)
{
    bytes->clear();
    const wxCharBuffer name = path.fn_str();
    if (path.empty() || !name.data())
        return CANNOT_OPEN;
    struct stat info;
    if (stat(name.data(), &info) != 0)
        return CANNOT_OPEN;
    Status status = Check(info, maxBytes);
    if (status != READ_OK)
        return status;

    // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal, and
    // O_CLOEXEC keeps the handle out of programs the process executes.
    const int handle = open(name.data(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
        return CANNOT_OPEN;
    if (fstat(handle, &info) != 0)
        status = CANNOT_OPEN;
    else
        status = Check(info, maxBytes);
    if (status == READ_OK)
    {
        // Read up to one byte past the limit: a file that grew since fstat
        // is still refused rather than cut.
        bytes->resize(static_cast<size_t>(info.st_size) + 1);
        size_t got = 0;
        for (;;)
        {
            // Only a read of 0 bytes means end of file, so a full buffer has to grow first. With
            // maxBytes 100 and 10 bytes at fstat, it goes 11, 22, 44, 88, 101; filling all 101
            // proves the file too large.
            if (got == bytes->size())
            {
                if (bytes->size() > maxBytes)
                {
                    status = TOO_LARGE;
                    break;
                }
                bytes->resize(std::min(maxBytes + 1, bytes->size() * 2));
            }
            const ssize_t n = read(handle, &(*bytes)[got], bytes->size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                status = CANNOT_OPEN;
                break;
            }
            if (n == 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes->resize(status == READ_OK ? got : 0);
    }
    close(handle);
    return status;
}

bool luRegularFile::Stamp::operator==(const Stamp& other) const
{
    return m_Exists == other.m_Exists && m_Regular == other.m_Regular && m_Size == other.m_Size &&
           m_ModifiedNs == other.m_ModifiedNs;
}

luRegularFile::Stamp luRegularFile::GetStamp(const wxString& path)
{
    Stamp stamp;
    const wxCharBuffer name = path.fn_str();
    struct stat info;
    // Whatever makes stat fail, a missing file or a folder that may not be searched, the default
    // stamp results.
    if (path.empty() || !name.data() || stat(name.data(), &info) != 0)
        return stamp;
    stamp.m_Exists = true;
    stamp.m_Regular = S_ISREG(info.st_mode);
    stamp.m_Size = static_cast<int64_t>(info.st_size);
    stamp.m_ModifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

bool luRegularFile::IsRegular(const wxString& path)
{
    return GetStamp(path).m_Regular;
}
