// Updating the fixture library from the maker's server, against a server on
// loopback: what a good archive changes, and that every failure leaves the
// library as it was and says so.
#include "common/FixtureLibrary/poFixtureLibraryUpdate.h"

#include "Library/Dialogs/luDialogManager.h"
#include "Library/Dialogs/luMessageDialog.h"
#include "Library/Update/luDownloadProgress.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "tests/support/luHttpResponder.h"
#include "tests/support/luRawZip.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stattext.h>
#include <wx/zipstrm.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{
using Entry = luRawZip::Entry;

// The two texts differ by one mode: only kNewLibrary has "Head, B". Looking up Acme, Head, B
// therefore tells whether the archive's library has been loaded into memory, apart from what lies
// on disk.
const char kOldLibrary[] = "manufacturer = Acme\nfixture = Head, A\nparameter = Dim\n";
const char kNewLibrary[] = "manufacturer = Acme\nfixture = Head, A\nparameter = Dim\n"
                           "fixture = Head, B\nparameter = Dim\nparameter = Zoom\n";

// Compared as a whole with the message the prompt received, so a change of wording in the update
// must be made here too.
const char kOverwriteQuestion[] =
    "This will overwrite the current fixture library!\nTo prevent overwriting your custom Fixture Library, "
    "make a copy and set the \"Custom Fixture Library\"-path in the Preferences.";

// An archive as the framework writes it, deflated, folders included.
std::string BuildDeflated(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // A name ending in '/' becomes a folder entry and its second string is ignored. The inner
    // block closes and destroys the zip stream before the bytes are taken, because the central
    // directory at the end of an archive is only written on closing; without it the result could
    // not be opened.
    wxMemoryOutputStream out;
    {
        wxZipOutputStream zip(out);
        for (const auto& entry : entries)
        {
            if (!entry.first.empty() && entry.first.back() == '/')
            {
                zip.PutNextDirEntry(entry.first);
                continue;
            }
            zip.PutNextEntry(entry.first);
            zip.Write(entry.second.data(), entry.second.size());
        }
        zip.Close();
    }
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// Collects what is logged as an error.
class ErrorLog : public wxLog
{
public:
    // The initialiser installs this log and keeps the one it replaces, which the destructor puts
    // back. Logs of this kind must therefore end in the reverse order of their creation, which
    // local variables do by themselves.
    ErrorLog() : m_Before(wxLog::SetActiveTarget(this)) {}
    ~ErrorLog() override { wxLog::SetActiveTarget(m_Before); }

    wxString m_Text;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        // Lower values are graver in wxLog: fatal errors and errors pass, warnings and mere
        // messages are dropped. Each message gets its own line break, so two errors read as
        // "first\nsecond\n" and a test can compare number, order and wording at once.
        if (level <= wxLOG_Error)
            m_Text += message + "\n";
    }

private:
    wxLog* m_Before;
};

// A notice as the user sees it: caption and text.
struct Shown
{
    wxString m_Caption;
    wxString m_Text;
};

// Walks the children depth first and appends each static label without a separator, so a notice
// built from several labels comes out as one run of text. Buttons and icons add nothing, as they
// are not wxStaticText.
void CollectTexts(wxWindow* window, wxString* text)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (wxStaticText* label = dynamic_cast<wxStaticText*>(child))
            *text += label->GetLabel();
        CollectTexts(child, text);
    }
}

// A library folder of its own with a file the archive does not hold and
// a folder, the settings pointing at it for the test's time.
class FixtureLibraryUpdate : public ::testing::Test
{
protected:
    // The initialiser list saves both global paths before the body overwrites them; the destructor
    // relies on that to restore them. The limits are small so that failure cases end soon: one
    // second of stalling, and 1 << 20, that is 1048576 bytes, at most.
    FixtureLibraryUpdate()
        : m_SavedPath(g_FixtureLibraryLocation), m_SavedCustom(g_CustomFixtureLibraryLocation)
    {
        m_Folder.Put("Fixture Library/fixture.txt", kOldLibrary);
        m_Folder.Put("Fixture Library/test.txt", "macro = Flash\nstep = loop\n");
        m_Folder.Put("Fixture Library/parameter.txt", "basic = Dim\n");
        m_Folder.Put("Fixture Library/notes/mine.txt", "my own notes");
        m_Folder.Put("beside.txt", "outside the library");
        g_FixtureLibraryLocation = m_Folder.Path("Fixture Library/fixture.txt");
        g_CustomFixtureLibraryLocation.clear();
        m_Library.reset(new poFixtureLibrary(nullptr));
        m_Source.m_Limits.m_StallSeconds = 1;
        m_Source.m_Limits.m_ConnectSeconds = 5;
        m_Source.m_Limits.m_MaxBytes = 1 << 20;
    }

