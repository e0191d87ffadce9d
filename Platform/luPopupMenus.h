#pragma once

// The toolkit's popup menus that are shown at the moment: a context menu
// runs a loop of its own until the user picks or dismisses it, and a
// request to end the program must not wait for that. GUI thread.
class luPopupMenus
{
public:
    // Dismisses every popup menu that is shown, as Escape would: no entry
    // is chosen and the loop of the window that popped it up returns.
    // How many were shown.
    static int CloseAll();
    static int CountShown();
    // Dismisses every shown dialog that the toolkit runs itself (a message
    // box, a file chooser), as Cancel would: the loop it runs returns.
    // How many were shown.
    static int CancelDialogs();
};
