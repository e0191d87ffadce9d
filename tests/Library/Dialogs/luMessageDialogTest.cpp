#include "Library/Dialogs/luMessageDialog.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luDialogManager.h"
#include "Library/Dialogs/luDialogPlacement.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luShownDialog.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowManager.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/weakref.h>

#include <vector>

namespace
{
// An 8 x 8 image with a transparent corner.
const char* const kSmallXpm[] = {
    "8 8 2 1",  "  c None", ". c #FF0000", "........", "........", "........",
    "........", "........", "........",    "........", "......  ",
};

// Destroys the dialog at the end of a test, whatever happened.
struct DialogGuard
{
    explicit DialogGuard(wxDialog* dialog) : m_Dialog(dialog) {}
    ~DialogGuard()
    {
        m_Dialog->Destroy();
        luProcessPendingEvents();
    }
    wxDialog* m_Dialog;
};

wxPanel* PanelOf(wxDialog* dialog)
{
    return dynamic_cast<wxPanel*>(wxWindow::FindWindowByName("panel", dialog));
}

// The buttons of the dialog, in the order they were made.
std::vector<wxButton*> ButtonsOf(wxDialog* dialog)
{
    std::vector<wxButton*> buttons;
    for (wxWindow* child : PanelOf(dialog)->GetChildren())
    {
        if (wxButton* button = dynamic_cast<wxButton*>(child))
            buttons.push_back(button);
    }
    return buttons;
}
} // namespace

TEST(MessageDialog, IsUnansweredUntilAButtonIsPressed)
{
    luMessageDialog* dialog = new luMessageDialog(nullptr, 7, "Caption", "Question?", wxYES | wxNO);
    DialogGuard guard(dialog);
    EXPECT_EQ(dialog->GetReturnCode(), wxCANCEL);
    EXPECT_EQ(dialog->GetReturnCode(), 16);
    EXPECT_EQ(dialog->GetId(), 7);
    EXPECT_EQ(dialog->GetTitle(), "Caption");
    EXPECT_EQ(dialog->GetName(), "dialog");
    EXPECT_TRUE(dialog->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(dialog->HasFlag(wxCLOSE_BOX));
    wxStaticText* text = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("staticText", dialog));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLabel(), "Question?");
    EXPECT_FALSE(dialog->IsShown());
}

TEST(MessageDialog, ButtonsFollowTheStyleInFixedOrderWithTheRightDefault)
{
    struct Case
    {
        long style;
        std::vector<wxString> labels; // left to right
        int defaultId;                // wxID_NONE when no button is the default
    };
    const Case cases[] = {
        {wxOK, {"Ok"}, wxID_NONE},
        {wxYES | wxNO, {"No", "Yes"}, wxID_YES},
        {wxYES | wxNO | wxNO_DEFAULT, {"No", "Yes"}, wxID_NO},
        {wxYES | wxCANCEL, {"Cancel", "Yes"}, wxID_YES},
        {wxOK | wxYES | wxNO | wxCANCEL, {"No", "Cancel", "Yes", "Ok"}, wxID_YES},
        {wxOK | wxCANCEL, {"Cancel", "Ok"}, wxID_NONE},
        {wxOK | wxCANCEL | wxCANCEL_DEFAULT, {"Cancel", "Ok"}, wxID_CANCEL},
        // Cancel is made after No, so it ends as the default.
        {wxYES | wxNO | wxCANCEL | wxNO_DEFAULT | wxCANCEL_DEFAULT, {"No", "Cancel", "Yes"}, wxID_CANCEL},
        // No default flag that found its button: Yes stays the default.
        {wxYES | wxOK | wxNO_DEFAULT, {"Yes", "Ok"}, wxID_YES},
        {0, {}, wxID_NONE},
    };
    const wxWindowID idOfLabel[] = {wxID_NO, wxID_CANCEL, wxID_YES, wxID_OK};
    const char* const labelOfId[] = {"No", "Cancel", "Yes", "Ok"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString::Format("style 0x%lx", c.style).ToStdString());
        luMessageDialog* dialog = new luMessageDialog(nullptr, wxID_ANY, "T", "M", c.style);
        DialogGuard guard(dialog);
        dialog->Show();
        luProcessPendingEvents();
        const std::vector<wxButton*> buttons = ButtonsOf(dialog);
        ASSERT_EQ(buttons.size(), c.labels.size());
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            EXPECT_EQ(buttons[i]->GetLabel(), c.labels[i]);
            EXPECT_EQ(buttons[i]->GetName(), "button");
            for (int k = 0; k < 4; ++k)
            {
                if (c.labels[i] == labelOfId[k])
                {
                    EXPECT_EQ(buttons[i]->GetId(), idOfLabel[k]);
                }
            }
            if (i > 0)
            {
                EXPECT_GT(buttons[i]->GetPosition().x, buttons[i - 1]->GetPosition().x);
            }
        }
        wxWindow* defaultItem = dialog->GetDefaultItem();
        if (c.defaultId == wxID_NONE)
        {
            EXPECT_EQ(defaultItem, nullptr);
        }
        else
        {
            ASSERT_NE(defaultItem, nullptr);
            EXPECT_EQ(defaultItem->GetId(), c.defaultId);
        }
    }
}

