/*
 * Checks what the wizard pages share: the title row, rebuilding the pages after a change, and the
 * Enter key. ChainWizard supplies numbered pages up to a limit that tests move to imitate an
 * answer that lengthens or shortens the wizard. UpdateNextPage then asks the factory again from
 * the changed page onwards. Structure is tested on pages built directly, while buttons and keys
 * need a running wizard, driven by a script that has to end it by Finish or Cancel.
 */
#include "Library/Wizard/luWizardPage.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <vector>

namespace
{
// A wizard of pages 6001 to lastId, one after the other; lastId can be
// changed while the wizard runs, as an earlier answer would change it.
struct ChainWizard
{
    // Read by the factory on each call, so a new value takes effect at the next UpdateNextPage;
    // pages already built stay until then.
    int m_LastId = 6003;
    luTestWizard m_Wizard;

    ChainWizard()
        : m_Wizard(
              [this](luTestWizard& w, int afterId, luWizardPage* previous) -> luWizardPage*
              {
                  // With m_LastId 6003, a request after 6002 gives page 6003 and a request after
                  // 6003 gives none, which ends the chain.
                  if (afterId < luWizard::StartId || afterId >= m_LastId)
                      return nullptr;
                  return new luTestWizardPage(&w, afterId + 1, previous,
                                              wxString::Format("Note %d", afterId + 1));
              })
    {
    }

    // Builds the whole chain, not just page 6001: the pages after it can be reached at once
    // through GetNextPage.
    luWizardPage* BuildFirst() { return m_Wizard.CreatePage(luWizard::StartId, nullptr); }
};

wxKeyEvent KeyDown(int keyCode)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = keyCode;
    return key;
}
} // namespace

TEST(WizardPage, TitleIsANamedTextInTheLastRowBelowTheControls)
{
    ChainWizard chain;
    chain.m_LastId = 6001;
    luWizardPage* page = chain.BuildFirst();
    ASSERT_NE(page, nullptr);
    // Found by its window name, which is the default name of a wxStaticText.
    auto* title = dynamic_cast<wxStaticText*>(page->FindWindow("staticText"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetLabel(), "Note 6001");

    wxSizer* column = page->GetSizer();
    ASSERT_NE(column, nullptr);
    const wxSizerItemList& rows = column->GetChildren();
    // At least one row for controls and one for the title.
    ASSERT_GE(rows.size(), 2u);
    wxSizer* lastRow = rows.back()->GetSizer();
    ASSERT_NE(lastRow, nullptr);
    EXPECT_NE(lastRow->GetItem(title), nullptr);
    // No bitmap of its own: the wizard's shows.
    EXPECT_FALSE(page->GetBitmap().IsOk());
}

TEST(WizardPage, ChangeOnFirstOfThreePagesRebuildsTheTwoAfterIt)
{
    ChainWizard chain;
    luWizardPage* first = chain.BuildFirst();
    luWizardPage* oldSecond = first->GetNextPage();
    // A weak reference turns null when its page is destroyed, so the test can ask whether a page
    // is gone without touching freed memory.
    wxWeakRef<luWizardPage> oldSecondRef(oldSecond);
    wxWeakRef<luWizardPage> oldThird(oldSecond->GetNextPage());
    chain.m_Wizard.ClearCalls();

    first->UpdateNextPage();

    // The page after the successor is gone; the successor itself is replaced
    // but stays a hidden child of the wizard.
    EXPECT_FALSE(oldThird);
    // Must hold before the plain pointer oldSecond is used again below.
    ASSERT_TRUE(oldSecondRef);
    EXPECT_EQ(oldSecond->GetNextPage(), nullptr);
    EXPECT_EQ(oldSecond->GetParent(), &chain.m_Wizard);
    // Comparing addresses means something only because the old page still exists; otherwise a new
    // page could reuse its memory.
    EXPECT_NE(first->GetNextPage(), oldSecond);
    EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6002, 6003}));
    EXPECT_EQ(first->GetNextPage()->GetPrevPage(), first);
    // Three requests for two new pages: the one after 6003 is answered with null.
    EXPECT_EQ(chain.m_Wizard.GetCalls(), (std::vector<int>{6001, 6002, 6003}));
}

TEST(WizardPage, ChangeOnLastPageAsksAgainAndKeepsItLast)
{
    ChainWizard chain;
    luWizardPage* first = chain.BuildFirst();
    luWizardPage* last = first->GetNextPage()->GetNextPage();
    chain.m_Wizard.ClearCalls();
    last->UpdateNextPage();
    // The last page still asks once, as a changed answer could have added a page; here the answer
    // is null again.
    EXPECT_EQ(chain.m_Wizard.GetCalls(), std::vector<int>{6003});
    EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6002, 6003}));
}

TEST(WizardPage, AnswerThatEndsTheWizardEarlierMakesThePageTheLastAndOffersFinish)
{
    ChainWizard chain;
    wxString before, after;
    std::vector<int> chainAfter;
    luRunWizardScript(chain.m_Wizard,
                      [&]
                      {
                          luWizardPage* first = luCurrentWizardPage(chain.m_Wizard);
                          before = wxStripMenuCodes(chain.m_Wizard.FindForwardButton()->GetLabel());
                          // Imitates an answer that makes page 6001 the last; the chain itself
                          // changes only in UpdateNextPage.
                          chain.m_LastId = 6001;
                          first->UpdateNextPage();
                          chainAfter = luWizardChainIds(first);
                          after = wxStripMenuCodes(chain.m_Wizard.FindForwardButton()->GetLabel());
                          // Next now finishes the wizard.
                          luPressWizardButton(chain.m_Wizard, wxID_FORWARD);
                      });
    EXPECT_EQ(chainAfter, std::vector<int>{6001});
    // Only the difference is checked, because the wording of the button depends on platform and
    // language.
    EXPECT_NE(before, after);
    // The run ended through the forward button, not by a cancel.
    EXPECT_EQ(chain.m_Wizard.GetReturnCode(), wxID_OK);
}

