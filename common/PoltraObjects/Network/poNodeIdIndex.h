#pragma once

#include <vector>

class poVRKNode;

// One port of a node: the node and the port's index in its table.
struct poNodePort
{
    poVRKNode* m_Node;
    int m_Port;
};

// The maker's nodes of the "Network Item" list by node ID, so that a level
// patched straight to a node port finds its nodes without walking the list
// for every level; and their ports by the universes they name, so that a
// universe hands its output only to the ports that may take it. Built on
// demand from g_NetworkItemList and rebuilt when the list changes (its
// generation or count), when Invalidate was called (the main timer does it
// every tick, so a renumbered node is found on the next tick at the
// latest), or when a node found no longer has the ID; the ports by universe
// also when any port's universe settings changed. GUI thread only.
class poNodeIdIndex
{
public:
    // The nodes that speak the node protocol and carry that ID, in list
    // order; empty for none.
    static const std::vector<poVRKNode*>& FindNodes(int nodeId);
    // The ports of those nodes whose settings name the universe (whatever
    // for), in list and port order; empty for none. A port checks its mode
    // itself when it takes the levels.
    static const std::vector<poNodePort>& FindUniversePorts(int universeNumber, int universeType);
    static void Invalidate();
};
