#pragma once

class wxKeyEvent;
class wxMenuBar;

// The main frame's shortcuts taken from its menu bar before the control
// with the focus sees the key. The toolkit asks the focused control first
// and the menus only when it declines: a list took Ctrl+I as Tab, and a
// menu title's mnemonic took Alt with its letter (Alt+U opened "Utilities"
// instead of updating the network items). GUI thread.
class poMenuShortcuts
{
public:
    // The id of the bar's enabled entry whose shortcut, with Ctrl or Alt
    // held, is this key with exactly these modifiers; -1 when none is.
    static int FindCommand(const wxMenuBar* bar, const wxKeyEvent& key);
};
