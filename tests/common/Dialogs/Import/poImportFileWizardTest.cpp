/*
 * Runs patch-list imports against a scratch folder, a pool of fixtures and universes, and scripted
 * answers in place of a user. A test typically writes a CSV or XML list and an adjustment file,
 * queues the picks and prompt answers, starts the import or opens a dialog, and then checks the
 * patch of the fixtures, the messages shown and the adjustment file on disk. The adjustment file
 * carries state from one import to the next: the first import stores the picks there as aliases,
 * and a second import with empty picks shows whether they are found again. Answers have to be
 * queued before the step that asks for them.
 */
#include "common/Dialogs/Import/poImportCSV.h"
#include "common/Dialogs/Import/poImportFileWizard.h"
#include "common/Dialogs/Import/poImportXML.h"
#include "common/Dialogs/Import/poWizardPageEditAdjust.h"
#include "common/Program/poGlobals.h"

#include "Library/Wizard/luWizardPageFileSelect.h"
#include "tests/common/ImportFile/poImportRunTestSupport.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/spinctrl.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <gtest/gtest.h>

namespace
{
// Adds the steps that the tests share to the import fixture, which supplies the folder, the pool,
// the prompt script and the picks.
struct ImportWizard : poImportRunFixture
{
    // Wraps the given elements in a version 1.0 csv root; an empty string gives a valid file with
    // nothing learned. The name is fixed, so a second call in one test replaces the first layout
    // together with the aliases an import has stored in it.
    wxString AdjustmentFile(const char* columns)
    {
        return m_Folder.Put("layout.adj",
                            std::string("<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\">") + columns +
                                "</Poltrav4_Adjustment_File>");
    }

    // Finish in the wizard with the two files.
    void Import(const wxString& patch, const wxString& adjustment)
    {
        // Created on the heap and ended with Destroy(), the way wxWidgets disposes of windows. No
        // page is shown: the two paths are set through the getters and RunImport is called
        // directly.
        poImportFileWizard* wizard = new poImportFileWizard(nullptr);
        wizard->GetPatchFile() = patch;
        wizard->GetAdjustmentFile() = adjustment;
        wizard->RunImport();
        wizard->Destroy();
    }

    // The wizard's adjustment page for the files, its Edit (or New) button
    // pressed; the import dialog is answered by work, then OK. The name
    // the wizard holds afterwards.
    wxString EditOnPage(const wxString& patch, const wxString& adjustment, bool edit,
                        std::function<void(poImportDialog*)> work = nullptr)
    {
        // Queued before the button is pressed, because the modal dialog opens inside EditOrCreate
        // and that call does not come back until the dialog has been answered.
        m_Prompt.AnswerModal(
            [work](wxDialog* dialog)
            {
                poImportDialog* import = dynamic_cast<poImportDialog*>(dialog);
                EXPECT_NE(nullptr, import);
                // Without work the dialog is simply confirmed, which still tests what OK writes to
                // the file.
                if (import && work)
                    work(import);
                return wxID_OK;
            });
        poImportFileWizard* wizard = new poImportFileWizard(nullptr);
        wizard->GetPatchFile() = patch;
        wizard->GetAdjustmentFile() = adjustment;
        // PatchPageId yields the adjustment page, the one that follows the patch file page, and
        // not the patch file page itself.
        poWizardPageEditAdjust* page = dynamic_cast<poWizardPageEditAdjust*>(
            wizard->CreatePage(poImportFileWizard::PatchPageId, nullptr));
        // EXPECT with an if, as gtest's ASSERT macros return without a value and so do not compile
        // in a function that returns a string.
        EXPECT_NE(nullptr, page);
        if (page)
            page->EditOrCreate(edit);
        // Copied before Destroy, since the string belongs to the wizard.
        const wxString name = wizard->GetAdjustmentFile();
        wizard->Destroy();
        return name;
    }

    // Used between two imports of one test, so that a fixture found by its ID afterwards can only
    // come from the later import. Universes and the adjustment file stay as they are.
    void RemoveFixtures()
    {
        // The fixtures are gathered first and removed in a second loop, because removing from the
        // pool changes the list being walked.
        std::vector<luObjectWithProperties*> fixtures;
        for (luObjectWithProperties* object : *m_Pool.GetList())
        {
            if (dynamic_cast<poFixture*>(object))
                fixtures.push_back(object);
        }
        for (luObjectWithProperties* fixture : fixtures)
            m_Pool.Remove(fixture, true, true, true);
    }

    // The messages shown so far, joined.
    wxString Messages() const
    {
        wxString text;
        for (const luScriptedPrompt::Question& question : m_Prompt.GetQuestions())
        {
            // File prompts are recorded among the same questions and are left out here, so an
            // empty result means that no message was shown since the questions were last cleared.
            if (question.m_Kind == "message")
                text << question.m_Message << "\n";
        }
        return text;
    }
};

// The adjustment of a list "ID,Make,Model,Mode,Univ,Addr,Label" with a
// header row.
const char* const kColumns =
    "<ID_Columns><Column ID=\"0\"/></ID_Columns><Manufacturer_Columns><Column "
    "ID=\"1\"/></Manufacturer_Columns>"
    "<Type_Columns><Column ID=\"2\"/></Type_Columns><Mode_Columns><Column ID=\"3\"/></Mode_Columns>"
    "<Universe_Columns><Column ID=\"4\"/></Universe_Columns><Address_Columns><Column "
    "ID=\"5\"/></Address_Columns>"
    "<Name_Columns><Column ID=\"6\"/></Name_Columns><Skip_Info skip_first=\"1\" skip_last=\"0\"/>";
} // namespace

