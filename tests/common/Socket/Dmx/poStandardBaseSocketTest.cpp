#include "Platform/luHostInterface.h"
#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "common/Socket/Dmx/poStandardBaseSocket.h"

#include "tests/support/luLoopbackReceiver.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

const uint32_t kSecondLoopback = 0x7F000002u; // 127.0.0.2

long MillisecondsSince(Clock::time_point start)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

typedef luLoopbackReceiver Receiver;
} // namespace

TEST(StandardBaseSocket, RemotePortZeroMeansTheLocalPort)
{
    poStandardBaseSocket socket(nullptr, 6001);
    ASSERT_TRUE(socket.Init(0, 0, true));
    EXPECT_TRUE(socket.IsOpen());
    EXPECT_NE(socket.GetLocalPort(), 0);
    EXPECT_EQ(socket.GetRemotePort(), socket.GetLocalPort());

    // So what it sends to itself comes back to it.
    const uint8_t hello[] = {1, 2, 3};
    // SendTo takes no port; the datagram goes to the remote port, which here is the socket's own.
    ASSERT_TRUE(socket.SendTo(hello, sizeof(hello), "127.0.0.1"));
    uint8_t buffer[16];
    uint32_t address = 0;
    EXPECT_EQ(socket.ReceiveFrom(buffer, sizeof(buffer), &address, 1000), 3u);
    EXPECT_EQ(address, luIpv4Address::kLoopback);
}

TEST(StandardBaseSocket, ReportsTheReceiveBufferTheSystemGranted)
{
    poStandardBaseSocket socket(nullptr, 6001);
    EXPECT_EQ(0u, socket.GetReceiveBufferBytes());
    ASSERT_TRUE(socket.Init(0, 0, true));
    // The system may grant another size than was asked for (Linux doubles the value and limits
    // it), so the expected size is read back from the handle instead of being a constant.
    int granted = 0;
    socklen_t length = sizeof(granted);
    ASSERT_EQ(0, getsockopt(socket.GetUdpSocket().GetHandle(), SOL_SOCKET, SO_RCVBUF, &granted, &length));
    EXPECT_GT(granted, 0);
    EXPECT_EQ(size_t(granted), socket.GetReceiveBufferBytes());
}

TEST(StandardBaseSocket, ReceiveTakesOneByteLessThanTheBuffer)
{
    poStandardBaseSocket socket(nullptr, 6001);
    ASSERT_TRUE(socket.Init(0, 0, true));
    luUdpSocket sender;
    ASSERT_TRUE(sender.Open());
    // Bound to the second address, so that the sender reported below differs from the address the
    // datagram was sent to.
    ASSERT_TRUE(sender.Bind(kSecondLoopback, 0));

    struct Case
    {
        size_t sent;
        size_t read;
    };
    // With a buffer of 1536 bytes at most 1535 are taken: 1535 fits whole, while 1536 and 2000 are
    // both cut to 1535. The cut-off rest is gone and does not turn up in the next read.
    const Case kCases[] = {{1535, 1535}, {1536, 1535}, {1, 1}, {2000, 1535}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.sent);
        const std::vector<uint8_t> datagram(c.sent, 0x5A);
        ASSERT_TRUE(
            sender.SendTo(datagram.data(), datagram.size(), luIpv4Address::kLoopback, socket.GetLocalPort()));
        std::vector<uint8_t> buffer(1536, 0);
        uint32_t address = 0;
        EXPECT_EQ(socket.ReceiveFrom(buffer.data(), buffer.size(), &address, 1000), c.read);
        EXPECT_EQ(address, kSecondLoopback); // one of this host's addresses, taken like any other
        // The byte kept free; 0x5A here would mean that the read had used the whole buffer.
        EXPECT_EQ(buffer[1535], 0);
    }
}

