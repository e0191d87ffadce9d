// The download client against a file server made by hand on loopback: the
// server writes the bytes each case gives, in the pieces it gives, and the
// client must end as a user expects, writing nothing outside its folder.
#include "common/Socket/Remote/poFileDownloadClient.h"

#include "Library/Hooks/luHook.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraMainFrame/poFileDownloadWindows.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/progdlg.h>

#include <string>
#include <vector>

namespace
{
constexpr uint32_t kServerAddress = 0x7F000002; // 127.0.0.2
constexpr uint32_t kOtherServer = 0x7F000003;   // 127.0.0.3, another instance
constexpr uint32_t kOwnAddress = 0x7F000001;    // 127.0.0.1, the loopback interface's own
// Only a wait that never ends runs into this: the events come at once.
constexpr int kWatchdog = 20000;

typedef std::vector<uint8_t> Bytes;
// What a client asks a file server for: the fixture library.
const Bytes kLibraryRequest = {'L', 'i', 'b', 'r', 'a', 'r', 'y', 0, 0, 0};

// A packet header as the server writes it: length little-endian, then the
// type big-endian.
Bytes Header(uint32_t length, uint16_t type)
{
    // Header(11, 0x20) gives 0B 00 00 00 00 20. The length is whatever the caller says and is not
    // compared with what follows, so a case can announce 0xFFFFFFFF bytes and send seven.
    return {static_cast<uint8_t>(length),       static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24),
            static_cast<uint8_t>(type >> 8),    static_cast<uint8_t>(type)};
}

// Puts packets end to end in one buffer, so that one write carries several of them and the client
// has to find the borders from the headers alone.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// No zero byte is added: the header's length is what ends a name. A text made from a plain literal
// stops at its first zero byte, so a name that contains one is written as Bytes{'a', 0, 'b'}
// instead.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The packet that opens a library reply: one payload byte with the number of files to come, so 255
// at most. Count(4) is 01 00 00 00 00 50 04.
Bytes Count(uint8_t count)
{
    return Join({Header(1, 0x50), {count}});
}

// A name packet and a data packet.
Bytes File(const std::string& name, const std::string& data)
{
    // File("a.txt", "A") comes to 18 bytes: 6 of header, 5 of name, 6 of header, 1 of data. Empty
    // data still sends its header with length 0, which is how a zero-length file is announced.
    return Join({Header(static_cast<uint32_t>(name.size()), 0x20), Text(name),
                 Header(static_cast<uint32_t>(data.size()), 0x10), Text(data)});
}

// A header with no payload, type 0x40. The tests send it as the answer of a server that has no
// show, no library or no custom library to give.
const Bytes kNothing = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40};

