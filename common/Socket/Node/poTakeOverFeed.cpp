#include "common/Socket/Node/poTakeOverFeed.h"

#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

static_assert(poTakeOverFeed::kChannels == poBasePortProperty::kChannels, "one frame size");
static_assert(poTakeOverFeed::kMaskBytes == poBasePortProperty::kMaskBytes, "one mask size");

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

void poTakeOverFeed::Publish(const luObjectWithPropertiesPool& items)
{
    std::vector<Node> nodes;
    uint8_t message[poBasePortProperty::kTakeOverSize];
    for (luObjectWithProperties* item : items)
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(item);
        if (!node || !node->SpeaksNodeProtocol() || node->GetStatus() != poITEM_STATUS_ONLINE)
            continue;
        Node published;
        published.m_Key = reinterpret_cast<uintptr_t>(node);
        published.m_Address = node->GetIpAddress();
        const int positions = std::min(node->GetPortCount(), kPositions);
        published.m_Ports.resize(static_cast<size_t>(positions));
        for (int k = 0; k < positions; ++k)
        {
            poBasePortProperty* port = node->GetPort(k);
            Port& out = published.m_Ports[static_cast<size_t>(k)];
            if (!port || !port->CanViewOutput())
                continue;
            out.m_CanViewOutput = true;
            out.m_LiveLevelsWanted = port->m_LiveLevelsWanted;
            std::memset(message, 0, sizeof(message));
            if (node->PrepareDmxMessage(k, message))
                out.m_WireIndex = message[poBasePortProperty::kPortIndexOffset];
            port->MergeLevelSources();
            std::memcpy(out.m_Levels, port->GetTakeOverLevels(), sizeof(out.m_Levels));
            std::memcpy(out.m_Mask, port->GetTakeOverMask(), sizeof(out.m_Mask));
            out.m_HasSourceLevels = port->HasSourceLevels();
        }
        nodes.push_back(std::move(published));
    }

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
        for (size_t k = 0; k < node.m_Ports.size() && k < before.size(); ++k)
        {
            std::memcpy(node.m_Ports[k].m_SentLevels, before[k].m_SentLevels, sizeof(before[k].m_SentLevels));
            std::memcpy(node.m_Ports[k].m_SentMask, before[k].m_SentMask, sizeof(before[k].m_SentMask));
        }
    }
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
