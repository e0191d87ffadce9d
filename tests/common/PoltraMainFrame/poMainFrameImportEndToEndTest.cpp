// A technician brings a console's patch list into the show through the
// started program's own window: File -> Import -> "Import Patch (csv or
// xml)", the CSV file, a new adjustment file taught column by column, the
// imported type matched to the library in the pick dialog and the
// imported universe to the show's; the fixtures then stand patched in the
// "Fixtures" list, and File -> Print previews the sheet. A screenshot is
// kept after each step.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Wizard/luWizardPageFileSelect.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Dialogs/Import/poImportCSV.h"
#include "common/Dialogs/Import/poImportFileWizard.h"
#include "common/Dialogs/Pickers/poPickFixtures.h"
#include "common/Dialogs/Pickers/poPickUniverses.h"
#include "common/Dialogs/Import/poWizardPageEditAdjust.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poListTabs.h"
#include "common/Views/poTabPanel.h"
#include "tests/common/PoltraMainFrame/poStartedFrameTest.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include <functional>

namespace
{
// A click on the button of that id inside the window.
void ClickButton(wxWindow* inside, int id)
{
    wxWindow* button = inside->FindWindow(id);
    ASSERT_NE(nullptr, button) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// The preview window the print sheet opened, if any.
wxPreviewFrame* FindPreview()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (wxPreviewFrame* preview = dynamic_cast<wxPreviewFrame*>(window))
            return preview;
    }
    return nullptr;
}

class MainFrameImportEndToEnd : public poStartedFrameTest
{
protected:
    void TearDown() override
    {
        if (wxPreviewFrame* preview = FindPreview())
            preview->Close(true);
        poStartedFrameTest::TearDown();
    }

    // Answers the next modal dialog by showing it for real and working it
    // from inside its modal loop, as a user would; the steps end it.
    void WorkModal(std::function<void(wxDialog*)> steps)
    {
        m_Prompt.AnswerModal(
            [steps](wxDialog* dialog)
            {
                dialog->CallAfter(
                    [dialog, steps]
                    {
                        steps(dialog);
                        // A step that failed leaves the dialog open; never hang.
                        if (dialog->IsModal())
                            dialog->EndModal(wxID_CANCEL);
                    });
                return dialog->ShowModal();
            });
    }

    poUniverse* AddUniverse(const wxString& name, uint32_t id)
    {
        poUniverse* universe = new poUniverse;
        universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
        universe->SetUniverseId(id);
        universe->SetName(name);
        universe->ApplyType();
        g_Pool->Add(universe, true);
        return universe;
    }

    poFixture* FixtureById(unsigned id)
    {
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            poFixture* fixture = dynamic_cast<poFixture*>(object);
            if (fixture && fixture->GetFixtureId() == id)
                return fixture;
        }
        return nullptr;
    }
};
} // namespace

