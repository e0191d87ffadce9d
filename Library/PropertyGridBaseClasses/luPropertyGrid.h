#pragma once

#include <wx/propgrid/propgrid.h>

#include <vector>

class luObjectWithProperties;
class luUndoController;

// The shown objects of a grid, in the order they were added; not owned.
typedef std::vector<luObjectWithProperties*> luObjectList;

// The editor of objects with properties: shows the properties of the
// selected objects and applies edits to all of them.
class luPropertyGrid : public wxPropertyGrid
{
public:
    luPropertyGrid();
    luPropertyGrid(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxPG_DEFAULT_STYLE,
                   const wxString& name = wxASCII_STR(wxPropertyGridNameStr));
    ~luPropertyGrid() override;

    virtual void AddObject(luObjectWithProperties* object);
    virtual bool RemoveObject(luObjectWithProperties* object, bool removeReference);

    void GetObjects(luObjectList& list) const;
    const luObjectList& GetShownObjects() const { return m_Objects; }

    luUndoController* GetUndoController() const { return m_UndoController; }
    void SetUndoController(luUndoController* controller) { m_UndoController = controller; }

    // Objects keep a pointer to the grid that shows them; they ask here
    // before they call it, so a grid destroyed first is never reached.
    static bool IsAlive(const luPropertyGrid* grid);

protected:
    luObjectList m_Objects;
    luUndoController* m_UndoController = nullptr;
    bool m_RebuildPending = true;

private:
    void Register();

    wxDECLARE_DYNAMIC_CLASS(luPropertyGrid);
};
