/*
 * Checks the fixture library: looking up modes, listing manufacturers, types and modes, the custom
 * library that goes before the main one, and the handling of changed, missing and broken files.
 * Tests write small library files into a temporary folder, point the global locations there and
 * count the messages that the scripted prompt records. Lookups cache found and missed modes, so
 * several tests ask for a mode before it exists. The last tests load the library shipped with the
 * program. The locations are globals, so each test that moves them has to restore them.
 */
#include "common/FixtureLibrary/poFixtureLibrary.h"

#include "common/FixtureLibrary/poLibFixture.h"
#include "common/FixtureLibrary/poLibMacro.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "common/Program/poGlobals.h"
#include "tests/common/FixtureLibrary/poLibFixtureDump.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A library in a folder of its own, with the settings pointing at it for
// the test's time and the prompt recording every question.
class FixtureLibrary : public ::testing::Test
{
protected:
    // The members are initialised before the body runs, so the saved values are the locations from
    // before this test. The library file itself is written later, by Open; the test macros already
    // lie beside it.
    FixtureLibrary() : m_SavedPath(g_FixtureLibraryLocation), m_SavedCustom(g_CustomFixtureLibraryLocation)
    {
        g_FixtureLibraryLocation = m_Folder.GetPath() + "/fixture.txt";
        g_CustomFixtureLibraryLocation.clear();
        m_Folder.Put("test.txt", "macro = Flash\nstep = loop\n");
    }

    ~FixtureLibrary() override
    {
        // The members are destroyed after this body, m_Library among them, so the global must let
        // go of the library first or it would point to freed memory. A pointer to some other
        // library is left as it is.
        if (g_FixtureLibrary == m_Library.get())
            g_FixtureLibrary = nullptr;
        g_FixtureLibraryLocation = m_SavedPath;
        g_CustomFixtureLibraryLocation = m_SavedCustom;
    }

    poFixtureLibrary& Open(const std::string& library)
    {
        // The file has to be there before the library is made, because the constructor asks the
        // user for a library when it finds none.
        m_Folder.Put("fixture.txt", library);
        m_Library.reset(new poFixtureLibrary(nullptr));
        g_FixtureLibrary = m_Library.get();
        return *m_Library;
    }

    // Rewrites a file with a later modification time, as an editor would.
    void Rewrite(const wxString& name, const std::string& bytes)
    {
        const wxString path = m_Folder.Put(name, bytes);
        // The times lie ahead of the clock and grow by a second per edit: 11 seconds for the
        // first, 12 for the second. Two rewrites within one tick of the file system's clock thus
        // still differ from each other and from the first writing.
        const wxDateTime later = wxDateTime::Now() + wxTimeSpan::Seconds(10 + ++m_Edits);
        wxFileName(path).SetTimes(&later, &later, nullptr);
    }

    // Counts messages alone; a question for a file is recorded under another kind and does not
    // show here.
    size_t Messages() const { return m_Prompt.CountKind("message"); }

    luTemporaryFolder m_Folder;
    luScriptedPrompt m_Prompt;
    std::unique_ptr<poFixtureLibrary> m_Library;
    wxString m_SavedPath;
    wxString m_SavedCustom;
    int m_Edits = 0;
};

// The library most tests share. Fixtures before the first manufacturer line are "Generic"; Dimmer
// comes there twice, with different channel counts. Acme has two blocks with Beta between them,
// and Head appears in both, which separates the lists that stop at the first block from the
// lookups that go on. "break" starts a new part of a fixture, and Head, Last even begins with one.
const char kLibrary[] = "fixture = Dimmer\nparameter = Intensity\n"
                        "fixture = Dimmer, Other\nparameter = Intensity\nparameter = Intensity, fine\n"
                        "manufacturer = Acme\n"
                        "fixture = Head, A\nparameter = Intensity\nparameter = Pan\nparameter = Pan, fine\n"
                        "parameter = Tilt\nrange = 0, 127, Left\nparameter = Intensity, break\n"
                        "fixture = Head, B\nparameter = Dim\n"
                        "fixture = Wash, C\nparameter = Dim\nparameter = Zoom\n"
                        "manufacturer = Beta\n"
                        "fixture = Plain\nparameter = Dim\n"
                        "manufacturer = Acme\n"
                        "fixture = Late, D\nparameter = Dim\n"
                        "fixture = Head, Last\nparameter = Dim, break\nparameter = Dim, break\n";

