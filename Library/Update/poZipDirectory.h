#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The central directory of a ZIP archive, read from the archive's bytes as
// they are. The framework's ZIP reader drops a leading "/" from names and
// does not keep the file type of an entry made on Unix, so the checks on
// what an entry may be (a link, an absolute path) are made on this copy.
//
// Parse takes the whole archive and its length and accepts it only when the
// end record is found, the directory lies inside the bytes before it, every
// record's lengths stay inside the directory and the count of records is
// the one the end record gives. Split and ZIP64 archives are refused. The
// entries stay valid until the next Parse.
class poZipDirectory
{
public:
    struct Entry
    {
        std::string m_Name;      // the name's bytes, unconverted
        bool m_Utf8Name = false; // general-purpose flag bit 11
        uint8_t m_MadeBy = 0;    // high byte of "version made by": 3 is Unix
        uint32_t m_ExternalAttributes = 0;
        uint32_t m_UncompressedSize = 0;
        uint32_t m_LocalHeaderOffset = 0;

        // From the Unix mode of an entry made on Unix; false otherwise.
        bool IsLink() const;
        // A FIFO, a device or a socket: nothing an archive of ours holds.
        bool IsSpecial() const;
        // A name ending in "/", the Unix directory type, or the DOS
        // directory attribute.
        bool IsDirectory() const;
    };

    bool Parse(const uint8_t* data, size_t size);
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    std::vector<Entry> m_Entries;
};