TEST(WizardPage, AnswerThatAddsAStepTurnsFinishIntoNext)
{
    ChainWizard chain;
    chain.m_LastId = 6001;
    std::vector<int> shown;
    // The script never cancels, so this flag tells a wizard that finished by itself from one that
    // had to be stopped.
    bool timedOut = false;
    luRunWizardScript(
        chain.m_Wizard,
        [&]
        {
            luWizardPage* first = luCurrentWizardPage(chain.m_Wizard);
            // Page 6001 is the only page at first, so the button starts with its finishing label,
            // kept here for the comparisons below.
            const wxString finish = chain.m_Wizard.FindForwardButton()->GetLabel();
            chain.m_LastId = 6002;
            first->UpdateNextPage();
            EXPECT_NE(chain.m_Wizard.FindForwardButton()->GetLabel(), finish);
            luPressWizardButton(chain.m_Wizard, wxID_FORWARD);
            shown.push_back(luCurrentWizardPage(chain.m_Wizard)->GetPageId());
            // On the added page 6002, now the last, the finishing label is back.
            EXPECT_EQ(chain.m_Wizard.FindForwardButton()->GetLabel(), finish);
            luPressWizardButton(chain.m_Wizard, wxID_FORWARD);
        },
        20000, &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(shown, std::vector<int>{6002});
    EXPECT_EQ(chain.m_Wizard.GetReturnCode(), wxID_OK);
}

TEST(WizardPage, PageOnScreenSurvivesARebuildFromTwoPagesBack)
{
    ChainWizard chain;
    chain.m_LastId = 6004;
    std::vector<int> shownBack;
    bool shownAlive = false;
    luRunWizardScript(chain.m_Wizard,
                      [&]
                      {
                          luWizardPage* first = luCurrentWizardPage(chain.m_Wizard);
                          luPressWizardButton(chain.m_Wizard, wxID_FORWARD);
                          luPressWizardButton(chain.m_Wizard, wxID_FORWARD);
                          // Page 6003 is on screen now and 6004 is the page after it; weak
                          // references tell which of them the rebuild destroys.
                          wxWeakRef<luWizardPage> shown(luCurrentWizardPage(chain.m_Wizard));
                          wxWeakRef<luWizardPage> after(shown->GetNextPage());
                          // A late change on the first page while page 6003 is on screen.
                          first->UpdateNextPage();
                          // Noted right after the rebuild, before the Back presses change the
                          // current page.
                          shownAlive = shown.get() != nullptr;
                          EXPECT_FALSE(after);
                          EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6002, 6003, 6004}));
                          // Going back must still work from the page on screen: first to 6002,
                          // then to 6001.
                          for (int i = 0; i < 2; ++i)
                          {
                              luPressWizardButton(chain.m_Wizard, wxID_BACKWARD);
                              shownBack.push_back(luCurrentWizardPage(chain.m_Wizard)->GetPageId());
                          }
                          luPressWizardButton(chain.m_Wizard, wxID_CANCEL);
                      });
    EXPECT_TRUE(shownAlive);
    EXPECT_EQ(shownBack, (std::vector<int>{6002, 6001}));
}

TEST(WizardPage, EnterMovesToTheNextPageAndFinishesOnTheLast)
{
    ChainWizard chain;
    chain.m_LastId = 6002;
    std::vector<int> shown;
    bool timedOut = false;
    luRunWizardScript(
        chain.m_Wizard,
        [&]
        {
            // The first Enter moves from 6001 to 6002, and the second, on the last page, finishes
            // the wizard.
            for (int i = 0; i < 2; ++i)
            {
                luWizardPage* page = luCurrentWizardPage(chain.m_Wizard);
                wxKeyEvent enter = KeyDown(WXK_RETURN);
                EXPECT_TRUE(page->GetEventHandler()->ProcessEvent(enter));
                // After the finishing Enter the wizard is no longer modal, so nothing is added and
                // the list holds 6002 alone.
                if (chain.m_Wizard.IsModal() && luCurrentWizardPage(chain.m_Wizard))
                    shown.push_back(luCurrentWizardPage(chain.m_Wizard)->GetPageId());
            }
        },
        20000, &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(shown, std::vector<int>{6002});
    EXPECT_EQ(chain.m_Wizard.GetReturnCode(), wxID_OK);
}

TEST(WizardPage, OtherKeysArePassedOn)
{
    ChainWizard chain;
    int shownAfterKeys = 0;
    luRunWizardScript(chain.m_Wizard,
                      [&]
                      {
                          luWizardPage* page = luCurrentWizardPage(chain.m_Wizard);
                          // Tab, Escape and Space have meanings of their own for dialogs and
                          // controls, so the page must not swallow them.
                          for (int code : {int('A'), int(WXK_TAB), int(WXK_ESCAPE), int(WXK_SPACE)})
                          {
                              wxKeyEvent key = KeyDown(code);
                              // False means that no handler took the key, leaving it to the usual
                              // processing.
                              EXPECT_FALSE(page->GetEventHandler()->ProcessEvent(key)) << code;
                          }
                          shownAfterKeys = luCurrentWizardPage(chain.m_Wizard)->GetPageId();
                          luPressWizardButton(chain.m_Wizard, wxID_CANCEL);
                      });
    EXPECT_EQ(shownAfterKeys, 6001);
}
