// Publishing a show with its fixture libraries into one zip file, and
// unpacking such a file: the round trip, what a crafted or damaged archive
// may and may not do.
#include "common/PoltraObjects/ShowFile/poShowArchive.h"

#include "Library/Update/poZipDirectory.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "tests/support/luRawZip.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// One fixed moment that Publish() hands to each archive it makes, so the time passed in does not
// depend on the clock of the machine running the tests.
const wxDateTime kPublished(14, wxDateTime::Mar, 2025, 10, 30, 0);

// The entry names of an archive on disk, in archive order.
std::vector<std::string> EntryNames(const std::string& archive)
{
    // The names come from the zip's directory as raw bytes, without the conversion that unpacking
    // does. A failed parse is recorded but does not end the helper, so the caller still compares
    // whatever entries were read.
    poZipDirectory directory;
    EXPECT_TRUE(directory.Parse(reinterpret_cast<const uint8_t*>(archive.data()), archive.size()));
    std::vector<std::string> names;
    for (const poZipDirectory::Entry& entry : directory.GetEntries())
        names.push_back(entry.m_Name);
    return names;
}

// Uses the overload that takes the archive's bytes, so a crafted or cut archive can be unpacked
// without being written to disk first.
poShowArchive::Unpacked UnpackBytes(const std::string& archive, const wxString& target)
{
    return poShowArchive::Unpack(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), target);
}

mode_t Mode(const wxString& path)
{
    // lstat() describes a link itself and not what it points to. With stat() the S_ISREG checks in
    // the link tests would pass even if a link to a regular file were still in place.
    struct stat info;
    EXPECT_EQ(0, lstat(path.fn_str(), &info)) << path;
    return info.st_mode;
}

// The mask can only be read with umask() by setting one, so a mask is set for a moment and the old
// one put back. It belongs to the whole process: a file created by another thread between the two
// calls would get 022.
mode_t Umask()
{
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// Gives each test a folder of its own with a show, a library and a custom library, and m_Sources
// naming the three. A test changes m_Sources or the files first and then calls Publish(), which
// reads both at that moment.
class poShowArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs on a half-built
        // folder.
        ASSERT_FALSE(m_Folder.GetPath().empty());
        ASSERT_TRUE(m_Folder.Write("shows/Gala.pqm", "<Poltra version=\"4.0\"/>"));
        ASSERT_TRUE(m_Folder.Write("lib/fixture.txt", "library"));
        ASSERT_TRUE(m_Folder.Write("lib/a.txt", "a"));
        // Present on disk but missing from the expected archive entries and from the file count of
        // "lib": names starting with a dot are not published.
        ASSERT_TRUE(m_Folder.Write("lib/.hidden", "hidden"));
        ASSERT_TRUE(m_Folder.Write("lib/sub/b.txt", "b"));
        ASSERT_TRUE(m_Folder.Write("custom/custom.txt", "mine"));
        // Same name as the file in "lib" but other contents, so a mix-up of the two libraries
        // shows when the text is compared.
        ASSERT_TRUE(m_Folder.Write("custom/fixture.txt", "my library"));
        m_Sources.m_ShowFile = m_Folder.Path("shows/Gala.pqm");
        m_Sources.m_LibraryFolder = m_Folder.Path("lib");
        m_Sources.m_CustomLibraryFolder = m_Folder.Path("custom");
    }

    // Publishes whatever m_Sources names at the time of the call. A test that does not care about
    // the reason for a failure leaves out the error, and a local string takes it instead.
    bool Publish(const wxString& archive, wxString* error = nullptr)
    {
        wxString ignored;
        return poShowArchive::Publish(archive, m_Sources, kPublished, error ? error : &ignored);
    }

    luTemporaryFolder m_Folder;
    poShowArchive::Sources m_Sources;
};
} // namespace

