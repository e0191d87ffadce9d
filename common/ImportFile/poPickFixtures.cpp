/*
 * A dialog that pairs a list of names with picks from the fixture library. Selecting a row loads
 * its stored pick into three dependent choices, manufacturer, fixture and mode, each of which
 * fills the next. The stored pick changes when a mode is chosen or the clear button is pressed, so
 * a half-made selection leaves the old pick in place. Row number, name index and pick index are
 * the same number throughout, which holds as long as the list is neither sorted nor filtered.
 */
#include "common/ImportFile/poPickFixtures.h"

#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraMainFrame/poGlobals.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(poPickFixtures, wxDialog)
    EVT_LIST_ITEM_SELECTED(poPickFixtures::poID_PICK_LIST, poPickFixtures::OnRowSelected)
        EVT_CHOICE(poPickFixtures::poID_PICK_MANUFACTURER, poPickFixtures::OnManufacturer)
            EVT_CHOICE(poPickFixtures::poID_PICK_FIXTURE, poPickFixtures::OnFixture)
                EVT_CHOICE(poPickFixtures::poID_PICK_MODE, poPickFixtures::OnMode)
                    EVT_BUTTON(poPickFixtures::poID_PICK_CLEAR, poPickFixtures::OnClear) wxEND_EVENT_TABLE()

                        poPickFixtures::poPickFixtures(wxWindow* parent, const wxString& title,
                                                       const wxArrayString& names, const wxArrayString& picks)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(640, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Names(names)
{
    // Gives m_Picks exactly one entry per name: a short picks array is padded with empty strings
    // and surplus entries are ignored. SetPick and ShowPick check their index against this count.
    for (size_t i = 0; i < m_Names.GetCount(); ++i)
        m_Picks.Add(i < picks.GetCount() ? picks[i] : wxString());

    m_List =
        new wxListCtrl(this, poID_PICK_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    m_List->InsertColumn(0, _("Name"), wxLIST_FORMAT_LEFT, 220);
    m_List->InsertColumn(1, _("Fixture"), wxLIST_FORMAT_LEFT, 360);
    for (size_t i = 0; i < m_Names.GetCount(); ++i)
    {
        const long row = m_List->InsertItem(static_cast<long>(i), m_Names[i]);
        m_List->SetItem(row, 1, PickText(m_Picks[i]));
    }

    m_ManufacturerChoice = new wxChoice(this, poID_PICK_MANUFACTURER);
    m_FixtureChoice = new wxChoice(this, poID_PICK_FIXTURE);
    m_ModeChoice = new wxChoice(this, poID_PICK_MODE);
    if (g_FixtureLibrary)
        m_ManufacturerChoice->Set(g_FixtureLibrary->GetManufacturers());

    wxFlexGridSizer* choices = new wxFlexGridSizer(2, 5, 5);
    choices->AddGrowableCol(1);
    choices->Add(new wxStaticText(this, wxID_ANY, _("Manufacturer")), 0, wxALIGN_CENTER_VERTICAL);
    choices->Add(m_ManufacturerChoice, 1, wxEXPAND);
    choices->Add(new wxStaticText(this, wxID_ANY, _("Fixture")), 0, wxALIGN_CENTER_VERTICAL);
    choices->Add(m_FixtureChoice, 1, wxEXPAND);
    choices->Add(new wxStaticText(this, wxID_ANY, _("Mode")), 0, wxALIGN_CENTER_VERTICAL);
    choices->Add(m_ModeChoice, 1, wxEXPAND);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, poID_PICK_CLEAR, _("No Fixture")), 0, wxRIGHT, 5);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_List, 1, wxEXPAND | wxALL, 5);
    top->Add(choices, 0, wxEXPAND | wxALL, 5);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    Layout();
    CentreOnParent();

    // Selecting a row raises the list's selected event, which leads to ShowPick. That uses the
    // picks and the three choices, so this step has to stay after their creation.
    if (m_List->GetItemCount() > 0)
        m_List->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

poPickFixtures::~poPickFixtures() = default;

// Updates the stored pick and the second list column together so that they cannot drift apart. The
// three choices are not touched: after a call from outside the dialog they show the new pick once
// the row is shown again.
bool poPickFixtures::SetPick(size_t index, const wxString& pick)
{
    if (index >= m_Picks.GetCount())
        return false;
    m_Picks[index] = pick;
    m_List->SetItem(static_cast<long>(index), 1, PickText(pick));
    return true;
}

wxString poPickFixtures::JoinPick(const wxString& manufacturer, const wxString& fixture, const wxString& mode)
{
    return manufacturer + "?" + fixture + "?" + mode;
}

// Cutting at the outermost separators lets a fixture name hold a "?" itself: "A?Spot?300?Wide" has
// them at 1 and 10, so the fixture is the 8 characters "Spot?300" and the mode "Wide". With a
// single "?" both searches find the same position and the split fails. Null outputs are skipped,
// and on failure none is written.
bool poPickFixtures::SplitPick(const wxString& pick, wxString* manufacturer, wxString* fixture,
                               wxString* mode)
{
    const int first = pick.Find('?');
    const int last = pick.Find('?', true);
    if (first == wxNOT_FOUND || last == first)
        return false;
    if (manufacturer)
        *manufacturer = pick.Left(static_cast<size_t>(first));
    if (fixture)
        *fixture = pick.Mid(static_cast<size_t>(first) + 1, static_cast<size_t>(last - first - 1));
    if (mode)
    {
        *mode = pick.Mid(static_cast<size_t>(last) + 1);
        mode->Trim(true).Trim(false);
    }
    return true;
}