// The first case lacks both files yet expects the message about the adjustment file, which fixes
// the order of the two checks: adjustment file first, patch file second.
TEST_F(ImportWizard, TheWizardSaysWhatIsMissing)
{
    struct Case
    {
        const char* patch;
        bool adjustment;
        const char* message;
    };
    const Case kCases[] = {
        {"", false, "No adjustment file selected."},
        {"list.txt", true, "No valid Patch file selected."},
        {"", true, "No valid Patch file selected."},
    };
    for (const Case& c : kCases)
    {
        poImportFileWizard* wizard = new poImportFileWizard(nullptr);
        wizard->GetPatchFile() = c.patch;
        wizard->GetAdjustmentFile() = c.adjustment ? AdjustmentFile("") : wxString();
        // Cleared for each case, so that the count of one below covers this wizard alone.
        m_Prompt.ClearQuestions();
        wizard->RunImport();
        ASSERT_EQ(1u, m_Prompt.GetQuestions().size()) << c.message;
        EXPECT_EQ(c.message, m_Prompt.GetQuestions()[0].m_Message);
        EXPECT_EQ("Message", m_Prompt.GetQuestions()[0].m_Caption);
        wizard->Destroy();
    }
    // The extension is compared without regard to case.
    EXPECT_TRUE(poImportFileWizard::IsCsvFile("LIST.CSV"));
    EXPECT_TRUE(poImportFileWizard::IsXmlFile("patch.Xml"));
}

// Follows the picks of one import into the saved adjustment file.
TEST_F(ImportWizard, AnUpperCaseCsvImportsThroughTheWizardAndKeepsTheNewAliases)
{
    // Column 3 is learned for both universe and address, so one cell supplies both: "1.5" is
    // universe name "1" and address 5. Char 59 is the semicolon that separates the cells of the
    // list.
    const wxString adjustment = AdjustmentFile(
        "<ID_Columns><Column ID=\"0\"/></ID_Columns><Manufacturer_Columns><Column "
        "ID=\"1\"/></Manufacturer_Columns>"
        "<Type_Columns><Column ID=\"2\"/></Type_Columns><Universe_Columns><Column "
        "ID=\"3\"/></Universe_Columns>"
        "<Address_Columns><Column ID=\"3\"/></Address_Columns><Skip_Info skip_first=\"1\" skip_last=\"0\"/>"
        "<Separator Char=\"59\"/>");
    const wxString patch =
        m_Folder.Put("LIST.CSV", "ID;Make;Model;Patch\n21;Acme;Twin;1.5\n22;Acme;Twin;2.9\n");
    // A fixture pick pairs the name built from the list, make?model?mode, with the library type
    // chosen for it. This list has no mode column, so the name ends in an empty mode:
    // "Acme?Twin?".
    PickFixtures({{"Acme?Twin?", "Acme?Trio?Plain"}});
    // A universe pick pairs the name in the list with a row of the available universes. Rows 0 and
    // 1 are sACN universes 1 and 2, so "2.9" ends up as "0:2.9", where the leading 0 stands for
    // sACN and a 1 would stand for Art-Net.
    PickUniverses({{"1", 0}, {"2", 1}});
    poImportFileWizard* wizard = new poImportFileWizard(nullptr);
    wizard->GetPatchFile() = patch;
    wizard->GetAdjustmentFile() = adjustment;
    wizard->RunImport();
    wizard->Destroy();
    EXPECT_EQ("0:1.5", Patch(FixtureById(21)));
    EXPECT_EQ("0:2.9", Patch(FixtureById(22)));
    // Read back from disk into a fresh object, so the checks see what the import wrote. The
    // separator must survive that rewrite, or the next import would split the list at the wrong
    // character.
    poAdjustmentFile saved(poAdjustmentFile::Csv);
    ASSERT_EQ(poAdjustmentFile::Loaded, saved.Load(adjustment));
    const poAdjustmentFile::AliasList aliases = {{"Acme?Twin?", "Acme?Trio?Plain"}};
    EXPECT_EQ(aliases, saved.m_FixtureAliases);
    EXPECT_EQ(';', saved.m_Separator);
}

TEST_F(ImportWizard, TheCsvDialogShowsTheLearnedColumnsAndGreysSkippedRows)
{
    const wxString adjustment =
        AdjustmentFile("<Location_Columns><Column ID=\"0\"/><Column ID=\"2\"/></Location_Columns>"
                       "<Skip_Info skip_first=\"1\" skip_last=\"1\"/>");
    const wxString patch = m_Folder.Put("list.csv", "a,b,c\nd,e,f\n");
    poImportCSV dialog(nullptr, patch, adjustment);
    // Columns are stored counting from 0 and shown as letters: 0 and 2 become A and C.
    EXPECT_EQ("Location Column: A, C", dialog.GetFieldLabel(poAdjustmentFile::FieldLocation)->GetLabel());
    EXPECT_EQ("A\nLocation", dialog.GetGrid()->GetColLabelValue(0));
    EXPECT_EQ("B", dialog.GetGrid()->GetColLabelValue(1));
    // Two lines make three rows, because the line end after "f" opens an empty last row. With one
    // row skipped at each end, rows 0 and 2 are grey and only row 1 is left as data.
    EXPECT_EQ(3, dialog.GetGrid()->GetNumberRows());
    EXPECT_EQ(wxColour(100, 100, 100), dialog.GetGrid()->GetCellBackgroundColour(0, 0));
    EXPECT_EQ(wxColour(100, 100, 100), dialog.GetGrid()->GetCellBackgroundColour(2, 0));
    EXPECT_NE(wxColour(100, 100, 100), dialog.GetGrid()->GetCellBackgroundColour(1, 0));

    // Learning the selected columns for Universe.
    dialog.GetGrid()->SelectCol(0);
    // The second argument adds column 2 to the selection; without it column 0 would be deselected
    // and Universe would learn C alone.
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

    // A new layout reads with the comma, which no one chose.
    poImportCSV fresh(nullptr, patch, wxString());
    // The comma is in effect but the choice control stays unselected, so a separator in use by
    // default can be told from one that was chosen.
    EXPECT_EQ(',', fresh.GetSettings().m_Separator);
    EXPECT_EQ(wxNOT_FOUND, fresh.GetSeparatorChoice()->GetSelection());
}

