/*
 * Exercises the import wizard and the two dialogs that learn a layout, with adjustment and patch
 * files written to a temporary folder. The wizard is given its two paths and run. Its message
 * boxes and pick dialogs are answered through m_Prompt, so answers must be set up before
 * RunImport. The CSV and XML dialogs are built directly, told what to learn, and then checked by
 * their labels, grid or settings.
 */
#include "common/ImportFile/poImportCSV.h"
#include "common/ImportFile/poImportFileWizard.h"
#include "common/ImportFile/poImportXML.h"

#include "tests/common/ImportFile/poImportRunTestSupport.h"

#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <gtest/gtest.h>

namespace
{
struct ImportWizard : poImportRunFixture
{
    // Wraps the given elements in a root of type csv. The file name is the same on each call, so a
    // test can hold one layout at a time.
    wxString AdjustmentFile(const char* columns)
    {
        return m_Folder.Put("layout.adj", std::string("<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\">") +
                                              columns + "</Poltrav4_Adjustment_File>");
    }
};
} // namespace

TEST_F(ImportWizard, TheWizardSaysWhatIsMissing)
{
    struct Case
    {
        const char* patch;
        bool adjustment;
        const char* message;
    };
    // The first case lacks both files yet expects the adjustment message, which fixes the order of
    // the checks: adjustment file first, then patch file. A .txt name and an empty one get the
    // same patch message.
    const Case kCases[] = {
        {"", false, "No adjustment file selected."},
        {"list.txt", true, "No valid Patch file selected."},
        {"", true, "No valid Patch file selected."},
    };
    for (const Case& c : kCases)
    {
        // Created with new because wxWidgets top-level windows are ended with Destroy(), which may
        // delete them later, after pending events.
        poImportFileWizard* wizard = new poImportFileWizard(nullptr);
        wizard->GetPatchFile() = c.patch;
        wizard->GetAdjustmentFile() = c.adjustment ? AdjustmentFile("") : wxString();
        // The prompt is shared by all cases. Without clearing, the count of one and the index 0
        // below would refer to an earlier case.
        m_Prompt.ClearQuestions();
        wizard->RunImport();
        ASSERT_EQ(1u, m_Prompt.GetQuestions().size()) << c.message;
        EXPECT_EQ(c.message, m_Prompt.GetQuestions()[0].m_Message);
        EXPECT_EQ("Message", m_Prompt.GetQuestions()[0].m_Caption);
        wizard->Destroy();
    }
    EXPECT_TRUE(poImportFileWizard::IsCsvFile("LIST.CSV"));
    EXPECT_TRUE(poImportFileWizard::IsXmlFile("patch.Xml"));
}

TEST_F(ImportWizard, AnUpperCaseCsvImportsThroughTheWizardAndKeepsTheNewAliases)
{
    // Column IDs count from 0: ID, Make, Model, Patch. Universe and Address both name column 3,
    // because "1.5" holds universe 1 and address 5 in one cell. Separator 59 is the character code
    // of the semicolon, and skip_first drops the heading row.
    const wxString adjustment = AdjustmentFile(
        "<ID_Columns><Column ID=\"0\"/></ID_Columns><Manufacturer_Columns><Column ID=\"1\"/></Manufacturer_Columns>"
        "<Type_Columns><Column ID=\"2\"/></Type_Columns><Universe_Columns><Column ID=\"3\"/></Universe_Columns>"
        "<Address_Columns><Column ID=\"3\"/></Address_Columns><Skip_Info skip_first=\"1\" skip_last=\"0\"/>"
        "<Separator Char=\"59\"/>");
    const wxString patch = m_Folder.Put("LIST.CSV", "ID;Make;Model;Patch\n21;Acme;Twin;1.5\n22;Acme;Twin;2.9\n");
    // Both rows give the same key, and with no mode column its last part is empty. The fixtures
    // answer comes before the universes answer, since each one expects its own dialog class.
    PickFixtures({{"Acme?Twin?", "Acme?Trio?Plain"}});
    PickUniverses({{"1", 0}, {"2", 1}});
    poImportFileWizard* wizard = new poImportFileWizard(nullptr);
    wizard->GetPatchFile() = patch;
    wizard->GetAdjustmentFile() = adjustment;
    wizard->RunImport();
    wizard->Destroy();
    EXPECT_EQ("0:1.5", Patch(FixtureById(21)));
    EXPECT_EQ("0:2.9", Patch(FixtureById(22)));
    // The layout is read back from disk, so the picked alias must have been written to the file
    // and not just kept in memory by the wizard.
    poAdjustmentFile saved(poAdjustmentFile::Csv);
    ASSERT_EQ(poAdjustmentFile::Loaded, saved.Load(adjustment));
    const poAdjustmentFile::AliasList aliases = {{"Acme?Twin?", "Acme?Trio?Plain"}};
    EXPECT_EQ(aliases, saved.m_FixtureAliases);
    EXPECT_EQ(';', saved.m_Separator);
}

