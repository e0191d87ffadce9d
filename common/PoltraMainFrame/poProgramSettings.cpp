/*
 * Moves the program's preferences between the wxConfig store, a poProgramSettings object and the
 * g_ globals. Reading goes page by page: each page function first puts a default into a field and
 * then lets the store overwrite it, so a page can be read alone or again. Publish copies the
 * object into the globals, and FromGlobals collects it back from them. Numbers and flags are
 * stored as decimal text, and writing goes through one helper that removes the old entry first.
 * Nothing here flushes the store, so a caller that needs the file updated at once must do that
 * itself.
 */
#include "common/PoltraMainFrame/poProgramSettings.h"

#include "common/PoltraMainFrame/poGlobals.h"

#include <wx/confbase.h>
#include <wx/filename.h>

#include <climits>

namespace
{
// A value that is missing, or is no 32-bit decimal number, keeps the
// default (the store's own reader would assert on a number too large).
void ReadInt(const wxConfigBase& config, const char* key, int* value)
{
    // The entry is fetched as text and must parse as a whole: " 25 " gives 25 after the trims,
    // while "12abc" or an empty entry leaves *value as the caller set it.
    wxString text;
    if (!config.Read(key, &text))
        return;
    text.Trim(true).Trim(false);
    long long number = 0;
    // The number is parsed wider than int so that this check can see an overflow: "3000000000"
    // parses, exceeds INT_MAX and is dropped instead of being narrowed to some other number.
    if (!text.ToLongLong(&number) || number < INT_MIN || number > INT_MAX)
        return;
    *value = static_cast<int>(number);
}

// Goes through ReadInt with the current value as the starting number, so whatever ReadInt refuses
// keeps the default. "0" gives false and any other number, such as "2" or "-1", gives true; the
// word "true" is no number and changes nothing.
void ReadBool(const wxConfigBase& config, const char* key, bool* value)
{
    int number = *value ? 1 : 0;
    ReadInt(config, key, &number);
    *value = number != 0;
}

void ReadText(const wxConfigBase& config, const char* key, wxString* value)
{
    // An entry that exists but is empty counts as a value here and replaces the default; only a
    // missing entry keeps it.
    wxString text;
    if (config.Read(key, &text))
        *value = text;
}

// Every write lands in the user's file, also a value equal to the one the
// machine-wide file gives (the store would skip it as unchanged).
void WriteText(wxConfigBase& config, const char* key, const wxString& value)
{
    // The second argument keeps the group even when this was its last entry, as the new value is
    // written straight back into it.
    config.DeleteEntry(key, false);
    config.Write(key, value);
}

void WriteInt(wxConfigBase& config, const char* key, int value)
{
    WriteText(config, key, wxString::Format("%d", value));
}

void WriteBool(wxConfigBase& config, const char* key, bool value)
{
    // ReadBool parses a number, so a flag has to be stored as a digit; a word would be ignored at
    // the next read and the default would return.
    WriteText(config, key, value ? "1" : "0");
}
} // namespace

void poProgramSettings::ReadUniversePage(const wxConfigBase& config)
{
    // The helpers leave a field untouched when its entry is missing or unusable, so each field is
    // reset from a fresh object first. Without that, reading the page a second time could keep a
    // value from the earlier read.
    const poProgramSettings defaults;
    m_DefaultUniverseType = defaults.m_DefaultUniverseType;
    ReadInt(config, "DefaultUniverseType", &m_DefaultUniverseType);
    m_ArtNetHex = defaults.m_ArtNetHex;
    ReadBool(config, "ArtNetHex", &m_ArtNetHex);
    m_UniverseControlWindow = defaults.m_UniverseControlWindow;
    ReadInt(config, "UniverseControlWindow", &m_UniverseControlWindow);
    m_UniverseEnumerateStyle = defaults.m_UniverseEnumerateStyle;
    ReadInt(config, "UniverseEnumerateStyle", &m_UniverseEnumerateStyle);
    m_DefaultHighlightLevel = defaults.m_DefaultHighlightLevel;
    // This key contains spaces, unlike its neighbours. WriteUniversePage uses the same spelling,
    // and changing it on one side would lose the stored level.
    ReadInt(config, "Default Highlight Level", &m_DefaultHighlightLevel);
}

