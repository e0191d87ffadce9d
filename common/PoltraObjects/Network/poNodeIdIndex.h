#pragma once

#include <vector>

class poNetworkItem;
class poVRKNode;

// One port of a node: the node and the port's index in its table.
struct poNodePort
{
    poVRKNode* m_Node;
    int m_Port;
};

// The maker's nodes by node ID, so that a level patched straight to a node
// port finds its nodes without walking the list for every level; and their
// ports by the universes they name, so that a universe hands its output
// only to the ports that may take it.
//
// The nodes by ID are the show pool's network-item index (WithId), which
// every renumbering refiles at once: nothing is rebuilt for them. The ports
// by universe are built on demand from g_NetworkItemList and rebuilt when
// the list changes (its generation or count), when any port's universe
// settings changed, or when Invalidate was called (another list, in
// tests). GUI thread only.
class poNodeIdIndex
{
public:
    // The network items of the show with that ID, in pool order; empty for
    // none. Those that speak the node protocol are the maker's nodes
    // (poVRKNode); the caller skips the others.
    static const std::vector<poNetworkItem*>& FindNodes(int nodeId);
    // The ports of the nodes whose settings name the universe (whatever
    // for), in list and port order; empty for none. A port checks its mode
    // itself when it takes the levels.
    static const std::vector<poNodePort>& FindUniversePorts(int universeNumber, int universeType);
    static void Invalidate();
};