// Each column's caption, its letter over the field learned for it, shows
// whole: a column is made as wide as its caption.
TEST_F(ImportWizard, TheCsvGridShowsEveryLearnedColumnsCaptionWhole)
{
    const wxString patch =
        m_Folder.Put("list.csv", "ID,Make,Model,Mode,Univ,Addr,Label\n1,Acme,Spot,Basic,1,1,Front\n");
    poImportCSV dialog(nullptr, patch, AdjustmentFile(kColumns));
    // The dialog is shown and its pending events are handled before anything is measured, so that
    // the grid has been laid out.
    dialog.Show();
    luProcessPendingEvents();
    wxGrid* grid = dialog.GetGrid();
    // Measured with the label window's own device context and the label font, since another font
    // would give widths that do not match the drawn captions.
    wxClientDC dc(grid->GetGridColLabelWindow());
    dc.SetFont(grid->GetLabelFont());
    ASSERT_EQ(7, grid->GetNumberCols());
    // Captions have two lines, so both the width of the longer line and the height of the pair
    // must fit.
    EXPECT_EQ("B\nManufacturer", grid->GetColLabelValue(1));
    for (int column = 0; column < grid->GetNumberCols(); ++column)
    {
        const wxString caption = grid->GetColLabelValue(column);
        SCOPED_TRACE(caption.ToStdString());
        wxCoord width = 0, height = 0;
        dc.GetMultiLineTextExtent(caption, &width, &height);
        // The width must be strictly greater than the text, as a column exactly as wide as its
        // caption leaves no room at the edges.
        EXPECT_GT(grid->GetColSize(column), width);
        EXPECT_GE(grid->GetColLabelSize(), height);
    }
}

