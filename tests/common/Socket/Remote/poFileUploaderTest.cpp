// The file server on loopback: a test client asks and decodes the replies
// itself; a test socket hears the announcements.
#include "common/Socket/Remote/poFileUploader.h"

#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/Socket/Remote/poFileDownloadClient.h"
#include "common/Socket/Remote/poFileServer.h"
#include "tests/support/luFileBytes.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

const Bytes kAnnouncement = {'R', 'i', 'g', 'P', 'r',  'o',  'b',  'e',  'A',
                             'g', 'e', 'n', 't', 0x00, 0x30, 0x09, 0x02, 0x00};
const Bytes kNothing = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40};

Bytes Word(const std::string& word)
{
    Bytes bytes(10, 0);
    std::copy(word.begin(), word.end(), bytes.begin());
    return bytes;
}

// One file of a reply as the client sees it.
struct File
{
    std::string m_Name;
    std::string m_Data;
};

// A decoded reply: the count (-1 without one), the files, and whether it
// was the nothing packet.
struct Reply
{
    int m_Count = -1;
    bool m_Nothing = false;
    std::vector<File> m_Files;
    bool m_Complete = false;
};

uint32_t LengthAt(const Bytes& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Reads packets (length little-endian, type big-endian) as far as the
// bytes go.
Reply Decode(const Bytes& bytes)
{
    Reply reply;
    size_t at = 0;
    File file;
    while (bytes.size() - at >= 6)
    {
        const uint32_t length = LengthAt(bytes, at);
        const unsigned type = bytes[at + 4] << 8 | bytes[at + 5];
        if (bytes.size() - at - 6 < length)
            break;
        const std::string payload(bytes.begin() + at + 6, bytes.begin() + at + 6 + length);
        at += 6 + length;
        if (type == 0x40)
            reply.m_Nothing = true;
        else if (type == 0x50 && length == 1)
            reply.m_Count = static_cast<uint8_t>(payload[0]);
        else if (type == 0x20)
            file.m_Name = payload;
        else if (type == 0x10)
        {
            file.m_Data = payload;
            reply.m_Files.push_back(file);
        }
        else
            ADD_FAILURE() << "unexpected packet type " << type;
    }
    // A library reply ends after its count of files, a show file reply
    // after one file.
    const size_t files = reply.m_Count >= 0 ? size_t(reply.m_Count) : 1;
    reply.m_Complete = at == bytes.size() && (reply.m_Nothing || reply.m_Files.size() == files);
    return reply;
}

// A TCP peer of the server on 127.0.0.1; the server runs on this thread,
// so every wait runs the event loop.
class Peer
{
public:
    explicit Peer(uint16_t port, int receiveBuffer = 0)
    {
        m_Handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer)
            ::setsockopt(m_Handle, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        m_Connected = ::connect(m_Handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~Peer()
    {
        if (m_Handle >= 0)
            ::close(m_Handle);
    }
    bool IsConnected() const { return m_Connected; }
    void Send(const Bytes& bytes)
    {
        ASSERT_EQ(ssize_t(bytes.size()), ::send(m_Handle, bytes.data(), bytes.size(), 0));
    }
    // Whatever is waiting, without blocking; false once the server closed.
    bool ReadWaiting()
    {
        uint8_t buffer[65536];
        for (;;)
        {
            const ssize_t got = ::recv(m_Handle, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (got > 0)
                m_Received.insert(m_Received.end(), buffer, buffer + got);
            else if (got == 0)
                return false;
            else
                return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
    }
    // Blocks until that many bytes arrived or the server closed.
    void ReadUntilClosedOr(size_t total)
    {
        uint8_t buffer[65536];
        while (m_Received.size() < total)
        {
            const ssize_t got = ::recv(m_Handle, buffer, sizeof(buffer), 0);
            if (got <= 0 && !(got < 0 && errno == EINTR))
                return;
            if (got > 0)
                m_Received.insert(m_Received.end(), buffer, buffer + got);
        }
    }
    // Runs the event loop until a whole reply arrived.
    Reply WaitForReply()
    {
        luRunEventLoopUntil(
            [this]
            {
                ReadWaiting();
                return Decode(m_Received).m_Complete;
            },
            20000);
        return Decode(m_Received);
    }
    const Bytes& Received() const { return m_Received; }
    void Clear() { m_Received.clear(); }

private:
    int m_Handle = -1;
    bool m_Connected = false;
    Bytes m_Received;
};

// A connection to the server from another loopback address, made without
// the server's help (the listener's queue takes it); it only sends, and
// what it sends to a connection the server closed is lost.
class RawConnection
{
public:
    RawConnection(uint32_t from, uint16_t port)
    {
        m_Handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in source = {};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl(from);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        m_Connected = ::bind(m_Handle, reinterpret_cast<sockaddr*>(&source), sizeof(source)) == 0 &&
                      ::connect(m_Handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection() { ::close(m_Handle); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    bool IsConnected() const { return m_Connected; }
    void SendByte(uint8_t byte) { ::send(m_Handle, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT); }
    void Send(const Bytes& bytes)
    {
        ::send(m_Handle, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

private:
    int m_Handle = -1;
    bool m_Connected = false;
};

// Runs the test in another working folder and goes back at its end.
class WorkingFolder
{
public:
    explicit WorkingFolder(const wxString& folder) : m_Before(wxGetCwd())
    {
        EXPECT_TRUE(wxSetWorkingDirectory(folder));
    }
    ~WorkingFolder() { wxSetWorkingDirectory(m_Before); }

private:
    wxString m_Before;
};

// The fixtures a library file lists, as the program's library reads them.
wxArrayString FixturesOf(const wxString& library)
{
    const wxString saved = g_FixtureLibraryLocation;
    g_FixtureLibraryLocation = library;
    wxArrayString fixtures;
    {
        poFixtureLibrary reader(nullptr);
        fixtures = reader.GetSearchList();
    }
    g_FixtureLibraryLocation = saved;
    return fixtures;
}

class FileUploader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedTargets = g_BroadcastAddresses;
        m_SavedLibrary = g_FixtureLibraryLocation;
        m_SavedCustom = g_CustomFixtureLibraryLocation;
        m_SavedLog = g_Log;
        g_Log = &m_Log;
        wxArrayString targets;
        targets.Add("127.0.0.1");
        targets.Add("127.0.0.2");
        SetBroadcastAddresses(targets);
        ASSERT_TRUE(m_Companion.Open());
        ASSERT_TRUE(m_Companion.Bind(luIpv4Address::kAny, 0));
        m_Companion.SetPacketInfo(true);
        g_FixtureLibraryLocation.clear();
        g_CustomFixtureLibraryLocation.clear();
        poFileServer::s_CurrentShowFile = nullptr;
    }
    void TearDown() override
    {
        m_Uploader.reset();
        SetBroadcastAddresses(m_SavedTargets);
        g_FixtureLibraryLocation = m_SavedLibrary;
        g_CustomFixtureLibraryLocation = m_SavedCustom;
        g_Log = m_SavedLog;
        poFileServer::s_CurrentShowFile = nullptr;
    }

    poFileUploader& Start()
    {
        poFileUploader::Ports ports;
        ports.m_Server = 0;
        ports.m_Announce = 0;
        ports.m_CompanionAnnounce = m_Companion.GetLocalPort();
        m_Uploader = std::make_unique<poFileUploader>(nullptr, 6004, ports);
        // The test ticks itself.
        m_Uploader->SetTimerRunning(false);
        return *m_Uploader;
    }

    // Started, serving "<show/>" as the current show, on the test's clock.
    poFileUploader& StartServingAShow(const int64_t& now)
    {
        const wxString show = m_Folder.Put("show.pqm", "<show/>");
        poFileServer::s_CurrentShowFile = [show] { return show; };
        poFileUploader& uploader = Start();
        uploader.GetServer().SetClock([&now] { return now; });
        return uploader;
    }

    // Every datagram the companion socket holds now, with its destination.
    std::vector<std::pair<Bytes, uint32_t>> CompanionHeard()
    {
        std::vector<std::pair<Bytes, uint32_t>> heard;
        uint8_t buffer[2048];
        luUdpSocket::Datagram datagram;
        while (m_Companion.ReadWaiting(buffer, sizeof(buffer), &datagram) == luReceiveStatus::Received)
            heard.emplace_back(Bytes(buffer, buffer + datagram.m_Size), datagram.m_Destination);
        return heard;
    }

    bool Logged(const wxString& part) const { return CountLogged(part) > 0; }
    size_t CountLogged(const wxString& part) const
    {
        size_t count = 0;
        for (const poLog::Entry& entry : m_Log.GetEntries())
        {
            if (entry.m_Message.Contains(part))
                ++count;
        }
        return count;
    }

    Reply Ask(const std::string& word)
    {
        Peer peer(m_Uploader->GetServerPort());
        EXPECT_TRUE(peer.IsConnected());
        peer.Send(Word(word));
        return peer.WaitForReply();
    }

    // Another instance, heard announcing from 127.0.0.2 but reaching the
    // started server, fetches its library as the user would: Yes to the
    // question, the folder given; until its download has ended.
    void FetchLibraryAsAnotherInstance(poFileUploader& server, const wxString& folder)
    {
        poFileUploader::Ports ports;
        ports.m_Server = 0;
        ports.m_Announce = 0;
        ports.m_CompanionAnnounce = 0;
        poFileUploader receiver(nullptr, 6004, ports);
        receiver.SetTimerRunning(false);
        const uint16_t port = server.GetServerPort();
        receiver.GetClient().SetConnector([port](luTcpClient& client, uint32_t address, uint16_t)
                                          { return client.Connect(address, port); });
        receiver.GetClient().OnAnnouncement(0x7F000002);
        m_Prompt.AnswerMessage(wxID_YES);
        m_Prompt.AnswerText(folder);
        ASSERT_TRUE(receiver.SynchronizeFixtureLibrary());
        EXPECT_TRUE(luRunEventLoopUntil(
            [&] { return receiver.GetClient().GetState() == poFileDownloadClient::IDLE; }, 20000));
        receiver.ShutDown();
    }

    luScriptedPrompt m_Prompt;
    luTemporaryFolder m_Folder;
    poLog m_Log;
    luUdpSocket m_Companion;
    std::unique_ptr<poFileUploader> m_Uploader;
    wxArrayString m_SavedTargets;
    wxString m_SavedLibrary;
    wxString m_SavedCustom;
    poLog* m_SavedLog = nullptr;
};
} // namespace

TEST_F(FileUploader, OpensOnFreePortsWithoutAnyBox)
{
    poFileUploader& uploader = Start();
    EXPECT_NE(0, uploader.GetServerPort());
    EXPECT_NE(0, uploader.GetAnnouncePort());
    EXPECT_EQ(6004, uploader.GetId());
    EXPECT_EQ(0u, m_Prompt.GetQuestions().size());
    uploader.ShutDown();
    EXPECT_EQ(0, uploader.GetServerPort());
    EXPECT_EQ(0, uploader.GetAnnouncePort());
    uploader.ShutDown();
}

TEST_F(FileUploader, AnnouncesEveryTickToEachTargetAndNotWhilePaused)
{
    poFileUploader& uploader = Start();
    std::vector<uint32_t> heardOwn;
    uploader.GetServer().SetAnnouncementSink([&](uint32_t sender) { heardOwn.push_back(sender); });

    for (int tick = 0; tick < 2; ++tick)
    {
        uploader.Tick();
        const auto heard = CompanionHeard();
        ASSERT_EQ(2u, heard.size()) << tick;
        EXPECT_EQ(kAnnouncement, heard[0].first);
        EXPECT_EQ(0x7F000001u, heard[0].second);
        EXPECT_EQ(kAnnouncement, heard[1].first);
        EXPECT_EQ(0x7F000002u, heard[1].second);
    }
    // The same bytes went to the announcement port, where this instance
    // hears them itself.
    EXPECT_TRUE(luRunEventLoopUntil([&] { return heardOwn.size() >= 4; }, 10000));
    EXPECT_EQ(4u, heardOwn.size());

    uploader.SetPaused(true);
    uploader.Tick();
    uploader.Tick();
    EXPECT_TRUE(CompanionHeard().empty());
    uploader.SetPaused(false);
    uploader.Tick();
    EXPECT_EQ(2u, CompanionHeard().size());
}

TEST_F(FileUploader, OnlyAnExactAnnouncementNamesAServer)
{
    poFileUploader& uploader = Start();
    SetBroadcastAddresses(wxArrayString());
    std::vector<uint32_t> heard;
    uploader.GetServer().SetAnnouncementSink([&](uint32_t sender) { heard.push_back(sender); });
    Bytes longer = kAnnouncement;
    longer.push_back(0);
    const Bytes shorter(kAnnouncement.begin(), kAnnouncement.end() - 1);
    Bytes big(1600, 'x');
    std::copy(kAnnouncement.begin(), kAnnouncement.end(), big.begin());
    for (const Bytes& bytes : {longer, shorter, big, kAnnouncement})
        ASSERT_TRUE(m_Companion.SendTo(bytes.data(), bytes.size(), luIpv4Address::kLoopback,
                                       uploader.GetAnnouncePort()));
    EXPECT_TRUE(luRunEventLoopUntil([&] { return !heard.empty(); }, 10000));
    uploader.Tick();
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(0x7F000001u, heard[0]);
}

// Announcements faster than the GUI thread takes them hold it no longer
// than a pass: the rest is read and dropped, counted and said in the log.
TEST_F(FileUploader, AFloodOfAnnouncementsIsBoundedAndTheRestIsDropped)
{
    poFileUploader& uploader = Start();
    SetBroadcastAddresses(wxArrayString());
    size_t heard = 0;
    uploader.GetServer().SetAnnouncementSink([&](uint32_t) { ++heard; });
    // Every look at the pass's clock costs it a millisecond: it handles 99
    // of them in its 100 ms of handling.
    int64_t now = 1000;
    uploader.GetServer().GetDatagramPass().SetClock([&now] { return ++now; });
    // Few enough for the socket's queue to hold them all; loopback hands
    // each over before SendTo returns.
    constexpr size_t kSent = 150;
    for (size_t i = 0; i < kSent; ++i)
        ASSERT_TRUE(m_Companion.SendTo(kAnnouncement.data(), kAnnouncement.size(), luIpv4Address::kLoopback,
                                       uploader.GetAnnouncePort()));
    const int64_t start = now;
    const int handled = uploader.GetServer().ReadDatagrams();
    EXPECT_GT(handled, 0);
    EXPECT_LT(static_cast<size_t>(handled), kSent);
    EXPECT_EQ(static_cast<size_t>(handled), heard);
    const uint64_t dropped = uploader.GetServer().GetDatagramPass().GetDroppedCount();
    EXPECT_EQ(kSent, heard + dropped);
    EXPECT_LE(now - start, poReceivePass::kPassMilliseconds + 10)
        << "the pass and the two looks that begin and end it";
    EXPECT_EQ(1u, CountLogged(wxString::Format(
                      "File-server announcements came faster than the program could take them: %llu dropped",
                      static_cast<unsigned long long>(dropped))));
}

TEST_F(FileUploader, LibraryComesWithItsIncludesAndCompanionFilesInOrder)
{
    g_FixtureLibraryLocation = m_Folder.Put("lib/fixture.txt", "#include \"first.txt\"\r\n"
                                                               "Name=Spot #include \"not.txt\"\n"
                                                               "#include \"sub/second.txt\"\n");
    m_Folder.Write("lib/first.txt", "one");
    m_Folder.Write("lib/sub/second.txt", "two two");
    m_Folder.Write("lib/test.txt", "");
    m_Folder.Write("lib/parameter.txt", "p");
    m_Folder.Write("lib/ManufacturerSpecificPIDs.xml", "<x/>");
    m_Folder.Write("lib/not.txt", "never");
    Start();

    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    EXPECT_EQ(6, reply.m_Count);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"fixture.txt", m_Folder.Read("lib/fixture.txt")},
        {"first.txt", "one"},
        {"second.txt", "two two"},
        {"test.txt", ""},
        {"parameter.txt", "p"},
        {"ManufacturerSpecificPIDs.xml", "<x/>"}};
    ASSERT_EQ(expected.size(), reply.m_Files.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, reply.m_Files[i].m_Name) << i;
        EXPECT_EQ(expected[i].second, reply.m_Files[i].m_Data) << i;
    }
}

// Names go out one byte per character in the Windows code page; a name
// with a character that code page lacks goes out in UTF-8, as this
// program's client reads it, rather than with the character lost.
TEST_F(FileUploader, FileNamesGoOutInTheWindowsCodePageOrWhole)
{
    // "Łódź.txt" and "Robe – Spot.txt" in UTF-8.
    const std::string polish = std::string("\xC5\x81\xC3\xB3") + "d\xC5\xBA.txt";
    const std::string dash = "Robe \xE2\x80\x93 Spot.txt";
    g_FixtureLibraryLocation =
        m_Folder.Put("lib/fixture.txt", "#include = \"" + dash + "\"\n#include = \"" + polish + "\"\n");
    m_Folder.Write(wxString::FromUTF8(("lib/" + dash).c_str()), "R");
    m_Folder.Write(wxString::FromUTF8(("lib/" + polish).c_str()), "L");
    Start();
    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    ASSERT_EQ(3u, reply.m_Files.size());
    EXPECT_EQ("Robe \x96 Spot.txt", reply.m_Files[1].m_Name);
    EXPECT_EQ("R", reply.m_Files[1].m_Data);
    EXPECT_EQ(polish, reply.m_Files[2].m_Name);
    EXPECT_EQ("L", reply.m_Files[2].m_Data);
}

TEST_F(FileUploader, AnEmptyFileIsANamePacketAndADataPacketOfLengthZero)
{
    g_FixtureLibraryLocation = m_Folder.Put("lib/a.txt", "");
    Start();
    Peer peer(m_Uploader->GetServerPort());
    peer.Send(Word("Library"));
    ASSERT_TRUE(peer.WaitForReply().m_Complete);
    const Bytes expected = {0x01, 0x00, 0x00, 0x00, 0x00, 0x50, 0x01,                     // count 1
                            0x05, 0x00, 0x00, 0x00, 0x00, 0x20, 'a',  '.', 't', 'x', 't', // name
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x10};                          // no data
    EXPECT_EQ(expected, peer.Received());
}

TEST_F(FileUploader, CustomLibraryTakesIncludesFromItsOwnFolderWithoutCompanions)
{
    g_FixtureLibraryLocation = m_Folder.Put("lib/fixture.txt", "");
    m_Folder.Write("lib/own.txt", "library's");
    g_CustomFixtureLibraryLocation = m_Folder.Put("custom/mine.txt", "#include \"own.txt\"\n");
    m_Folder.Write("custom/own.txt", "custom's");
    m_Folder.Write("custom/test.txt", "t");
    m_Folder.Write("custom/parameter.txt", "p");
    Start();

    const Reply reply = Ask("CustomLib");
    ASSERT_TRUE(reply.m_Complete);
    EXPECT_EQ(2, reply.m_Count);
    ASSERT_EQ(2u, reply.m_Files.size());
    EXPECT_EQ("mine.txt", reply.m_Files[0].m_Name);
    EXPECT_EQ("own.txt", reply.m_Files[1].m_Name);
    EXPECT_EQ("custom's", reply.m_Files[1].m_Data);
}

TEST_F(FileUploader, WithoutLibraryOrShowTheReplyIsTheNothingPacket)
{
    Start();
    for (const char* word : {"Library", "CustomLib", "Patchlist"})
    {
        Peer peer(m_Uploader->GetServerPort());
        peer.Send(Word(word));
        ASSERT_TRUE(peer.WaitForReply().m_Complete) << word;
        EXPECT_EQ(kNothing, peer.Received()) << word;
    }
}

TEST_F(FileUploader, PatchlistSendsTheOpenShowUnderItsName)
{
    const wxString show = m_Folder.Put(wxString::FromUTF8("shows/Stage \xC3\xA9t\xC3\xA9.pqm"), "<show/>");
    poFileServer::s_CurrentShowFile = [&] { return show; };
    Start();
    const Reply reply = Ask("Patchlist");
    ASSERT_TRUE(reply.m_Complete);
    EXPECT_FALSE(reply.m_Nothing);
    ASSERT_EQ(1u, reply.m_Files.size());
    // One byte per character in Windows-1252.
    EXPECT_EQ(std::string("Stage \xE9t\xE9.pqm"), reply.m_Files[0].m_Name);
    EXPECT_EQ("<show/>", reply.m_Files[0].m_Data);
}

TEST_F(FileUploader, AnUnknownWordGetsNoReplyAndTheConnectionGoesOn)
{
    Start();
    Peer peer(m_Uploader->GetServerPort());
    peer.Send(Word("library"));
    peer.Send(Word("Patchlis"));
    peer.Send(Word("Patchlist"));
    ASSERT_TRUE(peer.WaitForReply().m_Complete);
    EXPECT_EQ(kNothing, peer.Received());
}

TEST_F(FileUploader, ARequestSplitOverTwoWritesIsAnswered)
{
    poFileUploader& uploader = Start();
    Peer peer(uploader.GetServerPort());
    const Bytes request = Word("Patchlist");
    peer.Send(Bytes(request.begin(), request.begin() + 4));
    // The server reads the first part before the rest is there.
    uploader.GetServer().Poll();
    ASSERT_EQ(1u, uploader.GetServer().GetConnectionCount());
    peer.ReadWaiting();
    EXPECT_TRUE(peer.Received().empty());
    peer.Send(Bytes(request.begin() + 4, request.end()));
    uploader.GetServer().Poll();
    peer.ReadWaiting();
    EXPECT_EQ(kNothing, peer.Received());
}

TEST_F(FileUploader, IncludesOutsideTheLibraryFolderAreNotServed)
{
    m_Folder.Write("secret", "SECRET");
    m_Folder.Write("lib/inner/secret", "SECRET");
    g_FixtureLibraryLocation = m_Folder.Put("lib/inner/fixture.txt", "#include \"../../secret\"\n"
                                                                     "#include \"ok.txt\"\n"
                                                                     "#include \"../inner/secret\"\n"
                                                                     "#include \"link.txt\"\n"
                                                                     "#include \"/etc/hostname\"\n");
    m_Folder.Write("lib/inner/ok.txt", "fine");
    ASSERT_EQ(0,
              ::symlink(m_Folder.Path("secret").utf8_str(), m_Folder.Path("lib/inner/link.txt").utf8_str()));
    Start();

    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    // "../inner/secret" stays inside; "/etc/hostname" is taken inside too
    // and does not exist there.
    EXPECT_EQ(3, reply.m_Count);
    std::vector<std::string> names;
    for (const File& file : reply.m_Files)
        names.push_back(file.m_Name);
    EXPECT_EQ((std::vector<std::string>{"fixture.txt", "ok.txt", "secret"}), names);
    EXPECT_TRUE(Logged("../../secret"));
    EXPECT_TRUE(Logged("link.txt"));
    EXPECT_EQ(0u, m_Prompt.GetQuestions().size());
}

TEST_F(FileUploader, ALibraryNamedWithoutFolderServesNoIncludeFromAbove)
{
    // The library path "fixture.txt" is taken from the working folder.
    m_Folder.Write("secret", "SECRET");
    m_Folder.Write("work/fixture.txt", "#include \"../secret\"\n#include \"ok.txt\"\n");
    m_Folder.Write("work/ok.txt", "fine");
    char saved[4096];
    ASSERT_NE(nullptr, ::getcwd(saved, sizeof(saved)));
    ASSERT_EQ(0, ::chdir(m_Folder.Path("work").utf8_str()));
    struct Back
    {
        const char* m_To;
        ~Back() { EXPECT_EQ(0, ::chdir(m_To)); }
    } back{saved};
    g_FixtureLibraryLocation = "fixture.txt";

    std::vector<wxString> problems;
    const std::vector<wxString> files = poFileServer::ListLibraryFiles("fixture.txt", false, &problems);
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ("fixture.txt", files[0]);
    EXPECT_TRUE(files[1].EndsWith("/work/ok.txt")) << files[1];
    ASSERT_EQ(1u, problems.size());
    EXPECT_TRUE(problems[0].Contains("../secret"));

    Start();
    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    std::vector<std::string> names;
    for (const File& file : reply.m_Files)
        names.push_back(file.m_Name);
    EXPECT_EQ((std::vector<std::string>{"fixture.txt", "ok.txt"}), names);
}

TEST_F(FileUploader, TheCountIsOneByteSoALargerLibraryGetsTheNothingPacket)
{
    struct Case
    {
        int m_Includes;
        bool m_Sent;
    };
    for (const Case& c : {Case{254, true}, Case{255, false}})
    {
        luTemporaryFolder folder;
        std::string library;
        for (int i = 0; i < c.m_Includes; ++i)
        {
            const std::string name = "f" + std::to_string(i) + ".txt";
            library += "#include \"" + name + "\"\n";
            folder.Write(name, "x");
        }
        g_FixtureLibraryLocation = folder.Put("fixture.txt", library);
        m_Log.Clear();
        Start();
        const Reply reply = Ask("Library");
        ASSERT_TRUE(reply.m_Complete) << c.m_Includes;
        if (c.m_Sent)
        {
            EXPECT_EQ(255, reply.m_Count);
            EXPECT_EQ(255u, reply.m_Files.size());
            EXPECT_FALSE(Logged("more than"));
        }
        else
        {
            EXPECT_TRUE(reply.m_Nothing);
            EXPECT_EQ(-1, reply.m_Count);
            EXPECT_TRUE(Logged("more than 255"));
        }
        m_Uploader.reset();
    }
}

TEST_F(FileUploader, APeerThatStopsReadingHoldsUpNobody)
{
    // Larger than what the system buffers on both sides of a connection
    // (the send buffer grows to 4 MiB at most on usual systems).
    const std::string big(12 * 1024 * 1024, 'B');
    g_FixtureLibraryLocation = m_Folder.Put("lib/fixture.txt", big);
    const wxString show = m_Folder.Put("show.pqm", "<show/>");
    poFileServer::s_CurrentShowFile = [&] { return show; };
    poFileUploader& uploader = Start();

    Peer slow(uploader.GetServerPort(), 4096);
    slow.Send(Word("Library"));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return uploader.GetServer().GetPendingBytes() > 0; }, 20000));

    uploader.Tick();
    EXPECT_EQ(2u, CompanionHeard().size());
    const Reply other = Ask("Patchlist");
    ASSERT_TRUE(other.m_Complete);
    ASSERT_EQ(1u, other.m_Files.size());
    EXPECT_EQ("<show/>", other.m_Files[0].m_Data);
    EXPECT_GT(uploader.GetServer().GetPendingBytes(), 0u);

    // Once it reads again, it gets all of it. It reads on a thread of its
    // own, as fast as the bytes come, while this thread serves.
    std::atomic<bool> done(false);
    std::thread reader(
        [&]
        {
            slow.ReadUntilClosedOr(7 + 6 + 11 + 6 + big.size());
            done = true;
        });
    EXPECT_TRUE(luRunEventLoopUntil([&] { return done.load(); }, 120000));
    reader.join();
    const Reply reply = Decode(slow.Received());
    ASSERT_TRUE(reply.m_Complete);
    ASSERT_EQ(1u, reply.m_Files.size());
    EXPECT_TRUE(reply.m_Files[0].m_Data == big);
    EXPECT_EQ(0u, uploader.GetServer().GetPendingBytes());
}

TEST_F(FileUploader, APeerIdleForAMinuteIsClosed)
{
    int64_t now = 1000;
    poFileUploader& uploader = Start();
    uploader.GetServer().SetClock([&] { return now; });
    Peer peer(uploader.GetServerPort());
    peer.Send(Bytes{'P', 'a'});
    uploader.Tick();
    ASSERT_EQ(1u, uploader.GetServer().GetConnectionCount());

    now += poFileServer::kIdleTimeout - 1;
    uploader.Tick();
    EXPECT_EQ(1u, uploader.GetServer().GetConnectionCount());
    EXPECT_TRUE(peer.ReadWaiting());

    now += 1;
    uploader.SetPaused(true);
    uploader.Tick();
    EXPECT_EQ(0u, uploader.GetServer().GetConnectionCount());
    EXPECT_FALSE(peer.ReadWaiting());
}

TEST_F(FileUploader, APeerThatClosesIsFreed)
{
    poFileUploader& uploader = Start();
    {
        Peer peer(uploader.GetServerPort());
        ASSERT_TRUE(
            luRunEventLoopUntil([&] { return uploader.GetServer().GetConnectionCount() == 1; }, 10000));
    }
    EXPECT_TRUE(luRunEventLoopUntil([&] { return uploader.GetServer().GetConnectionCount() == 0; }, 10000));
}

TEST_F(FileUploader, AnOccupiedPortIsToldInABoxAndNothingRuns)
{
    poFileUploader& first = Start();
    poFileUploader::Ports ports;
    ports.m_Server = 0;
    ports.m_Announce = first.GetAnnouncePort();
    ports.m_CompanionAnnounce = m_Companion.GetLocalPort();
    // Address reuse lets a second datagram socket share a port; a socket
    // without it holds the port alone.
    luUdpSocket holder;
    ASSERT_TRUE(holder.Open());
    ASSERT_TRUE(holder.Bind(luIpv4Address::kAny, 0));
    ports.m_Announce = holder.GetLocalPort();
    poFileUploader second(nullptr, 6004, ports);
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_TRUE(m_Prompt.GetQuestions()[0].m_Message.StartsWith("Error initializing FileUploader socket."));
    EXPECT_EQ(0, second.GetAnnouncePort());
    EXPECT_EQ(0, second.GetServerPort());
    second.Tick();
    EXPECT_TRUE(CompanionHeard().empty());
    EXPECT_FALSE(second.SynchronizeShowFile());
}

// The library setting's default names the library beside the program,
// which the program reads wherever it was started from; the server sends
// that library too, the starter library's include (written with a
// backslash, in a sub-folder) among its files.
TEST_F(FileUploader, TheDefaultLibrarySettingServesTheProgramsOwnLibraryFromAnyWorkingFolder)
{
    g_FixtureLibraryLocation = "./Fixture Library/fixture.txt";
    WorkingFolder elsewhere(m_Folder.GetPath());
    Start();
    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    const wxString beside = GetDataFolder() + "/Fixture Library/";
    const std::vector<std::pair<std::string, wxString>> expected = {{"fixture.txt", "fixture.txt"},
                                                                    {"Example.txt", "Example/Example.txt"},
                                                                    {"test.txt", "test.txt"},
                                                                    {"parameter.txt", "parameter.txt"}};
    EXPECT_EQ(int(expected.size()), reply.m_Count);
    ASSERT_EQ(expected.size(), reply.m_Files.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, reply.m_Files[i].m_Name) << i;
        const std::string bytes = luFileBytes::Read(beside + expected[i].second);
        EXPECT_FALSE(bytes.empty()) << i;
        EXPECT_TRUE(bytes == reply.m_Files[i].m_Data) << i;
    }
    EXPECT_FALSE(Logged("Error opening"));
}