void poProgramSettings::ReadNodePage(const wxConfigBase& config)
{
    const poProgramSettings defaults;
    m_DefaultNodeChoice = defaults.m_DefaultNodeChoice;
    ReadInt(config, "DefaultNodeChoice", &m_DefaultNodeChoice);
    if (m_DefaultNodeChoice < 0 || m_DefaultNodeChoice >= kNodeChoiceCount)
        m_DefaultNodeChoice = 0;
    m_SoftpatchGeneration = defaults.m_SoftpatchGeneration;
    ReadInt(config, "SoftpatchGeneration", &m_SoftpatchGeneration);
    m_RdmMode = defaults.m_RdmMode;
    // The key differs from the field's name and must match the one in WriteNodePage, or a saved
    // mode would not be found again.
    ReadInt(config, "RdmMode2", &m_RdmMode);
    m_Password = defaults.m_Password;
    ReadText(config, "Password", &m_Password);
}

void poProgramSettings::ReadPathsPage(const wxConfigBase& config)
{
    const poProgramSettings defaults;
    m_FixtureLibraryLocation = defaults.m_FixtureLibraryLocation;
    ReadText(config, "FixtureLibraryLocation", &m_FixtureLibraryLocation);
    m_CustomFixtureLibraryLocation = defaults.m_CustomFixtureLibraryLocation;
    ReadText(config, "CustomFixtureLibraryLocation", &m_CustomFixtureLibraryLocation);
    // A custom library path is kept only while the file exists. The field is emptied otherwise,
    // and a later WritePathsPage from this object then stores the empty path too.
    if (m_CustomFixtureLibraryLocation.empty() || !wxFileName::FileExists(m_CustomFixtureLibraryLocation))
        m_CustomFixtureLibraryLocation.clear();
    m_DefaultLayoutLocation = defaults.m_DefaultLayoutLocation;
    ReadText(config, "DefaultLayoutLocation", &m_DefaultLayoutLocation);
    m_UseDefaultLayout = defaults.m_UseDefaultLayout;
    ReadBool(config, "UseDefaultLayout", &m_UseDefaultLayout);
    m_RdmFixtureProfilesLocation = defaults.m_RdmFixtureProfilesLocation;
    ReadText(config, "RdmFixtureProfilesLocation", &m_RdmFixtureProfilesLocation);
}

void poProgramSettings::ReadLogPage(const wxConfigBase& config)
{
    const poProgramSettings defaults;
    m_LogEnable = defaults.m_LogEnable;
    ReadBool(config, "LogEnable", &m_LogEnable);
    m_LogTime = defaults.m_LogTime;
    // The time is taken as stored, even when negative; Publish limits it when it fills the
    // unsigned global.
    ReadInt(config, "LogTime", &m_LogTime);
    m_UseLogSound = defaults.m_UseLogSound;
    ReadBool(config, "UseLogSound", &m_UseLogSound);
}

void poProgramSettings::ReadNetworkPage(const wxConfigBase& config)
{
    // The fallback is given here as a literal, so an absent entry selects "All" whatever a new
    // object would hold.
    m_NetworkInterface = "All";
    ReadText(config, "NetworkInterface", &m_NetworkInterface);
}

void poProgramSettings::ReadPlanViewPage(const wxConfigBase& config)
{
    const poProgramSettings defaults;
    m_GridColour = defaults.m_GridColour;
    ReadText(config, "GridColour", &m_GridColour);
    m_GridSize = defaults.m_GridSize;
    ReadInt(config, "GridSize", &m_GridSize);
    m_BackgroundColour = defaults.m_BackgroundColour;
    ReadText(config, "BackgroundColour", &m_BackgroundColour);
}

