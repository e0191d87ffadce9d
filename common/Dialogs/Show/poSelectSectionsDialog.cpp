/*
 * Offers a check box for each section the show file lists as importable and reports which are
 * ticked. The constructor fills m_Boxes and m_Sections in the same loop, so index i means the same
 * section in both, and the two queries rely on that.
 */
#include "common/Dialogs/Show/poSelectSectionsDialog.h"

#include "Library/Dialogs/luDialogPlacement.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

poSelectSectionsDialog::poSelectSectionsDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Select Items", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog")
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    for (const poShowFile::Section* section : poShowFile::ImportChoices())
    {
        wxCheckBox* box = new wxCheckBox(this, wxID_ANY, section->m_ImportLabel, wxDefaultPosition,
                                         wxDefaultSize, 0, wxDefaultValidator, "check");
        box->SetValue(true);
        column->Add(box, 0, wxALL, 5);
        m_Boxes.push_back(box);
        m_Sections.push_back(section->m_Name);
    }
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL, 5);
    SetSizerAndFit(column);
    luDialogPlacement::Place(this);
}

// The name is compared with the section's element name, not with the label on the box. A name that
// has no box counts as not chosen.
bool poSelectSectionsDialog::IsChosen(const wxString& section) const
{
    for (size_t i = 0; i < m_Boxes.size(); ++i)
    {
        if (section == m_Sections[i])
            return m_Boxes[i]->GetValue();
    }
    return false;
}

std::vector<wxString> poSelectSectionsDialog::GetChosenSections() const
{
    std::vector<wxString> chosen;
    for (size_t i = 0; i < m_Boxes.size(); ++i)
    {
        if (m_Boxes[i]->GetValue())
            chosen.push_back(m_Sections[i]);
    }
    return chosen;
}
