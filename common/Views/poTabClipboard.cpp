#include "common/Views/poTabClipboard.h"

#include "common/PoltraObjects/Layout/poTabInfo.h"

poTabInfo g_TabClipboard;
bool g_TabMoveMode = false;
bool g_TabDragActive = false;
poTabPanel* g_TabDragSourcePanel = nullptr;
int g_TabDragSourceIndex = -1;
wxWindow* g_TabDragSourcePage = nullptr;