void poProgramSettings::ReadFixturePage(const wxConfigBase& config)
{
    const poProgramSettings defaults;
    m_AlwaysFade = defaults.m_AlwaysFade;
    ReadBool(config, "AlwaysFade", &m_AlwaysFade);
    m_ControlFadeTime = defaults.m_ControlFadeTime;
    ReadInt(config, "ControlFadeTime", &m_ControlFadeTime);
    m_OnlyAllowValidPatch = defaults.m_OnlyAllowValidPatch;
    ReadBool(config, "OnlyAllowValidPatch", &m_OnlyAllowValidPatch);
    m_SaveRDMMatch = defaults.m_SaveRDMMatch;
    ReadBool(config, "SaveRDMMatch", &m_SaveRDMMatch);
}

// The pages fill separate fields, so their order does not matter. The settings dialog calls the
// same page functions one by one while it builds its pages.
void poProgramSettings::ReadAll(const wxConfigBase& config)
{
    ReadUniversePage(config);
    ReadNodePage(config);
    ReadPathsPage(config);
    ReadLogPage(config);
    ReadNetworkPage(config);
    ReadPlanViewPage(config);
    ReadFixturePage(config);
}

void poProgramSettings::WriteUniversePage(wxConfigBase& config) const
{
    WriteInt(config, "DefaultUniverseType", m_DefaultUniverseType);
    WriteBool(config, "ArtNetHex", m_ArtNetHex);
    WriteInt(config, "UniverseControlWindow", m_UniverseControlWindow);
    WriteInt(config, "Default Highlight Level", m_DefaultHighlightLevel);
    WriteInt(config, "UniverseEnumerateStyle", m_UniverseEnumerateStyle);
}

void poProgramSettings::WritePathsPage(wxConfigBase& config) const
{
    WriteText(config, "FixtureLibraryLocation", m_FixtureLibraryLocation);
    WriteText(config, "CustomFixtureLibraryLocation", m_CustomFixtureLibraryLocation);
    WriteText(config, "DefaultLayoutLocation", m_DefaultLayoutLocation);
    WriteBool(config, "UseDefaultLayout", m_UseDefaultLayout);
    WriteText(config, "RdmFixtureProfilesLocation", m_RdmFixtureProfilesLocation);
}

void poProgramSettings::WriteNodePage(wxConfigBase& config) const
{
    WriteInt(config, "DefaultNodeChoice", m_DefaultNodeChoice);
    // Only 2 and 3 are ever stored: a field holding 0 or 7, for example, is written as 2.
    WriteInt(config, "SoftpatchGeneration", m_SoftpatchGeneration == 3 ? 3 : 2);
    WriteInt(config, "RdmMode2", m_RdmMode);
    WriteText(config, "Password", m_Password);
}

void poProgramSettings::WriteLogPage(wxConfigBase& config) const
{
    WriteInt(config, "LogTime", m_LogTime);
    WriteBool(config, "LogEnable", m_LogEnable);
    WriteBool(config, "UseLogSound", m_UseLogSound);
}

void poProgramSettings::WriteNetworkPage(wxConfigBase& config) const
{
    WriteText(config, "NetworkInterface", m_NetworkInterface);
}

void poProgramSettings::WritePlanViewPage(wxConfigBase& config) const
{
    WriteText(config, "BackgroundColour", m_BackgroundColour);
    WriteText(config, "GridColour", m_GridColour);
    WriteInt(config, "GridSize", m_GridSize);
}

void poProgramSettings::WriteFixturePage(wxConfigBase& config) const
{
    WriteInt(config, "ControlFadeTime", m_ControlFadeTime);
    WriteBool(config, "AlwaysFade", m_AlwaysFade);
    WriteBool(config, "OnlyAllowValidPatch", m_OnlyAllowValidPatch);
    WriteBool(config, "SaveRDMMatch", m_SaveRDMMatch);
}

// Hands every page to the store but does not flush it. A new setting needs its line in the
// matching read and write functions, and in Publish and FromGlobals if it has a global.
void poProgramSettings::WriteAll(wxConfigBase& config) const
{
    WriteUniversePage(config);
    WritePathsPage(config);
    WriteNodePage(config);
    WriteLogPage(config);
    WriteNetworkPage(config);
    WritePlanViewPage(config);
    WriteFixturePage(config);
}

