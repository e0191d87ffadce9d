/*
 * Tests the wizard's page chain, its buttons and its return code by running it with a script that
 * presses buttons while it is shown. The factories create pages on request from the id of the page
 * before, and a null result ends the chain. Building the first page builds its followers too, so
 * moving forward and back only walks pages that exist already. The tests read the order of factory
 * calls, the pages shown and the return code to check this.
 */
#include "Library/Wizard/luWizard.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/radiobox.h>

#include <vector>

namespace
{
// Pages 6001, 6002 and 6003, one after the other.
luWizardPage* ThreeSteps(luTestWizard& wizard, int afterId, luWizardPage* previous)
{
    // StartId is 6000, so ids 6000 to 6002 give the pages 6001 to 6003. Asking after 6003 gives
    // null, which ends the chain.
    if (afterId < luWizard::StartId || afterId >= 6003)
        return nullptr;
    return new luTestWizardPage(&wizard, afterId + 1, previous, wxString());
}

// Gives an empty text when the wizard has no forward button.
wxString ForwardLabel(luWizard& wizard)
{
    wxWindow* button = wizard.FindForwardButton();
    return button ? button->GetLabel() : wxString();
}
} // namespace

TEST(Wizard, RunWithoutFirstPageShowsNothingAndReturnsFalse)
{
    luTestWizard wizard;
    bool scriptRan = false;
    EXPECT_FALSE(luRunWizardScript(wizard, [&] { scriptRan = true; }));
    // A script queued for later would get its chance to run here, before the check that it did
    // not.
    luProcessPendingEvents();
    EXPECT_FALSE(scriptRan);
    EXPECT_FALSE(wizard.IsShown());
    // The factory was asked once for a first page and, having none, was not asked again.
    EXPECT_EQ(wizard.GetCalls(), std::vector<int>{luWizard::StartId});
}

TEST(Wizard, NextAndBackWalkTheChainBuiltAtStartAndFinishReturnsOk)
{
    luTestWizard wizard(ThreeSteps);
    std::vector<int> shown;
    bool timedOut = false;
    const bool ran = luRunWizardScript(
        wizard,
        [&]
        {
            luWizardPage* first = luCurrentWizardPage(wizard);
            // A failed ASSERT leaves only this lambda, not the whole test, so the checks after the
            // run are still made.
            ASSERT_NE(first, nullptr);
            // The first page built every page after it.
            EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6002, 6003}));
            // Four calls for three pages: the last one asks for a page after 6003 and gets null.
            EXPECT_EQ(wizard.GetCalls(), (std::vector<int>{6000, 6001, 6002, 6003}));
            EXPECT_FALSE(wizard.FindWindow(wxID_BACKWARD)->IsEnabled());

            // Starting on 6001, these lead to 6002, 6003, 6002, 6001 and 6002.
            const int steps[] = {wxID_FORWARD, wxID_FORWARD, wxID_BACKWARD, wxID_BACKWARD, wxID_FORWARD};
            for (int step : steps)
            {
                luPressWizardButton(wizard, step);
                shown.push_back(luCurrentWizardPage(wizard)->GetPageId());
            }
            luWizardPage* second = luCurrentWizardPage(wizard);
            EXPECT_EQ(second->GetPrevPage(), first);
            EXPECT_EQ(first->GetNextPage(), second);
            // Walking builds nothing.
            EXPECT_EQ(wizard.GetCalls().size(), 4u);
            // From 6002 the first press reaches 6003, and the second finishes the wizard there.
            luPressWizardButton(wizard, wxID_FORWARD);
            luPressWizardButton(wizard, wxID_FORWARD);
        },
        20000, &timedOut);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(shown, (std::vector<int>{6002, 6003, 6002, 6001, 6002}));
    EXPECT_EQ(wizard.GetReturnCode(), wxID_OK);
}

TEST(Wizard, LastPageOffersFinishTheOthersNext)
{
    luTestWizard wizard(ThreeSteps);
    std::vector<wxString> labels;
    luRunWizardScript(wizard,
                      [&]
                      {
                          for (int i = 0; i < 3; ++i)
                          {
                              // The label is read before the press, because the third press ends
                              // the wizard. Mnemonic marks are stripped so that only the words are
                              // compared.
                              labels.push_back(wxStripMenuCodes(ForwardLabel(wizard)));
                              luPressWizardButton(wizard, wxID_FORWARD);
                          }
                      });
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], labels[1]);
    EXPECT_NE(labels[1], labels[2]);
    EXPECT_EQ(wizard.GetReturnCode(), wxID_OK);
}

TEST(Wizard, PageChangedMakesNextTheDefaultButton)
{
    luTestWizard wizard(ThreeSteps);
    bool nextIsDefault = false;
    luRunWizardScript(wizard,
                      [&]
                      {
                          // Another default first, so that the notice of the change has to
                          // set it back.
                          wizard.SetDefaultItem(wizard.FindWindow(wxID_CANCEL));
                          wxWizardEvent changed(wxEVT_WIZARD_PAGE_CHANGED, wizard.GetId(), true,
                                                wizard.GetCurrentPage());
                          // Handing the event straight to the page's handler tests the reaction to
                          // the notice without a real page change.
                          wizard.GetCurrentPage()->GetEventHandler()->ProcessEvent(changed);
                          nextIsDefault = wizard.GetDefaultItem() == wizard.FindForwardButton();
                          // Ends the run, which would otherwise go on with no one pressing a
                          // button.
                          luPressWizardButton(wizard, wxID_CANCEL);
                      });
    EXPECT_TRUE(nextIsDefault);
}

TEST(Wizard, CancelEndsWithoutOkAndKeepsTheAnswersWritten)
{
    // Declared before the wizard, so the integer outlives the pages that hold its address.
    int answer = 0;
    const wxArrayString choices = wxSplit("One,Two,Three", ',');
    luTestWizard wizard(
        [&](luTestWizard& w, int afterId, luWizardPage* previous) -> luWizardPage*
        {
            if (afterId == luWizard::StartId)
                return new luWizardPageRadio(&w, 6001, previous, &answer, "Pick", choices, wxString());
            if (afterId == 6001)
                return new luTestWizardPage(&w, 6002, previous, wxString());
            return nullptr;
        });
    const bool ran = luRunWizardScript(wizard,
                                       [&]
                                       {
                                           auto* page =
                                               dynamic_cast<luWizardPageRadio*>(luCurrentWizardPage(wizard));
                                           ASSERT_NE(page, nullptr);
                                           page->GetRadioBox()->SetSelection(2);
                                           // wxRadioBox::SetSelection sends no event, so the
                                           // choice is announced by hand.
                                           luSendControlEvent(page->GetRadioBox(), wxEVT_RADIOBOX, 2);
                                           luPressWizardButton(wizard, wxID_FORWARD);
                                           luPressWizardButton(wizard, wxID_CANCEL);
                                       });
    EXPECT_TRUE(ran);
    EXPECT_NE(wizard.GetReturnCode(), wxID_OK);
    // The answer was written when the choice was made, and cancelling does not take it back.
    EXPECT_EQ(answer, 2);
}

TEST(Wizard, WizardIsResizableAndCarriesItsTitle)
{
    luTestWizard wizard(ThreeSteps, nullptr, "Add Something");
    EXPECT_EQ(wizard.GetTitle(), "Add Something");
    EXPECT_TRUE(wizard.HasFlag(wxRESIZE_BORDER));
}
