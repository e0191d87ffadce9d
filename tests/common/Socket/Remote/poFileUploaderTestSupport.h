#pragma once

// The file server on loopback: a test client asks and decodes the replies
// itself; a test socket hears the announcements.
#include "common/Socket/Remote/poFileUploader.h"

#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Socket/Remote/poFileDownloadClient.h"
#include "common/Socket/Remote/poFileServer.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace poFileUploaderTesting
{
typedef std::vector<uint8_t> Bytes;

inline const Bytes kAnnouncement = {'R', 'i', 'g', 'P', 'r',  'o',  'b',  'e',  'A',
                                    'g', 'e', 'n', 't', 0x00, 0x30, 0x09, 0x02, 0x00};
inline const Bytes kNothing = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40};

inline Bytes Word(const std::string& word)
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

inline uint32_t LengthAt(const Bytes& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Reads packets (length little-endian, type big-endian) as far as the
// bytes go.
inline Reply Decode(const Bytes& bytes)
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
inline wxArrayString FixturesOf(const wxString& library)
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
} // namespace poFileUploaderTesting
