/*
 * Moves the preferences between three places: the settings store, a poProgramSettings value and
 * the program-wide variables. One table ties each store key to its page and its member, and both
 * reading and writing walk it, so a key added there is handled in both directions. The read
 * methods fill the value, and the Node and Paths pages then correct what they read. Nothing read
 * takes effect in the variables until Publish is called; FromGlobals goes the other way. The
 * variables have no table: a new member that needs one must be added by hand to both Publish and
 * FromGlobals.
 */
#include "common/Settings/poProgramSettings.h"

#include "common/Program/poGlobals.h"
#include "common/RDM/poRdmUid.h"

#include <wx/confbase.h>
#include <wx/filename.h>

#include <climits>

namespace
{
// A value that is missing, or is no 32-bit decimal number, keeps the
// default (the store's own reader would assert on a number too large).
void ReadInt(const wxConfigBase& config, const char* key, int* value)
{
    // The number is fetched as text so that its form and range can be checked here before the
    // caller's value is touched.
    wxString text;
    if (!config.Read(key, &text))
        return;
    // Blanks at either end are tolerated: " 42 " reads as 42.
    text.Trim(true).Trim(false);
    long long number = 0;
    // The conversion fails on an empty text and on trailing characters such as "12a". A number
    // like 3000000000 converts to long long but is refused by the range test, so the cast below
    // cannot lose bits.
    if (!text.ToLongLong(&number) || number < INT_MIN || number > INT_MAX)
        return;
    *value = static_cast<int>(number);
}

void ReadBool(const wxConfigBase& config, const char* key, bool* value)
{
    // The default travels through ReadInt as 1 or 0 and comes back unchanged when the key is
    // missing or holds a word such as "true".
    int number = *value ? 1 : 0;
    ReadInt(config, key, &number);
    *value = number != 0;
}

void ReadText(const wxConfigBase& config, const char* key, wxString* value)
{
    // Only a missing key keeps the default; an empty text in the store is a value and replaces it.
    wxString text;
    if (config.Read(key, &text))
        *value = text;
}

// Every write lands in the user's file, also a value equal to the one the
// machine-wide file gives (the store would skip it as unchanged).
void WriteText(wxConfigBase& config, const char* key, const wxString& value)
{
    // The false keeps the group in place even when this was its last entry, since the entry is
    // written again at once.
    config.DeleteEntry(key, false);
    config.Write(key, value);
}

void WriteInt(wxConfigBase& config, const char* key, int value)
{
    // Goes through WriteText rather than the store's own integer writing, so that the old entry is
    // deleted first here too.
    WriteText(config, key, wxString::Format("%d", value));
}

void WriteBool(wxConfigBase& config, const char* key, bool value)
{
    WriteText(config, key, value ? "1" : "0");
}

// The pages only mark keys in the table and are compared for equality; their numbers are not
// stored, so their order is free.
enum Page
{
    kUniversePage,
    kNodePage,
    kPathsPage,
    kLogPage,
    kNetworkPage,
    kPlanViewPage,
    kFixturePage,
};

// One key of the store: its page and the member it holds, of one of the
// three forms (the other two pointers are null). A stored form, when set,
// turns the value into the one written.
struct Key
{
    // Compared with the page asked for; keys of other pages are passed over.
    Page m_Page;
    const char* m_Name;
    // Pointers to members, not to data: the same entry serves whichever settings object it is
    // applied to, including the object of defaults.
    int poProgramSettings::*m_Int;
    bool poProgramSettings::*m_Bool;
    wxString poProgramSettings::*m_Text;
    // Used in writing only; null writes the value as it is.
    int (*m_StoredForm)(int);
};

// Use these three helpers to build entries: they set one member pointer and null the others.
// ReadKeys and WriteKeys test the integer and boolean pointers and take anything else for a text,
// so an entry with no member would be followed through a null pointer.
Key IntKey(Page page, const char* name, int poProgramSettings::*member, int (*storedForm)(int) = nullptr)
{
    return {page, name, member, nullptr, nullptr, storedForm};
}

Key BoolKey(Page page, const char* name, bool poProgramSettings::*member)
{
    return {page, name, nullptr, member, nullptr, nullptr};
}

Key TextKey(Page page, const char* name, wxString poProgramSettings::*member)
{
    return {page, name, nullptr, nullptr, member, nullptr};
}

// Only the second and third softpatch generations are stored.
int StoredSoftpatchGeneration(int generation)
{
    // 3 stays 3, while 1, 2 or 4 is written as 2. The value in memory keeps its number and is not
    // converted when it is read.
    return generation == 3 ? 3 : 2;
}

// Every key in the order it is written.
const Key kKeys[] = {
    IntKey(kUniversePage, "DefaultUniverseType", &poProgramSettings::m_DefaultUniverseType),
    BoolKey(kUniversePage, "ArtNetHex", &poProgramSettings::m_ArtNetHex),
    IntKey(kUniversePage, "UniverseControlWindow", &poProgramSettings::m_UniverseControlWindow),
    IntKey(kUniversePage, "Default Highlight Level", &poProgramSettings::m_DefaultHighlightLevel),
    IntKey(kUniversePage, "UniverseEnumerateStyle", &poProgramSettings::m_UniverseEnumerateStyle),
    TextKey(kPathsPage, "FixtureLibraryLocation", &poProgramSettings::m_FixtureLibraryLocation),
    TextKey(kPathsPage, "CustomFixtureLibraryLocation", &poProgramSettings::m_CustomFixtureLibraryLocation),
    TextKey(kPathsPage, "DefaultLayoutLocation", &poProgramSettings::m_DefaultLayoutLocation),
    BoolKey(kPathsPage, "UseDefaultLayout", &poProgramSettings::m_UseDefaultLayout),
    TextKey(kPathsPage, "RdmFixtureProfilesLocation", &poProgramSettings::m_RdmFixtureProfilesLocation),
    TextKey(kPathsPage, "FixtureLibraryEditor", &poProgramSettings::m_FixtureLibraryEditor),
    TextKey(kPathsPage, "FirmwarePackageLocation", &poProgramSettings::m_FirmwarePackageLocation),
    TextKey(kPathsPage, "FixtureLibraryServer", &poProgramSettings::m_FixtureLibraryServer),
    IntKey(kNodePage, "DefaultNodeChoice", &poProgramSettings::m_DefaultNodeChoice),
    IntKey(kNodePage, "SoftpatchGeneration", &poProgramSettings::m_SoftpatchGeneration,
           StoredSoftpatchGeneration),
    IntKey(kNodePage, "RdmMode2", &poProgramSettings::m_RdmMode),
    TextKey(kNodePage, "Password", &poProgramSettings::m_Password),
    TextKey(kNodePage, "RdmControllerUid", &poProgramSettings::m_RdmControllerUid),
    IntKey(kLogPage, "LogTime", &poProgramSettings::m_LogTime),
    BoolKey(kLogPage, "LogEnable", &poProgramSettings::m_LogEnable),
    BoolKey(kLogPage, "UseLogSound", &poProgramSettings::m_UseLogSound),
    TextKey(kNetworkPage, "NetworkInterface", &poProgramSettings::m_NetworkInterface),
    TextKey(kPlanViewPage, "BackgroundColour", &poProgramSettings::m_BackgroundColour),
    TextKey(kPlanViewPage, "GridColour", &poProgramSettings::m_GridColour),
    IntKey(kPlanViewPage, "GridSize", &poProgramSettings::m_GridSize),
    IntKey(kFixturePage, "ControlFadeTime", &poProgramSettings::m_ControlFadeTime),
    BoolKey(kFixturePage, "AlwaysFade", &poProgramSettings::m_AlwaysFade),
    BoolKey(kFixturePage, "OnlyAllowValidPatch", &poProgramSettings::m_OnlyAllowValidPatch),
    BoolKey(kFixturePage, "SaveRDMMatch", &poProgramSettings::m_SaveRDMMatch),
};

// The page's keys, each from its default.
void ReadKeys(const wxConfigBase& config, Page page, poProgramSettings& settings)
{
    // A fresh object supplies the defaults, so the initialisers in the struct are the only place
    // where they are set.
    const poProgramSettings defaults;
    for (const Key& key : kKeys)
    {
        if (key.m_Page != page)
            continue;
        if (key.m_Int)
        {
            // The member is reset before the read. Without this, a second read into the same
            // object would keep the earlier value of a key that has since vanished from the store.
            settings.*key.m_Int = defaults.*key.m_Int;
            // The member access binds tighter than the pointer-to-member operator, so key.m_Int is
            // taken first; the outer parentheses are needed to get the address of the resulting
            // member.
            ReadInt(config, key.m_Name, &(settings.*key.m_Int));
        }
        else if (key.m_Bool)
        {
            settings.*key.m_Bool = defaults.*key.m_Bool;
            ReadBool(config, key.m_Name, &(settings.*key.m_Bool));
        }
        else
        {
            settings.*key.m_Text = defaults.*key.m_Text;
            ReadText(config, key.m_Name, &(settings.*key.m_Text));
        }
    }
}

// Writes the page's keys in table order, defaults included. The store is not flushed here; when
// the values reach the disk is up to the store and its owner.
void WriteKeys(wxConfigBase& config, Page page, const poProgramSettings& settings)
{
    for (const Key& key : kKeys)
    {
        if (key.m_Page != page)
            continue;
        if (key.m_Int)
        {
            // The stored form is applied to a copy, so saving does not alter the settings object.
            const int value = settings.*key.m_Int;
            WriteInt(config, key.m_Name, key.m_StoredForm ? key.m_StoredForm(value) : value);
        }
        else if (key.m_Bool)
            WriteBool(config, key.m_Name, settings.*key.m_Bool);
        else
            WriteText(config, key.m_Name, settings.*key.m_Text);
    }
}
} // namespace

