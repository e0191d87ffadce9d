#pragma once

#include <cstddef>

class luObjectWithProperties;

// The nodes whose ports name universes that the bound of what received
// data may create refused (poReceivedUniverses::Bound): once the user makes
// room (deletes universes), what they name is made without waiting for the
// node's next configuration reply, as refused RDM sub-devices are.
//
// At most kMostWaiting nodes are remembered, each once, so that a flood of
// replies grows nothing; a node beyond them makes its universes at its next
// reply. A node leaves the list when its ports go (it is deleted), and one
// no longer in the show is dropped when its turn comes. GUI thread.
//
// A pass makes at most kMostPerPass universes, so that room for thousands
// (the user deleted a full show's universes) holds the window no longer
// than a few hundred would; a node whose universes the pass could not all
// make waits again for the rest, behind the others. What a pass makes
// reaches the lists as one bulk update of additions.
class poPortUniversesWaiting
{
public:
    static constexpr size_t kMostWaiting = 1024;
    static constexpr size_t kMostPerPass = 256;

    // The node's ports name universes that were refused.
    static void Wait(luObjectWithProperties* owner);
    // The node goes: it waits for nothing any more.
    static void Forget(luObjectWithProperties* owner);
    // While the show has room, the waiting nodes' ports ask again for what
    // they name, oldest first, up to kMostPerPass universes made; a retry
    // counts no new refusal. Costs nothing while no node waits or the show
    // has no room: received data's once-a-second work calls it.
    static void MakeOnceThereIsRoom();
    // False once the pass running now has made its kMostPerPass universes:
    // a port asks for no more then and waits for the next pass. True
    // outside a pass.
    static bool MayMakeAnother();

    static size_t GetCount();
};