TEST(StandardBaseSocket, NothingReadLeavesTheAddressAlone)
{
    poStandardBaseSocket socket(nullptr, 6001);
    ASSERT_TRUE(socket.Init(0, 0, true));
    uint8_t buffer[16];
    // A mark that no received address would leave in place, so that any write to it shows.
    uint32_t address = 0xDEADBEEFu;
    EXPECT_EQ(socket.ReceiveFrom(buffer, sizeof(buffer), &address, 20), 0u);
    EXPECT_EQ(address, 0xDEADBEEFu);
    // A buffer of one byte leaves room for 1 - 1 = 0 bytes, and the result is 0 as after a
    // time-out.
    EXPECT_EQ(socket.ReceiveFrom(buffer, 1, &address, 20), 0u);
}

TEST(StandardBaseSocket, SendToListReportsAFailureAndStillSendsToTheTargetsAfterIt)
{
    Receiver first(luIpv4Address::kLoopback);
    // A list is sent to one remote port, so both receivers need the same port number, which works
    // because their addresses differ.
    Receiver second(kSecondLoopback, first.Port());
    poStandardBaseSocket socket(nullptr, 6001);
    ASSERT_TRUE(socket.Init(0, first.Port(), true));
    const uint8_t data[] = {42};

    wxArrayString list;
    list.Add("127.0.0.1");
    // The bad entry stands in the middle, so the datagram at the second receiver proves that
    // sending went on after the failure.
    list.Add("no address");
    list.Add("127.0.0.2");
    EXPECT_FALSE(socket.SendToList(data, sizeof(data), list));
    EXPECT_EQ(first.ReceiveAll().size(), 1u);
    EXPECT_EQ(second.ReceiveAll().size(), 1u);

    list.RemoveAt(1);
    EXPECT_TRUE(socket.SendToList(data, sizeof(data), list));
    // One again and not two: ReceiveAll hands out each datagram once, so only the second sending
    // is counted.
    EXPECT_EQ(first.ReceiveAll().size(), 1u);
    EXPECT_EQ(second.ReceiveAll().size(), 1u);

    // An empty list has no target that could fail, so it counts as success.
    EXPECT_TRUE(socket.SendToList(data, sizeof(data), wxArrayString()));
}

