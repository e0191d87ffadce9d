/*
 * Runs the patch file check over a folder of good and bad files and compares its answer. An empty
 * string means the file is taken; otherwise the text must hold both the reason and the full path.
 */
#include "common/ImportFile/poPatchFileCheck.h"

#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

// A patch list is looked at before the import builds on it: what it cannot
// read is named with the path, and nothing waits on a FIFO.
TEST(PatchFileCheck, APatchListIsTakenOnlyWhenTheImportCanReadIt)
{
    luTemporaryFolder folder;
    folder.Put("list.csv", "ID;Make\n1;Acme\n");
    // Needs a file system that tells case apart, or this would be the same file as list.csv.
    folder.Put("LIST.CSV", "ID,Make\n");
    folder.Put("empty.csv", "");
    folder.Put("patch.xml", "<Patch><Fixture ID=\"1\"/></Patch>");
    folder.Put("broken.xml", "<Patch><Fixture ID=\"1\"></Patch>");
    // The length is given because a string built from the literal alone would end at the NUL.
    folder.Put("nul.csv", std::string("a,b\0c\n", 6));
    folder.Put("list.txt", "ID,Make\n");
    folder.Put("dir.csv/file", "x");
    // Opening a FIFO for reading blocks until a writer comes, so a check that opened it first
    // would hang this test.
    ASSERT_EQ(0, mkfifo(folder.Path("fifo.csv").fn_str(), 0600));
    struct Case
    {
        const char* name;
        const char* reason; // null: taken
    };
    const Case kCases[] = {
        {"list.csv", nullptr},
        {"LIST.CSV", nullptr},
        {"empty.csv", nullptr},
        {"patch.xml", nullptr},
        {"missing.csv", "does not exist"},
        {"dir.csv", "is no file"},
        {"fifo.csv", "is no file"},
        {"list.txt", "neither a CSV list (.csv) nor an XML list (.xml)"},
        {"nul.csv", "NUL bytes"},
        {"broken.xml", "cannot be imported"},
    };
    for (const Case& c : kCases)
    {
        const wxString reason = poPatchFileCheck::Check(folder.Path(c.name));
        if (!c.reason)
        {
            EXPECT_EQ("", reason) << c.name;
            continue;
        }
        EXPECT_NE(wxNOT_FOUND, reason.Find(c.reason)) << c.name << ": " << reason;
        EXPECT_NE(wxNOT_FOUND, reason.Find(folder.Path(c.name))) << c.name << ": " << reason;
    }
}
