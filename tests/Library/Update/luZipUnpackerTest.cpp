// Unpacking a downloaded archive: what lands where, and what a crafted or
// damaged archive may not do.
#include "Library/Update/luZipUnpacker.h"

#include "tests/support/luRawZip.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using Entry = luRawZip::Entry;

// Unpacks from memory, which spares most tests an archive file that would otherwise show up in the
// folder listings.
luZipUnpacker::Result UnpackBytes(const std::string& archive, const wxString& folder,
                                  const luZipUnpacker::Options& options = luZipUnpacker::Options())
{
    return luZipUnpacker::Unpack(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), folder,
                                 options);
}

// An archive as the framework writes it, deflated.
std::string BuildDeflated(const std::vector<std::pair<std::string, std::string>>& files)
{
    wxMemoryOutputStream out;
    {
        // The inner block ends the zip stream before the bytes are copied out of the memory stream
        // it writes to.
        wxZipOutputStream zip(out);
        for (const auto& file : files)
        {
            zip.PutNextEntry(file.first);
            zip.Write(file.second.data(), file.second.size());
        }
        // Close writes the central directory, without which the bytes would be no complete
        // archive.
        zip.Close();
    }
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}
} // namespace

TEST(ZipUnpacker, FilesLandFlatInTheFolderAndALaterEntryOfTheSameNameWins)
{
    luTemporaryFolder folder;
    const std::string archive = luRawZip::Build({
        {"a/", "", 040755},
        {"a/node8_12.dfu", "first"},
        {"b\\node8_12.dfu", "second"}, // a Windows tool's separator
        {"c/d/readme.txt", "text"},
    });
    const luZipUnpacker::Result result = UnpackBytes(archive, folder.GetPath());
    ASSERT_TRUE(result.m_Ok) << result.m_Error;
    EXPECT_EQ("node8_12.dfu readme.txt", folder.List());
    EXPECT_EQ("second", folder.Read("node8_12.dfu"));
    EXPECT_EQ("text", folder.Read("readme.txt"));
    // Two entries share the name node8_12.dfu but the file is listed once, at the place of the
    // first entry, though its bytes are those of the second.
    ASSERT_EQ(2u, result.m_Files.size());
    EXPECT_EQ(folder.Path("node8_12.dfu"), result.m_Files[0]);
    EXPECT_EQ(folder.Path("readme.txt"), result.m_Files[1]);
}

// The entries carry names that an unpacker might pick for its own temporary files. If one such
// name were reused, an entry would overwrite another or vanish on cleanup, so the test runs both
// with folders kept and with folders dropped.
TEST(ZipUnpacker, NoEntryIsTakenForAnotherEntrysWorkingFile)
{
    // Names a working file beside an entry's place could have.
    const std::vector<Entry> entries = {
        {".a.unpacking", "first"},
        {"a", "second"},
        {"sub/.b.unpacking", "third"},
        {"sub/b", "fourth"},
        {".unpacking-x/entry", "fifth"},
    };
    struct Case
    {
        bool flatten;
        const char* listed;
        std::vector<std::pair<const char*, const char*>> files;
    };
    // The files are in the order of the archive, as m_Files must be, while the listing is sorted
    // by name.
    const Case kCases[] = {
        {true, ".a.unpacking .b.unpacking a b entry",
         {{".a.unpacking", "first"}, {"a", "second"}, {".b.unpacking", "third"}, {"b", "fourth"}, {"entry", "fifth"}}},
        {false, ".a.unpacking .unpacking-x/ .unpacking-x/entry a sub/ sub/.b.unpacking sub/b",
         {{".a.unpacking", "first"},
          {"a", "second"},
          {"sub/.b.unpacking", "third"},
          {"sub/b", "fourth"},
          {".unpacking-x/entry", "fifth"}}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.flatten ? "flat" : "folders kept");
        luTemporaryFolder folder;
        luZipUnpacker::Options options;
        options.m_Flatten = c.flatten;
        const luZipUnpacker::Result result = UnpackBytes(luRawZip::Build(entries), folder.GetPath(), options);
        ASSERT_TRUE(result.m_Ok) << result.m_Error;
        // Every file the result lists is there with its entry's bytes, and
        // nothing else is left in the folder.
        EXPECT_EQ(c.listed, folder.List());
        // Stops the test when the counts differ, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(c.files.size(), result.m_Files.size());
        for (size_t i = 0; i < c.files.size(); ++i)
        {
            EXPECT_EQ(folder.Path(c.files[i].first), result.m_Files[i]);
            EXPECT_EQ(c.files[i].second, folder.Read(c.files[i].first));
        }
    }
}

