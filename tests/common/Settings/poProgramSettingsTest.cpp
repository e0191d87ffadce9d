/*
 * Checks how program settings travel between a poProgramSettings object, the settings store and
 * the text file behind it. The file tests set up luTemporarySettings before they create a store,
 * then write or read through a store that lives for one step, and look at the raw text with the
 * small parsers below. Changed supplies values to compare and SameSettings compares them field by
 * field, so the two lists have to grow together. The tests of the program-wide variables and of
 * the colour texts need no file.
 */
#include "common/Settings/poProgramSettings.h"

#include "common/Program/poGlobals.h"
#include "common/Settings/poSettingsStore.h"
#include "tests/support/luTemporarySettings.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <sys/stat.h>

#include <memory>

namespace
{
// Makes a new store for the call, so what it returns never comes from a store object that took
// part in an earlier write. The settings start at their defaults, and those remain wherever
// ReadAll finds nothing usable.
poProgramSettings ReadFromStore()
{
    std::unique_ptr<poSettingsStore> store(poSettingsStore::Create());
    poProgramSettings settings;
    settings.ReadAll(*store);
    return settings;
}

// The store is destroyed on return. Callers read the file's text straight afterwards, so they
// depend on the save being complete by then.
void WriteToStore(const poProgramSettings& settings)
{
    std::unique_ptr<poSettingsStore> store(poSettingsStore::Create());
    settings.WriteAll(*store);
}

// The file writes a blank inside a key as "\\ ".
wxString Unescaped(wxString key)
{
    key.Replace("\\ ", " ");
    return key;
}

// The keys of the file in the order of their lines.
std::vector<wxString> KeysInFileOrder(const wxString& text)
{
    std::vector<wxString> keys;
    wxStringTokenizer lines(text, "\n");
    while (lines.HasMoreTokens())
    {
        const wxString line = lines.GetNextToken();
        // A line without '=' holds no key and is passed over. The cut is at the first '=', so a
        // value may contain more of them: "Password=a=b" still gives the key Password.
        if (line.Find('=') != wxNOT_FOUND)
            keys.push_back(Unescaped(line.BeforeFirst('=')));
    }
    return keys;
}

// Returns the raw text after the first '=' of the first line with this key, with any escapes in
// the value left as they are. "<missing>" keeps an absent key apart from a key with an empty
// value, which gives "".
wxString ValueInFile(const wxString& text, const wxString& key)
{
    wxStringTokenizer lines(text, "\n");
    while (lines.HasMoreTokens())
    {
        const wxString line = lines.GetNextToken();
        if (Unescaped(line.BeforeFirst('=')) == key)
            return line.AfterFirst('=');
    }
    return "<missing>";
}

// Gives the nine permission bits without the file type: a regular file's 0100600 becomes 0600. The
// -1 for a failed stat lies outside 0 to 0777, so a missing file cannot pass a comparison with a
// mode.
int ModeOf(const wxString& path)
{
    struct stat info = {};
    if (stat(path.fn_str(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 0777);
}

// The list is kept by hand. A field added to poProgramSettings has to be added here and in
// Changed, or its loss on the way through the store goes unnoticed.
bool SameSettings(const poProgramSettings& a, const poProgramSettings& b)
{
    return a.m_DefaultUniverseType == b.m_DefaultUniverseType && a.m_ArtNetHex == b.m_ArtNetHex &&
           a.m_UniverseControlWindow == b.m_UniverseControlWindow &&
           a.m_UniverseEnumerateStyle == b.m_UniverseEnumerateStyle &&
           a.m_DefaultHighlightLevel == b.m_DefaultHighlightLevel &&
           a.m_DefaultNodeChoice == b.m_DefaultNodeChoice &&
           a.m_SoftpatchGeneration == b.m_SoftpatchGeneration && a.m_RdmMode == b.m_RdmMode &&
           a.m_Password == b.m_Password && a.m_FixtureLibraryLocation == b.m_FixtureLibraryLocation &&
           a.m_CustomFixtureLibraryLocation == b.m_CustomFixtureLibraryLocation &&
           a.m_DefaultLayoutLocation == b.m_DefaultLayoutLocation &&
           a.m_UseDefaultLayout == b.m_UseDefaultLayout &&
           a.m_RdmFixtureProfilesLocation == b.m_RdmFixtureProfilesLocation &&
           a.m_FixtureLibraryEditor == b.m_FixtureLibraryEditor &&
           a.m_FirmwarePackageLocation == b.m_FirmwarePackageLocation &&
           a.m_FixtureLibraryServer == b.m_FixtureLibraryServer && a.m_LogEnable == b.m_LogEnable &&
           a.m_LogTime == b.m_LogTime && a.m_UseLogSound == b.m_UseLogSound &&
           a.m_NetworkInterface == b.m_NetworkInterface && a.m_GridColour == b.m_GridColour &&
           a.m_GridSize == b.m_GridSize && a.m_BackgroundColour == b.m_BackgroundColour &&
           a.m_AlwaysFade == b.m_AlwaysFade && a.m_ControlFadeTime == b.m_ControlFadeTime &&
           a.m_OnlyAllowValidPatch == b.m_OnlyAllowValidPatch && a.m_SaveRDMMatch == b.m_SaveRDMMatch &&
           a.m_RdmControllerUid == b.m_RdmControllerUid;
}

// Every value away from its default.
poProgramSettings Changed(const wxString& customLibrary)
{
    // The custom library path is a parameter because reading drops a path whose file does not
    // exist. A test that expects it back has to create the file first.
    poProgramSettings s;
    s.m_DefaultUniverseType = 2;
    s.m_ArtNetHex = false;
    s.m_UniverseControlWindow = 1;
    s.m_UniverseEnumerateStyle = 1;
    s.m_DefaultHighlightLevel = 17;
    // 5 is the highest choice that is kept; a stored 6 reads back as 0.
    s.m_DefaultNodeChoice = 5;
    // Any other value than 2 or 3 would not survive the round trip, since a stored 4 comes back as
    // 2.
    s.m_SoftpatchGeneration = 2;
    s.m_RdmMode = 2;
    // Quotes, a backslash, comment signs, an equals sign, blanks and variable forms with $ and %
    // all have a meaning in some configuration files. If the store treated one of them as syntax,
    // the restart test would get a different password back.
    s.m_Password = "pa$s \"wo\\rd\" #; = %HOME%";
    s.m_FixtureLibraryLocation = "/opt/lib/fixture.txt";
    s.m_CustomFixtureLibraryLocation = customLibrary;
    s.m_DefaultLayoutLocation = "/home/x/Default Layout.pqm";
    s.m_UseDefaultLayout = true;
    s.m_RdmFixtureProfilesLocation = "/home/x/profiles.rqv";
    s.m_FixtureLibraryEditor = "/opt/Library Editor/editor";
    s.m_FirmwarePackageLocation = "https://example.com/firmware.zip";
    s.m_FixtureLibraryServer = "http://example.com/library/Fixture Library.zip";
    s.m_LogEnable = false;
    s.m_LogTime = 999;
    s.m_UseLogSound = false;
    s.m_NetworkInterface = "eth1";
    s.m_GridColour = "(1,2,3)";
    s.m_GridSize = 10;
    s.m_BackgroundColour = "(255,0,0)";
    s.m_AlwaysFade = false;
    // Zero, while the default is 1: a stored 0 must not be mistaken for a value that is not
    // stored.
    s.m_ControlFadeTime = 0;
    s.m_OnlyAllowValidPatch = false;
    s.m_SaveRDMMatch = true;
    // Written with capitals because the store writes UIDs that way; a lower-case text would come
    // back different and fail the comparison.
    s.m_RdmControllerUid = "7FF0-00000042";
    return s;
}
} // namespace

TEST(ProgramSettings, AnEmptyStoreGivesEveryDefaultAndStaysUnwritten)
{
    luTemporarySettings files("");
    // A reader that started from other values still ends at the defaults.
    poProgramSettings settings = Changed("");
    std::unique_ptr<poSettingsStore> store(poSettingsStore::Create());
    settings.ReadAll(*store);
    // The store has to be gone before the last check, so that a file written on its destruction
    // would be seen as well.
    store.reset();
    EXPECT_TRUE(SameSettings(poProgramSettings(), settings));
    // Comparing with a new poProgramSettings cannot notice a default that was changed by mistake,
    // as both sides would change. The literals below pin the defaults themselves.
    EXPECT_EQ(1, settings.m_DefaultUniverseType);
    EXPECT_TRUE(settings.m_ArtNetHex);
    EXPECT_EQ(80, settings.m_DefaultHighlightLevel);
    EXPECT_EQ(3, settings.m_SoftpatchGeneration);
    EXPECT_EQ(1, settings.m_RdmMode);
    EXPECT_EQ("./Fixture Library/fixture.txt", settings.m_FixtureLibraryLocation);
    EXPECT_EQ("", settings.m_FixtureLibraryServer);
    EXPECT_EQ(300, settings.m_LogTime);
    EXPECT_EQ("All", settings.m_NetworkInterface);
    EXPECT_EQ("(150,150,150)", settings.m_GridColour);
    EXPECT_EQ(50, settings.m_GridSize);
    EXPECT_EQ("(40,40,40)", settings.m_BackgroundColour);
    EXPECT_EQ(1, settings.m_ControlFadeTime);
    EXPECT_FALSE(wxFileName::FileExists(files.GetUserFile()));
}

TEST(ProgramSettings, EveryValueSurvivesARestartOfTheStore)
{
    luTemporarySettings files("");
    const wxString custom = files.GetFolder() + "/custom.txt";
    // The file must exist before the settings are read back, or the custom path would come back
    // empty. The temporary wxFFile closes at the end of the statement.
    wxFFile(custom, "w").Write("x");
    const poProgramSettings written = Changed(custom);
    WriteToStore(written);
    EXPECT_TRUE(SameSettings(written, ReadFromStore()));

    // The value forms in the file.
    const wxString text = files.ReadUserFile();
    // Reader and writer could agree on a wrong form and still pass the round trip, so the text
    // itself is checked: false is stored as 0, and a colour as its components in brackets.
    EXPECT_EQ("0", ValueInFile(text, "ArtNetHex"));
    EXPECT_EQ("17", ValueInFile(text, "Default Highlight Level"));
    EXPECT_EQ("(255,0,0)", ValueInFile(text, "BackgroundColour"));
    EXPECT_EQ("2", ValueInFile(text, "SoftpatchGeneration"));
}

TEST(ProgramSettings, PagesAreWrittenInTheirOrderAndKeysInTheirs)
{
    luTemporarySettings files("");
    // Defaults are enough here, since only the keys count. It also shows that values equal to
    // their defaults are written out.
    WriteToStore(poProgramSettings());
    const std::vector<wxString> expected = {"DefaultUniverseType",
                                            "ArtNetHex",
                                            "UniverseControlWindow",
                                            "Default Highlight Level",
                                            "UniverseEnumerateStyle",
                                            "FixtureLibraryLocation",
                                            "CustomFixtureLibraryLocation",
                                            "DefaultLayoutLocation",
                                            "UseDefaultLayout",
                                            "RdmFixtureProfilesLocation",
                                            "FixtureLibraryEditor",
                                            "FirmwarePackageLocation",
                                            "FixtureLibraryServer",
                                            "DefaultNodeChoice",
                                            "SoftpatchGeneration",
                                            "RdmMode2",
                                            "Password",
                                            "RdmControllerUid",
                                            "LogTime",
                                            "LogEnable",
                                            "UseLogSound",
                                            "NetworkInterface",
                                            "BackgroundColour",
                                            "GridColour",
                                            "GridSize",
                                            "ControlFadeTime",
                                            "AlwaysFade",
                                            "OnlyAllowValidPatch",
                                            "SaveRDMMatch"};
    // Comparing whole vectors catches a missing or an additional key as well as a wrong order.
    EXPECT_EQ(expected, KeysInFileOrder(files.ReadUserFile()));
}

TEST(ProgramSettings, StoredValuesAreCorrectedOrTakenAsRead)
{
    struct Case
    {
        const char* what;
        // The content of the user's file before the read; empty means that the key is not stored.
        const char* stored;
        const char* key;       // the key that is written back
        const char* rewritten; // its text after a read and a write
    };
    // Some rows mark limits: for the node choice 5 is kept while 6 and 7 become 0, and the
    // negative choices -1 and -15 are kept. 99999999999 is above 2147483647, the largest signed
    // 32-bit number, and so leaves the default of 300. Not every value is checked on reading: a
    // level of 500 and an unknown interface name pass through unchanged.
    const Case kCases[] = {
        {"a node choice past the list", "DefaultNodeChoice=7\n", "DefaultNodeChoice", "0"},
        {"the first choice past the list", "DefaultNodeChoice=6\n", "DefaultNodeChoice", "0"},
        {"the maker's own last model", "DefaultNodeChoice=-1\n", "DefaultNodeChoice", "-1"},
        {"the maker's own first model", "DefaultNodeChoice=-15\n", "DefaultNodeChoice", "-15"},
        {"the last node choice", "DefaultNodeChoice=5\n", "DefaultNodeChoice", "5"},
        {"a generation that is not 3", "SoftpatchGeneration=4\n", "SoftpatchGeneration", "2"},
        {"any number but 0 is true", "ArtNetHex=5\n", "ArtNetHex", "1"},
        {"0 is false", "UseLogSound=0\n", "UseLogSound", "0"},
        {"a number that is no number keeps the default", "GridSize=wide\n", "GridSize", "50"},
        {"a number past 32 bits keeps the default", "LogTime=99999999999\n", "LogTime", "300"},
        {"an out-of-range level is taken as read", "Default Highlight Level=500\n", "Default Highlight Level",
         "500"},
        {"a custom library that does not exist", "CustomFixtureLibraryLocation=/nowhere/custom.txt\n",
         "CustomFixtureLibraryLocation", ""},
        {"an unknown interface name is kept until the page decides", "NetworkInterface=eth9\n",
         "NetworkInterface", "eth9"},
        {"the program's RDM UID when none is stored", "", "RdmControllerUid", "7FF0-504F4C54"},
        {"an RDM UID is written in capitals", "RdmControllerUid=7ff0-00000001\n", "RdmControllerUid",
         "7FF0-00000001"},
        {"a broadcast RDM UID keeps the default", "RdmControllerUid=7FF0-FFFFFFFF\n", "RdmControllerUid",
         "7FF0-504F4C54"},
        {"a sub-device keeps the default", "RdmControllerUid=7FF0-00000001 - 2\n", "RdmControllerUid",
         "7FF0-504F4C54"},
        {"a text that is no UID keeps the default", "RdmControllerUid=console\n", "RdmControllerUid",
         "7FF0-504F4C54"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // Set up anew for each row, so the keys written by one row are not the input of the next.
        luTemporarySettings files(c.stored);
        // Only the text after both steps is checked, so a row does not tell whether the reading or
        // the writing makes the correction.
        WriteToStore(ReadFromStore());
        EXPECT_EQ(c.rewritten, ValueInFile(files.ReadUserFile(), c.key));
    }
}

TEST(ProgramSettings, AValueOnlyTheMachineHoldsIsUsedAndSavedForTheUser)
{
    // The second argument is the content of the machine's file; the user's file starts empty.
    luTemporarySettings files("", "GridSize=120\nPassword=site\n");
    const poProgramSettings settings = ReadFromStore();
    EXPECT_EQ(120, settings.m_GridSize);
    EXPECT_EQ("site", settings.m_Password);
    wxString machineBefore;
    wxFFile(files.GetMachineFile(), "r").ReadAll(&machineBefore);

    WriteToStore(settings);
    // The value is saved for the user even though it equals the machine's. From then on the user's
    // copy counts, and a later change of GridSize in the machine's file would no longer show.
    EXPECT_EQ("120", ValueInFile(files.ReadUserFile(), "GridSize"));
    wxString machineAfter;
    wxFFile(files.GetMachineFile(), "r").ReadAll(&machineAfter);
    // Saving must leave the machine's file exactly as it was, so its whole text is compared.
    EXPECT_EQ(machineBefore, machineAfter);

    // The user's value wins over the machine's.
    poProgramSettings mine = settings;
    mine.m_GridSize = 30;
    WriteToStore(mine);
    // The machine's file still says 120 at this point; 30 can only come from the user's file.
    EXPECT_EQ(30, ReadFromStore().m_GridSize);
}

TEST(ProgramSettings, TheUsersFileIsReadableByItsOwnerOnly)
{
    luTemporarySettings files("");
    WriteToStore(poProgramSettings());
    // The file also holds the Password setting. Both modes are compared exactly, so a missing
    // permission of the owner fails as well as one too many for others.
    EXPECT_EQ(0600, ModeOf(files.GetUserFile()));
    EXPECT_EQ(0700, ModeOf(wxFileName(files.GetUserFile()).GetPath()));

    // A file somebody opened to others is closed again at the next write.
    chmod(files.GetUserFile().fn_str(), 0644);
    // Other values than in the first write give the store something new to save, so the result
    // does not depend on how it treats unchanged settings.
    WriteToStore(Changed(""));
    EXPECT_EQ(0600, ModeOf(files.GetUserFile()));
}

TEST(ProgramSettings, PublishedValuesAreTheProgramWideOnes)
{
    // The variables are shared by the whole test process, so their values are kept here and
    // published again at the end. The checks in between are EXPECT and not ASSERT, because an
    // ASSERT that failed would return before that last line.
    const poProgramSettings saved = poProgramSettings::FromGlobals();
    // No file is created at this path, unlike in the restart test: the path has to come back from
    // the variables just as it was published.
    const poProgramSettings changed = Changed("/x/custom.txt");
    changed.Publish();
    // Direct looks at some variables, as Publish and FromGlobals could share a mistake that
    // cancels out in the comparison below.
    EXPECT_EQ(2, g_DefaultUniverseType);
    EXPECT_FALSE(g_ArtNetHex);
    EXPECT_EQ(999u, g_LogTime);
    EXPECT_EQ("eth1", g_NetworkInterface);
    EXPECT_TRUE(g_UseDefaultLayout);
    // The editor, the package location and the library server have no
    // program-wide variable: their commands read them from the store.
    poProgramSettings published = changed;
    // FromGlobals has no source for these three and is expected to leave them empty, so they are
    // emptied on the expected side too.
    published.m_FixtureLibraryEditor.clear();
    published.m_FirmwarePackageLocation.clear();
    published.m_FixtureLibraryServer.clear();
    EXPECT_TRUE(SameSettings(published, poProgramSettings::FromGlobals()));
    saved.Publish();
}

TEST(ProgramSettings, ColoursAreWrittenAsTheirComponentTexts)
{
    // Components are plain decimal numbers without blanks or padding: 7 is written "7", not "007".
    // The default colours of the grid and the background have the same form.
    EXPECT_EQ("(150,150,150)", poProgramSettings::ColourText(150, 150, 150));
    EXPECT_EQ("(255,0,0)", poProgramSettings::ColourText(255, 0, 0));
    EXPECT_EQ("(0,0,7)", poProgramSettings::ColourText(0, 0, 7));
}