void poProgramSettings::ReadUniversePage(const wxConfigBase& config)
{
    ReadKeys(config, kUniversePage, *this);
}

void poProgramSettings::ReadNodePage(const wxConfigBase& config)
{
    // The table read comes first because the corrections below work on the members it fills. With
    // six choices, a stored 5 is kept, 6 becomes 0 and -1 stays -1.
    ReadKeys(config, kNodePage, *this);
    // Past the partner models offered in the list the choice falls back to
    // the first; a negative code names one of the maker's own models,
    // which the list does not offer, and is kept as stored.
    if (m_DefaultNodeChoice >= kNodeChoiceCount)
        m_DefaultNodeChoice = 0;
    // The program answers to one device UID: a broadcast, a sub-device or
    // a text that is no UID keeps the default.
    uint64_t uid = 0;
    int subDevice = 0;
    // Either branch leaves a usable UID text in the member: the default, or the accepted number
    // formatted anew, so that different spellings of one UID end up as the same text.
    if (!poRdmUid::ParseText(m_RdmControllerUid, &uid, &subDevice) || subDevice != 0 ||
        m_RdmControllerUid.StartsWith("*") || !poRdmUid::IsDeviceUid(uid))
        m_RdmControllerUid = poProgramSettings().m_RdmControllerUid;
    else
        m_RdmControllerUid = poRdmUid::FormatNumber(uid);
}

