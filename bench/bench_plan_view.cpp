// The plan view of a big show at 1920 × 1080: 10,000 fixtures, 100 nodes,
// 100 universes and 200 drawings. Frames drawn at rest, during a zoom
// movement and during a drag of 100 fixtures; the scene picture rendered
// with everything in view and at zoom 1, again in place and at a new
// place; a click on empty space; a band
// over all 10,000; the memory the show and the view take. Run from the
// optimised build under Xvfb:
//   xvfb-run -a -s "-screen 0 2000x1200x24" build/run/bench/bench_plan_view
#include "bench/poBenchLibrary.h"
#include "bench/poBenchWindowsMain.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Drawing/poDrawObjectCircel.h"
#include "common/PoltraObjects/Drawing/poDrawObjectConnection.h"
#include "common/PoltraObjects/Drawing/poDrawObjectLine.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "common/PoltraObjects/Drawing/poDrawObjectText.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poPlanView.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/timer.h>

#include <malloc.h>

#include <memory>
#include <vector>

namespace
{
// The canvas, the view's client area and the picture that Frame() paints into all take this one
// size, so a timed frame covers the whole canvas.
const int kWidth = 1920;
const int kHeight = 1080;
// BM_DragFrame picks fixtures by index up to 5050 + 9 + 9 * 100 = 5959, so fewer than 5,960 would
// read past the end of m_Fixtures.
const int kFixtures = 10000;
const int kNodes = 100;
const int kUniverses = 100;
const int kDrawings = 200;
// The names here must match the GetLibFixture("Bench", "Spot", "Basic") call in the constructor of
// Show.
const char kLibrary[] = "manufacturer = Bench\nfixture = Spot, Basic\nparameter = Intensity\nparameter = Pan\n";

// Bytes the program holds now: uordblks counts blocks inside malloc's arenas, hblkhd the large
// blocks malloc maps on their own. Without the second, big buffers would be missing from the
// figures.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The show, its window and the steps the benchmarks share. The constructor fills the pool, opens
// the view and measures both; View() then gives a benchmark a known starting state, Mouse() feeds
// input to the canvas and Frame() paints. The global pointers lead to members of this object, so
// it must outlive everything that uses them.
struct Show
{
    Show() : m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool)
    {
        m_Library.reset(poBenchInstallLibrary("bench_plan_view", kLibrary, &m_Folder));
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;
        g_UndoController = &m_Undo;
        // Taken after the library is installed, so show_MB leaves the library out.
        const size_t before = HeapInUse();
        m_Pool.BeginUpdate();
        poLibFixture* spot = m_Library->GetLibFixture("Bench", "Spot", "Basic");
        // Fixtures on a 100 × 100 grid, 60 units apart, about the origin.
        for (int i = 0; i < kFixtures; ++i)
        {
            poFixture* fixture = new poFixture;
            fixture->SetLibFixture(spot);
            // The flags are cleared before the number is given. The numbers are distinct anyway,
            // as each is i + 1.
            fixture->GetIdProperty().SetFlags(0);
            fixture->SetFixtureId(static_cast<unsigned>(i + 1));
            // Fixture 0 stands at (-3000, -3000), fixture 9,999 at (2940, 2940). Fixture 5,050 is
            // column 50, row 50, and so exactly at the origin, where BM_DragFrame takes hold of
            // it.
            fixture->SetPosition(static_cast<float>((i % 100) * 60 - 3000), static_cast<float>((i / 100) * 60 - 3000),
                                 false);
            m_Pool.Add(fixture, false);
            m_Fixtures.push_back(fixture);
        }
        // The universes first, so that the nodes' outputs carry them rather
        // than making universes of their own: the show holds 100.
        for (int u = 0; u < kUniverses; ++u)
        {
            poUniverse* universe = new poUniverse;
            universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
            universe->SetUniverseId(static_cast<uint32_t>(u + 1));
            universe->ApplyType();
            universe->SetPosition(static_cast<float>(u * 60 - 3000), -3400, false);
            m_Pool.Add(universe, false);
        }
        // Each node's eight outputs carry eight of those universes.
        for (int n = 0; n < kNodes; ++n)
        {
            poVRKNode8* node = new poVRKNode8;
            node->GetIdProperty().SetValue(static_cast<uint32_t>(n + 1));
            // The first universe runs 1, 9, 17 up to 89 and starts again at 1 with node 12. The
            // modulus of 12 keeps the last block at 89 to 96; a thirteenth would reach 104, past
            // the 100 universes made above.
            node->ApplyPortMacro(2, 8 * (n % 12) + 1, poUNIVERSE_TYPE_SACN);
            node->SetPosition(static_cast<float>(n * 60 - 3000), -3300, false);
            m_Pool.Add(node, false);
        }
        for (int d = 0; d < kDrawings; ++d)
        {
            poDrawObject* drawing = nullptr;
            switch (d % 5)
            {
            case 0: drawing = new poDrawObjectLine; break;
            case 1: drawing = new poDrawObjectRectangle; break;
            case 2: drawing = new poDrawObjectCircel; break;
            case 3: drawing = new poDrawObjectText; break;
            default:
            {
                poDrawObjectConnection* connection = new poDrawObjectConnection;
                // Joins a fixture, the next one and the one two rows below the first: for d = 4
                // these stand at (-2760, -3000), (-2700, -3000) and (-2760, -2880). The fixtures
                // must exist by now; the highest index used is 199 + 200 = 399.
                connection->SetConnectedItems({m_Fixtures[d], m_Fixtures[d + 1], m_Fixtures[d + 200]});
                drawing = connection;
                break;
            }
            }
            // Twenty columns 300 apart and ten rows 600 apart lay the drawings over the fixture
            // grid: drawing 47 is column 7, row 2, at (-900, -1800).
            drawing->SetPosition(static_cast<float>((d % 20) * 300 - 3000), static_cast<float>((d / 20) * 600 - 3000),
                                 false);
            // Multiples of 10 are also multiples of 5, so the 20 drawings on top are all lines.
            drawing->SetDrawOnTop(d % 10 == 0);
            m_Pool.Add(drawing, false);
        }
        m_Pool.EndUpdate();
        // Read after EndUpdate, so that what the end of the update allocates and keeps is counted
        // too.
        m_ShowBytes = HeapInUse() - before;

        m_Frame = new wxFrame(nullptr, wxID_ANY, "Plan", wxPoint(0, 0), wxSize(kWidth + 40, kHeight + 60));
        // The frame exists already and is not counted in view_MB.
        const size_t beforeView = HeapInUse();
        m_View = new poPlanView(m_Frame, &m_Pool, "Plan View");
        m_Frame->SetClientSize(kWidth, kHeight);
        m_Frame->Show();
        m_Canvas = m_View->GetCanvas();
        // Both sizes are set directly, so the first render does not depend on a size event being
        // handled before it.
        m_Canvas->SetSize(kWidth, kHeight);
        m_Canvas->GetView().SetClientSize(kWidth, kHeight);
        m_Canvas->UpdateSceneCache();
        // The first scene render is included; the bitmap for Frame() is made afterwards and is
        // not.
        m_ViewBytes = HeapInUse() - beforeView;
        m_Frame_bitmap = wxBitmap(kWidth, kHeight, 24);
    }

