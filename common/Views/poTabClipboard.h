#pragma once

// The toolkit's weak reference needs its basic headers first.
#include <wx/object.h>
#include <wx/weakref.h>

class poTabInfo;
class poTabPanel;
class wxWindow;

// The program-wide tab clipboard and the state of a tab being dragged with
// the mouse. The record is filled field by field and never cleared, so
// fields a later fill leaves alone keep their values; a view is rebuilt
// from it reading only the fields of its kind. Whether a tab waits for a
// "To here" page is g_TabClipboardEmpty (poGlobals). GUI thread.
extern poTabInfo g_TabClipboard;
// The waiting or dragged tab is moved (true) or copied (false).
extern bool g_TabMoveMode;
// A tab is being dragged.
extern bool g_TabDragActive;
// Where the drag began. Weak: a drag started with another button waits for
// a left release, meanwhile its panel or its view may go (a layout loaded,
// the tab closed); the drag then ends with nothing to drop.
extern wxWeakRef<poTabPanel> g_TabDragSourcePanel;
extern int g_TabDragSourceIndex;
extern wxWeakRef<wxWindow> g_TabDragSourcePage;
