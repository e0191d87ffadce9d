#include "common/Views/poControlPanel.h"

#include "Library/Controls/luKeyboardFocus.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceResponseEvent.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/Views/ControlPanel/poControlPanelFixture.h"
#include "common/Views/ControlPanel/poControlPanelRdmDevice.h"
#include "common/Views/ControlPanel/poControlPanelScene.h"
#include "common/Views/ControlPanel/poControlPanelUniverse.h"
#include "common/Views/ControlPanel/poControlPanelVRKNode.h"
#include "common/Views/ControlPanel/poControlPanelVRKSwitch8QM.h"


#include <wx/sizer.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(poControlPanel, wxPanel);

wxBEGIN_EVENT_TABLE(poControlPanel, wxPanel)
    EVT_COMMAND(wxID_ANY, luEVT_POOL_CHANGED, poControlPanel::OnPoolChanged)
    EVT_COMMAND(wxID_ANY, luEVT_PROPERTY_CHANGED, poControlPanel::OnPropertyChanged)
    EVT_COMMAND(wxID_ANY, luEVT_OBJECT_SELECTED, poControlPanel::OnSelectionChanged)
    EVT_COMMAND(wxID_ANY, luEVT_OBJECT_DESELECTED, poControlPanel::OnSelectionChanged)
    EVT_COMMAND(wxID_ANY, luEVT_OBJECT_DELETED, poControlPanel::OnObjectDeleted)
    EVT_RDM_DEVICE_RESPONSE(poControlPanel::OnRdmDeviceResponse)
wxEND_EVENT_TABLE()

namespace
{
// A panel is chosen at most this often while the selection changes.
const int kUpdateInterval = 100;
} // namespace

poControlPanel::poControlPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(300, 60), wxTAB_TRAVERSAL | wxNO_BORDER, "ControlPanel")
{
    if (g_Pool)
        g_Pool->AddReference(this);
    SetLightForeground(this);
    SetDarkBackground(this);
    m_EmptyPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                               "panel");
    m_Sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_Sizer);
    // Docking and sizers keep the pane at least this size; where they do
    // not (a sash dragged far, a floating pane), Layout still does.
    SetMinSize(GetLeastPanelSize());
    // Objects already in the pool (a pane made after the show was loaded).
    RegisterAgainWithPool();
}

poControlPanel::~poControlPanel()
{
    if (g_Pool)
        g_Pool->RemoveReference(this);
    for (luObjectWithReference* object : m_Registered)
        object->RemoveReference(this);
    m_Registered.clear();
}

void poControlPanel::Register(luObjectWithReference* object)
{
    if (!object)
        return;
    object->AddReference(this);
    m_Registered.insert(object);
}

void poControlPanel::Unregister(luObjectWithReference* object)
{
    if (!object)
        return;
    object->RemoveReference(this);
    m_Registered.erase(object);
}

void poControlPanel::RegisterAgainWithPool()
{
    if (!g_Pool)
        return;
    const luObjectWithPropertiesPool* objects = g_Pool->GetList();
    for (size_t i = 0; i < objects->GetCount(); ++i)
    {
        luObjectWithProperties* object = (*objects)[i];
        // An object added selected within a bulk update was selected
        // before the pane heard of it.
        if (m_Registered.count(object) == 0 && object->IsSelected())
            m_SelectionPending = true;
        Unregister(object);
        Register(object);
    }
}

void poControlPanel::RegisterAdded(luObjectWithProperties* object)
{
    // A notice may arrive late, after the object has gone again: only an
    // object the pool still holds is touched.
    if (!object || !g_Pool || !g_Pool->Contains(object))
        return;
    // Add Fixture selects what it made before the show holds it: that
    // selection was never heard.
    if (object->IsSelected())
        m_SelectionPending = true;
    Register(object);
}

void poControlPanel::OnPoolChanged(wxCommandEvent& event)
{
    luObjectWithProperties* object = static_cast<luObjectWithProperties*>(event.GetClientData());
    switch (event.GetInt())
    {
    case luID_POOL_OBJECT_ADDED:
        if (m_PoolUpdating)
        {
            if (object)
                m_AddedInUpdate.push_back(object);
        }
        else
            RegisterAdded(object);
        break;
    case luID_POOL_OBJECT_REMOVED:
        // A panel lets go of an object leaving the show, also inside a bulk
        // update: it may be deleted right after. An object deleted since
        // has left m_Registered with its farewell and is not touched.
        ForgetObject(object);
        if (!m_PoolUpdating && m_Registered.count(object) != 0)
            Unregister(object);
        HidePanelWithoutObject();
        break;
    case luID_POOL_CLEARED:
        ForgetObject(nullptr);
        HidePanelWithoutObject();
        break;
    case luID_POOL_BEGIN_UPDATE:
        m_PoolUpdating = true;
        m_AddedInUpdate.clear();
        break;
    case luID_POOL_END_UPDATE:
    {
        m_PoolUpdating = false;
        std::vector<luObjectWithProperties*> added;
        added.swap(m_AddedInUpdate);
        if (luPool::EndsAdditionsOnly(event))
        {
            for (luObjectWithProperties* object : added)
                RegisterAdded(object);
        }
        else
            RegisterAgainWithPool();
        break;
    }
    case luID_POOL_REFRESH:
        if (!m_PoolUpdating)
            RegisterAgainWithPool();
        break;
    default:
        break;
    }
}

