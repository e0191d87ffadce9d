// The main window's shortcuts from the keyboard, wherever the focus is: in
// a list (which takes Ctrl+I as Tab), in the log, in a filter box; and
// with Alt, before the menu titles' mnemonics.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poLogPanel.h"
#include "common/Views/poTabPanel.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <functional>
#include <vector>

namespace
{
// Each test focuses a real control, sends it a key through GDK, lets the pending events run and
// then compares the ids gathered in m_Commands with those expected.
class MainFrameShortcuts : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        OpenFrameLaidOut();
        // The commands are recorded instead of run.
        m_Frame->Bind(wxEVT_MENU, &MainFrameShortcuts::OnCommand, this);
    }
    void TearDown() override
    {
        // SetUp may have stopped before there was a frame. The handler has to go while the frame
        // still exists, so this comes before CloseFrame().
        if (m_Frame)
            m_Frame->Unbind(wxEVT_MENU, &MainFrameShortcuts::OnCommand, this);
        CloseFrame();
    }
    // The event is not skipped, so it ends here and the frame's own handler, bound earlier, does
    // not run the command.
    void OnCommand(wxCommandEvent& event) { m_Commands.push_back(event.GetId()); }

    // Returns the first centre page that is a filter list, or null if there is no centre or no
    // such page. It also selects that page, so that the list is the one on show when a test gives
    // it the focus.
    poFilterList* FirstList() const
    {
        poTabPanel* centre = Centre();
        for (size_t page = 0; centre && page < centre->GetPageCount(); ++page)
        {
            if (poFilterList* list = dynamic_cast<poFilterList*>(centre->GetPage(page)))
            {
                centre->SetSelection(page);
                return list;
            }
        }
        return nullptr;
    }

    // A menu a mnemonic opened is closed again, so that the next key goes
    // to the window.
    void CloseOpenMenus()
    {
        wxMenuBar* bar = m_Frame->GetMenuBar();
        GtkWidget* widget = bar ? bar->GetHandle() : nullptr;
        if (widget && GTK_IS_MENU_SHELL(widget))
            gtk_menu_shell_cancel(GTK_MENU_SHELL(widget));
        luProcessPendingEvents();
    }

    std::vector<int> m_Commands;
};
} // namespace

TEST_F(MainFrameShortcuts, ShortcutsRunTheirCommandWhereverTheFocusIs)
{
    struct Place
    {
        const char* m_Name;
        // Called only when the loop reaches the place, so the page is selected just before its
        // keys are sent. A null result fails the test there.
        std::function<wxWindow*()> m_Window;
    };
    const Place places[] = {
        {"object list", [this]() -> wxWindow* { return FirstList() ? FirstList()->GetList() : nullptr; }},
        {"log list", [this]() -> wxWindow* { return m_Frame->GetLogPanel()->GetList(); }},
        {"filter box",
         [this]() -> wxWindow*
         { return FirstList() ? FirstList()->GetFilterBox()->GetTextCtrl() : nullptr; }},
    };
    struct Key
    {
        int m_Code;
        int m_Modifiers;
        int m_Command;
    };
    const Key keys[] = {
        {'I', wxMOD_CONTROL, poID_ADD_NETWORK_ITEM}, {'I', wxMOD_CONTROL | wxMOD_SHIFT, poID_GET_FILE_INFO},
        {'U', wxMOD_ALT, poID_UPDATE_NETWORK_ITEMS}, {'T', wxMOD_ALT, poID_ADD_TOOL},
        {'S', wxMOD_ALT, poID_CAPTURE_SCENE},        {'H', wxMOD_CONTROL, poID_HIGHLIGHT},
    };
    for (const Place& place : places)
    {
        wxWindow* window = place.m_Window();
        ASSERT_NE(nullptr, window) << place.m_Name;
        for (const Key& key : keys)
        {
            SCOPED_TRACE(
                wxString::Format("%s, key %c with modifiers %d", place.m_Name, key.m_Code, key.m_Modifiers)
                    .ToStdString());
            // Focused anew for each key, since the key before may have moved the focus.
            ASSERT_TRUE(luGdkFocus(window));
            m_Commands.clear();
            ASSERT_TRUE(luGdkKey(window, key.m_Code, key.m_Modifiers));
            luProcessPendingEvents();
            // Comparing the whole vector also catches a command that ran twice: Ctrl+H must leave
            // exactly {poID_HIGHLIGHT}.
            EXPECT_EQ(std::vector<int>{key.m_Command}, m_Commands);
            CloseOpenMenus();
        }
    }
}

// A letter with Ctrl or Alt that no entry has stays the focused control's.
TEST_F(MainFrameShortcuts, AKeyNoEntryHasStaysWithTheFocusedControl)
{
    poFilterList* list = FirstList();
    ASSERT_NE(nullptr, list);
    wxTextCtrl* box = list->GetFilterBox()->GetTextCtrl();
    ASSERT_TRUE(luGdkFocus(box));
    for (int key : {'a', 'b'})
        ASSERT_TRUE(luGdkKey(box, key));
    ASSERT_TRUE(luGdkKey(box, 'A', wxMOD_CONTROL)); // select all
    ASSERT_TRUE(luGdkKey(box, 'x'));
    luProcessPendingEvents();
    // The box held "ab"; Ctrl+A selected both letters and "x" replaced them. Had the box not
    // received Ctrl+A, it would hold "abx".
    EXPECT_EQ("x", box->GetValue());
    EXPECT_TRUE(m_Commands.empty());
}