    ~FixtureLibraryUpdate() override
    {
        // Notices a test did not take are deleted here, while the dialog manager still exists. The
        // body of a destructor runs before the members go, and a window left open would also be
        // found by the next test.
        TakeNotices();
        g_FixtureLibraryLocation = m_SavedPath;
        g_CustomFixtureLibraryLocation = m_SavedCustom;
    }

    // A silent update leaves out the overwrite question, but the tests show that it still tells
    // failures and still gives the closing notice. The source is read from m_Source at each call,
    // so a test may change address, limits or progress between two updates.
    bool Update(bool silent = false)
    {
        return m_Library->UpdateFixtureLibrary(nullptr, &m_Dialogs, silent, m_Source);
    }

    // Sets both the reply and the address, so a test that wants a different address must assign it
    // after this call. The space in the file name is sent as %20, which the first test checks in
    // the request line.
    void Serve(const std::string& body)
    {
        luHttpResponder::Reply reply;
        reply.m_Body = body;
        m_Server.SetReply(reply);
        m_Source.m_Address = m_Server.Url("/library/Fixture%20Library.zip");
    }

    // Every path below the test folder with its kind, permissions and, for
    // a file, its bytes.
    std::map<wxString, std::string> Snapshot() const
    {
        // Two snapshots are equal only if no path was added, removed, or changed in kind,
        // permissions or bytes. A regular file with mode 0644 holding "x" is stored as "33188:x",
        // a folder with mode 0755 as "16877:". Times are not recorded, so a file moved away and
        // back counts as unchanged.
        std::map<wxString, std::string> files;
        AddTree(wxString(), &files);
        return files;
    }

    // Returns nothing and fills a map because ASSERT_EQ can only be used in a function returning
    // void. A failed assertion leaves just this call; the test is marked as failed but goes on.
    void AddTree(const wxString& relative, std::map<wxString, std::string>* files) const
    {
        wxDir dir(relative.empty() ? m_Folder.GetPath() : m_Folder.Path(relative));
        wxString name;
        // Hidden entries are included because the update's private folders begin with a dot;
        // without that flag one left behind would go unnoticed.
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
        {
            const wxString child = relative.empty() ? name : relative + "/" + name;
            struct stat info;
            // lstat describes a link itself instead of what it points to. A link to a folder is
            // thus not entered below, and neither its target's content nor its target path becomes
            // part of the entry: only its mode is kept.
            ASSERT_EQ(0, lstat(m_Folder.Path(child).fn_str(), &info)) << child;
            std::string& entry = (*files)[child];
            entry = std::to_string(info.st_mode) + ":";
            if (S_ISDIR(info.st_mode))
                AddTree(child, files);
            else if (S_ISREG(info.st_mode))
                entry += m_Folder.Read(child);
        }
    }

    // The notices the manager shows, which are then closed.
    std::vector<Shown> TakeNotices()
    {
        std::vector<Shown> notices;
        std::vector<wxWindow*> found;
        // Only collects here: deleting a window takes it out of wxTopLevelWindows, which would
        // upset this loop. Windows of another class and dialogs that are not shown are passed
        // over.
        for (wxWindow* window : wxTopLevelWindows)
        {
            luMessageDialog* dialog = dynamic_cast<luMessageDialog*>(window);
            if (!dialog || !dialog->IsShown())
                continue;
            Shown shown;
            shown.m_Caption = dialog->GetTitle();
            CollectTexts(dialog, &shown.m_Text);
            notices.push_back(shown);
            found.push_back(dialog);
        }
        // Destroyed now, so that no later look finds them again.
        for (wxWindow* window : found)
            delete window;
        return notices;
    }