void poProgramSettings::ReadPathsPage(const wxConfigBase& config)
{
    ReadKeys(config, kPathsPage, *this);
    // A folder does not count as a file, and a relative path is looked up from the current
    // directory. The path is cleared in memory only, but the next WritePathsPage stores the empty
    // text.
    if (m_CustomFixtureLibraryLocation.empty() || !wxFileName::FileExists(m_CustomFixtureLibraryLocation))
        m_CustomFixtureLibraryLocation.clear();
}

void poProgramSettings::ReadLogPage(const wxConfigBase& config)
{
    ReadKeys(config, kLogPage, *this);
}

void poProgramSettings::ReadNetworkPage(const wxConfigBase& config)
{
    ReadKeys(config, kNetworkPage, *this);
}

void poProgramSettings::ReadPlanViewPage(const wxConfigBase& config)
{
    ReadKeys(config, kPlanViewPage, *this);
}

void poProgramSettings::ReadFixturePage(const wxConfigBase& config)
{
    ReadKeys(config, kFixturePage, *this);
}

// No two pages share a key or a member, so the values do not depend on the order of these calls.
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
    WriteKeys(config, kUniversePage, *this);
}

void poProgramSettings::WritePathsPage(wxConfigBase& config) const
{
    WriteKeys(config, kPathsPage, *this);
}

// The softpatch generation is the one value stored in a changed form. The controller UID is
// written as the member holds it, without the check made in reading.
void poProgramSettings::WriteNodePage(wxConfigBase& config) const
{
    WriteKeys(config, kNodePage, *this);
}

void poProgramSettings::WriteLogPage(wxConfigBase& config) const
{
    WriteKeys(config, kLogPage, *this);
}

void poProgramSettings::WriteNetworkPage(wxConfigBase& config) const
{
    WriteKeys(config, kNetworkPage, *this);
}

void poProgramSettings::WritePlanViewPage(wxConfigBase& config) const
{
    WriteKeys(config, kPlanViewPage, *this);
}

void poProgramSettings::WriteFixturePage(wxConfigBase& config) const
{
    WriteKeys(config, kFixturePage, *this);
}

// Values equal to their defaults are stored too, so a default changed later in the struct does not
// reach a user whose settings were once written.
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

// Copies the members one by one. m_FixtureLibraryEditor, m_FirmwarePackageLocation and
// m_FixtureLibraryServer are not among them.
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
    // The text is parsed again because the member can be set without passing through ReadNodePage.
    // If it is no plain device UID, the program-wide number keeps its previous value.
    uint64_t uid = 0;
    int subDevice = 0;
    if (poRdmUid::ParseText(m_RdmControllerUid, &uid, &subDevice) && subDevice == 0 && poRdmUid::IsDeviceUid(uid))
        g_RdmControllerUid = uid;
}

poProgramSettings poProgramSettings::FromGlobals()
{
    // Starts from the defaults, which is what the three members that Publish does not copy still
    // hold on return.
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
    // The variable is unsigned and the member is not: 3000000000 is capped at 2147483647. A plain
    // cast could turn it negative, and Publish would then make it 0.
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
    // The variable holds the UID as a number, so it is turned back into the text form that
    // ReadNodePage also produces.
    settings.m_RdmControllerUid = poRdmUid::FormatNumber(g_RdmControllerUid);
    return settings;
}

wxString poProgramSettings::ColourText(unsigned char red, unsigned char green, unsigned char blue)
{
    // The unsigned chars are promoted to int in the call, which is what %d expects: 40, 40, 40
    // gives "(40,40,40)", without blanks, like the defaults in the struct.
    return wxString::Format("(%d,%d,%d)", red, green, blue);
}
