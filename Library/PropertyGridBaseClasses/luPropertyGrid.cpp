#include "PropertyGridBaseClasses/luPropertyGrid.h"

#include "PropertyGridBaseClasses/luObjectWithProperties.h"

#include <algorithm>
#include <unordered_set>

namespace
{
std::unordered_set<const luPropertyGrid*>& AliveGrids()
{
    static std::unordered_set<const luPropertyGrid*> grids;
    return grids;
}
} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(luPropertyGrid, wxPropertyGrid);

luPropertyGrid::luPropertyGrid()
{
    Register();
}

luPropertyGrid::luPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxPropertyGrid(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name)
{
    Register();
}

luPropertyGrid::~luPropertyGrid()
{
    AliveGrids().erase(this);
    // No notice may reach a destroyed grid.
    for (luObjectWithProperties* object : m_Objects)
        object->RemoveReference(this);
    m_Objects.clear();
}

void luPropertyGrid::Register()
{
    AliveGrids().insert(this);
}

bool luPropertyGrid::IsAlive(const luPropertyGrid* grid)
{
    return grid && AliveGrids().count(grid) != 0;
}

void luPropertyGrid::AddObject(luObjectWithProperties* object)
{
    if (!object || std::find(m_Objects.begin(), m_Objects.end(), object) != m_Objects.end())
        return;
    object->AddReference(this);
    m_Objects.push_back(object);
    m_RebuildPending = true;
}

bool luPropertyGrid::RemoveObject(luObjectWithProperties* object, bool removeReference)
{
    if (!object)
        return false;
    if (removeReference)
        object->RemoveReference(this);
    auto it = std::find(m_Objects.begin(), m_Objects.end(), object);
    if (it == m_Objects.end())
        return false;
    m_Objects.erase(it);
    m_RebuildPending = true;
    return true;
}

void luPropertyGrid::GetObjects(luObjectList& list) const
{
    list.insert(list.end(), m_Objects.begin(), m_Objects.end());
}