// A file server that accepts one connection at a time on its address
// (127.0.0.2 unless told) and writes what the test gives it.
class HandMadeServer
{
public:
    // Port 0 lets the system pick a free port, which GetPort then tells. A given port lets a
    // second server stand at another address under the same number, as is needed because the
    // client is told only one port.
    explicit HandMadeServer(uint32_t host = kServerAddress, uint16_t port = 0)
    {
        m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(host);
        address.sin_port = htons(port);
        const int one = 1;
        // Has to be set before bind to have an effect there; it lets an address be bound again
        // while old connections on it are still winding down.
        setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        // Once listen has succeeded, the system completes connections by itself and queues them.
        // The client can therefore connect before the test calls Accept.
        if (bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(m_Listener, 4) == 0)
        {
            // With port 0 the number is known only after bind, so it is read back from the socket.
            socklen_t size = sizeof(address);
            getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size);
            // Set only when both bind and listen worked. A port of 0 therefore means that there is
            // no server, and that is what the tests assert on before they use one.
            m_Port = ntohs(address.sin_port);
        }
    }
    ~HandMadeServer()
    {
        CloseConnection();
        close(m_Listener);
    }

    uint16_t GetPort() const { return m_Port; }

    // Whether a connection waits to be taken, looking for that long.
    bool IsAsked(int milliseconds)
    {
        // poll only looks: the connection stays in the queue and a later Accept still gets it. A
        // time of 0 answers at once.
        pollfd waiting = {m_Listener, POLLIN, 0};
        return poll(&waiting, 1, milliseconds) == 1;
    }

    // Takes the connection the client started; false when none came.
    bool Accept()
    {
        // The connection of the download before is dropped first, so that its descriptor is not
        // lost when m_Connection is overwritten.
        CloseConnection();
        pollfd waiting = {m_Listener, POLLIN, 0};
        // accept would block for ever if the client did not connect; waiting with a limit turns
        // that into a false.
        if (poll(&waiting, 1, kWatchdog) != 1)
            return false;
        m_Connection = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        return m_Connection >= 0;
    }

    // The 10 request bytes the client wrote.
    Bytes ReadRequest()
    {
        // The three requests are all 10 bytes long. The filler does not reach the caller, since
        // the buffer is cut to what was received; a short request comes back short and so compares
        // unequal.
        Bytes request(10, 0xEE);
        size_t got = 0;
        while (got < request.size())
        {
            pollfd waiting = {m_Connection, POLLIN, 0};
            if (poll(&waiting, 1, kWatchdog) != 1)
                break;
            // TCP may hand over the request in parts, so reading goes on behind what is already
            // there. 0 means that the client closed the connection, a negative value an error;
            // both end the loop with what was got.
            const ssize_t n = recv(m_Connection, request.data() + got, request.size() - got, 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        request.resize(got);
        return request;
    }

    // Blocks until the system has taken all bytes or the connection fails. The fixture runs the
    // event loop only after this returns, so a piece has to fit into the socket buffers.
    void Send(const Bytes& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            // The client may already have hung up, as it does in cases with a bad name or a
            // surplus file. Without MSG_NOSIGNAL a write to such a connection would raise SIGPIPE
            // and end the whole test program; here it only returns an error, and the rest of the
            // piece is dropped.
            const ssize_t n = send(m_Connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

    void CloseConnection()
    {
        // May be called repeatedly: tests, Accept and the destructor all do so. Resetting to -1
        // matters, because a second close of the same number could hit a descriptor opened since.
        if (m_Connection >= 0)
            close(m_Connection);
        m_Connection = -1;
    }

private:
    int m_Listener = -1;
    int m_Connection = -1;
    uint16_t m_Port = 0;
};

// Surrounds one client with a server, scripted answers and a temporary folder. The static hooks
// through which the client shows progress, opens a show, asks about changes and stores paths are
// replaced by recorders. A test usually announces the server, queues the answers with Answer,
// starts a download, calls Connect, sends the reply with Send and then compares what was recorded.
// Time passes for the client only through Tick, so count-downs cost no real waiting.
class FileDownloadClient : public ::testing::Test
{
protected:
    // The order counts: the globals are saved before they are overwritten, and the client is made
    // last, when hooks, preferences and port are ready.
    void SetUp() override
    {
        // Kept for TearDown, since the call below replaces the networks for the whole program and
        // not just for this test.
        poNetworkItem::GetHostNetworks(&m_HostAddresses, &m_HostMasks);
        // The loopback network counts as this host's network.
        poNetworkItem::SetHostNetworks({kOwnAddress}, {0xFF000000});
        m_Library = g_FixtureLibraryLocation;
        m_Custom = g_CustomFixtureLibraryLocation;
        m_FixtureLibrary = g_FixtureLibrary;
        // With no library loaded, a new path has nothing to reload. The one test that wants to see
        // the reload puts its own library here.
        g_FixtureLibrary = nullptr;
        // Made-up paths that no download can produce. If they are still there at the end, the
        // download left the preferences alone.
        g_FixtureLibraryLocation = "/before/fixture.txt";
        g_CustomFixtureLibraryLocation = "/before/custom.txt";
        // Shows, updates and closes all go into the one list m_Progress, so a test checks their
        // order as well as their texts.
        poFileDownloadClient::s_ShowProgress = [this](const wxString& title, const wxString& message)
        { m_Progress.push_back("show " + title + ": " + message); };
        // The return value tells the client whether to go on: true continues, false counts as the
        // user's cancel.
        poFileDownloadClient::s_UpdateProgress = [this](int value, const wxString& message)
        {
            m_Progress.push_back(wxString::Format("%d ", value) + message);
            return true;
        };
        poFileDownloadClient::s_CloseProgress = [this]() { m_Progress.push_back("close"); };
        poFileDownloadClient::s_OpenShowFile = [this](const wxString& path) { m_Opened.push_back(path); };
        // Records what the file holds at the moment of the question. That is how a test proves
        // that nothing was written before the user was asked.
        poFileDownloadClient::s_AskSaveChanges = [this]()
        {
            m_SaveAsked.push_back(m_Folder.Read("stage.pqm"));
            return m_SaveAnswer;
        };
        // Counts the calls in place of storing, so a test can tell "stored once" from "stored
        // again with the same paths".
        poFixtureLibrary::s_StorePaths = [this]() { ++m_Stored; };
        // A fatal failure in SetUp makes googletest skip the test's body, so a server that could
        // not listen is reported here and not as a string of odd failures later.
        ASSERT_NE(0, m_Server.GetPort());
        // The client gets the port the system chose. The address is left out: it comes from the
        // announcements.
        m_Client.reset(new poFileDownloadClient(nullptr, m_Server.GetPort()));
    }

    // The hooks are static and hold this fixture's pointer, so they must be emptied before the
    // fixture dies or the next client would call into a dead object. The client goes first, while
    // the hooks it might still call are in place. s_ProgressCancelled is emptied too, although
    // SetUp does not set it, because a test does.
    void TearDown() override
    {
        m_Client.reset();
        poFileDownloadClient::s_ShowProgress = nullptr;
        poFileDownloadClient::s_UpdateProgress = nullptr;
        poFileDownloadClient::s_ProgressCancelled = nullptr;
        poFileDownloadClient::s_CloseProgress = nullptr;
        poFileDownloadClient::s_OpenShowFile = nullptr;
        poFileDownloadClient::s_AskSaveChanges = nullptr;
        poFixtureLibrary::s_StorePaths = nullptr;
        g_FixtureLibraryLocation = m_Library;
        g_CustomFixtureLibraryLocation = m_Custom;
        g_FixtureLibrary = m_FixtureLibrary;
        poNetworkItem::SetHostNetworks(m_HostAddresses, m_HostMasks);
    }

    // The user answers the question and picks the folder (empty: Cancel).
    void Answer(int button, const wxString& folder)
    {
        // Answers are queued beforehand because the questions come up inside the Synchronize call,
        // which returns only when they are answered. wxID_YES is the first button (\"Download and
        // open\" or \"Download and set Path\"), wxID_NO plain \"Download\".
        m_Prompt.AnswerMessage(button);
        m_Prompt.AnswerText(folder);
    }

    // The client connects and asks; the server takes the request.
    Bytes Connect()
    {
        // An empty result differs from each of the requests, so a client that did not connect
        // shows up in the caller's comparison.
        if (!m_Server.Accept())
            return Bytes();
        // The client notices its connection only while the event loop runs. ReadRequest below runs
        // no loop, so it relies on the request being written by the time the client leaves
        // CONNECTING.
        luRunEventLoopUntil([this] { return m_Client->GetState() != poFileDownloadClient::CONNECTING; },
                            kWatchdog);
        // The client is used for several downloads in some tests, so its counter is taken as it
        // stands and not supposed to be 0. It must be read before the first reply byte is sent.
        m_Sent = m_Client->GetBytesRead();
        return m_Server.ReadRequest();
    }

    // Sends one piece and waits until the client read it all (or ended).
    void Send(const Bytes& piece)
    {
        // Waiting after each piece is what makes the borders between pieces real: with pieces of 3
        // and 4 bytes the client has to reach 3 before the other 4 are written, so the system
        // cannot merge them into one read.
        m_Server.Send(piece);
        m_Sent += piece.size();
        luRunEventLoopUntil(
            [this] {
                // A client that ended the download stops reading, and its counter would not reach
                // m_Sent. IDLE is therefore the second way out; without it such cases would sit
                // until the watchdog.
                return m_Client->GetBytesRead() == m_Sent ||
                       m_Client->GetState() == poFileDownloadClient::IDLE;
            },
            kWatchdog);
    }

    std::vector<wxString> Messages() const
    {
        // Keeps only boxes with a lone OK button, that is, notices. Questions with a choice and
        // folder prompts are left out, so an empty result means the user was told nothing, even if
        // something was asked.
        std::vector<wxString> messages;
        for (const luScriptedPrompt::Question& question : m_Prompt.GetQuestions())
        {
            if (question.m_Kind == "message" && question.m_Style == wxOK)
                messages.push_back(question.m_Message);
        }
        return messages;
    }

    // The Cancel buttons of the progress windows on the screen, one for
    // each window (nullptr where a window has none).
    static std::vector<wxWindow*> ShownProgressCancels()
    {
        std::vector<wxWindow*> cancels;
        for (wxWindow* window : wxTopLevelWindows)
        {
            // wxTopLevelWindows lists hidden windows as well, so a progress window that has hidden
            // itself must be passed over.
            if (dynamic_cast<wxProgressDialog*>(window) && window->IsShown())
                cancels.push_back(window->FindWindow(wxID_CANCEL));
        }
        return cancels;
    }

    // Clicks the Cancel button as the user would and lets a second pass;
    // the client's state then.
    int ClickCancel(wxWindow* cancel)
    {
        // ProcessEvent handles the click before it returns, but the client looks for a cancel only
        // when it ticks, hence the Tick. The state is returned so that the caller can take the
        // real windows away before it checks anything.
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        // Names the button as the source, as a real click does, for handlers that look at where
        // the event came from.
        click.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(click);
        m_Client->Tick(1000);
        return m_Client->GetState();
    }

    luScriptedPrompt m_Prompt;
    luTemporaryFolder m_Folder;
    HandMadeServer m_Server;
    // A pointer because the client can be made only when the server's port is known, and because
    // TearDown has to end it before the hooks go.
    std::unique_ptr<poFileDownloadClient> m_Client;
    std::vector<wxString> m_Progress;
    std::vector<wxString> m_Opened;
    // What "stage.pqm" in the folder held each time the client asked about
    // the open show, and the answer (false: Cancel).
    std::vector<std::string> m_SaveAsked;
    bool m_SaveAnswer = true;
    int m_Stored = 0;
    // The value the client's own byte counter should reach: its count when Connect ran plus all
    // that Send has written since.
    uint64_t m_Sent = 0;

    // A library of two files whose include names the second, fetched
    // whole without a word: what arrived of the included file, read under
    // the name it is expected to be stored as.
    std::string FetchLibraryIncluding(const std::string& part, const wxString& stored)
    {
        // The same bytes serve as file name and as the name in the include line. The download
        // succeeds only if the client turns both into the same characters, and reading under the
        // expected name shows that they are the right ones.
        m_Client->OnAnnouncement(kServerAddress);
        Answer(wxID_YES, m_Folder.GetPath());
        // EXPECT and not ASSERT: googletest's ASSERT macros return without a value, which a
        // function that returns a string does not allow.
        EXPECT_TRUE(m_Client->SynchronizeFixtureLibrary());
        EXPECT_EQ(kLibraryRequest, Connect());
        Send(Join({Count(2), File("fixture.txt", "#include = \"" + part + "\"\n"), File(part, "fixture = R\n")}));
        EXPECT_TRUE(Messages().empty());
        return m_Folder.Read(stored);
    }

private:
    // What SetUp found in the program's globals, to be put back by TearDown.
    std::vector<uint32_t> m_HostAddresses;
    std::vector<uint32_t> m_HostMasks;
    wxString m_Library;
    wxString m_Custom;
    poFixtureLibrary* m_FixtureLibrary = nullptr;
};

// Like the library request, 10 bytes with zeros as filling: nine letters and one zero here, seven
// letters and three zeros there.
const Bytes kCustomRequest = {'C', 'u', 's', 't', 'o', 'm', 'L', 'i', 'b', 0};
const Bytes kPatchlistRequest = {'P', 'a', 't', 'c', 'h', 'l', 'i', 's', 't', 0};
const wxString kFailed = "Downloading File Failed..";
} // namespace

// One reply and what has to come of it. The cases run one after another on the same client.
struct HostileCase
{
    const char* name;
    // Sent one by one, each only after the client has read the one before, so the borders here are
    // the borders of the client's reads.
    std::vector<Bytes> pieces;
    // The download needs the count-down to end (the server went silent).
    bool silent;
    // True expects exactly one box with kFailed, false expects no box.
    bool failed;
    // What the library folder holds afterwards, as luTemporaryFolder lists it.
    const char* listed;
};

TEST_F(FileDownloadClient, AHostileServerEndsEachDownloadAsDecidedAndNothingLandsOutsideTheFolder)
{
    // Announces 4 bytes; the case that uses it sends 2 and then falls silent.
    const Bytes dataHeader = Header(4, 0x10);
    // \"Every header in two reads\" shows how to read the pieces: 01 00 00 | 00 00 50 01 is the
    // count header cut after three bytes, with the count 1 behind it; 0B 00 | 00 00 00 20
    // announces a name of 11 bytes; 04 00 00 00 00 | 10 announces 4 bytes of data. The type is
    // accepted in either byte order. With three files counted and two sent the client goes on
    // waiting, so that case is silent. The folder \"Fixture Library/\" is listed even where all
    // else failed, because it is made in any case.
    const HostileCase kCases[] = {
        {"four files",
         {Join({Count(4), File("fixture.txt", "#lib"), File("a.txt", "A"), File("b.txt", "BB"),
                File("test.txt", "T")})},
         false,
         false,
         "Fixture Library/ Fixture Library/a.txt Fixture Library/b.txt "
         "Fixture Library/fixture.txt Fixture Library/test.txt"},
        {"every header in two reads",
         {Bytes{0x01, 0x00, 0x00}, Bytes{0x00, 0x00, 0x50, 0x01}, Bytes{0x0B, 0x00},
          Bytes{0x00, 0x00, 0x00, 0x20}, Text("fixture.txt"), Bytes{0x04, 0x00, 0x00, 0x00, 0x00},
          Bytes{0x10}, Text("#lib")},
         false,
         false,
         "Fixture Library/ Fixture Library/fixture.txt"},
        {"a name and its data in pieces",
         {Join({Count(1), Header(11, 0x20), Text("fixt")}),
          Join({Text("ure.txt"), Header(4, 0x10), Text("#l")}), Text("ib")},
         false,
         false,
         "Fixture Library/ Fixture Library/fixture.txt"},
        {"a zero-length file in the middle",
         {Join({Count(3), File("fixture.txt", "#lib"), File("test.txt", ""), File("parameter.txt", "P")})},
         false,
         false,
         "Fixture Library/ Fixture Library/fixture.txt Fixture Library/parameter.txt Fixture "
         "Library/test.txt"},
        {"the type little-endian",
         {Join({Header(1, 0x5000), {1}, File("fixture.txt", "#lib")})},
         false,
         false,
         "Fixture Library/ Fixture Library/fixture.txt"},
        {"fewer files than counted",
         {Join({Count(3), File("fixture.txt", "#lib"), File("a.txt", "A")})},
         true,
         true,
         "Fixture Library/ Fixture Library/a.txt Fixture Library/fixture.txt"},
        {"more files than counted",
         {Join({Count(1), File("fixture.txt", "#lib"), File("extra.txt", "X")})},
         false,
         false,
         "Fixture Library/ Fixture Library/fixture.txt"},
        {"a count of zero", {Count(0)}, false, true, "Fixture Library/"},
        {"a name with a slash",
         {Join({Count(1), File("../escape.txt", "X")})},
         false,
         true,
         "Fixture Library/"},
        {"a name with a backslash",
         {Join({Count(1), File("..\\escape.txt", "X")})},
         false,
         true,
         "Fixture Library/"},
        {"a folder inside", {Join({Count(1), File("sub/inner.txt", "X")})}, false, true, "Fixture Library/"},
        {"the parent folder", {Join({Count(1), File("..", "X")})}, false, true, "Fixture Library/"},
        {"the folder itself", {Join({Count(1), File(".", "X")})}, false, true, "Fixture Library/"},
        {"an empty name", {Join({Count(1), Header(0, 0x20)})}, false, true, "Fixture Library/"},
        {"a zero byte in the name",
         {Join({Count(1), Header(3, 0x20), Bytes{'a', 0, 'b'}})},
         false,
         true,
         "Fixture Library/"},
        {"a data length of 0xFFFFFFFF",
         {Join({Count(1), Header(11, 0x20), Text("fixture.txt"), Header(0xFFFFFFFF, 0x10), Text("endless")})},
         false,
         true,
         "Fixture Library/"},
        {"a name length of 0xFFFFFFFF",
         {Join({Count(1), Header(0xFFFFFFFF, 0x20), Text("x")})},
         false,
         true,
         "Fixture Library/"},
        {"an unknown packet type", {Join({Count(1), Header(1, 0x33)})}, false, true, "Fixture Library/"},
        {"data where the count belongs", {File("fixture.txt", "#lib")}, false, true, "Fixture Library/"},
        {"a stop in the middle of a file",
         {Join({Count(1), Header(11, 0x20), Text("fixture.txt"), dataHeader, Text("#l")})},
         true,
         true,
         "Fixture Library/"},
    };
    for (const HostileCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the listing holds nothing from the case before.
        luTemporaryFolder folder;
        m_Prompt.ClearQuestions();
        // A finished download leaves the client IDLE with no server, so each case has to announce
        // it again.
        m_Client->OnAnnouncement(kServerAddress);
        Answer(wxID_NO, folder.GetPath());
        ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
        EXPECT_EQ(kLibraryRequest, Connect());
        for (const Bytes& piece : c.pieces)
            Send(piece);
        if (c.silent)
        {
            // A closed connection alone does not end the download: the state stays and no box
            // appears until the count-down is over.
            m_Server.CloseConnection();
            EXPECT_NE(poFileDownloadClient::IDLE, m_Client->GetState());
            EXPECT_TRUE(Messages().empty());
            // The two ticks add up to exactly kCountdown, which pins the end from both sides: one
            // second earlier the download is still alive.
            m_Client->Tick(poFileDownloadClient::kCountdown - 1000);
            EXPECT_NE(poFileDownloadClient::IDLE, m_Client->GetState());
            m_Client->Tick(1000);
        }
        EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
        EXPECT_EQ(c.failed ? std::vector<wxString>{kFailed} : std::vector<wxString>{}, Messages());
        // The list would also show a half-written copy left beside the files. In the case that
        // stops in the middle of a file only the folder may remain.
        EXPECT_EQ(wxString(c.listed), folder.List());
        // Nothing was written beside the chosen folder either.
        EXPECT_FALSE(wxFileName::Exists(folder.GetPath() + "/../escape.txt"));
        // A library download never changes the preferences without "set Path".
        EXPECT_EQ("/before/fixture.txt", g_FixtureLibraryLocation);
        EXPECT_EQ(0, m_Stored);
        m_Server.CloseConnection();
        m_Client->ShutDown();
    }
}

TEST_F(FileDownloadClient, FilesArriveWhole)
{
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(kLibraryRequest, Connect());
    // The length is given because the text starts with a zero byte. The five bytes 00 01 FF 0D 0A
    // would change if the file went through any text conversion or line-end translation.
    const std::string binary("\x00\x01\xFF\r\n", 5);
    Send(Join({Count(2), File("fixture.txt", "#include \"a.txt\"\n"), File("a.bin", binary)}));
    EXPECT_EQ("#include \"a.txt\"\n", m_Folder.Read("Fixture Library/fixture.txt"));
    EXPECT_EQ(binary, m_Folder.Read("Fixture Library/a.bin"));
}

TEST_F(FileDownloadClient, ALibraryOfFourFilesShowsEachFilesProgress)
{
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(kLibraryRequest, Connect());
    Send(Join({Count(4), File("fixture.txt", "#lib"), File("a.txt", "A"), File("b.txt", "BB")}));
    Send(File("test.txt", "T"));
    // Files are numbered from 0, so four files run from 0/4 to 3/4. After each file but the last
    // the window is shown anew for the next one, with nothing behind the colon because that name
    // has not arrived yet. All data of a file is there at once, so each file gets a single update
    // at 100.
    const std::vector<wxString> expected = {
        "show Downloading Fixture Library: Getting Library Information",
        "100 Dowloading file 0/4: fixture.txt",
        "show Downloading Fixture Library: Dowloading file 1/4: ",
        "100 Dowloading file 1/4: a.txt",
        "show Downloading Fixture Library: Dowloading file 2/4: ",
        "100 Dowloading file 2/4: b.txt",
        "show Downloading Fixture Library: Dowloading file 3/4: ",
        "100 Dowloading file 3/4: test.txt",
        "close",
    };
    EXPECT_EQ(expected, m_Progress);
}

TEST_F(FileDownloadClient, ProgressCountsTheBytesOfAFile)
{
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeShowFile());
    EXPECT_EQ(kPatchlistRequest, Connect());
    // A show comes without a count packet: name and data follow the request directly. One of 4
    // bytes makes 25 percent, and the three sent next bring it to 100.
    Send(Join({Header(9, 0x20), Text("stage.pqm"), Header(4, 0x10), Text("<")}));
    Send(Text("x/>"));
    const std::vector<wxString> expected = {
        "show Downloading pqm file: Getting File Information",
        "25 Dowloading stage.pqm",
        "100 Dowloading stage.pqm",
        "close",
    };
    EXPECT_EQ(expected, m_Progress);
    EXPECT_EQ("<x/>", m_Folder.Read("stage.pqm"));
    // "Download" only stores it.
    EXPECT_TRUE(m_Opened.empty());
}

TEST_F(FileDownloadClient, DownloadAndOpenOpensTheShowFileInTheChosenFolder)
{
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_YES, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeShowFile());
    // Two questions, the choice first and the folder second. There is no third about replacing,
    // since the folder holds no stage.pqm yet.
    ASSERT_EQ(2u, m_Prompt.GetQuestions().size());
    const luScriptedPrompt::Question& question = m_Prompt.GetQuestions()[0];
    EXPECT_EQ("Download pqm file", question.m_Caption);
    EXPECT_EQ("Download from: 127.0.0.2?", question.m_Message);
    EXPECT_EQ("Download and open|Download|Cancel", question.m_Buttons);
    EXPECT_EQ("Choose location", m_Prompt.GetQuestions()[1].m_Message);
    EXPECT_EQ(kPatchlistRequest, Connect());
    Send(File("stage.pqm", "<show/>"));
    EXPECT_EQ(std::vector<wxString>{m_Folder.Path("stage.pqm")}, m_Opened);
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
}

