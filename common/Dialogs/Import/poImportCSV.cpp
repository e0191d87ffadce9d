/*
 * Lets the user set how the columns of a CSV file map to import fields and then runs the import.
 * The constructor builds the controls, reads the adjustment file into m_Settings and then the CSV
 * file into m_Table, which the grid shows through a poCsvGridTable. That order matters, since the
 * separator in the settings decides how the file is split. Learning columns, skipping rows and
 * changing the separator edit m_Settings and bring the grid's headings or grey rows into line.
 * DoImport hands the table and the settings to a poCsvImportRun.
 */
#include "common/Dialogs/Import/poImportCSV.h"

#include "Library/Dialogs/luDialogPlacement.h"
#include "Library/Dialogs/luPrompt.h"
#include "common/Dialogs/Import/poCsvGridTable.h"
#include "common/ImportFile/poCsvImportRun.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace
{
// Same order as the items of m_SeparatorChoice: LoadAdjustmentFile and SetSeparator use a position
// in this array as the item's index.
const unsigned char kSeparators[] = {',', '\t', ':', ';'};
} // namespace

wxBEGIN_EVENT_TABLE(poImportCSV, poImportDialog)
    EVT_CHOICE(poID_SEPARATOR, poImportCSV::OnSeparatorChanged)
    EVT_SPINCTRL(poID_SKIP_FIRST, poImportCSV::OnSkipRowsChanged)
    EVT_SPINCTRL(poID_SKIP_LAST, poImportCSV::OnSkipRowsChanged)
    EVT_TEXT_ENTER(poID_SKIP_FIRST, poImportCSV::OnSkipRowsEnter)
    EVT_TEXT_ENTER(poID_SKIP_LAST, poImportCSV::OnSkipRowsEnter)
wxEND_EVENT_TABLE()