TEST_F(FixtureLibrary, LookupsAreCachedAndMatchOnTheirOwnLines)
{
    poFixtureLibrary& library = Open(kLibrary);
    poLibFixture* head = library.GetLibFixture("Acme", "Head", "A");
    ASSERT_NE(head, nullptr);
    // Comparing pointers shows the cache at work: a second lookup gives the same object, not an
    // equal one.
    EXPECT_EQ(library.GetLibFixture("Acme", "Head", "A"), head);
    EXPECT_EQ(head->GetPartFootprints().size(), 2u);
    EXPECT_EQ(head->m_Mode, "A");
    // Generic types ignore the mode and are read from their first line.
    poLibFixture* dimmer = library.GetLibFixture("Generic", "Dimmer", "Other");
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->GetParameterCount(), 1);
    // The mode asked for is still kept as the name, though the channels come from the line without
    // a mode.
    EXPECT_EQ(dimmer->m_Mode, "Other");
    // Head has no mode C; Wash, later in the same block, does.
    EXPECT_EQ(library.GetLibFixture("Acme", "Head", "C"), nullptr);
    // A second block of a manufacturer is found by lookups.
    EXPECT_NE(library.GetLibFixture("Acme", "Late", "D"), nullptr);
    // Names are compared with case, so "acme" is another manufacturer, and a miss.
    EXPECT_EQ(library.GetLibFixture("acme", "Head", "A"), nullptr);
    // Misses are kept in the order they were asked for, with manufacturer, type and mode joined by
    // "~~~". Modes that were found do not appear.
    EXPECT_EQ(library.m_NotFound, NameList({"Acme~~~Head~~~C", "acme~~~Head~~~A"}));
    EXPECT_EQ(Messages(), 0u);
    EXPECT_EQ(library.GetTestNames(), NameList({"Flash"}));
}

TEST_F(FixtureLibrary, ListsOfManufacturersTypesModesAndEntries)
{
    poFixtureLibrary& library = Open(kLibrary);
    EXPECT_EQ(library.GetManufacturers(), NameList({"Generic", "Acme", "Beta"}));
    // Late is absent because it stands in the second Acme block, which this list does not reach.
    EXPECT_EQ(library.GetFixtureTypes("Acme"), NameList({"Head", "Wash"}));
    EXPECT_EQ(library.GetFixtureTypes("Generic"), NameList({"Dimmer"}));
    // The label gives the channels of each part: Intensity, Pan, fine Pan and Tilt make 4, and the
    // Intensity with a break starts a second part of 1. Last is absent, being in the later block.
    EXPECT_EQ(library.GetModeLabels("Acme", "Head"), NameList({"A (4+1)", "B (1)"}));
    // Unlike the list of types, this finds Late, as the first block that has the type is used.
    EXPECT_EQ(library.GetModeLabels("Acme", "Late"), NameList({"D (1)"}));
    // A mode without a name leaves an empty name before the blank, hence " (1)".
    EXPECT_EQ(library.GetModeLabels("Generic", "Dimmer"), NameList({" (1)", "Other (2)"}));
    // "~~~" opens a type: the next entry is its name and those after it are its modes. Plain has
    // no named mode, so nothing follows its name.
    EXPECT_EQ(library.GetFixtureNames("Acme"), NameList({"~~~", "Head", "A", "B", "~~~", "Wash", "C"}));
    EXPECT_EQ(library.GetFixtureNames("Beta"), NameList({"~~~", "Plain"}));
    // This list runs through the whole file, second blocks included, and ends each entry with the
    // total of channels: the 4+1 of Head A becomes 5. An empty mode drops out with its separator,
    // as in "Generic~~~Dimmer~~~(1)".
    const wxArrayString entries = library.GetSearchList();
    EXPECT_EQ(entries, NameList({"Generic~~~Dimmer~~~(1)", "Generic~~~Dimmer~~~Other~~~(2)",
                                 "Acme~~~Head~~~A~~~(5)", "Acme~~~Head~~~B~~~(1)", "Acme~~~Wash~~~C~~~(2)",
                                 "Beta~~~Plain~~~(1)", "Acme~~~Late~~~D~~~(1)", "Acme~~~Head~~~Last~~~(2)"}));
    // The entry has three fields, and the last is the channel count, so "(1)" must not be taken
    // for the name of a mode.
    poLibFixture* plain = library.GetLibFixtureByEntry("Beta~~~Plain~~~(1)");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_Mode, "");
    EXPECT_EQ(library.GetLibFixtureByEntry("Acme~~~Wash~~~C~~~(2)"),
              library.GetLibFixture("Acme", "Wash", "C"));
    EXPECT_EQ(Messages(), 0u);
}

TEST_F(FixtureLibrary, FileWithoutManufacturersListsGenericOnly)
{
    poFixtureLibrary& library = Open("fixture = Dimmer, Last\nparameter = Intensity\n");
    EXPECT_EQ(library.GetManufacturers(), NameList({"Generic"}));
    EXPECT_EQ(library.GetModeLabels("Generic", "Dimmer"), NameList({"Last (1)"}));
}

