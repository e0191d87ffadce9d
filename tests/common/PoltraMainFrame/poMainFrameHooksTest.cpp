// The services the model asks of the rooms above it are all in place once
// the main frame stands: a hook nobody installs would make its command do
// nothing, without a word.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/Hooks/luHook.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Program/poLog.h"
#include "common/Views/ControlPanel/poRdmPanelDialogs.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/weakref.h>

namespace
{
class MainFrameHooks : public poMainFrameFixture
{
};

std::string Lines(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "\n  " + name;
    return text;
}
} // namespace

TEST_F(MainFrameHooks, EveryHookIsInstalledOnceTheFrameStands)
{
    // The hooks of the model rooms that the frame's neighbours fill; each
    // is listed (and so checked below) by being defined.
    EXPECT_GE(luHookBase::GetAll().size(), 40u);
    const std::vector<std::string> uninstalled = luHookBase::GetUninstalled();
    EXPECT_TRUE(uninstalled.empty()) << "hooks nobody installed:" << Lines(uninstalled);
    // The RDM device panel's dialogs: without them its "Save", "Load" and
    // the rows' "Get/Set" stay disabled.
    EXPECT_TRUE(poRdmPanelDialogs::Get().IsComplete());
}

TEST_F(MainFrameHooks, ANodesNoticeIsAChildOfTheFrame)
{
    poVRKNode* node = new poVRKNode;
    node->SetName("Stage");
    node->SetIpAddress(0x7F000002); // 127.0.0.2
    ASSERT_TRUE(g_Pool->Add(node, true));
    // Not online: the connection test is refused with a notice.
    node->StartConnectionTest();
    wxDialog* notice = node->GetDialogs().Find(poNODE_DIALOG_NOTICE);
    ASSERT_NE(nullptr, notice);
    EXPECT_EQ(static_cast<wxWindow*>(m_Frame), notice->GetParent());
}
