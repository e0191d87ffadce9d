/*
 * Holds the single tab record and drag state that the tab panels share.
 */
#include "common/Views/poTabClipboard.h"

#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Views/poTabPanel.h"

poTabInfo g_TabClipboard;
bool g_TabMoveMode = false;
bool g_TabDragActive = false;
wxWeakRef<poTabPanel> g_TabDragSourcePanel;
// CancelDrag puts back -1; a completed drop leaves the old index.
int g_TabDragSourceIndex = -1;
wxWeakRef<wxWindow> g_TabDragSourcePage;
