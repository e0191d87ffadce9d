/*
 * Steps the simulated node and the frame by the same interval, with no real time passing.
 */
#include "tests/common/PoltraMainFrame/poSimulatedFrameTime.h"

#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poSimRdmNode8.h"
#include "tests/support/luSimNode.h"

void poSimulatedFrameTime::Watch(poMainFrame* frame, luSimNode* sim, poSimRdmNode8* node)
{
    m_Frame = frame;
    m_Sim = sim;
    m_Node = node;
}

void poSimulatedFrameTime::Tick(int ticks)
{
    for (int tick = 0; tick < ticks; ++tick)
    {
        m_Sim->Process(poMainFrame::kTimerInterval);
        // The count carries over between calls, so ten single ticks renew the node as Tick(10)
        // does.
        if (++m_Ticks % 10 == 0)
            m_Node->Heard();
        m_Frame->OnTick(poMainFrame::kTimerInterval);
    }
    if (m_AfterTicks)
        m_AfterTicks();
}

bool poSimulatedFrameTime::TickUntil(const std::function<bool()>& condition, int milliseconds)
{
    // A limit between two ticks rounds up: at 50 ms a tick, 120 allows three.
    for (int elapsed = 0; elapsed < milliseconds; elapsed += poMainFrame::kTimerInterval)
    {
        if (condition())
            return true;
        Tick();
    }
    // The last tick may have met the condition after the loop's final check.
    return condition();
}
