#pragma once

#include "Library/Wizard/luWizardPageChoice.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextAndSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "common/Wizards/poWizardPageSearchFixture.h"
#include "common/Wizards/poFixtureWizard.h"
#include "tests/support/luWizardSteps.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <string>

// The fixture tests' library with a second manufacturer whose fixture has
// two modes, and the means to answer the add-fixture wizard's pages as a
// user does.
struct poFixtureWizardFixture : poShowContentFixture, luWizardSteps
{
    static constexpr const char* kMoreModes =
        "manufacturer = Zeta\n"
        "fixture = Wash, Compact\nparameter = Intensity\nparameter = Red\n"
        "fixture = Wash, Extended\nparameter = Intensity\nparameter = Red\n"
        "parameter = Green\nparameter = Blue\n";

    poFixtureWizardFixture()
    {
        m_Folder.Put("fixture.txt", std::string(kLibrary) + kMoreModes);
        m_Library->Reload();
        poUniverseHooks::s_PlaceNewObject = [this](luCanvasObjectWithProperties* object)
        { m_Placed.push_back(object); };
    }

    // Filters the search page at once and chooses the row of that name.
    static void Search(poWizardPageSearchFixture* page, const wxString& text, const wxString& name)
    {
        Type(page->GetSearchCtrl(), text);
        page->RefreshList();
        for (long row = 0; row < page->GetList()->GetItemCount(); ++row)
        {
            if (page->GetRowName(row) != name)
                continue;
            page->SelectRow(row);
            return;
        }
        ADD_FAILURE() << "no row " << name;
    }

    // A screenshot of the wizard as shown, under the artifact folder.
    static void Screenshot(wxWindow* wizard, const wxString& name)
    {
        luProcessPendingEvents();
        const wxImage image = luGrabWindow(wizard);
        EXPECT_FALSE(luImageIsBlank(image)) << name;
        EXPECT_TRUE(image.SaveFile(luArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG)) << name;
    }

    std::vector<luCanvasObjectWithProperties*> m_Placed;
};