TEST(StandardBaseSocket, OptionWithoutValueIsSetToOne)
{
    poStandardBaseSocket socket(nullptr, 6001);
    // Opened with false, the option starts at 0, so the 1 read back later can only come from
    // SetOption.
    ASSERT_TRUE(socket.Init(0, 0, false));
    int value = -1;
    ASSERT_TRUE(socket.GetUdpSocket().GetOption(SOL_SOCKET, SO_REUSEADDR, &value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(socket.SetOption(SOL_SOCKET, SO_REUSEADDR, nullptr, 0));
    ASSERT_TRUE(socket.GetUdpSocket().GetOption(SOL_SOCKET, SO_REUSEADDR, &value));
    EXPECT_EQ(value, 1);
    const int ttl = 4;
    EXPECT_TRUE(socket.SetOption(IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl)));
    // An option number the system does not know makes the call fail, and the failure is passed on.
    EXPECT_FALSE(socket.SetOption(SOL_SOCKET, 0x7FFF, nullptr, 0));
}

TEST(StandardBaseSocket, TakenPortFailsAndItsReaderWaitsInsteadOfSpinning)
{
    // Stays open to the end of the test and so keeps the port taken.
    luUdpSocket holder;
    ASSERT_TRUE(holder.Open());
    ASSERT_TRUE(holder.Bind(luIpv4Address::kAny, 0));
    poStandardBaseSocket socket(nullptr, 6001);
    EXPECT_FALSE(socket.Init(holder.GetLocalPort(), 0, true));
    EXPECT_FALSE(socket.IsOpen());

    uint8_t buffer[16];
    uint32_t address = 0;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(socket.ReceiveFrom(buffer, sizeof(buffer), &address, 60), 0u);
    // A reader calls ReceiveFrom in a loop, so returning at once on a closed socket would make it
    // spin. The bound is 55 for a wait of 60 to leave room for rounding.
    EXPECT_GE(MillisecondsSince(start), 55);
    // This wake comes before the wait and is kept for it; if it were lost, the endless wait below
    // would not return.
    socket.WakeReceiver();
    EXPECT_EQ(socket.ReceiveFrom(buffer, sizeof(buffer), &address, luUdpSocket::kWaitForever), 0u);
}

// The wait has no time-out of its own: only the wake can end it.
TEST(StandardBaseSocket, WakeReceiverEndsAnEndlessWait)
{
    poStandardBaseSocket socket(nullptr, 6001);
    ASSERT_TRUE(socket.Init(0, 0, true));
    // Starts at 99 so that the 0 checked at the end must have come from ReceiveFrom.
    size_t received = 99;
    // A std::thread cannot be joined with a time limit, so the reader reports its return through a
    // promise whose future can be waited for with one.
    std::promise<void> returned;
    std::future<void> reading = returned.get_future();
    std::thread reader(
        [&]
        {
            uint8_t buffer[1536];
            uint32_t address = 0;
            received = socket.ReceiveFrom(buffer, sizeof(buffer), &address);
            returned.set_value();
        });
    // Most likely waiting by now; a wake that comes first is kept for it.
    EXPECT_EQ(std::future_status::timeout, reading.wait_for(std::chrono::milliseconds(50)));
    socket.WakeReceiver();
    EXPECT_EQ(std::future_status::ready, reading.wait_for(std::chrono::seconds(10)))
        << "the wake did not end the wait";
    reader.join();
    EXPECT_EQ(received, 0u);
}

TEST(StandardBaseSocket, AddressTexts)
{
    // The highest byte comes first in the text: 0xC0A80A01 splits into C0, A8, 0A and 01, which
    // gives 192.168.10.1.
    EXPECT_EQ(IpAddressToString(0x7F000001u), "127.0.0.1");
    EXPECT_EQ(IpAddressToString(0x02FFFFFFu), "2.255.255.255");
    EXPECT_EQ(IpAddressToString(0xC0A80A01u), "192.168.10.1");
    EXPECT_EQ(IpAddressToString(0u), "0.0.0.0");
}

TEST(StandardBaseSocket, LocalAddressesLeaveOutLoopbackAndKeepTheLowFirstForm)
{
    std::vector<uint32_t> expected;
    for (const luHostInterface& item : luHostInterface::ListUp())
    {
        if (item.m_Address != luIpv4Address::kLoopback)
            expected.push_back(item.GetAddressLowFirst());
    }
    uint32_t addresses[10];
    const int count = GetLocalIpAddresses(addresses, 10);
    // The function fills at most as many entries as the caller allows, so on a host with more than
    // ten addresses only the first ten are compared.
    ASSERT_EQ(size_t(count), std::min<size_t>(expected.size(), 10));
    for (int i = 0; i < count; ++i)
    {
        EXPECT_NE(addresses[i], 0x0100007Fu);
        EXPECT_EQ(addresses[i], expected[i]);
    }
    EXPECT_EQ(GetLocalIpAddresses(addresses, 0), 0);
    EXPECT_LE(GetLocalIpAddresses(addresses, 1), 1);
}

TEST(StandardBaseSocket, AdaptersListLoopbackInTheLowFirstForm)
{
    uint32_t addresses[10];
    uint32_t masks[10];
    // Filled with a mark first, so that the zeros expected behind the last adapter must have been
    // written by the call.
    for (int i = 0; i < 10; ++i)
        addresses[i] = masks[i] = 0xDEADBEEFu;
    const wxArrayString names = GetNetworkAdapters(addresses, 10, masks);
    const int loopback = names.Index("lo");
    ASSERT_NE(loopback, wxNOT_FOUND);
    EXPECT_EQ(addresses[loopback], 0x0100007Fu);
    EXPECT_EQ(masks[loopback], 0x000000FFu);
    for (size_t i = names.size(); i < 10; ++i)
    {
        EXPECT_EQ(addresses[i], 0u);
        EXPECT_EQ(masks[i], 0u);
    }
    // Each adapter once.
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names.Index(names[i]), int(i));

    // With room for no entry the result is empty, and both arrays may be null.
    EXPECT_TRUE(GetNetworkAdapters(addresses, 0, masks).empty());
    EXPECT_LE(GetNetworkAdapters(nullptr, 1, nullptr).size(), 1u);
}
