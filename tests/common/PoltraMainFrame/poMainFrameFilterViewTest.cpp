// The plan view and fixture view tabs on the started program: the standard
// layout's "Plan View" tab filtered to the fixtures, Ctrl+Enter opening the
// filter as a tab of its own, and a fixture view whose cells follow the
// levels a simulated Art-Net node sends on loopback, while a show is saved
// and opened again under the views.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Dialogs/poStringDialog.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/PlanView/poFixtureCanvas.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Views/poTabPanel.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>

namespace
{
class MainFrameFilterView : public poMainFrameFixture
{
protected:
    poFilterCanvas* PlanView() const
    {
        return dynamic_cast<poFilterCanvas*>(wxWindow::FindWindowByName("Plan View", m_Frame));
    }

    void Keep(const wxString& name)
    {
        luProcessPendingEvents();
        luGrabWindow(m_Frame).SaveFile(luArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }
};

// The fixture canvas as its window paints it, into a picture.
wxImage Paint(poFixtureCanvas* canvas, const wxSize& size)
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        canvas->PaintView(gc.get(), size, 0, 0);
    }
    return bitmap.ConvertToImage();
}

bool SameIn(const wxImage& a, const wxImage& b, const wxRect& area)
{
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                return false;
    return true;
}
} // namespace

TEST_F(MainFrameFilterView, ThePlanViewFilteredToFixturesShowsOnlyFixtures)
{
    poFixture* first = AddFixture(1);
    poFixture* second = AddFixture(2);
    poVRKNode* node = new poVRKNode;
    node->SetPosition(-200, 0, false);
    g_Pool->Add(node, true);
    poUniverse* universe = new poUniverse;
    universe->SetPosition(0, 200, false);
    g_Pool->Add(universe, true);

    poFilterCanvas* view = PlanView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(4u, view->GetCanvas()->GetObjects().GetCount());

    // The user types the condition and presses Refresh.
    luFilterComboCtrl* box = view->GetFilterBox();
    box->GetTextCtrl()->ChangeValue("GenericDescription==Fixture");
    wxCommandEvent refresh(wxEVT_BUTTON, luID_FILTER_REFRESH);
    refresh.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(refresh);
    const luObjectWithPropertiesPool& shown = view->GetCanvas()->GetObjects();
    ASSERT_EQ(2u, shown.GetCount());
    EXPECT_TRUE(shown.Contains(first));
    EXPECT_TRUE(shown.Contains(second));
    view->GetCanvas()->UpdateSceneCache();
    Keep("main_frame_plan_view_fixtures_only");

    // Ctrl+Enter: the filter opens as a tab of its own, the last view,
    // under the name the user confirms.
    poTabPanel* tabs = dynamic_cast<poTabPanel*>(view->GetParent());
    ASSERT_NE(nullptr, tabs);
    const size_t pages = tabs->GetPageCount();
    wxString offered;
    m_Prompt.AnswerModal(
        [&offered](wxDialog* dialog)
        {
            offered = dynamic_cast<poStringDialog*>(dialog)->GetValue();
            return wxID_OK;
        });
    box->GetTextCtrl()->SetInsertionPointEnd();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RETURN;
    key.m_controlDown = true;
    key.SetEventObject(box->GetTextCtrl());
    box->GetTextCtrl()->GetEventHandler()->ProcessEvent(key);
    ASSERT_EQ(pages + 1, tabs->GetPageCount());
    EXPECT_EQ("GenericDescription==Fixture Plan View", offered);
    EXPECT_EQ(static_cast<int>(pages) - 1, tabs->GetSelection());
    poFilterCanvas* opened = dynamic_cast<poFilterCanvas*>(tabs->GetPage(pages - 1));
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ("GenericDescription==Fixture", opened->GetFilter());
    EXPECT_EQ(2u, opened->GetCanvas()->GetObjects().GetCount());
    Keep("main_frame_plan_view_opened_as_tab");

    // A removed fixture leaves both at once.
    g_Pool->Remove(first, true, true, true);
    EXPECT_EQ(1u, view->GetCanvas()->GetObjects().GetCount());
    EXPECT_EQ(1u, opened->GetCanvas()->GetObjects().GetCount());
}