TEST_F(FileDownloadClient, DownloadAndOpenAsksAboutTheOpenShowBeforeAnyByteIsFetched)
{
    // Cancel: nothing is fetched, the server stays known.
    m_Folder.Write("stage.pqm", "<mine/>");
    // The recorder returns this for the question about unsaved changes; false stands for Cancel
    // there, after the user has already chosen \"Download and open\" and a folder.
    m_SaveAnswer = false;
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_YES, m_Folder.GetPath());
    EXPECT_FALSE(m_Client->SynchronizeShowFile());
    EXPECT_EQ(std::vector<std::string>{"<mine/>"}, m_SaveAsked);
    // SERVER_KNOWN and not IDLE: the second attempt below works without a new announcement.
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
    EXPECT_TRUE(m_Progress.empty());

    // Saved (or given up): only then the download, and the show opens with
    // no question after it. "Download" alone asks nothing about the show.
    wxRemoveFile(m_Folder.Path("stage.pqm"));
    m_SaveAsked.clear();
    m_SaveAnswer = true;
    Answer(wxID_YES, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeShowFile());
    // The file was removed above, so the empty text shows that nothing had arrived yet when the
    // question came.
    EXPECT_EQ(std::vector<std::string>{""}, m_SaveAsked);
    EXPECT_EQ(kPatchlistRequest, Connect());
    Send(File("stage.pqm", "<show/>"));
    EXPECT_EQ(std::vector<wxString>{m_Folder.Path("stage.pqm")}, m_Opened);

    m_Client->OnAnnouncement(kServerAddress);
    m_SaveAsked.clear();
    m_Opened.clear();
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeShowFile());
    EXPECT_TRUE(m_SaveAsked.empty());
    EXPECT_EQ(kPatchlistRequest, Connect());
    // Ends the last download, which only had to show that plain \"Download\" does not ask about
    // the open show.
    Send(kNothing);
}

