#include "common/Views/PlanView/poFilterCanvas.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luProperty.h"
#include "Library/object/luTrace.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterViewSupport.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"

#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(poFilterCanvas, wxPanel);

poFilterCanvas::poFilterCanvas() = default;

poFilterCanvas::poFilterCanvas(wxWindow* parent, wxWindowID id, luPool* pool, const wxString& name,
                               const wxString& filter)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
    m_FilterBox = new luFilterComboCtrl(this, ID_FILTER_BOX, pool ? pool->GetList() : nullptr, filter, true, true);
    m_Canvas = new poCanvas(this, ID_CANVAS, name);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_FilterBox, 0, wxEXPAND | wxALL, 2);
    sizer->Add(m_Canvas, 1, wxEXPAND | wxALL, 2);
    SetSizer(sizer);
    sizer->SetSizeHints(this);

    m_ObjectPool = pool;
    SetName(name);
    m_PoolUpdating = false;
    SetDarkBackground(this);
    SetLightForeground(this);
    SetDarkBackground(m_Canvas);
    SetLightForeground(m_Canvas);
    m_PoolEvents.Bind(luEVT_POOL_CHANGED, &poFilterCanvas::OnPoolChanged, this);
    m_PoolEvents.Bind(luEVT_OBJECT_DELETED, &poFilterCanvas::OnPoolDeleted, this);
    if (m_ObjectPool)
        m_ObjectPool->AddReference(&m_PoolEvents);
    // Made while the pool is in a bulk update (the arrangement read with a
    // show): the end of the update shows what the pool then holds.
    if (m_ObjectPool && m_ObjectPool->IsInBulkUpdate())
    {
        m_PoolUpdating = true;
        return;
    }
    // The aliases first: a filter may name properties by their labels.
    RegisterAliases();
    ShowFilterResult();
}

poFilterCanvas::~poFilterCanvas()
{
    if (m_ObjectPool && !m_ObjectPool->RemoveReference(&m_PoolEvents))
        luTrace("Remove Ref m_ObjectPool failed\n");
    m_ObjectPool = nullptr;
    if (m_Canvas)
        m_Canvas->ReleaseObjects();
}

void poFilterCanvas::DetachPool()
{
    if (m_ObjectPool)
        m_ObjectPool->RemoveReference(&m_PoolEvents);
    m_ObjectPool = nullptr;
    if (m_Canvas)
        m_Canvas->SetObjects(nullptr);
}

wxString poFilterCanvas::GetFilter() const
{
    return m_FilterBox ? m_FilterBox->GetBaseFilter() : wxString();
}

void poFilterCanvas::SetFilter(const wxString& filter)
{
    if (!m_FilterBox)
        return;
    m_FilterBox->SetBaseFilter(filter);
    ShowFilterResult();
    m_Canvas->Refresh(false);
}

void poFilterCanvas::GetTabInfo(poTabInfo& info) const
{
    info.Type = GetClassInfo()->GetClassName();
    info.Name = GetName();
    info.Filter = GetFilter();
    if (m_FilterBox)
        info.FilterHistory = m_FilterBox->GetFilterHistory();
    if (m_Canvas)
        m_Canvas->GetTabInfo(info);
}

void poFilterCanvas::SetTabInfo(const poTabInfo& info)
{
    if (m_Canvas)
        m_Canvas->SetTabInfo(info);
}

void poFilterCanvas::ShowFilterResult()
{
    if (!m_Canvas)
        return;
    if (!m_ObjectPool || !m_FilterBox)
    {
        m_Canvas->SetObjects(nullptr);
        return;
    }
    m_Canvas->SetObjects(m_FilterBox->GetFilteredList());
}

void poFilterCanvas::RegisterAliases()
{
    if (m_ObjectPool && m_FilterBox)
        poFilterViewSupport::RegisterAliases(*m_ObjectPool->GetList(), m_FilterBox, &m_KnownKinds);
}

void poFilterCanvas::OnFilterApply(wxCommandEvent&)
{
    ShowFilterResult();
    luTrace("%s", static_cast<const char*>(_("Filter Change\n").utf8_str()));
}

void poFilterCanvas::OnFilterOpenNew(wxCommandEvent& event)
{
    poFilterViewSupport::HandOverRecord(this, event, [this](poTabInfo& info) { GetTabInfo(info); });
}

void poFilterCanvas::OnPoolChanged(wxCommandEvent& event)
{
    if (!m_ObjectPool)
        return;
    switch (event.GetInt())
    {
    case luID_POOL_BEGIN_UPDATE: m_PoolUpdating = true; return;
    case luID_POOL_END_UPDATE:
        m_PoolUpdating = false;
        RegisterAliases();
        ShowFilterResult();
        return;
    case luID_POOL_OBJECT_REMOVED:
        // The object may be deleted right after this notice: the canvas
        // lets go of it at once, in a bulk update too. What the others show
        // and whether they pass the filter stays as it was, so the filter
        // does not run again: removing thousands of objects one after
        // another costs each one a search, not a filter of the show.
        // An object the pool still holds once more stays.
        if (!m_ObjectPool->Contains(static_cast<luObjectWithProperties*>(event.GetClientData())))
            m_Canvas->RemoveObject(static_cast<luObjectWithProperties*>(event.GetClientData()));
        return;
    case luID_POOL_CLEARED:
        // The objects may all be deleted right after this notice.
        if (m_PoolUpdating)
        {
            m_Canvas->SetObjects(nullptr);
            return;
        }
        break;
    default: break;
    }
    if (m_PoolUpdating)
        return;
    RegisterAliases();
    ShowFilterResult();
}

void poFilterCanvas::OnPoolDeleted(wxCommandEvent& event)
{
    if (event.GetEventObject() == m_ObjectPool)
    {
        m_ObjectPool = nullptr;
        if (m_Canvas)
            m_Canvas->SetObjects(nullptr);
    }
}

// clang-format off
wxBEGIN_EVENT_TABLE(poFilterCanvas, wxPanel)
    EVT_COMMAND(wxID_ANY, luEVT_FILTER_APPLY, poFilterCanvas::OnFilterApply)
    EVT_COMMAND(wxID_ANY, luEVT_FILTER_OPEN_NEW, poFilterCanvas::OnFilterOpenNew)
wxEND_EVENT_TABLE()
