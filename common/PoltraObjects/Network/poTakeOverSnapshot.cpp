/*
 * Copies the live output state of online nodes into plain feed records. Both Build forms gather
 * the poVRKNode items and pass them to BuildFromNodes, which filters them and fills one record per
 * node and one slot per port. The list form keeps the gathered pointers between calls, so an
 * unchanged list is not walked and cast again.
 */
#include "common/PoltraObjects/Network/poTakeOverSnapshot.h"

#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"

#include <algorithm>
#include <cstring>

// The level and mask copies below take their size from the feed's arrays, so a differing port
// frame size would read past the port's data or cut it short.
static_assert(poTakeOverFeed::kChannels == poBasePortProperty::kChannels, "one frame size");
static_assert(poTakeOverFeed::kMaskBytes == poBasePortProperty::kMaskBytes, "one mask size");

void poTakeOverSnapshot::CollectNodes(const luObjectWithPropertiesPool& items, std::vector<poVRKNode*>* nodes)
{
    for (luObjectWithProperties* item : items)
    {
        if (poVRKNode* node = dynamic_cast<poVRKNode*>(item))
            nodes->push_back(node);
    }
}

std::vector<poTakeOverFeed::Node> poTakeOverSnapshot::Build(const luObjectWithPropertiesPool& items)
{
    std::vector<poVRKNode*> nodes;
    CollectNodes(items, &nodes);
    return BuildFromNodes(nodes);
}

std::vector<poTakeOverFeed::Node> poTakeOverSnapshot::Build(const poSingleTypeList& list)
{
    // GUI thread, as the list's changes.
    struct Cache
    {
        const poSingleTypeList* m_List = nullptr;
        // Generations start at 1.
        unsigned m_Generation = 0;
        size_t m_Count = 0;
        std::vector<poVRKNode*> m_Nodes;
    };
    static Cache cache;
    // The cached node pointers are used only while list, generation and count all match; otherwise
    // they are dropped and gathered again before anything follows them.
    if (cache.m_List != &list || cache.m_Generation != list.GetGeneration() || cache.m_Count != list.GetCount())
    {
        cache.m_List = &list;
        cache.m_Generation = list.GetGeneration();
        cache.m_Count = list.GetCount();
        cache.m_Nodes.clear();
        CollectNodes(list.GetList(), &cache.m_Nodes);
    }
    // Status and protocol are tested on every call, not cached, so a node going online or offline
    // shows up without a list change.
    return BuildFromNodes(cache.m_Nodes);
}

std::vector<poTakeOverFeed::Node> poTakeOverSnapshot::BuildFromNodes(const std::vector<poVRKNode*>& candidates)
{
    std::vector<poTakeOverFeed::Node> nodes;
    uint8_t message[poBasePortProperty::kTakeOverSize];
    for (poVRKNode* node : candidates)
    {
        if (!node->SpeaksNodeProtocol() || node->GetStatus() != poITEM_STATUS_ONLINE)
            continue;
        poTakeOverFeed::Node published;
        // The node's address serves as a number that tells nodes apart; it is unique only while
        // the node exists.
        published.m_Key = reinterpret_cast<uintptr_t>(node);
        published.m_Address = node->GetIpAddress();
        const int positions = std::min(node->GetPortCount(), poTakeOverFeed::kPositions);
        published.m_Ports.resize(static_cast<size_t>(positions));
        for (int k = 0; k < positions; ++k)
        {
            poBasePortProperty* port = node->GetPort(k);
            poTakeOverFeed::Port& out = published.m_Ports[static_cast<size_t>(k)];
            // A skipped port keeps its default slot, so the position in m_Ports still equals the
            // port index.
            if (!port || !port->CanViewOutput())
                continue;
            out.m_CanViewOutput = true;
            out.m_LiveLevelsWanted = port->m_LiveLevelsWanted;
            // One buffer serves all ports, so it is cleared to keep bytes of the previous port
            // out. When no message is prepared, m_WireIndex keeps its default.
            std::memset(message, 0, sizeof(message));
            if (node->PrepareDmxMessage(k, message))
                out.m_WireIndex = message[poBasePortProperty::kPortIndexOffset];
            // Must run before the copies below, so that levels, mask and source flag are read
            // after the merge.
            port->MergeLevelSources();
            std::memcpy(out.m_Levels, port->GetTakeOverLevels(), sizeof(out.m_Levels));
            std::memcpy(out.m_Mask, port->GetTakeOverMask(), sizeof(out.m_Mask));
            out.m_HasSourceLevels = port->HasSourceLevels();
        }
        nodes.push_back(std::move(published));
    }
    return nodes;
}
