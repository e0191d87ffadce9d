// The commands a new user meets first: what the menus and the tool bar
// offer, and that nothing offered is silent.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "common/Views/poToolBar.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <vector>

namespace
{
// The frame's own event table, read without an object of the class.
struct FrameEventTable : poMainFrame
{
    static const wxEventTable& Get() { return sm_eventTable; }
};

bool CoversId(int first, int last, int id)
{
    return first == id || (last != wxID_ANY && first <= id && id <= last);
}

// True when the frame (or a handler pushed onto it) binds a handler of the
// type to the id, in its event table or dynamically. Nothing is called.
bool HasHandler(wxWindow* frame, wxEventType type, int id)
{
    for (const wxEventTableEntry* entry = FrameEventTable::Get().entries; entry->m_fn; ++entry)
    {
        if (entry->m_eventType == type && CoversId(entry->m_id, entry->m_lastId, id))
            return true;
    }
    for (wxEvtHandler* handler = frame->GetEventHandler(); handler; handler = handler->GetNextHandler())
    {
        size_t cookie = 0;
        for (wxDynamicEventTableEntry* entry = handler->GetFirstDynamicEntry(cookie); entry;
             entry = handler->GetNextDynamicEntry(cookie))
        {
            if (entry->m_eventType == type && CoversId(entry->m_id, entry->m_lastId, id))
                return true;
        }
    }
    return false;
}

// Every command item of the menu and its submenus.
void CollectItems(wxMenu* menu, std::vector<wxMenuItem*>* items)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSubMenu())
            CollectItems(item->GetSubMenu(), items);
        else if (!item->IsSeparator())
            items->push_back(item);
    }
}

class MainFrameCommands : public poMainFrameFixture
{
protected:
    std::vector<wxMenuItem*> AllItems()
    {
        std::vector<wxMenuItem*> items;
        wxMenuBar* bar = m_Frame->GetMenuBar();
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            CollectItems(bar->GetMenu(i), &items);
        return items;
    }
};
} // namespace

TEST_F(MainFrameCommands, EveryEnabledMenuItemAndToolHasAHandler)
{
    size_t enabled = 0;
    for (wxMenuItem* item : AllItems())
    {
        SCOPED_TRACE(item->GetItemLabelText());
        if (!item->IsEnabled())
            continue;
        ++enabled;
        EXPECT_TRUE(HasHandler(m_Frame, wxEVT_MENU, item->GetId()));
    }
    // Open, Save, Exit and the others that work are there.
    EXPECT_GE(enabled, 20u);

    poToolBar* tools = m_Frame->GetPoltraToolBar();
    for (size_t i = 0; i < tools->GetToolCount(); ++i)
    {
        const poToolBar::Tool& tool = tools->GetTool(i);
        SCOPED_TRACE(tool.m_Label);
        if (tool.m_Button->IsEnabled())
        {
            EXPECT_TRUE(HasHandler(m_Frame, wxEVT_BUTTON, tool.m_Id));
        }
    }
}

TEST_F(MainFrameCommands, CommandsWhoseWorkIsNotThereYetAreShownDisabled)
{
    struct Case
    {
        int id;
        const char* label;
    };
    // The layouts' commands have their work now.
    const std::vector<Case> kMenuItems = {};
    wxMenuBar* bar = m_Frame->GetMenuBar();
    for (const Case& item : kMenuItems)
    {
        SCOPED_TRACE(item.label);
        wxMenuItem* found = bar->FindItem(item.id);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(item.label, found->GetItemLabelText().BeforeFirst('\t'));
        EXPECT_FALSE(found->IsEnabled());
    }
    // The tool bar: still all eight, and "Add Tool" works from both places.
    poToolBar* tools = m_Frame->GetPoltraToolBar();
    EXPECT_EQ(8u, tools->GetToolCount());
    ASSERT_NE(nullptr, tools->FindTool(poID_ADD_TOOL));
    EXPECT_TRUE(tools->FindTool(poID_ADD_TOOL)->m_Button->IsEnabled());
    EXPECT_TRUE(bar->FindItem(poID_ADD_TOOL)->IsEnabled());
    // What works stays enabled.
    EXPECT_TRUE(bar->FindItem(poID_ADD_UNIVERSE)->IsEnabled());
    EXPECT_TRUE(bar->FindItem(wxID_SAVEAS)->IsEnabled());
    EXPECT_TRUE(tools->FindTool(poID_DETECT_SACN_UNIVERSES)->m_Button->IsEnabled());
}

TEST_F(MainFrameCommands, ShowNetworkAndRdmCommandsAreOfferedFromMenusAndTools)
{
    struct Case
    {
        int id;
        const char* label;
    };
    const Case kMenuItems[] = {
        {poID_ADD_FIXTURE, "Add Fixture"},
        {poID_CAPTURE_SCENE, "Capture Scene"},
        {poID_REMOVE_SELECTED, "Remove Selected Item(s)"},
        {poID_RECORD_GROUP, "Record Group"},
        {poID_AUTO_GENERATE_GROUPS, "Auto Generate Groups"},
        {poID_HIGHLIGHT, "Highlight"},
        {poID_SET_PASSWORD, "Set Password"},
        {poID_ENABLE_RDM, "Enable/Disable RDM"},
        {poID_RDM_DISCOVERY, "RDM Discovery"},
        {poID_RDM_ADDITIONAL_DISCOVERY, "RDM Additional Discovery"},
        {poID_AUTO_MATCH_FIXTURES, "Auto Match Fixtures"},
        {poID_MANUAL_MATCH_FIXTURES, "Manual Match Fixtures"},
        {poID_CHECK_PATCH, "Check Patch"},
        {poID_EXPORT_CSV, "Export to csv File"},
        {poID_GET_FILE_INFO, "Get File Info"},
        {poID_OPEN_LIBRARY_EDITOR, "Open Fixture Library Editor"},
        {poID_UPDATE_FIXTURE_LIBRARY, "Update Fixture Library"},
    };
    wxMenuBar* bar = m_Frame->GetMenuBar();
    for (const Case& item : kMenuItems)
    {
        SCOPED_TRACE(item.label);
        wxMenuItem* found = bar->FindItem(item.id);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(item.label, found->GetItemLabelText().BeforeFirst('\t'));
        EXPECT_TRUE(found->IsEnabled());
        EXPECT_TRUE(HasHandler(m_Frame, wxEVT_MENU, item.id));
    }
    // The buttons of the same commands reach handlers too; the discovery
    // buttons wait for RDM to be switched on.
    for (int id : {poID_HIGHLIGHT, poID_ENABLE_RDM_TOOL, poID_CAPTURE_SCENE, poID_RDM_DISCOVERY,
                   poID_RDM_ADDITIONAL_DISCOVERY})
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(HasHandler(m_Frame, wxEVT_BUTTON, id));
    }
    poToolBar* tools = m_Frame->GetPoltraToolBar();
    EXPECT_TRUE(tools->FindTool(poID_ENABLE_RDM_TOOL)->m_Button->IsEnabled());
    EXPECT_TRUE(tools->FindTool(poID_CAPTURE_SCENE)->m_Button->IsEnabled());
    EXPECT_FALSE(tools->FindTool(poID_RDM_DISCOVERY)->m_Button->IsEnabled());
}
