/*
 * Shows an XML patch list as a tree, turns selected tree items into field locations and hands the
 * list with those locations to an import run. m_PatchTree is the model; the tree control is a view
 * filled from it on first need, and its items carry pointers back to their model items. Learn and
 * FindTreeItem depend on those pointers, so both fill the view first. DoImport works on the model
 * alone and does not fill the view.
 */
#include "common/Dialogs/Import/poImportXML.h"

#include "Library/Dialogs/luDialogPlacement.h"
#include "Library/Dialogs/luPrompt.h"
#include "common/ImportFile/poXmlImportRun.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

namespace
{
// The model item a tree item shows.
class ItemData : public wxTreeItemData
{
public:
    // The pointer is borrowed from the patch tree, so it is valid only as long as the model item
    // it was built from.
    explicit ItemData(const poXmlTreeItem* item) : m_Item(item) {}
    const poXmlTreeItem* m_Item;
};
} // namespace

poImportXML::poImportXML(wxWindow* parent, const wxString& patchFile, const wxString& adjustmentFile)
    : poImportDialog(parent, _("Import XML file"), patchFile, adjustmentFile, poAdjustmentFile::Xml, "Attributes",
                     poID_LEARN_FIRST, poID_RESET)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    m_Tree = new wxTreeCtrl(m_Panel, wxID_ANY, wxDefaultPosition, wxSize(500, 400),
                            wxTR_MULTIPLE | wxTR_NO_BUTTONS | wxTR_LINES_AT_ROOT);
    column->Add(m_Tree, 1, wxEXPAND | wxALL, 5);
    AddLearnRows(column);
    AddButtonRow(column, wxEXPAND | wxALL, 5);
    m_Panel->SetSizer(column);
    FitDialog();
    SetSize(800, -1);
    luDialogPlacement::Place(this);

    // The argument is a reference to the member that ReadAdjustmentFile may clear, so fileName can
    // be empty once that call returns; LoadAdjustmentFile must not read it afterwards.
    LoadAdjustmentFile(m_AdjustmentFile);
    LoadPatchFile(m_PatchFile);
}

poImportXML::~poImportXML() = default;

void poImportXML::LoadAdjustmentFile(const wxString& fileName)
{
    if (ReadAdjustmentFile(fileName) == poAdjustmentFile::OtherKind)
        return;
    for (int f = 0; f < poAdjustmentFile::FieldCount; ++f)
        ShowLocations(poAdjustmentFile::Field(f));
}

void poImportXML::ShowLocations(poAdjustmentFile::Field field)
{
    const wxArrayString& locations = m_Settings.m_Attributes[field];
    // A field without locations keeps the label it has.
    if (locations.IsEmpty())
        return;
    // wxJoin takes a single character as separator, so a line break stands in for the word until
    // the next step: List~Lamp~Id and List~Lamp~No end up as "List->Lamp->Id and List->Lamp->No".
    // The 0 turns off wxJoin's escaping.
    wxString joined = wxJoin(locations, '\n', 0);
    joined.Replace("\n", " and ");
    joined.Replace("~", "->");
    // Cutting at the first colon keeps the field's name and drops the old text, so learning again
    // replaces the locations shown instead of adding to them.
    m_Labels[field]->SetLabel(m_Labels[field]->GetLabel().BeforeFirst(':') + ": " + joined);
}

void poImportXML::LoadPatchFile(const wxString& fileName)
{
    // The view is emptied first because its items point into the model that LoadFile is about to
    // replace.
    m_Tree->DeleteAllItems();
    m_PatchTree.LoadFile(fileName);
    // An import never shows the tree; it is filled when it is first needed.
    m_TreeFilled = false;
}

bool poImportXML::Show(bool show)
{
    if (show)
        FillTree();
    return poImportDialog::Show(show);
}

wxTreeCtrl* poImportXML::GetTree()
{
    FillTree();
    return m_Tree;
}

void poImportXML::FillTree()
{
    if (m_TreeFilled)
        return;
    // Set even when there is no root, so a list without one is not tried again until LoadPatchFile
    // clears the flag.
    m_TreeFilled = true;
    m_Tree->DeleteAllItems();
    const poXmlTreeItem* root = m_PatchTree.GetRoot();
    if (!root)
        return;
    const wxTreeItemId rootItem = m_Tree->AddRoot(root->GetText(), -1, -1, new ItemData(root));
    for (const auto& child : root->GetChildren())
        AddItems(rootItem, child.get());
    m_Tree->Expand(rootItem);
}