    // One frame as the paint draws it, into a picture of the client size.
    void Frame()
    {
        // The graphics context is declared after the DC and so destroyed before it, as it must be,
        // since it draws through the DC into the bitmap.
        wxMemoryDC dc(m_Frame_bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        m_Canvas->PaintView(gc.get());
    }

    // Sends a mouse event at a place on the plan straight to the canvas, handled before the call
    // returns. The place is converted with the pan and zoom of the moment and cut to whole pixels,
    // so the view has to be set first.
    void Mouse(const wxEventTypeTag<wxMouseEvent>& type, double x, double y, bool left)
    {
        double px = 0, py = 0;
        m_Canvas->GetView().WorldToScreen(x, y, &px, &py);
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(static_cast<int>(px), static_cast<int>(py)));
        // A motion event counts as dragging only while a button is marked as down, so motions
        // within a drag pass true.
        event.m_leftDown = left;
        event.SetEventObject(m_Canvas);
        m_Canvas->ProcessWindowEvent(event);
    }

    // Runs a movement to its end without waiting for real time, then renders the scene, so that no
    // leftover work falls into a timed loop.
    void Settle()
    {
        wxTimer timer;
        // Starting the timer gives it an interval of 50 for the tick event to report; stopping it
        // at once keeps real ticks from arriving.
        timer.Start(50);
        timer.Stop();
        wxTimerEvent tick(timer);
        while (m_Canvas->GetView().IsAnimating())
            m_Canvas->GetView().Tick(tick);
        m_Canvas->UpdateSceneCache();
    }

