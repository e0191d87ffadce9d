/*
 * Shows the images of an image list as named rows and keeps the caller's int in step with the row
 * selected. The constructor preselects the row that int holds; later selections reach
 * OnItemSelected, which writes the row's index back.
 */
#include "Library/Wizard/luWizardPageBitmap.h"

#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

luWizardPageBitmap::luWizardPageBitmap(luWizard* wizard, int id, luWizardPage* previous, int* selection,
                                       const wxString& label, const wxArrayString& names, wxImageList* images,
                                       const wxString& title)
    : luWizardPage(wizard, id, previous, title), m_Selection(selection)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, label), 0, wxTOP, 10);

    wxListCtrl* list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    list->InsertColumn(0, _("Bitmap"), wxLIST_FORMAT_LEFT);
    // SetImageList leaves the images with the caller, so they must outlive the list.
    list->SetImageList(images, wxIMAGE_LIST_SMALL);
    const int count = images ? images->GetImageCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        // A row without a name of its own stays empty rather than reading
        // past the names given.
        const wxString name = static_cast<size_t>(i) < names.size() ? names[i] : wxString();
        list->InsertItem(i, name, i);
    }
    list->SetColumnWidth(0, wxLIST_AUTOSIZE);
    column->Add(list, 1, wxEXPAND | wxALL, 5);

    PlaceColumn(column);

    // With 3 images, a stored -1 or 3 selects no row and stays as it is.
    if (m_Selection && *m_Selection >= 0 && *m_Selection < count)
        list->SetItemState(*m_Selection, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Set only after the preselection, as OnItemSelected ignores events while m_List is null.
    m_List = list;
}

void luWizardPageBitmap::OnItemSelected(wxListEvent& event)
{
    if (!m_List || !m_Selection)
        return;
    *m_Selection = static_cast<int>(event.GetIndex());
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(luWizardPageBitmap, luWizardPage)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, luWizardPageBitmap::OnItemSelected)
wxEND_EVENT_TABLE()