TEST_F(ImportWizard, TheCsvDialogShowsTheLearnedColumnsAndGreysSkippedRows)
{
    const wxString adjustment = AdjustmentFile(
        "<Location_Columns><Column ID=\"0\"/><Column ID=\"2\"/></Location_Columns>"
        "<Skip_Info skip_first=\"1\" skip_last=\"1\"/>");
    const wxString patch = m_Folder.Put("list.csv", "a,b,c\nd,e,f\n");
    poImportCSV dialog(nullptr, patch, adjustment);
    EXPECT_EQ("Location Column: A, C", dialog.GetFieldLabel(poAdjustmentFile::FieldLocation)->GetLabel());
    EXPECT_EQ("A\nLocation", dialog.GetGrid()->GetColLabelValue(0));
    EXPECT_EQ("B", dialog.GetGrid()->GetColLabelValue(1));
    // Two lines of text that end in a newline are expected as three rows. Skipping one at each end
    // therefore greys rows 0 and 2 and leaves the row d,e,f.
    EXPECT_EQ(3, dialog.GetGrid()->GetNumberRows());
    EXPECT_EQ(wxColour(100, 100, 100), dialog.GetGrid()->GetCellBackgroundColour(0, 0));
    EXPECT_EQ(wxColour(100, 100, 100), dialog.GetGrid()->GetCellBackgroundColour(2, 0));
    EXPECT_NE(wxColour(100, 100, 100), dialog.GetGrid()->GetCellBackgroundColour(1, 0));

    // Learning the selected columns for Universe.
    dialog.GetGrid()->SelectCol(0);
    // The true adds to the selection; without it wxGrid would drop column 0 and only C would be
    // learned.
    dialog.GetGrid()->SelectCol(2, true);
    dialog.Learn(poAdjustmentFile::FieldUniverse);
    EXPECT_EQ("Universe Column: A, C", dialog.GetFieldLabel(poAdjustmentFile::FieldUniverse)->GetLabel());
    // Location comes after Universe in field order, so its caption stands.
    EXPECT_EQ("C\nLocation", dialog.GetGrid()->GetColLabelValue(2));
    // Another separator forgets the learned columns and the skipped rows.
    dialog.SetSeparator(3);
    EXPECT_TRUE(dialog.GetSettings().m_Columns[poAdjustmentFile::FieldUniverse].empty());
    EXPECT_EQ(0, dialog.GetSettings().m_SkipFirst);
    EXPECT_EQ("Universe Column: Unknown", dialog.GetFieldLabel(poAdjustmentFile::FieldUniverse)->GetLabel());

    // A new layout shows the comma it reads with.
    poImportCSV fresh(nullptr, patch, wxString());
    EXPECT_EQ(',', fresh.GetSettings().m_Separator);
    EXPECT_EQ(0, fresh.GetSeparatorChoice()->GetSelection());
}

TEST_F(ImportWizard, TheXmlDialogLearnsAttributesOnly)
{
    const wxString patch =
        m_Folder.Put("patch.xml", "<Patch><Fixture First=\"Front\" Last=\"Left\" Manufacturer=\"Acme\"/></Patch>");
    poImportXML dialog(nullptr, patch, wxString());
    // The two selections add up, and Learn takes both, as the label with First and Last shows.
    dialog.GetTree()->SelectItem(dialog.FindTreeItem("~Patch~Fixture~First"));
    dialog.GetTree()->SelectItem(dialog.FindTreeItem("~Patch~Fixture~Last"));
    EXPECT_TRUE(dialog.Learn(poAdjustmentFile::FieldName));
    EXPECT_EQ("Name Attributes: ->Patch->Fixture->First and ->Patch->Fixture->Last",
              dialog.GetFieldLabel(poAdjustmentFile::FieldName)->GetLabel());
    // Fixture is an element, so Learn must refuse it, say why and leave the Info field empty.
    dialog.GetTree()->SelectItem(dialog.FindTreeItem("~Patch~Fixture"));
    EXPECT_FALSE(dialog.Learn(poAdjustmentFile::FieldInfo));
    // The prompt is not cleared in this test, so a count of one also shows that learning Name
    // above asked nothing.
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("Please make sure only attributes are selected (Red items)", m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_TRUE(dialog.GetSettings().m_Attributes[poAdjustmentFile::FieldInfo].IsEmpty());
    dialog.Reset();
    EXPECT_EQ("Name Attributes: Unknown", dialog.GetFieldLabel(poAdjustmentFile::FieldName)->GetLabel());
}
