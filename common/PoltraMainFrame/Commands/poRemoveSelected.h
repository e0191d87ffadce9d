#pragma once

#include <cstddef>

class luPool;

// "Remove Selected Item(s)": every selected object of the pool goes, of
// whatever kind, in pool order. The selected objects first leave the pool's
// list together, then for each in turn the pool's listeners hear of its
// removal (code 6003, the object as client data, while it still exists),
// then it is deleted; its destructor lets go
// of whatever pointed at it (the receive threads' tables, the universes a
// fixture is patched to, the RDM device a fixture is matched to, a node's
// devices, the threads' lists). No question, no undo step, no bulk update.
// GUI thread.
class poRemoveSelected
{
public:
    // The number of objects removed.
    static size_t Run(luPool* pool);
};