TEST_F(MainFrameImportEndToEnd, ImportPatchLearnsTheColumnsMatchesTheTypeAndListsThePatchedFixturesThenPrintPreviews)
{
    poUniverse* main = AddUniverse("Main", 1);
    // The console's list: a header row, two fixtures of a type the library
    // names differently, on the console's universe 1.
    const wxString patch = m_Folder.Put("console.csv", "Chan,Label,Make,Model,Univ,Addr\n"
                                                       "101,Front 1,Acme,Trio 3ch,1,1\n"
                                                       "102,Front 2,Acme,Trio 3ch,1,4\n");
    const wxString adjustment = m_Folder.Path("console.adj");
    poFilterList* fixtures = poListTabs::FindListTab(m_Frame->GetAuiManager(), "GenericDescription==Fixture");
    ASSERT_NE(nullptr, fixtures);
    ASSERT_EQ(0, fixtures->GetItemCount());

    // The menu entry is there and enabled.
    wxMenuItem* item = m_Frame->GetMenuBar()->FindItem(poID_IMPORT_PATCH);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ("Import Patch (csv or xml)", item->GetItemLabelText());
    EXPECT_TRUE(item->IsEnabled());

    // The file dialogs: the patch list, then where the new adjustment file goes.
    m_Prompt.AnswerText(patch);
    m_Prompt.AnswerText(adjustment);
    // The CSV dialog: skip the header, learn each field's column, OK.
    wxString learnedId;
    WorkModal(
        [&](wxDialog* dialog)
        {
            auto* csv = dynamic_cast<poImportCSV*>(dialog);
            ASSERT_NE(nullptr, csv);
            // The header, two fixtures and the empty row after the last line end.
            EXPECT_EQ(4, csv->GetGrid()->GetNumberRows());
            csv->GetSkipFirst()->SetValue(1);
            wxSpinEvent skip(wxEVT_SPINCTRL, poImportCSV::poID_SKIP_FIRST);
            skip.SetEventObject(csv->GetSkipFirst());
            csv->GetSkipFirst()->GetEventHandler()->ProcessEvent(skip);
            const struct
            {
                poAdjustmentFile::Field field;
                int column;
            } kLearn[] = {
                {poAdjustmentFile::FieldId, 0},       {poAdjustmentFile::FieldName, 1},
                {poAdjustmentFile::FieldManufacturer, 2}, {poAdjustmentFile::FieldType, 3},
                {poAdjustmentFile::FieldUniverse, 4}, {poAdjustmentFile::FieldAddress, 5},
            };
            for (const auto& learn : kLearn)
            {
                csv->GetGrid()->SelectCol(learn.column);
                ClickButton(csv, poImportCSV::poID_LEARN_FIRST + learn.field);
            }
            learnedId = csv->GetFieldLabel(poAdjustmentFile::FieldId)->GetLabel();
            Screenshot(csv, "e2e_import_1_csv_dialog");
            ClickButton(csv, wxID_OK);
        });
    // The pick fixtures dialog: the imported type to the library's mode.
    wxString importedType;
    WorkModal(
        [&](wxDialog* dialog)
        {
            auto* pick = dynamic_cast<poPickFixtures*>(dialog);
            ASSERT_NE(nullptr, pick);
            ASSERT_EQ(1, pick->GetList()->GetItemCount());
            importedType = pick->GetList()->GetItemText(0);
            luClickRow(pick->GetList(), 0);
            pick->GetTree()->Expand(pick->FindLibraryItem("Acme"));
            const wxTreeItemId mode = pick->FindLibraryItem("Acme", "Trio", "Plain");
            ASSERT_TRUE(mode.IsOk());
            pick->GetTree()->SelectItem(mode);
            ClickButton(pick, poPickFixtures::poID_MATCH);
            EXPECT_EQ(wxColour(0, 255, 0), pick->GetList()->GetItemTextColour(0));
            Screenshot(pick, "e2e_import_2_pick_fixtures");
            ClickButton(pick, wxID_OK);
        });
    // The pick universes dialog: the console's universe 1 is the show's Main.
    WorkModal(
        [&](wxDialog* dialog)
        {
            auto* pick = dynamic_cast<poPickUniverses*>(dialog);
            ASSERT_NE(nullptr, pick);
            ASSERT_EQ(1, pick->GetImportedList()->GetItemCount());
            luClickRow(pick->GetImportedList(), 0);
            luClickRow(pick->GetAvailableList(), 0);
            ClickButton(pick, poPickUniverses::poID_MATCH);
            Screenshot(pick, "e2e_import_3_pick_universes");
            ClickButton(pick, wxID_OK);
        });

    // The wizard: the patch file, then a new adjustment file, Finish.
    luModalWizardScript script([](luWizard& wizard) { return dynamic_cast<poImportFileWizard*>(&wizard) != nullptr; },
                               [this](luWizard& wizard)
                               {
                                   ClickButton(luCurrentWizardPage(wizard), luWizardPageFileSelect::ButtonId);
                                   luPressWizardButton(wizard, wxID_FORWARD);
                                   auto* adjust = dynamic_cast<poWizardPageEditAdjust*>(luCurrentWizardPage(wizard));
                                   ASSERT_NE(nullptr, adjust);
                                   ClickButton(adjust, poWizardPageEditAdjust::poID_NEW);
                                   EXPECT_TRUE(adjust->GetEditButton()->IsEnabled());
                                   Screenshot(&wizard, "e2e_import_0_wizard");
                                   luPressWizardButton(wizard, wxID_FORWARD); // Finish
                               });
    Click(poID_IMPORT_PATCH);
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ("ID Column: A", learnedId);
    EXPECT_EQ("Acme Trio 3ch ", importedType);
    EXPECT_EQ(3u, m_Prompt.CountKind("modal"));
    EXPECT_TRUE(wxFileExists(adjustment));

    // The two fixtures are listed, of the matched mode, patched on Main.
    luProcessPendingEvents();
    EXPECT_EQ(2, fixtures->GetItemCount());
    const struct
    {
        unsigned id;
        const char* name;
        int address;
    } kMade[] = {{101, "Front 1", 1}, {102, "Front 2", 4}};
    for (const auto& made : kMade)
    {
        SCOPED_TRACE(made.id);
        poFixture* fixture = FixtureById(made.id);
        ASSERT_NE(nullptr, fixture);
        EXPECT_EQ(made.name, fixture->GetName());
        EXPECT_EQ("Trio", fixture->GetType());
        EXPECT_EQ("Plain", fixture->GetMode());
        EXPECT_EQ(main, fixture->GetPatchProperty().GetPartUniverse(0));
        EXPECT_EQ(made.address, fixture->GetPatchProperty().GetPartAddress(0));
    }
    Screenshot(m_Frame, "e2e_import_4_fixtures_listed");

    // File -> Print: the preview of the sheet opens.
    ASSERT_EQ(nullptr, FindPreview());
    Click(wxID_PRINT);
    ASSERT_TRUE(luRunEventLoopUntil([] { return FindPreview() != nullptr && FindPreview()->IsShown(); },
                                    luWaitDeadlineMs));
    Screenshot(FindPreview(), "e2e_import_5_print_preview");
}
