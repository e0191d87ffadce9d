// The real prompt's message boxes as the user sees them, read from the
// toolkit: every text whole, every button labelled and in view, the window
// inside the screen, whatever the text's length.
#include "Library/Dialogs/luDialogPlacement.h"
#include "Library/Dialogs/luPrompt.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luShownDialog.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/timer.h>
#include <wx/tokenzr.h>

#include <functional>
#include <set>

namespace
{
// Calls the function on every tick, also inside the toolkit's own modal
// loop, which passes no framework events on (only Notify is called).
class Ticker : public wxTimer
{
public:
    explicit Ticker(std::function<void()> tick) : m_Tick(std::move(tick)) {}
    void Notify() override { m_Tick(); }

private:
    std::function<void()> m_Tick;
};

// What the user saw of a box before clicking one of its buttons.
struct Seen
{
    bool m_Found = false;
    luShownDialog m_Dialog;
    wxImage m_Picture;
    int m_Answer = 0;
};

// Asks through the real prompt; once the toolkit has drawn the box titled
// so, reads it and clicks the button with the label.
Seen Ask(const wxString& title, const wxString& click, const std::function<int()>& ask)
{
    Seen seen;
    luDrawnCapture capture;
    wxStopWatch watch;
    Ticker timer(
        [&]
        {
            if (seen.m_Found)
                return;
            // A box the toolkit never shows or draws whole is read
            // as it is in the end, and closed.
            const bool late = watch.Time() > luWaitDeadlineMs / 3;
            void* window = late ? luShownDialog::Find(title) : luShownDialog::FindMapped(title);
            if (!window)
                return;
            const bool drawn = capture.Start(window) && capture.IsDone();
            if (!drawn && !late)
                return;
            seen.m_Found = true;
            seen.m_Picture = capture.GetImage();
            seen.m_Dialog = luShownDialog::Read(window);
            // A box without the button is closed, so that the test
            // goes on to report it.
            if (!luShownDialog::Click(window, click))
                gtk_window_close(static_cast<GtkWindow*>(window));
        });
    timer.Start(50);
    seen.m_Answer = ask();
    timer.Stop();
    return seen;
}

wxString Words(const wxString& text)
{
    wxString words;
    wxStringTokenizer tokens(text, " \t\r\n", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
        words << (words.empty() ? "" : " ") << tokens.GetNextToken();
    return words;
}

// The report of a 500-row patch list imported a second time: every
// fixture got another ID and lies on another's channels, thirty of each
// named.
wxString SecondImportReport()
{
    wxString report =
        "500 rows of the patch list were read and 500 became fixtures.\n\n500 fixtures got another ID:";
    for (unsigned id = 1; id <= 30; ++id)
        report << wxString::Format("\n%u \"Front %u\" is now %u: the show has a fixture %u", id, id, id + 500,
                                   id);
    report << "\nand 470 more\n\n500 fixtures are patched to channels another fixture has:";
    for (unsigned id = 1; id <= 30; ++id)
        report << wxString::Format("\n%u \"Front %u\": Main (1 sACN) channel %u is fixture %u's too",
                                   id + 500, id, id, id);
    report << "\nand 470 more";
    return report;
}

wxString LongParagraph()
{
    wxString text;
    for (int i = 0; i < 300; ++i)
        text << "The node at 10.0.0." << i % 250 << " did not answer. ";
    return text;
}
} // namespace

TEST(MessageBox, EveryTextShowsWholeWithLabelledButtonsInsideTheScreen)
{
    struct Case
    {
        const char* m_Title;
        wxString m_Message;
        long m_Style;
        const char* m_Click;
        int m_Answer;
        const char* m_Picture; // saved as an artifact, or null
    };
    const Case cases[] = {
        {"Check Patch Result", "Patch is ok!", wxOK | wxICON_INFORMATION, "OK", wxID_OK, nullptr},
        {"Hmmm..",
         "To see the discovered RDM Devices you need to have a RDM Device List. Should I create this list?",
         wxYES_NO | wxICON_QUESTION, "No", wxID_NO, nullptr},
        {"Import", SecondImportReport(), wxOK | wxICON_INFORMATION, "OK", wxID_OK, "long_report.png"},
        {"Warning", LongParagraph(), wxYES_NO | wxCANCEL | wxICON_WARNING, "Cancel", wxID_CANCEL,
         "long_message_box.png"},
    };
    const wxRect area = luDialogPlacement::GetArea(nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Title);
        const Seen seen =
            Ask(c.m_Title, c.m_Click,
                [&] { return luPrompt::Get().ShowMessage(nullptr, c.m_Message, c.m_Title, c.m_Style); });
        ASSERT_TRUE(seen.m_Found);
        EXPECT_TRUE(seen.m_Picture.IsOk()) << "the toolkit did not draw it";
        EXPECT_EQ("", seen.m_Dialog.Faults(area));
        EXPECT_EQ(Words(c.m_Message), seen.m_Dialog.GetWords());
        EXPECT_EQ(c.m_Answer, seen.m_Answer);
        if (c.m_Picture)
        {
            ASSERT_TRUE(seen.m_Picture.IsOk());
            EXPECT_TRUE(seen.m_Picture.SaveFile(luArtifactDir() + "/" + c.m_Picture, wxBITMAP_TYPE_PNG));
        }
    }
}

