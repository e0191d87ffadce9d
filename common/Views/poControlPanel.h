#pragma once

#include <wx/panel.h>

#include <unordered_set>
#include <vector>

class luObjectWithProperties;
class luObjectWithReference;
class poControlPanelFixture;
class poControlPanelRdmDevice;
class poRdmDeviceResponseEvent;
class poControlPanelScene;
class poControlPanelUniverse;
class poControlPanelVRKNode;
class poControlPanelVRKSwitch8QM;
class wxBoxSizer;

// The control pane of the main window: it shows the control panel of the
// first selected object of the show's pool (fixture, universe, RDM device,
// scene, a node, an 8-port switch selected alone) or an empty panel. It watches the
// selection of every pool object and changes the panel at most once per
// 100 ms of main-timer time; panels are made when first needed and kept.
// Every tick reaches the fixture panel, so that a fixture test runs on
// while another panel shows. RDM device responses go to the RDM device
// panel or the fixture panel, whichever shows. A panel never keeps an
// object that leaves the show, and a panel whose object left is hidden at
// once. GUI thread.
class poControlPanel : public wxPanel
{
public:
    poControlPanel() = default;
    poControlPanel(wxWindow* parent, wxWindowID id);
    ~poControlPanel() override;

    // The main timer's tick with the elapsed milliseconds.
    void OnTick(int milliseconds);
    // Shows the panel of the current selection at once (nothing while the
    // pane is hidden).
    void UpdatePanel();
    // The show is gone and its library may go next: every panel lets go of
    // its objects and of the library modes its rows were built from.
    void ForgetShow() { ForgetObject(nullptr); }

    wxWindow* GetCurrentPanel() const { return m_CurrentPanel; }
    poControlPanelFixture* GetFixturePanel() const { return m_FixturePanel; }
    poControlPanelUniverse* GetUniversePanel() const { return m_UniversePanel; }
    poControlPanelRdmDevice* GetRdmDevicePanel() const { return m_RdmDevicePanel; }
    poControlPanelVRKNode* GetNodePanel() const { return m_NodePanel; }
    poControlPanelVRKSwitch8QM* GetSwitchPanel() const { return m_SwitchPanel; }
    poControlPanelScene* GetScenePanel() const { return m_ScenePanel; }
    wxPanel* GetEmptyPanel() const { return m_EmptyPanel; }
    // The object the current panel controls, or null (none, or the empty
    // panel).
    const wxObject* GetShownObject() const;
    // How many times a panel was chosen (tests count the updates).
    int GetUpdateCount() const { return m_UpdateCount; }
    // The least size a panel is laid out at, however small the pane is
    // made (more where the panel's own minimum size asks for it): below it
    // the toolkit would get scroll bars and sliders at a negative size.
    // What does not fit is cut off at the pane's edge.
    static wxSize GetLeastPanelSize() { return wxSize(120, 90); }

    // Lays the shown panel out over the pane, at least at the least size.
    bool Layout() override;

private:
    void OnPoolChanged(wxCommandEvent& event);
    void OnSelectionChanged(wxCommandEvent& event);
    void OnPropertyChanged(wxCommandEvent& event);
    void OnObjectDeleted(wxCommandEvent& event);
    void OnRdmDeviceResponse(poRdmDeviceResponseEvent& event);
    void Register(luObjectWithReference* object);
    void Unregister(luObjectWithReference* object);
    void RegisterAgainWithPool();
    // Registers with an object the pool took with a notice.
    void RegisterAdded(luObjectWithProperties* object);
    // Every panel lets the object go (null: every object).
    void ForgetObject(const wxObject* object);
    // Hides the current panel when its object is gone.
    void HidePanelWithoutObject();
    wxWindow* ChoosePanel();
    void ShowPanel(wxWindow* panel);

    wxWindow* m_CurrentPanel = nullptr;
    poControlPanelFixture* m_FixturePanel = nullptr;
    poControlPanelUniverse* m_UniversePanel = nullptr;
    poControlPanelRdmDevice* m_RdmDevicePanel = nullptr;
    poControlPanelVRKNode* m_NodePanel = nullptr;
    poControlPanelVRKSwitch8QM* m_SwitchPanel = nullptr;
    poControlPanelScene* m_ScenePanel = nullptr;
    wxPanel* m_EmptyPanel = nullptr;
    bool m_SelectionPending = false;
    int m_ElapsedMs = 0;
    wxBoxSizer* m_Sizer = nullptr;
    bool m_PoolUpdating = false;
    // The objects added with a notice during the bulk update: an update
    // that only added (a slice of received data) ends by taking these in,
    // not by looking at the whole show again.
    std::vector<luObjectWithProperties*> m_AddedInUpdate;
    int m_UpdateCount = 0;
    // The objects the host registered with, so that it leaves each of them
    // when it goes.
    std::unordered_set<luObjectWithReference*> m_Registered;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poControlPanel);
    wxDECLARE_EVENT_TABLE();
};