poImportCSV::poImportCSV(wxWindow* parent, const wxString& patchFile, const wxString& adjustmentFile)
    : poImportDialog(parent, _("Import CSV file"), patchFile, adjustmentFile, poAdjustmentFile::Csv, "Column",
                     poID_LEARN_FIRST, poID_RESET)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* separator = new wxBoxSizer(wxHORIZONTAL);
    separator->Add(new wxStaticText(m_Panel, wxID_ANY, "Separator:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxString choices[] = {",", "Tab", ":", ";"};
    m_SeparatorChoice = new wxChoice(m_Panel, poID_SEPARATOR, wxDefaultPosition, wxDefaultSize, 4, choices);
    // No item is chosen until the adjustment file names one of the four:
    // a new layout reads with the comma, a "|" layout with the bar, and
    // neither is an item the user picked.
    m_SeparatorChoice->SetSelection(wxNOT_FOUND);
    separator->Add(m_SeparatorChoice, 0, wxALL, 5);
    column->Add(separator);

    m_Grid = new wxGrid(m_Panel, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
    m_Grid->SetRowLabelSize(50);
    m_Grid->SetColLabelSize(40);
    column->Add(m_Grid, 1, wxEXPAND | wxALL, 5);

    AddLearnRows(column);

    wxFlexGridSizer* skip = new wxFlexGridSizer(2, 3, 2, 5);
    // wxTE_PROCESS_ENTER makes the control send the Enter event that OnSkipRowsEnter handles.
    m_SkipFirst = new wxSpinCtrl(m_Panel, poID_SKIP_FIRST, "0", wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, 0, 10000, 0);
    m_SkipLast = new wxSpinCtrl(m_Panel, poID_SKIP_LAST, "0", wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, 0, 10000, 0);
    skip->Add(new wxStaticText(m_Panel, wxID_ANY, "Skip the first"), 0, wxALIGN_CENTER_VERTICAL);
    skip->Add(m_SkipFirst);
    skip->Add(new wxStaticText(m_Panel, wxID_ANY, "Rows"), 0, wxALIGN_CENTER_VERTICAL);
    skip->Add(new wxStaticText(m_Panel, wxID_ANY, "Skip the last"), 0, wxALIGN_CENTER_VERTICAL);
    skip->Add(m_SkipLast);
    skip->Add(new wxStaticText(m_Panel, wxID_ANY, "Rows"), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(skip, 0, wxALL, 5);

    AddButtonRow(column, wxEXPAND, 0);
    m_Panel->SetSizer(column);
    FitDialog();
    SetSize(600, -1);
    luDialogPlacement::Place(this);

    LoadAdjustmentFile(m_AdjustmentFile);
    LoadCsvFile(m_PatchFile);
    UpdateColumnHeaders();
    // SetSkippedRows first whitens the rows of the old counts, and nothing is grey yet, so the
    // counts are set aside and zeroed. If the list has fewer rows than either count, both stay 0
    // in m_Settings while the spin controls still show the file's numbers, which StoreControls
    // takes up.
    const int first = m_Settings.m_SkipFirst;
    const int last = m_Settings.m_SkipLast;
    m_Settings.m_SkipFirst = 0;
    m_Settings.m_SkipLast = 0;
    SetSkippedRows(first, last);
}

poImportCSV::~poImportCSV() = default;

void poImportCSV::LoadAdjustmentFile(const wxString& fileName)
{
    if (ReadAdjustmentFile(fileName) != poAdjustmentFile::Loaded)
        return;
    int choice = wxNOT_FOUND;
    for (int i = 0; i < 4; ++i)
    {
        if (m_Settings.m_Separator == kSeparators[i])
            choice = i;
    }
    m_SeparatorChoice->SetSelection(choice);
    m_SkipFirst->SetValue(m_Settings.m_SkipFirst);
    m_SkipLast->SetValue(m_Settings.m_SkipLast);
    for (int f = 0; f < poAdjustmentFile::FieldCount; ++f)
        SetColumnLabel(m_Labels[f], m_Settings.m_Columns[f]);
}

// Column headings and row colours belong to the grid table that is replaced here, so callers have
// to set them again afterwards.
void poImportCSV::LoadCsvFile(const wxString& fileName)
{
    m_Grid->ClearSelection();
    m_Table.ReadFile(fileName, m_Settings.m_Separator);
    // With no file chosen, a fresh table replaces whatever ReadFile left, including its error.
    if (fileName.empty())
        m_Table = poCsvTable();
    // A new table each time: the grid learns the new shape from it.
    m_Grid->SetTable(new poCsvGridTable(m_Table), true);
    m_Grid->EnableEditing(false);
}

bool poImportCSV::DoImport()
{
    // The reason was shown when the dialog read the file.
    if (!m_AdjustmentError.empty())
        return false;
    if (!m_Table.GetError().empty())
    {
        luPrompt::Get().ShowMessage(GetParent(), m_Table.GetError(), "Message", wxOK | wxICON_WARNING);
        return false;
    }
    // The universe list is optional: without one the run gets a null pointer.
    poCsvImportRun run(m_Table, m_Settings, g_Pool, g_FixtureLibrary,
                       g_UniverseList ? &g_UniverseList->GetList() : nullptr);
    return RunAndReport(run);
}

void poImportCSV::UpdateColumnHeaders()
{
    const int columns = m_Grid->GetNumberCols();
    // Plain names go in first, so a column no longer used by a field loses its second line.
    for (int c = 0; c < columns; ++c)
        m_Grid->SetColLabelValue(c, GetColumnName(c));
    for (int f = 0; f < poAdjustmentFile::FieldCount; ++f)
    {
        // The caption is replaced, not extended: a column used by two fields shows the later one.
        // Column numbers from an adjustment file can lie beyond this list and are skipped.
        for (int c : m_Settings.m_Columns[f])
        {
            if (c >= 0 && c < columns)
                m_Grid->SetColLabelValue(c, GetColumnName(c) + "\n" +
                                                (f == poAdjustmentFile::FieldId ? wxString("Fixture ID")
                                                                                : poAdjustmentFile::GetFieldName(
                                                                                      poAdjustmentFile::Field(f))));
        }
    }
    // A column is at least as wide as its caption ("A" over "Manufacturer"),
    // never narrowed below the width it has.
    for (int c = 0; c < columns; ++c)
    {
        const int width = m_Grid->GetColSize(c);
        m_Grid->AutoSizeColLabelSize(c);
        if (m_Grid->GetColSize(c) < width)
            m_Grid->SetColSize(c, width);
    }
    m_Grid->ForceRefresh();
}

void poImportCSV::SetColumnLabel(wxStaticText* label, const std::vector<int>& columns)
{
    if (columns.empty())
        return;
    // Cutting at the first colon keeps the caption and drops the columns listed before, so
    // repeated calls do not pile up.
    wxString text = label->GetLabel().BeforeFirst(':') + ": ";
    for (size_t i = 0; i < columns.size(); ++i)
        text << (i ? ", " : "") << GetColumnName(columns[i]);
    label->SetLabel(text);
}

void poImportCSV::Learn(poAdjustmentFile::Field field)
{
    const wxArrayInt selected = m_Grid->GetSelectedCols();
    std::vector<int>& columns = m_Settings.m_Columns[field];
    columns.assign(selected.begin(), selected.end());
    SetColumnLabel(m_Labels[field], columns);
    UpdateColumnHeaders();
}

void poImportCSV::ColourRows(int first, int count, const wxColour& colour)
{
    for (int row = first; row < first + count && row < m_Grid->GetNumberRows(); ++row)
    {
        // SetRowAttr takes over the reference, so each row gets an attribute object of its own.
        wxGridCellAttr* attr = new wxGridCellAttr;
        attr->SetBackgroundColour(colour);
        m_Grid->SetRowAttr(row, attr);
    }
}

// Each count is checked against the number of rows on its own, not their sum; if either is too
// large, neither settings nor colours change. With 20 rows, counts of 2 and 3 turn rows 0-1 and
// 17-19 grey.
void poImportCSV::SetSkippedRows(int first, int last)
{
    const int rows = m_Grid->GetNumberRows();
    if (rows < first || rows < last)
        return;
    // The old count is still needed to whiten its rows, so it is overwritten only afterwards.
    ColourRows(0, m_Settings.m_SkipFirst, *wxWHITE);
    m_Settings.m_SkipFirst = first;
    ColourRows(0, first, wxColour(100, 100, 100));
    ColourRows(rows - m_Settings.m_SkipLast, m_Settings.m_SkipLast, *wxWHITE);
    m_Settings.m_SkipLast = last;
    ColourRows(rows - last, last, wxColour(100, 100, 100));
    m_Grid->ForceRefresh();
}

// Bypasses the check in SetSkippedRows, so counts turned down there still reach m_Settings.
void poImportCSV::StoreControls()
{
    // The grey rows follow the counts only while the grid has that many
    // rows; the file keeps what the user set, also for a list not chosen
    // yet or shorter than the counts.
    m_Settings.m_SkipFirst = m_SkipFirst->GetValue();
    m_Settings.m_SkipLast = m_SkipLast->GetValue();
}

void poImportCSV::OnSkipRowsChanged(wxSpinEvent&)
{
    SetSkippedRows(m_SkipFirst->GetValue(), m_SkipLast->GetValue());
}

// Enter hands the focus to the other spin control, and both counts are applied together.
void poImportCSV::OnSkipRowsEnter(wxCommandEvent& event)
{
    (event.GetId() == poID_SKIP_FIRST ? m_SkipLast : m_SkipFirst)->SetFocus();
    SetSkippedRows(m_SkipFirst->GetValue(), m_SkipLast->GetValue());
}

void poImportCSV::ResetColumns()
{
    for (int f = 0; f < poAdjustmentFile::FieldCount; ++f)
    {
        m_Settings.m_Columns[f].clear();
        // SetColumnLabel ignores an empty list, so the starting text is put back directly.
        m_Labels[f]->SetLabel(InitialLabel(poAdjustmentFile::Field(f)));
    }
    UpdateColumnHeaders();
    m_SkipFirst->SetValue(0);
    m_SkipLast->SetValue(0);
    // Setting a spin control from code sends no spin event, so the counts are applied by hand.
    SetSkippedRows(0, 0);
}

void poImportCSV::SetSeparator(int choice)
{
    // Also turns away wxNOT_FOUND, which is -1; item 1, for example, selects the tab character.
    if (choice < 0 || choice > 3)
        return;
    m_Settings.m_Separator = kSeparators[choice];
    // The old grey rows go with the old table.
    m_Settings.m_SkipFirst = 0;
    m_Settings.m_SkipLast = 0;
    // ResetColumns comes after loading, because it writes the plain headings into the new grid
    // table. The learned columns are dropped, as another separator can split the rows differently.
    LoadCsvFile(m_PatchFile);
    ResetColumns();
}

void poImportCSV::OnSeparatorChanged(wxCommandEvent& event)
{
    SetSeparator(event.GetSelection());
}
