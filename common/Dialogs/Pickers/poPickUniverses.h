#pragma once

#include "common/Dialogs/Pickers/poPickDialog.h"

#include <utility>
#include <vector>

class wxListCtrl;
class wxStaticText;

// Matches the universes an imported patch list names to universes of the
// show: the user selects an imported universe on the left and a show
// universe on the right and presses "Match"; "Add Universes" runs the
// universe wizard when the show lacks them. An entry that starts with the
// matched marker is matched (green). Each pick is the chosen universe's
// name, and the universe itself is remembered by type and number, so that
// two universes of one name are never confused. Closed with Cancel it
// hands back the lists it was given. Shown through the prompt interface.
// GUI thread.
class poPickUniverses : public poPickDialog
{
public:
    enum
    {
        poID_AVAILABLE_LIST = 6001,
        poID_ADD_UNIVERSES = 6003,
    };
    typedef std::pair<int, int> Choice;

    poPickUniverses(wxWindow* parent, const wxString& title, wxArrayString unknowUniverses,
                    wxArrayString pickedUniverses);
    ~poPickUniverses() override;

    wxArrayString GetPickedUniverses() const { return m_Picks; }
    // Per entry the (type, number) of the universe picked here; type -1
    // for an entry not matched in this dialog.
    std::vector<Choice> GetPickedChoices() const { return m_Choices; }
    const wxArrayString& GetUnknownUniverses() const { return m_Names; }

    // Matches the selected imported row to the selected available row;
    // the messages of the dialog when either is missing.
    void MatchSelected();
    // Matches entry index to the show universe of the available row.
    bool MatchRow(long importedRow, long availableRow);
    void RefreshImportedList();
    void RefreshAvailableList();

    wxListCtrl* GetImportedList() const { return m_ImportedList; }
    wxListCtrl* GetAvailableList() const { return m_AvailableList; }
    wxStaticText* GetStatus() const { return m_Status; }

private:
    void ImportedSelected() override;
    void MatchSelectedName() override;
    void Restore() override;
    void OnAddUniverses(wxCommandEvent& event);
    static long FirstSelected(wxListCtrl* list);

    std::vector<Choice> m_Choices;
    // The (type, number) of each row of the available list.
    std::vector<Choice> m_Available;
    wxListCtrl* m_ImportedList = nullptr;
    wxListCtrl* m_AvailableList = nullptr;
    wxStaticText* m_Status = nullptr;

    wxDECLARE_EVENT_TABLE();
};
