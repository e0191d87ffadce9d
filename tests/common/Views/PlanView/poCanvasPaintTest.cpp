// The plan view's quick ways of drawing (labels kept laid out, boxes kept
// built) give every pixel the plain graphics-context calls give: whole
// frames compared at eight zooms, two pans, with a selection and during a
// zoom movement.
#include "Library/Canvas/luSymbolTools.h"
#include "common/PoltraObjects/Drawing/poDrawObjectLine.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "common/PoltraObjects/Drawing/poDrawObjectText.h"
#include "common/Views/PlanView/poCanvas.h"
#include "tests/common/Views/PlanView/poCanvasWindowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <cstring>
#include <string>

namespace
{
struct PlanViewPaint : poCanvasWindowFixture
{
    ~PlanViewPaint() override { luSymbolTools::SetQuick(true); }

    // A small plan with every kind of label: fixtures of several numbers
    // and colours, universes of each type, a node, drawings.
    void BuildPlan()
    {
        const wxColour colours[] = {wxColour(255, 0, 0), wxColour(0, 120, 255), wxColour(30, 200, 60)};
        for (unsigned i = 0; i < 60; ++i)
        {
            poFixture* fixture = AddSpotAt(i * 37 + 1, static_cast<float>((i % 10) * 60 - 300),
                                           static_cast<float>((i / 10) * 60 - 180));
            fixture->SetColour(colours[i % 3]);
            m_Fixtures.push_back(fixture);
        }
        const poUniverseType types[] = {poUNIVERSE_TYPE_ARTNET, poUNIVERSE_TYPE_SACN, poUNIVERSE_TYPE_BREVANT};
        for (unsigned u = 0; u < 9; ++u)
            m_Universes.push_back(
                AddUniverseAt(u * 111 + 1, types[u % 3], static_cast<float>(u * 60 - 300), 220));
        AddItemAt(0x0A000005, 330, 0);
        poDrawObjectRectangle* rectangle = AddDrawing<poDrawObjectRectangle>(-420, 0);
        rectangle->m_Width.SetValue(80);
        rectangle->m_Length.SetValue(120);
        rectangle->UpdateSize();
        AddDrawing<poDrawObjectLine>(0, 300);
        AddDrawing<poDrawObjectText>(200, -260);
    }

    void View(float zoom, double x, double y)
    {
        m_Canvas->SelectOnly(nullptr);
        m_Canvas->GetView().SetPan(x, y);
        m_Canvas->SetZoom(zoom, 0);
        Settle();
    }

    // The frame as the canvas paints it, its scene made afresh.
    wxImage Frame()
    {
        m_Canvas->PanBy(0, 0, 0);
        m_Canvas->UpdateSceneCache();
        return Render();
    }

    // The same frame drawn the quick way and the plain way.
    void ExpectSameBothWays(const std::string& what)
    {
        luSymbolTools::SetQuick(true);
        const wxImage quick = Frame();
        luSymbolTools::SetQuick(false);
        const wxImage plain = Frame();
        luSymbolTools::SetQuick(true);
        ASSERT_TRUE(quick.IsOk() && plain.IsOk()) << what;
        const size_t bytes = static_cast<size_t>(kWidth) * kHeight * 3;
        EXPECT_EQ(0, std::memcmp(quick.GetData(), plain.GetData(), bytes)) << what;
        // A frame that shows nothing would agree trivially: objects are
        // there in colours of neither background, grid nor axes.
        bool objects = false;
        for (size_t i = 0; i + 2 < bytes && !objects; i += 3)
        {
            const wxColour pixel(quick.GetData()[i], quick.GetData()[i + 1], quick.GetData()[i + 2]);
            objects = pixel != wxColour(40, 40, 40) && pixel != wxColour(150, 150, 150) &&
                      pixel != wxColour(255, 0, 0);
        }
        EXPECT_TRUE(objects) << what;
    }

    std::vector<poFixture*> m_Fixtures;
    std::vector<poUniverse*> m_Universes;
};
} // namespace

