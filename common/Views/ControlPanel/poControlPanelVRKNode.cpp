/*
 * Shows one node and sends it RDM requests port by port, while Identify and Test Connection go to
 * the selected nodes of the pool. The constructor builds eight port rows and hides them; SetNode
 * then shows as many as the node needs and UpdatePortRow fills them from the node's current mode.
 * Clicks arrive in OnButton, which works out the action and the row from the identifier.
 * Identifiers it does not know go to the virtual OnOtherButton, where a derived panel adds its own
 * buttons.
 */
#include "common/Views/ControlPanel/poControlPanelVRKNode.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(poControlPanelVRKNode, wxPanel);

// A derived panel inherits this table, so its buttons reach OnButton too without a table of their
// own.
wxBEGIN_EVENT_TABLE(poControlPanelVRKNode, wxPanel)
    EVT_BUTTON(wxID_ANY, poControlPanelVRKNode::OnButton)
wxEND_EVENT_TABLE()

poControlPanelVRKNode::poControlPanelVRKNode(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    SetDarkBackground(this);
    SetLightForeground(this);
    m_Sizer = new wxBoxSizer(wxVERTICAL);
    m_TitleText = new wxStaticText(this, wxID_STATIC, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                   "staticText");
    m_TitleText->SetForegroundColour(GetLightGreyColour());
    m_TitleText->SetFont(GetBoldFont());
    m_Sizer->Add(m_TitleText, 0, wxALIGN_CENTER, 0);
    m_Sizer->Add(new wxButton(this, ID_IDENTIFY, _("Identify")), 0, wxALL, 5);
    m_Sizer->Add(new wxButton(this, ID_TEST_CONNECTION, _("Test Connection")), 0, wxALL, 5);

    // The panel owns just this array of pointers; the row sizers in it belong to m_Sizer once
    // added.
    m_PortRowSizers = new wxBoxSizer*[kRows];
    for (int row = 0; row < kRows; ++row)
    {
        wxBoxSizer* rowSizer = new wxBoxSizer(wxHORIZONTAL);
        wxStaticText* label = new wxStaticText(this, wxID_STATIC, wxString::Format("Port %d", row + 1));
        label->SetForegroundColour(GetLightGreyColour());
        label->SetFont(GetBoldFont());
        rowSizer->Add(label, 0, wxALIGN_CENTER_VERTICAL, 0);
        m_EnableRdmButtons[row] = new wxButton(this, ID_ENABLE_RDM + row, _("Enable RDM"));
        m_RdmDiscoveryButtons[row] = new wxButton(this, ID_RDM_DISCOVERY + row, _("RDM Disc."));
        m_RdmAdditionalDiscoveryButtons[row] = new wxButton(this, ID_RDM_ADDITIONAL + row, _("RDM Add. Disc."));
        rowSizer->Add(m_EnableRdmButtons[row], 0, wxALL, 5);
        rowSizer->Add(m_RdmDiscoveryButtons[row], 0, wxALL, 5);
        rowSizer->Add(m_RdmAdditionalDiscoveryButtons[row], 0, wxALL, 5);
        m_Sizer->Add(rowSizer, 0, 0, 0);
        m_PortRowSizers[row] = rowSizer;
        // A row stays hidden until SetNode finds a port for it, so a panel without a node shows
        // none.
        m_Sizer->Hide(rowSizer);
    }
    SetSizer(m_Sizer);
    SetAutoLayout(true);
    Layout();
}

poControlPanelVRKNode::~poControlPanelVRKNode()
{
    // Frees the array alone, as the sizers go with the window's main sizer. After the default
    // constructor the pointer is null, which delete[] accepts.
    delete[] m_PortRowSizers;
}

bool poControlPanelVRKNode::IsRowShown(int row) const
{
    // The null test comes first because a default-constructed panel has neither rows nor a main
    // sizer.
    return m_PortRowSizers && row >= 0 && row < kRows && m_Sizer->IsShown(m_PortRowSizers[row]);
}

