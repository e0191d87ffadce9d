// The file server's announcement, request and packet header, byte for byte.
#include "common/Socket/Remote/poFileTransfer.h"

#include "tests/support/luExactBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

// Thirteen letters and their closing zero fill indexes 0 to 13, and the four bytes after them sit
// at 14 to 17, which makes eighteen.
const Bytes kAnnouncement = {'R', 'i', 'g', 'P', 'r', 'o', 'b', 'e', 'A', 'g', 'e', 'n', 't', 0x00,
                             0x30, 0x09, 0x02, 0x00};

// Copies an array of any size into a vector, so that a result with the wrong length fails the
// comparison at run time and is not a type mismatch at compile time.
template <size_t N>
Bytes ToBytes(const std::array<uint8_t, N>& array)
{
    return Bytes(array.begin(), array.end());
}
} // namespace

TEST(FileTransfer, TheAnnouncementIsItsEighteenBytes)
{
    EXPECT_EQ(kAnnouncement, ToBytes(poFileTransfer::Announcement()));
    const luExactBytes exact(kAnnouncement);
    EXPECT_TRUE(poFileTransfer::IsAnnouncement(exact.Data(), exact.Size()));
}

TEST(FileTransfer, OnlyTheExactAnnouncementCounts)
{
    // Its first eighteen bytes are still correct, so a check that compared only the prefix would
    // accept it.
    Bytes longer = kAnnouncement;
    longer.push_back(0);
    Bytes otherVersion = kAnnouncement;
    // Index 16 is the third byte after the name's closing zero, 0x02 in the real announcement.
    otherVersion[16] = 0x03;
    Bytes otherName = kAnnouncement;
    otherName[0] = 'r';
    const Bytes shorter(kAnnouncement.begin(), kAnnouncement.end() - 1);
    for (const Bytes& bytes : {longer, otherVersion, otherName, shorter, Bytes()})
    {
        const luExactBytes exact(bytes);
        EXPECT_FALSE(poFileTransfer::IsAnnouncement(exact.Data(), exact.Size())) << bytes.size();
    }
    // The length is the right one here, so the size check alone cannot reject the call.
    EXPECT_FALSE(poFileTransfer::IsAnnouncement(nullptr, 18));
}

TEST(FileTransfer, RequestsAreTheWordPaddedWithZerosToTen)
{
    struct Case
    {
        const char* m_Word;
        Bytes m_Bytes;
    };
    // Seven letters leave three zeros and nine leave one. The long word is cut after its tenth
    // letter, so that request has no closing zero at all.
    const Case cases[] = {
        {"Library", {'L', 'i', 'b', 'r', 'a', 'r', 'y', 0, 0, 0}},
        {"CustomLib", {'C', 'u', 's', 't', 'o', 'm', 'L', 'i', 'b', 0}},
        {"Patchlist", {'P', 'a', 't', 'c', 'h', 'l', 'i', 's', 't', 0}},
        {"TooLongAWordForIt", {'T', 'o', 'o', 'L', 'o', 'n', 'g', 'A', 'W', 'o'}},
        {"", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_Bytes, ToBytes(poFileTransfer::Request(c.m_Word))) << c.m_Word;
}

TEST(FileTransfer, HeadersCarryTheLengthLittleEndianAndTheTypeBigEndian)
{
    EXPECT_EQ((Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x40}), ToBytes(poFileTransfer::Header(0, poFileTransfer::kNothing)));
    EXPECT_EQ((Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x50}), ToBytes(poFileTransfer::Header(1, poFileTransfer::kFileCount)));
    // Four different length bytes expose any swap: 0x01020304 goes out as 04 03 02 01, while the
    // type keeps its high byte first, as 00 10.
    EXPECT_EQ((Bytes{0x04, 0x03, 0x02, 0x01, 0x00, 0x10}),
              ToBytes(poFileTransfer::Header(0x01020304, poFileTransfer::kFileData)));
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x20}),
              ToBytes(poFileTransfer::Header(0xFFFFFFFFu, poFileTransfer::kFileName)));
}

TEST(FileTransfer, HeadersAreReadWithTheTypeEitherWayRound)
{
    struct Case
    {
        Bytes m_Bytes;
        bool m_Valid;
        uint32_t m_Length;
        uint16_t m_Type;
    };
    // A length of 00 00 01 00 reads as 1 << 16, or 0x10000. The rejected rows hold an unknown
    // type, 10 10, which matches no type in either order, and then five and seven bytes in place
    // of six.
    const Case cases[] = {
        {{0x0A, 0x00, 0x00, 0x00, 0x00, 0x20}, true, 10, poFileTransfer::kFileName},
        {{0x0A, 0x00, 0x00, 0x00, 0x20, 0x00}, true, 10, poFileTransfer::kFileName},
        {{0x00, 0x00, 0x01, 0x00, 0x00, 0x10}, true, 0x10000, poFileTransfer::kFileData},
        {{0x00, 0x00, 0x01, 0x00, 0x10, 0x00}, true, 0x10000, poFileTransfer::kFileData},
        {{0x01, 0x00, 0x00, 0x00, 0x50, 0x00}, true, 1, poFileTransfer::kFileCount},
        {{0x00, 0x00, 0x00, 0x00, 0x40, 0x00}, true, 0, poFileTransfer::kNothing},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10}, true, 0xFFFFFFFFu, poFileTransfer::kFileData},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x30}, false, 0, 0},
        {{0x00, 0x00, 0x00, 0x00, 0x10, 0x10}, false, 0, 0},
        {{0x00, 0x00, 0x00, 0x00, 0x00}, false, 0, 0},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00}, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        const luExactBytes exact(c.m_Bytes);
        // No row expects 77 as length or type, so a parse that reports success without writing its
        // outputs fails below.
        uint32_t length = 77;
        uint16_t type = 77;
        EXPECT_EQ(c.m_Valid, poFileTransfer::ParseHeader(exact.Data(), exact.Size(), &length, &type))
            << ::testing::PrintToString(c.m_Bytes);
        // After a rejected header the outputs are not compared, so the zeros in those rows are
        // only fillers.
        if (c.m_Valid)
        {
            EXPECT_EQ(c.m_Length, length);
            EXPECT_EQ(c.m_Type, type);
        }
    }
}