void poControlPanel::OnSelectionChanged(wxCommandEvent&)
{
    m_SelectionPending = true;
}

void poControlPanel::OnPropertyChanged(wxCommandEvent&) {}

void poControlPanel::OnObjectDeleted(wxCommandEvent& event)
{
    wxObject* gone = event.GetEventObject();
    ForgetObject(gone);
    // The object is being destroyed: its list of handlers goes with it.
    m_Registered.erase(static_cast<luObjectWithReference*>(gone));
    HidePanelWithoutObject();
}

const wxObject* poControlPanel::GetShownObject() const
{
    if (!m_CurrentPanel)
        return nullptr;
    if (m_CurrentPanel == m_FixturePanel)
        return m_FixturePanel->GetShownFixture();
    if (m_CurrentPanel == m_UniversePanel)
        return m_UniversePanel->GetUniverse();
    if (m_CurrentPanel == m_RdmDevicePanel)
        return m_RdmDevicePanel->GetRdmDevice();
    if (m_CurrentPanel == m_ScenePanel)
        return m_ScenePanel->GetScene();
    if (m_CurrentPanel == m_NodePanel)
        return m_NodePanel->GetNode();
    if (m_CurrentPanel == m_SwitchPanel)
        return m_SwitchPanel->GetNode();
    return nullptr;
}

void poControlPanel::HidePanelWithoutObject()
{
    // A panel whose object left the show would go on showing its title and
    // controls, and its buttons would still act (on whatever is selected):
    // it goes at once, and the next tick shows the panel of what is still
    // selected, if anything.
    if (!m_CurrentPanel || m_CurrentPanel == m_EmptyPanel || !m_CurrentPanel->IsShown() || GetShownObject())
        return;
    m_CurrentPanel->Hide();
    m_SelectionPending = true;
}

void poControlPanel::OnRdmDeviceResponse(poRdmDeviceResponseEvent& event)
{
    // A posted response may arrive after its device was deleted: the
    // event's object is compared, never followed, until it is found among
    // the objects the host still watches.
    const wxObject* sender = event.GetEventObject();
    poRdmDevice* device = nullptr;
    for (luObjectWithReference* object : m_Registered)
    {
        if (static_cast<const wxObject*>(object) == sender)
        {
            device = dynamic_cast<poRdmDevice*>(object);
            break;
        }
    }
    if (!device)
        return;
    if (m_RdmDevicePanel && m_CurrentPanel == m_RdmDevicePanel)
        m_RdmDevicePanel->HandleRdmResponse(device, event);
    else if (m_FixturePanel && m_CurrentPanel == m_FixturePanel)
        m_FixturePanel->OnRdmDeviceResponse(device, event);
}

void poControlPanel::ForgetObject(const wxObject* object)
{
    if (!object)
    {
        // Every object may be gone: each panel forgets its own.
        if (m_UniversePanel)
            m_UniversePanel->ForgetObject(m_UniversePanel->GetUniverse());
        if (m_RdmDevicePanel)
            m_RdmDevicePanel->ForgetObject(nullptr);
        if (m_ScenePanel && m_ScenePanel->GetScene())
            m_ScenePanel->ForgetObject(m_ScenePanel->GetScene());
        for (poControlPanelVRKNode* panel : {m_NodePanel, static_cast<poControlPanelVRKNode*>(m_SwitchPanel)})
        {
            if (panel && panel->GetNode())
                panel->ForgetObject(panel->GetNode());
        }
        if (m_FixturePanel)
            m_FixturePanel->ForgetObject(nullptr);
        return;
    }
    if (m_FixturePanel)
        m_FixturePanel->ForgetObject(object);
    if (m_UniversePanel)
        m_UniversePanel->ForgetObject(object);
    if (m_RdmDevicePanel)
        m_RdmDevicePanel->ForgetObject(object);
    if (m_ScenePanel)
        m_ScenePanel->ForgetObject(object);
    if (m_NodePanel)
        m_NodePanel->ForgetObject(object);
    if (m_SwitchPanel)
        m_SwitchPanel->ForgetObject(object);
}

