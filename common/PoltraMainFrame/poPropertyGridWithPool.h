#pragma once

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"

class luPool;

// The property grid of the main window: it also listens to the show's pool,
// so that a bulk change of the pool (loading, clearing, importing) does not
// rebuild the grid object by object. While the pool reports a bulk change,
// selection changes are not followed; when it ends, the grid shows exactly
// the pool's selected objects. A bulk change that only added objects with
// a notice each (a slice of received data) and left the selection alone
// changed nothing the grid shows: it ends without a rebuild, so that a
// stream of new objects neither walks the show nor takes the user's edit
// away.
class poPropertyGridWithPool : public luPropertyGrid
{
public:
    poPropertyGridWithPool();
    poPropertyGridWithPool(wxWindow* parent, luPool* pool);
    ~poPropertyGridWithPool() override;

    void AddObject(luObjectWithProperties* object) override;
    bool RemoveObject(luObjectWithProperties* object, bool removeReference) override;

    // Shows the pool's selected objects, in the pool's order, from the next
    // tick on; ends a suspension.
    void ShowSelectedObjects();
    void Suspend()
    {
        if (!m_Suspended)
            m_SelectionMissed = false;
        m_Suspended = true;
    }
    bool IsSuspended() const { return m_Suspended; }
    luPool* GetPool() const { return m_Pool; }

protected:
    void OnPoolChanged(wxCommandEvent& event);
    void OnObjectDeleted(wxCommandEvent& event) override;
    void OnTimer(wxTimerEvent& event) override;

    luPool* m_Pool = nullptr;
    bool m_Suspended = false;
    // A selection change was not followed while suspended.
    bool m_SelectionMissed = false;

private:
    wxDECLARE_DYNAMIC_CLASS(poPropertyGridWithPool);
    wxDECLARE_EVENT_TABLE();
};