TEST_F(MainFrameFilterView, AFixtureFedByASimulatedNodeChangesItsCells)
{
    // The node's universe first, as the network brings it.
    luSimArtNetSender node(m_Frame->GetArtNetSocket()->GetLocalPort());
    auto receives = [&](int level)
    {
        poUniverse* universe = g_UniverseList->FindUniverse(0x0A, poUNIVERSE_TYPE_ARTNET);
        return universe && universe->GetStatus() >= poUNIVERSE_STATUS_OK &&
               universe->GetReceivedLevel(1) == level;
    };
    auto send = [&](int level)
    {
        return luRunEventLoopUntil(
            [&]
            {
                node.SendDmx(0x0A, 0, std::vector<uint8_t>(512, static_cast<uint8_t>(level)));
                return receives(level);
            },
            luWaitDeadlineMs);
    };
    ASSERT_TRUE(send(10));
    poUniverse* universe = g_UniverseList->FindUniverse(0x0A, poUNIVERSE_TYPE_ARTNET);
    poFixture* fixture = AddFixture(1);
    fixture->GetPatch()->SetPatchFromText(universe->GetName() + ".1", nullptr, nullptr);
    fixture->RefreshPatch();
    ASSERT_EQ(universe, fixture->GetParameterAt(0)->GetUniverse());

    // The fixture view from a record, in decimal.
    poTabPanel* tabs = dynamic_cast<poTabPanel*>(PlanView()->GetParent());
    ASSERT_NE(nullptr, tabs);
    poTabInfo record;
    record.Type = "poFilterFixtureCanvas";
    record.Name = "Fixture View";
    record.Options = 0;
    poFilterFixtureCanvas* view = dynamic_cast<poFilterFixtureCanvas*>(tabs->AddTabFromInfo(record, g_Pool));
    ASSERT_NE(nullptr, view);
    tabs->SetSelection(tabs->GetPageIndex(view));
    ASSERT_EQ(1u, view->GetShownFixtures().GetCount());

    // The first parameter's cell of the fixture's row.
    const wxRect cell(53, 30 + 30 + 1, 95, 13);
    const wxSize size(600, 200);
    const wxImage low = Paint(view->GetFixtureCanvas(), size);
    ASSERT_TRUE(send(200));
    const wxImage high = Paint(view->GetFixtureCanvas(), size);
    EXPECT_FALSE(SameIn(low, high, cell)) << "the level moved from 10 to 200";
    ASSERT_TRUE(send(10));
    EXPECT_TRUE(SameIn(low, Paint(view->GetFixtureCanvas(), size), cell)) << "and back";
    high.SaveFile(luArtifactDir() + "/main_frame_fixture_view_level_200.png", wxBITMAP_TYPE_PNG);
    Keep("main_frame_fixture_view");

    // Saved and opened again with both views open: the views let go of
    // the old objects (the layout may make new ones), and a fixture view
    // shows the fixture read back.
    ASSERT_TRUE(m_Frame->SaveFile(File("Views.pqm")));
    wxWeakRef<wxWindow> kept(view);
    ASSERT_TRUE(m_Frame->OpenFile(File("Views.pqm")));
    luProcessPendingEvents();
    if (kept)
    {
        view->RefillShownFixtures();
        EXPECT_EQ(1u, view->GetShownFixtures().GetCount());
        Paint(view->GetFixtureCanvas(), size);
    }
    ASSERT_NE(nullptr, PlanView());
    EXPECT_NE(0u, PlanView()->GetCanvas()->GetObjects().GetCount());
    tabs = dynamic_cast<poTabPanel*>(PlanView()->GetParent());
    ASSERT_NE(nullptr, tabs);
    view = dynamic_cast<poFilterFixtureCanvas*>(tabs->AddTabFromInfo(record, g_Pool));
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(1u, view->GetShownFixtures().GetCount());
    Paint(view->GetFixtureCanvas(), size);
}