    // The common starting state: nothing selected, no pan, the given zoom, no movement running.
    // Larger zoom values show more of the plan.
    void View(float zoom)
    {
        m_Canvas->SelectOnly(nullptr);
        m_Canvas->GetView().SetPan(0, 0);
        m_Canvas->SetZoom(zoom, 0);
        Settle();
    }

    wxString m_Folder;
    // Declared before the two lists, because members are built in this order and the lists are
    // given its address.
    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_Items;
    luUndoController m_Undo;
    std::unique_ptr<poFixtureLibrary> m_Library;
    std::vector<poFixture*> m_Fixtures;
    wxFrame* m_Frame = nullptr;
    poPlanView* m_View = nullptr;
    poCanvas* m_Canvas = nullptr;
    wxBitmap m_Frame_bitmap;
    size_t m_ShowBytes = 0;
    size_t m_ViewBytes = 0;
};

// Built on first use, since its windows need the running toolkit, and before the caller's timed
// loop. It is never deleted, so no window or pool is torn down during static destruction.
Show& TheShow()
{
    static Show* show = new Show;
    return *show;
}

void BM_RestingFrame(benchmark::State& state)
{
    Show& show = TheShow();
    show.View(1.0f);
    for (auto _ : state)
        show.Frame();
    state.counters["show_MB"] = show.m_ShowBytes / 1e6;
    state.counters["view_MB"] = show.m_ViewBytes / 1e6;
}
BENCHMARK(BM_RestingFrame)->Unit(benchmark::kMillisecond);

void BM_RestingFrameAllInView(benchmark::State& state)
{
    Show& show = TheShow();
    show.View(10.0f);
    for (auto _ : state)
        show.Frame();
}
BENCHMARK(BM_RestingFrameAllInView)->Unit(benchmark::kMillisecond);

void BM_AnimationFrame(benchmark::State& state)
{
    Show& show = TheShow();
    show.View(1.0f);
    // A zoom out to the whole plan: frames come from the overview.
    show.m_Canvas->SetZoom(10.0f, 400);
    // One tick brings the view into the movement. The timed loop sends no further ticks, so the
    // movement is not played to its end there.
    wxTimer timer;
    timer.Start(50);
    timer.Stop();
    wxTimerEvent tick(timer);
    show.m_Canvas->GetView().Tick(tick);
    // The first frame renders the scene of the target view (the scene
    // benchmarks time that); the frames after it are the movement's.
    show.Frame();
    for (auto _ : state)
        show.Frame();
    // Ends the movement, as the next benchmark uses the same view.
    show.Settle();
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMillisecond);

void BM_DragFrame(benchmark::State& state)
{
    Show& show = TheShow();
    show.View(1.0f);
    // Selects a block of 10 by 10 fixtures from the origin to (540, 540): i = 37 gives index 5357,
    // at (420, 180).
    for (int i = 0; i < 100; ++i)
        show.m_Fixtures[5050 + (i % 10) + (i / 10) * 100]->SetSelected(true, true, 0);
    double x = 0, y = 0;
    show.m_Fixtures[5050]->GetPosition(&x, &y);
    show.Mouse(wxEVT_LEFT_DOWN, x, y, true);
    // This first motion stays outside the loop, so the start of the drag is not timed.
    show.Mouse(wxEVT_MOTION, x + 5, y, true);
    double step = 0;
    for (auto _ : state)
    {
        // The offset runs from 1 to 51, then 0, and round again. It differs from the one before in
        // every turn, so each timed frame follows a new mouse place.
        step = step > 50 ? 0 : step + 1;
        show.Mouse(wxEVT_MOTION, x + 5 + step, y + step, true);
        show.Frame();
    }
    // The button is released where it was pressed and the drag undone, because later benchmarks
    // draw the same fixtures.
    show.Mouse(wxEVT_LEFT_UP, x, y, false);
    show.m_Undo.Undo();
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond);

