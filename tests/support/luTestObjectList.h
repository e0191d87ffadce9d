#pragma once

#include "common/Views/poObjectListCtrl.h"

#include <vector>

class luPool;

// An object list that records what its selection hooks saw.
class luTestObjectList : public poObjectListCtrl
{
public:
    luTestObjectList(wxWindow* parent, luPool* pool, const wxString& filter = wxEmptyString);

    // Rebuilds columns and rows from the pool (or the shown list, when one
    // is set), keeping the sort order.
    void Refill() { Reload(); }

    std::vector<luObjectWithProperties*> m_RowSelections;
    std::vector<luObjectWithProperties*> m_RowDeselections;

protected:
    void OnRowObjectSelected(luObjectWithProperties* object) override { m_RowSelections.push_back(object); }
    void OnRowObjectDeselected(luObjectWithProperties* object) override
    {
        m_RowDeselections.push_back(object);
    }
};