TEST(MessageDialog, ButtonStoresItsAnswerAndHidesTheDialogWithoutDestroyingIt)
{
    struct Case
    {
        int buttonId;
        int answer;
    };
    const Case cases[] = {
        {wxID_NO, 8},
        {wxID_CANCEL, 16},
        {wxID_YES, 2},
        {wxID_OK, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.buttonId);
        luMessageDialog* dialog =
            new luMessageDialog(nullptr, 3, "T", "M", wxNO | wxCANCEL | wxYES | wxOK, nullptr);
        wxWeakRef<wxDialog> alive(dialog);
        DialogGuard guard(dialog);
        dialog->Show();
        luProcessPendingEvents();
        ASSERT_TRUE(luPressButton(dialog, c.buttonId));
        luProcessPendingEvents();
        EXPECT_EQ(dialog->GetReturnCode(), c.answer);
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_FALSE(dialog->IsModal());
        EXPECT_EQ(alive.get(), dialog);
    }
}

TEST(MessageDialog, TitleBarCloseAndEscapeGoThroughCancelThenOk)
{
    enum Action
    {
        CloseBox,
        Escape
    };
    struct Case
    {
        long style;
        Action action;
        bool hidden;
        int answer;
    };
    const Case cases[] = {
        {wxYES | wxCANCEL, CloseBox, true, 16},
        {wxOK | wxCANCEL, CloseBox, true, 16},
        {wxOK, CloseBox, true, 4},
        {wxYES | wxNO, CloseBox, true, 16}, // neither Yes nor No
        {0, CloseBox, true, 16},
        {wxYES | wxCANCEL, Escape, true, 16},
        {wxOK, Escape, true, 4},
        {wxYES | wxNO, Escape, false, 16},
        {0, Escape, false, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString::Format("style 0x%lx, %s", c.style, c.action == CloseBox ? "close" : "escape")
                         .ToStdString());
        luMessageDialog* dialog = new luMessageDialog(nullptr, wxID_ANY, "T", "M", c.style);
        wxWeakRef<wxDialog> alive(dialog);
        DialogGuard guard(dialog);
        dialog->Show();
        luProcessPendingEvents();
        if (c.action == CloseBox)
            dialog->Close();
        else
        {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(dialog);
            dialog->GetEventHandler()->ProcessEvent(key);
        }
        luProcessPendingEvents();
        ASSERT_EQ(alive.get(), dialog);
        EXPECT_EQ(!dialog->IsShown(), c.hidden);
        EXPECT_EQ(dialog->GetReturnCode(), c.answer);
    }
}

