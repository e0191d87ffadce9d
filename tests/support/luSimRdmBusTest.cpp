/*
 * Checks that discovery on a simulated RDM bus lists responders correctly and that unicast
 * messages reach only their addressee. Each test fills a fresh bus with responders, runs a full or
 * an additional discovery, and compares the resulting table and the running counters with exact or
 * bounded numbers. The last test also carries a hand-built request over the bus and parses the
 * reply bytes, so it covers message building and parsing as well.
 */
#include "tests/support/luSimRdmBus.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Twelve UIDs that meet in many branches: neighbours of one maker, ids
// that differ in their last bit only, and makers far apart.
const uint64_t kUids[] = {
    0x4C5300000001ull, 0x4C5300000002ull, 0x4C5300000003ull, 0x4C5300000100ull,
    0x4C5300000101ull, 0x4C5380000000ull, 0x4C5380000001ull, 0x000100000001ull,
    0x7FFF00000010ull, 0x7FFF00000011ull, 0xFFFE00000000ull, 0xFFFEFFFFFFFEull,
};

std::vector<uint64_t> Sorted(std::vector<uint64_t> uids)
{
    std::sort(uids.begin(), uids.end());
    return uids;
}
} // namespace

TEST(SimRdmBus, FullDiscoveryFindsEveryResponderOnceThroughCollisions)
{
    luSimRdmBus bus;
    for (uint64_t uid : kUids)
        bus.Add(uid);
    bus.Discover(true);
    // Both sides are sorted because the order in which the search finds responders is not part of
    // this expectation.
    EXPECT_EQ(Sorted(std::vector<uint64_t>(std::begin(kUids), std::end(kUids))), Sorted(bus.Table()));
    EXPECT_EQ(12u, bus.Table().size());
    EXPECT_GE(bus.m_Counts.m_Collisions, 6) << "the twelve met in several branches";
    EXPECT_EQ(12, bus.m_Counts.m_Mutes) << "every find was confirmed once";
    EXPECT_EQ(1, bus.m_Counts.m_UnMutes);
    for (luSimRdmResponder& responder : bus.Responders())
        EXPECT_TRUE(responder.m_DiscoveryMuted);

    // Again in full: the same table, not a doubled one.
    const std::vector<uint64_t> first = bus.Table();
    bus.Discover(true);
    // Unsorted on purpose of comparison: a repeated run has to give the same order too.
    EXPECT_EQ(first, bus.Table());
}

TEST(SimRdmBus, AdditionalDiscoveryFindsOnlyNewcomers)
{
    luSimRdmBus bus;
    for (uint64_t uid : kUids)
        bus.Add(uid);
    bus.Discover(true);
    // The counters run on across discoveries, so the cost of the second one is a difference;
    // likewise the 13 mutes below are 12 plus 1.
    const int branches = bus.m_Counts.m_Branches;
    bus.Add(0x4C5300000004ull);
    bus.Discover(false);
    ASSERT_EQ(13u, bus.Table().size());
    EXPECT_EQ(0x4C5300000004ull, bus.Table().back());
    EXPECT_EQ(13, bus.m_Counts.m_Mutes);
    EXPECT_LE(bus.m_Counts.m_Branches - branches, 3) << "one responder answers alone";

    // Taken off the line, a responder leaves the table and gets nothing.
    EXPECT_TRUE(bus.Remove(kUids[3]));
    EXPECT_FALSE(bus.Remove(kUids[3]));
    EXPECT_EQ(12u, bus.Table().size());
    EXPECT_EQ(nullptr, bus.Find(kUids[3]));
    bus.Discover(true);
    EXPECT_EQ(12u, bus.Table().size());
}

TEST(SimRdmBus, MutedRespondersAndFalseAnswersAreNotListed)
{
    luSimRdmBus bus;
    // This flag silences the responder entirely, unlike m_DiscoveryMuted, which only keeps it out
    // of branch searches.
    bus.Add(kUids[0]).m_Mute = true;
    bus.Add(kUids[1]);
    bus.Discover(true);
    EXPECT_EQ(std::vector<uint64_t>({kUids[1]}), bus.Table());

    // Only the addressed responder answers a unicast message.
    const std::vector<uint8_t> request = luSimRdmResponder::BuildRequest(
        kUids[1], 0, 1, 0, luSimRdmResponder::kGet, luSimRdmResponder::DEVICE_INFO);
    luSimRdmResponder::Reply reply;
    ASSERT_TRUE(bus.Carry(request.data(), request.size(), &reply));
    luSimRdmResponder::Message answer;
    ASSERT_EQ(luSimRdmResponder::ParseResult::Ok,
              luSimRdmResponder::Parse(reply.m_Bytes.data(), reply.m_Bytes.size(), &answer));
    EXPECT_EQ(kUids[1], answer.m_Source);
    EXPECT_TRUE(bus.Find(kUids[0])->m_Requests.empty()) << "a muted responder hears nothing";
    // Only requests of one command class count here, so discovery traffic does not add to the
    // single GET.
    EXPECT_EQ(1u, bus.Find(kUids[1])->RequestedPids().size());
}
