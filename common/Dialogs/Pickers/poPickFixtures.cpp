/*
 * Matches by way of two parallel lists, names and picks. The "Match" button and a double click on
 * either side all end in MatchSelected, which turns the selected tree item into a pick string and
 * hands it to SetPick; that stores the pick, sets or removes the marker and redraws the left list.
 * The library tree starts with manufacturers that hold one empty placeholder child, which
 * FillManufacturer replaces with the real fixtures and modes at the first expansion or search.
 * What a tree item stands for is told by its depth alone: root, manufacturer, fixture, mode.
 */
#include "common/Dialogs/Pickers/poPickFixtures.h"
#include "common/ImportFile/poImportRun.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/ImportFile/poAdjustmentFile.h"
#include "common/Dialogs/Pickers/poPickDialogLayout.h"
#include "common/Program/poGlobals.h"

#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

wxBEGIN_EVENT_TABLE(poPickFixtures, poPickDialog)
    EVT_BUTTON(poID_UNMATCH, poPickFixtures::OnUnmatch)
    EVT_TREE_ITEM_EXPANDING(poID_LIBRARY_TREE, poPickFixtures::OnLibraryExpanding)
    EVT_TREE_ITEM_ACTIVATED(poID_LIBRARY_TREE, poPickFixtures::OnLibraryActivated)
wxEND_EVENT_TABLE()