TEST(MessageDialog, ShortMessagesAreWidenedToTheMinimumLongOnesKeepTheirWidth)
{
    luMessageDialog* shortDialog = new luMessageDialog(nullptr, wxID_ANY, "T", "Short", wxOK);
    DialogGuard shortGuard(shortDialog);
    EXPECT_EQ(shortDialog->GetSize().x, 400);

    const wxString longText(wxString('W', 150));
    luMessageDialog* longDialog = new luMessageDialog(nullptr, wxID_ANY, "T", longText, wxOK);
    DialogGuard longGuard(longDialog);
    wxStaticText* text = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("staticText", longDialog));
    ASSERT_NE(text, nullptr);
    EXPECT_GT(longDialog->GetSize().x, 400);
    // The text with its 20-pixel margins fits.
    EXPECT_GE(longDialog->GetClientSize().x, text->GetBestSize().x + 40);
}

TEST(MessageDialog, ImageStandsLeftWithItsMarginAndTheTextFollows)
{
    luMessageDialog* plain = new luMessageDialog(nullptr, wxID_ANY, "T", "M", wxOK);
    DialogGuard plainGuard(plain);
    plain->Show();
    luProcessPendingEvents();
    EXPECT_EQ(wxWindow::FindWindowByName("staticBitmap", plain), nullptr);
    wxWindow* plainText = wxWindow::FindWindowByName("staticText", plain);
    ASSERT_NE(plainText, nullptr);
    EXPECT_EQ(plainText->GetPosition(), wxPoint(20, 20));

    luMessageDialog* pictured = new luMessageDialog(nullptr, wxID_ANY, "T", "M", wxOK, kSmallXpm);
    DialogGuard picturedGuard(pictured);
    pictured->Show();
    luProcessPendingEvents();
    wxStaticBitmap* image =
        dynamic_cast<wxStaticBitmap*>(wxWindow::FindWindowByName("staticBitmap", pictured));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetParent(), PanelOf(pictured));
    EXPECT_EQ(image->GetPosition(), wxPoint(20, 20));
    EXPECT_EQ(image->GetSize(), wxSize(8, 8));
    wxWindow* picturedText = wxWindow::FindWindowByName("staticText", pictured);
    ASSERT_NE(picturedText, nullptr);
    // Image margin on both sides, then the text's own margin.
    EXPECT_EQ(picturedText->GetPosition().x, 20 + 8 + 20 + 20);
}

TEST(MessageDialog, ButtonsStandAtTheBottomRight)
{
    luMessageDialog* dialog = new luMessageDialog(nullptr, wxID_ANY, "T", "M", wxYES | wxNO);
    DialogGuard guard(dialog);
    dialog->SetSize(500, 300);
    dialog->Show();
    luProcessPendingEvents();
    dialog->Layout();
    wxPanel* panel = PanelOf(dialog);
    ASSERT_NE(panel, nullptr);
    const std::vector<wxButton*> buttons = ButtonsOf(dialog);
    ASSERT_EQ(buttons.size(), 2u);
    const wxRect yes = buttons[1]->GetRect();
    // Button border 3 plus the row's margin of 10 on the right and bottom.
    EXPECT_EQ(panel->GetClientSize().x - yes.GetRight() - 1, 3 + 10);
    EXPECT_EQ(panel->GetClientSize().y - yes.GetBottom() - 1, 3 + 10);
}

TEST(MessageDialog, ScreenshotShowsImageTextAndButtons)
{
    luMessageDialog* dialog = new luMessageDialog(nullptr, wxID_ANY, "Warning",
                                                  "Are you sure you want to execute this tool:\n'Blackout'",
                                                  wxYES | wxCANCEL, kSmallXpm);
    DialogGuard guard(dialog);
    dialog->Show();
    const wxImage image = luCaptureWindow(dialog);
    ASSERT_TRUE(image.IsOk());
    EXPECT_GT(luCountColours(image), 8u);
    EXPECT_TRUE(image.SaveFile(luArtifactDir() + "/message_dialog.png", wxBITMAP_TYPE_PNG));
}