TEST_F(FixtureLibrary, BreakOnTheFirstChannelAddsNoEmptyPartToTheLabel)
{
    poFixtureLibrary& library = Open(kLibrary);
    EXPECT_EQ(library.GetModeLabels("Acme", "Head"), NameList({"A (4+1)", "B (1)"}));
    poLibFixture* last = library.GetLibFixture("Acme", "Head", "Last");
    ASSERT_NE(last, nullptr);
    // Both channels of this mode carry a break. The first has no channel before it to close off,
    // so the result is two parts, not three.
    EXPECT_EQ(last->GetPartCount(), 2);
    wxArrayString labels;
    m_Folder.Put("fixture.txt", "manufacturer = M\nfixture = T, X\nparameter = A, break\nparameter = B\n");
    // The break on channel A would give "X (0+2)" if it closed an empty part.
    EXPECT_EQ(library.GetModeLabels("M", "T"), NameList({"X (2)"}));
}

TEST_F(FixtureLibrary, MergedTreesListCustomTypesFirst)
{
    // The first tree is the custom one. Type T is in both: its mode A is listed once and B is
    // added from the second tree; U and V, a type without modes, follow from there.
    EXPECT_EQ(poFixtureLibrary::MergeFixtureTrees(
                  NameList({"~~~", "T", "A"}), NameList({"~~~", "T", "A", "B", "~~~", "U", "C", "~~~", "V"})),
              NameList({"~~~", "T", "A", "B", "~~~", "U", "C", "~~~", "V"}));
}

TEST_F(FixtureLibrary, CustomFileIsSearchedFirstAndItsTestsComeFirst)
{
    // Head A is also in the main library, but with Intensity first, so the name "Mine" below tells
    // which file a lookup used. Own exists in this file alone.
    m_Folder.Put("custom/mine.txt", "manufacturer = Acme\nfixture = Head, A\nparameter = Mine\n"
                                      "fixture = Own\nparameter = Dim\n");
    m_Folder.Put("custom/test.txt", "macro = Flash\nstep = delay, 1\nmacro = Sweep\n");
    g_CustomFixtureLibraryLocation = m_Folder.GetPath() + "/custom/mine.txt";
    poFixtureLibrary& library = Open(kLibrary);
    poLibFixture* head = library.GetLibFixture("Acme", "Head", "A");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->m_Parameters[0]->m_Name, "Mine");
    // Not in the custom file, so the search has to go on to the main library.
    EXPECT_NE(library.GetLibFixture("Acme", "Wash", "C"), nullptr);
    // The two lists order a custom type differently: here Own comes after the types of the main
    // library, while the tree below has it before Wash.
    EXPECT_EQ(library.GetFixtureTypes("Acme"), NameList({"Head", "Wash", "Own"}));
    EXPECT_EQ(library.GetFixtureNames("Acme"),
              NameList({"~~~", "Head", "A", "B", "~~~", "Own", "~~~", "Wash", "C"}));
    // Both files define Flash and it is listed once, so there are two tests, and index 2 below is
    // past the end and gives null.
    EXPECT_EQ(library.GetTestNames(), NameList({"Flash", "Sweep"}));
    ASSERT_NE(library.GetTest(0), nullptr);
    // The definitions of Flash have one step each; a count of 2 would mean that they had been
    // joined.
    EXPECT_EQ(library.GetTest(0)->m_Steps.size(), 1u);
    EXPECT_EQ(library.GetTest(2), nullptr);
    EXPECT_EQ(Messages(), 0u);
}

// A missing library is reported once per scan, not at every lookup or for
// every mode that is then missing.
TEST_F(FixtureLibrary, MissingLibraryIsReportedOncePerScan)
{
    poFixtureLibrary& library = Open(kLibrary);
    // The library was opened with a good path and loses it here, so the constructor does not ask
    // for a file and the lookups are the first to notice.
    g_FixtureLibraryLocation = m_Folder.GetPath() + "/gone/fixture.txt";
    EXPECT_EQ(library.GetLibFixture("Acme", "Head", "A"), nullptr);
    EXPECT_EQ(library.GetLibFixture("Acme", "Head", "A"), nullptr);
    EXPECT_EQ(library.GetLibFixture("Acme", "Head", "B"), nullptr);
    EXPECT_EQ(library.GetModeLabels("Acme", "Head").size(), 0u);
    // Four requests were made above, for two modes and one list, and they share this one message.
    ASSERT_EQ(Messages(), 1u);
    EXPECT_EQ(m_Prompt.GetQuestions()[0].m_Message, "Unable to find the Fixture Library");
    EXPECT_EQ(m_Prompt.GetQuestions()[0].m_Caption, "Message");
}

