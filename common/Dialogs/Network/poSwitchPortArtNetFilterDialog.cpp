/*
 * Shows a port's filter list as rows of a list control and applies each edit at once to both the
 * rows and the vector it refers to. EditPortFilter drives it: it records the old value for Undo,
 * runs the dialog modally and then notifies the port's owner. Two pairs must stay in step by
 * index: list rows with m_Universes, and choice entries with m_ChoiceUniverses. The choice is
 * filled from the pool once, when the dialog is built. InstallPortHook makes EditPortFilter
 * reachable from the port code.
 */
#include "common/Dialogs/Network/poSwitchPortArtNetFilterDialog.h"
#include "common/CustomProperties/Port/poPortWindowHooks.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poSwitchFilterTable.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>

poSwitchPortArtNetFilterDialog::poSwitchPortArtNetFilterDialog(wxWindow* parent,
                                                               std::vector<poPortUniverse>& universes,
                                                               const wxString& title)
    : poBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, _("dialogBox")),
      m_Universes(universes)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_ListCtrl = new wxListCtrl(m_Panel, ID_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT,
                                wxDefaultValidator, "listCtrl");
    m_ListCtrl->InsertColumn(0, _("Enabled Universes"), wxLIST_FORMAT_LEFT, 300);
    SetDarkBackground(m_ListCtrl);
    sizer->Add(m_ListCtrl, 1, wxALL | wxEXPAND, 5);
    // Rows go in by list order, which sets up the match of row and index that OnRemove relies on.
    // Entries already in the list are shown even when the choice below does not offer them.
    for (const poPortUniverse& universe : m_Universes)
        AppendRow(universe);

    wxArrayString texts;
    // Without a pool the choice stays empty and OnAdd finds nothing to add.
    if (g_Pool)
    {
        luObjectWithPropertiesPool found;
        g_Pool->QueryInto(&found, "GenericDescription==Universe");
        for (size_t i = 0; i < found.GetCount(); ++i)
        {
            const poUniverse* universe = dynamic_cast<const poUniverse*>(found.Item(i));
            // The id is compared unsigned, before the cast to int, so a very large id is rejected
            // here and cannot turn negative.
            if (!universe || universe->GetUniverseType() != poUNIVERSE_TYPE_ARTNET ||
                universe->GetUniverseId() >= static_cast<uint32_t>(poSwitchFilterTable::kUniverses))
                continue;
            const poPortUniverse reference{static_cast<int>(universe->GetUniverseId()),
                                           poUNIVERSE_TYPE_ARTNET};
            // Both get their entry in the same pass and the choice is not sorted, so a selection
            // index can be used directly on the vector.
            m_ChoiceUniverses.push_back(reference);
            texts.Add(UniverseText(reference));
        }
    }
    m_Choice = new wxChoice(m_Panel, ID_CHOICE, wxDefaultPosition, wxDefaultSize, texts, 0,
                            wxDefaultValidator, "choice");
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_Choice, 2, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(new wxButton(m_Panel, ID_REMOVE, _("-"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                          "button"),
             1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(new wxButton(m_Panel, ID_ADD, _("+"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                          "button"),
             1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(row, 0, wxEXPAND, 0);
    m_Panel->SetSizer(sizer);
    sizer->Fit(m_Panel);
    sizer->SetSizeHints(m_Panel);
    FitDialog();
    SetSize(300, 300);
    Centre(wxBOTH);
}

bool poSwitchPortArtNetFilterDialog::EditPortFilter(luProperty* port, wxWindow* parent,
                                                    std::vector<poPortUniverse>& universes)
{
    // A null port is allowed: there is then no owner, so neither the undo step nor the
    // notification happens, but the dialog still edits the list.
    luObjectWithProperties* owner = port ? port->GetOwner() : nullptr;
    poSwitchPortArtNetFilterDialog* dialog =
        new poSwitchPortArtNetFilterDialog(parent, universes, _("Art-Net Filter"));
    // The dialog edits the list in place: the copy taken now lets one Undo
    // take back all it does.
    if (owner && owner->GetUndoController())
    {
        owner->GetUndoController()->BeginStep();
        owner->GetUndoController()->AddChange(port, port->CloneValue());
    }
    // The return value is not looked at, because the edits are already in the list whichever way
    // the dialog closes.
    luPrompt::Get().ShowModal(dialog);
    dialog->Destroy();
    // Told once after the dialog closes, also when the list ended up unchanged.
    if (owner)
        owner->OnPropertyChanged(port->GetName());
    return true;
}

wxString poSwitchPortArtNetFilterDialog::UniverseText(const poPortUniverse& universe)
{
    const poUniverse* found = FindUniverse(universe.m_Number, universe.m_Type);
    if (!found)
        return poUniverseRef::Format(universe.m_Type, universe.m_Number);
    return poUniverseRef::FormatNumber(universe.m_Type, universe.m_Number) + ": " + found->GetName();
}

void poSwitchPortArtNetFilterDialog::AppendRow(const poPortUniverse& universe)
{
    const long row = m_ListCtrl->InsertItem(m_ListCtrl->GetItemCount(), UniverseText(universe));
    m_ListCtrl->SetItemTextColour(row, GetLightGreyColour());
}

void poSwitchPortArtNetFilterDialog::OnAdd(wxCommandEvent&)
{
    // By the chosen entry, not by its text: a universe of another type may
    // show the same text, and the switch carries Art-Net universes only.
    const int chosen = m_Choice->GetSelection();
    // No selection is -1, tested before the cast that would make it a huge index.
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_ChoiceUniverses.size())
        return;
    const poPortUniverse universe = m_ChoiceUniverses[static_cast<size_t>(chosen)];
    // A second "+" on the same entry changes neither the list nor the rows.
    if (std::find(m_Universes.begin(), m_Universes.end(), universe) != m_Universes.end())
        return;
    m_Universes.push_back(universe);
    AppendRow(universe);
}

void poSwitchPortArtNetFilterDialog::OnRemove(wxCommandEvent&)
{
    // The selection is gathered before anything is deleted, since deleting rows would disturb the
    // search. With rows 1 and 3 selected, entry 3 goes first and entry 1 second; the other way
    // round, old entry 3 would have moved to index 2 and the wrong one would go.
    std::vector<long> selected;
    for (long row = m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_ListCtrl->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(row);
    // From the last row up, so the indices of the rows still to go stay.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    {
        if (*it < static_cast<long>(m_Universes.size()))
            m_Universes.erase(m_Universes.begin() + *it);
        m_ListCtrl->DeleteItem(*it);
    }
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(poSwitchPortArtNetFilterDialog, poBaseDialog)
    EVT_BUTTON(poSwitchPortArtNetFilterDialog::ID_REMOVE, poSwitchPortArtNetFilterDialog::OnRemove)
    EVT_BUTTON(poSwitchPortArtNetFilterDialog::ID_ADD, poSwitchPortArtNetFilterDialog::OnAdd)
wxEND_EVENT_TABLE()
    // clang-format on

void poSwitchPortArtNetFilterDialog::InstallPortHook()
{
    poPortWindowHooks::s_EditArtNetFilter = &poSwitchPortArtNetFilterDialog::EditPortFilter;
}
