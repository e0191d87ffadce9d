// When the plan view's tick repaints: only when something it shows has
// changed. The objects' live state (levels, status, link states, texts a
// reply sets) changes without a notice; the canvas sees it through their
// drawn-state stamps.
#include "common/Views/PlanView/poCanvas.h"

#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "tests/common/Views/PlanView/poCanvasWindowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <functional>
#include <vector>

namespace
{
struct PlanViewRepaint : poCanvasWindowFixture
{
    PlanViewRepaint() : m_Clock(m_Canvas, 6000)
    {
        // Never fires here; gives the ticks their interval.
        m_Clock.Start(3600 * 1000);
    }
    ~PlanViewRepaint() override { m_Clock.Stop(); }

    // One tick of the canvas's view timer; the repaints it asked for.
    int Tick()
    {
        const int before = m_Canvas->GetTickRepaintCount();
        wxTimerEvent event(m_Clock);
        m_Canvas->ProcessWindowEvent(event);
        return m_Canvas->GetTickRepaintCount() - before;
    }

    // Zooms at once, paints the rebuilt scene and lets the ticks settle.
    void ZoomAndSettle(float zoom)
    {
        m_Canvas->SetZoom(zoom, 0);
        Settle();
        Render();
        for (int i = 0; i < 3; ++i)
            Tick();
    }

    wxTimer m_Clock;
    // The universe a fixture of a case is patched to.
    poUniverse* m_Universe = nullptr;
};

// The first report of a switch that is online sets its link states.
void ReportLinks(poVRKSwitch8QM* qm, uint8_t first)
{
    std::vector<uint8_t> reply(poVRKSwitch8QM::kPollReplyStates, 0);
    reply[poVRKSwitchBase::kLinkStateOffset] = first; // port 1's link state
    qm->HandleLinkState(reply.data(), reply.size());
}

struct RepaintCase
{
    const char* m_Kind;
    // The zoom (world units a pixel) at which the change is drawn.
    float m_Zoom;
    std::function<luCanvasObjectWithProperties*(PlanViewRepaint&)> m_Make;
    // Changes what the object draws, without a property notice; empty
    // for an object that draws nothing live.
    std::function<void(PlanViewRepaint&, luCanvasObjectWithProperties*)> m_Change;
};
} // namespace

TEST_F(PlanViewRepaint, AChangeOfWhatAnObjectDrawsRepaintsOnceAndAnUnchangedObjectRests)
{
    const std::vector<RepaintCase> cases = {
        {"fixture: the level its universe delivers (colour preview)", 1.0f,
         [](PlanViewRepaint& t)
         {
             t.m_Universe = t.AddUniverseAt(1, poUNIVERSE_TYPE_SACN, 400, 0);
             poFixture* fixture = t.AddSpotAt(1, 0, 0);
             poFixtureFixture::Patch(fixture, "s1.1");
             t.Receive(t.m_Universe, 10);
             return fixture;
         },
         [](PlanViewRepaint& t, luCanvasObjectWithProperties*)
         { t.SendArtNet(t.m_Universe, poUniverseFixture::kNodeA, 200); }},
        {"fixture: a level the program puts out", 1.0f,
         [](PlanViewRepaint& t)
         {
             t.m_Universe = t.AddUniverseAt(1, poUNIVERSE_TYPE_SACN, 400, 0);
             poFixture* fixture = t.AddSpotAt(1, 0, 0);
             poFixtureFixture::Patch(fixture, "s1.1");
             return fixture;
         },
         [](PlanViewRepaint& t, luCanvasObjectWithProperties*) { t.m_Universe->SetOutputLevel(0, 99); }},
        {"universe: its status lamp", 1.0f,
         [](PlanViewRepaint& t) { return t.AddUniverseAt(1, poUNIVERSE_TYPE_ARTNET, 0, 0); },
         [](PlanViewRepaint& t, luCanvasObjectWithProperties* object)
         { t.Receive(static_cast<poUniverse*>(object), 50); }},
        {"universe: a received level on the closest zoom's panel", poCanvasView::kMinZoom,
         [](PlanViewRepaint& t)
         {
             poUniverse* universe = t.AddUniverseAt(1, poUNIVERSE_TYPE_ARTNET, 0, 0);
             t.Receive(universe, 50);
             return universe;
         },
         [](PlanViewRepaint& t, luCanvasObjectWithProperties* object)
         { t.SendArtNet(static_cast<poUniverse*>(object), poUniverseFixture::kNodeA, 51); }},
        {"network item: its status", 1.0f, [](PlanViewRepaint& t) { return t.AddItemAt(0x0A000001, 0, 0); },
         [](PlanViewRepaint&, luCanvasObjectWithProperties* object)
         { static_cast<poNetworkItem*>(object)->SetStatus(poITEM_STATUS_ONLINE); }},
        {"network item: the name a reply set", 0.2f,
         [](PlanViewRepaint& t) { return t.AddItemAt(0x0A000001, 0, 0); },
         [](PlanViewRepaint&, luCanvasObjectWithProperties* object)
         { static_cast<poNetworkItem*>(object)->GetNameProperty().AssignValue("Gateway 7"); }},
        {"switch: a port's link", 1.0f,
         [](PlanViewRepaint& t)
         {
             poVRKSwitch8QM* qm = At(new poVRKSwitch8QM, 0, 0);
             t.m_Pool.Add(qm, true);
             qm->SetStatus(poITEM_STATUS_ONLINE);
             return qm;
         },
         [](PlanViewRepaint&, luCanvasObjectWithProperties* object)
         { ReportLinks(static_cast<poVRKSwitch8QM*>(object), 1); }},
        {"drawing: nothing live", 1.0f,
         [](PlanViewRepaint& t) { return t.AddDrawing<poDrawObjectRectangle>(0, 0); }, nullptr},
    };
    for (const RepaintCase& c : cases)
    {
        SCOPED_TRACE(c.m_Kind);
        luCanvasObjectWithProperties* object = c.m_Make(*this);
        ZoomAndSettle(c.m_Zoom);
        ASSERT_FALSE(m_Canvas->GetVisibleObjects().IsEmpty() && m_Canvas->GetVisibleDrawObjects().IsEmpty());
        EXPECT_EQ(0, Tick()) << "shown but unchanged: the tick rests";
        EXPECT_EQ(0, Tick());
        if (c.m_Change)
        {
            const uint64_t before = object->GetDrawnState(c.m_Zoom, 1);
            c.m_Change(*this, object);
            EXPECT_NE(before, object->GetDrawnState(c.m_Zoom, 1)) << "the stamp follows the change";
            EXPECT_EQ(1, Tick()) << "the change shows on the next tick";
            EXPECT_EQ(0, Tick()) << "and once";
        }
        m_Pool.Clear(true, true, false);
        m_Universe = nullptr;
        Render();
        Tick();
    }
}