// Reload forgets what was missed, so a mode of a newly chosen library is
// found; modes found before stay the same objects.
TEST_F(FixtureLibrary, ReloadForgetsMissedModesAndKeepsFoundOnes)
{
    poFixtureLibrary& library = Open(kLibrary);
    poLibFixture* head = library.GetLibFixture("Acme", "Head", "A");
    // Asked for before the file exists, so that a miss is on record which Reload has to drop.
    EXPECT_EQ(library.GetLibFixture("Acme", "New", "N"), nullptr);
    m_Folder.Put("other/fixture.txt", "manufacturer = Acme\nfixture = New, N\nparameter = Dim\n");
    m_Folder.Put("other/test.txt", "macro = Other\n");
    g_FixtureLibraryLocation = m_Folder.GetPath() + "/other/fixture.txt";
    library.Reload();
    EXPECT_NE(library.GetLibFixture("Acme", "New", "N"), nullptr);
    // The newly chosen file has no Head at all, so this object can come from the cache alone.
    // Pointers handed out before a Reload therefore stay usable.
    EXPECT_EQ(library.GetLibFixture("Acme", "Head", "A"), head);
    EXPECT_EQ(library.GetTestNames(), NameList({"Other"}));
    EXPECT_EQ(Messages(), 0u);
}

TEST_F(FixtureLibrary, ANewLibraryPathIsReadWithItsModesCategoriesAndTests)
{
    poFixtureLibrary& library = Open(kLibrary);
    // Leaves a miss behind for the mode that the first case then has to find.
    EXPECT_EQ(library.GetLibFixture("Zeta", "Only", "B"), nullptr);
    EXPECT_EQ(library.GetTestNames(), NameList({"Flash"}));
    m_Folder.Put("other/fixture.txt", "manufacturer = Zeta\nfixture = Only, B\nparameter = Iris\n");
    m_Folder.Put("other/parameter.txt", "beam = Iris\n");
    m_Folder.Put("other/test.txt", "macro = Chase\nstep = loop\n");
    m_Folder.Put("custom/mine.txt", "manufacturer = Mine\nfixture = Own, C\nparameter = Dim\n");

    struct Case
    {
        const char* library;
        const char* custom;
        // Whether UsePaths must report a change: the second case repeats the paths of the first
        // and so expects false.
        bool changed;
        const char* manufacturer;
        const char* fixture;
        const char* mode;
    };
    const Case kCases[] = {
        // As the preferences' Browse and an unpacked archive set them.
        {"other/fixture.txt", "", true, "Zeta", "Only", "B"},
        {"other/fixture.txt", "", false, "Zeta", "Only", "B"},
        {"other/fixture.txt", "custom/mine.txt", true, "Mine", "Own", "C"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(wxString(c.library) + " " + c.custom);
        // No custom library has to be passed as an empty path; joining "" to the folder would name
        // the folder itself.
        const wxString custom = *c.custom ? m_Folder.GetPath() + "/" + c.custom : wxString();
        EXPECT_EQ(c.changed, poFixtureLibrary::UsePaths(m_Folder.GetPath() + "/" + c.library, custom));
        EXPECT_NE(library.GetLibFixture(c.manufacturer, c.fixture, c.mode), nullptr);
        // The custom folder of the third case has no test.txt, so the tests still come from beside
        // the main library.
        EXPECT_EQ(library.GetTestNames(), NameList({"Chase"}));
        // Read from the "beam" line of the parameter.txt that lies beside the chosen library.
        EXPECT_EQ(library.m_BeamParameters, NameList({"Iris"}));
    }
    EXPECT_EQ(g_CustomFixtureLibraryLocation, m_Folder.GetPath() + "/custom/mine.txt");
    EXPECT_EQ(Messages(), 0u);
}

// The scan is made again when a file of the library changes: a mode added
// to an included file is listed and then found without a Reload; one added
// to the top file is found at once.
TEST_F(FixtureLibrary, ChangedIncludedFileIsScannedAgain)
{
    m_Folder.Put("acme.txt", "fixture = Head, A\nparameter = Dim\n");
    poFixtureLibrary& library = Open("manufacturer = Acme\n#include = \"acme.txt\"\n");
    ASSERT_NE(library.GetLibFixture("Acme", "Head", "A"), nullptr);
    // Mode B is missed before it is written, so finding it later needs both the new scan and the
    // dropping of this miss.
    EXPECT_EQ(library.GetLibFixture("Acme", "Head", "B"), nullptr);
    Rewrite("acme.txt",
            "fixture = Head, A\nparameter = Dim\nfixture = Head, B\nparameter = Dim\nparameter = Zoom\n");
    // Asking for the labels is what notices the changed include; the lookup of B comes after it
    // for that reason.
    EXPECT_EQ(library.GetModeLabels("Acme", "Head"), NameList({"A (1)", "B (2)"}));
    poLibFixture* added = library.GetLibFixture("Acme", "Head", "B");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetParameterCount(), 2);
    EXPECT_EQ(library.GetLibFixture("Acme", "Top", "T"), nullptr);
    Rewrite("fixture.txt",
            "manufacturer = Acme\n#include = \"acme.txt\"\nfixture = Top, T\nparameter = Dim\n");
    EXPECT_NE(library.GetLibFixture("Acme", "Top", "T"), nullptr);
    EXPECT_EQ(Messages(), 0u);
}