TEST_F(PlanViewPaint, QuickLabelsAndBoxesGiveThePlainPixelsAtEveryZoomPanAndSelection)
{
    BuildPlan();
    const float zooms[] = {0.03f, 0.06f, 0.1f, 0.25f, 0.5f, 1.0f, 4.0f, 10.0f};
    for (float zoom : zooms)
    {
        View(zoom, 0, 0);
        ExpectSameBothWays("zoom " + std::to_string(zoom));
    }
    // Pans that put labels at fractions of a pixel.
    View(1.0f, 13.3, -7.6);
    ExpectSameBothWays("pan at zoom 1");
    View(0.5f, -251.25, 180.5);
    ExpectSameBothWays("pan at zoom 0.5");
    // Selected fixtures and universes: grey outlines, the selected drawn
    // live over the scene.
    View(1.0f, 0, 0);
    m_Fixtures[3]->SetSelected(true, true, 0);
    m_Fixtures[14]->SetSelected(true, false, 0);
    m_Universes[1]->SetSelected(true, false, 0);
    ExpectSameBothWays("selection");
}

TEST_F(PlanViewPaint, QuickLabelsGiveThePlainPixelsDuringAZoomMovement)
{
    BuildPlan();
    // The movement's frames come from its overview, made each way.
    wxImage frames[2];
    for (int quick = 0; quick < 2; ++quick)
    {
        View(1.0f, 0, 0);
        luSymbolTools::SetQuick(quick == 1);
        m_Canvas->SetZoom(4.0f, 400);
        wxTimer timer;
        timer.Start(50);
        timer.Stop();
        wxTimerEvent tick(timer);
        m_Canvas->GetView().Tick(tick);
        ASSERT_TRUE(m_Canvas->GetView().IsAnimating());
        frames[quick] = Render();
        Settle();
    }
    luSymbolTools::SetQuick(true);
    EXPECT_EQ(0, std::memcmp(frames[0].GetData(), frames[1].GetData(), static_cast<size_t>(kWidth) * kHeight * 3));
}

TEST_F(PlanViewPaint, AScenePaintedAgainCopiesItsSymbolsAndGivesThePlainPixels)
{
    BuildPlan();
    const size_t bytes = static_cast<size_t>(kWidth) * kHeight * 3;
    const float zooms[] = {1.0f, 0.5f, 4.0f};
    for (float zoom : zooms)
    {
        const std::string what = "zoom " + std::to_string(zoom);
        View(zoom, 13.3, -7.6);
        // The render at the new place keeps nothing, the next one keeps
        // its symbols, the one after copies them.
        EXPECT_EQ(0u, m_Canvas->GetSceneSymbols().GetCount()) << what;
        Frame();
        const uint64_t before = m_Canvas->GetSceneSymbols().GetCopied();
        EXPECT_GE(m_Canvas->GetSceneSymbols().GetCount(), 12u) << what;
        const wxImage again = Frame();
        // Every symbol of the scene came from the render before.
        EXPECT_GE(m_Canvas->GetSceneSymbols().GetCount(), 12u) << what;
        EXPECT_EQ(m_Canvas->GetSceneSymbols().GetCount(), m_Canvas->GetSceneSymbols().GetCopied() - before)
            << what;
        luSymbolTools::SetQuick(false);
        const wxImage plain = Frame();
        luSymbolTools::SetQuick(true);
        EXPECT_EQ(0, std::memcmp(again.GetData(), plain.GetData(), bytes)) << what;
    }
    // A recoloured fixture and a renumbered one are drawn anew, the rest
    // copied.
    View(1.0f, 0, 0);
    Frame();
    m_Fixtures[58]->SetColour(wxColour(250, 250, 0));
    m_Fixtures[59]->SetFixtureId(4242);
    const uint64_t before = m_Canvas->GetSceneSymbols().GetCopied();
    const wxImage changed = Frame();
    EXPECT_EQ(m_Canvas->GetSceneSymbols().GetCount() - 2, m_Canvas->GetSceneSymbols().GetCopied() - before);
    luSymbolTools::SetQuick(false);
    const wxImage plain = Frame();
    luSymbolTools::SetQuick(true);
    EXPECT_EQ(0, std::memcmp(changed.GetData(), plain.GetData(), bytes));
}