void BM_SceneRenderAllInView(benchmark::State& state)
{
    Show& show = TheShow();
    show.View(10.0f);
    for (auto _ : state)
    {
        show.m_Canvas->PanBy(0, 0, 0); // everything must be seen again
        show.m_Canvas->UpdateSceneCache();
    }
    // A figure to hold against the 10,000 + 100 + 100 + 200 = 10,400 objects the constructor adds.
    state.counters["visible"] = static_cast<double>(show.m_Canvas->GetVisibleObjects().GetCount());
}
BENCHMARK(BM_SceneRenderAllInView)->Unit(benchmark::kMillisecond);

void BM_SceneRenderZoom1(benchmark::State& state)
{
    Show& show = TheShow();
    show.View(1.0f);
    for (auto _ : state)
    {
        show.m_Canvas->PanBy(0, 0, 0);
        show.m_Canvas->UpdateSceneCache();
    }
    state.counters["visible"] = static_cast<double>(show.m_Canvas->GetVisibleObjects().GetCount());
}
BENCHMARK(BM_SceneRenderZoom1)->Unit(benchmark::kMillisecond);

// The same at a place the last render did not draw (a pan by a fraction
// of a pixel, back and forth): no symbol can come from the kept pixels of
// the render before, as after a zoom or a pan.
void SceneRenderNewPlace(benchmark::State& state, float zoom)
{
    Show& show = TheShow();
    show.View(zoom);
    double pan = 0.5;
    for (auto _ : state)
    {
        show.m_Canvas->PanBy(pan, 0, 0);
        // The pan alternates between 0.5 and 0, so every render differs in place from the last
        // while the view never drifts.
        pan = -pan;
        show.m_Canvas->UpdateSceneCache();
    }
    show.View(1.0f);
}

void BM_SceneRenderAllInViewNewPlace(benchmark::State& state)
{
    SceneRenderNewPlace(state, 10.0f);
}
BENCHMARK(BM_SceneRenderAllInViewNewPlace)->Unit(benchmark::kMillisecond);

void BM_SceneRenderZoom1NewPlace(benchmark::State& state)
{
    SceneRenderNewPlace(state, 1.0f);
}
BENCHMARK(BM_SceneRenderZoom1NewPlace)->Unit(benchmark::kMillisecond);

void BM_HitTestEmptySpace(benchmark::State& state)
{
    Show& show = TheShow();
    // DoNotOptimize keeps the compiler from dropping a call whose result is unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(show.m_Canvas->HitTest(30, 30.5));
}
BENCHMARK(BM_HitTestEmptySpace)->Unit(benchmark::kMicrosecond);

void BM_BandSelectAll(benchmark::State& state)
{
    Show& show = TheShow();
    show.View(10.0f);
    for (auto _ : state)
    {
        // The press and the first motion lie outside the area where the constructor puts objects,
        // from -3000 to 2940 across and -3400 to 2940 down. The second motion then stretches the
        // band over all those positions, universes and nodes included.
        show.Mouse(wxEVT_LEFT_DOWN, -9000, -5000, true);
        show.Mouse(wxEVT_MOTION, -8000, -4000, true);
        show.Mouse(wxEVT_MOTION, 9000, 5000, true);
        show.Mouse(wxEVT_LEFT_UP, 9000, 5000, false);
        // Reading and clearing the selection is not timed, and each turn has to start with nothing
        // selected.
        state.PauseTiming();
        state.counters["selected"] = static_cast<double>(show.m_Canvas->GetSelectedObjects().GetCount());
        show.m_Canvas->SelectOnly(nullptr);
        state.ResumeTiming();
    }
    // Read once after the last turn, when the selection has been cleared.
    state.counters["peak_MB"] = HeapInUse() / 1e6;
}
BENCHMARK(BM_BandSelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarksWithWindows(argc, argv);
}