// Windows-made files: CRLF line ends, "\" in include paths and text in
// the Windows code page.
TEST_F(FixtureLibrary, WindowsMadeFilesReadAsExpected)
{
    // The bytes above 127 stand for one character each in the Windows code page, while the
    // expected names are given in UTF-8, where the same characters take two and three bytes.
    m_Folder.Put("Sub/types.txt", "fixture = Spot \x96 1, Mode\r\nparameter = Intensity\r\n");
    poFixtureLibrary& library = Open("manufacturer = Caf\xe9\r\n#include = \"Sub\\types.txt\"\r\n");
    EXPECT_EQ(library.GetManufacturers(), NameList({"Generic", "Caf\xc3\xa9"}));
    EXPECT_EQ(library.GetFixtureTypes(wxString::FromUTF8("Caf\xc3\xa9")), NameList({"Spot \xe2\x80\x93 1"}));
    // FromUTF8 is used because a plain char string would be converted by the current locale, which
    // need not be UTF-8.
    EXPECT_NE(library.GetLibFixture(wxString::FromUTF8("Caf\xc3\xa9"),
                                    wxString::FromUTF8("Spot \xe2\x80\x93 1"), "Mode"),
              nullptr);
    EXPECT_EQ(Messages(), 0u);
}

// Broken files of every kind: each is reported once, by one message that
// names a file, however often the library is asked; the rest loads.
TEST_F(FixtureLibrary, BrokenFilesAreReportedOnceAndTheRestLoads)
{
    struct Case
    {
        const char* m_Behaviour;
        std::string m_Bytes; // of "bad.txt"; empty: made by the test
        // A file that can be opened is named itself. For one that cannot be read at all, the
        // message names fixture.txt, which holds the include line.
        const char* m_Named; // the file the message names
        size_t m_Messages;
    };
    // A keyword and 33 items: one more than a line may hold.
    std::string items = "fixture = B";
    // "B" is the first item and the loop adds 32, which makes 33.
    for (int i = 0; i < 32; ++i)
        items += ", 1";
    const char kPng[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
    // The data holds NUL bytes, at which a string made from the pointer alone would end. The size
    // is therefore passed, less the NUL that closes the literal; the case with "a\0b" gives its 30
    // bytes for the same reason.
    const std::string binary(kPng, sizeof kPng - 1);
    const Case kCases[] = {
        {"syntax error", "fixture = Bad\nparameter = \"x\" y\n", "bad.txt", 1},
        {"33 items", items + "\n", "bad.txt", 1},
        {"NUL bytes", std::string("fixture = Bad\nparameter = a\0b\n", 30), "bad.txt", 1},
        {"binary data", binary, "bad.txt", 1},
        {"a directory", "", "fixture.txt", 1},
        {"a FIFO", "", "fixture.txt", 1},
        {"a missing include", "", "fixture.txt", 1},
        {"an include cycle", "fixture = Bad\n#include = \"fixture.txt\"\n", "bad.txt", 1},
        {"a grid without cells", "fixture = Bad\nmatrix = 0, 0, ul, h\nparameter = Red\nparameter = Red\n",
         "", 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Behaviour);
        // A new folder and, below, a new prompt for each case keep files and message counts of one
        // case out of the next.
        luTemporaryFolder folder;
        g_FixtureLibraryLocation = folder.GetPath() + "/fixture.txt";
        folder.Put("test.txt", "");
        const wxString bad = folder.GetPath() + "/bad.txt";
        if (!c.m_Bytes.empty())
            folder.Put("bad.txt", c.m_Bytes);
        else if (wxString(c.m_Behaviour) == "a directory")
            wxFileName::Mkdir(bad, 0700);
        else if (wxString(c.m_Behaviour) == "a FIFO")
        {
            // Opening a FIFO for reading waits until something writes to it. Nothing does here, so
            // a library that simply opened it would hang the test.
            ASSERT_EQ(mkfifo(bad.fn_str(), 0600), 0);
        }
        // There is a good block on either side of the broken include, so the checks show that
        // reading goes on after the fault, not just that it got that far.
        folder.Put("fixture.txt", "manufacturer = Good\nfixture = First, A\nparameter = Dim\n"
                                    "#include = \"bad.txt\"\n"
                                    "manufacturer = After\nfixture = Late, B\nparameter = Dim\n");
        luScriptedPrompt prompt;
        poFixtureLibrary library(nullptr);
        // The second round repeats the questions on the same library and must add no message to
        // those of the first.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_NE(library.GetLibFixture("Good", "First", "A"), nullptr);
            EXPECT_NE(library.GetLibFixture("After", "Late", "B"), nullptr);
            // The results of these lookups are left unchecked; they are made because a lookup in
            // the broken part is one more chance to report it again.
            library.GetLibFixture("Good", "Bad", "");
            library.GetLibFixture("Good", "B", "");
            EXPECT_EQ(library.GetManufacturers(), NameList({"Generic", "Good", "After"}));
            library.GetModeLabels("Good", "Bad");
            library.GetSearchList();
        }
        ASSERT_EQ(prompt.GetQuestions().size(), c.m_Messages);
        if (c.m_Messages)
        {
            EXPECT_TRUE(prompt.GetQuestions()[0].m_Message.EndsWith(c.m_Named))
                << prompt.GetQuestions()[0].m_Message;
            EXPECT_TRUE(prompt.GetQuestions()[0].m_Caption.StartsWith("Config File Error on Line"));
        }
    }
}

