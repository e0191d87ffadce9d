// The universe view at 1920 × 1080 over a universe whose 512 channels change
// at 44 Hz, sent by a simulated Art-Net console on loopback through the
// program's own receiver: the change detection of one view tick, a Channel
// and a Fixture mode repaint, a History mode repaint with a full log (300 s
// at 44 Hz), the frames the receiver took against those sent while the
// view ran, and the memory of the pause snapshot. Run from the optimised
// build under Xvfb:
//   xvfb-run -a -s "-screen 0 2000x1200x24" build/run/bench/bench_universe_view
#include "bench/poBenchWindowsMain.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/poStandInFixture.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Measures a universe canvas fed by real network traffic. One lazily built Setup is shared by the
// benchmarks: it owns the pool, the universe with its prefilled log, the receive thread and the
// window, so the mode and the log carry over from one benchmark to the next. The traffic
// benchmarks pick a mode, start the sender thread, time the view on the calling thread, then stop
// the sender and report counter differences. The pause benchmark works on the stored log without a
// sender. The setup has to be deleted while the toolkit is still running.
const int kWidth = 1920;
const int kHeight = 1080;
const int kLogSeconds = 300;
const int kFramesPerSecond = 44;

// The levels of frame n: every channel moves.
std::vector<uint8_t> FrameLevels(int n)
{
    // Each step of n adds 3 to a channel modulo 256, so two successive frames differ in all 512
    // channels. Channel index 10 in frame 100 gets 300 + 70 = 370, which wraps to 114.
    std::vector<uint8_t> levels(512);
    for (int c = 0; c < 512; ++c)
        levels[static_cast<size_t>(c)] = static_cast<uint8_t>((n * 3 + c * 7) & 0xFF);
    return levels;
}

// The members depend on their declaration order: the pool comes before the two lists that take its
// address, and the event sink and the socket come before the thread that holds pointers to them.
// The constructor sets the program's globals and the destructor clears them, so only one Setup may
// exist at a time.
struct Setup
{
    Setup() : m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool)
    {
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;
        m_Universe = new poUniverse;
        m_Universe->SetName("Stage");
        m_Universe->SetUniverseType(poUNIVERSE_TYPE_ARTNET);
        m_Universe->SetUniverseId(1);
        m_Universe->ApplyType();
        m_Universe->SetLogging(true, kLogSeconds);
        m_Pool.Add(m_Universe, true);
        // 42 fixtures of 12 channels, patched one after the other.
        poMultiPatchProperty::InstallUniverseHooks();
        for (int i = 0; i < 42; ++i)
        {
            poStandInFixture* fixture = new poStandInFixture(poStandInFixture::Names("All"), {12},
                                                             static_cast<unsigned>(i + 1));
            m_Pool.Add(fixture, false);
            // Start addresses step by 12: i = 0 gives a01.1 and i = 41 gives a01.493. The last
            // fixture ends at channel 504, which leaves 505 to 512 unpatched.
            fixture->GetPatch()->SetPatchFromText(wxString::Format("a01.%d", 1 + 12 * i), nullptr, nullptr);
        }
        // A full log: 300 s of frames, 44 a second.
        for (int n = 0; n < kLogSeconds * kFramesPerSecond; ++n)
        {
            // The clock is moved by hand, so the log fills without waiting in real time. 13,200
            // steps of 22 ms make 290.4 s, which stays inside the 300 s given to SetLogging.
            poUniverseTimer::AdvanceClock(22);
            const std::vector<uint8_t> levels = FrameLevels(n);
            m_Universe->ReceiveData(levels.data(), 512, 0x7F000001, poUniverse::ArtNetTimeout, 0, -1);
        }
        m_Universe->OnTick(1000);

        m_Socket.reset(new poArtNetSocket(nullptr, 0));
        m_Socket->Init(0);
        m_Thread.reset(new poArtNetReceiveThread(&m_Sink, m_Socket.get()));
        m_Thread->Start();

        m_Frame = new wxFrame(nullptr, wxID_ANY, "Universe view", wxPoint(0, 0), wxSize(kWidth, kHeight));
        m_Frame->SetClientSize(kWidth, kHeight);
        m_View = new poUniverseCanvas(m_Frame, wxID_ANY, "Stage", m_Universe);
        m_Frame->Show();
        m_View->SetSize(0, 0, kWidth, kHeight);
        wxTheApp->ProcessIdle();
        m_View->Relayout();
    }

    ~Setup()
    {
        StopSending();
        // Destroy only queues a top-level window for deletion, and the idle pass carries it out.
        // The canvas goes with its frame, and this has to happen before the pool is cleared,
        // because the canvas was given a pointer to the universe.
        m_Frame->Destroy();
        wxTheApp->ProcessIdle();
        // The thread goes before the socket, whose raw pointer it was given.
        m_Thread.reset();
        m_Socket.reset();
        m_Pool.Clear(true, true, false);
        m_Pool.ClearReferences();
        g_Pool = nullptr;
        g_UniverseList = nullptr;
        g_NetworkItemList = nullptr;
    }

    // The console sends at 44 Hz until stopped.
    void StartSending()
    {
        // Reset before the thread starts, since an earlier StopSending leaves the flag true and
        // the loop would end at once. Each start needs a StopSending before the next one:
        // assigning to a std::thread that is still joinable terminates the program.
        m_Stop = false;
        m_Sender = std::thread(
            [this]
            {
                luSimArtNetSender console(m_Socket->GetLocalPort());
                auto next = std::chrono::steady_clock::now();
                for (int n = 0; !m_Stop.load(); ++n)
                {
                    if (console.SendDmx(0x0001, static_cast<uint8_t>(n), FrameLevels(n)))
                        m_Sent.fetch_add(1);
                    // The deadline advances from the previous deadline and not from the present
                    // time, so the cost of sending does not slow the rate. The integer division
                    // gives 22,727 us per frame.
                    next += std::chrono::microseconds(1000000 / kFramesPerSecond);
                    std::this_thread::sleep_until(next);
                }
            });
    }

    // May be called with no sender running, as the destructor does; the joinable test covers that.
    // Otherwise it blocks until the loop wakes from its current sleep, about one frame at most.
    void StopSending()
    {
        m_Stop = true;
        if (m_Sender.joinable())
            m_Sender.join();
    }

    // One repaint of the whole view.
    void Paint()
    {
        wxMemoryDC dc(m_Bitmap);
        // Declared after the DC so that it is destroyed first, while the bitmap is still selected.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        m_View->PaintView(gc.get(), kWidth, kHeight);
    }

    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_Items;
    poUniverse* m_Universe = nullptr;
    wxEvtHandler m_Sink;
    std::unique_ptr<poArtNetSocket> m_Socket;
    std::unique_ptr<poArtNetReceiveThread> m_Thread;
    wxFrame* m_Frame = nullptr;
    poUniverseCanvas* m_View = nullptr;
    wxBitmap m_Bitmap{kWidth, kHeight, 24};
    std::thread m_Sender;
    std::atomic<bool> m_Stop{false};
    std::atomic<uint64_t> m_Sent{0};
};

