#include "common/CustomProperties/Port/poPortUniversesWaiting.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poReceivedUniverses.h"

#include <deque>
#include <unordered_set>
#include <utility>

namespace
{
struct Waiting
{
    // In the order they were refused; m_Owners tells at once whether a
    // node waits.
    std::deque<luObjectWithProperties*> m_Order;
    std::unordered_set<luObjectWithProperties*> m_Owners;
};

Waiting& TheWaiting()
{
    static Waiting waiting;
    return waiting;
}
} // namespace

void poPortUniversesWaiting::Wait(luObjectWithProperties* owner)
{
    Waiting& waiting = TheWaiting();
    if (!owner || waiting.m_Owners.size() >= kMostWaiting || !waiting.m_Owners.insert(owner).second)
        return;
    waiting.m_Order.push_back(owner);
}

void poPortUniversesWaiting::Forget(luObjectWithProperties* owner)
{
    Waiting& waiting = TheWaiting();
    if (!owner || waiting.m_Owners.erase(owner) == 0)
        return;
    for (auto it = waiting.m_Order.begin(); it != waiting.m_Order.end(); ++it)
    {
        if (*it == owner)
        {
            waiting.m_Order.erase(it);
            break;
        }
    }
}

void poPortUniversesWaiting::MakeOnceThereIsRoom()
{
    Waiting& waiting = TheWaiting();
    poCreationBound& bound = poReceivedUniverses::Bound();
    if (waiting.m_Order.empty() || !bound.HasRoom())
        return;
    const poCreationBound::Retry retry(bound);
    // The nodes waiting now get their turn; one refused again waits anew
    // (its ports put it back), behind those still to come.
    size_t turns = waiting.m_Order.size();
    while (turns-- > 0 && !waiting.m_Order.empty() && bound.HasRoom())
    {
        luObjectWithProperties* owner = waiting.m_Order.front();
        waiting.m_Order.pop_front();
        waiting.m_Owners.erase(owner);
        if (!g_Pool || !g_Pool->Contains(owner))
            continue;
        for (luProperty* property : owner->GetPropertyList())
        {
            if (poBasePortProperty* port = dynamic_cast<poBasePortProperty*>(property))
                port->RetryRefusedUniverses();
        }
    }
}

size_t poPortUniversesWaiting::GetCount()
{
    return TheWaiting().m_Order.size();
}
