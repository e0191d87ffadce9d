#include "tests/support/luTestObjectList.h"

luTestObjectList::luTestObjectList(wxWindow* parent, luPool* pool, const wxString& filter)
    : poFilterList(parent, wxID_ANY, pool, nullptr, "list", filter)
{
    Reload();
}
