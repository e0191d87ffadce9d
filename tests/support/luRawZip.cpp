/*
 * Builds an archive in memory: each entry's local header, name and data go to archive while its
 * central record goes to directory, which is appended after the last entry and followed by the end
 * record. Names and modes are written as given, duplicates included.
 */
#include "tests/support/luRawZip.h"

namespace
{
// Low byte first, as ZIP wants: Put32 of 0x04034b50 gives the bytes 50 4b 03 04.
void Put16(std::string* out, uint32_t value)
{
    out->push_back(char(value & 0xFF));
    out->push_back(char((value >> 8) & 0xFF));
}

void Put32(std::string* out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// CRC-32 as ZIP uses it, bit by bit: the archives of the tests are small.
uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes)
    {
        crc ^= byte;
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

constexpr uint32_t kMadeByUnix = (3 << 8) | 20;
constexpr uint32_t kDosDate = 0x0021; // 1 January 1980
} // namespace

std::string luRawZip::Build(const std::vector<Entry>& entries)
{
    std::string archive;
    std::string directory;
    for (const Entry& entry : entries)
    {
        const uint32_t crc = Crc32(entry.m_Data);
        const uint32_t size = static_cast<uint32_t>(entry.m_Data.size());
        const uint32_t flags = entry.m_Utf8Name ? 0x0800 : 0;
        // Taken before the header is written, as the central record must point at its start. After
        // a first entry with a 1-byte name and 2 bytes of data, the next offset is 30 + 1 + 2 =
        // 33.
        const uint32_t offset = static_cast<uint32_t>(archive.size());

        Put32(&archive, 0x04034b50);
        Put16(&archive, 20); // version needed
        Put16(&archive, flags);
        Put16(&archive, 0); // stored
        Put16(&archive, 0); // time
        Put16(&archive, kDosDate);
        Put32(&archive, crc);
        Put32(&archive, size); // compressed
        Put32(&archive, size); // uncompressed
        Put16(&archive, static_cast<uint32_t>(entry.m_Name.size()));
        Put16(&archive, 0); // extra
        archive += entry.m_Name;
        archive += entry.m_Data;

        Put32(&directory, 0x02014b50);
        Put16(&directory, kMadeByUnix);
        Put16(&directory, 20);
        Put16(&directory, flags);
        Put16(&directory, 0);
        Put16(&directory, 0);
        Put16(&directory, kDosDate);
        Put32(&directory, crc);
        Put32(&directory, size);
        Put32(&directory, size);
        Put16(&directory, static_cast<uint32_t>(entry.m_Name.size()));
        Put16(&directory, 0); // extra
        Put16(&directory, 0); // comment
        Put16(&directory, 0); // disk
        Put16(&directory, 0); // internal attributes
        // The Unix mode belongs in the upper half of the external attributes: 0100644 is 0x81A4
        // and becomes 0x81A40000.
        Put32(&directory, entry.m_UnixMode << 16);
        Put32(&directory, offset);
        directory += entry.m_Name;
    }
    // Noted before the append, since the end record must say where the directory starts.
    const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    Put32(&archive, 0x06054b50);
    Put16(&archive, 0);
    Put16(&archive, 0);
    Put16(&archive, static_cast<uint32_t>(entries.size()));
    Put16(&archive, static_cast<uint32_t>(entries.size()));
    Put32(&archive, static_cast<uint32_t>(directory.size()));
    Put32(&archive, directoryOffset);
    Put16(&archive, 0); // comment
    return archive;
}
