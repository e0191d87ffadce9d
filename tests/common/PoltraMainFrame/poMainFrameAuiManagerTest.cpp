// The main menu's shortcuts typed into a floating tab panel, a top-level
// window of its own: they reach the main window's commands as they do in
// the main window, while plain keys still go to the focused control.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "common/Dialogs/poStringAndOptionsDialog.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poListTabs.h"
#include "common/Views/poTabPanel.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luToolkitMessages.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace
{
class MainFrameAuiManager : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        poMainFrameFixture::SetUp();
        m_Frame->OnTick(poMainFrame::kTimerInterval);
        luProcessPendingEvents();
    }

    // A floating panel with a fixture list, as Add Panel makes one.
    poFilterList* AddFloatingList()
    {
        poTabPanel* panel = new poTabPanel(m_Frame, wxID_ANY, "1000");
        panel->SetName(poTabPanel::GetUnusedName(m_Frame));
        poTabInfo info;
        info.Type = "poFilterList";
        info.Name = "Fixtures";
        info.Filter = "GenericDescription==Fixture";
        poFilterList* list = dynamic_cast<poFilterList*>(panel->AddTabFromInfo(info, -1));
        m_Frame->AddPane(panel);
        luProcessPendingEvents();
        EXPECT_TRUE(m_Frame->GetAuiManager().GetPane(panel).IsFloating());
        EXPECT_NE(m_Frame, wxGetTopLevelParent(panel));
        EXPECT_TRUE(luRunEventLoopUntil([panel] { return panel->IsShownOnScreen(); }, luWaitDeadlineMs));
        return list;
    }

    // Answers the next Save Layout question with the name and shortcut.
    void AnswerSaveLayout(const wxString& name, const wxString& shortcut, bool* asked = nullptr)
    {
        m_Prompt.AnswerModal(
            [name, shortcut, asked](wxDialog* dialog)
            {
                poStringAndOptionsDialog* ask = dynamic_cast<poStringAndOptionsDialog*>(dialog);
                if (!ask)
                    return wxID_CANCEL;
                if (asked)
                    *asked = true;
                ask->GetTextCtrl()->SetValue(name);
                ask->GetChoice()->SetStringSelection(shortcut);
                return wxID_OK;
            });
    }
};
} // namespace

// A panel without a caption (torn off a strip, or added) floats with the
// title bar the other floating panes have, and its close box closes it.
TEST_F(MainFrameAuiManager, AFloatingPanelHasATitleBarWithACloseBox)
{
    poFilterList* list = AddFloatingList();
    ASSERT_NE(nullptr, list);
    wxWindow* panel = list->GetParent();
    wxWindow* floating = wxGetTopLevelParent(panel);
    ASSERT_NE(m_Frame, floating);
    // The Properties pane floated as a user floats it.
    wxAuiPaneInfo& properties = m_Frame->GetAuiManager().GetPane("PropertyGrid");
    ASSERT_TRUE(properties.IsOk());
    properties.Float().FloatingPosition(m_Frame->GetScreenPosition() + wxPoint(40, 40));
    m_Frame->UpdatePanes();
    luProcessPendingEvents();
    ASSERT_NE(nullptr, properties.frame);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return properties.frame->IsShownOnScreen(); }, luWaitDeadlineMs));

    const wxImage torn = luGrabWindow(floating);
    const wxImage other = luGrabWindow(properties.frame);
    ASSERT_TRUE(torn.IsOk());
    ASSERT_TRUE(other.IsOk());
    EXPECT_TRUE(luSaveWindowScreenshot(floating, luArtifactDir() + "/floating_panel.png"));
    // The title strip, away from a title's letters and the close box.
    const wxPoint strip(torn.GetWidth() / 2, 8);
    const wxColour title(other.GetRed(other.GetWidth() / 2, 8), other.GetGreen(other.GetWidth() / 2, 8),
                         other.GetBlue(other.GetWidth() / 2, 8));
    const wxColour seen(torn.GetRed(strip.x, strip.y), torn.GetGreen(strip.x, strip.y),
                        torn.GetBlue(strip.x, strip.y));
    EXPECT_EQ(title.GetAsString(wxC2S_HTML_SYNTAX), seen.GetAsString(wxC2S_HTML_SYNTAX));

    // Its close box, at the right end of the title bar, closes the panel.
    const wxWeakRef<wxWindow> alive(panel);
    ASSERT_TRUE(luGdkClick(floating, wxPoint(floating->GetSize().GetWidth() - 11, 10)));
    EXPECT_TRUE(luRunEventLoopUntil([&] { return !alive; }, luWaitDeadlineMs));
}