TEST(ZipUnpacker, FoldersAreKeptWhenAskedAndDeflatedEntriesReadWhole)
{
    luTemporaryFolder folder;
    // A run of one byte deflates to a small part of its 200000 bytes, so the unpacker must go by
    // the unpacked size and not by the packed one.
    const std::string big(200000, 'x');
    luZipUnpacker::Options options;
    options.m_Flatten = false;
    const luZipUnpacker::Result result =
        UnpackBytes(BuildDeflated({{"lib/acme/fixture.txt", "include x"}, {"lib/big.bin", big}}),
                    folder.GetPath(), options);
    ASSERT_TRUE(result.m_Ok) << result.m_Error;
    EXPECT_EQ("lib/ lib/acme/ lib/acme/fixture.txt lib/big.bin", folder.List());
    EXPECT_EQ(big, folder.Read("lib/big.bin"));
}

TEST(ZipUnpacker, AnArchiveWithAnEntryThatCouldLeaveTheFolderIsRefusedWhole)
{
    struct Case
    {
        const char* name;
        // A Unix mode whose upper bits give the file type: 0100000 is a regular file, 0120000 a
        // symbolic link. Only regular files and folders may be unpacked.
        uint32_t mode;
    };
    // The rule is stricter than staying inside the folder. "./escape.dfu" and "a//escape.dfu"
    // would land inside, yet a part that is empty or a dot is refused as well. Backslashes count
    // as separators, and a drive letter is refused even without one.
    const Case kCases[] = {
        {"../escape.dfu", 0100644},
        {"a/../../escape.dfu", 0100644},
        {"a\\..\\..\\escape.dfu", 0100644},
        {"/tmp/escape.dfu", 0100644},
        {"\\escape.dfu", 0100644},
        {"C:escape.dfu", 0100644},
        {"c:\\escape.dfu", 0100644},
        {"", 0100644},
        {".", 0100644},
        {"..", 0100644},
        {"./escape.dfu", 0100644},
        {"a//escape.dfu", 0100644},
        {"link.dfu", 0120777},   // a symbolic link
        {"fifo.dfu", 0010644},   // a FIFO
        {"device.dfu", 0020644}, // a character device
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        luTemporaryFolder outside;
        // The target is one level below the temporary folder, so a file that climbed out through
        // '..' would appear in the listing of outside.
        const wxString folder = outside.Path("work");
        ASSERT_TRUE(outside.Write("work/keep", "kept"));
        // The refused entry stands between two good ones. If entries were checked one at a time
        // while unpacking, good.dfu would already be written when the bad name came up.
        const std::string archive = luRawZip::Build({
            {"good.dfu", "good"},
            {c.name, "/etc/passwd", c.mode},
            {"after.dfu", "after"},
        });
        const luZipUnpacker::Result result = UnpackBytes(archive, folder);
        EXPECT_FALSE(result.m_Ok);
        EXPECT_TRUE(result.m_Error.Contains("cannot be unpacked safely")) << result.m_Error;
        EXPECT_TRUE(result.m_Files.empty());
        // Nothing at all was written, inside the folder or beside it.
        EXPECT_EQ("work/ work/keep", outside.List());
    }
}

TEST(ZipUnpacker, AnEntryMarkedUtf8InTheFormOfNoCharacterIsRefusedWithItsBytesShown)
{
    // A name marked UTF-8 whose bytes are a surrogate half or a character
    // past U+10FFFF in UTF-8's form names no file: the archive is refused,
    // and the message shows the name byte by byte.
    const std::string kNames[] = {"spot\xED\xA0\x80.dfu", "\xF4\xA9\xA9\xA7.dfu"};
    for (const std::string& name : kNames)
    {
        SCOPED_TRACE(name);
        luTemporaryFolder outside;
        const wxString folder = outside.Path("work");
        ASSERT_TRUE(outside.Write("work/keep", "kept"));
        // The last field of the second entry marks its name as UTF-8. The mode has to be given to
        // reach that field.
        const std::string archive = luRawZip::Build({{"good.dfu", "good"}, {name, "data", 0100644, true}});
        const luZipUnpacker::Result result = UnpackBytes(archive, folder);
        EXPECT_FALSE(result.m_Ok);
        // ISO 8859-1 gives each byte one character, so the expected text can be built even from
        // bytes that are no UTF-8.
        EXPECT_TRUE(result.m_Error.Contains("cannot be unpacked safely: '" +
                                            wxString(name.data(), wxConvISO8859_1, name.size()) + "'"))
            << result.m_Error;
        EXPECT_EQ("work/ work/keep", outside.List());
    }
}

