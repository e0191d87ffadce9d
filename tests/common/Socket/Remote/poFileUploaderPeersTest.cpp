// The file server's connections on loopback: requests however they are
// written, and peers that stop reading, sit idle, close, dribble bytes or
// crowd in from one address, none of which holds another peer out.
#include "tests/common/Socket/Remote/poFileUploaderTestSupport.h"

#include <atomic>
#include <thread>

using namespace poFileUploaderTesting;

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