TEST_F(FileDownloadClient, AShowOfTheSameNameIsReplacedOnlyWhenTheUserSaysSo)
{
    struct Case
    {
        int openAnswer;    // wxID_YES "Download and open", wxID_NO "Download"
        int replaceAnswer; // to "... already exists"
        const char* kept;
        bool opened;
    };
    // All four combinations. What the file holds depends only on the second answer; the show is
    // opened only if both are yes, since a show the user declined to store must not be opened from
    // the old file.
    const Case kCases[] = {
        {wxID_YES, wxID_NO, "<mine/>", false},
        {wxID_YES, wxID_YES, "<show/>", true},
        {wxID_NO, wxID_NO, "<mine/>", false},
        {wxID_NO, wxID_YES, "<show/>", false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.kept) + (c.openAnswer == wxID_YES ? " open" : " store"));
        m_Folder.Write("stage.pqm", "<mine/>");
        m_Prompt.ClearQuestions();
        m_Opened.clear();
        m_Client->OnAnnouncement(kServerAddress);
        Answer(c.openAnswer, m_Folder.GetPath());
        // Queued behind the first answer: the client asks about replacing only when the show has
        // arrived.
        m_Prompt.AnswerMessage(c.replaceAnswer);
        ASSERT_TRUE(m_Client->SynchronizeShowFile());
        EXPECT_EQ(kPatchlistRequest, Connect());
        // Until the user answers, the file holds what it held.
        Send(File("stage.pqm", "<show/>"));
        // Send may return as soon as the bytes are counted, with the replace question still to be
        // asked or answered, so the end of the download is awaited separately.
        luRunEventLoopUntil([this] { return m_Client->GetState() == poFileDownloadClient::IDLE; }, kWatchdog);
        EXPECT_EQ(c.kept, m_Folder.Read("stage.pqm"));
        ASSERT_EQ(3u, m_Prompt.GetQuestions().size());
        EXPECT_EQ(m_Folder.Path("stage.pqm") + " already exists.\nDo you want to replace it?",
                  m_Prompt.GetQuestions()[2].m_Message);
        EXPECT_EQ(c.opened ? std::vector<wxString>{m_Folder.Path("stage.pqm")} : std::vector<wxString>{}, m_Opened);
        // Declining is the user's choice, not a failure: no box follows.
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
        // No half-written copy is left beside it.
        wxArrayString files;
        // Hidden files are looked for too, as a temporary copy could be one. The single file
        // allowed is stage.pqm itself.
        wxDir::GetAllFiles(m_Folder.GetPath(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        EXPECT_EQ(1u, files.size());
    }
}

TEST_F(FileDownloadClient, NothingMovesTheClientWhileTheReplaceQuestionWaits)
{
    // A library was fetched; its custom library is still to follow.
    m_Client->OnAnnouncement(kServerAddress);
    // The library goes into a folder of its own, so that the end of the test can tell whether the
    // custom library follows to the library's folder or to the show's.
    Answer(wxID_NO, m_Folder.Path("libs"));
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(kLibraryRequest, Connect());
    Send(Join({Count(1), File("fixture.txt", "#lib")}));

    // The show arrives over one of the same name; while the question waits
    // the server announces itself and the timer ticks.
    m_Folder.Write("stage.pqm", "<mine/>");
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_YES, m_Folder.GetPath());
    m_Prompt.AnswerMessage(wxID_YES);
    // Runs while a box is on the screen. The same callback is also called for the first question,
    // so it acts only on the text of the replace question.
    m_Prompt.WhileMessageShown(
        [this](const wxString& message)
        {
            if (!message.Contains("already exists"))
                return;
            // An announcement and a tick are together what starts a waiting custom library, and
            // the second tick brings the time to 32 seconds, enough for a silent server to be
            // forgotten. Neither may happen while the shown question holds the finished show.
            m_Client->OnAnnouncement(kServerAddress);
            m_Client->Tick(1000);
            m_Client->Tick(31000);
        });
    ASSERT_TRUE(m_Client->SynchronizeShowFile());
    EXPECT_EQ(kPatchlistRequest, Connect());
    Send(File("stage.pqm", "<show/>"));
    // Opening is the last step after the answer, so the wait is for that and not for the byte
    // count.
    luRunEventLoopUntil([this] { return !m_Opened.empty(); }, kWatchdog);
    m_Prompt.WhileMessageShown(nullptr);
    EXPECT_EQ("<show/>", m_Folder.Read("stage.pqm"));
    EXPECT_EQ(std::vector<wxString>{m_Folder.Path("stage.pqm")}, m_Opened);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());

    // The custom library follows afterwards, as it would have.
    m_Client->OnAnnouncement(kServerAddress);
    // The announcement only makes the server known again; it is the tick that starts the custom
    // library.
    m_Client->Tick(1000);
    EXPECT_EQ(kCustomRequest, Connect());
    Send(Join({Count(1), File("custom.txt", "#custom")}));
    EXPECT_EQ("#custom", m_Folder.Read("libs/Custom Fixture Library/custom.txt"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FileDownloadClient, AServerWithoutShowOrLibrarySaysSo)
{
    struct Case
    {
        bool library;
        Bytes request;
        const char* message;
    };
    // The same packet answers both requests; which message appears depends on what the client had
    // asked for.
    const Case kCases[] = {
        {false, kPatchlistRequest, "No file loaded in the server"},
        {true, kLibraryRequest, "No Fixture Library loaded in the server"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.message);
        m_Prompt.ClearQuestions();
        m_Client->OnAnnouncement(kServerAddress);
        Answer(wxID_NO, m_Folder.GetPath());
        ASSERT_TRUE(c.library ? m_Client->SynchronizeFixtureLibrary() : m_Client->SynchronizeShowFile());
        EXPECT_EQ(c.request, Connect());
        Send(kNothing);
        EXPECT_EQ(std::vector<wxString>{c.message}, Messages());
        EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
        // Nothing follows a library the server does not have.
        m_Client->OnAnnouncement(kServerAddress);
        // A custom library that was due would start on this tick and move the state to CONNECTING.
        m_Client->Tick(1000);
        EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
    }
}

TEST_F(FileDownloadClient, SetPathPointsAtTheFirstLibraryFileAndAMissingCustomLibraryChangesNothing)
{
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_YES, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    const luScriptedPrompt::Question& question = m_Prompt.GetQuestions()[0];
    EXPECT_EQ("Download Fixture Library", question.m_Caption);
    EXPECT_EQ("Download from: 127.0.0.2?", question.m_Message);
    EXPECT_EQ("Download and set Path|Download|Cancel", question.m_Buttons);
    EXPECT_EQ(kLibraryRequest, Connect());
    // The first file sent is the library, whatever its name. A file called fixture.txt comes
    // second here to show that the name plays no part in the choice.
    Send(Join({Count(2), File("stage library.txt", "#lib"), File("fixture.txt", "other")}));
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    EXPECT_EQ(m_Folder.Path("Fixture Library/stage library.txt"), g_FixtureLibraryLocation);
    EXPECT_EQ(1, m_Stored);

    // The next announcement brings the custom library, without a question.
    m_Prompt.ClearQuestions();
    m_Client->OnAnnouncement(kServerAddress);
    // Started by the tick after the announcement. The folder and the \"set Path\" choice are taken
    // over from the library, hence no question.
    m_Client->Tick(1000);
    EXPECT_EQ(poFileDownloadClient::CONNECTING, m_Client->GetState());
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
    EXPECT_EQ(kCustomRequest, Connect());
    // For the library this reply brings up a box. The user did not ask for the custom library, so
    // here it ends without one and leaves both paths as they are.
    Send(kNothing);
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
    EXPECT_EQ("/before/custom.txt", g_CustomFixtureLibraryLocation);
    EXPECT_EQ(m_Folder.Path("Fixture Library/stage library.txt"), g_FixtureLibraryLocation);
    EXPECT_EQ(1, m_Stored);
    // Only once.
    m_Client->OnAnnouncement(kServerAddress);
    m_Client->Tick(1000);
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
}

TEST_F(FileDownloadClient, TheCustomLibraryFollowsIntoItsOwnFolder)
{
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_YES, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(kLibraryRequest, Connect());
    Send(Join({Count(1), File("fixture.txt", "#lib")}));
    m_Client->OnAnnouncement(kServerAddress);
    m_Client->Tick(1000);
    EXPECT_EQ(kCustomRequest, Connect());
    Send(Join({Count(2), File("custom.txt", "#custom"), File("more.txt", "M")}));
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    EXPECT_EQ("#custom", m_Folder.Read("Custom Fixture Library/custom.txt"));
    EXPECT_EQ(m_Folder.Path("Custom Fixture Library/custom.txt"), g_CustomFixtureLibraryLocation);
    EXPECT_EQ(m_Folder.Path("Fixture Library/fixture.txt"), g_FixtureLibraryLocation);
    // Once for the library and once for the custom library, each when its own download is
    // complete.
    EXPECT_EQ(2, m_Stored);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FileDownloadClient, AShowFileOpenedMeanwhileLeavesTheLibrarysChoiceToTheCustomLibrary)
{
    // The library is only downloaded, without pointing the program at it.
    m_Client->OnAnnouncement(kServerAddress);
    // \"Download\" without \"set Path\": it is this choice that has to last until the custom
    // library arrives.
    Answer(wxID_NO, m_Folder.Path("libs"));
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(kLibraryRequest, Connect());
    Send(Join({Count(1), File("fixture.txt", "#lib")}));
    EXPECT_EQ("/before/fixture.txt", g_FixtureLibraryLocation);

    // Before the custom library follows, a show file is downloaded and opened.
    m_Client->OnAnnouncement(kServerAddress);
    // wxID_YES here means \"Download and open\" and concerns the show only. If the client kept a
    // single yes or no for both, the custom library below would change the preferences.
    Answer(wxID_YES, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeShowFile());
    EXPECT_EQ(kPatchlistRequest, Connect());
    Send(File("stage.pqm", "<show/>"));
    EXPECT_EQ(std::vector<wxString>{m_Folder.Path("stage.pqm")}, m_Opened);

    m_Client->OnAnnouncement(kServerAddress);
    m_Client->Tick(1000);
    EXPECT_EQ(kCustomRequest, Connect());
    Send(Join({Count(1), File("custom.txt", "#custom")}));
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    EXPECT_EQ("#custom", m_Folder.Read("libs/Custom Fixture Library/custom.txt"));
    EXPECT_EQ("/before/custom.txt", g_CustomFixtureLibraryLocation);
    EXPECT_EQ("/before/fixture.txt", g_FixtureLibraryLocation);
    EXPECT_EQ(0, m_Stored);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FileDownloadClient, CancellingTheProgressEndsTheDownloadQuietlyAndKeepsWhatWasWritten)
{
    // The second file is cancelled half way, while its bytes are moved on.
    poFileDownloadClient::s_UpdateProgress = [this](int value, const wxString& message)
    {
        m_Progress.push_back(wxString::Format("%d ", value) + message);
        // False for the second file only. The first goes through, so the test can tell a finished
        // file, which stays, from the cancelled one, which leaves nothing.
        return !message.Contains("b.txt");
    };
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_YES, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(kLibraryRequest, Connect());
    // Two of the 4 bytes of b.txt are sent; the update they cause is where the cancel is noticed.
    Send(Join({Count(2), File("fixture.txt", "#lib"), Header(5, 0x20), Text("b.txt"), Header(4, 0x10), Text("BB")}));
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    EXPECT_EQ("close", m_Progress.back());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ("#lib", m_Folder.Read("Fixture Library/fixture.txt"));
    EXPECT_FALSE(wxFileName::FileExists(m_Folder.Path("Fixture Library/b.txt")));
    EXPECT_EQ("/before/fixture.txt", g_FixtureLibraryLocation);
    EXPECT_EQ(0, m_Stored);
    // No custom library follows a cancelled library.
    m_Client->OnAnnouncement(kServerAddress);
    m_Client->Tick(1000);
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());

    // A server that sends nothing: the cancel is seen on the next tick.
    bool cancelled = false;
    // This hook is for the time when no bytes arrive and so no update asks the user. The client
    // looks at it when it ticks.
    poFileDownloadClient::s_ProgressCancelled = [&cancelled]() { return cancelled; };
    // No announcement is needed before this: the one above left the server known.
    Answer(wxID_YES, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeShowFile());
    EXPECT_EQ(kPatchlistRequest, Connect());
    // A tick without a cancel must change nothing, otherwise the end below would prove little.
    m_Client->Tick(1000);
    EXPECT_EQ(poFileDownloadClient::SHOW_FILE_ASKED, m_Client->GetState());
    cancelled = true;
    m_Client->Tick(1000);
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    EXPECT_EQ("close", m_Progress.back());
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(m_Opened.empty());
}

