#pragma once

class poTabPanel;
class wxWindow;

// Opens universe views as tabs: a universe's "View Universe" and a node's
// "View Port %d" add one to the tab panel that holds the window the menu
// came from. GUI thread.
class poUniverseViewTabs
{
public:
    // Installs the universe's and the node's services; Uninstall removes
    // them.
    static void Install();
    static void Uninstall();

    // The tab panel that holds the window (or is it); else the first tab
    // panel of its top-level window; null when there is none.
    static poTabPanel* FindTabPanel(wxWindow* window);
};