// Every file the library's reader reads is sent: a name with backslashes,
// an include of an include (relative to its own folder), a bare name, and
// an include found by its name beside the library (as a library fetched
// flat from another machine has it).
TEST_F(FileUploader, EveryFileTheLibrarysReaderReadsIsServed)
{
    g_FixtureLibraryLocation = m_Folder.Put("lib/fixture.txt", "manufacturer = M\n"
                                                               "#include = \"Sub\\inner.txt\"\n"
                                                               "#include = bare.txt\n"
                                                               "#include = \"Gone\\flat.txt\"\n");
    m_Folder.Write("lib/Sub/inner.txt", "#include = \"deeper/last.txt\"\nfixture = In\n");
    m_Folder.Write("lib/Sub/deeper/last.txt", "fixture = Last\n");
    m_Folder.Write("lib/bare.txt", "fixture = Bare\n");
    m_Folder.Write("lib/flat.txt", "fixture = Flat\n");
    Start();
    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    EXPECT_EQ(5, reply.m_Count);
    std::vector<std::string> files;
    for (const File& file : reply.m_Files)
        files.push_back(file.m_Name + ": " + file.m_Data);
    // The library file first; the order of the others is of no matter.
    ASSERT_FALSE(files.empty());
    EXPECT_EQ("fixture.txt: " + m_Folder.Read("lib/fixture.txt"), files[0]);
    std::sort(files.begin() + 1, files.end());
    EXPECT_EQ((std::vector<std::string>{files[0], "bare.txt: fixture = Bare\n", "flat.txt: fixture = Flat\n",
                                        "inner.txt: " + m_Folder.Read("lib/Sub/inner.txt"),
                                        "last.txt: fixture = Last\n"}),
              files);
    EXPECT_TRUE(m_Log.GetEntries().empty());
}

