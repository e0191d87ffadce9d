#include "common/CustomProperties/Port/poPortUniversesWaiting.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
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
    // While a pass runs: the count of universes in the show at which it
    // has made its share.
    bool m_Passing = false;
    size_t m_PassEnd = 0;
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
    // What the pass makes is announced inside one batch: the lists take it
    // in as one bulk update of additions.
    const luPoolBatch batch(g_Pool);
    // The bound counts the show's universes without a walk: the pass ends
    // when that count has grown by its share.
    waiting.m_Passing = true;
    waiting.m_PassEnd = bound.CountInShow() + kMostPerPass;
    // The nodes waiting now get their turn; one refused again, or cut short
    // by the end of the pass, waits anew (its ports put it back), behind
    // those still to come.
    size_t turns = waiting.m_Order.size();
    while (turns-- > 0 && !waiting.m_Order.empty() && bound.HasRoom() && MayMakeAnother())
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
    waiting.m_Passing = false;
}

bool poPortUniversesWaiting::MayMakeAnother()
{
    const Waiting& waiting = TheWaiting();
    return !waiting.m_Passing || poReceivedUniverses::Bound().CountInShow() < waiting.m_PassEnd;
}

size_t poPortUniversesWaiting::GetCount()
{
    return TheWaiting().m_Order.size();
}