poPickFixtures::poPickFixtures(wxWindow* parent, const wxString& title, wxArrayString unknown,
                               wxArrayString picked)
    : poPickDialog(parent, title, unknown, picked)
{
    poPickDialogLayout layout(this);
    m_List = layout.CreateImportedList(poID_IMPORTED_LIST, _("Fixture"), 300);
    m_Tree = new wxTreeCtrl(layout.GetPanel(), poID_LIBRARY_TREE, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    m_Tree->SetBackgroundColour(GetDarkGreyColour());
    m_Tree->SetForegroundColour(GetLightGreyColour());
    m_Status = layout.Finish("First select an imported fixture and the corresponding fixture from the fixture "
                             "library.\nThen click the 'Match' button. Unmatched fixtures will not be imported.",
                             "Imported Fixtures", m_List, "Fixture Library", m_Tree, "No fixture selected", poID_MATCH,
                             poID_UNMATCH, "Unmatch");

    m_Root = m_Tree->AddRoot("Manufacturers");
    // Without a library the tree is just its root, and nothing can be matched.
    const wxArrayString manufacturers = g_FixtureLibrary ? g_FixtureLibrary->GetManufacturers() : wxArrayString();
    for (const wxString& manufacturer : manufacturers)
    {
        const wxTreeItemId item = m_Tree->AppendItem(m_Root, manufacturer);
        // Gives the manufacturer its expand button until it is filled.
        m_Tree->AppendItem(item, wxString());
    }
    m_Tree->Expand(m_Root);
    RefreshImportedList();
}

poPickFixtures::~poPickFixtures() = default;

wxString poPickFixtures::ShownText(const wxString& entry)
{
    return poAdjustmentFile::ShownKey(entry);
}

// Returns -1 when nothing is selected. The list allows one selection, so the first hit from the
// top is the only one.
long poPickFixtures::SelectedRow() const
{
    return m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void poPickFixtures::RefreshImportedList()
{
    // Read before the rows are deleted, since deleting them loses the selection.
    const long selected = SelectedRow();
    m_List->DeleteAllItems();
    for (size_t i = 0; i < m_Names.GetCount(); ++i)
    {
        const long row = m_List->InsertItem(static_cast<long>(i), ShownText(m_Names[i]));
        // Ties the row to its entry by index, so that the handlers never have to search by the
        // shown text.
        m_List->SetItemData(row, static_cast<long>(i));
        m_List->SetItemTextColour(row, poAdjustmentFile::HasMarker(m_Names[i]) ? wxColour(0, 255, 0)
                                                                                       : wxColour(255, 0, 0));
    }
    // Only scrolls back to the row; it is not selected again, so the next match starts with a new
    // selection.
    if (selected >= 0 && selected < m_List->GetItemCount())
        m_List->EnsureVisible(selected);
}

void poPickFixtures::FillManufacturer(const wxTreeItemId& item)
{
    // The expanding event also comes for the root and for fixtures; only items directly below the
    // root are filled.
    if (!item.IsOk() || m_Tree->GetItemParent(item) != m_Root)
        return;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_Tree->GetFirstChild(item, cookie);
    // An empty first child is the placeholder of a manufacturer not read yet. No child at all
    // means the library had no names for it, and it is not asked again.
    if (!first.IsOk() || !m_Tree->GetItemText(first).empty())
        return;
    ++m_LibraryReads;
    const wxArrayString names =
        g_FixtureLibrary ? g_FixtureLibrary->GetFixtureNames(m_Tree->GetItemText(item)) : wxArrayString();
    // The placeholder has to go before the fixtures are added, or it would stay the first child
    // and the manufacturer would count as unread.
    m_Tree->DeleteChildren(item);
    wxTreeItemId fixture;
    for (size_t i = 0; i < names.GetCount(); ++i)
    {
        // The names come as one flat list in which "~~~" announces a fixture and the entries after
        // it are its modes: "~~~", "Spot", "Basic", "~~~", "Wash" gives Spot with the mode Basic,
        // and Wash without modes. Entries before the first "~~~" are skipped.
        if (names[i] == "~~~")
        {
            if (i + 1 >= names.GetCount())
                break;
            fixture = m_Tree->AppendItem(item, names[++i]);
        }
        else if (fixture.IsOk())
            m_Tree->AppendItem(fixture, names[i]);
    }
}

wxTreeItemId poPickFixtures::FindLibraryItem(const wxString& manufacturer, const wxString& fixture,
                                             const wxString& mode)
{
    // Walks down one level per name and stops at the first empty one, so "Acme", "Spot" and no
    // mode gives the fixture's item, and three empty names give the root.
    wxTreeItemId item = m_Root;
    const wxString path[] = {manufacturer, fixture, mode};
    for (const wxString& name : path)
    {
        if (name.empty())
            break;
        // Has to come before the search, as an unread manufacturer holds only its placeholder. For
        // the root and for fixtures it does nothing.
        FillManufacturer(item);
        wxTreeItemIdValue cookie;
        wxTreeItemId child = m_Tree->GetFirstChild(item, cookie);
        while (child.IsOk() && m_Tree->GetItemText(child) != name)
            child = m_Tree->GetNextChild(item, cookie);
        if (!child.IsOk())
            return wxTreeItemId();
        item = child;
    }
    // Covers a path that ends at the manufacturer, which the loop has found but not filled.
    FillManufacturer(item);
    return item;
}

void poPickFixtures::OnLibraryExpanding(wxTreeEvent& event)
{
    FillManufacturer(event.GetItem());
    event.Skip();
}

void poPickFixtures::ImportedSelected()
{
    const long row = SelectedRow();
    if (row < 0)
        return;
    const size_t i = static_cast<size_t>(m_List->GetItemData(row));
    if (i < m_Picks.GetCount())
        m_Status->SetLabel("Matched to: " + ShownText(m_Picks[i]));
}

void poPickFixtures::OnLibraryActivated(wxTreeEvent&)
{
    MatchSelected(true);
}

void poPickFixtures::MatchSelectedName()
{
    MatchSelected(true);
}

void poPickFixtures::OnUnmatch(wxCommandEvent&)
{
    MatchSelected(false);
}

void poPickFixtures::MatchSelected(bool match)
{
    const long row = SelectedRow();
    if (row < 0)
    {
        luPrompt::Get().ShowMessage(this, "No Imported Fixture Selected", "Message", wxOK);
        return;
    }
    const size_t i = static_cast<size_t>(m_List->GetItemData(row));
    if (i >= m_Names.GetCount())
        return;
    if (!match)
    {
        // An entry without the marker keeps the pick it came with, and the list is not rebuilt, so
        // its selection stays.
        if (poAdjustmentFile::HasMarker(m_Names[i]))
            SetPick(i, wxString());
        return;
    }
    const wxTreeItemId item = m_Tree->GetSelection();
    // The tree keeps its current item after the selection is cleared.
    if (!item.IsOk() || !m_Tree->IsSelected(item))
    {
        luPrompt::Get().ShowMessage(this, "No Library Fixture Selected", "Message", wxOK);
        return;
    }
    // A fixture without modes or a mode: below a manufacturer, no children.
    const wxTreeItemId parent = item != m_Root ? m_Tree->GetItemParent(item) : wxTreeItemId();
    // Each parent is asked for only while the item above is not the root. For Acme, Spot, Basic:
    // on Basic the grandparent is Acme, which lies below the root, so it is a mode; on Spot the
    // grandparent is the root, so it is a fixture; on Acme there is no grandparent and it is
    // refused below.
    const wxTreeItemId grandParent = parent.IsOk() && parent != m_Root ? m_Tree->GetItemParent(parent) : wxTreeItemId();
    const bool isFixture = grandParent.IsOk() && grandParent == m_Root;
    const bool isMode = grandParent.IsOk() && grandParent != m_Root && m_Tree->GetItemParent(grandParent) == m_Root;
    // A fixture that has modes is refused as well, because the pick would not say which mode is
    // meant.
    if ((!isFixture && !isMode) || m_Tree->ItemHasChildren(item))
    {
        luPrompt::Get().ShowMessage(this, "Please make sure to have a fixture selected instead of a root item",
                                    "Message", wxOK);
        return;
    }
    // A fixture without modes gives a pick with an empty last part, such as "Acme?Spot?".
    if (isFixture)
        SetPick(i, JoinPick(m_Tree->GetItemText(parent), m_Tree->GetItemText(item), wxString()));
    else
        SetPick(i, JoinPick(m_Tree->GetItemText(grandParent), m_Tree->GetItemText(parent), m_Tree->GetItemText(item)));
}

bool poPickFixtures::SetPick(size_t index, const wxString& pick)
{
    if (index >= m_Names.GetCount())
        return false;
    m_Picks[index] = pick;
    // The old marker comes off first, so matching an entry again does not put a second one in
    // front.
    const wxString name = poAdjustmentFile::WithoutMarker(m_Names[index]);
    m_Names[index] = pick.empty() ? name : poAdjustmentFile::GetMatchedMarker() + name;
    RefreshImportedList();
    return true;
}

wxString poPickFixtures::JoinPick(const wxString& manufacturer, const wxString& fixture, const wxString& mode)
{
    return manufacturer + "?" + fixture + "?" + mode;
}

bool poPickFixtures::SplitPick(const wxString& pick, wxString* manufacturer, wxString* fixture,
                               wxString* mode)
{
    // Uses the import's own splitting, so the dialog and the import take a pick apart by the same
    // rule.
    return poImportRun::SplitPick(pick, manufacturer, fixture, mode);
}

wxString poPickFixtures::ModeOfLabel(const wxString& label)
{
    // The channel count in parentheses follows the last blank.
    const int open = label.rfind(" (") == wxString::npos ? wxNOT_FOUND : static_cast<int>(label.rfind(" ("));
    // Cuts at the last " (", so parentheses inside the name survive: "Wide (Pan) (12+4)" gives
    // "Wide (Pan)". A label without " (" is kept whole.
    wxString mode = open == wxNOT_FOUND ? label : label.Left(static_cast<size_t>(open));
    return mode.Trim(true).Trim(false);
}
