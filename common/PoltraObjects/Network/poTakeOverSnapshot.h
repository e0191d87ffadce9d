#pragma once

#include "common/Socket/Node/poTakeOverFeed.h"

#include <vector>

class luObjectWithPropertiesPool;
class poSingleTypeList;
class poVRKNode;

// The picture of the show that the take-over thread sends from, taken on
// the GUI thread: for every online maker node of the items its address and,
// for each port that shows output, the port's index on the wire, whether a
// view wants live levels, and the merged levels and mask. The thread gets
// plain data and never reaches a node, a port or the program's settings.
class poTakeOverSnapshot
{
public:
    static std::vector<poTakeOverFeed::Node> Build(const luObjectWithPropertiesPool& items);
    // The same from the "Network Item" list: which of its items are maker
    // nodes is worked out again only when the list changed (its generation
    // or count), not for each of a hundred items twenty times a second.
    static std::vector<poTakeOverFeed::Node> Build(const poSingleTypeList& list);

private:
    static std::vector<poTakeOverFeed::Node> BuildFromNodes(const std::vector<poVRKNode*>& nodes);
    static void CollectNodes(const luObjectWithPropertiesPool& items, std::vector<poVRKNode*>* nodes);
};
