/*
 * Checks the wizard page that asks for a file with a button and shows the path in a field. A
 * scripted prompt takes the place of the file dialog, gives a prepared answer and notes how it was
 * asked. The fixture owns the path, which the page reads and writes through its address. A chosen
 * file must reach the path, the field and the following page, while a cancelled dialog must leave
 * all three alone.
 */
#include "Library/Wizard/luWizardPageFileSelect.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

namespace
{
// Also notes the wildcard and folder the file question was asked with.
class WildcardPrompt : public luScriptedPrompt
{
public:
    // Stores the arguments first, then leaves the answer and the question log to the base class,
    // so the scripted answers work as before.
    wxString SelectFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                        const wxString& defaultFile, const wxString& wildcard, long style) override
    {
        m_Parent = parent;
        m_Wildcard = wildcard;
        m_DefaultDir = defaultDir;
        m_DefaultFile = defaultFile;
        return luScriptedPrompt::SelectFile(parent, message, defaultDir, defaultFile, wildcard, style);
    }

    // Only compared with the page's address; the prompt does not own the window.
    wxWindow* m_Parent = nullptr;
    wxString m_Wildcard, m_DefaultDir, m_DefaultFile;
};

struct FilePageFixture
{
    wxString m_Path = "/shows/old.bmp";
    luTestWizard m_Wizard;
    luWizardPageFileSelect* m_Page = nullptr;

    FilePageFixture()
    {
        m_Wizard.SetFactory(luFirstPageThenTestPage(
            [this](luTestWizard& w, luWizardPage* previous)
            {
                return new luWizardPageFileSelect(&w, 6001, previous, "Select Image", "BMP File(*.bmp)|*.bmp",
                                                  &m_Path, wxString());
            }));
        m_Page = static_cast<luWizardPageFileSelect*>(m_Wizard.CreatePage(luWizard::StartId, nullptr));
        // Drops the calls made while building, so the tests count only what the button causes.
        m_Wizard.ClearCalls();
    }

    void PressSelectFile()
    {
        wxWindow* button = m_Page->FindWindow(luWizardPageFileSelect::ButtonId);
        // A failed ASSERT leaves only this helper, so the calling test goes on to its own checks.
        ASSERT_NE(button, nullptr);
        luSendControlEvent(button, wxEVT_BUTTON);
    }
};
} // namespace

TEST(WizardPageFileSelect, ShowsThePathInAFieldThatCannotBeTypedIn)
{
    FilePageFixture fixture;
    wxTextCtrl* text = fixture.m_Page->GetTextCtrl();
    EXPECT_EQ(text->GetId(), luWizardPageFileSelect::TextId);
    EXPECT_EQ(text->GetValue(), "/shows/old.bmp");
    // The field is read-only, so the dialog is the one way for a user to change the path.
    EXPECT_FALSE(text->IsEditable());
    auto* button = dynamic_cast<wxButton*>(fixture.m_Page->FindWindow(luWizardPageFileSelect::ButtonId));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), "Select File");
    EXPECT_EQ(fixture.m_Path, "/shows/old.bmp");
}

TEST(WizardPageFileSelect, ChosenFileIsWrittenShownAndRebuildsTheFollowingPages)
{
    FilePageFixture fixture;
    WildcardPrompt prompt;
    // The prompt is never handed to the page, so it must exist and hold its answer before the
    // button is pressed.
    prompt.AnswerText("/images/lamp.bmp");
    fixture.PressSelectFile();

    // Stops the test when nothing was asked, since the next line reads element 0.
    ASSERT_EQ(prompt.GetQuestions().size(), 1u);
    const luScriptedPrompt::Question& question = prompt.GetQuestions()[0];
    EXPECT_EQ(question.m_Kind, "file");
    EXPECT_EQ(question.m_Message, "Select Image");
    // The dialog may only return a file that exists.
    EXPECT_EQ(question.m_Style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(prompt.m_Wildcard, "BMP File(*.bmp)|*.bmp");
    EXPECT_EQ(prompt.m_Parent, fixture.m_Page);
    // The old path "/shows/old.bmp" is not offered as a starting folder or file name.
    EXPECT_EQ(prompt.m_DefaultDir, "");
    EXPECT_EQ(prompt.m_DefaultFile, "");

    EXPECT_EQ(fixture.m_Path, "/images/lamp.bmp");
    EXPECT_EQ(fixture.m_Page->GetTextCtrl()->GetValue(), "/images/lamp.bmp");
    EXPECT_EQ(fixture.m_Wizard.CountCalls(6001), 1u);
}

TEST(WizardPageFileSelect, CancelledDialogChangesNothing)
{
    FilePageFixture fixture;
    luWizardPage* next = fixture.m_Page->GetNextPage();
    WildcardPrompt prompt;
    // An empty answer is what a cancelled file dialog returns.
    prompt.AnswerText("");
    fixture.PressSelectFile();
    EXPECT_EQ(prompt.CountKind("file"), 1u);
    EXPECT_EQ(fixture.m_Path, "/shows/old.bmp");
    EXPECT_EQ(fixture.m_Page->GetTextCtrl()->GetValue(), "/shows/old.bmp");
    EXPECT_TRUE(fixture.m_Wizard.GetCalls().empty());
    // The same page object is still next, so nothing was rebuilt.
    EXPECT_EQ(fixture.m_Page->GetNextPage(), next);
}
