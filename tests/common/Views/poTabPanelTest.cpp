#include "common/Views/poTabPanel.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/PlanView/poFixtureCanvas.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "tests/common/Views/PlanView/poFilterViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class poTabPanelTest : public poFilterViewFixture
{
protected:
    poTabPanelTest()
    {
        m_Tabs = new poTabPanel(m_Parent, wxID_ANY, "0");
        Place(m_Tabs);
    }

    poTabPanel* m_Tabs;
};
} // namespace

TEST_F(poTabPanelTest, MakesTheViewsItsRecordsName)
{
    poTabInfo plan;
    plan.Type = "poFilterCanvas";
    plan.Name = "Stage";
    plan.Filter = "GenericDescription==Fixture";
    plan.FilterHistory.Add("GenericFixtureID==2");
    plan.FilterHistory.Add("GenericFixtureID==1");
    plan.PositionX = 120;
    plan.PositionY = -40;
    plan.Zoom = 2;
    plan.GridSize = 25;
    plan.Options = 3;
    poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(m_Tabs->AddTabFromInfo(plan, &m_Pool));
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ("Stage", m_Tabs->GetPageText(0));
    poTabInfo back;
    canvas->GetTabInfo(back);
    EXPECT_EQ("poFilterCanvas", back.Type);
    EXPECT_EQ("Stage", back.Name);
    EXPECT_EQ(plan.Filter, back.Filter);
    EXPECT_EQ(plan.FilterHistory, back.FilterHistory);
    EXPECT_DOUBLE_EQ(120, back.PositionX);
    EXPECT_DOUBLE_EQ(-40, back.PositionY);
    EXPECT_FLOAT_EQ(2, back.Zoom);
    EXPECT_FLOAT_EQ(25, back.GridSize);
    EXPECT_EQ(3, back.Options);

    poTabInfo fixtures;
    fixtures.Type = "poFilterFixtureCanvas";
    fixtures.Name = "Spots";
    fixtures.Filter = "GenericType==Spot";
    fixtures.Options = 2;
    poFilterFixtureCanvas* table =
        dynamic_cast<poFilterFixtureCanvas*>(m_Tabs->AddTabFromInfo(fixtures, &m_Pool));
    ASSERT_NE(nullptr, table);
    EXPECT_EQ("Spots", m_Tabs->GetPageText(1));
    EXPECT_EQ("GenericType==Spot,GenericDescription==Fixture", table->GetFilter());
    EXPECT_EQ(2, table->GetFixtureCanvas()->GetValueFormat());

    poTabInfo unknown;
    unknown.Type = "poSomethingElse";
    EXPECT_EQ(nullptr, m_Tabs->AddTabFromInfo(unknown, &m_Pool));
    EXPECT_EQ(2u, m_Tabs->GetPageCount());
}