    // Members are destroyed in reverse order, so the library goes before the server and the dialog
    // manager it was given for updates, and the folder holding its files goes last.
    luTemporaryFolder m_Folder;
    // Receives the boxes that wait for an answer, such as the overwrite question. The notices
    // opened through m_Dialogs do not arrive here but are read by TakeNotices, which is why the
    // tests check both.
    luScriptedPrompt m_Prompt;
    luDialogManager m_Dialogs;
    luHttpResponder m_Server;
    poLibraryUpdateSource m_Source;
    std::unique_ptr<poFixtureLibrary> m_Library;
    wxString m_SavedPath;
    wxString m_SavedCustom;
};
} // namespace

TEST_F(FixtureLibraryUpdate, AGoodArchiveReplacesItsFilesKeepsTheOthersAndReloadsTheLibrary)
{
    // The new mode is looked for before the update and missed.
    EXPECT_EQ(nullptr, m_Library->GetLibFixture("Acme", "Head", "B"));
    Serve(BuildDeflated({{"fixture.txt", kNewLibrary},
                         {"gobos/", ""},
                         {"gobos/index.txt", "gobo list"},
                         {"parameter.txt", "basic = Dim\ncolour = Zoom\n"}}));
    // The mask can only be read by setting it, so it is set to 022 for a moment and put back at
    // once. With a mask of 022 the checks below expect 0666 & ~022 = 0644 for a file and 0755 for
    // a folder.
    const mode_t mask = umask(022);
    umask(mask);

    EXPECT_TRUE(Update());

    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ(kOverwriteQuestion, m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("Warning!", m_Prompt.GetQuestions()[0].m_Caption);
    EXPECT_EQ(long(wxOK | wxCANCEL | wxICON_WARNING), m_Prompt.GetQuestions()[0].m_Style);
    const std::vector<Shown> notices = TakeNotices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ("Update Fixture Library", notices[0].m_Caption);
    EXPECT_EQ("Finished updating the Fixture Library", notices[0].m_Text);

    // test.txt and notes/mine.txt are not in the archive and must still be listed, while gobos/ is
    // new: the archive is laid over the library instead of taking its place as a whole.
    EXPECT_EQ("Fixture Library/ Fixture Library/fixture.txt Fixture Library/gobos/ "
              "Fixture Library/gobos/index.txt Fixture Library/notes/ Fixture Library/notes/mine.txt "
              "Fixture Library/parameter.txt Fixture Library/test.txt beside.txt",
              m_Folder.List());
    EXPECT_EQ(kNewLibrary, m_Folder.Read("Fixture Library/fixture.txt"));
    EXPECT_EQ("gobo list", m_Folder.Read("Fixture Library/gobos/index.txt"));
    EXPECT_EQ("my own notes", m_Folder.Read("Fixture Library/notes/mine.txt"));
    // Reloaded: the new mode is found now, the categories are the new ones.
    poLibFixture* added = m_Library->GetLibFixture("Acme", "Head", "B");
    EXPECT_NE(nullptr, added);
    // The old parameter.txt has only a "basic" line, the archive's adds "colour = Zoom". A count
    // of one shows that this file was read again too, not just fixture.txt.
    EXPECT_EQ(1u, m_Library->m_ColourParameters.size());
    // Ordinary permissions: the user's, whatever the private folder had.
    struct stat info;
    ASSERT_EQ(0, stat(m_Folder.Path("Fixture Library/fixture.txt").fn_str(), &info));
    EXPECT_EQ(0666 & ~mask, info.st_mode & 07777);
    ASSERT_EQ(0, stat(m_Folder.Path("Fixture Library/gobos").fn_str(), &info));
    EXPECT_EQ(0777 & ~mask, info.st_mode & 07777);
    EXPECT_EQ(1u, m_Server.GetRequestCount());
    EXPECT_EQ("GET /library/Fixture%20Library.zip HTTP/1.1", m_Server.GetLastRequestLine());
}

TEST_F(FixtureLibraryUpdate, AnArchiveThatCannotBeUnpackedWholeChangesNothing)
{
    // Each archive begins with a good library file, which must not land.
    std::string damaged = luRawZip::Build({{"fixture.txt", kNewLibrary}, {"test.txt", "macro = Changed\n"}});
    damaged[damaged.find("macro = Changed")] = 'M'; // its checksum no longer fits
    struct Case
    {
        const char* what;
        std::string body;
        const char* logged;
    };
    // In the link case 0120777 is the Unix mode of the entry: 0120000 marks a symbolic link, 0777
    // are its permissions, and the content "../" is the link's target. The name "notes" is
    // harmless in itself, so the entry has to be refused for its kind.
    const Case kCases[] = {
        {"a step up", luRawZip::Build({{"fixture.txt", kNewLibrary}, {"../x", "outside"}}),
         "The zip file holds an entry that cannot be unpacked safely: '../x'."},
        {"a step up inside", luRawZip::Build({{"fixture.txt", kNewLibrary}, {"notes/../../beside.txt", "x"}}),
         "The zip file holds an entry that cannot be unpacked safely: 'notes/../../beside.txt'."},
        {"absolute", luRawZip::Build({{"fixture.txt", kNewLibrary}, {"/tmp/x", "outside"}}),
         "The zip file holds an entry that cannot be unpacked safely: '/tmp/x'."},
        {"a link", luRawZip::Build({{"fixture.txt", kNewLibrary}, {"notes", "../", 0120777}}),
         "The zip file holds an entry that cannot be unpacked safely: 'notes'."},
        {"no zip", "<html><body>Not here</body></html>", "Cannot open ZIP"},
        {"a damaged entry", damaged, "Can not read zip entry 'test.txt'."},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        m_Prompt.ClearQuestions();
        const auto before = Snapshot();
        Serve(c.body);
        ErrorLog log;
        EXPECT_FALSE(Update());
        EXPECT_EQ(before, Snapshot());
        // The whole log is compared: first the cause, then the line saying that nothing was
        // changed, and no further error. These failures are logged and open no notice, unlike
        // those of the server.
        EXPECT_EQ(wxString(c.logged) + "\nThe Fixture Library was not changed.\n", log.m_Text);
        EXPECT_TRUE(TakeNotices().empty());
        // The library in memory must not have taken up the new file either, which the snapshot of
        // the disk could not show.
        EXPECT_EQ(nullptr, m_Library->GetLibFixture("Acme", "Head", "B"));
    }
}

TEST_F(FixtureLibraryUpdate, AServerThatFailsLeavesTheLibraryAsItWasAndSaysSo)
{
    const std::string archive = luRawZip::Build({{"fixture.txt", kNewLibrary}});
    struct Case
    {
        const char* what;
        luHttpResponder::Reply reply;
        const char* start;
    };
    // Four ways to fail: "cut" closes the connection after half the archive, "silent" never
    // answers, "stalled" sends 20 bytes and then keeps the connection open, and "missing" answers
    // properly but with status 404. The silent and the stalled one depend on the one-second stall
    // limit to come to an end.
    luHttpResponder::Reply cut;
    cut.m_Body = archive;
    cut.m_CloseAfter = archive.size() / 2;
    luHttpResponder::Reply silent;
    silent.m_Silent = true;
    luHttpResponder::Reply stalled;
    stalled.m_Body = archive;
    stalled.m_CloseAfter = 20;
    stalled.m_StallAfter = true;
    luHttpResponder::Reply missing;
    missing.m_Status = 404;
    missing.m_Body = "Not found";
    const Case kCases[] = {
        {"stops mid-body", cut, "The Fixture Library could not be downloaded from the Library Server.\n"},
        {"goes silent", silent, "The Fixture Library could not be downloaded from the Library Server.\n"},
        {"stalls mid-body", stalled,
         "The Fixture Library could not be downloaded from the Library Server.\n"},
        {"not found", missing, "The Fixture Library could not be downloaded from the Library Server.\n"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        const auto before = Snapshot();
        m_Server.SetReply(c.reply);
        m_Source.m_Address = m_Server.Url("/library.zip");
        EXPECT_FALSE(Update());
        EXPECT_EQ(before, Snapshot());
        // Nothing is asked; the notice says what went wrong.
        EXPECT_TRUE(m_Prompt.GetQuestions().empty());
        const std::vector<Shown> notices = TakeNotices();
        ASSERT_EQ(1u, notices.size());
        EXPECT_EQ("I'm sorry..", notices[0].m_Caption);
        // Only the beginning and the end of the text are fixed; what stands between them may vary
        // with the cause of the failure.
        EXPECT_TRUE(notices[0].m_Text.StartsWith(c.start)) << notices[0].m_Text;
        EXPECT_TRUE(notices[0].m_Text.EndsWith("\nThe Fixture Library was not changed."))
            << notices[0].m_Text;
    }
}

TEST_F(FixtureLibraryUpdate, NoServerAtTheAddressIsToldAsNoConnection)
{
    const auto before = Snapshot();
    std::string address;
    {
        // The responder is destroyed at the end of the block, which leaves a well-formed loopback
        // address with nothing listening. The connection itself fails, and that has a different
        // text from a download that breaks off.
        luHttpResponder gone;
        address = gone.Url("/library.zip");
    }
    m_Source.m_Address = address;
    EXPECT_FALSE(Update());
    EXPECT_EQ(before, Snapshot());
    const std::vector<Shown> notices = TakeNotices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ("I'm sorry..", notices[0].m_Caption);
    EXPECT_EQ("Could not connect to the Library Server", notices[0].m_Text);
}

TEST_F(FixtureLibraryUpdate, AMalformedOrMissingAddressIsAFailureBeforeAnyRequest)
{
    // A working server with a good archive is set up first, so that the count of zero requests
    // below means something. The loop then replaces the address: empty, only blanks, no scheme, a
    // scheme other than HTTP, and a scheme without a host.
    Serve(luRawZip::Build({{"fixture.txt", kNewLibrary}}));
    const auto before = Snapshot();
    for (const char* address :
         {"", "   ", "www.example.com/library.zip", "ftp://127.0.0.1/library.zip", "http://"})
    {
        SCOPED_TRACE(address);
        m_Source.m_Address = address;
        EXPECT_FALSE(Update());
        const std::vector<Shown> notices = TakeNotices();
        ASSERT_EQ(1u, notices.size());
        EXPECT_EQ("I'm sorry..", notices[0].m_Caption);
        EXPECT_EQ("Could not connect to the Library Server, URL is invalid", notices[0].m_Text);
    }
    EXPECT_EQ(0u, m_Server.GetRequestCount());
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
    EXPECT_EQ(before, Snapshot());
}

TEST_F(FixtureLibraryUpdate, ALibraryUnderProgramFilesIsRefusedBeforeAnyRequest)
{
    struct Case
    {
        const char* folder;
        bool refused;
    };
    // The folders lie below the test folder, so the name is matched within the path and not only
    // at its start. Case matters: "program files" is updated like any other folder.
    const Case kCases[] = {
        {"Program Files (x86)/Poltra", true},
        {"Program Files/Poltra", true},
        {"program files/Poltra", false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.folder);
        m_Prompt.ClearQuestions();
        const wxString library = wxString(c.folder) + "/fixture.txt";
        m_Folder.Put(library, kOldLibrary);
        g_FixtureLibraryLocation = m_Folder.Path(library);
        Serve(luRawZip::Build({{"fixture.txt", kNewLibrary}}));
        // The server counts on through all cases, so each one compares with the count before its
        // own update: unchanged when refused, one more when allowed.
        const size_t requests = m_Server.GetRequestCount();
        // The update is silent, yet the refusal is still told in a box. It offers only OK, since
        // there is nothing to choose.
        EXPECT_EQ(!c.refused, Update(true));
        if (c.refused)
        {
            EXPECT_EQ(requests, m_Server.GetRequestCount());
            ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
            EXPECT_EQ("The Fixture Library is located in the Program Files, were it cannot be updated.\n"
                      "Please move the Fixture Library out of the Program Files folder to update it. You can "
                      "change the path in the Preferences.",
                      m_Prompt.GetQuestions()[0].m_Message);
            EXPECT_EQ("Warning!", m_Prompt.GetQuestions()[0].m_Caption);
            EXPECT_EQ(long(wxOK | wxICON_WARNING), m_Prompt.GetQuestions()[0].m_Style);
            EXPECT_EQ(kOldLibrary, m_Folder.Read(library));
            EXPECT_TRUE(TakeNotices().empty());
        }
        else
        {
            EXPECT_EQ(requests + 1, m_Server.GetRequestCount());
            EXPECT_EQ(kNewLibrary, m_Folder.Read(library));
            EXPECT_EQ(1u, TakeNotices().size());
        }
    }
}

TEST_F(FixtureLibraryUpdate, DecliningTheOverwriteChangesNothing)
{
    Serve(luRawZip::Build({{"fixture.txt", kNewLibrary}}));
    const auto before = Snapshot();
    // By the time the question is put the archive has been downloaded, so the equal snapshots also
    // show that declining removes the private folder it was kept in. Declining is the user's own
    // choice and raises no notice.
    m_Prompt.AnswerMessage(wxID_CANCEL);
    EXPECT_FALSE(Update());
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ(kOverwriteQuestion, m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ(before, Snapshot());
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(FixtureLibraryUpdate, AFileThatCannotTakeItsPlacePutsBackWhatWasMovedAlready)
{
    // "notes" is a folder of the user's: the archive's file of that name
    // cannot replace it, after the files before it had been moved.
    Serve(luRawZip::Build({{"aaa.txt", "new file"},
                           {"fixture.txt", kNewLibrary},
                           {"new/inside.txt", "in a new folder"},
                           {"notes", "a file, not a folder"}}));
    const auto before = Snapshot();
    // While the box telling the failure is open, the library is already
    // whole again: only the update's private folder is there beside it.
    std::map<wxString, std::string> whileTold;
    // The callback runs while the box is open, that is inside Update, and must be set before it.
    // Were it never called, whileTold would stay empty and the comparison with "before" would
    // fail. The prefix also matches the private folder itself, not just its content.
    m_Prompt.WhileMessageShown(
        [&](const wxString&)
        {
            for (const auto& entry : Snapshot())
                if (!entry.first.StartsWith("Fixture Library/.library-update-"))
                    whileTold.insert(entry);
        });
    EXPECT_FALSE(Update(true));
    EXPECT_EQ(before, Snapshot());
    EXPECT_EQ(before, whileTold);
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ(
        "There was a problem updating the Fixture Library.\nPlease make sure the folder is accessible by "
        "this application (see Preferences).",
        m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("Warning!", m_Prompt.GetQuestions()[0].m_Caption);
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(FixtureLibraryUpdate, AMissingLibraryFolderIsMadeAndFilledFromTheArchive)
{
    // The path changes after the library object was created, so the update has to use the setting
    // as it is at the time of the call.
    g_FixtureLibraryLocation = m_Folder.Path("New Library/fixture.txt");
    Serve(luRawZip::Build({{"fixture.txt", kNewLibrary}, {"test.txt", "macro = Flash\nstep = loop\n"}}));
    EXPECT_TRUE(Update(true));
    EXPECT_EQ(kNewLibrary, m_Folder.Read("New Library/fixture.txt"));
    EXPECT_NE(nullptr, m_Library->GetLibFixture("Acme", "Head", "B"));
    EXPECT_EQ(1u, TakeNotices().size());
    // A failed update into a missing folder leaves no folder behind.
    g_FixtureLibraryLocation = m_Folder.Path("Other/Library/fixture.txt");
    Serve("no zip");
    ErrorLog log;
    EXPECT_FALSE(Update(true));
    EXPECT_FALSE(wxDirExists(m_Folder.Path("Other")));
}

TEST_F(FixtureLibraryUpdate, ALinkInTheLibraryIsReplacedNeverFollowed)
{
    // A file link is replaced by the archive's file; the file it pointed
    // to, outside the library, keeps its bytes.
    ASSERT_EQ(0, symlink("../beside.txt", m_Folder.Path("Fixture Library/linked.txt").fn_str()));
    Serve(luRawZip::Build({{"fixture.txt", kNewLibrary}, {"linked.txt", "from the archive"}}));
    EXPECT_TRUE(Update(true));
    EXPECT_EQ("outside the library", m_Folder.Read("beside.txt"));
    struct stat info;
    // It has to be lstat: stat would follow a link that was still there and report a regular file
    // as well.
    ASSERT_EQ(0, lstat(m_Folder.Path("Fixture Library/linked.txt").fn_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ("from the archive", m_Folder.Read("Fixture Library/linked.txt"));
    TakeNotices();

    // A folder link is not entered: the update fails as a whole.
    m_Folder.Put("elsewhere/keep.txt", "keep");
    ASSERT_EQ(0, symlink("../elsewhere", m_Folder.Path("Fixture Library/gobos").fn_str()));
    // The archive brings the old text while the library now holds the new one from the first half.
    // If fixture.txt were replaced before the linked folder stops the update, the snapshots would
    // differ.
    Serve(luRawZip::Build({{"fixture.txt", kOldLibrary}, {"gobos/keep.txt", "changed"}}));
    const auto before = Snapshot();
    EXPECT_FALSE(Update(true));
    EXPECT_EQ(before, Snapshot());
    EXPECT_EQ("keep", m_Folder.Read("elsewhere/keep.txt"));
}

TEST_F(FixtureLibraryUpdate, CancellingTheDownloadChangesNothingAndSaysNothing)
{
    // The progress cancels as soon as it is first asked, while the server
    // holds the transfer open.
    class CancellingProgress : public luDownloadProgress
    {
    public:
        bool Update(uint64_t, int64_t) override
        {
            ++m_Calls;
            return false;
        }
        int m_Calls = 0;
    };
    luHttpResponder::Reply reply;
    reply.m_Body = luRawZip::Build({{"fixture.txt", kNewLibrary}});
    reply.m_CloseAfter = 10;
    reply.m_StallAfter = true;
    m_Server.SetReply(reply);
    m_Source.m_Address = m_Server.Url("/library.zip");
    // With the fixture's limit of one second the stall might end the transfer first, and that
    // would raise a notice. Sixty seconds leave the cancel as the cause, which ends the update
    // without a word.
    m_Source.m_Limits.m_StallSeconds = 60; // only the cancel may end it
    CancellingProgress progress;
    m_Source.m_Progress = &progress;
    const auto before = Snapshot();
    EXPECT_FALSE(Update());
    EXPECT_GE(progress.m_Calls, 1);
    EXPECT_EQ(before, Snapshot());
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(FixtureLibraryUpdate, ALibraryFolderThatCannotBeWrittenIsToldBeforeAnyRequest)
{
    // The library path names a folder that is a file: nothing can be made
    // in it.
    g_FixtureLibraryLocation = m_Folder.Path("beside.txt/fixture.txt");
    Serve(luRawZip::Build({{"fixture.txt", kNewLibrary}}));
    const auto before = Snapshot();
    EXPECT_FALSE(Update());
    // The server has a good archive ready, so no request means that the folder was tried before
    // the download. The single box is the one about the folder, not the overwrite question.
    EXPECT_EQ(0u, m_Server.GetRequestCount());
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ(
        "There was a problem updating the Fixture Library.\nPlease make sure the folder is accessible by "
        "this application (see Preferences).",
        m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ(long(wxOK | wxCANCEL | wxICON_WARNING), m_Prompt.GetQuestions()[0].m_Style);
    EXPECT_EQ(before, Snapshot());
}

TEST_F(FixtureLibraryUpdate, PrivateFoldersLeftByAnInterruptedUpdateGoBeforeTheNextOne)
{
    // What an update killed midway leaves: its private folder with the
    // archive. Beside it, one killed while it moved files in, whose
    // "previous" folder holds the user's files it had set aside (the only
    // copy of them: it stays), names that only look alike, a file and a
    // link of the very pattern, which all stay.
    m_Folder.Put("Fixture Library/.library-update-aB3xY9/download/Fixture Library.zip", "an old archive");
    m_Folder.Put("Fixture Library/.library-update-Zz0000/previous/0", "set aside");
    m_Folder.Put("Fixture Library/.library-update-abc12/keep.txt", "five letters");
    m_Folder.Put("Fixture Library/.library-update-abc1234/keep.txt", "seven letters");
    m_Folder.Put("Fixture Library/.library-update-ab-123/keep.txt", "not a letter");
    m_Folder.Put("Fixture Library/library-update-abc123/keep.txt", "no dot");
    m_Folder.Put("Fixture Library/.library-update-FILE01", "a file");
    m_Folder.Put("elsewhere/keep.txt", "keep");
    ASSERT_EQ(0, symlink("../elsewhere", m_Folder.Path("Fixture Library/.library-update-LINK01").fn_str()));
    Serve(luRawZip::Build({{"fixture.txt", kNewLibrary}}));
    auto expected = Snapshot();
    // Builds the expected state from the real one by dropping the one folder that has to go,
    // together with all that lies in it. erase returns the next element, so the loop moves on by
    // itself only where nothing was erased.
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first.StartsWith("Fixture Library/.library-update-aB3xY9") ? expected.erase(it) : std::next(it);
    EXPECT_TRUE(Update(true));
    // Taking this entry from the result makes the comparison below blind to fixture.txt, so its
    // content is checked separately. All other paths must match the state before the update
    // exactly, including the files set aside under "previous".
    expected["Fixture Library/fixture.txt"] = Snapshot()["Fixture Library/fixture.txt"];
    EXPECT_EQ(kNewLibrary, m_Folder.Read("Fixture Library/fixture.txt"));
    EXPECT_EQ(expected, Snapshot());
    EXPECT_EQ(1u, TakeNotices().size());
}
