// A wizard with a page of every type, driven forward and back the way a
// user would, as the system's own wizards use them.
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/Wizard/luWizard.h"
#include "Library/Wizard/luWizardPageBitmap.h"
#include "Library/Wizard/luWizardPageCheckListBox.h"
#include "Library/Wizard/luWizardPageChoice.h"
#include "Library/Wizard/luWizardPageComboBox.h"
#include "Library/Wizard/luWizardPageFileSelect.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextAndSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <vector>

namespace
{
// The answers of the wizard, as a concrete wizard keeps them.
struct Answers
{
    int m_Kind = 1; // 0 fixture, 1 universe: a universe has no group page
    wxString m_Group = "Stage";
    wxString m_Universe = "Universe 1";
    // Bit n stands for item n of the check list: 0b01 starts with Dimmer checked. Checking item 2
    // (Beam) later adds 0b100, so the test expects 0b101.
    int m_Options = 0b01;
    int m_FirstId = 0; // outside 1..512: starts on 1
    // Make reads the current text of both properties when it builds their pages and hands over
    // their addresses for the result, so the test initialises them before it creates the wizard.
    luStringProperty m_Name;
    luStringProperty m_Prefix;
    int m_Count = 1;
    wxString m_File;
    int m_Image = 0;
};

// Pages 6001 to 6009, one of each type; page 6002 only for the kind 0.
class AllTypesWizard : public luTestWizard
{
public:
    // Keeps a reference to the caller's answers and paints three plain images for the last page,
    // then registers Make as the source of pages. The factory captures this, so it is valid only
    // as long as the wizard itself.
    explicit AllTypesWizard(Answers& answers) : m_Answers(answers), m_Images(16, 16, false, 3)
    {
        for (int i = 0; i < 3; ++i)
        {
            wxImage image(16, 16);
            // The colour shifts with i so the three symbols differ: (0, 200, 255), (80, 200, 175)
            // and (160, 200, 95).
            image.SetRGB(wxRect(0, 0, 16, 16), 80 * i, 200, 255 - 80 * i);
            m_Images.Add(wxBitmap(image));
        }
        SetPageSize(wxSize(420, -1));
        SetFactory([this](luTestWizard&, int afterId, luWizardPage* previous)
                   { return Make(afterId, previous); });
    }

private:
    // Builds the page that follows the one with the ID afterId, or gives null where the chain
    // ends. The pages take pointers into the answers, and the answers are read afresh on each
    // call, so asking again after a change can give a different chain.
    luWizardPage* Make(int afterId, luWizardPage* previous)
    {
        Answers& a = m_Answers;
        switch (afterId)
        {
        // StartId asks for the first page. It is 6000, as the list of calls expected at the start
        // shows.
        case StartId:
            return new luWizardPageRadio(this, 6001, previous, &a.m_Kind, "Kind",
                                         wxSplit("Fixture,Universe", ','), wxString());
        // The only branch in the chain: kind 0 goes on to the group page 6002, while any other
        // kind goes straight to 6003.
        case 6001:
            if (a.m_Kind == 0)
                return new luWizardPageChoice(this, 6002, previous, &a.m_Group, "Group",
                                              wxSplit("Front,Stage,Back", ','), wxString());
            return MakeCombo(previous);
        case 6002:
            return MakeCombo(previous);
        case 6003:
            return new luWizardPageCheckListBox(this, 6004, previous, &a.m_Options, "Options",
                                                wxSplit("Dimmer,Colour,Beam", ','), wxString());
        case 6004:
            return new luWizardPageSpinCtrl(this, 6005, previous, &a.m_FirstId, "First ID", 1, 512,
                                            "Choose the first ID");
        case 6005:
            return new luWizardPageTextCtrl(this, 6006, previous, "Name", a.m_Name.GetValue(), &a.m_Name,
                                            "If unknown, this field can be left empty");
        case 6006:
            return new luWizardPageTextAndSpinCtrl(this, 6007, previous, "Prefix", a.m_Prefix.GetValue(),
                                                   &a.m_Prefix, &a.m_Count, "Number", 1, 99, wxString());
        case 6007:
            return new luWizardPageFileSelect(this, 6008, previous, "Image file", "BMP File(*.bmp)|*.bmp",
                                              &a.m_File, wxString());
        case 6008:
            return new luWizardPageBitmap(this, 6009, previous, &a.m_Image, "Symbol",
                                          wxSplit("Circle,Square,Star", ','), &m_Images, wxString());
        // Reached with 6009, the last page. The request is still made, so 6009 shows up in the
        // lists of calls although no page comes of it.
        default:
            return nullptr;
        }
    }

