#pragma once

#include <wx/string.h>

class luPool;

// "Get File Info": what the open show holds, counted in one pass over the
// pool by each object's description: universes in total and per protocol,
// network items and those recognised as the maker's (an "Item Type" other
// than "Unknown"), fixtures and the channels all their patch parts take.
class poFileInfo
{
public:
    static wxString BuildText(const luPool& pool);
};
