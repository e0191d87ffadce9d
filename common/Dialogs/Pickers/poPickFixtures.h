#pragma once

#include "common/Dialogs/Pickers/poPickDialog.h"

#include <wx/treebase.h>

class wxListCtrl;
class wxStaticText;
class wxTreeCtrl;
class wxTreeEvent;

// Matches imported fixture types (device models, patch-list types) to
// modes of the fixture library: the user selects a type on the left, a
// fixture or mode in the library tree on the right and presses "Match";
// "Unmatch" empties a pick. Each pick is empty or manufacturer + "?" +
// fixture + "?" + mode; a type that starts with the matched marker is
// matched (green), others red. The tree reads a manufacturer's fixtures
// the first time it opens. A row acts on its own entry, so types that read
// alike are never confused. Closed with Cancel it hands back the lists it
// was given. Shown modally through the prompt interface, so a test can set
// the picks with SetPick. GUI thread.
class poPickFixtures : public poPickDialog
{
public:
    enum
    {
        poID_LIBRARY_TREE = 6001,
        poID_UNMATCH = 6003,
    };

    poPickFixtures(wxWindow* parent, const wxString& title, wxArrayString unknowFixtures,
                   wxArrayString pickedFixtures);
    ~poPickFixtures() override;

    // One pick per name, in the order of the names.
    wxArrayString GetPickedFixtures() const { return m_Picks; }
    // The names as the dialog was given them.
    const wxArrayString& GetNames() const { return m_GivenNames; }
    // The names as they stand, matched ones with the marker.
    const wxArrayString& GetUnknownFixtures() const { return m_Names; }
    // Sets the pick of the name at index and marks it matched (unmatched
    // for an empty pick); false for an index outside the names.
    bool SetPick(size_t index, const wxString& pick);

    static wxString JoinPick(const wxString& manufacturer, const wxString& fixture, const wxString& mode);
    // Splits a pick at its first and its last "?": the manufacturer before
    // the first, the fixture between them, the mode after the last (blanks
    // trimmed at both ends). False for an empty pick or one without two
    // separators.
    static bool SplitPick(const wxString& pick, wxString* manufacturer, wxString* fixture, wxString* mode);
    // The mode name of a library mode label "Mode (12+4)" ("" for " (4)").
    static wxString ModeOfLabel(const wxString& label);

    // Match (true) or Unmatch the selected row with the selected tree
    // item, with the dialog's messages when something is missing.
    void MatchSelected(bool match);
    void RefreshImportedList();
    // Fills a manufacturer's fixtures and modes unless done before.
    void FillManufacturer(const wxTreeItemId& item);
    // The tree item of a path below the root ("Acme", "Spot", "Basic"),
    // filling the manufacturer; invalid when none.
    wxTreeItemId FindLibraryItem(const wxString& manufacturer, const wxString& fixture = wxString(),
                                 const wxString& mode = wxString());

    wxListCtrl* GetList() const { return m_List; }
    wxTreeCtrl* GetTree() const { return m_Tree; }
    wxStaticText* GetStatus() const { return m_Status; }
    // How many times the library was asked for a manufacturer's fixtures.
    int GetLibraryReads() const { return m_LibraryReads; }

private:
    void ImportedSelected() override;
    void MatchSelectedName() override;
    void OnUnmatch(wxCommandEvent& event);
    void OnLibraryExpanding(wxTreeEvent& event);
    void OnLibraryActivated(wxTreeEvent& event);
    long SelectedRow() const;
    static wxString ShownText(const wxString& entry);

    wxListCtrl* m_List = nullptr;
    wxTreeCtrl* m_Tree = nullptr;
    wxTreeItemId m_Root;
    wxStaticText* m_Status = nullptr;
    int m_LibraryReads = 0;

    wxDECLARE_EVENT_TABLE();
};