namespace
{
// A question of the given text as the program asks one: kept by a dialog
// manager, which shows and raises it. Once the toolkit has drawn it, what
// the user sees of it and its picture.
struct ShownQuestion
{
    luShownDialog m_Seen;
    wxImage m_Picture;
};

ShownQuestion AskAndRead(const wxString& title, const wxString& text)
{
    ShownQuestion shown;
    luDialogManager manager;
    luMessageDialog* dialog = new luMessageDialog(nullptr, 5, title, text, wxYES | wxNO, GetMessageXpm());
    DialogGuard guard(dialog);
    manager.Add(dialog);
    void* window = dialog->GetHandle();
    luDrawnCapture capture;
    const bool drawn =
        luRunEventLoopUntil([&] { return capture.Start(window) && capture.IsDone(); }, luWaitDeadlineMs);
    EXPECT_TRUE(drawn);
    shown.m_Seen = luShownDialog::Read(window);
    shown.m_Picture = capture.GetImage();
    return shown;
}

wxString Words(const wxString& text)
{
    wxString words;
    wxStringTokenizer tokens(text, " \t\r\n", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
        words << (words.empty() ? "" : " ") << tokens.GetNextToken();
    return words;
}
} // namespace

// Whatever its length, a question shows its whole text, above labelled
// buttons of the height they need, in a window inside the screen: a text
// wider than the screen is wrapped, one taller scrolls above the buttons.
TEST(MessageDialog, EveryQuestionShowsItsWholeTextAndLabelledButtonsWhateverItsLength)
{
    wxString wide;
    for (int i = 0; i < 120; ++i)
        wide << "Universe " << i + 1 << " has two senders. ";
    wxString tall;
    for (int i = 0; i < 300; ++i)
        tall << "Fixture " << i + 1 << " is double patched with Fixture " << i + 301 << "\n";
    struct Case
    {
        const char* m_Title;
        wxString m_Text;
        const char* m_Picture;
    };
    const Case cases[] = {
        {"Hmmm..",
         "To see the discovered RDM Devices you need to have a RDM Device List. Should I create this list?",
         "message_dialog_question.png"},
        {"Wide", wide, "message_dialog_wide.png"},
        {"Tall", tall, "message_dialog_long.png"},
    };
    const wxRect area = luDialogPlacement::GetArea(nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Title);
        const ShownQuestion shown = AskAndRead(c.m_Title, c.m_Text);
        EXPECT_EQ("", shown.m_Seen.Faults(area));
        EXPECT_EQ(Words(c.m_Text), shown.m_Seen.GetWords());
        std::vector<wxString> labels;
        for (const luShownDialog::Part& button : shown.m_Seen.m_Buttons)
            labels.push_back(button.m_Text);
        EXPECT_EQ((std::vector<wxString>{"No", "Yes"}), labels);
        ASSERT_TRUE(shown.m_Picture.IsOk());
        EXPECT_TRUE(shown.m_Picture.SaveFile(luArtifactDir() + "/" + c.m_Picture, wxBITMAP_TYPE_PNG));
    }
}

namespace
{
struct EnterCase
{
    long m_Style;
    int m_Answer; // what Return answers
};
// Return presses the default button; without one (Ok alone), the first.
const EnterCase kEnterCases[] = {
    {wxYES | wxNO, wxYES},
    {wxYES | wxNO | wxNO_DEFAULT, wxNO},
    {wxYES | wxCANCEL, wxYES},
    {wxOK | wxCANCEL | wxCANCEL_DEFAULT, wxCANCEL},
    {wxOK, wxOK},
};

// Asks as the program does (the manager shows and raises the question),
// waits until the window is mapped and, where a window manager runs,
// active; then Return on the keyboard. The answer, or -1 when the
// question stayed open.
int AnswerWithReturn(wxWindow* parent, long style, bool waitUntilActive)
{
    luDialogManager manager;
    luMessageDialog* dialog = new luMessageDialog(parent, 9, "Warning!", "Switch highlight on?", style);
    DialogGuard guard(dialog);
    manager.Add(dialog);
    GtkWindow* window = GTK_WINDOW(dialog->GetHandle());
    EXPECT_TRUE(luRunEventLoopUntil(
        [&] {
            return gtk_widget_get_mapped(GTK_WIDGET(window)) &&
                   (!waitUntilActive || gtk_window_is_active(window));
        },
        luWaitDeadlineMs));
    luProcessPendingEvents();
    EXPECT_TRUE(luGdkKey(dialog, WXK_RETURN));
    luRunEventLoopUntil([&] { return !dialog->IsShown(); }, 2000);
    return dialog->IsShown() ? -1 : dialog->GetReturnCode();
}
} // namespace

