#pragma once

#include "common/Socket/Node/poTakeOverFeed.h"

#include <vector>

class luObjectWithPropertiesPool;

// The picture of the show that the take-over thread sends from, taken on
// the GUI thread: for every online maker node of the items its address and,
// for each port that shows output, the port's index on the wire, whether a
// view wants live levels, and the merged levels and mask. The thread gets
// plain data and never reaches a node, a port or the program's settings.
class poTakeOverSnapshot
{
public:
    static std::vector<poTakeOverFeed::Node> Build(const luObjectWithPropertiesPool& items);
};