TEST_F(poShowArchiveTest, PublishedShowComesBackWithBothLibraries)
{
    const wxString archive = m_Folder.Path("out/Gala.zip");
    // The folder has to be there first: publishing into a missing one fails, as the last step of
    // FailedPublishingSaysWhyAndKeepsTheOlderArchive expects.
    ASSERT_TRUE(wxFileName::Mkdir(m_Folder.Path("out")));
    ASSERT_TRUE(Publish(archive));

    // The show comes first without a folder, then the library, then the custom library. Each
    // library is put under a fixed folder name, whatever its source folder is called:
    // "lib/sub/b.txt" becomes "Fixture Library/sub/b.txt".
    const std::vector<std::string> expected = {
        "Gala.pqm",
        "Fixture Library/a.txt",
        "Fixture Library/fixture.txt",
        "Fixture Library/sub/b.txt",
        "Custom Fixture Library/custom.txt",
        "Custom Fixture Library/fixture.txt",
    };
    EXPECT_EQ(expected, EntryNames(m_Folder.Read("out/Gala.zip")));
    // Only the archive is left: no temporary file beside it.
    EXPECT_EQ(
        "custom/ custom/custom.txt custom/fixture.txt lib/ lib/.hidden lib/a.txt lib/fixture.txt lib/sub/ "
        "lib/sub/b.txt out/ out/Gala.zip shows/ shows/Gala.pqm",
        m_Folder.List());

    // The folder is the archive's path without its extension and with a closing slash:
    // "out/Gala.zip" gives "out/Gala/".
    const wxString target = poShowArchive::GetUnpackFolder(archive);
    EXPECT_EQ(m_Folder.Path("out/Gala/"), target);
    const poShowArchive::Unpacked unpacked = poShowArchive::Unpack(archive, target);
    ASSERT_TRUE(unpacked.m_Ok) << unpacked.m_Error;
    EXPECT_TRUE(unpacked.m_Refused.empty());
    EXPECT_EQ(m_Folder.Path("out/Gala/Gala.pqm"), unpacked.m_ShowFile);
    // The library paths name the fixture.txt files and not the folders that hold them.
    EXPECT_EQ(m_Folder.Path("out/Gala/Fixture Library/fixture.txt"), unpacked.m_LibraryPath);
    EXPECT_EQ(m_Folder.Path("out/Gala/Custom Fixture Library/fixture.txt"), unpacked.m_CustomLibraryPath);
    EXPECT_EQ("<Poltra version=\"4.0\"/>", m_Folder.Read("out/Gala/Gala.pqm"));
    EXPECT_EQ("library", m_Folder.Read("out/Gala/Fixture Library/fixture.txt"));
    EXPECT_EQ("b", m_Folder.Read("out/Gala/Fixture Library/sub/b.txt"));
    EXPECT_EQ("my library", m_Folder.Read("out/Gala/Custom Fixture Library/fixture.txt"));
    // New files get 0666 less the process mask, for example 0644 under a mask of 022. The 07777
    // strips the file type but keeps the set-ID and sticky bits, so one of those set by mistake
    // would fail the comparison.
    EXPECT_EQ(0666 & ~Umask(), Mode(m_Folder.Path("out/Gala/Gala.pqm")) & 07777);

    // Opening the same archive again unpacks it over the first copy.
    ASSERT_TRUE(m_Folder.Write("out/Gala/Gala.pqm", "changed"));
    EXPECT_TRUE(poShowArchive::Unpack(archive, target).m_Ok);
    EXPECT_EQ("<Poltra version=\"4.0\"/>", m_Folder.Read("out/Gala/Gala.pqm"));
}

TEST_F(poShowArchiveTest, EntryNamesAreStoredInTheWesternCodePage)
{
    // The e with an acute accent is the two bytes C3 A9 in UTF-8 and the single byte E9 in the
    // archive. Unpacking must turn it back, or the file read at the end would not be found under
    // its first name.
    ASSERT_TRUE(m_Folder.Write(wxString::FromUTF8("lib/caf\xC3\xA9.txt"), "x"));
    // Without the custom library the archive holds five entries: the show and four library files.
    // In sorted order the new file follows a.txt, which puts it at index 2.
    m_Sources.m_CustomLibraryFolder.clear();
    ASSERT_TRUE(Publish(m_Folder.Path("a.zip")));
    const std::vector<std::string> names = EntryNames(m_Folder.Read("a.zip"));
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ("Fixture Library/caf\xE9.txt", names[2]);

    const poShowArchive::Unpacked unpacked =
        poShowArchive::Unpack(m_Folder.Path("a.zip"), m_Folder.Path("a"));
    ASSERT_TRUE(unpacked.m_Ok) << unpacked.m_Error;
    EXPECT_EQ("x", m_Folder.Read(wxString::FromUTF8("a/Fixture Library/caf\xC3\xA9.txt")));
}

