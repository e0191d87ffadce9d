#include "common/PoltraMainFrame/Commands/poRemoveSelected.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"

#include <vector>

size_t poRemoveSelected::Run(luPool* pool)
{
    if (!pool)
        return 0;
    size_t removed = 0;
    const std::vector<luObjectWithProperties*>& objects = pool->GetList()->GetVector();
    size_t index = 0;
    while (index < objects.size())
    {
        luObjectWithProperties* object = objects[index];
        if (!object->IsSelected())
        {
            ++index;
            continue;
        }
        luObjectWithProperties* next = index + 1 < objects.size() ? objects[index + 1] : nullptr;
        pool->TakeOut(object);
        pool->DropQueuedChanges(object);
        pool->Send(luEVT_POOL_CHANGED, object, luID_POOL_OBJECT_REMOVED, wxEmptyString);
        delete object;
        ++removed;
        if (!next)
            break;
        // A listener or a destructor may have changed the list: go on at
        // the successor, or from the start when it went too (what is left
        // before it is unselected, so nothing is handled twice).
        if (index >= objects.size() || objects[index] != next)
        {
            const long at = pool->GetList()->IndexOf(next);
            index = at < 0 ? 0 : static_cast<size_t>(at);
        }
    }
    return removed;
}