    // Shared by the two ways to page 6003: from 6001 when the group page is left out, and from
    // 6002 when it is there.
    luWizardPage* MakeCombo(luWizardPage* previous)
    {
        return new luWizardPageComboBox(this, 6003, previous, &m_Answers.m_Universe, "First Universe",
                                        wxSplit("Universe 1,Universe 2", ','), wxString(), false);
    }

    // Belongs to the caller and must outlive the wizard, whose pages write into it; the test
    // declares it first for that reason.
    Answers& m_Answers;
    wxImageList m_Images;
};

// The page on show as the type asked for. Another type gives null and a failed expectation, which
// does not end the test, so the caller must ask for the type that belongs to the current page ID.
template <typename Page> Page* Shown(wxWizard& wizard)
{
    Page* page = dynamic_cast<Page*>(wizard.GetCurrentPage());
    EXPECT_NE(page, nullptr);
    return page;
}

// Appends one character at a time, so that each raises a text event of its own, as a keystroke
// would. Text already there stays: "X" typed after "Dim" gives "DimX".
void TypeInto(wxTextCtrl* text, const wxString& typed)
{
    for (wxUniChar c : typed)
        text->AppendText(wxString(c));
}
} // namespace

TEST(WizardAllPageTypes, GoesForwardAndBackRebuildsOnAnswersAndReturnsTheValues)
{
    Answers answers;
    answers.m_Name.Init(nullptr, "Name", wxPG_LABEL, 0, "");
    answers.m_Prefix.Init(nullptr, "Prefix", wxPG_LABEL, 0, "Dim");
    AllTypesWizard wizard(answers);
    luScriptedPrompt prompt;
    // Set before the script runs: pressing the button on page 6008 takes this path as the chosen
    // file, and m_File is compared with it at the end.
    prompt.AnswerText("/images/symbols.bmp");

    const std::vector<int> allIds{6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009};
    // Filled inside the script and compared after the wizard has closed.
    std::vector<int> startChain, chainAfterKind, walked;
    std::vector<int> callsAtStart;
    size_t callsAfterWalking = 0;
    bool screenshotBlank = true;
    bool screenshotSaved = false;
    bool timedOut = false;

    const bool ran = luRunWizardScript(
        wizard,
        [&]
        {
            // This pointer is used again after the kind changes, so the rebuild must leave page
            // 6001 in place and replace only what follows it.
            luWizardPage* first = luCurrentWizardPage(wizard);
            startChain = luWizardChainIds(first);
            callsAtStart = wizard.GetCalls();

            // Walking forward and back asks for no page.
            for (int step : {wxID_FORWARD, wxID_FORWARD, wxID_BACKWARD, wxID_BACKWARD})
                luPressWizardButton(wizard, step);
            // With kind 1 the four steps go 6001, 6003, 6004, 6003, 6001, which ends on the radio
            // page that the next step needs.
            callsAfterWalking = wizard.GetCalls().size();

            // 6001: the kind decides whether the group page follows.
            wizard.ClearCalls();
            auto* kind = Shown<luWizardPageRadio>(wizard);
            kind->GetRadioBox()->SetSelection(0);
            // Selecting from code raises no event in wxWidgets, so the one a user's click would
            // cause is sent by hand. The same holds for the choice, check list and spin controls
            // below.
            luSendControlEvent(kind->GetRadioBox(), wxEVT_RADIOBOX, 0);
            chainAfterKind = luWizardChainIds(first);
            // The list begins with 6001, not 6000: the first page is kept, and each page from the
            // second on is asked for again.
            EXPECT_EQ(wizard.GetCalls(),
                      (std::vector<int>{6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009}));

            // Each round records the page on show, moves forward and answers the new page. Page
            // 6001 was answered above, and 6009 is answered in the round before the one that
            // records it and stops.
            for (;;)
            {
                walked.push_back(luCurrentWizardPage(wizard)->GetPageId());
                if (walked.back() == 6009)
                    break;
                luPressWizardButton(wizard, wxID_FORWARD);
                // Cleared after the move, so the counts checked below hold only the calls caused
                // by input on the new page.
                wizard.ClearCalls();
                switch (luCurrentWizardPage(wizard)->GetPageId())
                {
                case 6002:
                {
                    wxChoice* choice = Shown<luWizardPageChoice>(wizard)->GetChoice();
                    choice->SetSelection(2);
                    luSendControlEvent(choice, wxEVT_CHOICE, 2, "Back");
                    break;
                }
                case 6003:
                    // Not one of the two universes offered: the page must take free text and
                    // return it unchanged.
                    Shown<luWizardPageComboBox>(wizard)->GetComboBox()->SetValue("S12");
                    break;
                case 6004:
                {
                    wxCheckListBox* list = Shown<luWizardPageCheckListBox>(wizard)->GetCheckListBox();
                    list->Check(2);
                    luSendControlEvent(list, wxEVT_CHECKLISTBOX, 2);
                    // A screenshot of one page, for the record.
                    const wxImage image = luGrabWindow(&wizard);
                    // Only kept here; the expectations on the screenshot come after the run.
                    screenshotBlank = luImageIsBlank(image);
                    screenshotSaved = image.SaveFile(luArtifactDir() + "/wizard_page.png", wxBITMAP_TYPE_PNG);
                    break;
                }
                case 6005:
                {
                    wxSpinCtrl* spin = Shown<luWizardPageSpinCtrl>(wizard)->GetSpinCtrl();
                    spin->SetValue(40);
                    luSendControlEvent(spin, wxEVT_TEXT, 0, "40");
                    break;
                }
                case 6006:
                    TypeInto(Shown<luWizardPageTextCtrl>(wizard)->GetTextCtrl(), "Wash");
                    // Every keystroke rebuilt the pages after it.
                    EXPECT_EQ(wizard.CountCalls(6006), 4u);
                    break;
                case 6007:
                {
                    auto* page = Shown<luWizardPageTextAndSpinCtrl>(wizard);
                    TypeInto(page->GetTextCtrl(), "X");
                    page->GetSpinCtrl()->SetValue(8);
                    luSendControlEvent(page->GetSpinCtrl(), wxEVT_TEXT, 0, "8");
                    // One rebuild for the letter and one for the number: both controls of this
                    // page count as an answer.
                    EXPECT_EQ(wizard.CountCalls(6007), 2u);
                    break;
                }
                case 6008:
                    luSendControlEvent(
                        luCurrentWizardPage(wizard)->FindWindow(luWizardPageFileSelect::ButtonId),
                        wxEVT_BUTTON);
                    break;
                case 6009:
                {
                    wxListCtrl* list = Shown<luWizardPageBitmap>(wizard)->GetListCtrl();
                    // Index 2 is Star, the value expected in m_Image.
                    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                    // Choosing an image rebuilds nothing.
                    EXPECT_TRUE(wizard.GetCalls().empty());
                    break;
                }
                }
            }
            // Back to the spin page and forward again: the answers stay.
            for (int i = 0; i < 4; ++i)
                luPressWizardButton(wizard, wxID_BACKWARD);
            // Four steps back from 6009 pass 6008, 6007 and 6006 and end on 6005.
            EXPECT_EQ(luCurrentWizardPage(wizard)->GetPageId(), 6005);
            EXPECT_EQ(Shown<luWizardPageSpinCtrl>(wizard)->GetSpinCtrl()->GetValue(), 40);
            for (int i = 0; i < 4; ++i)
                luPressWizardButton(wizard, wxID_FORWARD);
            EXPECT_EQ(luCurrentWizardPage(wizard)->GetPageId(), 6009);
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        },
        30000, &timedOut);

    EXPECT_TRUE(ran);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(wizard.GetReturnCode(), wxID_OK);
    // Kind 1 at the start, so 6002 is left out and eight pages remain.
    EXPECT_EQ(startChain, (std::vector<int>{6001, 6003, 6004, 6005, 6006, 6007, 6008, 6009}));
    // Nine calls for eight pages: one for the start and one after each page, the last of which
    // gives null.
    EXPECT_EQ(callsAtStart, (std::vector<int>{6000, 6001, 6003, 6004, 6005, 6006, 6007, 6008, 6009}));
    EXPECT_EQ(callsAfterWalking, callsAtStart.size());
    EXPECT_EQ(chainAfterKind, allIds);
    EXPECT_EQ(walked, allIds);

    EXPECT_EQ(answers.m_Kind, 0);
    EXPECT_EQ(answers.m_Group, "Back");
    EXPECT_EQ(answers.m_Universe, "S12");
    EXPECT_EQ(answers.m_Options, 0b101);
    EXPECT_EQ(answers.m_FirstId, 40);
    EXPECT_EQ(answers.m_Name.GetValue(), "Wash");
    EXPECT_EQ(answers.m_Prefix.GetValue(), "DimX");
    EXPECT_EQ(answers.m_Count, 8);
    EXPECT_EQ(answers.m_File, "/images/symbols.bmp");
    EXPECT_EQ(answers.m_Image, 2);

    EXPECT_TRUE(screenshotSaved);
    EXPECT_FALSE(screenshotBlank);
    // Reads the file back, so the test also fails when saving reports success but the picture on
    // disk cannot be loaded or is blank.
    wxImage saved(luArtifactDir() + "/wizard_page.png", wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(saved.IsOk());
    EXPECT_FALSE(luImageIsBlank(saved));
}
