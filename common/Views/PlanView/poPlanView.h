#pragma once

#include <wx/panel.h>

class luPool;
class poCanvas;
class wxCommandEvent;

// The "Plan View" tab: a plan-view canvas over every canvas object of the
// show's pool, handed over again whenever the pool changes (once at the end
// of a bulk update). Until the filtered plan view arrives this is the
// standard layout's plan view. GUI thread.
class poPlanView : public wxPanel
{
public:
    poPlanView(wxWindow* parent, luPool* pool, const wxString& name);
    ~poPlanView() override;

    poCanvas* GetCanvas() const { return m_Canvas; }
    // Hands the pool's canvas objects to the canvas now.
    void Reload();
    // Lets go of the pool and the objects (before the pool is cleared for
    // good).
    void DetachPool();

private:
    void OnPoolChanged(wxCommandEvent& event);
    void OnPoolDeleted(wxCommandEvent& event);

    poCanvas* m_Canvas;
    luPool* m_Pool;
    wxEvtHandler m_PoolEvents;
    int m_BulkDepth = 0;
};