// Cuts at the last " (", so parentheses within the mode name survive: "Wide (HQ) (12+4)" gives
// "Wide (HQ)". A label without " (" is returned whole, trimmed.
wxString poPickFixtures::ModeOfLabel(const wxString& label)
{
    // The channel count in parentheses follows the last blank.
    const int open = label.rfind(" (") == wxString::npos ? wxNOT_FOUND : static_cast<int>(label.rfind(" ("));
    wxString mode = open == wxNOT_FOUND ? label : label.Left(static_cast<size_t>(open));
    return mode.Trim(true).Trim(false);
}

// Text for the list column. A pick that does not split shows as blank, although m_Picks still
// holds it.
wxString poPickFixtures::PickText(const wxString& pick)
{
    wxString manufacturer, fixture, mode;
    if (!SplitPick(pick, &manufacturer, &fixture, &mode))
        return wxString();
    wxString text = manufacturer + " " + fixture;
    if (!mode.empty())
        text += " " + mode;
    return text;
}

long poPickFixtures::SelectedRow() const
{
    return m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void poPickFixtures::OnRowSelected(wxListEvent& event)
{
    ShowPick(event.GetIndex());
}

// The order matters: the fixture list depends on the selected manufacturer, and the mode list on
// both. Selecting from code sends no choice event, so the lists are filled here by hand, and
// showing a row does not overwrite its pick.
void poPickFixtures::ShowPick(long row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_Picks.GetCount())
        return;
    wxString manufacturer, fixture, mode;
    if (!SplitPick(m_Picks[static_cast<size_t>(row)], &manufacturer, &fixture, &mode))
    {
        m_ManufacturerChoice->SetSelection(wxNOT_FOUND);
        m_FixtureChoice->Clear();
        m_ModeChoice->Clear();
        return;
    }
    m_ManufacturerChoice->SetStringSelection(manufacturer);
    FillFixtures();
    m_FixtureChoice->SetStringSelection(fixture);
    FillModes();
    // The choice holds labels with channel counts while the pick holds the bare mode name, so each
    // label is reduced before comparing. The first match wins; without one no mode is selected and
    // the stored pick stays as it is.
    for (unsigned i = 0; i < m_ModeChoice->GetCount(); ++i)
    {
        if (ModeOfLabel(m_ModeChoice->GetString(i)) == mode)
        {
            m_ModeChoice->SetSelection(static_cast<int>(i));
            break;
        }
    }
}

// The modes are cleared too, because they belong to a fixture of the manufacturer shown before.
// Without a library or a selected manufacturer both lists stay empty.
void poPickFixtures::FillFixtures()
{
    m_FixtureChoice->Clear();
    m_ModeChoice->Clear();
    if (g_FixtureLibrary && m_ManufacturerChoice->GetSelection() != wxNOT_FOUND)
        m_FixtureChoice->Set(g_FixtureLibrary->GetFixtureTypes(m_ManufacturerChoice->GetStringSelection()));
}

void poPickFixtures::FillModes()
{
    m_ModeChoice->Clear();
    if (g_FixtureLibrary && m_ManufacturerChoice->GetSelection() != wxNOT_FOUND &&
        m_FixtureChoice->GetSelection() != wxNOT_FOUND)
        m_ModeChoice->Set(g_FixtureLibrary->GetModeLabels(m_ManufacturerChoice->GetStringSelection(),
                                                          m_FixtureChoice->GetStringSelection()));
}

void poPickFixtures::OnManufacturer(wxCommandEvent&)
{
    FillFixtures();
}

void poPickFixtures::OnFixture(wxCommandEvent&)
{
    FillModes();
    // A fixture of one mode is picked at once.
    if (m_ModeChoice->GetCount() == 1)
    {
        // SetSelection sends no event, so OnMode is called directly to store the pick. It reads
        // the controls and ignores its event, so an empty one will do.
        m_ModeChoice->SetSelection(0);
        wxCommandEvent none;
        OnMode(none);
    }
}

// Stores the pick from all three choices at once. Without a selected row or mode nothing is
// stored.
void poPickFixtures::OnMode(wxCommandEvent&)
{
    const long row = SelectedRow();
    if (row < 0 || m_ModeChoice->GetSelection() == wxNOT_FOUND)
        return;
    SetPick(static_cast<size_t>(row),
            JoinPick(m_ManufacturerChoice->GetStringSelection(), m_FixtureChoice->GetStringSelection(),
                     ModeOfLabel(m_ModeChoice->GetStringSelection())));
}

// Showing the row again after its pick is emptied resets the three choices. With no row selected,
// row is -1 and ShowPick returns at once.
void poPickFixtures::OnClear(wxCommandEvent&)
{
    const long row = SelectedRow();
    if (row >= 0)
        SetPick(static_cast<size_t>(row), wxString());
    ShowPick(row);
}
