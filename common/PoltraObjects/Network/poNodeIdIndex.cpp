/*
 * Answers two lookups for level output: network items by node ID and node ports by universe. The
 * ID lookup is passed on to the pool's own index and keeps nothing here. The port lookup uses one
 * static map, filled on first use and checked against a recorded source state at every query, so a
 * change in the list or in port settings costs one rebuild at the next query.
 */
#include "common/PoltraObjects/Network/poNodeIdIndex.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItemIndex.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace
{
// What a lookup was built from; a lookup is current while it matches.
struct Source
{
    const poSingleTypeList* m_List = nullptr;
    unsigned m_Generation = 0;
    size_t m_Count = 0;
    unsigned m_PortChanges = 0;
    bool m_Valid = false;

    bool IsCurrent() const
    {
        // Needs a non-null g_NetworkItemList, which FindUniversePorts checks first. The order
        // matters too: m_Valid is false before the first Take, and the stored list pointer is only
        // compared, not followed.
        return m_Valid && m_List == g_NetworkItemList && m_Generation == g_NetworkItemList->GetGeneration() &&
               m_Count == g_NetworkItemList->GetCount() &&
               m_PortChanges == poBasePortProperty::s_UniverseSettingsChanges;
    }
    void Take()
    {
        m_List = g_NetworkItemList;
        m_Generation = g_NetworkItemList->GetGeneration();
        m_Count = g_NetworkItemList->GetCount();
        m_PortChanges = poBasePortProperty::s_UniverseSettingsChanges;
        m_Valid = true;
    }
};

struct Index
{
    Source m_PortSource;
    std::unordered_map<int64_t, std::vector<poNodePort>> m_Ports;
};

Index& TheIndex()
{
    static Index index;
    return index;
}

int64_t UniverseKey(int number, int type)
{
    // Type in the upper 32 bits, number in the lower: type 1, number 5 gives 0x100000005. The
    // unsigned cast stops a negative number from sign-extending over the type.
    return (static_cast<int64_t>(type) << 32) | static_cast<uint32_t>(number);
}

template <typename Visit> void ForEachNode(Visit visit)
{
    for (luObjectWithProperties* object : g_NetworkItemList->GetList())
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(object);
        if (node && node->SpeaksNodeProtocol())
            visit(node);
    }
}

void RebuildPorts(Index& index)
{
    index.m_Ports.clear();
    index.m_PortSource.Take();
    std::vector<poPortUniverse> universes;
    ForEachNode(
        [&](poVRKNode* node)
        {
            for (int p = 0; p < node->GetPortCount(); ++p)
            {
                universes.clear();
                node->GetPort(p)->GetUniverses(universes);
                for (size_t u = 0; u < universes.size(); ++u)
                {
                    // Searches only the entries before u. For a port naming A, A, B the second A
                    // finds the first and is skipped, so the port is filed once under A and once
                    // under B.
                    const poPortUniverse& universe = universes[u];
                    // Once per port, however many settings name the universe.
                    if (!universe.IsSet() ||
                        std::find(universes.begin(), universes.begin() + static_cast<long>(u), universe) !=
                            universes.begin() + static_cast<long>(u))
                        continue;
                    index.m_Ports[UniverseKey(universe.m_Number, universe.m_Type)].push_back({node, p});
                }
            }
        });
}
} // namespace

const std::vector<poNetworkItem*>& poNodeIdIndex::FindNodes(int nodeId)
{
    static const std::vector<poNetworkItem*> kNone;
    const poNetworkItemIndex* index = poNetworkItemIndex::Of(g_Pool);
    if (!index || nodeId < 0)
        return kNone;
    return index->WithId(static_cast<uint32_t>(nodeId));
}

const std::vector<poNodePort>& poNodeIdIndex::FindUniversePorts(int universeNumber, int universeType)
{
    static const std::vector<poNodePort> kNone;
    if (!g_NetworkItemList)
        return kNone;
    Index& index = TheIndex();
    if (!index.m_PortSource.IsCurrent())
        RebuildPorts(index);
    const auto it = index.m_Ports.find(UniverseKey(universeNumber, universeType));
    // The reference points into the map, and a later rebuild clears it. Use the result before the
    // list or port settings change, and do not store it.
    return it == index.m_Ports.end() ? kNone : it->second;
}

void poNodeIdIndex::Invalidate()
{
    TheIndex().m_PortSource.m_Valid = false;
}
