// The user tools of a show opened by the main window: read from the file's
// "Tools" section, saved again as read, and a node-configuration tool
// loading its partial file through the window.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "tests/support/luFileBytes.h"
#include "tests/support/luScriptedPrompt.h"

#include <gtest/gtest.h>

namespace
{
class MainFrameTools : public poMainFrameFixture
{
protected:
    std::vector<poToolObject*> Tools() const
    {
        std::vector<poToolObject*> tools;
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (poToolObject* tool = dynamic_cast<poToolObject*>(object))
                tools.push_back(tool);
        }
        return tools;
    }
};
} // namespace

TEST_F(MainFrameTools, OpeningAShowGivesItsTools)
{
    luFileBytes::Write(File("Tools.pqm"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Poltra version=\"4.0\">\n"
                       "  <Tools>\n"
                       "    <Tool>\n"
                       "      <Generic ID=\"4\" Name=\"Stage B\" Description=\"Tool\" Confirmation=\"False\" "
                       "Tool_Type=\"4\"/>\n"
                       "      <SwitchTool Partial_File=\"" +
                           std::string(File("Missing.pqm").utf8_str()) +
                           "\"/>\n"
                           "    </Tool>\n"
                           "    <Tool>\n"
                           "      <Generic ID=\"5\" Name=\"Spots\" Tool_Type=\"0\"/>\n"
                           "      <FixtureTool Select_Type=\"3\"/>\n"
                           "      <FixtureIDs><Fixture ID=\"7\"/><Fixture ID=\"3\"/></FixtureIDs>\n"
                           "    </Tool>\n"
                           "  </Tools>\n"
                           "</Poltra>\n");
    ASSERT_TRUE(m_Frame->OpenFile(File("Tools.pqm")));
    std::vector<poToolObject*> tools = Tools();
    ASSERT_EQ(2u, tools.size());
    EXPECT_EQ(4u, tools[0]->GetToolId());
    EXPECT_EQ("Stage B", tools[0]->GetName());
    EXPECT_EQ(std::vector<int>({7, 3}), tools[1]->m_FixtureIDs);

    // The switch tool asks the window to load its partial file, which is
    // missing: the window says so, the show stays.
    m_Prompt.ClearQuestions();
    EXPECT_TRUE(tools[0]->Execute(nullptr));
    EXPECT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_EQ(2u, Tools().size());

    // Saved and opened again: the same tools.
    ASSERT_TRUE(m_Frame->SaveFile(File("Again.pqm")));
    ASSERT_TRUE(m_Frame->OpenFile(File("Again.pqm")));
    tools = Tools();
    ASSERT_EQ(2u, tools.size());
    EXPECT_EQ(ToolTypeSwitchNodeConfig, tools[0]->m_ToolType.GetValueAsInt());
    EXPECT_EQ(std::vector<int>({7, 3}), tools[1]->m_FixtureIDs);
}
