// The fixture search page: the list follows the search text after a pause,
// the first row is chosen after each refill, a chosen row writes its own
// name, and characters typed away from the field land at its end.
#include "common/Wizards/poWizardPageSearchFixture.h"

#include "tests/support/luControlDriver.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luWizardSteps.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/srchctrl.h>
#include <wx/stopwatch.h>

namespace
{
struct SearchPage : luWizardSteps, ::testing::Test
{
    wxString m_Selection = "untouched";
    wxArrayString m_Names;
    luTestWizard m_Wizard;
    poWizardPageSearchFixture* m_Page = nullptr;

    SearchPage()
    {
        for (const char* name : {"Acme~~~Spot~~~Basic~~~(8)", "Acme~~~Wash~~~Basic~~~(4)", "Zeta~~~Wash~~~Compact~~~(2)",
                                 "Zeta~~~Wash~~~Extended~~~(4)", "Zeta~~~Spot~~~Large~~~(16)"})
            m_Names.Add(name);
        m_Wizard.SetFactory(luFirstPageThenTestPage(
            [this](luTestWizard& wizard, luWizardPage* previous)
            {
                // Running the wizard builds its pages anew; the test drives
                // the latest.
                m_Page = new poWizardPageSearchFixture(&wizard, 6001, previous, &m_Selection,
                                                       "Search for a fixture", m_Names, wxString());
                return m_Page;
            }));
        m_Wizard.CreatePage(luWizard::StartId, nullptr);
    }

    std::vector<wxString> Rows() const
    {
        std::vector<wxString> rows;
        for (long row = 0; row < m_Page->GetList()->GetItemCount(); ++row)
            rows.push_back(m_Page->GetList()->GetItemText(row));
        return rows;
    }

    long SelectedRow() const
    {
        return m_Page->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }

    void SearchNow(const wxString& text)
    {
        Type(m_Page->GetSearchCtrl(), text);
        m_Page->RefreshList();
    }
};
} // namespace

TEST_F(SearchPage, ControlsAreANamedSearchFieldOverAOneColumnListWithoutHeader)
{
    ASSERT_NE(m_Page, nullptr);
    EXPECT_EQ(m_Page->GetSearchCtrl()->GetName(), "searchCtrl");
    EXPECT_TRUE(m_Page->GetSearchCtrl()->GetValue().empty());
    wxListCtrl* list = m_Page->GetList();
    EXPECT_EQ(list->GetName(), "listCtrl");
    EXPECT_TRUE(list->HasFlag(wxLC_REPORT));
    EXPECT_TRUE(list->HasFlag(wxLC_NO_HEADER));
    EXPECT_TRUE(list->HasFlag(wxLC_SINGLE_SEL));
    ASSERT_EQ(list->GetColumnCount(), 1);
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(list->GetColumn(0, column));
    EXPECT_EQ(column.GetText(), "Available Fixtures");
    EXPECT_EQ(list->GetColumnWidth(0), 500);
}

TEST_F(SearchPage, AtTheStartEveryNameIsListedInOrderAndTheFirstIsChosen)
{
    EXPECT_EQ(Rows(),
              (std::vector<wxString>{"Acme Spot Basic (8)", "Acme Wash Basic (4)", "Zeta Wash Compact (2)",
                                     "Zeta Wash Extended (4)", "Zeta Spot Large (16)"}));
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(m_Selection, "Acme~~~Spot~~~Basic~~~(8)");
    // The following page was built again for the chosen name.
    EXPECT_GE(m_Wizard.CountCalls(6001), 2u);
}

TEST_F(SearchPage, TheListHoldsTheNamesContainingTheSearchText)
{
    struct Case
    {
        const char* search;
        std::vector<wxString> rows;
        const char* chosen;
    };
    const Case kCases[] = {
        // Letter case does not matter.
        {"WASH", {"Acme Wash Basic (4)", "Zeta Wash Compact (2)", "Zeta Wash Extended (4)"}, "Acme~~~Wash~~~Basic~~~(4)"},
        {"wash", {"Acme Wash Basic (4)", "Zeta Wash Compact (2)", "Zeta Wash Extended (4)"}, "Acme~~~Wash~~~Basic~~~(4)"},
        // One blank spans two parts; the list keeps the names' order.
        {"zeta spot", {"Zeta Spot Large (16)"}, "Zeta~~~Spot~~~Large~~~(16)"},
        {"spot", {"Acme Spot Basic (8)", "Zeta Spot Large (16)"}, "Acme~~~Spot~~~Basic~~~(8)"},
        {"(4)", {"Acme Wash Basic (4)", "Zeta Wash Extended (4)"}, "Acme~~~Wash~~~Basic~~~(4)"},
        // The whole text must occur, not each word somewhere.
        {"acme basic", {}, nullptr},
        // Only the shown text is searched.
        {"Zeta~~~Spot", {}, nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.search);
        m_Selection = "before";
        SearchNow(c.search);
        EXPECT_EQ(Rows(), c.rows);
        // A list without rows leaves the chosen name as it was.
        EXPECT_EQ(m_Selection, c.chosen ? wxString(c.chosen) : wxString("before"));
        EXPECT_EQ(SelectedRow(), c.rows.empty() ? -1 : 0);
    }
}