void poImportXML::AddItems(const wxTreeItemId& parent, const poXmlTreeItem* item)
{
    const wxTreeItemId id = m_Tree->AppendItem(parent, item->GetText(), -1, -1, new ItemData(item));
    m_Tree->SetItemTextColour(id, item->IsElement() ? wxColour(0, 0, 255) : wxColour(255, 0, 0));
    for (const auto& child : item->GetChildren())
        AddItems(id, child.get());
}

wxTreeItemId poImportXML::FindTreeItem(const wxString& location)
{
    FillTree();
    // An attribute or content wins over an element when both answer to the location.
    const poXmlTreeItem* wanted = m_PatchTree.FindItem(location);
    if (!wanted)
        wanted = m_PatchTree.FindElement(location);
    if (!wanted || !m_Tree->GetRootItem().IsOk())
        return wxTreeItemId();
    // Walk down the same path in the tree control.
    std::vector<const poXmlTreeItem*> path;
    // Parents are put in front, so path[0] is the root and the last entry is the wanted item. The
    // descent starts at index 1 because the root's tree item is already at hand.
    for (const poXmlTreeItem* item = wanted; item; item = item->GetParent())
        path.insert(path.begin(), item);
    wxTreeItemId id = m_Tree->GetRootItem();
    for (size_t i = 1; i < path.size(); ++i)
    {
        wxTreeItemIdValue cookie;
        wxTreeItemId child = m_Tree->GetFirstChild(id, cookie);
        // Compares model pointers and not texts, as siblings may show the same text.
        while (child.IsOk() && static_cast<ItemData*>(m_Tree->GetItemData(child))->m_Item != path[i])
            child = m_Tree->GetNextChild(id, cookie);
        if (!child.IsOk())
            return wxTreeItemId();
        id = child;
    }
    return id;
}

bool poImportXML::DoImport()
{
    // The reason was shown when the dialog read the file.
    if (!m_AdjustmentError.empty())
        return false;
    if (!m_PatchTree.GetError().empty())
    {
        luPrompt::Get().ShowMessage(GetParent(), m_PatchTree.GetError(), "Message", wxOK | wxICON_WARNING);
        return false;
    }
    poXmlImportRun run(m_PatchTree, m_Settings, g_Pool, g_FixtureLibrary,
                       g_UniverseList ? &g_UniverseList->GetList() : nullptr);
    wxString message;
    // Tested before the run starts, so locations that lead to no fixture element end here with
    // their message and nothing is imported.
    if (!run.FindFixtureElement(&message))
    {
        luPrompt::Get().ShowMessage(GetParent(), message, "Message", wxOK);
        return false;
    }
    return RunAndReport(run);
}

bool poImportXML::Learn(poAdjustmentFile::Field field)
{
    FillTree();
    wxArrayTreeItemIds selected;
    // An empty selection counts as success and leaves what was learnt before.
    if (m_Tree->GetSelections(selected) == 0)
        return true;
    // Gathered apart from the settings, so a refused item further on leaves the field's earlier
    // locations whole.
    wxArrayString locations;
    for (const wxTreeItemId id : selected)
    {
        const ItemData* data = static_cast<ItemData*>(m_Tree->GetItemData(id));
        if (!data || data->m_Item->HasChildren())
        {
            luPrompt::Get().ShowMessage(this, "Please make sure only attributes are selected (Red items)",
                                        "Message", wxOK);
            return false;
        }
        locations.Add(poXmlPatchTree::GetLocation(data->m_Item));
    }
    m_Settings.m_Attributes[field] = locations;
    ShowLocations(field);
    return true;
}

void poImportXML::Reset()
{
    for (int f = 0; f < poAdjustmentFile::FieldCount; ++f)
    {
        // The rest of the settings is left alone, and the adjustment file keeps the old locations
        // until the next save.
        m_Settings.m_Attributes[f].Clear();
        m_Labels[f]->SetLabel(InitialLabel(poAdjustmentFile::Field(f)));
    }
}
