#pragma once

#include <vector>

class poVRKNode;

// The maker's nodes of the "Network Item" list by node ID, so that a level
// patched straight to a node port finds its nodes without walking the list
// for every level. Built on demand from g_NetworkItemList and rebuilt when
// the list changes (its generation or count), when Invalidate was called
// (the main timer does it every tick, so a renumbered node is found on the
// next tick at the latest), or when a node found no longer has the ID.
// GUI thread only.
class poNodeIdIndex
{
public:
    // The nodes that speak the node protocol and carry that ID, in list
    // order; empty for none.
    static const std::vector<poVRKNode*>& FindNodes(int nodeId);
    static void Invalidate();
};