// The starter library, fetched by another instance over the wire as
// instances speak it, reads there with every fixture it has here.
TEST_F(FileUploader, TheStarterLibrarySynchronisedToAnotherPlaceListsTheSameFixtures)
{
    std::vector<uint32_t> hostAddresses, hostMasks;
    poNetworkItem::GetHostNetworks(&hostAddresses, &hostMasks);
    poNetworkItem::SetHostNetworks({0x7F000001}, {0xFF000000});
    const wxString starter = GetDataFolder() + "/Fixture Library/fixture.txt";
    const wxArrayString fixtures = FixturesOf(starter);
    // The included file's fixtures are among them.
    ASSERT_TRUE(std::any_of(fixtures.begin(), fixtures.end(),
                            [](const wxString& entry) { return entry.StartsWith("Example~~~Spot 575~~~"); }))
        << wxJoin(fixtures, '|');
    g_FixtureLibraryLocation = starter;
    poFileUploader& server = Start();

    luTemporaryFolder place;
    ASSERT_NO_FATAL_FAILURE(FetchLibraryAsAnotherInstance(server, place.GetPath()));
    poNetworkItem::SetHostNetworks(hostAddresses, hostMasks);

    EXPECT_EQ(place.Path("Fixture Library/fixture.txt"), g_FixtureLibraryLocation);
    EXPECT_EQ(fixtures, FixturesOf(g_FixtureLibraryLocation));
    // Only the question and the folder were asked: no failure, no include
    // missing when the library was read.
    EXPECT_EQ(2u, m_Prompt.GetQuestions().size());
}

