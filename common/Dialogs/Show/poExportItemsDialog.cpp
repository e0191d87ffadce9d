/*
 * Builds a dialog with one ticked check box per section of the CSV export and turns the boxes
 * still ticked into a bit mask. The constructor and GetSections agree only by index, so their two
 * arrays must keep the same order.
 */
#include "common/Dialogs/Show/poExportItemsDialog.h"

#include "Library/Dialogs/luDialogPlacement.h"
#include "common/PoltraObjects/ShowFile/poCsvExportSections.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>

poExportItemsDialog::poExportItemsDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Select Items"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog")
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    const char* const labels[3] = {"Universes", "Network Items", "Fixtures"};
    for (int i = 0; i < 3; ++i)
    {
        m_Boxes[i] = new wxCheckBox(this, wxID_ANY, _(labels[i]), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "check");
        m_Boxes[i]->SetValue(true);
        column->Add(m_Boxes[i], 0, wxALL, 5);
    }
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL, 5);
    SetSizer(column);
    column->Fit(this);
    luDialogPlacement::Place(this);
}

int poExportItemsDialog::GetSections() const
{
    // Entry i belongs to the box of labels[i]: with boxes 0 and 2 ticked the result is kUniverses
    // | kFixtures, and with none ticked it is 0.
    const int bits[3] = {poCsvExportSections::kUniverses, poCsvExportSections::kNetworkItems,
                         poCsvExportSections::kFixtures};
    int sections = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (m_Boxes[i]->GetValue())
            sections |= bits[i];
    }
    return sections;
}