// Copies the fields into the globals one after another, without looking at the store. A page that
// has not been read yet would publish whatever the object holds, so callers read all pages first.
void poProgramSettings::Publish() const
{
    g_DefaultUniverseType = m_DefaultUniverseType;
    g_ArtNetHex = m_ArtNetHex;
    g_UniverseControlWindow = m_UniverseControlWindow;
    g_UniverseEnumerateStyle = m_UniverseEnumerateStyle;
    g_DefaultHighlightLevel = m_DefaultHighlightLevel;
    g_DefaultNodeChoice = m_DefaultNodeChoice;
    g_SoftpatchGeneration = m_SoftpatchGeneration;
    g_RdmMode = m_RdmMode;
    g_Password = m_Password;
    g_FixtureLibraryLocation = m_FixtureLibraryLocation;
    g_CustomFixtureLibraryLocation = m_CustomFixtureLibraryLocation;
    g_DefaultLayoutLocation = m_DefaultLayoutLocation;
    g_UseDefaultLayout = m_UseDefaultLayout;
    g_RdmFixtureProfilesLocation = m_RdmFixtureProfilesLocation;
    g_LogEnable = m_LogEnable;
    // The log keeps at least nothing: a negative time counts as 0.
    g_LogTime = m_LogTime < 0 ? 0u : static_cast<unsigned>(m_LogTime);
    g_UseLogSound = m_UseLogSound;
    g_NetworkInterface = m_NetworkInterface;
    g_GridColour = m_GridColour;
    g_GridSize = m_GridSize;
    g_BackgroundColour = m_BackgroundColour;
    g_AlwaysFade = m_AlwaysFade;
    g_ControlFadeTime = m_ControlFadeTime;
    g_OnlyAllowValidPatch = m_OnlyAllowValidPatch;
    g_SaveRDMMatch = m_SaveRDMMatch;
}

// The reverse of Publish. The result is a separate copy: changing it has no effect on the globals
// until it is published.
poProgramSettings poProgramSettings::FromGlobals()
{
    poProgramSettings settings;
    settings.m_DefaultUniverseType = g_DefaultUniverseType;
    settings.m_ArtNetHex = g_ArtNetHex;
    settings.m_UniverseControlWindow = g_UniverseControlWindow;
    settings.m_UniverseEnumerateStyle = g_UniverseEnumerateStyle;
    settings.m_DefaultHighlightLevel = g_DefaultHighlightLevel;
    settings.m_DefaultNodeChoice = g_DefaultNodeChoice;
    settings.m_SoftpatchGeneration = g_SoftpatchGeneration;
    settings.m_RdmMode = g_RdmMode;
    settings.m_Password = g_Password;
    settings.m_FixtureLibraryLocation = g_FixtureLibraryLocation;
    settings.m_CustomFixtureLibraryLocation = g_CustomFixtureLibraryLocation;
    settings.m_DefaultLayoutLocation = g_DefaultLayoutLocation;
    settings.m_UseDefaultLayout = g_UseDefaultLayout;
    settings.m_RdmFixtureProfilesLocation = g_RdmFixtureProfilesLocation;
    settings.m_LogEnable = g_LogEnable;
    // The global is unsigned and the field is not, so a time above INT_MAX is cut to INT_MAX
    // rather than turning negative. A negative field that went through Publish comes back as 0.
    settings.m_LogTime = g_LogTime > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(g_LogTime);
    settings.m_UseLogSound = g_UseLogSound;
    settings.m_NetworkInterface = g_NetworkInterface;
    settings.m_GridColour = g_GridColour;
    settings.m_GridSize = g_GridSize;
    settings.m_BackgroundColour = g_BackgroundColour;
    settings.m_AlwaysFade = g_AlwaysFade;
    settings.m_ControlFadeTime = g_ControlFadeTime;
    settings.m_OnlyAllowValidPatch = g_OnlyAllowValidPatch;
    settings.m_SaveRDMMatch = g_SaveRDMMatch;
    return settings;
}

wxString poProgramSettings::ColourText(unsigned char red, unsigned char green, unsigned char blue)
{
    // Gives the text form used for the stored colours, for example "(40,40,40)". The settings
    // dialog takes it apart again by its brackets and commas, so those must stay.
    return wxString::Format("(%d,%d,%d)", red, green, blue);
}
