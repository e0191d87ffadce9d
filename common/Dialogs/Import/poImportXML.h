#pragma once

#include "common/Dialogs/Import/poImportDialog.h"
#include "common/ImportFile/poXmlPatchTree.h"

#include <wx/treebase.h>

class wxStaticText;
class wxTreeCtrl;

// Shows an XML patch list as a tree (elements blue, attributes and content
// red) and learns which attributes hold each of the nine fixture fields;
// the locations and the aliases live in an adjustment file. Built unseen
// for an import (DoImport), or shown to teach the layout. GUI thread.
class poImportXML : public poImportDialog
{
public:
    enum
    {
        poID_LEARN_FIRST = 6000, // 6000 .. 6008, one per field
        poID_RESET = 6009,
    };

    poImportXML(wxWindow* parent, const wxString& patchFile, const wxString& adjustmentFile);
    ~poImportXML() override;

    void LoadAdjustmentFile(const wxString& fileName);
    void LoadPatchFile(const wxString& fileName);
    // The import run. False when the list was refused or the locations
    // give no fixture element (the reason is shown), or the user cancelled.
    bool DoImport();

    // Learns the selected tree items' locations for a field; false, with
    // the dialog's message, when an element is among them.
    bool Learn(poAdjustmentFile::Field field);
    void Reset();
    // The tree item of a location (an attribute or content, else an
    // element of that path), or invalid.
    wxTreeItemId FindTreeItem(const wxString& location);

    // The tree control, filled from the patch list.
    wxTreeCtrl* GetTree();
    bool Show(bool show = true) override;
    // Whether the tree control holds the patch list yet (an import that is
    // never shown leaves it empty).
    bool IsTreeFilled() const { return m_TreeFilled; }

private:
    void LearnField(poAdjustmentFile::Field field) override { Learn(field); }
    void ResetFields() override { Reset(); }
    void AddItems(const wxTreeItemId& parent, const poXmlTreeItem* item);
    void FillTree();
    void ShowLocations(poAdjustmentFile::Field field);

    poXmlPatchTree m_PatchTree;
    wxTreeCtrl* m_Tree = nullptr;
    bool m_TreeFilled = false;
};
