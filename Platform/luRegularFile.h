#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Reads a whole file that is known to be what a reader expects: a regular
// file of a bounded size. A folder, a device or a FIFO is refused without
// reading it, and a FIFO never blocks the caller: the file is looked at
// with stat before it is opened, opened without blocking and looked at
// again through the open handle, so a file swapped in between is caught.
class luRegularFile
{
public:
    enum Status
    {
        READ_OK,
        CANNOT_OPEN, // missing, no permission, or the read failed
        NOT_REGULAR, // a folder, a device, a FIFO, a socket
        TOO_LARGE,   // more than the caller's limit
    };

    // The file's bytes into *bytes (emptied first).
    static Status Read(const wxString& path, size_t maxBytes, std::string* bytes);

    // What tells whether a file changed since it was read: its existence,
    // kind, size and modification time. Two stamps of an unchanged file
    // compare equal; a missing file has the stamp of every missing file.
    struct Stamp
    {
        bool m_Exists = false;
        bool m_Regular = false;
        int64_t m_Size = 0;
        int64_t m_ModifiedNs = 0;
        bool operator==(const Stamp& other) const;
        bool operator!=(const Stamp& other) const { return !(*this == other); }
    };
    static Stamp GetStamp(const wxString& path);
    // True when the path names a regular file (following links).
    static bool IsRegular(const wxString& path);
};
