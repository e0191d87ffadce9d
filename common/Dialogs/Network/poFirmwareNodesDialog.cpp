/*
 * Fills a three-column table once, in the constructor, and keeps just the pointer to the list
 * control: the nodes are read there and not stored, so each pointer passed in must be valid and
 * non-null during that call.
 */
#include "common/Dialogs/Network/poFirmwareNodesDialog.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

poFirmwareNodesDialog::poFirmwareNodesDialog(wxWindow* parent, const std::vector<poVRKNode*>& nodes)
    : poBaseDialog(parent, wxID_ANY, "Nodes that can be updated", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE, "dialogBox")
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(m_Panel, wxID_ANY, "The following can be updated to the latest firmware:"),
                0, wxALL, 5);
    // With the header hidden, the column titles set below do not show on screen.
    m_List = new wxListCtrl(m_Panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL, wxDefaultValidator, "listCtrl");
    SetDarkBackground(m_List);
    m_List->InsertColumn(0, "ID", wxLIST_FORMAT_LEFT, 100);
    m_List->InsertColumn(1, "Name", wxLIST_FORMAT_LEFT, 200);
    m_List->InsertColumn(2, "Current Firmware", wxLIST_FORMAT_LEFT, 100);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // An id of 0 shows as a dash, while 12 shows as "12".
        const uint32_t id = nodes[i]->GetId();
        const long row =
            m_List->InsertItem(static_cast<long>(i), id == 0 ? wxString("-") : wxString::Format("%u", id));
        m_List->SetItem(row, 1, nodes[i]->GetName());
        m_List->SetItem(row, 2, nodes[i]->GetSoftwareVersion());
        m_List->SetItemTextColour(row, GetLightGreyColour());
    }
    column->Add(m_List, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(new wxButton(m_Panel, wxID_OK, _("Ok")), 0, wxALL | wxALIGN_RIGHT, 10);
    m_Panel->SetSizer(column);
    FitDialog();
    // The fixed size comes after FitDialog so that it has the last word, and centring follows
    // because it depends on the final size.
    SetSize(600, 600);
    Centre();
}
