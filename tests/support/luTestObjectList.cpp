/*
 * Loads the list on construction, so a test need not call Refill first.
 */
#include "tests/support/luTestObjectList.h"

luTestObjectList::luTestObjectList(wxWindow* parent, luPool* pool, const wxString& filter)
    : poObjectListCtrl(parent, wxID_ANY, pool, filter)
{
    Reload();
}
