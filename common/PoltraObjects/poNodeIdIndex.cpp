/*
 * Keeps one map from node ID to nodes and answers FindNodes from it. Each lookup compares the
 * list's pointer, generation and count with those of the last build, rebuilds on a difference, and
 * then checks the IDs of the nodes it found. The returned reference leads into the map or to a
 * shared empty vector, so use it before the next lookup, which may clear the map.
 */
#include "common/PoltraObjects/poNodeIdIndex.h"

#include "common/PoltraMainFrame/poGlobals.h"
#include "common/PoltraObjects/poSingleTypeList.h"
#include "common/PoltraObjects/poVRKNode.h"

#include <unordered_map>

namespace
{
struct Index
{
    const poSingleTypeList* m_List = nullptr;
    unsigned m_Generation = 0;
    size_t m_Count = 0;
    bool m_Valid = false;
    std::unordered_map<int, std::vector<poVRKNode*>> m_Nodes;
};

Index& TheIndex()
{
    static Index index;
    return index;
}

// Needs a list that is not null; FindNodes checks that first.
bool IsCurrent(const Index& index)
{
    return index.m_Valid && index.m_List == g_NetworkItemList &&
           index.m_Generation == g_NetworkItemList->GetGeneration() &&
           index.m_Count == g_NetworkItemList->GetCount();
}

void Rebuild(Index& index)
{
    index.m_Nodes.clear();
    index.m_List = g_NetworkItemList;
    index.m_Generation = g_NetworkItemList->GetGeneration();
    index.m_Count = g_NetworkItemList->GetCount();
    index.m_Valid = true;
    for (luObjectWithProperties* object : g_NetworkItemList->GetList())
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(object);
        if (node && node->SpeaksNodeProtocol())
            index.m_Nodes[static_cast<int>(node->GetId())].push_back(node);
    }
}
} // namespace

const std::vector<poVRKNode*>& poNodeIdIndex::FindNodes(int nodeId)
{
    static const std::vector<poVRKNode*> kNone;
    if (!g_NetworkItemList)
        return kNone;
    Index& index = TheIndex();
    if (!IsCurrent(index))
        Rebuild(index);
    auto it = index.m_Nodes.find(nodeId);
    if (it == index.m_Nodes.end())
        return kNone;
    for (const poVRKNode* node : it->second)
    {
        // If a node filed under 7 now has ID 9, the map is rebuilt. That clears the entry the
        // iterator pointed to, so the search is repeated.
        if (static_cast<int>(node->GetId()) != nodeId)
        {
            Rebuild(index);
            it = index.m_Nodes.find(nodeId);
            return it == index.m_Nodes.end() ? kNone : it->second;
        }
    }
    return it->second;
}

void poNodeIdIndex::Invalidate()
{
    TheIndex().m_Valid = false;
}