void poControlPanelVRKNode::SetNode(poVRKNode* node)
{
    if (node)
    {
        m_Node = node;
        // With RDM on, 24 ports show 8 rows and 2 ports show 2; with RDM off no row shows. The
        // cast hands std::min a temporary, so that no reference is bound to the constant kRows
        // itself.
        const int visible = node->IsRdmOn() ? std::min(node->GetPortCount(), int(kRows)) : 0;
        m_TitleText->SetLabelText(node->GetName());
        for (int row = 0; row < kRows; ++row)
        {
            m_Sizer->Show(m_PortRowSizers[row], row < visible, true);
            if (row < visible)
                UpdatePortRow(row);
        }
    }
    Layout();
}

void poControlPanelVRKNode::ForgetObject(const wxObject* object)
{
    // A null object must stop here, or it would match the null target of an empty panel.
    if (!object || object != static_cast<const wxObject*>(m_Node))
        return;
    m_Node = nullptr;
    m_TitleText->SetLabel(wxEmptyString);
    for (int row = 0; row < kRows; ++row)
        m_Sizer->Show(m_PortRowSizers[row], false, true);
    Layout();
}

void poControlPanelVRKNode::UpdatePortRow(int index)
{
    if (!m_Node || !m_Node->GetPort(index) || index >= kRows)
        return;
    // Any mode other than off counts as on, so a port in a discovery mode offers "Disable RDM" and
    // keeps its discovery buttons enabled.
    const bool on = m_Node->GetPortRdmControlMode(index) != poRDM_CONTROL_OFF;
    m_EnableRdmButtons[index]->SetLabel(on ? _("Disable RDM") : _("Enable RDM"));
    m_RdmDiscoveryButtons[index]->Enable(on);
    m_RdmAdditionalDiscoveryButtons[index]->Enable(on);
}

// Works on the pool's selection and not on m_Node, so the shown node is reached only if it is
// selected. The action is a plain function pointer, so a lambda passed here cannot capture
// anything.
void poControlPanelVRKNode::ForSelectedNodes(void (*action)(poVRKNode*))
{
    if (!g_Pool)
        return;
    luObjectWithPropertiesPool items;
    g_Pool->QueryInto(&items, "GenericDescription==Network Item");
    for (size_t i = 0; i < items.GetCount(); ++i)
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(items[i]);
        if (node && node->IsSelected() && node->SpeaksNodeProtocol())
            action(node);
    }
}

void poControlPanelVRKNode::SendRdmMode(int row, int mode)
{
    if (!m_Node || !m_Node->GetPort(row))
        return;
    m_Node->SendPortRdmControl(mode, row);
    // Reads the mode back from the node object and not from the argument, so the row shows what
    // the node holds right after the request.
    UpdatePortRow(row);
}

void poControlPanelVRKNode::OnButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == ID_IDENTIFY)
        ForSelectedNodes([](poVRKNode* node) { node->SendIdentify(); });
    else if (id == ID_TEST_CONNECTION)
        ForSelectedNodes([](poVRKNode* node) { node->StartConnectionTest(); });
    else if (id >= ID_ENABLE_RDM && id < ID_ENABLE_RDM + kRows)
    {
        const int row = id - ID_ENABLE_RDM;
        if (!m_Node || !m_Node->GetPort(row))
            return;
        if (m_Node->GetPortRdmControlMode(row) == poRDM_CONTROL_OFF)
        {
            // Switching a port on also sets the global RDM flag before the request goes out;
            // switching it off leaves the flag alone, as other ports may still use RDM.
            g_RdmEnabled = true;
            SendRdmMode(row, poRDM_CONTROL_ON);
        }
        else
            SendRdmMode(row, poRDM_CONTROL_OFF);
    }
    else if (id >= ID_RDM_DISCOVERY && id < ID_RDM_ADDITIONAL + kRows)
    {
        if (!m_Node)
            return;
        g_RdmEnabled = true;
        // The two discovery ranges must stay adjacent, because one condition covers both and this
        // line splits them: 6012 is a full discovery on row 2, 6020 an additional one on the same
        // row.
        const bool full = id < ID_RDM_ADDITIONAL;
        SendRdmMode(id - (full ? ID_RDM_DISCOVERY : ID_RDM_ADDITIONAL),
                    full ? poRDM_CONTROL_FULL_DISCOVERY : poRDM_CONTROL_ADDITIONAL_DISCOVERY);
    }
    else
        OnOtherButton(id);
}
