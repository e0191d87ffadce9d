/*
 * Matches by row and remembers the result in three lists that share one index: the names with
 * their markers, the picks as universe names, and the choices as type and number. The right list
 * is rebuilt from g_UniverseList together with m_Available, whose entries the rows point to
 * through their item data. MatchSelected finds the two selected rows and MatchRow writes all three
 * lists, then redraws the left one. Restore has to reset the choices along with the names and
 * picks, or the index would pair old choices with restored entries.
 */
#include "common/Dialogs/Pickers/poPickUniverses.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "common/ImportFile/poAdjustmentFile.h"
#include "common/ImportFile/poImportRun.h"
#include "common/Dialogs/Pickers/poPickDialogLayout.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Wizards/poUniverseWizard.h"

#include <wx/listctrl.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(poPickUniverses, poPickDialog)
    EVT_BUTTON(poID_ADD_UNIVERSES, poPickUniverses::OnAddUniverses)
wxEND_EVENT_TABLE()

poPickUniverses::poPickUniverses(wxWindow* parent, const wxString& title, wxArrayString unknown,
                                 wxArrayString picked)
    : poPickDialog(parent, title, unknown, picked)
{
    // One choice per name from the start, so MatchRow can write by index; -1 as type stands for
    // not matched here.
    m_Choices.assign(m_Names.GetCount(), Choice(-1, -1));

    poPickDialogLayout layout(this);
    m_ImportedList = layout.CreateImportedList(poID_IMPORTED_LIST, _("Imported Universes"), 200);
    m_AvailableList = new wxListCtrl(layout.GetPanel(), poID_AVAILABLE_LIST, wxDefaultPosition, wxDefaultSize,
                                     wxLC_REPORT | wxLC_SINGLE_SEL);
    m_AvailableList->InsertColumn(0, _("Name"), wxLIST_FORMAT_LEFT, 200);
    m_AvailableList->InsertColumn(1, _("ID"), wxLIST_FORMAT_LEFT, 50);
    m_AvailableList->InsertColumn(2, _("Type"), wxLIST_FORMAT_LEFT, 70);
    m_AvailableList->SetBackgroundColour(GetDarkGreyColour());
    m_Status = layout.Finish("First select an imported universe and the corresponding available universe.\n"
                             "Then click the 'Match' button. Fixtures using unmatched universes will be left "
                             "unpatched.",
                             "Imported Universes", m_ImportedList, "Available Universes", m_AvailableList,
                             "No universe selected", poID_MATCH, poID_ADD_UNIVERSES, "Add Universes");

    RefreshImportedList();
    RefreshAvailableList();
}

poPickUniverses::~poPickUniverses() = default;

