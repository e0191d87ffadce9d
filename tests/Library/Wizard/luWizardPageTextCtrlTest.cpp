/*
 * Tests a wizard page with a single text field that writes into a string property. The fixture
 * stores one text in the property and shows another in the field, which tells apart what is merely
 * displayed from what was written. It then clears the changed mark and the recorded factory calls,
 * so whatever a test finds afterwards comes from its own edits. Each edit should set the property
 * and ask the factory once more for the page after 6001.
 */
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

namespace
{
struct TextPageFixture
{
    luStringProperty m_Property;
    luTestWizard m_Wizard;
    luWizardPageTextCtrl* m_Page = nullptr;

    TextPageFixture(const wxString& stored, const wxString& initialText)
    {
        m_Property.Init(nullptr, "Name", wxPG_LABEL, 0, stored);
        // Without this, IsChanged could report the setup above instead of an edit made through the
        // page.
        m_Property.SetChanged(false);
        m_Wizard.SetFactory(luFirstPageThenTestPage(
            [=](luTestWizard& w, luWizardPage* previous) {
                return new luWizardPageTextCtrl(&w, 6001, previous, "Node Name", initialText, &m_Property,
                                                wxString());
            }));
        m_Page = static_cast<luWizardPageTextCtrl*>(m_Wizard.CreatePage(luWizard::StartId, nullptr));
        // Creating the page has already asked for its follower; forgetting those calls lets the
        // counts start from zero.
        m_Wizard.ClearCalls();
    }
};
} // namespace

TEST(WizardPageTextCtrl, ShowsTheInitialTextSelectedAndLeavesThePropertyAlone)
{
    TextPageFixture fixture("Stored", "Shown");
    wxTextCtrl* text = fixture.m_Page->GetTextCtrl();
    EXPECT_EQ(text->GetId(), luWizardPageTextCtrl::TextId);
    EXPECT_EQ(text->GetValue(), "Shown");
    long from = -1, to = -1;
    text->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 5);
    EXPECT_EQ(fixture.m_Property.GetValue(), "Stored");
    EXPECT_FALSE(fixture.m_Property.IsChanged());
    // Filling and selecting the field while the page is made must not count as an edit, so no
    // rebuild is seen.
    EXPECT_TRUE(fixture.m_Wizard.GetCalls().empty());
}

TEST(WizardPageTextCtrl, EachKeystrokeSetsThePropertyAndRebuilds)
{
    TextPageFixture fixture("", "");
    wxTextCtrl* text = fixture.m_Page->GetTextCtrl();
    const wxString typed = "10.0.0.7";
    for (wxUniChar c : typed)
        text->AppendText(wxString(c));
    EXPECT_EQ(fixture.m_Property.GetValue(), typed);
    EXPECT_TRUE(fixture.m_Property.IsChanged());
    // Eight characters appended one by one give eight rebuilds, not one for the finished text.
    EXPECT_EQ(fixture.m_Wizard.CountCalls(6001), typed.length());
}

TEST(WizardPageTextCtrl, PropertyKeepsItsMaximumLength)
{
    TextPageFixture fixture("", "");
    // The limit belongs to the property and not to the field, so the two can differ afterwards.
    fixture.m_Property.SetMaxLength(4);
    fixture.m_Page->GetTextCtrl()->SetValue("Universe");
    // Written through SetValue, so cut like any other setting of the text.
    EXPECT_EQ(fixture.m_Property.GetValue(), "Univ");
    EXPECT_EQ(fixture.m_Page->GetTextCtrl()->GetValue(), "Universe");
}

TEST(WizardPageTextCtrl, EmptiedFieldPassesAnEmptyText)
{
    TextPageFixture fixture("Stored", "Stored");
    fixture.m_Page->GetTextCtrl()->Clear();
    EXPECT_EQ(fixture.m_Property.GetValue(), "");
    // Emptying the field is a single edit, however many characters it removes.
    EXPECT_EQ(fixture.m_Wizard.CountCalls(6001), 1u);
}