// Learn accepts attributes and refuses elements; a refusal shows a message and leaves the settings
// alone.
TEST_F(ImportWizard, TheXmlDialogLearnsAttributesOnly)
{
    const wxString patch = m_Folder.Put(
        "patch.xml", "<Patch><Fixture First=\"Front\" Last=\"Left\" Manufacturer=\"Acme\"/></Patch>");
    poImportXML dialog(nullptr, patch, wxString());
    // Tree items are addressed by a path with "~" before each level, while the field label writes
    // the same path with "->".
    dialog.GetTree()->SelectItem(dialog.FindTreeItem("~Patch~Fixture~First"));
    // Selecting a second item keeps the first one, so Name learns both attributes in the order
    // First, Last.
    dialog.GetTree()->SelectItem(dialog.FindTreeItem("~Patch~Fixture~Last"));
    EXPECT_TRUE(dialog.Learn(poAdjustmentFile::FieldName));
    EXPECT_EQ("Name Attributes: ->Patch->Fixture->First and ->Patch->Fixture->Last",
              dialog.GetFieldLabel(poAdjustmentFile::FieldName)->GetLabel());
    // Fixture is an element and not an attribute, so Learn returns false and FieldInfo stays
    // empty.
    dialog.GetTree()->SelectItem(dialog.FindTreeItem("~Patch~Fixture"));
    EXPECT_FALSE(dialog.Learn(poAdjustmentFile::FieldInfo));
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("Please make sure only attributes are selected (Red items)",
              m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_TRUE(dialog.GetSettings().m_Attributes[poAdjustmentFile::FieldInfo].IsEmpty());
    dialog.Reset();
    EXPECT_EQ("Name Attributes: Unknown", dialog.GetFieldLabel(poAdjustmentFile::FieldName)->GetLabel());
}

// A vertical tab is not allowed in XML 1.0, not even as a character reference. The import stores
// the fixture name as an alias in an XML file, so the character has to be written in another form
// and restored on loading, or the file could not be read the next time.
TEST_F(ImportWizard, AControlCharacterInACellKeepsTheAdjustmentFileReadable)
{
    // A spreadsheet's line break inside the Model cell.
    const wxString patch = m_Folder.Put("list.csv", "ID,Make,Model,Mode,Univ,Addr,Label\n"
                                                    "5,Acme,Spot\vXL,,1,10,Front\n");
    const wxString adjustment = AdjustmentFile(kColumns);
    // The Mode cell is empty, hence the name ends with "?" and nothing behind it.
    PickFixtures({{"Acme?Spot\vXL?", "Acme?Spot?Basic"}});
    PickUniverses({{"1", 0}});
    Import(patch, adjustment);
    EXPECT_EQ("0:1.10", Patch(FixtureById(5)));

    // Three things are checked on the saved file: it loads, the alias has its vertical tab back,
    // and the learned columns are still there.
    poAdjustmentFile saved(poAdjustmentFile::Csv);
    ASSERT_EQ(poAdjustmentFile::Loaded, saved.Load(adjustment)) << saved.GetLoadError();
    const poAdjustmentFile::AliasList aliases = {{"Acme?Spot\vXL?", "Acme?Spot?Basic"}};
    EXPECT_EQ(aliases, saved.m_FixtureAliases);
    EXPECT_EQ(std::vector<int>{1}, saved.m_Columns[poAdjustmentFile::FieldManufacturer]);

    // The next import needs no pick: the aliases match again.
    RemoveFixtures();
    // Empty picks mean that no one chooses anything, so the patch below can only come from the
    // stored aliases.
    PickFixtures({});
    PickUniverses({});
    Import(patch, adjustment);
    ASSERT_EQ(1u, m_FixtureNames.GetCount());
    // The marker in front of the name shows that the alias had already matched when the names were
    // listed.
    EXPECT_EQ(poAdjustmentFile::GetMatchedMarker() + "Acme?Spot\vXL?", m_FixtureNames[0]);
    EXPECT_EQ("0:1.10", Patch(FixtureById(5)));
}

// For each unreadable file the import must create nothing, name the file and the reason, and leave
// the bytes as they were. The edit dialog is then confirmed on the same file, the step that could
// replace it with empty settings.
TEST_F(ImportWizard, AnAdjustmentFileThatCannotBeReadIsReportedAndNeverOverwritten)
{
    const wxString patch =
        m_Folder.Put("list.csv", "ID,Make,Model,Mode,Univ,Addr,Label\n5,Acme,Spot,Basic,1,10,A\n");
    // Gives the files an alias that would be lost if they were overwritten.
    const std::string kAliases = "<Universe_Aliases><Alias Import_Name=\"1\" Poltra_Name=\"Main\"/>"
                                 "</Universe_Aliases>";
    // The reason is a piece of text that the message must contain, not the whole message.
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The first file is not well-formed XML, as it holds a raw vertical tab. The other three parse
    // as XML and are refused for their content: a version above 1.0, a missing version, and
    // separator 167, which lies above the ASCII limit of 127.
    const Case kCases[] = {
        {"a raw vertical tab",
         "<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\"><Fixture_Aliases>"
         "<Alias Import_Name=\"a\vb\" Poltra_Name=\"\"/></Fixture_Aliases>"
         "<Manufacturer_Columns><Column ID=\"1\"/></Manufacturer_Columns></Poltrav4_Adjustment_File>",
         "line 1"},
        {"a newer version",
         "<Poltrav4_Adjustment_File version=\"1.1\" type=\"csv\">" + std::string(kColumns) + kAliases +
             "<Layout_Hints Sheet=\"2\"/></Poltrav4_Adjustment_File>",
         "1.1"},
        {"no version",
         "<Poltrav4_Adjustment_File type=\"csv\">" + std::string(kColumns) + kAliases +
             "</Poltrav4_Adjustment_File>",
         "no version"},
        {"a separator byte above ASCII",
         "<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\">" + std::string(kColumns) + kAliases +
             "<Separator Char=\"167\"/></Poltrav4_Adjustment_File>",
         "167"},
    };
    for (const Case& c : kCases)
    {
        m_Prompt.ClearQuestions();
        // Written anew for each case under the same name, so no case sees the file of the one
        // before.
        const wxString adjustment = m_Folder.Put("kept.adj", c.bytes);
        Import(patch, adjustment);
        EXPECT_EQ(0u, FixtureCount()) << c.name;
        EXPECT_NE(wxNOT_FOUND, Messages().Find("kept.adj")) << c.name << ": " << Messages();
        EXPECT_NE(wxNOT_FOUND, Messages().Find(c.reason)) << c.name << ": " << Messages();
        // Compared byte for byte, since even a rewrite with the same meaning would count as a
        // change.
        EXPECT_EQ(c.bytes, m_Folder.Read("kept.adj")) << c.name;

        // Edit on the wizard's page: the dialog says so, and OK asks for a
        // new name instead of writing the empty settings over the file.
        m_Prompt.ClearQuestions();
        // The empty answer stands for a file prompt left without a name. One prompt must appear,
        // and the wizard then holds no adjustment file.
        m_Prompt.AnswerText("");
        EXPECT_EQ("", EditOnPage(patch, adjustment, true)) << c.name;
        EXPECT_EQ(1u, m_Prompt.CountKind("file")) << c.name;
        EXPECT_EQ(c.bytes, m_Folder.Read("kept.adj")) << c.name;
    }
}

// The dialog must not cut the skip counts down to the rows it happens to show, because OK would
// save the smaller numbers.
TEST_F(ImportWizard, EditingBeforeThePatchListIsChosenKeepsTheRowsToSkip)
{
    // The counts 3 and 2 add up to five rows, more than the single empty row of the first edit and
    // more than the rows of short.csv in the second.
    const wxString adjustment = AdjustmentFile(
        "<Name_Columns><Column ID=\"2\"/></Name_Columns><Skip_Info skip_first=\"3\" skip_last=\"2\"/>");
    // No patch list yet: the grid is one empty row.
    EXPECT_EQ(adjustment, EditOnPage("", adjustment, true,
                                     [](poImportDialog* dialog)
                                     {
                                         poImportCSV* csv = dynamic_cast<poImportCSV*>(dialog);
                                         // ASSERT works in this lambda because it returns nothing;
                                         // a failure leaves the lambda only, and the test goes on.
                                         ASSERT_NE(nullptr, csv);
                                         EXPECT_EQ(3, csv->GetSkipFirst()->GetValue());
                                     }));
    // The counts are checked on disk as well, since the spin control could show 3 while OK saved
    // something else.
    poAdjustmentFile saved(poAdjustmentFile::Csv);
    ASSERT_EQ(poAdjustmentFile::Loaded, saved.Load(adjustment));
    EXPECT_EQ(3, saved.m_SkipFirst);
    EXPECT_EQ(2, saved.m_SkipLast);
    EXPECT_EQ(std::vector<int>{2}, saved.m_Columns[poAdjustmentFile::FieldName]);

    // A list shorter than the counts keeps them too.
    const wxString shortList = m_Folder.Put("short.csv", "1,Acme,Spot\n");
    // No work is passed, so the dialog is opened and confirmed untouched.
    EXPECT_EQ(adjustment, EditOnPage(shortList, adjustment, true));
    ASSERT_EQ(poAdjustmentFile::Loaded, saved.Load(adjustment));
    EXPECT_EQ(3, saved.m_SkipFirst);
    EXPECT_EQ(2, saved.m_SkipLast);
}

TEST_F(ImportWizard, ANewAdjustmentFileGetsItsExtensionAndStartsBesideThePatchList)
{
    const wxString patch = m_Folder.Put("list.csv", "1,Acme,Spot\n");
    // The answer has no extension: "console" must come back, and be written, as "console.adj".
    m_Prompt.AnswerText(m_Folder.Path("console"));
    EXPECT_EQ(m_Folder.Path("console.adj"), EditOnPage(patch, wxString(), false));
    EXPECT_TRUE(wxFileExists(m_Folder.Path("console.adj")));
    ASSERT_EQ(1u, m_Prompt.CountKind("file"));
    for (const luScriptedPrompt::Question& question : m_Prompt.GetQuestions())
    {
        if (question.m_Kind == "file")
        {
            // The prompt opens in the folder of the patch list, with a default name that already
            // carries the extension.
            EXPECT_EQ(wxFileName(patch).GetPath(), question.m_Folder);
            EXPECT_EQ("adjust.adj", question.m_DefaultFile);
        }
    }

    // "Select File" on the page starts there as well.
    m_Prompt.ClearQuestions();
    m_Prompt.AnswerText("");
    poImportFileWizard* wizard = new poImportFileWizard(nullptr);
    wizard->GetPatchFile() = patch;
    poWizardPageEditAdjust* page =
        dynamic_cast<poWizardPageEditAdjust*>(wizard->CreatePage(poImportFileWizard::PatchPageId, nullptr));
    ASSERT_NE(nullptr, page);
    // The click is sent to the page's handler directly and is processed before ProcessEvent
    // returns, so the prompt can be checked on the next line without showing the wizard.
    wxCommandEvent click(wxEVT_BUTTON, poWizardPageEditAdjust::poID_SELECT);
    page->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ(wxFileName(patch).GetPath(), m_Prompt.GetQuestions()[0].m_Folder);
    wizard->Destroy();
}

// The choice control must not claim a separator that the file does not name, nor one that it
// cannot offer, even though the list is still split at the right character.
TEST_F(ImportWizard, TheSeparatorChoiceShowsOnlyASeparatorTheFileNames)
{
    // One line serves all four cases. The comma does not occur in it, so the default leaves it
    // whole; the bar gives "a", the semicolon "a|b", and the quote ends the first cell at "a|b;c".
    const wxString patch = m_Folder.Put("list.csv", "a|b;c\"\"d\n");
    struct Case
    {
        const char* name;
        const char* separator;
        int choice;
        const char* firstCell;
    };
    // Chars 124, 59 and 34 are the bar, the semicolon and the double quote. Of these only the
    // semicolon has an entry in the control, at index 3.
    const Case kCases[] = {
        {"no adjustment file", nullptr, wxNOT_FOUND, "a|b;c\"\"d"},
        {"a bar", "<Separator Char=\"124\"/>", wxNOT_FOUND, "a"},
        {"a semicolon", "<Separator Char=\"59\"/>", 3, "a|b"},
        {"a quote", "<Separator Char=\"34\"/>", wxNOT_FOUND, "a|b;c"},
    };
    for (const Case& c : kCases)
    {
        // A null separator means no adjustment file at all, which differs from a file without a
        // Separator element.
        poImportCSV dialog(nullptr, patch, c.separator ? AdjustmentFile(c.separator) : wxString());
        EXPECT_EQ(c.choice, dialog.GetSeparatorChoice()->GetSelection()) << c.name;
        EXPECT_EQ(c.firstCell, dialog.GetTable().GetCell(0, 0)) << c.name;
    }
}

// A dot also separates universe and address in a patch, so names such as "FOH.L" must not be split
// there.
TEST_F(ImportWizard, AUniverseNamedWithDotsIsPatchedAndEveryUnpatchedFixtureIsReported)
{
    AddUniverse(poUNIVERSE_TYPE_SACN, 3, "FOH.L");
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Art-Net 0.0.1");
    // Fixtures 1 and 2 can be patched. Fixture 3 names universe C, for which no pick is given, and
    // fixture 4 asks for address 600, beyond the 512 channels of a DMX universe.
    const wxString patch = m_Folder.Put("list.csv", "ID,Make,Model,Mode,Univ,Addr,Label\n"
                                                    "1,Acme,Spot,Basic,A,10,Left\n"
                                                    "2,Acme,Spot,Basic,B,20,Right\n"
                                                    "3,Acme,Spot,Basic,C,30,Rear\n"
                                                    "4,Acme,Spot,Basic,B,600,Far\n");
    const wxString adjustment = AdjustmentFile(kColumns);
    // Rows of the available list: Main, Side, Main, FOH.L, Art-Net 0.0.1.
    PickUniverses({{"A", 3}, {"B", 4}});
    Import(patch, adjustment);
    // Row 3 is sACN universe 3 and row 4 is Art-Net universe 1, hence "0:3.10" and "1:1.20". The
    // fixtures that fail are still created and read "-".
    EXPECT_EQ("0:3.10", Patch(FixtureById(1)));
    EXPECT_EQ("1:1.20", Patch(FixtureById(2)));
    EXPECT_EQ("-", Patch(FixtureById(3)));
    EXPECT_EQ("-", Patch(FixtureById(4)));
    const wxString messages = Messages();
    EXPECT_NE(wxNOT_FOUND, messages.Find("2 fixtures are not patched")) << messages;
    EXPECT_NE(wxNOT_FOUND, messages.Find("3 \"Rear\": its universe \"C\" is matched to no universe"))
        << messages;
    EXPECT_NE(wxNOT_FOUND, messages.Find("4 \"Far\"")) << messages;
}

// Two universes are called Main, one sACN and one Art-Net. An alias that kept the name alone could
// not tell them apart and might patch the fixture to "0:1.10".
TEST_F(ImportWizard, AnAliasFindsTheSameUniverseAmongUniversesOfOneName)
{
    const wxString patch =
        m_Folder.Put("list.csv", "ID,Make,Model,Mode,Univ,Addr,Label\n5,Acme,Spot,Basic,1,10,A\n");
    const wxString adjustment = AdjustmentFile(kColumns);
    // The second Main of the list, the Art-Net one.
    PickUniverses({{"1", 2}});
    Import(patch, adjustment);
    EXPECT_EQ("1:5.10", Patch(FixtureById(5)));

    RemoveFixtures();
    // No pick this time, so the stored alias has to lead to the Art-Net universe by itself.
    PickUniverses({});
    Import(patch, adjustment);
    EXPECT_EQ("1:5.10", Patch(FixtureById(5)));
}

TEST_F(ImportWizard, AnAliasKeepsItsUniverseWhateverTheArtNetNumbersShowAndWhateverOthersAreNamed)
{
    // The number format is a global that outlives this test, so it is saved here and put back at
    // the end.
    const bool savedHex = g_ArtNetHex;
    // Art-Net 16 reads "10" in hexadecimal and "17" counted from 1; Art-Net
    // 9 reads "10" counted from 1.
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 16, "Stage");
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 9, "Floor");
    const wxString patch =
        m_Folder.Put("list.csv", "ID,Make,Model,Mode,Univ,Addr,Label\n5,Acme,Spot,Basic,1,10,A\n");
    // Rows of the available list: Main, Side, Main, Stage, Floor.
    const long kStage = 3;
    // Both directions are tried: picked in hexadecimal and imported again in decimal, then the
    // reverse.
    for (const bool hexWhenPicked : {true, false})
    {
        // Writes the layout again, which drops the alias stored by the previous pass and makes the
        // pick below count.
        const wxString adjustment = AdjustmentFile(kColumns);
        g_ArtNetHex = hexWhenPicked;
        PickUniverses({{"1", kStage}});
        Import(patch, adjustment);
        ASSERT_NE(nullptr, FixtureById(5)) << Messages();
        EXPECT_EQ("1:16.10", Patch(FixtureById(5))) << hexWhenPicked;

        // The user switches how Art-Net numbers are shown; the list is
        // imported again with the alias alone.
        RemoveFixtures();
        // Picked in hexadecimal, Stage (16) reads "10". After the switch "10" is how Floor (9)
        // reads, so an alias tied to the displayed number would now give "1:9.10" instead of
        // "1:16.10".
        g_ArtNetHex = !hexWhenPicked;
        PickUniverses({});
        Import(patch, adjustment);
        ASSERT_NE(nullptr, FixtureById(5)) << Messages();
        EXPECT_EQ("1:16.10", Patch(FixtureById(5))) << hexWhenPicked;

        // A universe named as the alias writes its target does not take
        // the fixtures.
        poAdjustmentFile stored(poAdjustmentFile::Csv);
        ASSERT_EQ(poAdjustmentFile::Loaded, stored.Load(adjustment));
        ASSERT_EQ(1u, stored.m_UniverseAliases.size());
        // The decoy takes the exact text stored as the alias's target for its name. If a plain
        // name match won, the fixture would land on sACN universe 40 as "0:40.10".
        poUniverse* decoy = AddUniverse(poUNIVERSE_TYPE_SACN, 40, stored.m_UniverseAliases[0].second);
        RemoveFixtures();
        PickUniverses({});
        Import(patch, adjustment);
        ASSERT_NE(nullptr, FixtureById(5)) << Messages();
        EXPECT_EQ("1:16.10", Patch(FixtureById(5))) << hexWhenPicked;
        RemoveFixtures();
        // Removed so that the next pass starts with the same five universes and row 3 is still
        // Stage.
        m_Pool.Remove(decoy, true, true, true);
    }
    g_ArtNetHex = savedHex;
}

