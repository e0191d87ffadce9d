/*
 * Shows one ticked check box per row of a fixed table and later tells, by section name, whether
 * that box is ticked. The boxes are made in table order, so one index means the same section in
 * m_Boxes and kChoices. Answers come from the live controls, so they must be asked for while the
 * dialog exists.
 */
#include "common/Dialogs/poSelectSectionsDialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

const poSelectSectionsDialog::Choice poSelectSectionsDialog::kChoices[8] = {
    {"Universes", "Universes"}, {"Network Items", "NetworkItems"},
    {"Fixtures", "Fixtures"},   {"Groups", "Groups"},
    {"Layouts", "Layouts"},     {"Tools", "Tools"},
    {"Scenes", "Scenes"},       {"DrawObjects", "DrawObjects"},
};

poSelectSectionsDialog::poSelectSectionsDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Select Items", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog")
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    for (const Choice& choice : kChoices)
    {
        wxCheckBox* box = new wxCheckBox(this, wxID_ANY, choice.m_Label, wxDefaultPosition, wxDefaultSize, 0,
                                         wxDefaultValidator, "check");
        box->SetValue(true);
        column->Add(box, 0, wxALL, 5);
        m_Boxes.push_back(box);
    }
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL, 5);
    SetSizerAndFit(column);
    Centre(wxBOTH);
}

bool poSelectSectionsDialog::IsChosen(const wxString& section) const
{
    for (size_t i = 0; i < m_Boxes.size(); ++i)
    {
        // Compares with the section name, not the label: "NetworkItems" finds the second box,
        // while "Network Items" matches nothing and gives false.
        if (section == kChoices[i].m_Section)
            return m_Boxes[i]->GetValue();
    }
    return false;
}
