/*
 * Checks that text lines are saved under the right name and with the right bytes, and that a save
 * that fails says so. The name rule and the writer are tested on their own first; the last test
 * then runs the whole export, with scripted answers in place of its dialogs. Tests that keep files
 * do so in a temporary folder of their own.
 */
#include "common/Views/poTextExport.h"

#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

TEST(poTextExportTest, TxtIsAddedUnlessTheNameEndsInExactlyTxt)
{
    struct Case
    {
        const char* chosen;
        const char* written;
    };
    // The ending is compared with its case and its dot: "a.TXT" gets a second ending, "txt" has no
    // dot and gets one, and "a." keeps its dot, giving "a..txt".
    const Case kCases[] = {
        {"/tmp/a", "/tmp/a.txt"},         {"/tmp/a.txt", "/tmp/a.txt"},
        {"/tmp/a.TXT", "/tmp/a.TXT.txt"}, {"/tmp/a.txt.bak", "/tmp/a.txt.bak.txt"},
        {"/tmp/txt", "/tmp/txt.txt"},     {"/tmp/a.", "/tmp/a..txt"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.written, poTextExport::WithTxtExtension(c.chosen)) << c.chosen;
}

TEST(poTextExportTest, LinesReplaceALongerFileAsUtf8WithoutByteOrderMark)
{
    luTemporaryFolder folder;
    // The new text is 6 + 6 + 1 = 13 bytes, so a writer that did not cut the old file would leave
    // 87 of the z's behind.
    ASSERT_TRUE(folder.Write("out.txt", std::string(100, 'z')));
    wxArrayString lines;
    lines.Add("first");
    lines.Add(wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
    lines.Add("");
    ASSERT_TRUE(poTextExport::WriteLines(folder.Path("out.txt"), lines));
    EXPECT_EQ("first\n\xC3\xA9t\xC3\xA9\n\n", folder.Read("out.txt"));
}

TEST(poTextExportTest, AFileThatCannotBeCreatedIsAFailureWithItsReason)
{
    luTemporaryFolder folder;
    // Writing a file below it makes "folder.txt" a directory, so the second target cannot be
    // opened as a file; the first fails because "missing" does not exist.
    ASSERT_TRUE(folder.Write("folder.txt/keep", "k"));
    wxArrayString lines;
    lines.Add("x");
    const wxString targets[] = {folder.Path("missing/out.txt"), folder.Path("folder.txt")};
    for (const wxString& target : targets)
    {
        wxString reason;
        EXPECT_FALSE(poTextExport::WriteLines(target, lines, &reason)) << target;
        EXPECT_FALSE(reason.empty()) << target;
    }
    EXPECT_EQ("folder.txt/ folder.txt/keep", folder.List());
}

TEST(poTextExportTest, AWriteThatFailsMidwayIsAFailure)
{
    // A device that takes the file but no byte of it, as a full disk does.
    if (!wxFileName::Exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    wxArrayString lines;
    lines.Add("Lost Universe 'Stage' on today");
    wxString reason;
    EXPECT_FALSE(poTextExport::WriteLines("/dev/full", lines, &reason));
    EXPECT_FALSE(reason.empty());
}

TEST(poTextExportTest, TheReplaceQuestionIsAskedForTheNameWritten)
{
    // "show" is typed where "show.txt" exists; a file named "plain" exists
    // too but is never written.
    luTemporaryFolder folder;
    ASSERT_TRUE(folder.Write("show.txt", "older show notes"));
    ASSERT_TRUE(folder.Write("plain", "keep"));
    poTextExport::Texts texts;
    texts.m_Title = "Save log as";
    texts.m_Failure = "The log could not be written to %s.";
    wxArrayString lines;
    lines.Add("Lost Universe 'Stage'");

    luScriptedPrompt prompt;
    prompt.AnswerText(folder.Path("show"));
    // A refused replacement counts as no export: the result is false and the old file keeps its
    // bytes.
    prompt.AnswerMessage(wxID_NO);
    EXPECT_FALSE(poTextExport::Export(nullptr, texts, lines));
    EXPECT_EQ("older show notes", folder.Read("show.txt"));
    ASSERT_EQ(1u, prompt.CountKind("message"));
    const luScriptedPrompt::Question& question = prompt.GetQuestions().back();
    EXPECT_EQ(folder.Path("show.txt") + " already exists.\nDo you want to replace it?", question.m_Message);
    EXPECT_EQ("Save log as", question.m_Caption);

    prompt.ClearQuestions();
    prompt.AnswerText(folder.Path("show"));
    prompt.AnswerMessage(wxID_YES);
    EXPECT_TRUE(poTextExport::Export(nullptr, texts, lines));
    EXPECT_EQ("Lost Universe 'Stage'\n", folder.Read("show.txt"));

    // The existence check goes by the extended name: "plain.txt" is new, so no question comes
    // although "plain" is there.
    prompt.ClearQuestions();
    prompt.AnswerText(folder.Path("plain"));
    EXPECT_TRUE(poTextExport::Export(nullptr, texts, lines));
    EXPECT_EQ(0u, prompt.CountKind("message"));
    EXPECT_EQ("keep", folder.Read("plain"));
    EXPECT_EQ("Lost Universe 'Stage'\n", folder.Read("plain.txt"));
}
