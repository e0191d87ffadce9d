#pragma once

#include <initializer_list>

class wxMenu;

// How the main frame's command groups fill their menus: label and help text
// through the message catalogue (unless told otherwise), and the items of
// commands whose work is not there yet disabled, so that none of them seems
// to work and silently does nothing.
class poMenuItems
{
public:
    static void Append(wxMenu* menu, int id, const char* label, const char* help, bool translate = true);
    static void Disable(wxMenu* menu, std::initializer_list<int> ids);
};
