#include "common/PoltraMainFrame/poPropertyGridWithPool.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"

wxIMPLEMENT_DYNAMIC_CLASS(poPropertyGridWithPool, luPropertyGrid);

// clang-format off
wxBEGIN_EVENT_TABLE(poPropertyGridWithPool, luPropertyGrid)
    EVT_COMMAND(wxID_ANY, luEVT_POOL_CHANGED, poPropertyGridWithPool::OnPoolChanged)
wxEND_EVENT_TABLE()
    // clang-format on

    poPropertyGridWithPool::poPropertyGridWithPool()
{
}

poPropertyGridWithPool::poPropertyGridWithPool(wxWindow* parent, luPool* pool)
    : luPropertyGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER,
                     "wxPropertyGrid"),
      m_Pool(pool)
{
    if (m_Pool)
        m_Pool->AddReference(this);
}

poPropertyGridWithPool::~poPropertyGridWithPool()
{
    // The pool must not notify a destroyed grid.
    if (m_Pool)
        m_Pool->RemoveReference(this);
    m_Pool = nullptr;
}

void poPropertyGridWithPool::AddObject(luObjectWithProperties* object)
{
    if (m_Suspended)
    {
        m_SelectionMissed = true;
        return;
    }
    luPropertyGrid::AddObject(object);
}

bool poPropertyGridWithPool::RemoveObject(luObjectWithProperties* object, bool removeReference)
{
    if (m_Suspended)
    {
        m_SelectionMissed = true;
        return false;
    }
    return luPropertyGrid::RemoveObject(object, removeReference);
}

void poPropertyGridWithPool::ShowSelectedObjects()
{
    m_Suspended = false;
    m_SelectionMissed = false;
    luObjectList selected;
    if (m_Pool)
    {
        for (luObjectWithProperties* object : *m_Pool->GetList())
        {
            if (object->IsSelected())
                selected.push_back(object);
        }
    }
    // The same objects as before: their rows are built again at a tick,
    // which waits while the user edits one of them, rather than cleared at
    // once under the editor (received data ends bulk changes all the time).
    if (!selected.empty() && selected == GetShownObjects())
    {
        RequestRebuild();
        return;
    }
    ClearObjects();
    for (luObjectWithProperties* object : selected)
        AddObject(object);
}

void poPropertyGridWithPool::OnPoolChanged(wxCommandEvent& event)
{
    switch (event.GetInt())
    {
    case luID_POOL_BEGIN_UPDATE:
        Suspend();
        break;
    case luID_POOL_END_UPDATE:
        if (luPool::EndsAdditionsOnly(event) && m_Suspended && !m_SelectionMissed)
            m_Suspended = false;
        else
            ShowSelectedObjects();
        break;
    default:
        break;
    }
}

void poPropertyGridWithPool::OnObjectDeleted(wxCommandEvent& event)
{
    if (m_Pool && event.GetEventObject() == static_cast<wxObject*>(m_Pool))
    {
        m_Pool = nullptr;
        return;
    }
    // Even during a bulk change a destroyed object must leave the list of
    // shown objects, or the grid would reach it later.
    ForgetObject(event.GetEventObject());
}

void poPropertyGridWithPool::OnTimer(wxTimerEvent& event)
{
    // During a bulk change the shown objects and the items are out of date;
    // the end of the change rebuilds them.
    if (m_Suspended)
        return;
    luPropertyGrid::OnTimer(event);
}
