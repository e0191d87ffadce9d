/*
 * Shows the fixtures of an object pool that pass a filter, using two lists of its own: a sorted
 * mirror of the pool's fixtures, which the filter box queries, and the shown list, which the
 * canvas reads. Pool notices keep the mirror current and start a one-shot timer; when it fires,
 * the box filters the mirror into the shown list again. Removed objects don't wait for that timer,
 * as they may be deleted right after their notice. Both lists hold plain pointers to the pool's
 * objects, so they are emptied when the pool is detached, cleared or deleted.
 */
#include "common/Views/PlanView/poFilterFixtureCanvas.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luSortedPool.h"
#include "Library/object/luTrace.h"
#include "common/Views/PlanView/poFilterViewSupport.h"
#include "common/Views/PlanView/poFixtureCanvas.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"

#include <wx/sizer.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(poFilterFixtureCanvas, wxPanel);

namespace
{
bool IsFixture(const luObjectWithProperties* object)
{
    return object && object->GetValueString("GenericDescription") == "Fixture";
}

// Static, so the reference that GetSortedFixtures returns without a mirror stays valid after the
// call.
const luObjectWithPropertiesPool& EmptyList()
{
    static const luObjectWithPropertiesPool empty;
    return empty;
}
} // namespace

// Creates neither children nor mirror, which is why other methods test these pointers before using
// them.
poFilterFixtureCanvas::poFilterFixtureCanvas() : m_RefreshTimer(this, ID_REFRESH_TIMER) {}

poFilterFixtureCanvas::poFilterFixtureCanvas(wxWindow* parent, wxWindowID id, luPool* pool, const wxString& name,
                                             const wxString& filter)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      m_RefreshTimer(this, ID_REFRESH_TIMER)
{
    m_ObjectPool = pool;
    // The mirror comes first, sort keys before contents: the filter box below is built on its
    // list.
    m_SortedFixtures.reset(new luSortedPool(luPool::MaxCapacity));
    for (const char* key :
         {"GenericDescription", "GenericManufacturer", "GenericType", "GenericMode", "GenericFixtureID"})
        m_SortedFixtures->AddSortKey(key);
    RebuildMirror();

    // The filter goes through WithFixtureCondition here and in SetFilter, so GetFilter gives back
    // the box's text, which can differ from what the caller passed.
    m_FilterBox = new luFilterComboCtrl(this, ID_FILTER_BOX, m_SortedFixtures->GetList(),
                                        poFilterViewSupport::WithFixtureCondition(filter), true, true);
    m_FixtureCanvas = new poFixtureCanvas(this, wxID_ANY, name, &m_ShownFixtures);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_FilterBox, 0, wxEXPAND | wxALL, 2);
    sizer->Add(m_FixtureCanvas, 1, wxEXPAND | wxALL, 2);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    SetName(name);
    // The aliases first: a filter may name properties by their labels.
    RegisterAliases();
    // The first fill is done directly, not by the timer, so the canvas has its fixtures from the
    // start.
    m_FilterBox->FilterInto(&m_ShownFixtures);
    m_FixtureCanvas->UpdateScrollArea();

    SetDarkBackground(this);
    SetLightForeground(this);
    SetDarkBackground(m_FixtureCanvas);
    SetLightForeground(m_FixtureCanvas);
    // The handlers are bound before the pool learns of m_PoolEvents, so no notice can arrive
    // unhandled.
    m_PoolEvents.Bind(luEVT_POOL_CHANGED, &poFilterFixtureCanvas::OnPoolChanged, this);
    m_PoolEvents.Bind(luEVT_OBJECT_DELETED, &poFilterFixtureCanvas::OnPoolDeleted, this);
    if (m_ObjectPool)
        m_ObjectPool->AddReference(&m_PoolEvents);
}

poFilterFixtureCanvas::~poFilterFixtureCanvas()
{
    m_RefreshTimer.Stop();
    // The box queries the mirror and the canvas reads the shown list: both
    // go before the lists do.
    DestroyChildren();
    m_FilterBox = nullptr;
    m_FixtureCanvas = nullptr;
    m_ShownFixtures.Clear();
    if (m_SortedFixtures)
        m_SortedFixtures->Clear(false, false, false);
    if (m_ObjectPool && !m_ObjectPool->RemoveReference(&m_PoolEvents))
        luTrace("Remove Ref m_ObjectPool failed\n");
    m_ObjectPool = nullptr;
}