TEST_F(FileDownloadClient, AFileThatCannotBeWrittenFailsTheDownload)
{
    // A folder stands where the file would go: the write fails even for root.
    ASSERT_TRUE(wxFileName::Mkdir(m_Folder.Path("Fixture Library/fixture.txt/x"), 0777, wxPATH_MKDIR_FULL));
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_YES, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(kLibraryRequest, Connect());
    Send(Join({Count(1), File("fixture.txt", "#lib")}));
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    EXPECT_EQ(std::vector<wxString>{kFailed}, Messages());
    EXPECT_EQ("/before/fixture.txt", g_FixtureLibraryLocation);
    EXPECT_EQ(0, m_Stored);
    // Nor does the custom library follow a library that failed.
    m_Client->OnAnnouncement(kServerAddress);
    m_Client->Tick(1000);
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
}

TEST_F(FileDownloadClient, AFileIsReplacedWholeOrNotAtAll)
{
    m_Folder.Write("Fixture Library/fixture.txt", "good");
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(kLibraryRequest, Connect());
    // Eight bytes are announced and four sent, over a file that already exists. Had the client
    // written straight into that file, \"good\" would be lost by now.
    Send(Join({Count(1), Header(11, 0x20), Text("fixture.txt"), Header(8, 0x10), Text("half")}));
    m_Server.CloseConnection();
    m_Client->Tick(poFileDownloadClient::kCountdown);
    EXPECT_EQ(std::vector<wxString>{kFailed}, Messages());
    EXPECT_EQ("good", m_Folder.Read("Fixture Library/fixture.txt"));
    // Neither may the four bytes that did arrive remain under some other name.
    EXPECT_EQ(wxString("Fixture Library/ Fixture Library/fixture.txt"), m_Folder.List());
}