// The stamps are asked for on every tick of every object in view: the
// details layer off, nothing is drawn live, and nothing is compared.
TEST_F(PlanViewRepaint, WithoutDetailsALevelChangeDoesNotRepaint)
{
    poUniverse* universe = AddUniverseAt(1, poUNIVERSE_TYPE_ARTNET, 0, 0);
    m_Canvas->Options().m_ShowDetails = false;
    ZoomAndSettle(1.0f);
    Receive(universe, 50);
    EXPECT_EQ(0, Tick());
    m_Canvas->Options().m_ShowDetails = true;
    EXPECT_EQ(1, Tick()) << "the details come back with the universe's lamp";
    EXPECT_EQ(0, Tick());
}

// A plan view on a page that is not shown paints nothing: its tick does
// not compare what its objects draw.
TEST_F(PlanViewRepaint, AHiddenCanvasRestsWhateverItsObjectsDo)
{
    poUniverse* universe = AddUniverseAt(1, poUNIVERSE_TYPE_ARTNET, 0, 0);
    ZoomAndSettle(1.0f);
    m_PlanView->Hide();
    Receive(universe, 50);
    EXPECT_FALSE(m_Canvas->IsTimedRepaintDue());
    EXPECT_EQ(0, Tick());
    m_PlanView->Show();
    EXPECT_TRUE(m_Canvas->IsTimedRepaintDue()) << "shown again, the changed lamp is painted";
}

// In the program the main timer ticks the plan views: no second timer,
// out of step with it, wakes the program 20 more times a second.
TEST_F(PlanViewRepaint, AHostTicksEveryCanvasInsteadOfItsOwnTimer)
{
    ASSERT_FALSE(poCanvas::IsTickedByHost());
    EXPECT_TRUE(m_Canvas->IsOwnTimerRunning());
    poCanvas::SetTickedByHost(true);
    EXPECT_FALSE(m_Canvas->IsOwnTimerRunning());
    poCanvas* second = new poCanvas(m_Frame, wxID_ANY);
    EXPECT_FALSE(second->IsOwnTimerRunning()) << "nor does a canvas made later";

    poUniverse* universe = AddUniverseAt(1, poUNIVERSE_TYPE_ARTNET, 0, 0);
    Settle();
    Render();
    const int before = m_Canvas->GetTickRepaintCount();
    poCanvas::TickAll();
    EXPECT_EQ(before + 1, m_Canvas->GetTickRepaintCount()) << "the host's tick paints what was asked";
    poCanvas::TickAll();
    EXPECT_EQ(before + 1, m_Canvas->GetTickRepaintCount());
    Receive(universe, 50);
    poCanvas::TickAll();
    EXPECT_EQ(before + 2, m_Canvas->GetTickRepaintCount()) << "and a status change";

    second->Destroy();
    wxTheApp->ProcessIdle();
    poCanvas::TickAll(); // the destroyed canvas is not ticked
    poCanvas::SetTickedByHost(false);
    EXPECT_TRUE(m_Canvas->IsOwnTimerRunning());
}

// What the network adds to the show in slices is mostly what the plan view
// does not draw (a gateway's RDM devices; groups here): the view's list of
// objects stays as it was, so its scene is not rendered again for it, and
// what it shows stays in view.
TEST_F(PlanViewRepaint, ObjectsThePlanDoesNotDrawLeaveItsSceneAtRest)
{
    AddUniverseAt(1, poUNIVERSE_TYPE_ARTNET, 0, 0);
    ZoomAndSettle(1.0f);
    ASSERT_FALSE(m_Canvas->IsTimedRepaintDue());
    ASSERT_EQ(1u, m_Canvas->GetVisibleObjects().GetCount());
    for (int round = 0; round < 3; ++round)
    {
        {
            luPoolBatch batch(&m_Pool);
            for (int i = 0; i < 4; ++i)
                m_Pool.Add(new poGroup, true);
        }
        EXPECT_FALSE(m_Canvas->IsTimedRepaintDue()) << "round " << round;
        EXPECT_EQ(0, Tick()) << "round " << round;
        EXPECT_EQ(1u, m_Canvas->GetVisibleObjects().GetCount()) << "round " << round;
    }
    // A universe added is drawn.
    {
        luPoolBatch batch(&m_Pool);
        AddUniverseAt(2, poUNIVERSE_TYPE_ARTNET, 100, 0);
    }
    EXPECT_TRUE(m_Canvas->IsTimedRepaintDue());
}
