#pragma once

#include "Library/Wizard/luWizardPage.h"
#include "Library/Wizard/luWizardPageChoice.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

// What a user does on wizard pages, the way the toolkit reports it: a test
// fixture derives from this to drive a wizard page by page.
struct luWizardSteps
{
    // The page the wizard shows, as the page type the test expects.
    template <typename Page> static Page* Shown(wxWizard& wizard)
    {
        Page* page = dynamic_cast<Page*>(luCurrentWizardPage(wizard));
        EXPECT_NE(page, nullptr);
        return page;
    }

    // The page of that id along the Next chain from first, or none.
    static luWizardPage* Page(luWizardPage* first, int id)
    {
        for (luWizardPage* page = first; page; page = page->GetNextPage())
        {
            if (page->GetPageId() == id)
                return page;
        }
        return nullptr;
    }

    static void Select(luWizardPageRadio* page, int index)
    {
        page->GetRadioBox()->SetSelection(index);
        luSendControlEvent(page->GetRadioBox(), wxEVT_RADIOBOX, index);
    }

    static void Choose(luWizardPageChoice* page, const wxString& entry)
    {
        const int index = page->GetChoice()->FindString(entry, true);
        ASSERT_NE(index, wxNOT_FOUND) << entry;
        page->GetChoice()->SetSelection(index);
        luSendControlEvent(page->GetChoice(), wxEVT_CHOICE, index, entry);
    }

    static void Type(wxTextCtrl* field, const wxString& text)
    {
        field->ChangeValue(text);
        luSendControlEvent(field, wxEVT_TEXT, 0, text);
    }

    static void Type(wxSearchCtrl* field, const wxString& text)
    {
        field->ChangeValue(text);
        luSendControlEvent(field, wxEVT_TEXT, 0, text);
    }

    static void Type(luWizardPageTextCtrl* page, const wxString& text) { Type(page->GetTextCtrl(), text); }

    static void Spin(wxSpinCtrl* spin, int value)
    {
        spin->SetValue(value);
        luSendControlEvent(spin, wxEVT_TEXT, 0, wxString::Format("%d", value));
    }
};
