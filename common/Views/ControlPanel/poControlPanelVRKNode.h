#pragma once

#include <wx/panel.h>

class poVRKNode;
class wxBoxSizer;
class wxButton;
class wxStaticText;

// The control panel of the maker's nodes and switches: the node's name,
// "Identify" and "Test Connection" for every selected node, and, for a
// node that reports RDM support, one row per port (up to eight) that
// switches RDM on or off and starts a full or additional discovery. It
// only sends requests through the node; the answers come back through the
// network model. GUI thread.
class poControlPanelVRKNode : public wxPanel
{
public:
    static constexpr int kRows = 8;
    enum
    {
        ID_IDENTIFY = 6000,
        ID_TEST_CONNECTION = 6001,
        ID_ENABLE_RDM = 6002,      // 6002-6009
        ID_RDM_DISCOVERY = 6010,   // 6010-6017
        ID_RDM_ADDITIONAL = 6018,  // 6018-6025
        ID_CABLE_TEST = 6027,      // 6027-6034, the switch panel
    };

    poControlPanelVRKNode() = default;
    explicit poControlPanelVRKNode(wxWindow* parent);
    ~poControlPanelVRKNode() override;

    // Retargets the panel; null changes nothing but the layout.
    void SetNode(poVRKNode* node);
    poVRKNode* GetNode() const { return m_Node; }
    // The node is leaving the show: the panel keeps no target.
    void ForgetObject(const wxObject* object);
    // Reads the port's RDM mode again into its row.
    void UpdatePortRow(int index);

    wxStaticText* GetTitle() const { return m_TitleText; }
    wxButton* GetEnableRdmButton(int row) const { return m_EnableRdmButtons[row]; }
    wxButton* GetDiscoveryButton(int row) const { return m_RdmDiscoveryButtons[row]; }
    wxButton* GetAdditionalDiscoveryButton(int row) const { return m_RdmAdditionalDiscoveryButtons[row]; }
    bool IsRowShown(int row) const;

protected:
    void OnButton(wxCommandEvent& event);
    // The switch panel's cable-test buttons.
    virtual void OnOtherButton(int id) { (void)id; }

    poVRKNode* m_Node = nullptr;
    wxStaticText* m_TitleText = nullptr;
    wxButton* m_EnableRdmButtons[kRows] = {};
    wxButton* m_RdmDiscoveryButtons[kRows] = {};
    wxButton* m_RdmAdditionalDiscoveryButtons[kRows] = {};
    wxBoxSizer** m_PortRowSizers = nullptr;
    wxBoxSizer* m_Sizer = nullptr;

private:
    // Every selected object of the pool that speaks the node protocol.
    static void ForSelectedNodes(void (*action)(poVRKNode*));
    void SendRdmMode(int row, int mode);

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poControlPanelVRKNode);
    wxDECLARE_EVENT_TABLE();
};
