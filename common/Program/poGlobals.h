#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

class poMainFrame;
class luPool;
class luUndoController;
class luPropertyGrid;
class poSingleTypeList;
class poUniverseTimer;
class poLog;
class poPrintSheet;
class poFixtureLibrary;

// Program-wide pointers, set by the main frame's constructor; null until then
// (and in tests that do not set them).
extern poMainFrame* g_MainFrame;
extern luPool* g_Pool;
extern poSingleTypeList* g_UniverseList;
extern poSingleTypeList* g_NetworkItemList;
extern poUniverseTimer* g_UniverseTimer;
extern luUndoController* g_UndoController;
// The property grid of the main window; show objects hand it to their base.
extern luPropertyGrid* g_PropertyGrid;
extern poLog* g_Log;
extern poPrintSheet* g_PrintSheet;
// The fixture library; created after the settings are read.
extern poFixtureLibrary* g_FixtureLibrary;

// The broadcast targets as dotted texts. Change them only through
// SetBroadcastAddresses, which also keeps the copy that the receive threads
// read.
extern wxArrayString g_BroadcastAddresses;
extern bool g_CommunicationPaused;
extern bool g_RdmEnabled;
extern bool g_InequalityDialogOpen;
extern int g_InequalityHoldOff;
// Set by a node port when it sends an RDM request; the main timer shows the
// activity and clears it.
extern bool g_RdmActivity;
extern bool g_RdmDevicesFound;
extern bool g_HighlightMode;
extern bool g_TabClipboardEmpty;

// Settings, with the defaults the preferences start from.
extern wxString g_Password;
extern int g_RdmMode;
extern bool g_ArtNetHex;
extern int g_DefaultUniverseType;
extern int g_DefaultNodeChoice;
extern int g_SoftpatchGeneration;
extern bool g_LogEnable;
extern unsigned g_LogTime;
extern int g_UniverseEnumerateStyle;
extern int g_UniverseControlWindow;
extern int g_DefaultHighlightLevel;
extern wxString g_FixtureLibraryLocation;
extern wxString g_CustomFixtureLibraryLocation;
extern wxString g_DefaultLayoutLocation;
extern bool g_UseDefaultLayout;
extern wxString g_RdmFixtureProfilesLocation;
extern bool g_UseLogSound;
extern wxString g_NetworkInterface;
extern wxString g_GridColour;
extern int g_GridSize;
extern wxString g_BackgroundColour;
extern bool g_AlwaysFade;
extern int g_ControlFadeTime;
extern bool g_OnlyAllowValidPatch;
extern bool g_SaveRDMMatch;

// The folder of the files that come with the program (the alert sound,
// the web pages, the starter fixture library): the folder of the program
// itself.
wxString GetDataFolder();

// Replaces the broadcast targets (GUI thread). Texts that are not dotted
// IPv4 addresses are kept in the list but match no address.
void SetBroadcastAddresses(const wxArrayString& addresses);
// True when the address (first octet in the most significant byte) is one
// of the broadcast targets. Safe on any thread.
bool IsBroadcastAddress(uint32_t address);