TEST_F(poTabPanelTest, CtrlEnterOpensTheTypedFilterAsANewTab)
{
    AddNamed("Spot", "Basic", 1);
    poFixture* second = AddNamed("Spot", "Basic", 2);
    AddUniverse(poUNIVERSE_TYPE_SACN, 2);
    poTabInfo plan;
    plan.Type = "poFilterCanvas";
    plan.Name = "Plan View";
    plan.Filter = "GenericDescription==Fixture";
    poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(m_Tabs->AddTabFromInfo(plan, &m_Pool));
    ASSERT_NE(nullptr, canvas);
    canvas->GetFilterBox()->GetTextCtrl()->ChangeValue("GenericFixtureID==2");
    PressEnter(canvas->GetFilterBox(), true, false);
    ASSERT_EQ(2u, m_Tabs->GetPageCount());
    EXPECT_EQ(1, m_Tabs->GetSelection());
    EXPECT_EQ("GenericFixtureID==2", m_Tabs->GetPageText(1));
    poFilterCanvas* opened = dynamic_cast<poFilterCanvas*>(m_Tabs->GetPage(1));
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ("GenericFixtureID==2,GenericDescription==Fixture", opened->GetFilter());
    ASSERT_EQ(1u, opened->GetCanvas()->GetObjects().GetCount());
    EXPECT_EQ(second, opened->GetCanvas()->GetObjects()[0]);
    EXPECT_TRUE(m_Records.empty()) << "the panel took the record";

    // The fixture view the same way, its value format carried over.
    poTabInfo fixtures;
    fixtures.Type = "poFilterFixtureCanvas";
    fixtures.Name = "Fixture View";
    fixtures.Options = 0;
    poFilterFixtureCanvas* table =
        dynamic_cast<poFilterFixtureCanvas*>(m_Tabs->AddTabFromInfo(fixtures, &m_Pool));
    ASSERT_NE(nullptr, table);
    table->GetFilterBox()->GetTextCtrl()->ChangeValue("GenericFixtureID==1");
    PressEnter(table->GetFilterBox(), true, false);
    ASSERT_EQ(4u, m_Tabs->GetPageCount());
    poFilterFixtureCanvas* openedTable = dynamic_cast<poFilterFixtureCanvas*>(m_Tabs->GetPage(3));
    ASSERT_NE(nullptr, openedTable);
    EXPECT_EQ("GenericFixtureID==1,GenericDescription==Fixture", openedTable->GetFilter());
    EXPECT_EQ(0, openedTable->GetFixtureCanvas()->GetValueFormat());
    ASSERT_EQ(1u, openedTable->GetShownFixtures().GetCount());
    EXPECT_EQ(1u, static_cast<poFixture*>(openedTable->GetShownFixtures()[0])->GetFixtureId());
}

TEST_F(poTabPanelTest, DetachPoolsLetsEveryViewGoOfThePool)
{
    AddNamed("Spot", "Basic", 1);
    poTabInfo plan;
    plan.Type = "poFilterCanvas";
    poTabInfo fixtures;
    fixtures.Type = "poFilterFixtureCanvas";
    poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(m_Tabs->AddTabFromInfo(plan, &m_Pool));
    poFilterFixtureCanvas* table =
        dynamic_cast<poFilterFixtureCanvas*>(m_Tabs->AddTabFromInfo(fixtures, &m_Pool));
    ASSERT_TRUE(canvas && table);
    m_Tabs->DetachPools();
    EXPECT_EQ(nullptr, canvas->GetPool());
    EXPECT_EQ(nullptr, table->GetPool());
    EXPECT_EQ(0u, canvas->GetCanvas()->GetObjects().GetCount());
    EXPECT_EQ(0u, table->GetShownFixtures().GetCount());
    // The pool goes first, as at the program's end.
    m_Pool.Clear(true, true, false);
}

