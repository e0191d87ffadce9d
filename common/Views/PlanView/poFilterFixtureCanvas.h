#pragma once

#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <memory>

class luFilterComboCtrl;
class luPool;
class luSortedPool;
class poFixtureCanvas;
class poTabInfo;

// The fixture-view tab: a filter box above a fixture canvas that shows the
// show's fixtures passing the filter, sorted by manufacturer, type, mode and
// fixture ID, as rows of live levels. Its filter always holds the fixture
// condition. It keeps a sorted mirror of the pool's fixtures; a burst of
// pool changes refills the shown list once, half a second after the first;
// a fixture taken out of the pool leaves the list at once, in a bulk update
// too, a fixture gone at the end of a bulk update (the show replaced) leaves
// it then, and a cleared pool empties it. GUI thread.
class poFilterFixtureCanvas : public wxPanel
{
public:
    enum
    {
        ID_FILTER_BOX = 6001,
        ID_REFRESH_TIMER = 6002,
    };
    static constexpr int kRefreshDelay = 500;

    // An empty view without children, for the class factory.
    poFilterFixtureCanvas();
    poFilterFixtureCanvas(wxWindow* parent, wxWindowID id, luPool* pool, const wxString& name,
                          const wxString& filter);
    ~poFilterFixtureCanvas() override;

    // Lets go of the pool (before the pool is cleared for good): from now on
    // the view shows nothing and neither pool events nor refresh ticks
    // reach it.
    void DetachPool();
    // The base filter (with the fixture condition), without the typed text.
    wxString GetFilter() const;
    void SetFilter(const wxString& filter);
    // Type, name, filter and history, then the canvas's value format.
    void GetTabInfo(poTabInfo& info) const;
    // The canvas's value format.
    void SetTabInfo(const poTabInfo& info);

    // Refills the shown list now, as the refresh timer does when it fires.
    void RefillShownFixtures();
    bool IsRefreshPending() const { return m_RefreshTimer.IsRunning(); }
    // How many times the shown list was refilled.
    int GetRefillCount() const { return m_RefillCount; }

    poFixtureCanvas* GetFixtureCanvas() const { return m_FixtureCanvas; }
    luFilterComboCtrl* GetFilterBox() const { return m_FilterBox; }
    const luObjectWithPropertiesPool& GetShownFixtures() const { return m_ShownFixtures; }
    const luObjectWithPropertiesPool& GetSortedFixtures() const;
    luPool* GetPool() const { return m_ObjectPool; }
    bool IsPoolUpdating() const { return m_PoolUpdating; }

private:
    void OnFilterApply(wxCommandEvent& event);
    void OnFilterOpenNew(wxCommandEvent& event);
    void OnPoolChanged(wxCommandEvent& event);
    void OnPoolDeleted(wxCommandEvent& event);
    void OnRefreshTimer(wxTimerEvent& event);
    void RequestRefresh();
    void RebuildMirror();
    // The shown list keeps only fixtures of the mirror (after a bulk update).
    void DropShownFixturesNotInMirror();
    void RegisterAliases();
    // A fixture joins the mirror at its sorted place (once: unless it is
    // there already).
    void AddToMirror(luObjectWithProperties* object, bool once);

    poFixtureCanvas* m_FixtureCanvas = nullptr;
    luFilterComboCtrl* m_FilterBox = nullptr;
    luPool* m_ObjectPool = nullptr;
    std::unique_ptr<luSortedPool> m_SortedFixtures;
    luObjectWithPropertiesPool m_ShownFixtures;
    bool m_PoolUpdating = false;
    wxTimer m_RefreshTimer;
    wxArrayString m_KnownKinds;
    int m_RefillCount = 0;
    // Receives the pool's notices (not the window itself, so that no notice
    // travels on to the parents).
    wxEvtHandler m_PoolEvents;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poFilterFixtureCanvas);
    wxDECLARE_EVENT_TABLE();
};