// A question whose buttons say what they do answers by the button pressed.
TEST(MessageBox, AQuestionWithItsOwnLabelsAnswersByTheButtonPressed)
{
    const Seen seen =
        Ask("Download", "Download",
            []
            {
                return luPrompt::Get().AskYesNoCancel(nullptr, "The show \"Stage\" exists here.", "Download",
                                                      "Replace", "Download", "Cancel");
            });
    ASSERT_TRUE(seen.m_Found);
    EXPECT_EQ("", seen.m_Dialog.Faults(luDialogPlacement::GetArea(nullptr)));
    std::set<wxString> labels;
    for (const luShownDialog::Part& button : seen.m_Dialog.m_Buttons)
        labels.insert(button.m_Text);
    EXPECT_EQ((std::set<wxString>{"Cancel", "Download", "Replace"}), labels);
    EXPECT_EQ(wxID_NO, seen.m_Answer);
}

// A word wider than the screen (a long cell of an imported list) is broken
// so that every line of the text fits the box, which fits the screen with
// its button.
TEST(MessageBox, AWordWiderThanTheScreenIsBrokenAndEveryLineFits)
{
    wxString word;
    for (int i = 0; i < 2000; ++i)
        word << wxUniChar('a' + i % 26);
    const wxString message = "Row 2: the manufacturer \"" + word + "\" is not in the fixture library.";
    const Seen seen =
        Ask("Import", "OK",
            [&] { return luPrompt::Get().ShowMessage(nullptr, message, "Import", wxOK | wxICON_ERROR); });
    ASSERT_TRUE(seen.m_Found);
    EXPECT_EQ("", seen.m_Dialog.Faults(luDialogPlacement::GetArea(nullptr)));
    wxString shown = seen.m_Dialog.GetWords();
    shown.Replace(" ", "");
    wxString sent = message;
    sent.Replace(" ", "");
    EXPECT_EQ(sent, shown);
    for (const luShownDialog::Part& text : seen.m_Dialog.m_Texts)
    {
        EXPECT_LE(text.m_Needs.x, text.m_Rect.width);
        EXPECT_LE(text.m_Rect.GetRight(), seen.m_Dialog.m_Window.width);
    }
    EXPECT_EQ(wxID_OK, seen.m_Answer);
    ASSERT_TRUE(seen.m_Picture.IsOk());
    EXPECT_TRUE(seen.m_Picture.SaveFile(luArtifactDir() + "/message_box_long_word.png", wxBITMAP_TYPE_PNG));
}