// The modes of the shipped library as manufacturer, type and mode. The test below expects 15
// search entries, one for each row, so a mode added to the library needs a row here and a new
// count there.
const char* const kStarterModes[][3] = {
    {"Generic", "Dimmer", ""},
    {"Generic", "Dimmer 16 bit", ""},
    {"Generic", "RGB", ""},
    {"Generic", "RGBW", ""},
    {"Generic", "Dimmer + RGB", ""},
    {"Generic", "CMY", ""},
    {"Generic", "Strobe", ""},
    {"Generic", "Fog machine", ""},
    {"Example", "Spot 575", "Standard"},
    {"Example", "Spot 575", "Extended"},
    {"Example", "Wash 300", "RGBW"},
    {"Example", "LED Bar 8", "Single Cell"},
    {"Example", "LED Bar 8", "Matrix"},
    {"Example", "LED Bar 8", "Eight Parts"},
    {"Example", "LED Panel 4x4", "Matrix RGBW"},
};

// The library the program ships chosen, without a custom library, for
// the time of a test; the locations before come back at its end.
struct ShippedLibraryChosen
{
    // The saved locations have initialisers of their own, which run before this body changes the
    // globals.
    ShippedLibraryChosen()
    {
        g_FixtureLibraryLocation = wxString(POLTRA_STARTER_LIBRARY_DIR) + "/fixture.txt";
        g_CustomFixtureLibraryLocation.clear();
    }
    ~ShippedLibraryChosen()
    {
        g_FixtureLibraryLocation = m_Saved;
        g_CustomFixtureLibraryLocation = m_SavedCustom;
    }

    const wxString m_Saved = g_FixtureLibraryLocation;
    const wxString m_SavedCustom = g_CustomFixtureLibraryLocation;
};

