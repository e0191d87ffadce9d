#pragma once

#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>

class poCreationBound;
class poUniverse;

// The universes that DMX from the network asks for: a frame for a universe
// the show does not have makes it (the receive threads ask; the main
// window hands their requests over in batches). Received data creates a
// universe only while the show holds fewer than kLimit universes (see
// poCreationBound).
//
// GUI thread. The requests of one batch are made between Begin and the end
// of the batch's pool update: Begin notes whether the threads' universe
// list can be asked (it is not during another bulk update), and the
// universes made since are remembered here, because the list takes them
// in only when the update ends. So a request costs the same however many
// universes the show holds.
class poReceivedUniverses
{
public:
    static constexpr size_t kLimit = 4096;

    // The bound of the universes received data may create.
    static poCreationBound& Bound();

    // Before the requests of a batch, outside any bulk update of the pool.
    void Begin();
    // Makes the universe (number, type) that a frame from the sender asked
    // for, named with its designation text, placed on the plan, its type
    // applied and added to the show with notice; null when the show has
    // it, the number does not fit the type or the bound refuses it.
    poUniverse* Create(int number, poUniverseType type, uint32_t sender);

    // The one way a universe that received data names is made (a frame, a
    // node's port configuration): the universe (number, type), as
    // MakeUniverse makes it, added to the show within the bound, with a
    // notice when notify. Null when the number does not fit the type, the
    // bound refuses it or the show does not take it.
    static poUniverse* CreateInShow(int number, poUniverseType type, uint32_t sender, bool notify);

private:
    poUniverse* FindExisting(int number, poUniverseType type) const;

    std::unordered_set<uint32_t> m_Made;
    bool m_ListTrusted = false;
};
