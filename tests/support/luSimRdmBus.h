#pragma once

#include "tests/support/luSimRdmResponder.h"

#include <cstdint>
#include <list>
#include <vector>

// The RDM responders on one DMX line (a node port, a gateway port) and the
// controller end of it: E1.20 discovery by binary search over the UID space
// with DISC_UNIQUE_BRANCH, DISC_MUTE and DISC_UN_MUTE as real messages.
// When several responders answer one branch their answers collide on the
// line (their bytes overlap, here OR-ed), which the controller sees as a
// broken answer and splits the branch; an answer that looks whole is only
// believed when the UID it names answers DISC_MUTE. The UIDs found, in the
// order found, make the table a node or gateway reports. Messages for a
// UID go to its responder (Carry).
class luSimRdmBus
{
public:
    // The controller's own UID (source of the discovery messages).
    uint64_t m_ControllerUid = 0x7FF000000001ull;

    // Puts a responder on the line; its reference stays valid until it is
    // removed (or the bus goes).
    luSimRdmResponder& Add(uint64_t uid);
    // Takes a responder off the line, and out of the table: it is no longer
    // reported. False when no responder has that UID.
    bool Remove(uint64_t uid);
    luSimRdmResponder* Find(uint64_t uid);
    std::list<luSimRdmResponder>& Responders() { return m_Responders; }
    size_t Count() const { return m_Responders.size(); }

    // Runs discovery. Full: DISC_UN_MUTE to all first and a new table;
    // otherwise only the responders not yet muted are searched and added.
    void Discover(bool full);
    // The UIDs discovery found, each once, in the order found.
    const std::vector<uint64_t>& Table() const { return m_Table; }

    // Counts of the discovery messages sent and of the collisions seen.
    struct DiscoveryCounts
    {
        int m_Branches = 0; // DISC_UNIQUE_BRANCH
        int m_Mutes = 0;    // DISC_MUTE
        int m_UnMutes = 0;  // DISC_UN_MUTE
        int m_Collisions = 0;
    };
    DiscoveryCounts m_Counts;

    // Carries one RDM message (from the sub-start code, checksum included)
    // to the responders it is for; a unicast answer comes back in reply.
    // False when nothing answers.
    bool Carry(const uint8_t* message, size_t size, luSimRdmResponder::Reply* reply);

private:
    void Search(uint64_t lower, uint64_t upper, int depth);
    // Sends a discovery message to every responder; the answers as the
    // line shows them (overlapping answers OR-ed), empty when none.
    std::vector<uint8_t> Broadcast(const std::vector<uint8_t>& message, int* answers);
    bool Mute(uint64_t uid);

    std::list<luSimRdmResponder> m_Responders;
    std::vector<uint64_t> m_Table;
    uint8_t m_Transaction = 0;
};
