/*
 * Defines the program-wide pointers, state flags and settings, and keeps the broadcast targets in
 * two forms. SetBroadcastAddresses stores the texts and parses them into numbers.
 * IsBroadcastAddress searches only the numbers, under the mutex, so it never touches the wxString
 * list.
 */
#include "common/Program/poGlobals.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <mutex>
#include <vector>

poMainFrame* g_MainFrame = nullptr;
luPool* g_Pool = nullptr;
poSingleTypeList* g_UniverseList = nullptr;
poSingleTypeList* g_NetworkItemList = nullptr;
poUniverseTimer* g_UniverseTimer = nullptr;
luUndoController* g_UndoController = nullptr;
luPropertyGrid* g_PropertyGrid = nullptr;
poLog* g_Log = nullptr;
poPrintSheet* g_PrintSheet = nullptr;
poFixtureLibrary* g_FixtureLibrary = nullptr;

wxArrayString g_BroadcastAddresses;
bool g_CommunicationPaused = false;
bool g_RdmEnabled = false;
bool g_InequalityDialogOpen = false;
int g_InequalityHoldOff = -1;
bool g_RdmActivity = false;
bool g_RdmDevicesFound = false;
bool g_HighlightMode = false;
bool g_TabClipboardEmpty = true;

wxString g_Password;
int g_RdmMode = 1;
bool g_ArtNetHex = true;
int g_DefaultUniverseType = 1;
int g_DefaultNodeChoice = 0;
int g_SoftpatchGeneration = 3;
bool g_LogEnable = true;
unsigned g_LogTime = 300;
int g_UniverseEnumerateStyle = 0;
int g_UniverseControlWindow = 0;
int g_DefaultHighlightLevel = 80;
wxString g_FixtureLibraryLocation = "./Fixture Library/fixture.txt";
wxString g_CustomFixtureLibraryLocation;
wxString g_DefaultLayoutLocation;
bool g_UseDefaultLayout = false;
wxString g_RdmFixtureProfilesLocation;
bool g_UseLogSound = true;
wxString g_NetworkInterface = "All";
wxString g_GridColour = "(150,150,150)";
int g_GridSize = 50;
wxString g_BackgroundColour = "(40,40,40)";
bool g_AlwaysFade = true;
int g_ControlFadeTime = 1;
bool g_OnlyAllowValidPatch = true;
bool g_SaveRDMMatch = false;

namespace
{
// The receive threads ask whether a sender is a broadcast target while the
// GUI thread may rebuild the text list, so they read this numeric copy
// under its own lock.
std::mutex& BroadcastMutex()
{
    // Built on first use, which C++ makes thread-safe, so it does not depend on the order in which
    // globals are initialised.
    static std::mutex mutex;
    return mutex;
}

std::vector<uint32_t>& BroadcastNumbers()
{
    static std::vector<uint32_t> numbers;
    return numbers;
}

bool ParseDottedAddress(const wxString& text, uint32_t* address)
{
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    uint32_t result = 0;
    int octets = 0;
    // -1 means no digit yet in this octet: "10..0.1" fails, while a plain 0 passes.
    long value = -1;
    for (size_t i = 0; i <= trimmed.length(); ++i)
    {
        // One step past the end reads as a dot, so the last octet is closed like the others.
        // "10.0.0.1." fails there, with no digit after its final dot.
        const wxUniChar c = i < trimmed.length() ? trimmed[i] : wxUniChar('.');
        if (c >= '0' && c <= '9')
        {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            // Checked after each digit, so value never exceeds 2559 and cannot overflow however
            // long the text is.
            if (value > 255)
                return false;
            continue;
        }
        if (c != '.' || value < 0 || octets == 4)
            return false;
        result = (result << 8) | static_cast<uint32_t>(value);
        ++octets;
        value = -1;
    }
    if (octets != 4)
        return false;
    *address = result;
    return true;
}
} // namespace

void SetBroadcastAddresses(const wxArrayString& addresses)
{
    g_BroadcastAddresses = addresses;
    // Parsed before locking, so receive threads wait only for the swap. The old numbers are freed
    // after the lock is released, because lock is destroyed first.
    std::vector<uint32_t> numbers;
    for (const wxString& text : addresses)
    {
        uint32_t address = 0;
        if (ParseDottedAddress(text, &address))
            numbers.push_back(address);
    }
    std::lock_guard<std::mutex> lock(BroadcastMutex());
    BroadcastNumbers().swap(numbers);
}

bool IsBroadcastAddress(uint32_t address)
{
    std::lock_guard<std::mutex> lock(BroadcastMutex());
    for (uint32_t number : BroadcastNumbers())
    {
        if (number == address)
            return true;
    }
    return false;
}

wxString GetDataFolder()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}