const luObjectWithPropertiesPool& poFilterFixtureCanvas::GetSortedFixtures() const
{
    return m_SortedFixtures ? *m_SortedFixtures->GetList() : EmptyList();
}

void poFilterFixtureCanvas::DetachPool()
{
    // With the pool pointer null, a later SetFilter only empties the mirror, and the refill it
    // requests returns without touching the shown list.
    if (m_ObjectPool)
        m_ObjectPool->RemoveReference(&m_PoolEvents);
    m_ObjectPool = nullptr;
    m_RefreshTimer.Stop();
    m_ShownFixtures.Clear();
    // Nothing asks the mirror any more; what it holds may go with the pool.
    if (m_SortedFixtures)
        m_SortedFixtures->Clear(false, false, false);
}

wxString poFilterFixtureCanvas::GetFilter() const
{
    return m_FilterBox ? m_FilterBox->GetBaseFilter() : wxString();
}

void poFilterFixtureCanvas::SetFilter(const wxString& filter)
{
    if (!m_FilterBox)
        return;
    m_FilterBox->SetBaseFilter(poFilterViewSupport::WithFixtureCondition(filter));
    RebuildMirror();
    RequestRefresh();
    m_FixtureCanvas->Refresh(false);
}

void poFilterFixtureCanvas::GetTabInfo(poTabInfo& info) const
{
    info.Type = GetClassInfo()->GetClassName();
    info.Name = GetName();
    info.Filter = GetFilter();
    if (m_FilterBox)
        info.FilterHistory = m_FilterBox->GetFilterHistory();
    if (m_FixtureCanvas)
        m_FixtureCanvas->GetTabInfo(info);
}

void poFilterFixtureCanvas::SetTabInfo(const poTabInfo& info)
{
    if (m_FixtureCanvas)
        m_FixtureCanvas->SetTabInfo(info);
}

// With once set, an object already in the mirror is not added again. Without it the check is
// skipped, so a rebuild copies the pool's list entry by entry, repeats included. Null and
// non-fixtures are ignored either way.
void poFilterFixtureCanvas::AddToMirror(luObjectWithProperties* object, bool once)
{
    if (IsFixture(object) && (!once || !m_SortedFixtures->Contains(object)))
        m_SortedFixtures->Add(object, false);
}

void poFilterFixtureCanvas::RebuildMirror()
{
    if (!m_SortedFixtures)
        return;
    m_SortedFixtures->Clear(false, false, false);
    if (!m_ObjectPool)
        return;
    for (luObjectWithProperties* object : *m_ObjectPool->GetList())
        AddToMirror(object, false);
}

void poFilterFixtureCanvas::RegisterAliases()
{
    if (m_ObjectPool && m_FilterBox)
        poFilterViewSupport::RegisterAliases(*m_ObjectPool->GetList(), m_FilterBox, &m_KnownKinds);
}

// A running timer is not restarted, so steady changes can't put off the refill: ten changes within
// kRefreshDelay give one refill, counted from the first of them.
void poFilterFixtureCanvas::RequestRefresh()
{
    // A burst of changes refills the list once.
    if (!m_RefreshTimer.IsRunning())
        m_RefreshTimer.StartOnce(kRefreshDelay);
}

void poFilterFixtureCanvas::RefillShownFixtures()
{
    m_RefreshTimer.Stop();
    if (!m_ObjectPool || !m_FilterBox)
        return;
    m_ShownFixtures.Clear();
    // An empty pool skips the filter and leaves the shown list empty, yet still counts as a
    // refill.
    if (m_ObjectPool->GetCount() > 0)
        m_FilterBox->FilterInto(&m_ShownFixtures);
    ++m_RefillCount;
    // The scroll bars follow the list; where the user scrolled to stays.
    int column = 0;
    int row = 0;
    // Read before UpdateScrollArea can move the view; Scroll takes the same scroll units back.
    m_FixtureCanvas->GetViewStart(&column, &row);
    m_FixtureCanvas->UpdateScrollArea();
    m_FixtureCanvas->Scroll(column, row);
}