long poPickUniverses::FirstSelected(wxListCtrl* list)
{
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void poPickUniverses::RefreshImportedList()
{
    // Read before the rows are deleted; afterwards the row is only scrolled into view, not
    // selected again.
    const long selected = FirstSelected(m_ImportedList);
    m_ImportedList->DeleteAllItems();
    for (size_t i = 0; i < m_Names.GetCount(); ++i)
    {
        const bool matched = poAdjustmentFile::HasMarker(m_Names[i]);
        const long row = m_ImportedList->InsertItem(static_cast<long>(i),
                                                    poAdjustmentFile::WithoutMarker(m_Names[i]));
        // The row acts on its own entry, whatever other entries read.
        m_ImportedList->SetItemData(row, static_cast<long>(i));
        m_ImportedList->SetItemTextColour(row, matched ? wxColour(0, 255, 0) : wxColour(255, 0, 0));
    }
    if (selected >= 0 && selected < m_ImportedList->GetItemCount())
        m_ImportedList->EnsureVisible(selected);
}

void poPickUniverses::RefreshAvailableList()
{
    const long selected = FirstSelected(m_AvailableList);
    m_AvailableList->DeleteAllItems();
    // Cleared together with the rows, because their item data are indexes into this list. Choices
    // already made are copies and stay as they are.
    m_Available.clear();
    if (g_UniverseList)
    {
        for (luObjectWithProperties* object : g_UniverseList->GetList())
        {
            const poUniverse* universe = dynamic_cast<const poUniverse*>(object);
            // Objects of another type get no row, so a row number here is not a position in
            // g_UniverseList.
            if (!universe)
                continue;
            const int type = universe->GetUniverseType();
            const int number = static_cast<int>(universe->GetUniverseId());
            const long row = m_AvailableList->InsertItem(m_AvailableList->GetItemCount(), universe->GetName());
            m_AvailableList->SetItem(row, 1, poUniverseRef::FormatNumber(type, number));
            const char* const kTypes[] = {"sACN", "Art-Net", "Brevant"};
            // A type outside 0 to 2 gets an empty text instead of reading past the array; type 1
            // reads "Art-Net".
            m_AvailableList->SetItem(row, 2, type >= 0 && type <= 2 ? kTypes[type] : "");
            m_AvailableList->SetItemTextColour(row, GetLightGreyColour());
            // The size before the append is the index the new entry is about to get: the first row
            // stores 0, the second 1.
            m_AvailableList->SetItemData(row, static_cast<long>(m_Available.size()));
            m_Available.emplace_back(type, number);
        }
    }
    if (selected >= 0 && selected < m_AvailableList->GetItemCount())
        m_AvailableList->EnsureVisible(selected);
}

void poPickUniverses::ImportedSelected()
{
    const long row = FirstSelected(m_ImportedList);
    if (row < 0)
        return;
    const size_t i = static_cast<size_t>(m_ImportedList->GetItemData(row));
    if (i >= m_Picks.GetCount())
        return;
    // An alias from the adjustment file names its universe by type code
    // and number; the user reads it by name and designation.
    wxString pick = m_Picks[i];
    int type = -1;
    int number = -1;
    // A pick that is not such an alias, for example a name set by MatchRow, is shown as it stands.
    if (poImportRun::ParseUniverseAliasTarget(pick, &type, &number))
        pick = poUniverseRef::GetLongName(g_UniverseList ? &g_UniverseList->GetList() : nullptr, type, number);
    m_Status->SetLabel("Matched to: " + pick);
}

void poPickUniverses::MatchSelectedName()
{
    MatchSelected();
}

void poPickUniverses::MatchSelected()
{
    const long imported = FirstSelected(m_ImportedList);
    if (imported < 0)
    {
        luPrompt::Get().ShowMessage(this, "No Imported Universe Selected", "Message", wxOK);
        return;
    }
    const long available = FirstSelected(m_AvailableList);
    if (available < 0)
    {
        luPrompt::Get().ShowMessage(this, "No Available Universe Selected", "Message", wxOK);
        return;
    }
    MatchRow(imported, available);
}

// Takes row numbers of both lists and finds the entries through the item data. All checks come
// before the first change, so a false result leaves names, picks and choices untouched.
bool poPickUniverses::MatchRow(long importedRow, long availableRow)
{
    if (importedRow < 0 || importedRow >= m_ImportedList->GetItemCount() || availableRow < 0 ||
        availableRow >= m_AvailableList->GetItemCount())
        return false;
    const size_t i = static_cast<size_t>(m_ImportedList->GetItemData(importedRow));
    const size_t a = static_cast<size_t>(m_AvailableList->GetItemData(availableRow));
    if (i >= m_Names.GetCount() || a >= m_Available.size())
        return false;
    // Matching an entry again replaces its pick and choice but adds no second marker.
    if (!poAdjustmentFile::HasMarker(m_Names[i]))
        m_Names[i] = poAdjustmentFile::GetMatchedMarker() + m_Names[i];
    // The name alone may fit several universes; the choice stored next to it by type and number
    // tells them apart.
    m_Picks[i] = m_AvailableList->GetItemText(availableRow, 0);
    m_Choices[i] = m_Available[a];
    RefreshImportedList();
    return true;
}

void poPickUniverses::OnAddUniverses(wxCommandEvent&)
{
    // A wx top-level window is ended with Destroy and not with delete, so the wizard lives on the
    // heap.
    poUniverseWizard* wizard = new poUniverseWizard(this);
    // Nothing is added when Run returns false. Any enumerate style other than 0 is passed on as 1.
    if (wizard->Run())
        wizard->AddUniversesToPool(g_Pool, g_UniverseEnumerateStyle == 0 ? 0 : 1);
    wizard->Destroy();
    // Rebuilds the right list so that new universes can be matched at once. Restore resets only
    // this dialog's lists and does not take added universes out again.
    RefreshAvailableList();
}

void poPickUniverses::Restore()
{
    poPickDialog::Restore();
    // Comes after the base class has put the names back, whose count sets the length.
    m_Choices.assign(m_Names.GetCount(), Choice(-1, -1));
}
