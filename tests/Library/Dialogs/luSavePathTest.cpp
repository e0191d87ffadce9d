// The rule for a file saved under a chosen name: extension, the question
// before a replacement, and a failed write reported.
#include "Library/Dialogs/luSavePath.h"

#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

namespace
{
luSavePath::Request TemplateRequest()
{
    luSavePath::Request request;
    request.m_Message = "Save template";
    request.m_Wildcard = "Template(*.ntx)|*.ntx";
    request.m_Extension = ".ntx";
    request.m_FailureMessage = "Not written: %s";
    return request;
}
} // namespace

TEST(SavePath, TheExtensionIsAddedUnlessTheNameEndsInIt)
{
    EXPECT_EQ("a.ntx", luSavePath::WithExtension("a", ".ntx"));
    EXPECT_EQ("a.ntx", luSavePath::WithExtension("a.ntx", ".ntx"));
    // The ending is compared with case, so "a.NTX" does not count as ending in ".ntx" and gets the
    // extension a second time.
    EXPECT_EQ("a.NTX.ntx", luSavePath::WithExtension("a.NTX", ".ntx"));
    // A different extension is kept as part of the name, not replaced.
    EXPECT_EQ("a.pqm.ntx", luSavePath::WithExtension("a.pqm", ".ntx"));
}

TEST(SavePath, AnExistingFileIsReplacedOnlyWhenTheUserSaysSoForTheNameWritten)
{
    luTemporaryFolder folder;
    folder.Write("old.ntx", "old");
    // A folder with the name that "dir" gets once extended, so the last case reaches a path that
    // exists but is not a file.
    ASSERT_TRUE(wxFileName::Mkdir(folder.Path("dir.ntx")));
    struct Case
    {
        const char* chosen;
        int answer;           // to the replace question; 0: none asked
        const char* expected; // "" for nothing to write
        const char* question; // the message asked, "" for none
    };
    const Case kCases[] = {
        {"new", 0, "new.ntx", ""},
        {"new.ntx", 0, "new.ntx", ""},
        // Typed without its extension: the question names the file written.
        {"old", wxID_NO, "", "%s/old.ntx already exists.\nDo you want to replace it?"},
        {"old", wxID_YES, "old.ntx", "%s/old.ntx already exists.\nDo you want to replace it?"},
        {"old.ntx", wxID_NO, "", "%s/old.ntx already exists.\nDo you want to replace it?"},
        {"dir", 0, "", "%s/dir.ntx is not a file; nothing was written there."},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.chosen);
        // A fresh prompt for each case keeps its question list to that case alone. The answers
        // must be given before Ask runs, since Ask puts the questions while it runs.
        luScriptedPrompt prompt;
        prompt.AnswerText(folder.Path(c.chosen));
        // The "dir" case scripts no answer although a message is expected, because that message
        // only informs and offers no choice.
        if (c.answer)
            prompt.AnswerMessage(c.answer);
        const wxString path = luSavePath::Ask(TemplateRequest());
        // An empty expectation stands for the empty path that Ask returns when nothing is to be
        // written, not for the folder itself.
        EXPECT_EQ(*c.expected ? folder.Path(c.expected) : wxString(), path);
        const wxString question = c.question;
        // The file dialog is always the first question and the replace question or notice the
        // second. The count is asserted because index 1 is read below.
        ASSERT_EQ(question.empty() ? 1u : 2u, prompt.GetQuestions().size());
        EXPECT_EQ("file", prompt.GetQuestions()[0].m_Kind);
        if (!question.empty())
        {
            // The table holds "%s" because the folder's path is known only at run time.
            EXPECT_EQ(wxString::Format(question, folder.GetPath()), prompt.GetQuestions()[1].m_Message);
            EXPECT_EQ("Save template", prompt.GetQuestions()[1].m_Caption);
        }
    }
    // Ask only settles the path. Even after the case answered with Yes, the old content is
    // untouched, as writing is a separate step.
    EXPECT_EQ("old", folder.Read("old.ntx"));

    // Cancel asks nothing more.
    luScriptedPrompt prompt;
    // An empty text from the file dialog stands for Cancel.
    prompt.AnswerText(wxEmptyString);
    EXPECT_EQ(wxString(), luSavePath::Ask(TemplateRequest()));
    EXPECT_EQ(1u, prompt.GetQuestions().size());
}

TEST(SavePath, AFailedWriteIsReportedAndASuccessfulOneIsNot)
{
    luScriptedPrompt prompt;
    // The writer's return value alone decides success here; neither lambda touches the disk, so
    // the folder /x need not exist.
    EXPECT_TRUE(luSavePath::Write(TemplateRequest(), "/x/a.ntx", [](const wxString&) { return true; }));
    EXPECT_EQ(0u, prompt.GetQuestions().size());
    EXPECT_FALSE(luSavePath::Write(TemplateRequest(), "/x/a.ntx", [](const wxString&) { return false; }));
    ASSERT_EQ(1u, prompt.GetQuestions().size());
    EXPECT_EQ("Not written: /x/a.ntx", prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("Error", prompt.GetQuestions()[0].m_Caption);
}
