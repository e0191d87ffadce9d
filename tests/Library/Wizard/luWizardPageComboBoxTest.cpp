/*
 * Checks the wizard page with a combo box, either editable or read-only, whose text is stored in a
 * string. The start text is matched against the choices and written back without a rebuild, while
 * typing or choosing writes the text and rebuilds the following page. Most tests build the page
 * directly with Build; the Enter test runs the wizard instead, because moving between pages needs
 * a current page.
 */
#include "Library/Wizard/luWizardPageComboBox.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>

namespace
{
struct ComboFixture
{
    wxString m_Value;
    wxArrayString m_Choices;
    luTestWizard m_Wizard;
    luWizardPageComboBox* m_Page = nullptr;

    ComboFixture(const wxString& value, const wxString& choices, bool readOnly)
        : m_Value(value), m_Choices(wxSplit(choices, ','))
    {
        // Captures by value because the factory runs after the constructor has returned, when a
        // reference to readOnly would dangle. The fixture itself is still reached through this.
        m_Wizard.SetFactory(luFirstPageThenTestPage(
            [=](luTestWizard& w, luWizardPage* previous)
            {
                return new luWizardPageComboBox(&w, 6001, previous, &m_Value, "First Universe", m_Choices,
                                                wxString(), readOnly);
            }));
    }

    // Kept apart from the constructor so that a running wizard can make its first page itself, as
    // in EnterOnFirstPage.
    void Build()
    {
        m_Page = static_cast<luWizardPageComboBox*>(m_Wizard.CreatePage(luWizard::StartId, nullptr));
    }
};

// Presses Enter on the first page of a running wizard; returns the id of the
// page shown afterwards (0 when the wizard ended).
int EnterOnFirstPage(bool readOnly)
{
    ComboFixture fixture("Uni 1", "Uni 1,Uni 2", readOnly);
    int shown = 0;
    bool handled = false;
    luRunWizardScript(fixture.m_Wizard,
                      [&]
                      {
                          wxKeyEvent enter(wxEVT_KEY_DOWN);
                          enter.m_keyCode = WXK_RETURN;
                          // The key goes straight to the page's own handler, so the result does
                          // not depend on keyboard focus.
                          handled =
                              luCurrentWizardPage(fixture.m_Wizard)->GetEventHandler()->ProcessEvent(enter);
                          shown = luCurrentWizardPage(fixture.m_Wizard)->GetPageId();
                          // Ends the run, as neither outcome of Enter on page 6001 closes the
                          // wizard.
                          luPressWizardButton(fixture.m_Wizard, wxID_CANCEL);
                      });
    // Holds for both kinds of box: a read-only one takes the key too, but stays on its page.
    EXPECT_TRUE(handled);
    return shown;
}
} // namespace

TEST(WizardPageComboBox, StartTextBecomesTheMatchingChoiceElseTheFirstAndIsWrittenBack)
{
    struct Case
    {
        const char* value;
        const char* choices;
        bool readOnly;
        const char* text;
    };
    // Matching is exact, so "uni 2" becomes "Uni 1", the first choice. Only an empty list keeps
    // unknown text such as "S12".
    const Case cases[] = {
        {"Uni 2", "Uni 1,Uni 2", false, "Uni 2"},
        {"S12", "Uni 1,Uni 2", false, "Uni 1"}, // even an editable box shows the first choice
        {"uni 2", "Uni 1,Uni 2", false, "Uni 1"},
        {"Uni 2", "Uni 1,Uni 2", true, "Uni 2"},
        {"S12", "Uni 1,Uni 2", true, "Uni 1"},
        {"S12", "", false, "S12"}, // nothing to choose: the text stays
    };
    for (const Case& c : cases)
    {
        ComboFixture fixture(c.value, c.choices, c.readOnly);
        fixture.Build();
        EXPECT_EQ(fixture.m_Page->GetComboBox()->GetValue(), c.text) << c.value << " in " << c.choices;
        EXPECT_EQ(fixture.m_Value, c.text) << c.value << " in " << c.choices;
        EXPECT_EQ(fixture.m_Page->GetComboBox()->HasFlag(wxCB_READONLY), c.readOnly);
        // The start-up correction rebuilds nothing.
        EXPECT_EQ(fixture.m_Wizard.CountCalls(6001), 1u);
    }
}

TEST(WizardPageComboBox, TypingAndChoosingWriteTheTextAndRebuild)
{
    ComboFixture fixture("Uni 1", "Uni 1,Uni 2", false);
    fixture.Build();
    fixture.m_Wizard.ClearCalls();
    wxComboBox* combo = fixture.m_Page->GetComboBox();

    // SetValue makes the box send its own text event, so none is sent by hand. The count is stored
    // rather than fixed, since one or more rebuilds are accepted.
    combo->SetValue("a1F");
    EXPECT_EQ(fixture.m_Value, "a1F");
    const size_t afterTyping = fixture.m_Wizard.CountCalls(6001);
    EXPECT_GE(afterTyping, 1u);

    // SetSelection sends no event here, so the one sent by hand accounts for exactly one more
    // rebuild.
    combo->SetSelection(1);
    luSendControlEvent(combo, wxEVT_COMBOBOX, 1, "Uni 2");
    EXPECT_EQ(fixture.m_Value, "Uni 2");
    EXPECT_EQ(fixture.m_Wizard.CountCalls(6001), afterTyping + 1);
}

TEST(WizardPageComboBox, EnterMovesOnOnlyFromAnEditableBox)
{
    // Page 6001 still showing means that Enter did not move on; 6002 means that it did.
    EXPECT_EQ(EnterOnFirstPage(true), 6001);
    EXPECT_EQ(EnterOnFirstPage(false), 6002);
}