// A plain pointer and not a static object, so that DeleteSetup can choose the moment of
// destruction.
Setup* g_Setup = nullptr;

Setup& TheSetup()
{
    if (!g_Setup)
        g_Setup = new Setup;
    return *g_Setup;
}

// The receive thread is stopped before the toolkit goes: left running, the
// toolkit's shutdown waits for it for ever.
void DeleteSetup()
{
    delete g_Setup;
    g_Setup = nullptr;
}

void SetMode(Setup& setup, int id)
{
    setup.m_View->OnMenuCommand(id);
}

void BM_ChangeDetectionPerTick(benchmark::State& state)
{
    Setup& setup = TheSetup();
    SetMode(setup, poUniverseCanvas::ID_MODE_CHANNEL);
    setup.StartSending();
    // Both counters run on across benchmarks and repeated calls, so only the differences from here
    // belong to this run.
    const uint64_t framesBefore = setup.m_Thread->GetFrameCount();
    const uint64_t sentBefore = setup.m_Sent.load();
    int changed = 0;
    for (auto _ : state)
        changed += setup.m_View->Tick();
    // Long enough for the receiver to have taken what was sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    setup.StopSending();
    // Gives the receiver time to take the last frames sent before its counter is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state.counters["ticks_with_change"] = changed;
    state.counters["frames_sent"] = static_cast<double>(setup.m_Sent.load() - sentBefore);
    state.counters["frames_received"] = static_cast<double>(setup.m_Thread->GetFrameCount() - framesBefore);
}
BENCHMARK(BM_ChangeDetectionPerTick)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void Repaint(benchmark::State& state, int mode)
{
    Setup& setup = TheSetup();
    SetMode(setup, mode);
    setup.StartSending();
    const uint64_t framesBefore = setup.m_Thread->GetFrameCount();
    const uint64_t sentBefore = setup.m_Sent.load();
    // The timed part covers the tick as well as the painting, so the result is the cost of both.
    for (auto _ : state)
    {
        setup.m_View->Tick();
        setup.Paint();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    setup.StopSending();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state.counters["frames_sent"] = static_cast<double>(setup.m_Sent.load() - sentBefore);
    state.counters["frames_received"] = static_cast<double>(setup.m_Thread->GetFrameCount() - framesBefore);
    state.counters["log_entries"] = setup.m_Universe->GetLogCount();
}

void BM_ChannelRepaint(benchmark::State& state)
{
    Repaint(state, poUniverseCanvas::ID_MODE_CHANNEL);
}
BENCHMARK(BM_ChannelRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FixtureRepaint(benchmark::State& state)
{
    Repaint(state, poUniverseCanvas::ID_MODE_FIXTURE);
}
BENCHMARK(BM_FixtureRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_HistoryRepaintFullLog(benchmark::State& state)
{
    Repaint(state, poUniverseCanvas::ID_MODE_HISTORY);
}
BENCHMARK(BM_HistoryRepaintFullLog)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PauseSnapshot(benchmark::State& state)
{
    Setup& setup = TheSetup();
    SetMode(setup, poUniverseCanvas::ID_MODE_HISTORY);
    for (auto _ : state)
    {
        // The first press is timed and takes the snapshot. The second, untimed, releases it, so
        // that each iteration starts unpaused; the counters are read in between, while the
        // snapshot exists.
        setup.m_View->OnButton(poUniverseCanvas::BUTTON_PAUSE);
        state.PauseTiming();
        state.counters["snapshot_MB"] = setup.m_View->GetData().GetSnapshotBytes() / 1e6;
        state.counters["snapshot_entries"] = static_cast<double>(setup.m_View->GetData().GetSnapshotCount());
        setup.m_View->OnButton(poUniverseCanvas::BUTTON_PAUSE);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PauseSnapshot)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

int main(int argc, char** argv)
{
    // DeleteSetup is handed over as a callback because the destructor of Setup still needs
    // wxTheApp.
    return poRunBenchmarksWithWindows(argc, argv, DeleteSetup);
}
