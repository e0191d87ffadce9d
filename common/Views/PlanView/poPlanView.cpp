/*
 * Keeps a canvas filled with the objects of a pool. The constructor subscribes a separate event
 * handler to the pool, and its notices lead to a full reload, to the removal of one object or to a
 * change of the bulk-update depth. Reloads asked for by notices wait until that depth is 0, while
 * removals are passed on at once. After DetachPool, or once the pool reports its own deletion, the
 * pool pointer is null and the canvas is emptied.
 */
#include "common/Views/PlanView/poPlanView.h"

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Views/PlanView/poCanvas.h"

#include <wx/sizer.h>

poPlanView::poPlanView(wxWindow* parent, luPool* pool, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), m_Pool(pool)
{
    SetDarkBackground(this);
    m_Canvas = new poCanvas(this, 6000);
    SetDarkBackground(m_Canvas);
    SetLightForeground(m_Canvas);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Canvas, 1, wxEXPAND);
    SetSizer(sizer);
    m_PoolEvents.Bind(luEVT_POOL_CHANGED, &poPlanView::OnPoolChanged, this);
    m_PoolEvents.Bind(luEVT_OBJECT_DELETED, &poPlanView::OnPoolDeleted, this);
    if (m_Pool)
        m_Pool->AddReference(&m_PoolEvents);
    Reload();
}

poPlanView::~poPlanView()
{
    DetachPool();
}

void poPlanView::DetachPool()
{
    // The handler is a member and dies with the view, so the pool must drop it first.
    if (m_Pool)
        m_Pool->RemoveReference(&m_PoolEvents);
    m_Pool = nullptr;
    m_Canvas->SetObjects(nullptr);
}

void poPlanView::Reload()
{
    if (!m_Pool)
    {
        m_Canvas->SetObjects(nullptr);
        return;
    }
    m_Canvas->SetObjects(m_Pool->GetList());
}

void poPlanView::OnPoolChanged(wxCommandEvent& event)
{
    switch (event.GetInt())
    {
    case luID_POOL_BEGIN_UPDATE: ++m_BulkDepth; break;
    // Nested updates reload once: two begins and two ends take the depth through 2 and 1 to 0.
    case luID_POOL_END_UPDATE:
        if (m_BulkDepth > 0)
            --m_BulkDepth;
        if (m_BulkDepth == 0)
            Reload();
        break;
    case luID_POOL_OBJECT_REMOVED:
        // The object may be deleted right after this notice: the canvas
        // lets go of it at once, in a bulk update too, and keeps the others
        // as they are. An object the pool still holds once more stays.
        if (m_Pool && !m_Pool->Contains(static_cast<luObjectWithProperties*>(event.GetClientData())))
            m_Canvas->RemoveObject(static_cast<luObjectWithProperties*>(event.GetClientData()));
        break;
    case luID_POOL_OBJECT_ADDED:
    case luID_POOL_CLEARED:
    case luID_POOL_REFRESH:
        if (m_BulkDepth == 0)
            Reload();
        break;
    default: break;
    }
    event.Skip();
}

void poPlanView::OnPoolDeleted(wxCommandEvent& event)
{
    if (event.GetEventObject() == m_Pool)
    {
        m_Pool = nullptr;
        m_Canvas->SetObjects(nullptr);
    }
}
