/*
 * Keeps a list of nodes that is replaced as a whole, under the mutex that guards every access to
 * it here. Ports hold the levels and mask last sent beside the current ones, and Publish carries
 * the sent ones over by node key, so that a new list does not make unchanged ports look changed.
 */
#include "common/Socket/Node/poTakeOverFeed.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

bool poTakeOverFeed::Port::HasLevelsChanged() const
{
    return std::memcmp(m_Mask, m_SentMask, sizeof(m_Mask)) != 0 ||
           std::memcmp(m_Levels, m_SentLevels, sizeof(m_Levels)) != 0;
}

void poTakeOverFeed::Port::MarkSent()
{
    std::memcpy(m_SentLevels, m_Levels, sizeof(m_SentLevels));
    std::memcpy(m_SentMask, m_Mask, sizeof(m_SentMask));
}

void poTakeOverFeed::Publish(std::vector<Node> nodes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::unordered_map<uintptr_t, const Node*> previous;
    for (const Node& node : m_Nodes)
        previous[node.m_Key] = &node;
    for (Node& node : nodes)
    {
        const auto found = previous.find(node.m_Key);
        if (found == previous.end())
            continue;
        const std::vector<Port>& before = found->second->m_Ports;
        // Ports are paired by position; additional ones keep the sent values they came with.
        for (size_t k = 0; k < node.m_Ports.size() && k < before.size(); ++k)
        {
            std::memcpy(node.m_Ports[k].m_SentLevels, before[k].m_SentLevels, sizeof(before[k].m_SentLevels));
            std::memcpy(node.m_Ports[k].m_SentMask, before[k].m_SentMask, sizeof(before[k].m_SentMask));
        }
    }
    // Must come last, as the map points into the old list.
    m_Nodes.swap(nodes);
}

void poTakeOverFeed::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Nodes.clear();
}

size_t poTakeOverFeed::GetNodeCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Nodes.size();
}
