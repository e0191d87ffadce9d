#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxChoice;
class wxListCtrl;
class wxListEvent;

// Lets the user choose one fixture-library mode for each of a list of
// names (device models, imported types ...). Each pick is empty (no
// library fixture) or manufacturer + "?" + fixture + "?" + mode. Shown
// modally through the prompt interface, so a test can set the picks with
// SetPick and end it. GUI thread.
class poPickFixtures : public wxDialog
{
public:
    enum
    {
        poID_PICK_LIST = 6101,
        poID_PICK_MANUFACTURER = 6102,
        poID_PICK_FIXTURE = 6103,
        poID_PICK_MODE = 6104,
        poID_PICK_CLEAR = 6105,
    };

    // picks holds one entry per name (missing entries start empty).
    poPickFixtures(wxWindow* parent, const wxString& title, const wxArrayString& names,
                   const wxArrayString& picks);
    ~poPickFixtures() override;

    // One pick per name, in the order of the names.
    wxArrayString GetPickedFixtures() const { return m_Picks; }
    const wxArrayString& GetNames() const { return m_Names; }
    // Sets the pick of the name at index; false for an index outside the
    // names.
    bool SetPick(size_t index, const wxString& pick);

    static wxString JoinPick(const wxString& manufacturer, const wxString& fixture, const wxString& mode);
    // Splits a pick at its first and its last "?": the manufacturer before
    // the first, the fixture between them, the mode after the last (blanks
    // trimmed at both ends). False for an empty pick or one without two
    // separators.
    static bool SplitPick(const wxString& pick, wxString* manufacturer, wxString* fixture, wxString* mode);
    // The mode name of a library mode label "Mode (12+4)" ("" for " (4)").
    static wxString ModeOfLabel(const wxString& label);

    wxListCtrl* GetList() const { return m_List; }
    wxChoice* GetManufacturerChoice() const { return m_ManufacturerChoice; }
    wxChoice* GetFixtureChoice() const { return m_FixtureChoice; }
    wxChoice* GetModeChoice() const { return m_ModeChoice; }

private:
    void OnRowSelected(wxListEvent& event);
    void OnManufacturer(wxCommandEvent& event);
    void OnFixture(wxCommandEvent& event);
    void OnMode(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    long SelectedRow() const;
    // The library's lists below the chosen manufacturer and fixture.
    void FillFixtures();
    void FillModes();
    // Shows the choices of a row's pick.
    void ShowPick(long row);
    static wxString PickText(const wxString& pick);

    wxArrayString m_Names;
    wxArrayString m_Picks;
    wxListCtrl* m_List = nullptr;
    wxChoice* m_ManufacturerChoice = nullptr;
    wxChoice* m_FixtureChoice = nullptr;
    wxChoice* m_ModeChoice = nullptr;

    wxDECLARE_EVENT_TABLE();
};
