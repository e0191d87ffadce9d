// Firmware images: the descrambling step and the checks made before
// anything is sent.
#include "common/Socket/Remote/poFirmwareImage.h"

#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
// A plain image of the size: signature, platform 0x0007, erase value.
std::string PlainImage(size_t size)
{
    std::string image(size, '\0');
    // The step 13 is odd, so the pattern takes all 256 byte values before it repeats, and
    // neighbouring bytes always differ.
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 13 + 5) & 0xFF);
    // An image of 0 or 1 bytes has no room for both signature bytes and stays without them.
    if (size >= 2)
    {
        image[0] = '\x55';
        image[1] = '\xAA';
    }
    return image;
}

// The image is taken by value and scrambled in place, so the caller's plain string stays as it was
// and can be compared with what a load gives back.
std::string Scrambled(std::string image, const poFirmwareDescrambler& scrambler)
{
    scrambler.Scramble(reinterpret_cast<uint8_t*>(&image[0]), image.size());
    return image;
}

poFirmwareDescrambler::Key OtherKey()
{
    poFirmwareDescrambler::Key key = poFirmwareDescrambler::kBuiltInKey;
    // Flips the lowest bit of each of the seed's four bytes. Together with the changed first
    // constant this gives a key unlike the built-in one, which an image loaded without a key of
    // its own must not match.
    key.m_Seed ^= 0x01010101u;
    key.m_Constants[0] += 2;
    return key;
}
} // namespace

TEST(FirmwareDescrambler, TwiceWithTheSameLengthGivesTheBytesBack)
{
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> original = bytes;
    const poFirmwareDescrambler descrambler;
    descrambler.Descramble(bytes.data(), bytes.size());
    // Without this check a descrambler that changes nothing would pass the comparison after the
    // second call.
    EXPECT_NE(original, bytes);
    descrambler.Descramble(bytes.data(), bytes.size());
    EXPECT_EQ(original, bytes);
}

TEST(FirmwareDescrambler, TheSameContentDescramblesDifferentlyAtAnotherLength)
{
    // Both buffers hold zeros only, so their first 64 bytes are equal going in and a difference
    // afterwards can come only from the length.
    std::vector<uint8_t> a(64, 0);
    std::vector<uint8_t> b(65, 0);
    const poFirmwareDescrambler descrambler;
    descrambler.Descramble(a.data(), a.size());
    descrambler.Descramble(b.data(), b.size());
    // Only the common 64 bytes are compared: vectors of 64 and 65 elements would be unequal
    // whatever they held.
    EXPECT_NE(std::vector<uint8_t>(b.begin(), b.begin() + 64), a);
}

TEST(FirmwareImage, PlainAndScrambledImagesAreAccepted)
{
    luTemporaryFolder folder;
    const std::string plain = PlainImage(600);
    poFirmwareImage image;
    ASSERT_EQ(poFirmwareImage::LoadResult::Accepted, image.Load(folder.Put("plain.dfu", plain)));
    EXPECT_EQ(600u, image.GetSize());
    EXPECT_EQ(plain, std::string(reinterpret_cast<const char*>(image.GetData()), image.GetSize()));

    const std::string scrambled = Scrambled(plain, poFirmwareDescrambler());
    // Shows that the file really starts without the plain signature, so that the second load has
    // to descramble it.
    ASSERT_NE(0x55, static_cast<uint8_t>(scrambled[0]));
    ASSERT_EQ(poFirmwareImage::LoadResult::Accepted, image.Load(folder.Put("scrambled.dfu", scrambled)));
    EXPECT_EQ(plain, std::string(reinterpret_cast<const char*>(image.GetData()), image.GetSize()));
}

TEST(FirmwareImage, WrongFilesAreRefusedWithoutReadingPastTheBuffer)
{
    luTemporaryFolder folder;
    // One byte longer than the 39-byte case, with the first signature byte spoilt. The signature
    // is therefore still missing once the scrambling is undone.
    std::string unsigned40 = PlainImage(40);
    unsigned40[0] = 'x';
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case kCases[] = {
        {"one byte", std::string("\x55", 1)},
        {"39 bytes", PlainImage(39)},
        {"1 MiB + 1", PlainImage(1048577)},
        {"no signature", Scrambled(unsigned40, poFirmwareDescrambler())},
        {"other constants", Scrambled(PlainImage(4096), poFirmwareDescrambler(OtherKey()))},
    };
    poFirmwareImage image;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(poFirmwareImage::LoadResult::Wrong, image.Load(folder.Put("f.dfu", c.bytes)));
        // The same object goes through all the cases, so a refused load must leave it empty, and
        // the full-size load below must still work after five refusals.
        EXPECT_TRUE(image.IsEmpty());
    }
    // Exactly the buffer's size is taken.
    EXPECT_EQ(poFirmwareImage::LoadResult::Accepted, image.Load(folder.Put("full.dfu", PlainImage(1048576))));
    EXPECT_EQ(1048576u, image.GetSize());
}

TEST(FirmwareImage, AFileThatCannotBeOpenedSaysSo)
{
    luTemporaryFolder folder;
    poFirmwareImage image;
    EXPECT_EQ(poFirmwareImage::LoadResult::CannotOpen, image.Load(folder.Path("missing.dfu")));
    // The path of the folder itself: it exists, but it is no file to read and counts as one that
    // cannot be opened.
    EXPECT_EQ(poFirmwareImage::LoadResult::CannotOpen, image.Load(folder.GetPath()));
    const wxString locked = folder.Put("locked.dfu", PlainImage(100));
    // Mode 0 takes the read permission from the owner too.
    chmod(locked.fn_str(), 0);
    // Root reads every file: the check is only meaningful for others.
    if (geteuid() != 0)
    {
        EXPECT_EQ(poFirmwareImage::LoadResult::CannotOpen, image.Load(locked));
    }
    EXPECT_EQ(poFirmwareImage::LoadResult::CannotOpen, image.Load(wxString()));
}
