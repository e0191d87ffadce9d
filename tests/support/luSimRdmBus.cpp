/*
 * Models the controller end of an RDM line, with responders that answer real message bytes.
 * Discover sends its un-mute through Carry, then hands the whole UID space to Search. Search asks
 * each range through Broadcast, confirms a readable answer through Mute, and halves the range when
 * the answer can't be used. Confirmed UIDs gather in the table, and the discovery messages share
 * one transaction counter that wraps after 255.
 */
#include "tests/support/luSimRdmBus.h"

#include <algorithm>

namespace
{
// A branch is searched again after each find; a responder that never
// stays muted must not keep the search going.
constexpr int kFindsPerBranch = 64;
} // namespace

luSimRdmResponder& luSimRdmBus::Add(uint64_t uid)
{
    // A std::list never moves its elements, so references handed out earlier survive later
    // additions. Duplicate UIDs are not refused; Find and Remove then take the first.
    m_Responders.emplace_back(uid);
    return m_Responders.back();
}

bool luSimRdmBus::Remove(uint64_t uid)
{
    const auto found =
        std::find_if(m_Responders.begin(), m_Responders.end(),
                     [&](const luSimRdmResponder& responder) { return responder.Uid() == uid; });
    if (found == m_Responders.end())
        return false;
    m_Responders.erase(found);
    m_Table.erase(std::remove(m_Table.begin(), m_Table.end(), uid), m_Table.end());
    return true;
}

luSimRdmResponder* luSimRdmBus::Find(uint64_t uid)
{
    for (luSimRdmResponder& responder : m_Responders)
    {
        if (responder.Uid() == uid)
            return &responder;
    }
    return nullptr;
}

bool luSimRdmBus::Carry(const uint8_t* message, size_t size, luSimRdmResponder::Reply* reply)
{
    bool answered = false;
    for (luSimRdmResponder& responder : m_Responders)
    {
        luSimRdmResponder::Reply one;
        // HandleMessage stands before the answered test so that every responder still sees the
        // message after one has replied; the un-mute broadcast relies on this.
        if (responder.HandleMessage(message, size, &one) && !answered)
        {
            answered = true;
            if (reply)
                *reply = one;
        }
    }
    return answered;
}

std::vector<uint8_t> luSimRdmBus::Broadcast(const std::vector<uint8_t>& message, int* answers)
{
    std::vector<uint8_t> line;
    *answers = 0;
    for (luSimRdmResponder& responder : m_Responders)
    {
        luSimRdmResponder::Reply reply;
        if (!responder.HandleMessage(message.data(), message.size(), &reply))
            continue;
        ++*answers;
        if (line.size() < reply.m_Bytes.size())
            line.resize(reply.m_Bytes.size(), 0);
        // Overlapping bytes merge: 0x12 and 0x21 read as 0x33. A lone answer passes unchanged.
        for (size_t i = 0; i < reply.m_Bytes.size(); ++i)
            line[i] |= reply.m_Bytes[i];
    }
    return line;
}

bool luSimRdmBus::Mute(uint64_t uid)
{
    ++m_Counts.m_Mutes;
    const std::vector<uint8_t> message =
        luSimRdmResponder::BuildRequest(uid, m_ControllerUid, m_Transaction++, 0,
                                        luSimRdmResponder::kDiscovery, luSimRdmResponder::DISC_MUTE);
    luSimRdmResponder::Reply reply;
    if (!Carry(message.data(), message.size(), &reply))
        return false;
    luSimRdmResponder::Message answer;
    // Colliding answers can look like a valid UID, so the reply must parse, come from that UID and
    // be a discovery response.
    return luSimRdmResponder::Parse(reply.m_Bytes.data(), reply.m_Bytes.size(), &answer) ==
               luSimRdmResponder::ParseResult::Ok &&
           answer.m_Source == uid && answer.m_CommandClass == luSimRdmResponder::kDiscoveryResponse;
}

void luSimRdmBus::Discover(bool full)
{
    if (full)
    {
        ++m_Counts.m_UnMutes;
        // Clearing goes with un-muting: responders still muted from an earlier run would not be
        // found again.
        m_Table.clear();
        const std::vector<uint8_t> message = luSimRdmResponder::BuildRequest(
            luSimRdmResponder::kBroadcast, m_ControllerUid, m_Transaction++, 0, luSimRdmResponder::kDiscovery,
            luSimRdmResponder::DISC_UN_MUTE);
        Carry(message.data(), message.size(), nullptr);
    }
    // The upper bound leaves out the broadcast UID, which no responder can own.
    Search(0, luSimRdmResponder::kBroadcast - 1, 0);
}

void luSimRdmBus::Search(uint64_t lower, uint64_t upper, int depth)
{
    std::vector<uint8_t> range(12);
    luSimRdmResponder::PutUid(range.data(), lower);
    luSimRdmResponder::PutUid(range.data() + 6, upper);
    for (int finds = 0; finds < kFindsPerBranch; ++finds)
    {
        ++m_Counts.m_Branches;
        const std::vector<uint8_t> message = luSimRdmResponder::BuildRequest(
            luSimRdmResponder::kBroadcast, m_ControllerUid, m_Transaction++, 0, luSimRdmResponder::kDiscovery,
            luSimRdmResponder::DISC_UNIQUE_BRANCH, range);
        int answers = 0;
        const std::vector<uint8_t> line = Broadcast(message, &answers);
        if (answers == 0)
            return;
        uint64_t uid = 0;
        if (luSimRdmResponder::ParseDiscoveryAnswer(line.data(), line.size(), &uid) && uid >= lower &&
            uid <= upper && Mute(uid))
        {
            // A responder found again after losing its mute keeps its one entry.
            if (std::find(m_Table.begin(), m_Table.end(), uid) == m_Table.end())
                m_Table.push_back(uid);
            // Others may hide in the same branch: ask it again.
            continue;
        }
        ++m_Counts.m_Collisions;
        // A single UID can't be split; 48 halvings exhaust the 48-bit space.
        if (lower == upper || depth >= 48)
            return;
        // The first split of 0 to 0xFFFFFFFFFFFE gives 0x7FFFFFFFFFFF, and the upper half starts
        // one above it, so the halves never overlap.
        const uint64_t middle = lower + (upper - lower) / 2;
        Search(lower, middle, depth + 1);
        Search(middle + 1, upper, depth + 1);
        return;
    }
}