TEST(ZipUnpacker, AnArchiveOverItsCapsIsRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* what;
        size_t maxEntries;
        uint64_t maxTotal;
        size_t maxArchive;
    };
    const Case kCases[] = {
        {"one entry too many", 2, 1000, 10000},
        {"one byte too many", 10, 8, 10000},
        {"archive too large", 10, 1000, 100},
    };
    // Three entries with 4 + 5 + 0 = 9 bytes of data. A cap of 2 entries or of 8 bytes is
    // therefore passed by exactly one. The local headers alone take 3 * (30 + 5) = 105 bytes,
    // which is over the archive cap of 100.
    const std::string archive = luRawZip::Build({{"a.dfu", "1234"}, {"b.dfu", "12345"}, {"c.dfu", ""}});
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        luTemporaryFolder folder;
        luZipUnpacker::Options options;
        options.m_MaxEntries = c.maxEntries;
        options.m_MaxTotalBytes = c.maxTotal;
        options.m_MaxArchiveBytes = c.maxArchive;
        const wxString path = folder.Put("package.zip", archive);
        // Goes through the overload that reads the archive from a file, so the size cap is tested
        // on that path.
        const luZipUnpacker::Result result = luZipUnpacker::Unpack(path, folder.Path("out"), options);
        EXPECT_FALSE(result.m_Ok);
        EXPECT_FALSE(result.m_Error.empty());
        // The target folder "out" is not created either.
        EXPECT_EQ("package.zip", folder.List());
    }
    // At the caps exactly it unpacks.
    luTemporaryFolder folder;
    luZipUnpacker::Options options;
    // The caps are inclusive: 3 entries, 9 bytes and the archive's own size are still accepted.
    options.m_MaxEntries = 3;
    options.m_MaxTotalBytes = 9;
    options.m_MaxArchiveBytes = archive.size();
    EXPECT_TRUE(UnpackBytes(archive, folder.GetPath(), options).m_Ok);
    EXPECT_EQ("a.dfu b.dfu c.dfu", folder.List());
}

TEST(ZipUnpacker, ADamagedEntryLeavesNoFileOfTheArchiveBehind)
{
    luTemporaryFolder folder;
    std::string archive = luRawZip::Build({{"first.dfu", "first data"}, {"second.dfu", "second data"}});
    // The second entry's data (stored) changed: its checksum no longer holds.
    const size_t data = archive.find("second data");
    // Makes sure the text was found. It is there in plain form because the entry is stored and not
    // deflated.
    ASSERT_NE(std::string::npos, data);
    archive[data] = 'S';
    const luZipUnpacker::Result result = UnpackBytes(archive, folder.GetPath());
    EXPECT_FALSE(result.m_Ok);
    EXPECT_EQ("Can not read zip entry 'second.dfu'.", result.m_Error);
    // first.dfu was intact and came earlier in the archive, but it must be gone too: an archive is
    // unpacked whole or not at all.
    EXPECT_EQ("", folder.List());
}

TEST(ZipUnpacker, WhatIsNoZipIsRefused)
{
    // The last input is a real archive cut to 40 bytes. It starts like a zip but lacks the end
    // record, which stands last and leads to the central directory.
    const std::string kInputs[] = {"", "PK", "<html>not found</html>",
                                   luRawZip::Build({{"a.dfu", "data"}}).substr(0, 40)};
    for (const std::string& input : kInputs)
    {
        luTemporaryFolder folder;
        const luZipUnpacker::Result result = UnpackBytes(input, folder.GetPath());
        EXPECT_FALSE(result.m_Ok);
        EXPECT_EQ("Cannot open ZIP", result.m_Error);
        EXPECT_EQ("", folder.List());
    }
    luTemporaryFolder folder;
    // A file that cannot be read gives the same message as one that is no zip.
    EXPECT_EQ("Cannot open ZIP",
              luZipUnpacker::Unpack(folder.Path("missing.zip"), folder.GetPath(), luZipUnpacker::Options())
                  .m_Error);
}

TEST(ZipUnpacker, FilesGetOrdinaryPermissionsAndALinkInTheFolderIsReplacedNotFollowed)
{
    luTemporaryFolder outside;
    ASSERT_TRUE(outside.Write("target.txt", "outside"));
    ASSERT_TRUE(outside.Write("work/.keep", ""));
    // The link stands exactly where the entry will be written. Opening that path for writing would
    // follow it and overwrite target.txt outside the folder.
    ASSERT_EQ(
        0, symlink(outside.Path("target.txt").fn_str().data(), outside.Path("work/node8_12.dfu").fn_str()));
    const std::string archive = luRawZip::Build({
        {"node8_12.dfu", "image", 0106777}, // set-user-id, writable by all
    });
    ASSERT_TRUE(UnpackBytes(archive, outside.Path("work")).m_Ok);
    EXPECT_EQ("outside", outside.Read("target.txt"));
    EXPECT_EQ("image", outside.Read("work/node8_12.dfu"));
    struct stat info;
    ASSERT_EQ(0, lstat(outside.Path("work/node8_12.dfu").fn_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // umask can only be read by setting it, so it is set to 0 and put back at once. It belongs to
    // the whole process, and nothing may create files between the two calls.
    const mode_t mask = umask(0);
    umask(mask);
    // The mode in the archive plays no part: 0106777 ends as an ordinary new file would. With a
    // mask of 022 the expected mode is 0644, with no execute or set-id bits.
    EXPECT_EQ(0666u & ~mask, info.st_mode & 07777u);
}