// Another instance fetches a library whose includes are named beyond
// ASCII, in the Windows code page and outside it, and receives it whole.
TEST_F(FileUploader, ALibraryWithNamesBeyondAsciiSynchronisesWhole)
{
    std::vector<uint32_t> hostAddresses, hostMasks;
    poNetworkItem::GetHostNetworks(&hostAddresses, &hostMasks);
    poNetworkItem::SetHostNetworks({0x7F000001}, {0xFF000000});
    const wxString dash = wxString::FromUTF8("Robe \u2013 Spot.txt");
    const wxString polish = wxString::FromUTF8("\u0141\u00f3d\u017a.txt");
    g_FixtureLibraryLocation =
        m_Folder.Put("lib/fixture.txt", std::string("#include = \"") + dash.utf8_string() +
                                            "\"\n#include = \"" + polish.utf8_string() + "\"\n");
    m_Folder.Write("lib/" + dash, "manufacturer = Robe\n");
    m_Folder.Write("lib/" + polish, "manufacturer = Lodz\n");
    poFileUploader& server = Start();

    luTemporaryFolder place;
    ASSERT_NO_FATAL_FAILURE(FetchLibraryAsAnotherInstance(server, place.GetPath()));
    poNetworkItem::SetHostNetworks(hostAddresses, hostMasks);

    EXPECT_EQ(place.Path("Fixture Library/fixture.txt"), g_FixtureLibraryLocation);
    EXPECT_EQ("manufacturer = Robe\n", place.Read("Fixture Library/" + dash));
    EXPECT_EQ("manufacturer = Lodz\n", place.Read("Fixture Library/" + polish));
    EXPECT_EQ(2u, m_Prompt.GetQuestions().size());
}