// The RDM device list comes as a tab of the centre panel, drawn without a
// complaint of the toolkit.
TEST_F(MainFrameAuiManager, TheRdmDeviceListTabComesWithoutToolkitComplaints)
{
    luToolkitMessages messages;
    poFilterList* list = poListTabs::AddRdmDeviceList(m_Frame->GetAuiManager(), m_Frame);
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return list->IsShownOnScreen(); }, luWaitDeadlineMs));
    EXPECT_TRUE(luGrabWindow(m_Frame).IsOk());
    EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
}

TEST_F(MainFrameAuiManager, CtrlDigitInAFloatingListLoadsTheLayoutOnThatDigit)
{
    poFilterList* list = AddFloatingList();
    ASSERT_NE(nullptr, list);
    Centre()->SetSelection(0);
    AnswerSaveLayout("Rig", "Ctrl + 3");
    wxCommandEvent save(wxEVT_MENU, poID_SAVE_LAYOUT);
    m_Frame->GetEventHandler()->ProcessEvent(save);
    luProcessPendingEvents();
    ASSERT_EQ(1u, m_Prompt.CountKind("modal"));

    Centre()->SetSelection(2);
    ASSERT_TRUE(luGdkFocus(list->GetList()));
    ASSERT_TRUE(luGdkKey(list->GetList(), '3', wxMOD_CONTROL));
    luProcessPendingEvents();
    ASSERT_NE(nullptr, Centre());
    EXPECT_EQ(0, Centre()->GetSelection()) << "the layout on Ctrl+3 was not applied";
}

TEST_F(MainFrameAuiManager, CtrlLInAFloatingListAsksForANewLayoutUnlessTheEntryIsDisabled)
{
    poFilterList* list = AddFloatingList();
    ASSERT_NE(nullptr, list);
    bool asked = false;
    AnswerSaveLayout("From the second screen", "Ctrl + 5", &asked);
    ASSERT_TRUE(luGdkFocus(list->GetList()));
    ASSERT_TRUE(luGdkKey(list->GetList(), 'L', wxMOD_CONTROL));
    luProcessPendingEvents();
    EXPECT_TRUE(asked) << "Ctrl+L did not reach Save Layout";

    // A menu entry that is switched off does not run from its shortcut.
    m_Frame->GetMenuBar()->Enable(poID_SAVE_LAYOUT, false);
    m_Prompt.ClearQuestions();
    ASSERT_TRUE(luGdkFocus(list->GetList()));
    ASSERT_TRUE(luGdkKey(list->GetList(), 'L', wxMOD_CONTROL));
    luProcessPendingEvents();
    EXPECT_EQ(0u, m_Prompt.CountKind("modal"));
}

TEST_F(MainFrameAuiManager, PlainKeysInTheFloatingFilterBoxReachTheBox)
{
    poFilterList* list = AddFloatingList();
    ASSERT_NE(nullptr, list);
    wxTextCtrl* box = list->GetFilterBox()->GetTextCtrl();
    ASSERT_TRUE(luGdkFocus(box));
    // Letters and digits that are shortcuts with Ctrl or Alt held.
    for (int key : {'l', 'p', '3', 't', 's', 'q'})
        ASSERT_TRUE(luGdkKey(box, key));
    luProcessPendingEvents();
    EXPECT_EQ("lp3tsq", box->GetValue());
    EXPECT_EQ(0u, m_Prompt.CountKind("modal"));
    EXPECT_FALSE(m_Frame->IsShutDown());
}