TEST_F(FileDownloadClient, OwnAnnouncementsMakeNoServer)
{
    m_Client->OnAnnouncement(kOwnAddress);
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    // The call returns false after the box, and no folder is asked for.
    EXPECT_FALSE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(std::vector<wxString>{"No server found on the network"}, Messages());
    EXPECT_EQ("Message", m_Prompt.GetQuestions()[0].m_Caption);
    // Nothing was armed: a server found later is not asked unbidden.
    m_Client->OnAnnouncement(kServerAddress);
    // If the failed request had been remembered, this tick would start it.
    m_Client->Tick(1000);
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
    EXPECT_EQ(1u, m_Prompt.GetQuestions().size());
}

TEST_F(FileDownloadClient, AnUnreachableHostMakesNoServer)
{
    // Under the mask 0xFF000000 this address gives 0xC0000000, while the host's own network is
    // 0x7F000000.
    m_Client->OnAnnouncement(0xC0A80164); // 192.168.1.100, not on the host's networks
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    EXPECT_FALSE(m_Client->SynchronizeShowFile());
    EXPECT_EQ(std::vector<wxString>{"No server found on the network"}, Messages());
}

TEST_F(FileDownloadClient, AServerSilentForThirtySecondsIsForgotten)
{
    m_Client->OnAnnouncement(kServerAddress);
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
    EXPECT_EQ("127.0.0.2", m_Client->GetServerAddress());
    m_Client->Tick(poFileDownloadClient::kCountdown - 1000);
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
    m_Client->OnAnnouncement(kServerAddress);
    // Both long ticks together go well beyond kCountdown. The server is still known because the
    // announcement between them started the count-down afresh.
    m_Client->Tick(poFileDownloadClient::kCountdown - 1000);
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
    // Completes exactly kCountdown since the last announcement.
    m_Client->Tick(1000);
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
}

// A program left running on a site for weeks without another instance
// around ticks on for ever: the count-down of a client without a server
// must not run past the end of its number.
TEST_F(FileDownloadClient, AClientWithoutServerTicksForMonths)
{
    // 80 days of ticks, in steps of 20 days.
    for (int step = 0; step < 4; ++step)
        m_Client->Tick(20 * 86400 * 1000);
    // One step is 1,728,000,000 milliseconds, which still fits a signed 32-bit number (at most
    // 2,147,483,647); two together, 3,456,000,000, do not. A count-down that kept falling without
    // a server would have overflowed on the second step.
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    // After all that time a new server must still get its full count-down, neither cut short nor
    // stretched by the ticks before.
    m_Client->OnAnnouncement(kServerAddress);
    m_Client->Tick(poFileDownloadClient::kCountdown - 1000);
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
    m_Client->Tick(1000);
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
}

TEST_F(FileDownloadClient, CancellingTheQuestionOrTheFolderAsksAgainNextTime)
{
    m_Client->OnAnnouncement(kServerAddress);
    // Only the message is answered, since Cancel there means the folder is not asked for.
    m_Prompt.AnswerMessage(wxID_CANCEL);
    EXPECT_FALSE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
    Answer(wxID_YES, "");
    EXPECT_FALSE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
    Answer(wxID_NO, "");
    EXPECT_FALSE(m_Client->SynchronizeShowFile());
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
    std::vector<wxString> kinds;
    for (const luScriptedPrompt::Question& question : m_Prompt.GetQuestions())
        kinds.push_back(question.m_Kind);
    // One question for the first attempt and two for each of the others, in the order asked.
    EXPECT_EQ((std::vector<wxString>{"message", "message", "folder", "message", "folder"}), kinds);
    EXPECT_TRUE(Messages().empty());
    // Nothing follows a cancelled library either.
    m_Client->Tick(1000);
    EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
    EXPECT_EQ(5u, m_Prompt.GetQuestions().size());
}

