/*
 * Checks the wizard page that edits a number in a spin control with a given range. The fixture's
 * factory also builds the following page and notes the number at that moment. At start-up the
 * following page is built first and an out-of-range number is then replaced by 1; on a later
 * change the number is written before the rebuild.
 */
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/spinctrl.h>

namespace
{
struct SpinFixture
{
    int m_Value;
    // Starts at a number no test uses, so a following page that was never built shows up as a
    // mismatch.
    int m_ValueSeenByNext = -12345;
    luTestWizard m_Wizard;
    luWizardPageSpinCtrl* m_Page = nullptr;

    SpinFixture(int value, int minimum, int maximum) : m_Value(value)
    {
        // Copies minimum and maximum, since the factory runs again on rebuilds, after the
        // constructor's parameters are gone.
        m_Wizard.SetFactory(
            [=](luTestWizard& w, int afterId, luWizardPage* previous) -> luWizardPage*
            {
                if (afterId == luWizard::StartId)
                    return new luWizardPageSpinCtrl(&w, 6001, previous, &m_Value, "Node ID", minimum, maximum,
                                                    "Choose the Node ID");
                if (afterId == 6001)
                {
                    m_ValueSeenByNext = m_Value;
                    return new luTestWizardPage(&w, 6002, previous, wxString());
                }
                return nullptr;
            });
        m_Page = static_cast<luWizardPageSpinCtrl*>(m_Wizard.CreatePage(luWizard::StartId, nullptr));
    }
};
} // namespace

TEST(WizardPageSpinCtrl, ValueOutsideTheRangeBecomesOne)
{
    struct Case
    {
        int value, minimum, maximum;
        int written;
    };
    // The number is not moved to the nearest limit: 600 in 1..512 gives 1, not 512, and -5 in
    // 0..65535 gives 1, not 0.
    const Case cases[] = {
        {0, 1, 512, 1},       {600, 1, 512, 1},  {17, 1, 512, 17}, {512, 1, 512, 512},
        {1, 1, 512, 1},       {-5, 0, 65535, 1}, {0, 0, 65535, 0}, {3, 5, 10, 1}, // 1 even below the minimum
        {70000, 0, 65535, 1},
    };
    for (const Case& c : cases)
    {
        SpinFixture fixture(c.value, c.minimum, c.maximum);
        EXPECT_EQ(fixture.m_Value, c.written) << c.value << " in " << c.minimum << ".." << c.maximum;
        wxSpinCtrl* spin = fixture.m_Page->GetSpinCtrl();
        EXPECT_EQ(spin->GetMin(), c.minimum);
        EXPECT_EQ(spin->GetMax(), c.maximum);
        // For 3 in 5..10 the stored 1 lies below the minimum, so the control cannot show it and is
        // not compared.
        if (c.written >= c.minimum)
        {
            EXPECT_EQ(spin->GetValue(), c.written);
        }
    }
}

TEST(WizardPageSpinCtrl, WrapsAndTakesArrowKeys)
{
    SpinFixture fixture(5, 1, 10);
    EXPECT_TRUE(fixture.m_Page->GetSpinCtrl()->HasFlag(wxSP_WRAP));
    EXPECT_TRUE(fixture.m_Page->GetSpinCtrl()->HasFlag(wxSP_ARROW_KEYS));
}

TEST(WizardPageSpinCtrl, FollowingPagesAreBuiltBeforeTheCorrection)
{
    SpinFixture fixture(600, 1, 512);
    // Page 6002 saw 600 although the stored number is 1 by now.
    EXPECT_EQ(fixture.m_ValueSeenByNext, 600);
    EXPECT_EQ(fixture.m_Value, 1);
}

TEST(WizardPageSpinCtrl, EachStepWritesTheValueAndRebuilds)
{
    SpinFixture fixture(5, 1, 10);
    fixture.m_Wizard.ClearCalls();
    wxSpinCtrl* spin = fixture.m_Page->GetSpinCtrl();
    // The last step jumps to 10, the top of the range.
    for (int value : {6, 7, 10})
    {
        spin->SetValue(value);
        luSendControlEvent(spin, wxEVT_TEXT, 0, wxString::Format("%d", value));
        EXPECT_EQ(fixture.m_Value, value);
        // The rebuilt page sees the new number, so it is stored before the rebuild.
        EXPECT_EQ(fixture.m_ValueSeenByNext, value);
    }
    EXPECT_EQ(fixture.m_Wizard.CountCalls(6001), 3u);
}