// Only a whole request is activity: bytes that never make one do not keep
// a peer beyond the idle time.
TEST_F(FileUploader, BytesThatNeverMakeARequestDoNotKeepAPeer)
{
    int64_t now = 1000;
    poFileUploader& uploader = Start();
    poFileServer& server = uploader.GetServer();
    server.SetClock([&] { return now; });
    RawConnection peer(0x7F000001, uploader.GetServerPort());
    ASSERT_TRUE(peer.IsConnected());
    server.Poll();
    ASSERT_EQ(1u, server.GetConnectionCount());
    for (int i = 0; i < 2; ++i)
    {
        now += 20000;
        peer.SendByte('P');
        server.Poll();
        EXPECT_EQ(1u, server.GetConnectionCount()) << i;
    }
    now += 20000;
    peer.SendByte('P');
    server.Poll();
    EXPECT_EQ(0u, server.GetConnectionCount());
}

// A peer that opens connections from one address and dribbles bytes into
// them holds no other peer out, and its refused connections do not fill
// the log.
TEST_F(FileUploader, ManyConnectionsFromOneAddressHoldNoOtherPeerOut)
{
    int64_t now = 1000;
    poFileUploader& uploader = StartServingAShow(now);
    poFileServer& server = uploader.GetServer();

    std::vector<std::unique_ptr<RawConnection>> flood;
    for (size_t i = 0; i < poFileServer::kMaxConnections + 8; ++i)
    {
        flood.push_back(std::make_unique<RawConnection>(0x7F000002, uploader.GetServerPort()));
        ASSERT_TRUE(flood.back()->IsConnected()) << i;
        server.Poll();
    }
    EXPECT_EQ(poFileServer::kMaxConnectionsPerAddress, server.GetConnectionCount());
    EXPECT_EQ(1u, CountLogged("refused"));

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        for (auto& connection : flood)
            connection->SendByte('L');
        now += 20000;
        uploader.Tick();
        const Reply reply = Ask("Patchlist");
        ASSERT_TRUE(reply.m_Complete);
        ASSERT_EQ(1u, reply.m_Files.size());
        EXPECT_EQ("<show/>", reply.m_Files[0].m_Data);
    }
    // A minute without a whole request: the flood's connections are gone.
    server.Poll();
    EXPECT_EQ(0u, server.GetConnectionCount());
    EXPECT_EQ(1u, CountLogged("refused"));
}