TEST_F(ImportWizard, AnImportThatMakesNoFixtureSaysWhy)
{
    // The list has a Model column but no make, and the layout learns none, so no fixture can be
    // created from either row.
    const wxString patch =
        m_Folder.Put("list.csv", "ID,Label,Model,Univ,Addr\n1,Front,Spot,1,1\n2,Back,Spot,1,2\n");
    const wxString adjustment = AdjustmentFile(
        "<ID_Columns><Column ID=\"0\"/></ID_Columns><Name_Columns><Column ID=\"1\"/></Name_Columns>"
        "<Type_Columns><Column ID=\"2\"/></Type_Columns><Universe_Columns><Column "
        "ID=\"3\"/></Universe_Columns>"
        "<Address_Columns><Column ID=\"4\"/></Address_Columns><Skip_Info skip_first=\"1\" skip_last=\"0\"/>");
    Import(patch, adjustment);
    EXPECT_EQ(0u, FixtureCount());
    const wxString messages = Messages();
    // Two rows are counted: the skipped header is left out, and so is the empty row after the last
    // line end.
    EXPECT_NE(wxNOT_FOUND, messages.Find("2 rows of the patch list were read and 0 became fixtures"))
        << messages;
    EXPECT_NE(wxNOT_FOUND, messages.Find("no manufacturer column is learned")) << messages;
}

