/*
 * Keeps a caller's int in step with a list of tick boxes, one bit a box. The constructor ticks the
 * boxes from the mask; each later toggle gathers the whole mask again, stores it and then has the
 * following pages updated.
 */
#include "Library/Wizard/luWizardPageCheckListBox.h"

#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

luWizardPageCheckListBox::luWizardPageCheckListBox(luWizard* wizard, int id, luWizardPage* previous,
                                                   int* mask, const wxString& label,
                                                   const wxArrayString& choices, const wxString& title)
    : luWizardPage(wizard, id, previous, title), m_Mask(mask)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALL, 5);
    wxCheckListBox* list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(250, 200), choices);
    column->Add(list, 0, wxEXPAND | wxALL, 5);

    PlaceColumn(column);

    if (m_Mask)
    {
        // Unsigned, so that bit 31 can be shifted and tested like the others. A mask of 5 ticks
        // items 0 and 2.
        const unsigned bits = static_cast<unsigned>(*m_Mask);
        for (unsigned i = 0; i < list->GetCount() && i < MaskBits; ++i)
            list->Check(i, (bits & (1u << i)) != 0);
    }
    // Set last, because OnToggled ignores events while this is null.
    m_List = list;
}

void luWizardPageCheckListBox::OnToggled(wxCommandEvent&)
{
    if (!m_List)
        return;
    if (m_Mask)
    {
        // Starting from zero drops old bits that have no item.
        unsigned bits = 0;
        for (unsigned i = 0; i < m_List->GetCount() && i < MaskBits; ++i)
        {
            if (m_List->IsChecked(i))
                bits |= 1u << i;
        }
        *m_Mask = static_cast<int>(bits);
    }
    UpdateNextPage();
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(luWizardPageCheckListBox, luWizardPage)
    EVT_CHECKLISTBOX(wxID_ANY, luWizardPageCheckListBox::OnToggled)
wxEND_EVENT_TABLE()
