// The private folder a download works in.
#include "Library/Update/luWorkFolder.h"

#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(WorkFolder, IsPrivateToItsOwnerAndGoneWithEverythingInItAtTheEnd)
{
    luTemporaryFolder outside;
    ASSERT_TRUE(outside.Write("target/file.txt", "outside"));
    wxString path;
    {
        luWorkFolder work("poltra-test");
        ASSERT_TRUE(work.IsOk());
        path = work.GetPath();
        EXPECT_TRUE(wxFileName(path).GetFullName().StartsWith("poltra-test-"));
        // lstat looks at the path itself, so a link to a folder would not pass for a folder.
        struct stat info;
        ASSERT_EQ(0, lstat(path.fn_str(), &info));
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask keeps the set-id and sticky bits as well, so the mode must be 0700 with none of
        // them set.
        EXPECT_EQ(0700u, info.st_mode & 07777u);
        ASSERT_TRUE(wxFileName::Mkdir(path + "/a/b", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_EQ(0, symlink(outside.Path("target").fn_str().data(), (path + "/a/link").fn_str()));
        // A second folder with the same prefix, alive at the same time, must get a path of its
        // own.
        EXPECT_NE(luWorkFolder("poltra-test").GetPath(), path);
    }
    EXPECT_FALSE(wxFileName::DirExists(path));
    // The link inside was removed, not followed.
    EXPECT_EQ("outside", outside.Read("target/file.txt"));
}

TEST(WorkFolder, RemoveEndsItEarlyAndTwiceIsHarmless)
{
    luWorkFolder work("poltra-test");
    // Saved first, so the check after Remove does not depend on what GetPath returns by then.
    const wxString path = work.GetPath();
    ASSERT_TRUE(work.IsOk());
    EXPECT_TRUE(work.Remove());
    EXPECT_FALSE(wxFileName::DirExists(path));
    EXPECT_FALSE(work.IsOk());
    // With the folder already gone there is nothing left to do, and that counts as success.
    EXPECT_TRUE(work.Remove());
}