TEST(MessageDialog, ReturnAnswersWithTheDefaultButton)
{
    for (const EnterCase& c : kEnterCases)
    {
        SCOPED_TRACE(wxString::Format("style 0x%lx", c.m_Style).ToStdString());
        EXPECT_EQ(c.m_Answer, AnswerWithReturn(nullptr, c.m_Style, false));
    }
}

// A window manager activates the question once it has framed it; the
// focus is on the default button then too.
TEST(MessageDialogUnderWindowManagerAlone, ReturnAnswersWithTheDefaultButton)
{
    luWindowManager windowManager;
    ASSERT_TRUE(windowManager.IsRunning()) << windowManager.GetError();
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "Main", wxDefaultPosition, wxSize(800, 600));
    main->Show();
    ASSERT_TRUE(luRunEventLoopUntil([&] { return gtk_window_is_active(GTK_WINDOW(main->GetHandle())); },
                                    luWaitDeadlineMs));
    for (const EnterCase& c : kEnterCases)
    {
        SCOPED_TRACE(wxString::Format("style 0x%lx", c.m_Style).ToStdString());
        EXPECT_EQ(c.m_Answer, AnswerWithReturn(main, c.m_Style, true));
    }
    main->Destroy();
    luProcessPendingEvents();
}

// A word wider than the screen (a long cell of an imported list) is broken
// so that every line of the text fits the dialog, and the dialog with its
// button fits the screen; however the message is asked.
TEST(MessageDialog, AWordWiderThanTheScreenIsBrokenAndEveryLineFits)
{
    wxString word;
    for (int i = 0; i < 2000; ++i)
        word << wxUniChar('A' + i % 26);
    const wxString text = "The manufacturer \"" + word + "\" is unknown.";
    const wxRect area = luDialogPlacement::GetArea(nullptr);
    const ShownQuestion shown = AskAndRead("Unknown manufacturer", text);
    EXPECT_EQ("", shown.m_Seen.Faults(area));
    wxString seen = shown.m_Seen.GetWords();
    seen.Replace(" ", "");
    wxString sent = text;
    sent.Replace(" ", "");
    EXPECT_EQ(sent, seen);
    ASSERT_EQ(1u, shown.m_Seen.m_Texts.size());
    const luShownDialog::Part& part = shown.m_Seen.m_Texts[0];
    // Every line within the text's room, that room within the window.
    EXPECT_LE(part.m_Needs.x, part.m_Rect.width);
    EXPECT_LE(part.m_Rect.GetRight(), shown.m_Seen.m_Window.width);
    ASSERT_EQ(2u, shown.m_Seen.m_Buttons.size());
    ASSERT_TRUE(shown.m_Picture.IsOk());
    EXPECT_TRUE(
        shown.m_Picture.SaveFile(luArtifactDir() + "/message_dialog_long_word.png", wxBITMAP_TYPE_PNG));
}

// A message shows every character it holds: "&" in a name (a fixture "Spot
// & Wash", an address with a query) is text, not a mnemonic marker, also
// in a word broken to fit the line.
TEST(MessageDialog, AnAmpersandIsShownAsItIs)
{
    wxString longWord;
    for (int i = 0; i < 400; ++i)
        longWord += "a&b";
    for (const wxString& message : {wxString("Spot & Wash"), wxString("R&D &&x"), longWord})
    {
        SCOPED_TRACE(message.Left(20).ToStdString());
        luMessageDialog* dialog = new luMessageDialog(nullptr, wxID_ANY, "T", message, wxOK);
        DialogGuard guard(dialog);
        wxStaticText* text = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("staticText", dialog));
        ASSERT_NE(text, nullptr);
        wxString shown = text->GetLabelText();
        shown.Replace("\n", "");
        EXPECT_EQ(message, shown);
    }
}