// A learned name column with an empty cell gives an empty name, not a substitute built from other
// cells. The second row shows that the same column is read as usual when it is filled.
TEST_F(ImportWizard, AnEmptyNameCellGivesAnEmptyName)
{
    const wxString patch =
        m_Folder.Put("list.csv", "ID,Make,Model,Mode,Univ,Addr,Label\n"
                                 "5,Acme,Spot,Basic,1,10,\n6,Acme,Spot,Basic,1,20,Named\n");
    PickUniverses({{"1", 0}});
    Import(patch, AdjustmentFile(kColumns));
    ASSERT_NE(nullptr, FixtureById(5));
    EXPECT_EQ("", FixtureById(5)->GetName());
    EXPECT_EQ("Named", FixtureById(6)->GetName());
}

TEST_F(ImportWizard, ASpreadsheetExportWithQuotesImportsEveryRow)
{
    // Three ways of quoting: doubled quotes inside a quoted cell stand for one quote; a quote that
    // is never closed stays as a plain character and must not swallow the next line; and a comma
    // inside quotes does not split the cell.
    const wxString patch = m_Folder.Put("list.csv", "ID,Make,Model,Mode,Univ,Addr,Label\r\n"
                                                    "1,Acme,Spot,Basic,1,10,\"Spot \"\"left\"\"\"\r\n"
                                                    "2,Acme,Spot,Basic,1,20,\"12 Fresnel\r\n"
                                                    "3,Acme,Spot,Basic,1,30,\"Par, 64\"\r\n");
    // CR LF line ends leave an empty row after every line.
    const wxString adjustment = AdjustmentFile(
        "<ID_Columns><Column ID=\"0\"/></ID_Columns><Manufacturer_Columns><Column "
        "ID=\"1\"/></Manufacturer_Columns>"
        "<Type_Columns><Column ID=\"2\"/></Type_Columns><Mode_Columns><Column ID=\"3\"/></Mode_Columns>"
        "<Universe_Columns><Column ID=\"4\"/></Universe_Columns><Address_Columns><Column "
        "ID=\"5\"/></Address_Columns>"
        "<Name_Columns><Column ID=\"6\"/></Name_Columns><Skip_Info skip_first=\"2\" skip_last=\"0\"/>");
    PickUniverses({{"1", 0}});
    Import(patch, adjustment);
    // Two rows are skipped at the start, the header and the empty row after it. The empty rows
    // between the data lines create no fixture and, as the last check shows, no message either.
    ASSERT_EQ(3u, FixtureCount()) << Messages();
    EXPECT_EQ("Spot \"left\"", FixtureById(1)->GetName());
    EXPECT_EQ("\"12 Fresnel", FixtureById(2)->GetName());
    EXPECT_EQ("Par, 64", FixtureById(3)->GetName());
    EXPECT_EQ("0:1.30", Patch(FixtureById(3)));
    EXPECT_EQ("", Messages());
}

