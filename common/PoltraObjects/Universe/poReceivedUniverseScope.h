#pragma once

#include <cstdint>

// While it lives, the universes FindOrCreateUniverse makes are named by
// data received from the sender (a node's port configuration, a switch's
// filter table), not by the user: they count against the bound of what
// received data may create (poReceivedUniverses::Bound), and beyond it
// none is made. The readers of such replies hold one; the same code run by
// the user's edits does not. Scopes nest. GUI thread.
class poReceivedUniverseScope
{
public:
    explicit poReceivedUniverseScope(uint32_t sender);
    ~poReceivedUniverseScope();

    poReceivedUniverseScope(const poReceivedUniverseScope&) = delete;
    poReceivedUniverseScope& operator=(const poReceivedUniverseScope&) = delete;

    static bool IsActive() { return s_Depth > 0; }
    static uint32_t GetSender() { return s_Sender; }

private:
    uint32_t m_PreviousSender;

    static int s_Depth;
    static uint32_t s_Sender;
};