// The library the program ships loads without a message, and each kind of
// fixture has the roles its drawing and panels rely on.
TEST(StarterFixtureLibrary, LoadsWithTheRolesOfEachKind)
{
    const ShippedLibraryChosen shipped;
    luScriptedPrompt prompt;
    {
        poFixtureLibrary library(nullptr);
        g_FixtureLibrary = &library;
        EXPECT_EQ(library.GetManufacturers(), NameList({"Generic", "Example"}));
        EXPECT_EQ(library.GetSearchList().size(), 15u);
        wxString dump;
        for (const auto& mode : kStarterModes)
        {
            poLibFixture* f = library.GetLibFixture(mode[0], mode[1], mode[2]);
            ASSERT_NE(f, nullptr) << mode[1] << " " << mode[2];
            // The dump follows the order of the table, so reordering the rows changes the text
            // that is compared with the stored one.
            dump << "== " << mode[0] << " / " << mode[1] << " / " << mode[2] << "\n" << DumpLibFixture(*f);
        }
        auto get = [&](const char* m, const char* t, const char* x)
        { return library.GetLibFixture(m, t, x); };
        EXPECT_TRUE(get("Generic", "Dimmer", "")->m_HasIntensity);
        EXPECT_TRUE(get("Generic", "RGB", "")->m_HasRgb);
        EXPECT_TRUE(get("Generic", "CMY", "")->m_CmyInverted);
        EXPECT_EQ(get("Generic", "CMY", "")->GetColourMixing(), 2);
        for (const char* mode : {"Standard", "Extended"})
            EXPECT_TRUE(get("Example", "Spot 575", mode)->m_HasPanTilt);
        EXPECT_TRUE(get("Example", "Wash 300", "RGBW")->m_HasPanTilt);
        // The standard mode has Pan without a fine channel, so the search gives null; the extended
        // one has it.
        EXPECT_EQ(get("Example", "Spot 575", "Standard")->FindFineParameter("Pan"), nullptr);
        EXPECT_NE(get("Example", "Spot 575", "Extended")->FindFineParameter("Pan"), nullptr);
        EXPECT_NE(get("Example", "Wash 300", "RGBW")->FindFineParameter("Tilt"), nullptr);
        EXPECT_EQ(get("Example", "Spot 575", "Standard")->GetMacroNames(),
                  NameList({"Reset", "Lamp On", "Lamp Off"}));
        EXPECT_EQ(get("Example", "LED Bar 8", "Matrix")->m_CellKind, 1);
        // Eight cells for the bar and, further down, 16 for the panel of four by four.
        EXPECT_EQ(get("Example", "LED Bar 8", "Matrix")->m_Matrix.cells.size(), 8u);
        EXPECT_EQ(get("Example", "LED Bar 8", "Eight Parts")->GetPartCount(), 8);
        EXPECT_EQ(get("Example", "LED Panel 4x4", "Matrix RGBW")->m_CellKind, 2);
        EXPECT_EQ(get("Example", "LED Panel 4x4", "Matrix RGBW")->m_Matrix.cells.size(), 16u);
        for (const auto& mode : kStarterModes)
            EXPECT_NE(get(mode[0], mode[1], mode[2])->m_Colour, wxColour(150, 150, 150)) << mode[1];
        // The 24 channels of the matrix come to three for each of its eight cells; the mode with
        // eight parts shows the same 24 as eight times 3.
        EXPECT_EQ(library.GetModeLabels("Example", "LED Bar 8"),
                  NameList({"Single Cell (4)", "Matrix (24)", "Eight Parts (3+3+3+3+3+3+3+3)"}));
        EXPECT_EQ(get("Generic", "Dimmer", "")->GetParameterNames(0), NameList({"Intensity"}));
        EXPECT_FALSE(library.GetTestNames().empty());

        wxString golden;
        wxFFile file(wxString(POLTRA_TEST_DATA_DIR) + "/FixtureLibrary/starter_modes.txt");
        ASSERT_TRUE(file.IsOpened());
        ASSERT_TRUE(file.ReadAll(&golden));
        EXPECT_EQ(dump, golden);
        // On a difference the new dump is written to the artifact folder, where it can be compared
        // with the stored text or, if the change is meant, take its place.
        if (dump != golden)
        {
            wxFileName::Mkdir(POLTRA_ARTIFACT_DIR, 0700, wxPATH_MKDIR_FULL);
            wxFFile out(wxString(POLTRA_ARTIFACT_DIR) + "/starter_modes.txt", "w");
            out.Write(dump);
        }
        g_FixtureLibrary = nullptr;
    }
    EXPECT_TRUE(prompt.GetQuestions().empty());
}