// Ten bytes that make no request are no activity: peers that fill every
// place and send an unknown word now and then are closed at the idle
// time, counted from their last recognised request, and then another
// peer is served.
TEST_F(FileUploader, UnknownWordsDoNotKeepAPeer)
{
    int64_t now = 1000;
    poFileUploader& uploader = StartServingAShow(now);
    poFileServer& server = uploader.GetServer();

    // Eight addresses, each with as many connections as one may hold:
    // every place is taken.
    const size_t addresses = poFileServer::kMaxConnections / poFileServer::kMaxConnectionsPerAddress;
    ASSERT_EQ(8u, addresses);
    std::vector<std::unique_ptr<RawConnection>> flood;
    for (size_t a = 0; a < addresses; ++a)
    {
        for (size_t c = 0; c < poFileServer::kMaxConnectionsPerAddress; ++c)
        {
            flood.push_back(std::make_unique<RawConnection>(0x7F000101 + a, uploader.GetServerPort()));
            ASSERT_TRUE(flood.back()->IsConnected()) << a << " " << c;
            server.Poll();
        }
    }
    ASSERT_EQ(poFileServer::kMaxConnections, server.GetConnectionCount());

    // Every 50 s an unknown word on each; the first one also asks for the
    // show once, which is a request.
    now += 50000;
    for (auto& connection : flood)
        connection->Send(Word("Hello"));
    flood.front()->Send(Word("Patchlist"));
    server.Poll();
    EXPECT_EQ(poFileServer::kMaxConnections, server.GetConnectionCount());

    now += 50000;
    for (auto& connection : flood)
        connection->Send(Word("Hello"));
    server.Poll();
    // 100 s without a request; the one that asked 50 s ago stays.
    EXPECT_EQ(1u, server.GetConnectionCount());
    const Reply reply = Ask("Patchlist");
    ASSERT_TRUE(reply.m_Complete);
    ASSERT_EQ(1u, reply.m_Files.size());
    EXPECT_EQ("<show/>", reply.m_Files[0].m_Data);

    now += 10000;
    flood.front()->Send(Word("Hello"));
    server.Poll();
    EXPECT_EQ(0u, server.GetConnectionCount());
}
