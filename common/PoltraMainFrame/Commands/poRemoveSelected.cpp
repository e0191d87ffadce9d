#include "common/PoltraMainFrame/Commands/poRemoveSelected.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"

#include <vector>

size_t poRemoveSelected::Run(luPool* pool)
{
    if (!pool)
        return 0;
    // One walk of the show finds the selection, and the pool takes it out
    // of its list in one more, however many objects go (taking them out one
    // by one walked the list once for each: thousands of universes of a
    // big show made that a walk of millions of entries).
    std::vector<luObjectWithProperties*> selected;
    for (luObjectWithProperties* object : *pool->GetList())
    {
        if (object->IsSelected())
            selected.push_back(object);
    }
    return pool->RemoveEach(selected, true);
}
