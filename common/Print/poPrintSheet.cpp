#include "common/Print/poPrintSheet.h"

poPrintSheet::poPrintSheet(const wxString& title, wxWindow* parent) : m_Title(title), m_Parent(parent) {}

bool poPrintSheet::PrintObjects(const std::vector<luObjectWithProperties*>&, bool, bool)
{
    return false;
}
