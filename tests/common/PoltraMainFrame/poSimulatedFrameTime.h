#pragma once

#include <functional>

class luSimNode;
class poMainFrame;
class poSimRdmNode8;

// Simulated time for a main window that talks to a simulated node on
// loopback, ticked by the test one timer interval (a simulated 50 ms) at a
// time: before each tick the simulated node answers what the frame sent at
// the last one, and the show's node for it is heard from twice a simulated
// second, as its poll replies would be, so the show keeps it online. The
// event loop does not run, so the frame's own timer adds no tick.
class poSimulatedFrameTime
{
public:
    // The frame, the simulated node and the show's node for it, all the
    // test's; set before the first tick.
    void Watch(poMainFrame* frame, luSimNode* sim, poSimRdmNode8* node);

    void Tick(int ticks = 1);
    // Ticks until the condition holds, at most the simulated milliseconds;
    // whether it held.
    bool TickUntil(const std::function<bool()>& condition, int milliseconds);
    // The ticks so far.
    int GetTicks() const { return m_Ticks; }

    // Run at the end of each Tick call (a test that lets the frame's posted
    // events be dispatched sets it).
    std::function<void()> m_AfterTicks;

private:
    poMainFrame* m_Frame = nullptr;
    luSimNode* m_Sim = nullptr;
    poSimRdmNode8* m_Node = nullptr;
    int m_Ticks = 0;
};
