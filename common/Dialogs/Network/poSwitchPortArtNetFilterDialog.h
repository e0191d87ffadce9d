#pragma once

#include "common/CustomProperties/Port/poPortUniverse.h"
#include "common/Dialogs/poBaseDialog.h"

#include <vector>

class luProperty;
class wxChoice;
class wxListCtrl;

// Edits the Art-Net universes a switch port lets through its filter. The
// dialog changes the port's list in place while it is open ("+" appends the
// universe chosen below the list, "-" removes the selected rows); it has no
// OK or Cancel, the port records one undo step before it opens it. List row
// i always shows list entry i. The choice offers the show's Art-Net
// universes 0..255, the only ones the switch's filter table has room for.
// GUI thread.
class poSwitchPortArtNetFilterDialog : public poBaseDialog
{
public:
    enum
    {
        ID_ADD = 6000,
        ID_REMOVE = 6001,
        ID_CHOICE = 6003,
        ID_LIST = 6004,
    };

    // The list is the port's and must outlive the dialog.
    poSwitchPortArtNetFilterDialog(wxWindow* parent, std::vector<poPortUniverse>& universes,
                                   const wxString& title);

    // What the "Art-Net Filter" button of a switch port does: one undo step
    // with the port's copy (when its switch has an undo controller), the
    // dialog run modally through the prompt and deleted, then the switch
    // told that the port changed. Always true.
    static bool EditPortFilter(luProperty* port, wxWindow* parent, std::vector<poPortUniverse>& universes);
    // Lets the switch ports open this dialog.
    static void InstallPortHook();

    // The text of a universe in the list and the choice: its number as the
    // show writes it, ": " and its name (the designation when the show has
    // no such universe).
    static wxString UniverseText(const poPortUniverse& universe);

    wxListCtrl* GetListCtrl() const { return m_ListCtrl; }
    wxChoice* GetChoice() const { return m_Choice; }
    // The universe each choice entry stands for, in choice order.
    const std::vector<poPortUniverse>& GetChoiceUniverses() const { return m_ChoiceUniverses; }

    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);

private:
    void AppendRow(const poPortUniverse& universe);

    wxListCtrl* m_ListCtrl = nullptr;
    wxChoice* m_Choice = nullptr;
    std::vector<poPortUniverse>& m_Universes;
    std::vector<poPortUniverse> m_ChoiceUniverses;

    wxDECLARE_EVENT_TABLE();
};