TEST_F(FileDownloadClient, ASecondDownloadWhileOneRunsFindsTheServerBusy)
{
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    // The server has not accepted and the event loop has not run, so the first download is still
    // at its start. The second is refused before any question and leaves the first as it was.
    EXPECT_FALSE(m_Client->SynchronizeShowFile());
    EXPECT_EQ(std::vector<wxString>{"The server is busy, try again later"}, Messages());
    EXPECT_EQ(poFileDownloadClient::CONNECTING, m_Client->GetState());
}

TEST_F(FileDownloadClient, AServerThatNeverAnswersFailsAfterTheCountdown)
{
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeShowFile());
    EXPECT_EQ(kPatchlistRequest, Connect());
    m_Client->Tick(poFileDownloadClient::kCountdown - 1000);
    EXPECT_EQ(poFileDownloadClient::SHOW_FILE_ASKED, m_Client->GetState());
    EXPECT_TRUE(Messages().empty());
    m_Client->Tick(1000);
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    EXPECT_EQ(std::vector<wxString>{kFailed}, Messages());
    // The window was opened and closed without a single update between, as no byte arrived.
    EXPECT_EQ((std::vector<wxString>{"show Downloading pqm file: Getting File Information", "close"}),
              m_Progress);
}

TEST_F(FileDownloadClient, SetPathMakesTheProgramUseTheDownloadedLibrary)
{
    g_FixtureLibraryLocation =
        m_Folder.Put("old/fixture.txt", "manufacturer = Old\nfixture = A\nparameter = Dim\n");
    // Has to come after the path is set: the library reads the file the path names, and the check
    // below expects the old manufacturer in it.
    poFixtureLibrary library(nullptr);
    // The client reaches the loaded library through this global, so that a new path also reloads
    // it.
    g_FixtureLibrary = &library;
    EXPECT_NE(wxNOT_FOUND, library.GetManufacturers().Index("Old"));

    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_YES, m_Folder.Path("new"));
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(kLibraryRequest, Connect());
    Send(Join({Count(1), File("fixture.txt", "manufacturer = Fresh\nfixture = B\nparameter = Dim\n")}));
    EXPECT_EQ(m_Folder.Path("new/Fixture Library/fixture.txt"), g_FixtureLibraryLocation);
    EXPECT_NE(wxNOT_FOUND, library.GetManufacturers().Index("Fresh"));
    EXPECT_EQ(wxNOT_FOUND, library.GetManufacturers().Index("Old"));
    // The library is a local object; the global must not point to it once the test returns.
    g_FixtureLibrary = nullptr;
}

TEST_F(FileDownloadClient, TheRealProgressWindowKeepsEachFileApart)
{
    // The progress dialog lets the event loop run whenever it moves on, with
    // the rest of the library still waiting at the socket.
    poFileDownloadWindows::Install();
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(kLibraryRequest, Connect());
    // One write holds all four files. While the dialog runs the event loop for one file, the bytes
    // of the next are already readable; if the client took them up in the middle of its work,
    // names and contents would be mixed.
    Send(Join({Count(4), File("fixture.txt", "#lib"), File("a.txt", std::string(200000, 'a')), File("b.txt", "BB"),
               File("test.txt", "T")}));
    poFileDownloadWindows::Remove();
    EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ("#lib", m_Folder.Read("Fixture Library/fixture.txt"));
    EXPECT_EQ(std::string(200000, 'a'), m_Folder.Read("Fixture Library/a.txt"));
    EXPECT_EQ("BB", m_Folder.Read("Fixture Library/b.txt"));
    EXPECT_EQ("T", m_Folder.Read("Fixture Library/test.txt"));
}

TEST_F(FileDownloadClient, TheRealProgressWindowsCancelButtonEndsADownloadThatHangs)
{
    poFileDownloadWindows::Install();
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeShowFile());
    EXPECT_EQ(kPatchlistRequest, Connect());
    // The request is answered with nothing, so the window stands there until somebody cancels.
    const std::vector<wxWindow*> cancels = ShownProgressCancels();
    wxWindow* cancel = cancels.empty() ? nullptr : cancels.back();
    ASSERT_NE(nullptr, cancel);
    // The state is kept and the real windows are taken away first, then the checks follow.
    const int state = ClickCancel(cancel);
    poFileDownloadWindows::Remove();
    EXPECT_EQ(poFileDownloadClient::IDLE, state);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(m_Opened.empty());
}

// The window that hid itself when the first file was complete stands for
// the next one as it did for the first: in front of the program, its
// Cancel button ending the download.
TEST_F(FileDownloadClient, TheRealProgressWindowsCancelButtonEndsALaterFileThatHangs)
{
    // A window of the program is needed to see the progress window block it: it is disabled while
    // the download runs and enabled again after the cancel.
    wxFrame* program = new wxFrame(nullptr, wxID_ANY, "Poltra");
    program->Show();
    poFileDownloadWindows::Install();
    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
    EXPECT_EQ(kLibraryRequest, Connect());
    // The first file is complete and the second has 1 of its 4 bytes, so the client stays in
    // READING_DATA with the window in its second showing.
    Send(Join(
        {Count(2), File("fixture.txt", "#lib"), Header(5, 0x20), Text("b.txt"), Header(4, 0x10), Text("B")}));
    EXPECT_EQ(poFileDownloadClient::READING_DATA, m_Client->GetState());
    const std::vector<wxWindow*> cancels = ShownProgressCancels();
    wxWindow* cancel = cancels.empty() ? nullptr : cancels.back();
    // One and not two: the window of the first file must not stay on the screen beside that of the
    // second.
    EXPECT_EQ(1u, cancels.size());
    EXPECT_FALSE(program->IsEnabled());
    wxFileName::Mkdir(luArtifactDir(), 0700, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(luSaveWindowScreenshot(wxGetTopLevelParent(cancel),
                                       luArtifactDir() + "/file-download-progress-second-file.png"));
    ASSERT_NE(nullptr, cancel);
    const int state = ClickCancel(cancel);
    poFileDownloadWindows::Remove();
    EXPECT_EQ(poFileDownloadClient::IDLE, state);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(wxFileName::FileExists(m_Folder.Path("Fixture Library/b.txt")));
    EXPECT_TRUE(program->IsEnabled());
    // Top-level windows in wxWidgets are ended with Destroy, not delete, so that events still
    // waiting for them can be dealt with.
    program->Destroy();
}

// A library that lacks a file it includes (one the server left out, one
// left from an earlier download, one of two different files of one name)
// is no success: the box says the download failed and the preferences
// stay. Sent flat, as servers send every file, the include is found.
TEST_F(FileDownloadClient, ALibraryIsASuccessOnlyWithEveryFileItIncludes)
{
    // The include names a folder, \"Sub\\part.txt\", but the file is sent as plain part.txt. The
    // client has to match them by the last part of the name.
    const std::string library = "manufacturer = M\n#include = \"Sub\\part.txt\"\n";
    const std::string part = "fixture = P\nparameter = Dim\n";
    struct Case
    {
        const char* name;
        Bytes reply;
        // A file of the include's name in the folder before the download.
        bool earlier;
        bool failed;
    };
    // A file sent twice with the same content does no harm. Two different contents under one name
    // cannot both be stored, so one include would get the wrong file. The old copy makes the
    // include readable on the disk, yet the download still fails because that file did not come
    // with it.
    const Case kCases[] = {
        {"the include sent",
         Join({Count(2), File("fixture.txt", library), File("part.txt", part)}),
         false,
         false},
        {"the include sent twice alike",
         Join({Count(3), File("fixture.txt", library), File("part.txt", part), File("part.txt", part)}),
         false,
         false},
        {"the include left out", Join({Count(1), File("fixture.txt", library)}), false, true},
        {"the include left out, an old copy there",
         Join({Count(1), File("fixture.txt", library)}),
         true,
         true},
        {"two different files of the include's name",
         Join({Count(3), File("fixture.txt", library), File("part.txt", part),
               File("part.txt", "fixture = Q\n")}),
         false,
         true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        luTemporaryFolder folder;
        if (c.earlier)
            folder.Write("Fixture Library/part.txt", part);
        m_Prompt.ClearQuestions();
        // The cases share one fixture, so the counter and the path that an earlier success changed
        // are set back.
        m_Stored = 0;
        g_FixtureLibraryLocation = "/before/fixture.txt";
        m_Client->OnAnnouncement(kServerAddress);
        Answer(wxID_YES, folder.GetPath());
        ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
        EXPECT_EQ(kLibraryRequest, Connect());
        Send(c.reply);
        EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());
        EXPECT_EQ(c.failed ? std::vector<wxString>{kFailed} : std::vector<wxString>{}, Messages());
        EXPECT_EQ(c.failed ? wxString("/before/fixture.txt") : folder.Path("Fixture Library/fixture.txt"),
                  g_FixtureLibraryLocation);
        EXPECT_EQ(c.failed ? 0 : 1, m_Stored);
        m_Server.CloseConnection();
        m_Client->ShutDown();
    }
}

// Another instance that announces while the user is asked does not take
// the download over: the one named in the question is asked.
TEST_F(FileDownloadClient, ADownloadStaysWithTheServerTheUserAgreedTo)
{
    // Same port at another address: the client knows a single port, so only there would it reach
    // this second server.
    HandMadeServer other(kOtherServer, m_Server.GetPort());
    ASSERT_NE(0, other.GetPort());
    m_Client->OnAnnouncement(kServerAddress);
    // Announces the other server while the question for the first is still on the screen, before
    // any connection exists.
    m_Prompt.WhileMessageShown([this](const wxString&) { m_Client->OnAnnouncement(kOtherServer); });
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeShowFile());
    m_Prompt.WhileMessageShown(nullptr);
    EXPECT_EQ("Download from: 127.0.0.2?", m_Prompt.GetQuestions()[0].m_Message);
    // Proves that something did not happen, so it has to wait a little: a connection on the
    // loopback would be there well within 200 milliseconds.
    EXPECT_FALSE(other.IsAsked(200));
    EXPECT_EQ(kPatchlistRequest, Connect());
    // Announcements while it runs change nothing either.
    m_Client->OnAnnouncement(kOtherServer);
    EXPECT_EQ("127.0.0.2", m_Client->GetServerAddress());
    Send(File("stage.pqm", "<show/>"));
    EXPECT_EQ("<show/>", m_Folder.Read("stage.pqm"));
    EXPECT_TRUE(Messages().empty());
    // Idle again, the client learns whoever announces.
    m_Client->OnAnnouncement(kOtherServer);
    EXPECT_EQ("127.0.0.3", m_Client->GetServerAddress());
}