TEST_F(ImportWizard, AWindows1252XmlListImportsAndItsAdjustmentReadsAgain)
{
    // Byte FC is "ü" and byte 80 is the euro sign in windows-1252. The second one matters most: in
    // Latin-1 it is a control character, so reading the list with that encoding would fail here.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                            "<Patch><Fixture ID=\"4\" Make=\"Acme\" Model=\"Spot\" Mode=\"Basic\" "
                            "Name=\"Z\xFCrich \x80\" Patch=\"1.12\"/></Patch>\n";
    const wxString patch = m_Folder.Put("patch.xml", xml);
    // Built and saved through the class itself, so the test does not depend on how attributes are
    // written in the file.
    poAdjustmentFile layout(poAdjustmentFile::Xml);
    layout.m_Attributes[poAdjustmentFile::FieldId].Add("~Patch~Fixture~ID");
    layout.m_Attributes[poAdjustmentFile::FieldManufacturer].Add("~Patch~Fixture~Make");
    layout.m_Attributes[poAdjustmentFile::FieldType].Add("~Patch~Fixture~Model");
    layout.m_Attributes[poAdjustmentFile::FieldMode].Add("~Patch~Fixture~Mode");
    layout.m_Attributes[poAdjustmentFile::FieldName].Add("~Patch~Fixture~Name");
    // Universe and address learn the same attribute: "1.12" is split into universe name "1" and
    // address 12. The pick sends "1" to row 1, which is sACN universe 2, hence "0:2.12".
    layout.m_Attributes[poAdjustmentFile::FieldUniverse].Add("~Patch~Fixture~Patch");
    layout.m_Attributes[poAdjustmentFile::FieldAddress].Add("~Patch~Fixture~Patch");
    const wxString adjustment = m_Folder.Path("xml.adj");
    ASSERT_TRUE(layout.Save(adjustment));
    PickFixtures({{"Acme?Spot?Basic", "Acme?Spot?Basic"}});
    PickUniverses({{"1", 1}});
    Import(patch, adjustment);
    ASSERT_NE(nullptr, FixtureById(4)) << Messages();
    EXPECT_EQ(wxString::FromUTF8("Z\xC3\xBCrich \xE2\x82\xAC"), FixtureById(4)->GetName());
    EXPECT_EQ("0:2.12", Patch(FixtureById(4)));
    poAdjustmentFile saved(poAdjustmentFile::Xml);
    ASSERT_EQ(poAdjustmentFile::Loaded, saved.Load(adjustment));
    EXPECT_EQ(1u, saved.m_UniverseAliases.size());

    // An import never fills the dialog's tree control.
    poImportXML dialog(nullptr, patch, adjustment);
    // The first import's fixture is removed and the picks are emptied, so the dialog's import has
    // to work from the saved aliases.
    RemoveFixtures();
    PickFixtures({});
    PickUniverses({});
    EXPECT_TRUE(dialog.DoImport());
    EXPECT_FALSE(dialog.IsTreeFilled());
    EXPECT_EQ("0:2.12", Patch(FixtureById(4)));
}

