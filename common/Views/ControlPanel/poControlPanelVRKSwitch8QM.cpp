/*
 * Adds one cable-test button per switch port to the node panel and answers their clicks through
 * OnOtherButton, which the base class calls for identifiers it does not handle.
 */
#include "common/Views/ControlPanel/poControlPanelVRKSwitch8QM.h"

#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"

#include <wx/button.h>
#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(poControlPanelVRKSwitch8QM, poControlPanelVRKNode);

poControlPanelVRKSwitch8QM::poControlPanelVRKSwitch8QM(wxWindow* parent) : poControlPanelVRKNode(parent)
{
    // Captions count from 1 and identifiers from 0: "Test Port 3" gets 6027 + 2 = 6029.
    for (int k = 1; k <= kRows; ++k)
    {
        wxButton* button = new wxButton(this, ID_CABLE_TEST + k - 1, wxString::Format("Test Port %d", k),
                                        wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
        m_Sizer->Add(button, 0, wxALL, 5);
    }
    SetAutoLayout(true);
    Layout();
}

void poControlPanelVRKSwitch8QM::OnOtherButton(int id)
{
    if (id < ID_CABLE_TEST || id >= ID_CABLE_TEST + kRows)
        return;
    // The cast yields null for a forgotten node or another node type, and the click then does
    // nothing. The test gets the zero-based port, 2 for 6029.
    if (poVRKSwitch8QM* device = dynamic_cast<poVRKSwitch8QM*>(m_Node))
        device->StartCableTest(id - ID_CABLE_TEST);
}