// The custom library follows from the server the library came from, once
// that server is heard again, not from whichever instance spoke last; a
// server not heard again within the count-down takes it along.
TEST_F(FileDownloadClient, TheCustomLibraryFollowsFromTheServerTheLibraryCameFrom)
{
    HandMadeServer other(kOtherServer, m_Server.GetPort());
    ASSERT_NE(0, other.GetPort());
    // Both turns run on the same client. The first ends with the custom library fetched, the
    // second with it given up.
    for (bool heardAgain : {true, false})
    {
        SCOPED_TRACE(heardAgain ? "heard again" : "gone");
        luTemporaryFolder folder;
        m_Client->OnAnnouncement(kServerAddress);
        Answer(wxID_NO, folder.GetPath());
        ASSERT_TRUE(m_Client->SynchronizeFixtureLibrary());
        EXPECT_EQ(kLibraryRequest, Connect());
        Send(Join({Count(1), File("fixture.txt", "#lib")}));
        EXPECT_EQ(poFileDownloadClient::IDLE, m_Client->GetState());

        m_Client->OnAnnouncement(kOtherServer);
        // This tick would start the custom library if any known server were enough. The client
        // knows the other one and still asks nothing of it.
        m_Client->Tick(1000);
        EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
        EXPECT_FALSE(other.IsAsked(200));
        if (heardAgain)
        {
            m_Client->OnAnnouncement(kServerAddress);
            m_Client->Tick(1000);
            EXPECT_EQ(kCustomRequest, Connect());
            Send(Join({Count(1), File("custom.txt", "#custom")}));
            EXPECT_EQ("#custom", folder.Read("Custom Fixture Library/custom.txt"));
        }
        else
        {
            // Together with the tick before, 31 seconds pass without a word from the library's
            // server. The other one announces each second, so the client does not fall back to
            // IDLE, and what runs out is the time of the first server alone.
            for (int second = 0; second < 30; ++second)
            {
                m_Client->OnAnnouncement(kOtherServer);
                m_Client->Tick(1000);
            }
            m_Client->OnAnnouncement(kServerAddress);
            m_Client->Tick(1000);
            EXPECT_EQ(poFileDownloadClient::SERVER_KNOWN, m_Client->GetState());
            // Although the right server is back, the custom library is no longer due.
            EXPECT_FALSE(m_Server.IsAsked(200));
        }
        // No wait is needed any more: a connection made earlier would still stand in the queue.
        EXPECT_FALSE(other.IsAsked(0));
        EXPECT_TRUE(Messages().empty());
        m_Server.CloseConnection();
        m_Client->ShutDown();
    }
}

TEST_F(FileDownloadClient, ANameInTheFormOfNoCharacterArrivesInTheWindowsCodePage)
{
    // UTF-8's form for a surrogate half is no UTF-8: the name is read byte
    // by byte as other names that are not UTF-8, never as a character no
    // file name can hold.
    EXPECT_EQ("fixture = R\n", FetchLibraryIncluding("Spot \xED\xA0\x80.txt",
                                                       wxString::FromUTF8("Fixture Library/Spot \u00ed\u00a0\u20ac.txt")));
    m_Server.CloseConnection();
    m_Client->ShutDown();
}

// Names travel one byte per character in the Windows code page, in which
// servers write them: "–", "„" and "“" (bytes 0x96, 0x84, 0x93) arrive as
// themselves, so that the library finds the file it includes.
TEST_F(FileDownloadClient, NamesInTheWindowsCodePageArriveAsTheirCharacters)
{
    // Byte 0x96 alone is not valid UTF-8, so the name is read by the code page and becomes U+2013.
    // The path check that follows shows that the include was found, since only a success sets it.
    EXPECT_EQ("fixture = R\n",
              FetchLibraryIncluding("Robe \x96 Spot.txt", wxString::FromUTF8("Fixture Library/Robe \u2013 Spot.txt")));
    EXPECT_EQ(m_Folder.Path("Fixture Library/fixture.txt"), g_FixtureLibraryLocation);
    m_Server.CloseConnection();
    m_Client->ShutDown();

    m_Client->OnAnnouncement(kServerAddress);
    Answer(wxID_NO, m_Folder.GetPath());
    ASSERT_TRUE(m_Client->SynchronizeShowFile());
    EXPECT_EQ(kPatchlistRequest, Connect());
    // "Bühne „1“.pqm"
    Send(File(std::string("B\xFChne \x84") + "1\x93.pqm", "<show/>"));
    // Byte 0xFC is ü in that code page. The literal sent above is cut after \\x84 because a hex
    // escape takes in all hex digits behind it and would swallow the 1.
    EXPECT_EQ("<show/>", m_Folder.Read(wxString::FromUTF8("B\u00fchne \u201e1\u201c.pqm")));
    EXPECT_TRUE(Messages().empty());
}
