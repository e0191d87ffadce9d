#include "Platform/luIdleEventFilter.h"
#include "Platform/luLoopTimer.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

namespace
{
// Runs a loop of the toolkit's own until the condition holds (or two
// seconds passed), counting the idle passes it made meanwhile. Unlike the
// tests' loop helpers it makes no idle pass of its own.
struct LoopRun
{
    int m_Idle = 0;

    void Run(const std::function<bool()>& done)
    {
        wxGUIEventLoop loop;
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
        guard.StartOnce(2000);
        // The check's own ticks start idle passes too: it looks rarely.
        wxTimer check;
        check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (done())
                loop.Exit();
        });
        check.Start(250);
        wxTheApp->Bind(wxEVT_IDLE, &LoopRun::OnIdle, this);
        loop.Run();
        wxTheApp->Unbind(wxEVT_IDLE, &LoopRun::OnIdle, this);
    }
    void OnIdle(wxIdleEvent& event)
    {
        ++m_Idle;
        event.Skip();
    }
};
} // namespace

TEST(luLoopTimer, ATickMayStopOrRestartItsTimer)
{
    int ticks = 0;
    luLoopTimer* self = nullptr;
    luLoopTimer timer([&] {
        ++ticks;
        if (ticks == 3)
            self->Start(5); // restarted: goes on at the new interval
        if (ticks == 6)
            self->Stop();
    });
    self = &timer;
    EXPECT_FALSE(timer.IsRunning());
    timer.Start(5);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(5, timer.GetInterval());
    luRunEventLoopUntil([&] { return ticks >= 6; }, 2000);
    luRunEventLoopFor(50);
    EXPECT_EQ(6, ticks);
    EXPECT_FALSE(timer.IsRunning());

    // A timer destroyed while running ticks no more.
    {
        luLoopTimer gone([&] { ++ticks; });
        gone.Start(1);
    }
    luRunEventLoopFor(30);
    EXPECT_EQ(6, ticks);
}

// The filter changes the idle mode of the whole test program: these run in
// a process each.
TEST(luLoopTimerAlone, WithoutTheFilterEveryTickMakesAnIdlePass)
{
    int ticks = 0;
    luLoopTimer timer([&] { ++ticks; });
    timer.Start(10);
    LoopRun run;
    run.Run([&] { return ticks >= 30; });
    timer.Stop();
    ASSERT_GE(ticks, 30);
    EXPECT_GE(run.m_Idle, ticks / 2) << ticks << " ticks";
}

TEST(luLoopTimerAlone, OnlyATickThatHandledAnEventMakesAnIdlePass)
{
    luIdleEventFilter::Install();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Ticks");
    int notices = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++notices; });

    // Quiet ticks: the passes come from the check's few ticks only.
    int ticks = 0;
    luLoopTimer quiet([&] { ++ticks; });
    quiet.Start(10);
    LoopRun still;
    still.Run([&] { return ticks >= 40; });
    quiet.Stop();
    ASSERT_GE(ticks, 40);
    EXPECT_LT(still.m_Idle, ticks / 4) << ticks << " ticks";

    // Ticks that tell a window something: a pass after each.
    ticks = 0;
    luLoopTimer telling([&] {
        ++ticks;
        wxCommandEvent notice(wxEVT_MENU, wxID_ANY);
        frame->ProcessWindowEvent(notice);
    });
    telling.Start(10);
    LoopRun busy;
    busy.Run([&] { return ticks >= 40; });
    telling.Stop();
    ASSERT_GE(ticks, 40);
    EXPECT_EQ(ticks, notices);
    EXPECT_GE(busy.m_Idle, ticks / 2) << ticks << " ticks";

    frame->Destroy();
    luProcessPendingEvents();
}
