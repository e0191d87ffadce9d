/*
 * Checks the wizard page that offers choices as radio buttons and stores the index of the chosen
 * one. The fixture makes numbered choices and passes the address of its selection to the page. An
 * index outside the choices shows the first button but is not corrected in the caller's variable;
 * only a selection event writes it and rebuilds the following page.
 */
#include "Library/Wizard/luWizardPageRadio.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/radiobox.h>

namespace
{
// Gives "Choice 0" up to "Choice count-1", so tests can ask for just a number of buttons.
wxArrayString Choices(size_t count)
{
    wxArrayString choices;
    for (size_t i = 0; i < count; ++i)
        choices.Add(wxString::Format("Choice %zu", i));
    return choices;
}

struct RadioFixture
{
    // The page keeps this address, so the field is declared before the wizard and outlives it.
    int m_Selection;
    wxArrayString m_Choices;
    luTestWizard m_Wizard;
    luWizardPageRadio* m_Page = nullptr;

    RadioFixture(int selection, size_t count) : m_Selection(selection), m_Choices(Choices(count))
    {
        m_Wizard.SetFactory(luFirstPageThenTestPage(
            [this](luTestWizard& w, luWizardPage* previous) {
                return new luWizardPageRadio(&w, 6001, previous, &m_Selection, "Node Type", m_Choices,
                                             wxString());
            }));
        m_Page = static_cast<luWizardPageRadio*>(m_Wizard.CreatePage(luWizard::StartId, nullptr));
    }
};
} // namespace

TEST(WizardPageRadio, TwoColumnsFromTenChoicesOn)
{
    struct Case
    {
        size_t count;
        unsigned columns;
    };
    // Covers both sides of the limit: 9 choices stay in one column, 10 take two.
    const Case cases[] = {{1, 1}, {9, 1}, {10, 2}, {15, 2}};
    for (const Case& c : cases)
    {
        RadioFixture fixture(0, c.count);
        EXPECT_EQ(fixture.m_Page->GetRadioBox()->GetColumnCount(), c.columns) << c.count;
        EXPECT_EQ(fixture.m_Page->GetRadioBox()->GetCount(), c.count);
        // The "Node Type" text given to the page does not become the box's label.
        EXPECT_EQ(fixture.m_Page->GetRadioBox()->GetLabel(), "");
    }
}

TEST(WizardPageRadio, StartSelectionOutsideTheChoicesShowsTheFirstAndIsKept)
{
    struct Case
    {
        int selection;
        int shown;
    };
    // With three choices the valid indexes are 0 to 2, so -1, 3 and 99 show button 0 while
    // m_Selection keeps the number passed in.
    const Case cases[] = {{2, 2}, {0, 0}, {-1, 0}, {3, 0}, {99, 0}};
    for (const Case& c : cases)
    {
        RadioFixture fixture(c.selection, 3);
        EXPECT_EQ(fixture.m_Page->GetRadioBox()->GetSelection(), c.shown) << c.selection;
        EXPECT_EQ(fixture.m_Selection, c.selection);
    }
}

TEST(WizardPageRadio, SelectingAButtonWritesItsIndexAndRebuilds)
{
    // Starting at -1 makes the write visible, as button 0 is already shown without being stored.
    RadioFixture fixture(-1, 3);
    fixture.m_Wizard.ClearCalls();
    // SetSelection sends no event, so the page reacts only to the one sent next, which gives the
    // single rebuild.
    fixture.m_Page->GetRadioBox()->SetSelection(1);
    luSendControlEvent(fixture.m_Page->GetRadioBox(), wxEVT_RADIOBOX, 1);
    EXPECT_EQ(fixture.m_Selection, 1);
    EXPECT_EQ(fixture.m_Wizard.CountCalls(6001), 1u);
}
