/*
 * Checks the wizard page that offers strings in a choice control and stores the chosen text. The
 * fixture's factory builds the page and a plain page after it, noting the value at the moment that
 * second page is built. This exposes an order the tests rely on: at start-up the following page is
 * built before the value is corrected, but after a change the value is written first.
 */
#include "Library/Wizard/luWizardPageChoice.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/choice.h>

namespace
{
struct ChoiceFixture
{
    wxString m_Value;
    wxArrayString m_Choices;
    // The value as the following page saw it when it was built.
    wxString m_ValueSeenByNext;
    luTestWizard m_Wizard;
    luWizardPageChoice* m_Page = nullptr;

    ChoiceFixture(const wxString& value, const wxArrayString& choices) : m_Value(value), m_Choices(choices)
    {
        // A factory of its own is needed here because it has to note the value when page 6002 is
        // built.
        m_Wizard.SetFactory(
            [this](luTestWizard& w, int afterId, luWizardPage* previous) -> luWizardPage*
            {
                if (afterId == luWizard::StartId)
                    return new luWizardPageChoice(&w, 6001, previous, &m_Value, "Group", m_Choices,
                                                  wxString());
                if (afterId == 6001)
                {
                    m_ValueSeenByNext = m_Value;
                    return new luTestWizardPage(&w, 6002, previous, wxString());
                }
                return nullptr;
            });
        // Once this returns, both pages exist and m_Value already holds the corrected text.
        m_Page = static_cast<luWizardPageChoice*>(m_Wizard.CreatePage(luWizard::StartId, nullptr));
    }
};
} // namespace

TEST(WizardPageChoice, StartsOnTheExactMatchElseTheFirstItemAndWritesItBack)
{
    struct Case
    {
        const char* value;
        const char* choices;
        int selection;
        const char* written;
    };
    // Anything without an exact match falls back to index 0, so "two" becomes "One". With
    // "Two,One,Two" the search stops at index 0, not 2.
    const Case cases[] = {
        {"Two", "One,Two,Three", 1, "Two"},   {"two", "One,Two,Three", 0, "One"}, // case-sensitive
        {"Zebra", "One,Two,Three", 0, "One"}, {"", "One,Two,Three", 0, "One"},
        {"Two", "Two,One,Two", 0, "Two"}, // the first equal item
        {"Two", "", wxNOT_FOUND, ""},     // no choices: nothing selected, value emptied
    };
    for (const Case& c : cases)
    {
        ChoiceFixture fixture(c.value, wxSplit(c.choices, ','));
        EXPECT_EQ(fixture.m_Page->GetChoice()->GetSelection(), c.selection) << c.value << " in " << c.choices;
        EXPECT_EQ(fixture.m_Value, c.written) << c.value << " in " << c.choices;
    }
}

TEST(WizardPageChoice, FollowingPagesSeeTheValueAsPassedUntilTheFirstChange)
{
    ChoiceFixture fixture("Zebra", wxSplit("One,Two", ','));
    // "Zebra" is no choice and is replaced by "One", but page 6002 was built before that.
    EXPECT_EQ(fixture.m_ValueSeenByNext, "Zebra");
    EXPECT_EQ(fixture.m_Page->GetChoice()->GetId(), luWizardPageChoice::ChoiceId);

    fixture.m_Wizard.ClearCalls();
    // SetSelection sends no event, so one follows by hand.
    fixture.m_Page->GetChoice()->SetSelection(1);
    luSendControlEvent(fixture.m_Page->GetChoice(), wxEVT_CHOICE, 1, "Two");
    EXPECT_EQ(fixture.m_Value, "Two");
    // The rebuilt page sees "Two", so the write comes before the rebuild.
    EXPECT_EQ(fixture.m_ValueSeenByNext, "Two");
    EXPECT_EQ(fixture.m_Wizard.CountCalls(6001), 1u);
}
