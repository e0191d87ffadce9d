#pragma once

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/panel.h>

class luFilterComboCtrl;
class luPool;
class poCanvas;
class poTabInfo;

// The plan-view tab: a filter box above a plan-view canvas that shows the
// show pool's objects passing the box's filter (the base filter and what
// the user typed). It follows the pool: every change shows the filter's
// result again, a bulk update once at its end; an object taken out of the
// pool leaves the canvas at once, inside a bulk update too, and a cleared
// pool empties it. The labels of the shown kinds' properties may stand for
// their keys in the filter. Ctrl+Enter (or Shift+Enter) in the box hands the
// parent a new record of this view to open as a tab. GUI thread.
class poFilterCanvas : public wxPanel
{
public:
    enum
    {
        ID_CANVAS = 6000,
        ID_FILTER_BOX = 6001,
    };

    // An empty view without children, for the class factory.
    poFilterCanvas();
    poFilterCanvas(wxWindow* parent, wxWindowID id, luPool* pool, const wxString& name, const wxString& filter);
    ~poFilterCanvas() override;

    // Lets go of the pool (before the pool is cleared for good): from now on
    // the view shows nothing and no pool event reaches it.
    void DetachPool();
    // The base filter, without the text typed in the box.
    wxString GetFilter() const;
    void SetFilter(const wxString& filter);
    // Type, name, filter and history, then the canvas's view fields.
    void GetTabInfo(poTabInfo& info) const;
    // The canvas's view fields (position, zoom, grid, options).
    void SetTabInfo(const poTabInfo& info);

    poCanvas* GetCanvas() const { return m_Canvas; }
    luFilterComboCtrl* GetFilterBox() const { return m_FilterBox; }
    luPool* GetPool() const { return m_ObjectPool; }
    bool IsPoolUpdating() const { return m_PoolUpdating; }

private:
    void OnFilterApply(wxCommandEvent& event);
    void OnFilterOpenNew(wxCommandEvent& event);
    void OnPoolChanged(wxCommandEvent& event);
    void OnPoolDeleted(wxCommandEvent& event);
    // Shows the filter's result again.
    void ShowFilterResult();
    void RegisterAliases();

    poCanvas* m_Canvas = nullptr;
    luFilterComboCtrl* m_FilterBox = nullptr;
    luPool* m_ObjectPool = nullptr;
    bool m_PoolUpdating = false;
    wxArrayString m_KnownKinds;
    // Receives the pool's notices (not the window itself, so that no notice
    // travels on to the parents).
    wxEvtHandler m_PoolEvents;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poFilterCanvas);
    wxDECLARE_EVENT_TABLE();
};