TEST_F(SearchPage, ARowOfAFilteredListWritesItsOwnNameAndRebuildsTheFollowingPages)
{
    SearchNow("p");
    ASSERT_EQ(Rows(), (std::vector<wxString>{"Acme Spot Basic (8)", "Zeta Wash Compact (2)",
                                             "Zeta Spot Large (16)"}));
    const size_t calls = m_Wizard.CountCalls(6001);
    luClickRow(m_Page->GetList(), 2);
    EXPECT_EQ(SelectedRow(), 2);
    // The third row stands for the fifth name, not the third.
    EXPECT_EQ(m_Selection, "Zeta~~~Spot~~~Large~~~(16)");
    EXPECT_EQ(m_Page->GetRowName(2), "Zeta~~~Spot~~~Large~~~(16)");
    EXPECT_EQ(m_Wizard.CountCalls(6001), calls + 1);
    EXPECT_TRUE(m_Page->GetRowName(3).empty());
    EXPECT_TRUE(m_Page->GetRowName(-1).empty());
}

TEST_F(SearchPage, ThreeFastKeystrokesRefreshTheListOnceAfterThePause)
{
    int refreshes = 0;
    m_Page->GetList()->Bind(wxEVT_LIST_DELETE_ALL_ITEMS,
                            [&](wxListEvent& event)
                            {
                                ++refreshes;
                                event.Skip();
                            });
    // Each change restarts the delay; no event loop runs between them, so
    // the timer cannot fire early however slow the machine is.
    Type(m_Page->GetSearchCtrl(), "w");
    Type(m_Page->GetSearchCtrl(), "wa");
    Type(m_Page->GetSearchCtrl(), "was");
    wxStopWatch sinceLastKey;
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(Rows().size(), 5u);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return refreshes > 0; }, 5000));
    EXPECT_GE(sinceLastKey.Time(), 280);
    EXPECT_EQ(Rows().size(), 3u);
    // No late refresh for the earlier keystrokes.
    luRunEventLoopFor(2 * poWizardPageSearchFixture::FilterDelay);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(SearchPage, ACharacterTypedAwayFromTheFieldGoesToItsEnd)
{
    // Typed on the list (which passes characters on to its control) and
    // on the page itself.
    const bool kOnList[] = {true, false};
    for (bool onList : kOnList)
    {
        SCOPED_TRACE(onList ? "list" : "page");
        bool active = false;
        wxString text;
        wxString chosen;
        bool timedOut = false;
        luRunWizardScript(
            m_Wizard,
            [&]
            {
                Type(m_Page->GetSearchCtrl(), "wa");
                m_Page->GetList()->SetFocus();
                luProcessPendingEvents();
                luPressKey(onList ? luListRowWindow(m_Page->GetList()) : static_cast<wxWindow*>(m_Page), 's');
                luProcessPendingEvents();
                text = m_Page->GetSearchCtrl()->GetValue();
                active = m_Wizard.IsActive();
                if (active)
                {
                    EXPECT_EQ(wxWindow::FindFocus(), m_Page->GetSearchCtrl());
                }
                // The list follows the longer text after the pause.
                EXPECT_TRUE(luRunEventLoopUntil([&] { return Rows().size() == 3u; }, 5000));
                chosen = m_Selection;
                luPressWizardButton(m_Wizard, wxID_CANCEL);
            },
            20000, &timedOut);
        EXPECT_FALSE(timedOut);
        EXPECT_EQ(text, "was");
        EXPECT_EQ(chosen, "Acme~~~Wash~~~Basic~~~(4)");
    }
}

TEST_F(SearchPage, ControlKeysAwayFromTheFieldLeaveTheSearchTextAlone)
{
    Type(m_Page->GetSearchCtrl(), "wa");
    for (int key : {WXK_DOWN, WXK_TAB, WXK_BACK, WXK_DELETE})
    {
        SCOPED_TRACE(key);
        luPressKey(luListRowWindow(m_Page->GetList()), key);
        EXPECT_EQ(m_Page->GetSearchCtrl()->GetValue(), "wa");
    }
    luPressKey(luListRowWindow(m_Page->GetList()), 'c', wxMOD_CONTROL);
    EXPECT_EQ(m_Page->GetSearchCtrl()->GetValue(), "wa");
}

// With the keyboard as a user has it: typed into the field, a click on a
// row, then more letters. The first letter typed on the list goes to the
// end of the text with the caret after it and nothing selected, so that
// the next letter follows it instead of replacing the whole text.
TEST_F(SearchPage, TypingOnAfterAClickOnTheListAddsToTheSearchText)
{
    wxString afterFirst;
    long from = -1;
    long to = -1;
    long caret = -1;
    wxString afterSecond;
    bool timedOut = false;
    luRunWizardScript(
        m_Wizard,
        [&]
        {
            wxSearchCtrl* field = m_Page->GetSearchCtrl();
            ASSERT_TRUE(luGdkFocus(field));
            for (int key : {'w', 'a'})
                ASSERT_TRUE(luGdkKey(field, key));
            ASSERT_TRUE(luRunEventLoopUntil([&] { return Rows().size() == 3u; }, 5000));
            wxWindow* rows = luListRowWindow(m_Page->GetList());
            wxRect second;
            ASSERT_TRUE(m_Page->GetList()->GetItemRect(1, second));
            ASSERT_TRUE(luGdkClick(rows, second.GetPosition() + wxPoint(10, second.height / 2)));
            ASSERT_TRUE(luRunEventLoopUntil([&] { return SelectedRow() == 1; }, 2000));
            ASSERT_TRUE(luGdkKey(rows, 'x'));
            luProcessPendingEvents();
            afterFirst = field->GetValue();
            field->GetSelection(&from, &to);
            caret = field->GetInsertionPoint();
            ASSERT_TRUE(luGdkKey(field, 'y'));
            luProcessPendingEvents();
            afterSecond = field->GetValue();
            luPressWizardButton(m_Wizard, wxID_CANCEL);
        },
        20000, &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ("wax", afterFirst);
    EXPECT_EQ(from, to) << "text selected after the redirected letter";
    EXPECT_EQ(3, caret);
    EXPECT_EQ("waxy", afterSecond);
}