// Needs a freshly rebuilt mirror. With A, B, C shown and A, C, D in the mirror, B goes at once,
// while D has to wait for the refill.
void poFilterFixtureCanvas::DropShownFixturesNotInMirror()
{
    // A bulk update may have deleted fixtures without a removal notice each
    // (the show cleared for another): the canvas paints the shown list on
    // every tick, long before the refill, so what left the pool leaves the
    // list now.
    const std::unordered_set<const luObjectWithProperties*> kept(m_SortedFixtures->GetList()->begin(),
                                                                 m_SortedFixtures->GetList()->end());
    std::vector<luObjectWithProperties*>& shown = m_ShownFixtures.GetVector();
    const size_t before = shown.size();
    // Only addresses are compared, because a pointer in the shown list may already belong to a
    // deleted object and must not be followed. The order of the rest is kept.
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [&kept](const luObjectWithProperties* object)
                               { return kept.count(object) == 0; }),
                shown.end());
    if (shown.size() != before && m_FixtureCanvas)
    {
        m_FixtureCanvas->UpdateScrollArea();
        m_FixtureCanvas->Refresh(false);
    }
}

void poFilterFixtureCanvas::OnRefreshTimer(wxTimerEvent&)
{
    RefillShownFixtures();
}

void poFilterFixtureCanvas::OnFilterApply(wxCommandEvent&)
{
    RequestRefresh();
    m_FixtureCanvas->UpdateScrollArea();
}

void poFilterFixtureCanvas::OnFilterOpenNew(wxCommandEvent& event)
{
    poFilterViewSupport::HandOverRecord(this, event, [this](poTabInfo& info) { GetTabInfo(info); });
}

// Works in two stages. The switch runs for each notice and drops pointers that may go stale; the
// part after it is skipped during a bulk update. So 500 objects added in bulk leave the mirror
// alone until the end notice, which clears the flag first and then rebuilds once.
void poFilterFixtureCanvas::OnPoolChanged(wxCommandEvent& event)
{
    if (!m_ObjectPool)
        return;
    const int code = event.GetInt();
    luObjectWithProperties* object = static_cast<luObjectWithProperties*>(event.GetClientData());
    // What may be deleted right after its notice leaves the lists at once,
    // in a bulk update too.
    switch (code)
    {
    case luID_POOL_BEGIN_UPDATE: m_PoolUpdating = true; break;
    case luID_POOL_END_UPDATE: m_PoolUpdating = false; break;
    case luID_POOL_CLEARED:
        m_SortedFixtures->Clear(false, false, false);
        m_ShownFixtures.Clear();
        break;
    case luID_POOL_OBJECT_REMOVED:
        if (object)
        {
            // Loops because the mirror can hold the same object more than once after a rebuild.
            while (m_SortedFixtures->Contains(object))
                m_SortedFixtures->Remove(object);
            m_ShownFixtures.GetVector().erase(
                std::remove(m_ShownFixtures.GetVector().begin(), m_ShownFixtures.GetVector().end(), object),
                m_ShownFixtures.GetVector().end());
        }
        break;
    default: break;
    }
    if (m_PoolUpdating)
        return;
    if (code == luID_POOL_END_UPDATE)
    {
        // The rebuild has to precede DropShownFixturesNotInMirror, which measures the shown list
        // against the mirror.
        RebuildMirror();
        RegisterAliases();
        DropShownFixturesNotInMirror();
    }
    else if (code == luID_POOL_OBJECT_ADDED)
    {
        AddToMirror(object, true);
    }
    // Reached by other codes too, which leave the mirror as it is but may change what passes the
    // filter.
    RequestRefresh();
}

// The pool is going away itself, so its pointer is just cleared; the destructor then skips
// RemoveReference.
void poFilterFixtureCanvas::OnPoolDeleted(wxCommandEvent& event)
{
    if (event.GetEventObject() == m_ObjectPool)
    {
        m_ObjectPool = nullptr;
        m_RefreshTimer.Stop();
        m_ShownFixtures.Clear();
        m_SortedFixtures->Clear(false, false, false);
    }
}

// clang-format off
wxBEGIN_EVENT_TABLE(poFilterFixtureCanvas, wxPanel)
    EVT_COMMAND(wxID_ANY, luEVT_FILTER_APPLY, poFilterFixtureCanvas::OnFilterApply)
    EVT_COMMAND(wxID_ANY, luEVT_FILTER_OPEN_NEW, poFilterFixtureCanvas::OnFilterOpenNew)
    EVT_TIMER(poFilterFixtureCanvas::ID_REFRESH_TIMER, poFilterFixtureCanvas::OnRefreshTimer)
wxEND_EVENT_TABLE()