void poControlPanel::OnTick(int milliseconds)
{
    m_ElapsedMs += milliseconds;
    if (m_SelectionPending && m_ElapsedMs >= kUpdateInterval)
    {
        UpdatePanel();
        m_ElapsedMs = 0;
        m_SelectionPending = false;
    }
    // A fixture test runs on while another panel shows or the pane is
    // hidden.
    if (m_FixturePanel)
        m_FixturePanel->OnTick(milliseconds);
}

wxWindow* poControlPanel::ChoosePanel()
{
    luObjectWithProperties* first = g_Pool->FindFirstSelected(wxEmptyString);
    const wxString className = first->GetClassInfo()->GetClassName();
    if (className == "poFixture")
    {
        if (!m_FixturePanel)
            m_FixturePanel = new poControlPanelFixture(this);
        m_FixturePanel->SetFixture(static_cast<poFixture*>(first));
        return m_FixturePanel;
    }
    if (className == "poUniverse")
    {
        if (!m_UniversePanel)
            m_UniversePanel = new poControlPanelUniverse(this, nullptr);
        m_UniversePanel->SetUniverse(static_cast<poUniverse*>(first));
        return m_UniversePanel;
    }
    if (className == "poRdmDevice")
    {
        if (!m_RdmDevicePanel)
            m_RdmDevicePanel = new poControlPanelRdmDevice(this, 0);
        m_RdmDevicePanel->SetRdmDevice(static_cast<poRdmDevice*>(first));
        return m_RdmDevicePanel;
    }
    if (className == "poScene")
    {
        if (!m_ScenePanel)
            m_ScenePanel = new poControlPanelScene(this);
        m_ScenePanel->SetScene(static_cast<poScene*>(first));
        return m_ScenePanel;
    }
    poVRKNode* node = dynamic_cast<poVRKNode*>(first);
    if (!node)
        return m_EmptyPanel;
    luObjectWithPropertiesPool selected;
    g_Pool->QuerySelectedInto(&selected, wxEmptyString);
    if (className == "poVRKSwitch8QM" && selected.GetCount() == 1)
    {
        if (!m_SwitchPanel)
            m_SwitchPanel = new poControlPanelVRKSwitch8QM(this);
        m_SwitchPanel->SetNode(node);
        return m_SwitchPanel;
    }
    if (!m_NodePanel)
        m_NodePanel = new poControlPanelVRKNode(this);
    m_NodePanel->SetNode(node);
    return m_NodePanel;
}

void poControlPanel::UpdatePanel()
{
    if (!IsShown() || !g_Pool)
        return;
    if (!g_Pool->FindFirstSelected(wxEmptyString))
    {
        if (m_CurrentPanel)
            m_CurrentPanel->Hide();
        return;
    }
    ++m_UpdateCount;
    // Panels are made hidden, so that a new one does not flash in the
    // corner before the sizer places it.
    // The keyboard stays where the user has it, on the plan view whose
    // click selected the object for instance, unless it was in this pane.
    // While a question stands in front of the main window (the plan's
    // delete question, asked before this pane's tick), the keys go back to
    // the main window's own focus widget when it goes: that one is kept as
    // well.
    luKeyboardFocus kept(this);
    Freeze();
    wxWindow* previous = m_CurrentPanel;
    wxWindow* chosen = ChoosePanel();
    if (previous && previous != chosen)
        previous->Hide();
    ShowPanel(chosen);
    Thaw();
    kept.Restore();
}

void poControlPanel::ShowPanel(wxWindow* panel)
{
    m_CurrentPanel = panel;
    m_CurrentPanel->Show();
    m_Sizer->Clear(false);
    m_Sizer->Add(m_CurrentPanel, 1, wxEXPAND, 0);
    SetAutoLayout(true);
    Layout();
}

bool poControlPanel::Layout()
{
    if (!m_Sizer)
        return wxPanel::Layout();
    // A panel that needs more room than the least size says so by its own
    // minimum size (the universe keypad cannot scroll sideways).
    const wxSize client = GetClientSize();
    wxSize least = GetLeastPanelSize();
    if (m_CurrentPanel)
        least.IncTo(m_CurrentPanel->GetMinSize());
    m_Sizer->SetDimension(wxPoint(0, 0), wxSize(std::max(client.x, least.x), std::max(client.y, least.y)));
    return true;
}
