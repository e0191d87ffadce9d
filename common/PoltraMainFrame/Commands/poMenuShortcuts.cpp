/*
 * Finds the menu command for a key press by walking the bar's menus and their submenus in order.
 * The key's modifiers become accelerator flags, which must equal those of an entry.
 */
#include "common/PoltraMainFrame/Commands/poMenuShortcuts.h"

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/menu.h>

#include <memory>

namespace
{
// Both sides of the comparison pass through here, so 'l' and 'L' match.
int Upper(int key)
{
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

int FindIn(const wxMenu* menu, int flags, int key)
{
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSubMenu())
        {
            const int id = FindIn(item->GetSubMenu(), flags, key);
            if (id != -1)
                return id;
            continue;
        }
        // GetAccel hands over a new object that the caller must delete; it is null for an entry
        // without a shortcut.
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (!accel || !accel->IsOk())
            continue;
        const int held = accel->GetFlags() & (wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT);
        // A disabled match ends the search of this menu, but the callers go on to the next one.
        if (held == flags && Upper(accel->GetKeyCode()) == key)
            return item->IsEnabled() ? item->GetId() : -1;
    }
    return -1;
}
} // namespace

int poMenuShortcuts::FindCommand(const wxMenuBar* bar, const wxKeyEvent& key)
{
    if (!bar)
        return -1;
    int flags = 0;
    if (key.AltDown())
        flags |= wxACCEL_ALT;
    if (key.RawControlDown())
        flags |= wxACCEL_CTRL;
    if (key.ShiftDown())
        flags |= wxACCEL_SHIFT;
    // A key without Ctrl or Alt belongs to the control with the focus (a
    // letter typed into a filter box).
    if (!(flags & (wxACCEL_ALT | wxACCEL_CTRL)))
        return -1;
    const int code = Upper(key.GetKeyCode());
    for (size_t n = 0; n < bar->GetMenuCount(); ++n)
    {
        const int id = FindIn(bar->GetMenu(n), flags, code);
        if (id != -1)
            return id;
    }
    return -1;
}