// The plan draws each fixture's ID in white on the colour of its type: the
// colours the shipped library gives let that ID be read (a contrast of at
// least 4.5 to 1, as small bold text needs).
TEST(StarterFixtureLibrary, EveryTypesColourLetsTheWhiteIdOnThePlanBeRead)
{
    const ShippedLibraryChosen shipped;
    luScriptedPrompt prompt;
    {
        poFixtureLibrary library(nullptr);
        // The relative luminance of an sRGB colour.
        const auto luminance = [](const wxColour& colour)
        {
            // Turns a stored sRGB value into linear light, with the straight piece of the curve
            // near black. A value of 150 is 0.588 of the range and gives about 0.305.
            const auto linear = [](unsigned char value)
            {
                const double c = value / 255.0;
                return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(colour.Red()) + 0.7152 * linear(colour.Green()) +
                   0.0722 * linear(colour.Blue());
        };
        for (const auto& mode : kStarterModes)
        {
            const poLibFixture* fixture = library.GetLibFixture(mode[0], mode[1], mode[2]);
            ASSERT_NE(fixture, nullptr) << mode[1] << " " << mode[2];
            // White has a luminance of 1, and 0.05 is added on both sides, hence 1.05. A contrast
            // of 4.5 allows a luminance of about 0.183 at most; a grey of 150, with 0.305, would
            // reach just 2.96 and fail.
            const double contrast = 1.05 / (luminance(fixture->m_Colour) + 0.05);
            EXPECT_GE(contrast, 4.5) << mode[0] << " " << mode[1] << " " << mode[2] << ": "
                                     << fixture->m_Colour.GetAsString(wxC2S_CSS_SYNTAX);
        }
    }
    EXPECT_TRUE(prompt.GetQuestions().empty());
}

// With no setting stored the library lies beside the program: started in
// another folder, the program finds it without asking.
TEST(StarterFixtureLibrary, FoundBesideTheProgramFromAnotherFolder)
{
    const wxString saved = g_FixtureLibraryLocation;
    // A relative path, which the library has to resolve against the program's folder. The working
    // directory is changed below so that resolving it against that one fails.
    g_FixtureLibraryLocation = "./Fixture Library/fixture.txt";
    luTemporaryFolder elsewhere;
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(elsewhere.GetPath()));
    luScriptedPrompt prompt;
    {
        poFixtureLibrary library(nullptr);
        EXPECT_EQ(library.GetManufacturers(), NameList({"Generic", "Example"}));
        EXPECT_NE(library.GetLibFixture("Generic", "Dimmer", ""), nullptr);
        EXPECT_FALSE(library.GetTestNames().empty());
    }
    EXPECT_TRUE(prompt.GetQuestions().empty());
    // The working directory belongs to the whole process, so later tests would otherwise start in
    // the temporary folder.
    wxSetWorkingDirectory(before);
    g_FixtureLibraryLocation = saved;
}

// Without a library anywhere the user is asked, and the choice is kept.
TEST(StarterFixtureLibrary, MissingLibraryIsAskedFor)
{
    const wxString saved = g_FixtureLibraryLocation;
    luTemporaryFolder folder;
    // The file is not called fixture.txt, so the choice must be kept by its full path. Its fixture
    // stands before any manufacturer and is therefore looked up as "Generic".
    const wxString chosen = folder.Put("mine.txt", "fixture = X\nparameter = Dim\n");
    folder.Put("test.txt", "");
    g_FixtureLibraryLocation = folder.GetPath() + "/none/fixture.txt";
    luScriptedPrompt prompt;
    // The answer is set before the library is made, because the constructor is what asks.
    prompt.AnswerText(chosen);
    {
        poFixtureLibrary library(nullptr);
        EXPECT_EQ(g_FixtureLibraryLocation, chosen);
        EXPECT_NE(library.GetLibFixture("Generic", "X", ""), nullptr);
    }
    ASSERT_EQ(prompt.CountKind("file"), 1u);
    EXPECT_EQ(prompt.GetQuestions()[0].m_Message, "Select a fixture.txt file");
    g_FixtureLibraryLocation = saved;
}
} // namespace

namespace
{
// A mode's block is read as the whole library reads: one that goes on past
// the end of its file takes the lines that follow the include, one that
// ends in its file does not.
TEST_F(FixtureLibrary, BlockGoesOnAfterTheEndOfItsFile)
{
    // Mode A is still open when this file ends, so the "parameter = Two" after the include belongs
    // to it. In b.txt, mode B is closed by the line of C, and C is the one left open.
    m_Folder.Put("a.txt", "fixture = T, A\nparameter = One\n");
    m_Folder.Put("b.txt", "fixture = T, B\nparameter = One\nfixture = T, C\nparameter = Three\n");
    poFixtureLibrary& library = Open("manufacturer = M\n#include = \"a.txt\"\nparameter = Two\n"
                                     "#include = \"b.txt\"\nrange = 1, Late\nmanufacturer = N\n");
    poLibFixture* a = library.GetLibFixture("M", "T", "A");
    ASSERT_NE(a, nullptr);
    // The block of A ends where b.txt opens with a fixture line, so it takes "Two" and nothing
    // more.
    EXPECT_EQ(a->GetPartParameterNames(0), NameList({"One", "Two"}));
    poLibFixture* b = library.GetLibFixture("M", "T", "B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetPartParameterNames(0), NameList({"One"}));
    poLibFixture* c = library.GetLibFixture("M", "T", "C");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->GetParameterCount(), 1);
    // The range after the second include goes to parameter Three of mode C, the last one read, and
    // "manufacturer = N" then closes the block.
    EXPECT_EQ(c->m_Parameters[0]->GetRangeNames(), NameList({"Late"}));
    EXPECT_EQ(Messages(), 0u);
}
} // namespace
