#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// What the take-over thread sends from. The GUI thread owns the nodes and
// their ports; it publishes (poTakeOverSnapshot builds it from the show's
// network items), for every online maker node, the node's
// address and for each port position 0..7 what the thread needs: whether
// the port shows output, the index the node gives the port on the wire,
// whether a port view wants the live levels, the merged levels and mask and
// whether any level source holds a level. The thread keeps, beside each
// published port, the frame it sent last. Both sides touch the published
// nodes only under the feed's mutex, so the thread never reads a node or a
// port object.
class poTakeOverFeed
{
public:
    static constexpr int kPositions = 8;
    static constexpr int kChannels = 512;
    static constexpr int kMaskBytes = 64;

    struct Port
    {
        bool m_CanViewOutput = false;
        // Byte 8 of the port's levels message; -1 when the node sends this
        // port no levels.
        int m_WireIndex = -1;
        bool m_LiveLevelsWanted = false;
        bool m_HasSourceLevels = false;
        uint8_t m_Levels[kChannels] = {};
        uint8_t m_Mask[kMaskBytes] = {};
        // Written by the take-over thread only.
        uint8_t m_SentLevels[kChannels] = {};
        uint8_t m_SentMask[kMaskBytes] = {};

        bool HasLevelsChanged() const;
        // Keeps the levels and mask as the frame last sent.
        void MarkSent();
    };

    struct Node
    {
        // Tells the same node apart from one publication to the next; never
        // used as a pointer.
        uintptr_t m_Key = 0;
        uint32_t m_Address = 0;
        std::vector<Port> m_Ports;
    };

    // GUI thread: a new picture of the nodes. Ports keep the frame last
    // sent when their node (by key) was published before.
    void Publish(std::vector<Node> nodes);
    void Clear();

    // The take-over thread's access: the nodes under the held lock.
    class Access
    {
    public:
        explicit Access(poTakeOverFeed& feed) : m_Lock(feed.m_Mutex), m_Nodes(feed.m_Nodes) {}
        std::vector<Node>& Nodes() { return m_Nodes; }

    private:
        std::lock_guard<std::mutex> m_Lock;
        std::vector<Node>& m_Nodes;
    };

    size_t GetNodeCount();

private:
    std::mutex m_Mutex;
    std::vector<Node> m_Nodes;
};
