#pragma once

#include <cstdint>

// While it lives, the universes FindOrCreateUniverse makes are named by
// data received from the sender (a node's port configuration, a switch's
// filter table), not by the user: they count against the bound of what
// received data may create (poReceivedUniverses::Bound), and beyond it
// none is made. The readers of such replies hold one; the same code run by
// the user's edits does not. Scopes nest. GUI thread.
//
// A universe made while a reply is read has its notice posted: the reply
// is read while the node's properties are being filled. Work that runs
// outside any reply (the retry of what a node was refused, once there is
// room) announces what it makes at once instead, so that inside the
// caller's batch of the pool the universes reach the lists as one bulk
// update of additions.
class poReceivedUniverseScope
{
public:
    enum Notice
    {
        kPostNotice,
        kAnnounceAtOnce
    };

    explicit poReceivedUniverseScope(uint32_t sender, Notice notice = kPostNotice);
    ~poReceivedUniverseScope();

    poReceivedUniverseScope(const poReceivedUniverseScope&) = delete;
    poReceivedUniverseScope& operator=(const poReceivedUniverseScope&) = delete;

    static bool IsActive() { return s_Depth > 0; }
    static uint32_t GetSender() { return s_Sender; }
    // How the innermost scope's universes are announced.
    static bool AnnouncesAtOnce() { return s_Depth > 0 && s_Notice == kAnnounceAtOnce; }

private:
    uint32_t m_PreviousSender;
    Notice m_PreviousNotice;

    static int s_Depth;
    static uint32_t s_Sender;
    static Notice s_Notice;
};
