/*
 * Adds translated entries to a menu and greys out entries by id.
 */
#include "common/PoltraMainFrame/Commands/poMenuItems.h"

#include <wx/intl.h>
#include <wx/menu.h>

void poMenuItems::Append(wxMenu* menu, int id, const char* label, const char* help, bool translate)
{
    menu->Append(id, translate ? wxGetTranslation(label) : wxString(label), wxGetTranslation(help));
}

void poMenuItems::Disable(wxMenu* menu, std::initializer_list<int> ids)
{
    for (int id : ids)
    {
        // FindItem looks into submenus too; an id the menu lacks gives null and is skipped.
        if (wxMenuItem* item = menu->FindItem(id))
            item->Enable(false);
    }
}