TEST_F(poShowArchiveTest, FailedPublishingSaysWhyAndKeepsTheOlderArchive)
{
    ASSERT_TRUE(m_Folder.Write("old.zip", "the older archive"));
    struct Case
    {
        const char* m_What;
        // Spoils one thing after SetUp() has put the sources in order, either a path in the
        // sources or a file on disk.
        std::function<void(poShowArchive::Sources&)> m_Change;
    };
    const Case cases[] = {
        {"show file gone", [&](poShowArchive::Sources& s) { s.m_ShowFile = m_Folder.Path("missing.pqm"); }},
        {"name the code page cannot spell", [&](poShowArchive::Sources&)
         { ASSERT_TRUE(m_Folder.Write(wxString::FromUTF8("lib/\xE6\x97\xA5.txt"), "")); }},
    };
    for (const Case& c : cases)
    {
        // Called again for each case to rewrite the files and reset m_Sources. Otherwise the
        // missing show file of the first case would still be set in the second, which would then
        // fail for the wrong reason.
        SetUp();
        c.m_Change(m_Sources);
        wxString error;
        EXPECT_FALSE(Publish(m_Folder.Path("old.zip"), &error)) << c.m_What;
        EXPECT_FALSE(error.empty()) << c.m_What;
        EXPECT_EQ("the older archive", m_Folder.Read("old.zip")) << c.m_What;
        // The dot after "old.zip" matches a leftover named after the archive plus a suffix, but
        // not the archive itself.
        EXPECT_FALSE(m_Folder.List().Contains("old.zip.")) << c.m_What << ": " << m_Folder.List();
    }
    wxString error;
    // Here there is no older archive to keep; the target's folder does not exist, and that too
    // must give a reason.
    EXPECT_FALSE(Publish(m_Folder.Path("no/such/folder/x.zip"), &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(poShowArchiveTest, LibraryFolderAddsItsFilesOnlyWhenItHoldsOneItself)
{
    ASSERT_TRUE(m_Folder.Write("only-sub/deeper/c.txt", "c"));
    ASSERT_TRUE(wxFileName::Mkdir(m_Folder.Path("empty")));
    // A link back up must not make the walk go round.
    ASSERT_EQ(0, symlink(m_Folder.Path("lib").fn_str(), m_Folder.Path("lib/sub/loop").fn_str()));
    struct Case
    {
        // This member hides nothing outside the struct: c.m_Folder is the name to try, while plain
        // m_Folder in the loop is still the fixture's temporary folder.
        const char* m_Folder;
        size_t m_Files;
    };
    // "lib" gives a.txt, fixture.txt and sub/b.txt; the hidden file and the link are not counted.
    // "only-sub" has a file only one level further down, so nothing of it is listed, although
    // "lib" does contribute the file from its sub-folder.
    const Case cases[] = {{"lib", 3}, {"only-sub", 0}, {"empty", 0}, {"missing", 0}, {"", 0}};
    for (const Case& c : cases)
    {
        // The empty name is passed on as an empty string, which stands for a library that is not
        // set. Joining it to the temporary folder would test a path instead.
        const wxString folder = *c.m_Folder ? m_Folder.Path(c.m_Folder) : wxString();
        EXPECT_EQ(c.m_Files, poShowArchive::ListLibraryFiles(folder).size()) << c.m_Folder;
    }
}

TEST(poShowArchiveNames, EntryNamesBecomePathsInsideTheFolderOrAreRefused)
{
    struct Case
    {
        const char* m_Name;
        const char* m_Relative; // null: refused
    };
    // Backslashes count as separators, and empty and "." parts drop out: "./a//b/./c.txt" becomes
    // "a/b/c.txt". A part that is exactly ".." refuses the whole name, even in "a/.." which would
    // not leave the folder, while "..a" and "b.." are ordinary names. Absolute paths, drive
    // letters and names with nothing left are refused too.
    const Case cases[] = {
        {"Gala.pqm", "Gala.pqm"},
        {"Fixture Library/fixture.txt", "Fixture Library/fixture.txt"},
        {"a\\b.txt", "a/b.txt"},
        {"./a//b/./c.txt", "a/b/c.txt"},
        {"dir/", "dir"},
        {"..a/b..", "..a/b.."},
        {"../up.txt", nullptr},
        {"a/../../up.txt", nullptr},
        {"a/..", nullptr},
        {"a\\..\\..\\up.txt", nullptr},
        {"/etc/passwd", nullptr},
        {"\\share\\x", nullptr},
        {"C:/win.txt", nullptr},
        {"c:win.txt", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"./", nullptr},
    };
    for (const Case& c : cases)
    {
        wxString relative;
        const bool ok = poShowArchive::MakeRelativePath(c.m_Name, &relative);
        EXPECT_EQ(c.m_Relative != nullptr, ok) << c.m_Name;
        // A refused name must also leave the result empty, so a caller that overlooks the return
        // value gets no half-made path.
        EXPECT_EQ(c.m_Relative ? c.m_Relative : "", relative) << c.m_Name;
    }
    wxString relative;
    // The length of 3 keeps the zero byte inside the string. C file functions would stop at it and
    // see just "a", a different name from the one checked, so such a name is refused.
    EXPECT_FALSE(poShowArchive::MakeRelativePath(wxString("a\0b", 3), &relative));
}

TEST_F(poShowArchiveTest, CraftedEntriesWriteNothingOutsideTheFolder)
{
    // The third value is the Unix mode stored with an entry, file type included: 0120777 marks a
    // symbolic link with its target as the contents, 0010644 a named pipe and 040755 a folder.
    const std::string archive = luRawZip::Build({
        {"../up.txt", "x"},
        {"/abs.txt", "x"},
        {"sub/../../x.txt", "x"},
        {"C:/win.txt", "x"},
        {"a\\..\\..\\b.txt", "x"},
        {"link", "../outside", 0120777},
        {"fifo", "", 0010644},
        {"../dir/", "", 040755},
        {"ok.txt", "fine", 0104777}, // set-user-ID and world-writable asked
        {"sub/", "", 042777},
    });
    luTemporaryFolder root;
    ASSERT_TRUE(wxFileName::Mkdir(root.Path("outside")));
    // Two levels below the root, so an entry that climbs one step, such as "../up.txt", would land
    // in "deep/" and show up in the listing of the root.
    const wxString target = root.Path("deep/target");

    const poShowArchive::Unpacked unpacked = UnpackBytes(archive, target);
    // Refused entries are collected and do not make unpacking fail. Of the ten entries eight are
    // refused; only "ok.txt" and "sub/" are written.
    EXPECT_TRUE(unpacked.m_Ok) << unpacked.m_Error;
    EXPECT_EQ(8u, unpacked.m_Refused.size());
    // Nothing else, anywhere.
    EXPECT_EQ("deep/ deep/target/ deep/target/ok.txt deep/target/sub/ outside/", root.List());
    EXPECT_EQ("fine", root.Read("deep/target/ok.txt"));
    EXPECT_TRUE(S_ISREG(Mode(target + "/ok.txt")));
    // The mode stored in the archive is not taken over: 04777 was asked for, and under a mask of
    // 022 the file gets 0644. The folder below likewise gets 0755 and not 2777.
    EXPECT_EQ(0666 & ~Umask(), Mode(target + "/ok.txt") & 07777);
    EXPECT_EQ(0777 & ~Umask(), Mode(target + "/sub") & 07777);
    EXPECT_TRUE(unpacked.m_ShowFile.empty());
}

TEST_F(poShowArchiveTest, LinksAlreadyInTheFolderAreNotFollowed)
{
    // The target for both links: one link points at this file and the other at its folder, so a
    // write that followed either would change or add something here.
    ASSERT_TRUE(m_Folder.Write("outside/secret.txt", "keep"));
    ASSERT_TRUE(wxFileName::Mkdir(m_Folder.Path("target")));
    ASSERT_EQ(0,
              symlink(m_Folder.Path("outside/secret.txt").fn_str(), m_Folder.Path("target/ok.txt").fn_str()));
    ASSERT_EQ(0,
              symlink(m_Folder.Path("outside").fn_str(), m_Folder.Path("target/Fixture Library").fn_str()));

    // A file over a link replaces the link.
    poShowArchive::Unpacked unpacked =
        UnpackBytes(luRawZip::Build({{"ok.txt", "new"}}), m_Folder.Path("target"));
    EXPECT_TRUE(unpacked.m_Ok) << unpacked.m_Error;
    // The old text proves that the new contents were not written through the link; the type check
    // after it proves that the link itself is gone.
    EXPECT_EQ("keep", m_Folder.Read("outside/secret.txt"));
    EXPECT_TRUE(S_ISREG(Mode(m_Folder.Path("target/ok.txt"))));
    EXPECT_EQ("new", m_Folder.Read("target/ok.txt"));

    // A folder that is a link stops unpacking.
    unpacked =
        UnpackBytes(luRawZip::Build({{"Fixture Library/fixture.txt", "evil"}}), m_Folder.Path("target"));
    // Unlike a refused name, this is an error for the whole archive. No library path is reported,
    // since its file was never written.
    EXPECT_FALSE(unpacked.m_Ok);
    EXPECT_TRUE(unpacked.m_Error.StartsWith("Can not create file '")) << unpacked.m_Error;
    EXPECT_TRUE(unpacked.m_LibraryPath.empty());
    EXPECT_FALSE(wxFileName::FileExists(m_Folder.Path("outside/fixture.txt")));
}

TEST_F(poShowArchiveTest, DamagedArchiveIsReportedAndLeavesNoCutFile)
{
    ASSERT_TRUE(Publish(m_Folder.Path("Gala.zip")));
    const std::string good = m_Folder.Read("Gala.zip");
    // Built by hand so that the contents lie in the archive as plain bytes and can be found and
    // changed below. The library comes before the show, so the damage to the show is met after a
    // good entry.
    const std::string stored = luRawZip::Build(
        {{"Fixture Library/fixture.txt", "library"}, {"Gala.pqm", "<Poltra version=\"4.0\"/>"}});
    std::string badChecksum = stored;
    // Changes one byte of the contents and leaves the recorded checksum as it was, so the two no
    // longer agree.
    badChecksum[badChecksum.find("<Poltra")] = '(';
    std::string badSize = stored;
    // The second entry's size in the directory says one byte more.
    badSize[badSize.rfind("Gala.pqm") - 46 + 24] += 1;

    struct Case
    {
        const char* m_What;
        std::string m_Bytes;
    };
    // The zip end record without a comment takes 22 bytes, so cutting 22 removes just that, and
    // cutting 30 also takes the last 8 bytes of the directory.
    const Case cases[] = {
        {"empty", ""},
        {"not a zip", "PK this is not"},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"cut in the directory", good.substr(0, good.size() - 30)},
        {"end record only missing", good.substr(0, good.size() - 22)},
        {"checksum wrong", badChecksum},
        {"size wrong", badSize},
    };
    for (const Case& c : cases)
    {
        luTemporaryFolder folder;
        const poShowArchive::Unpacked unpacked = UnpackBytes(c.m_Bytes, folder.Path("x"));
        EXPECT_FALSE(unpacked.m_Ok) << c.m_What;
        EXPECT_FALSE(unpacked.m_Error.empty()) << c.m_What;
        // Only whole files: the library came before the damage.
        const wxString listed = folder.List();
        // In the published archive the show is the first entry, so the cut cases also prove that
        // nothing is written before the directory has been read. In the two changed archives the
        // show is the damaged entry.
        EXPECT_FALSE(listed.Contains("Gala.pqm")) << c.m_What << ": " << listed;
        // Contents that turn out wrong must not stay behind under a temporary name either.
        EXPECT_FALSE(listed.Contains(".unpacking")) << c.m_What << ": " << listed;
        // The library file may be there or not, depending on where the damage lies, but if it is
        // there it must be complete.
        if (listed.Contains("fixture.txt"))
        {
            EXPECT_EQ("library", folder.Read("x/Fixture Library/fixture.txt")) << c.m_What;
        }
    }
}

TEST_F(poShowArchiveTest, CustomLibraryPointsAtItsFixtureFileInEitherOrder)
{
    struct Case
    {
        std::vector<luRawZip::Entry> m_Entries;
        // The expected paths are relative to the unpack folder; an empty m_Show means that no show
        // file is reported.
        const char* m_Custom;
        const char* m_Show;
    };
    // fixture.txt is chosen whether it comes before or after another file, and without one the
    // only file there is taken. Of several shows the last with the extension in lower case counts,
    // so "b.pqm" wins over "a.pqm" and "c.PQM" is passed over.
    const Case cases[] = {
        {{{"Custom Fixture Library/custom.txt", ""}, {"Custom Fixture Library/fixture.txt", ""}},
         "Custom Fixture Library/fixture.txt",
         ""},
        {{{"Custom Fixture Library/fixture.txt", ""}, {"Custom Fixture Library/custom.txt", ""}},
         "Custom Fixture Library/fixture.txt",
         ""},
        {{{"Custom Fixture Library/only.txt", ""}, {"a.pqm", ""}, {"b.pqm", ""}, {"c.PQM", ""}},
         "Custom Fixture Library/only.txt",
         "b.pqm"},
    };
    for (const Case& c : cases)
    {
        luTemporaryFolder folder;
        const poShowArchive::Unpacked unpacked = UnpackBytes(luRawZip::Build(c.m_Entries), folder.GetPath());
        ASSERT_TRUE(unpacked.m_Ok) << unpacked.m_Error;
        EXPECT_EQ(folder.Path(c.m_Custom), unpacked.m_CustomLibraryPath);
        EXPECT_EQ(*c.m_Show ? folder.Path(c.m_Show) : wxString(), unpacked.m_ShowFile);
        // "Custom Fixture Library" ends in the name of the other library's folder and must not be
        // taken for it.
        EXPECT_TRUE(unpacked.m_LibraryPath.empty());
    }
}

TEST_F(poShowArchiveTest, UnpackedStarterLibraryLoadsTheModesOfItsShow)
{
    // The shipped library includes "Example\\Example.txt" from a sub-folder.
    m_Sources.m_LibraryFolder = POLTRA_STARTER_LIBRARY_DIR;
    // Leaves the shipped library as the only source of fixtures, so each mode found below must
    // come from it.
    m_Sources.m_CustomLibraryFolder.clear();
    ASSERT_TRUE(Publish(m_Folder.Path("Starter.zip")));
    const poShowArchive::Unpacked unpacked =
        poShowArchive::Unpack(m_Folder.Path("Starter.zip"), m_Folder.Path("Starter"));
    ASSERT_TRUE(unpacked.m_Ok) << unpacked.m_Error;
    ASSERT_FALSE(unpacked.m_LibraryPath.empty());

    // The fixture library is pointed at the unpacked files through these globals, which other
    // tests in the process share. Between here and the restoring lines there are only EXPECT
    // checks: an ASSERT would return early and leave the changed paths behind.
    const wxString savedPath = g_FixtureLibraryLocation;
    const wxString savedCustom = g_CustomFixtureLibraryLocation;
    g_FixtureLibraryLocation = unpacked.m_LibraryPath;
    g_CustomFixtureLibraryLocation.clear();
    {
        // Declared before the library so that it is in place while the library is built and, as
        // locals go in reverse order, is still there when the library is destroyed.
        luScriptedPrompt prompt;
        poFixtureLibrary library(nullptr);
        struct Case
        {
            const char* manufacturer;
            const char* fixture;
            const char* mode;
        };
        // The "Example" fixtures are the ones that depend on the included file in the sub-folder,
        // so they are found only if unpacking kept that folder where the include expects it.
        const Case kCases[] = {
            {"Generic", "Dimmer", ""},
            {"Example", "Spot 575", "Standard"},
            {"Example", "LED Bar 8", "Eight Parts"},
        };
        for (const Case& c : kCases)
            EXPECT_NE(nullptr, library.GetLibFixture(c.manufacturer, c.fixture, c.mode))
                << c.manufacturer << " " << c.fixture << " " << c.mode;
        EXPECT_TRUE(library.m_NotFound.IsEmpty());
        // The lookups must also succeed quietly: a message shown to the user would be counted
        // here.
        EXPECT_EQ(0u, prompt.CountKind("message"));
    }
    g_FixtureLibraryLocation = savedPath;
    g_CustomFixtureLibraryLocation = savedCustom;
}
