/*
 * Reads a zip's central directory out of a byte buffer, working from the back: the end record is
 * found first, and its offset and size then lead to the entry records. Parse checks each length
 * against the bytes left before it reads, and collects entries in a local list that replaces
 * m_Entries only when the last record has passed. The Entry methods later work out links, special
 * files and folders from the raw attributes kept there.
 */
#include "Library/Update/poZipDirectory.h"

namespace
{
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kEndSize = 22;     // end record without its comment
constexpr size_t kCentralSize = 46; // central record without its name, extra and comment
constexpr size_t kMaxCommentLength = 0xFFFF;
constexpr uint8_t kMadeByUnix = 3;
constexpr uint32_t kUnixTypeMask = 0170000;
constexpr uint32_t kUnixLink = 0120000;
constexpr uint32_t kUnixDirectory = 0040000;
constexpr uint32_t kUnixRegular = 0100000;
constexpr uint32_t kDosDirectory = 0x10;

// Little-endian, byte by byte, so p needs no alignment: 0x34 0x12 gives 0x1234. The caller must
// have checked that the bytes exist.
uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The Unix mode sits in the upper 16 bits: 0xA1FF0000 gives 0120777, which the mask reduces to
// 0120000, a link. 0 means that no type is known, which IsSpecial does not count as special.
uint32_t UnixType(const poZipDirectory::Entry& entry)
{
    if (entry.m_MadeBy != kMadeByUnix)
        return 0;
    return (entry.m_ExternalAttributes >> 16) & kUnixTypeMask;
}
} // namespace

bool poZipDirectory::Entry::IsLink() const
{
    return UnixType(*this) == kUnixLink;
}

bool poZipDirectory::Entry::IsSpecial() const
{
    const uint32_t type = UnixType(*this);
    return type != 0 && type != kUnixRegular && type != kUnixDirectory && type != kUnixLink;
}

bool poZipDirectory::Entry::IsDirectory() const
{
    if (!m_Name.empty() && m_Name.back() == '/')
        return true;
    if (UnixType(*this) == kUnixDirectory)
        return true;
    return (m_ExternalAttributes & kDosDirectory) != 0;
}

bool poZipDirectory::Parse(const uint8_t* data, size_t size)
{
    // Cleared first, so a failed Parse leaves no entries of an earlier archive behind.
    m_Entries.clear();
    if (!data || size < kEndSize)
        return false;

    // The end record is the last one whose comment reaches the end of the
    // bytes exactly; a signature inside a comment does not qualify.
    size_t end = size;
    // The comment length is a 16-bit field, which bounds the search: for 70000 bytes it stops at
    // 70000 - 22 - 65535 = 4443, for 100 bytes at 0.
    const size_t lowest = size - kEndSize > kMaxCommentLength ? size - kEndSize - kMaxCommentLength : 0;
    // The test comes before the decrement, so the body sees size - 22 first and lowest last, even
    // when lowest is 0 and the index is unsigned.
    for (size_t at = size - kEndSize + 1; at-- > lowest;)
    {
        if (U32(data + at) == kEndSignature && at + kEndSize + U16(data + at + 20) == size)
        {
            end = at;
            break;
        }
    }
    // A match lies at size - 22 at most, so end still equal to size means none was found.
    if (end == size)
        return false;

    const uint8_t* record = data + end;
    const uint16_t disk = U16(record + 4);
    const uint16_t directoryDisk = U16(record + 6);
    const uint16_t entriesOnDisk = U16(record + 8);
    const uint16_t entries = U16(record + 10);
    const uint32_t directorySize = U32(record + 12);
    const uint32_t directoryOffset = U32(record + 16);
    if (disk != 0 || directoryDisk != 0 || entriesOnDisk != entries)
        return false;
    // ZIP64 marks these fields with all bits set.
    if (entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return false;
    // Subtracting after the first test avoids a sum that could overflow where size_t has 32 bits.
    if (directoryOffset > end || directorySize > end - directoryOffset)
        return false;

    std::vector<Entry> found;
    found.reserve(entries);
    size_t at = directoryOffset;
    const size_t directoryEnd = size_t(directoryOffset) + directorySize;
    for (uint16_t n = 0; n < entries; ++n)
    {
        // at never passes directoryEnd, because each step is checked against the remainder first;
        // the unsigned difference therefore cannot wrap.
        if (directoryEnd - at < kCentralSize || U32(data + at) != kCentralSignature)
            return false;
        const uint8_t* central = data + at;
        const size_t nameLength = U16(central + 28);
        const size_t recordLength = kCentralSize + nameLength + U16(central + 30) + U16(central + 32);
        if (directoryEnd - at < recordLength)
            return false;
        Entry entry;
        entry.m_Name.assign(reinterpret_cast<const char*>(central + kCentralSize), nameLength);
        entry.m_Utf8Name = (U16(central + 8) & 0x0800) != 0;
        entry.m_MadeBy = central[5];
        entry.m_UncompressedSize = U32(central + 24);
        entry.m_ExternalAttributes = U32(central + 38);
        entry.m_LocalHeaderOffset = U32(central + 42);
        // File data comes before the directory, so a local header at or after its start is
        // refused.
        if (entry.m_LocalHeaderOffset >= directoryOffset)
            return false;
        found.push_back(std::move(entry));
        at += recordLength;
    }
    m_Entries = std::move(found);
    return true;
}
