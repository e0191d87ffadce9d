/*
 * Tests a wizard page that edits a string property through a text field and an integer through a
 * spin control. The fixture's factory builds the page under test after luWizard::StartId and a
 * plain page 6003 after 6002, so creating the first page builds its follower as well. While the
 * follower is built, the integer is copied into m_NumberSeenByNext, which lets the tests compare
 * what a later page saw with what is stored once construction is over. Later control events act on
 * the same property and integer, through the pointers handed to the page.
 */
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/Wizard/luWizardPageTextAndSpinCtrl.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace
{
struct TextAndSpinFixture
{
    luStringProperty m_Property;
    int m_Number;
    // A value no test uses, so a follower that was never built shows up as a mismatch.
    int m_NumberSeenByNext = -12345;
    luTestWizard m_Wizard;
    luWizardPageTextAndSpinCtrl* m_Page = nullptr;

    TextAndSpinFixture(int number, int minimum, int maximum, const wxString& initialText = "Universe")
        : m_Number(number)
    {
        m_Property.Init(nullptr, "Name", wxPG_LABEL, 0, "Stored");
        // The range and the initial text are copied into the lambda, but members are reached
        // through the captured this. Each rebuild therefore reads the current m_Number, and the
        // fixture must stay at its address.
        m_Wizard.SetFactory(
            [=](luTestWizard& w, int afterId, luWizardPage* previous) -> luWizardPage*
            {
                if (afterId == luWizard::StartId)
                    return new luWizardPageTextAndSpinCtrl(&w, 6002, previous, "Universe name", initialText,
                                                           &m_Property, &m_Number, "Number of universes",
                                                           minimum, maximum,
                                                           "Choose how many universes you want\nto add");
                if (afterId == 6002)
                {
                    m_NumberSeenByNext = m_Number;
                    return new luTestWizardPage(&w, 6003, previous, wxString());
                }
                return nullptr;
            });
        m_Page = static_cast<luWizardPageTextAndSpinCtrl*>(m_Wizard.CreatePage(luWizard::StartId, nullptr));
    }
};
} // namespace

TEST(WizardPageTextAndSpinCtrl, NumberOutsideTheRangeBecomesOneAfterTheFollowingPagesWereBuilt)
{
    struct Case
    {
        int number, minimum, maximum;
        int written;
    };
    // The fallback is the fixed number 1, not the nearest bound: 70000 in 1..65535 gives 1, and 2
    // in 3..9 gives 1 as well.
    const Case cases[] = {{0, 1, 65535, 1}, {70000, 1, 65535, 1}, {12, 1, 65535, 12}, {2, 3, 9, 1}};
    for (const Case& c : cases)
    {
        TextAndSpinFixture fixture(c.number, c.minimum, c.maximum);
        EXPECT_EQ(fixture.m_Number, c.written) << c.number;
        // The follower still saw the unadjusted number, for instance 70000, because it was built
        // before the 1 was written.
        EXPECT_EQ(fixture.m_NumberSeenByNext, c.number);
        EXPECT_EQ(fixture.m_Page->GetSpinCtrl()->GetMin(), c.minimum);
        EXPECT_EQ(fixture.m_Page->GetSpinCtrl()->GetMax(), c.maximum);
    }
}

TEST(WizardPageTextAndSpinCtrl, ShowsTheInitialTextSelectedAndTheControlIds)
{
    TextAndSpinFixture fixture(4, 1, 65535);
    wxTextCtrl* text = fixture.m_Page->GetTextCtrl();
    EXPECT_EQ(text->GetId(), luWizardPageTextAndSpinCtrl::TextId);
    EXPECT_EQ(fixture.m_Page->GetSpinCtrl()->GetId(), luWizardPageTextAndSpinCtrl::SpinId);
    EXPECT_EQ(text->GetValue(), "Universe");
    long from = -1, to = -1;
    text->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    // "Universe" has 8 characters, so the selection 0 to 8 covers the whole text.
    EXPECT_EQ(to, 8);
    EXPECT_EQ(fixture.m_Page->GetSpinCtrl()->GetValue(), 4);
    EXPECT_EQ(fixture.m_Property.GetValue(), "Stored");
}

TEST(WizardPageTextAndSpinCtrl, KeystrokesSetThePropertyAndSpinStepsTheNumberEachRebuilding)
{
    TextAndSpinFixture fixture(4, 1, 65535, "");
    // Drops the calls made during construction, so the counts below cover edits only.
    fixture.m_Wizard.ClearCalls();
    for (wxUniChar c : wxString("Dim"))
        fixture.m_Page->GetTextCtrl()->AppendText(wxString(c));
    EXPECT_EQ(fixture.m_Property.GetValue(), "Dim");
    EXPECT_EQ(fixture.m_Number, 4);
    EXPECT_EQ(fixture.m_Wizard.CountCalls(6002), 3u);

    wxSpinCtrl* spin = fixture.m_Page->GetSpinCtrl();
    for (int value : {5, 6})
    {
        spin->SetValue(value);
        // Sends the text event by hand so that the page acts on the new value.
        luSendControlEvent(spin, wxEVT_TEXT, 0, wxString::Format("%d", value));
        EXPECT_EQ(fixture.m_Number, value);
        EXPECT_EQ(fixture.m_NumberSeenByNext, value);
    }
    EXPECT_EQ(fixture.m_Property.GetValue(), "Dim");
    // Three keystrokes and two spin steps, one rebuild for each.
    EXPECT_EQ(fixture.m_Wizard.CountCalls(6002), 5u);
}