namespace
{
// Types the text into the window with the keyboard, Shift held where the
// key map wants it.
void TypeKeys(wxWindow* window, const wxString& text)
{
    // The characters that need Shift on a US keyboard, besides the capital letters. A character
    // missing here would be sent without Shift.
    const wxString shifted = "~!@#$%^&*()_+{}|:\"<>?";
    for (wxUniChar ch : text)
    {
        const int code = static_cast<int>(ch.GetValue());
        const bool shift = (code >= 'A' && code <= 'Z') || shifted.Find(ch) != wxNOT_FOUND;
        // A failed ASSERT ends TypeKeys but not its caller, so the test goes on with the text
        // typed so far.
        ASSERT_TRUE(luGdkKey(window, code, shift ? wxMOD_SHIFT : wxMOD_NONE));
    }
}
} // namespace

// A path typed into the patch file page's field is the wizard's patch
// file: Next goes on with it, and the import dialog the next page opens
// reads that file. A path that cannot be a patch list is refused with its
// reason, and the page stays.
TEST_F(ImportWizard, APathTypedIntoThePatchFileFieldIsTakenOrRefusedWithItsReason)
{
    m_Folder.Put("list.csv", "ID,Make\n1,Acme\n");
    // The length is given because a plain literal would end at the NUL and leave just "ID". The
    // eight bytes are ID, the NUL, Make and the line feed.
    m_Folder.Put("binary.csv", std::string("ID\0Make\n", 8));
    m_Folder.Put("notes.txt", "ID,Make\n");
    // Creates a folder whose name ends in .csv, so the extension alone cannot make a path
    // acceptable.
    m_Folder.Put("folder.csv/inside.txt", "x");
    struct Case
    {
        const char* name;
        const char* reason; // null: taken
    };
    // One path is taken, and each of the others fails for its own reason. No gone.csv was written
    // above.
    const Case kCases[] = {
        {"list.csv", nullptr},       {"gone.csv", "does not exist"}, {"folder.csv", "is no file"},
        {"binary.csv", "NUL bytes"}, {"notes.txt", ".csv"},
    };
    for (const Case& c : kCases)
    {
        const wxString path = m_Folder.Path(c.name);
        poImportFileWizard* wizard = new poImportFileWizard(nullptr);
        // The starting values 0 and "(no dialog)" remain if the script never gets that far, so the
        // checks below fail with a telling value.
        int pageAfterNext = 0;
        wxString firstCell = "(no dialog)";
        m_Prompt.ClearQuestions();
        bool timedOut = false;
        // The wizard runs with this script acting as its user. Results leave through the captured
        // variables and are checked after the run has ended.
        luRunWizardScript(
            *wizard,
            [&]
            {
                luWizardPageFileSelect* page =
                    dynamic_cast<luWizardPageFileSelect*>(luCurrentWizardPage(*wizard));
                ASSERT_NE(nullptr, page);
                // Keys go to the focused window, so the field must have the focus before anything
                // is typed.
                ASSERT_TRUE(luGdkFocus(page->GetTextCtrl()));
                TypeKeys(page->GetTextCtrl(), path);
                luPressWizardButton(*wizard, wxID_FORWARD);
                luWizardPage* shown = luCurrentWizardPage(*wizard);
                // Read after Next has been pressed: a refused path leaves the patch page current,
                // an accepted one leads to the adjustment page.
                pageAfterNext = shown ? shown->GetPageId() : 0;
                if (poWizardPageEditAdjust* adjust = dynamic_cast<poWizardPageEditAdjust*>(shown))
                {
                    // Queued before EditOrCreate, which opens the dialog. The answer notes the
                    // first cell and cancels, so no new layout is saved.
                    m_Prompt.AnswerModal(
                        [&firstCell](wxDialog* dialog)
                        {
                            poImportCSV* csv = dynamic_cast<poImportCSV*>(dialog);
                            firstCell = csv ? csv->GetGrid()->GetCellValue(0, 0) : wxString("(not CSV)");
                            return wxID_CANCEL;
                        });
                    adjust->EditOrCreate(false);
                }
                // Pressed whether or not the path was taken, as the wizard's run has to end before
                // the checks can start.
                luPressWizardButton(*wizard, wxID_CANCEL);
            },
            20000, &timedOut);
        EXPECT_FALSE(timedOut) << c.name;
        if (!c.reason)
        {
            EXPECT_EQ(poImportFileWizard::AdjustPageId, pageAfterNext) << c.name;
            EXPECT_EQ(path, wizard->GetPatchFile()) << c.name;
            EXPECT_EQ("ID", firstCell) << "the new layout is taught on the typed file";
            EXPECT_EQ("", Messages()) << c.name;
        }
        else
        {
            EXPECT_EQ(poImportFileWizard::PatchPageId, pageAfterNext) << c.name << ": the page stays";
            // The message must name the file as well as the reason.
            EXPECT_NE(wxNOT_FOUND, Messages().Find(c.name)) << c.name << ": " << Messages();
            EXPECT_NE(wxNOT_FOUND, Messages().Find(c.reason)) << c.name << ": " << Messages();
        }
        wizard->Destroy();
        // Destroy() may leave the actual deletion to the event loop, so pending events are handled
        // before the next case opens its own wizard.
        luProcessPendingEvents();
    }
}