// A universe view's record makes the view of the same universe again, and
// a port view's record the view of the same node port (never a show
// universe of its monitor universe's number), each in its mode, formats
// and span; a record of a port whose node is gone makes no tab.
TEST_F(poTabPanelTest, MakesUniverseAndPortViewsAgainFromTheirRecords)
{
    poUniverse* stage = AddUniverse(poUNIVERSE_TYPE_ARTNET, 3);
    ASSERT_NE(nullptr, stage);
    poVRKNode* node = new poVRKNode;
    node->SetName("Dimmers");
    node->SetIpAddress(0x7F000002);
    node->AddPort("Port 1")->SetConfigString("o,s,s1");
    node->AddPort("Port 2")->SetConfigString("o,s,s2");
    m_Pool.Add(node, true);
    const size_t objects = m_Pool.GetCount();

    poUniverseCanvas* original = poUniverseCanvas::CreateFromTabInfo(m_Tabs,
                                                                     []
                                                                     {
                                                                         poTabInfo info;
                                                                         info.Type = "poUniverseCanvas";
                                                                         info.Universe_ID = 3;
                                                                         info.Universe_Type =
                                                                             poUNIVERSE_TYPE_ARTNET;
                                                                         return info;
                                                                     }());
    ASSERT_NE(nullptr, original);
    m_Tabs->AddTab(original);
    original->OnMenuCommand(poUniverseCanvas::ID_MODE_HISTORY);
    original->OnButton(poUniverseCanvas::BUTTON_ZOOM_IN);
    const int span = original->GetSpan();
    ASSERT_LT(span, original->GetLogTime() * 1000);
    poTabInfo universeRecord;
    original->GetTabInfo(&universeRecord);

    node->SetPortViewed(1, true);
    poUniverseCanvas* port =
        new poUniverseCanvas(m_Tabs, wxID_ANY, "Dimmers, Port 2", node->GetPort(1)->GetMonitor());
    port->SetNodePort(node, 1);
    m_Tabs->AddTab(port);
    port->OnMenuCommand(poUniverseCanvas::ID_MODE_FIXTURE);
    port->OnMenuCommand(poUniverseCanvas::ID_VIEW_HEX);
    poTabInfo portRecord;
    port->GetTabInfo(&portRecord);
    EXPECT_TRUE(portRecord.Options & poUniverseCanvas::OPTION_NODE_PORT);
    EXPECT_FALSE(universeRecord.Options & poUniverseCanvas::OPTION_NODE_PORT);

    // Both views closed; their records make them again.
    m_Tabs->DeletePage(static_cast<size_t>(m_Tabs->GetPageIndex(port)));
    m_Tabs->DeletePage(static_cast<size_t>(m_Tabs->GetPageIndex(original)));
    EXPECT_FALSE(node->IsPortViewed(1));

    poUniverseCanvas* again =
        dynamic_cast<poUniverseCanvas*>(m_Tabs->AddTabFromInfo(universeRecord, &m_Pool));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(stage, again->GetUniverse());
    EXPECT_FALSE(again->IsNodePortMode());
    EXPECT_EQ(poUniverseCanvas::MODE_HISTORY, again->GetMode());
    EXPECT_EQ(span, again->GetSpan());

    poUniverseCanvas* portAgain =
        dynamic_cast<poUniverseCanvas*>(m_Tabs->AddTabFromInfo(portRecord, &m_Pool));
    ASSERT_NE(nullptr, portAgain);
    EXPECT_TRUE(portAgain->IsNodePortMode());
    EXPECT_EQ(node, portAgain->GetNode());
    EXPECT_EQ(1, portAgain->GetPortIndex());
    EXPECT_EQ(node->GetPort(1)->GetMonitor(), portAgain->GetUniverse());
    EXPECT_TRUE(node->IsPortViewed(1)) << "the port asks for its levels again";
    EXPECT_EQ(poUniverseCanvas::MODE_FIXTURE, portAgain->GetMode());
    EXPECT_EQ(poUniverseCanvas::FORMAT_HEX, portAgain->GetValueFormat(poUniverseCanvas::MODE_FIXTURE));
    EXPECT_EQ("Source: Dimmers, Port 2", portAgain->GetButtonLabel(poUniverseCanvas::BUTTON_SOURCE));
    EXPECT_EQ(objects, m_Pool.GetCount()) << "no universe was made for a port";
    EXPECT_EQ("Dimmers, Port 2", m_Tabs->GetPageText(static_cast<size_t>(m_Tabs->GetPageIndex(portAgain))));

    // The node gone, its port's record makes a view of nothing, never a
    // universe of the port's number.
    m_Tabs->DeletePage(static_cast<size_t>(m_Tabs->GetPageIndex(portAgain)));
    m_Pool.Remove(node, true, true, true);
    const size_t remaining = m_Pool.GetCount();
    poUniverseCanvas* orphan = dynamic_cast<poUniverseCanvas*>(m_Tabs->AddTabFromInfo(portRecord, &m_Pool));
    ASSERT_NE(nullptr, orphan);
    EXPECT_EQ(nullptr, orphan->GetUniverse());
    EXPECT_EQ(remaining, m_Pool.GetCount());
}
