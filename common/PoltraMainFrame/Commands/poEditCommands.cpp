/*
 * Builds the Edit menu and connects its commands to the handlers of this class. BuildMenu only
 * creates the entries, while Bind ties the ids to handlers on the main frame, so a new command
 * handled here needs a line in both. The handlers hold no state of their own: they open a wizard
 * or dialog, or pass the frame or the global pool on to the class that does the work.
 */
#include "common/PoltraMainFrame/Commands/poEditCommands.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraMainFrame/Commands/poMenuItems.h"
#include "common/PoltraMainFrame/Commands/poRemoveSelected.h"
#include "common/PoltraMainFrame/Commands/poSetPassword.h"
#include "common/PoltraMainFrame/poSettingsDialog.h"
#include "common/PoltraObjects/Show/poFixtureCommands.h"
#include "common/Views/poToolBar.h"
#include "common/Wizards/poAddFixture.h"
#include "common/Wizards/poAutoGroupWizard.h"
#include "common/Wizards/poNetworkItemWizard.h"
#include "common/Wizards/poSceneWizard.h"
#include "common/Wizards/poUniverseWizard.h"

#include <wx/menu.h>

// Just the reference is kept, so the frame has to outlive this object.
poEditCommands::poEditCommands(poMainFrame& frame) : m_Frame(frame) {}

wxMenu* poEditCommands::BuildMenu()
{
    // A short name for the shared helper, so that each entry is one line. In the labels, "&" marks
    // the mnemonic and the text after the tab is the shortcut.
    auto item = &poMenuItems::Append;
    // The caller takes the menu over; once it is appended to a menu bar, wxWidgets deletes it with
    // the bar.
    wxMenu* edit = new wxMenu;
    item(edit, poID_ADD_UNIVERSE, "Add &Universe\tCtrl-u", "Add new universe", true);
    item(edit, poID_ADD_FIXTURE, "Add &Fixture\tCtrl-f", "Add new fixture", true);
    item(edit, poID_ADD_NETWORK_ITEM, "Add Network &Item\tCtrl-i", "Add new network item", true);
    item(edit, poID_ADD_TOOL, "Add Tool\tAlt-t", "Add new tool", true);
    item(edit, poID_CAPTURE_SCENE, "Capture Scene\tAlt-s", "Capture new scene", true);
    item(edit, poID_REMOVE_SELECTED, "Remove Selected Item(s)", "Remove all selected items", true);
    edit->AppendSeparator();
    item(edit, poID_RECORD_GROUP, "Record &Group\tCtrl-g", "Create a group from the selected fixtures", true);
    item(edit, poID_AUTO_GENERATE_GROUPS, "Auto Generate &Groups\tShift-Ctrl-g", "Auto Generate Groups",
         true);
    edit->AppendSeparator();
    item(edit, poID_UPDATE_NETWORK_ITEMS, "Update Network Items\tAlt-u",
         "Update all the modified network items", true);
    edit->AppendSeparator();
    item(edit, poID_HIGHLIGHT, "Highlight\tCtrl-h", "Switch Highlight on/off", true);
    edit->AppendSeparator();
    // The stock id lets wxWidgets move this entry to the application menu on macOS.
    item(edit, wxID_PREFERENCES, "Preferences\tCtrl-,", "Open the preferences dialog", true);
    edit->AppendSeparator();
    item(edit, poID_SET_PASSWORD, "Set Password", "Set a password in the selected network item", true);
    item(edit, poID_SCAN_NETWORK, "Scan Network", "Search for unreachable nodes", true);
    edit->AppendSeparator();
    item(edit, poID_UNDO, "Undo\tCtrl-z", "Undo the last changes", true);
    item(edit, poID_REDO, "Redo\tCtrl-shift-z", "Redo the last Undo", true);
    return edit;
}

// The frame calls back into this object through these bindings, so it has to stay alive as long as
// the frame can raise the events.
void poEditCommands::Bind()
{
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnAddUniverse, this, poID_ADD_UNIVERSE);
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnAddNetworkItem, this, poID_ADD_NETWORK_ITEM);
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnAddFixture, this, poID_ADD_FIXTURE);
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnCaptureScene, this, poID_CAPTURE_SCENE);
    // The tool-bar button of the same command.
    m_Frame.Bind(wxEVT_BUTTON, &poEditCommands::OnCaptureScene, this, poID_CAPTURE_SCENE);
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnAddTool, this, poID_ADD_TOOL);
    // A button's click is a command event and travels up through the parent windows, so the frame
    // receives it under the id the menu entry uses.
    m_Frame.Bind(wxEVT_BUTTON, &poEditCommands::OnAddTool, this, poID_ADD_TOOL);
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnRemoveSelected, this, poID_REMOVE_SELECTED);
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnRecordGroup, this, poID_RECORD_GROUP);
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnAutoGenerateGroups, this, poID_AUTO_GENERATE_GROUPS);
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnSetPassword, this, poID_SET_PASSWORD);
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnPreferences, this, wxID_PREFERENCES);
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnUndo, this, poID_UNDO);
    m_Frame.Bind(wxEVT_MENU, &poEditCommands::OnRedo, this, poID_REDO);
}

void poEditCommands::OnAddUniverse(wxCommandEvent&)
{
    // The wizard holds what the user entered, so the universes go into the pool before Destroy. A
    // cancelled wizard adds nothing but is destroyed all the same.
    poUniverseWizard* wizard = new poUniverseWizard(&m_Frame);
    if (wizard->Run())
        wizard->AddUniversesToPool(g_Pool, g_UniverseEnumerateStyle);
    wizard->Destroy();
}

void poEditCommands::OnAddNetworkItem(wxCommandEvent&)
{
    // The same order as for universes: run, add to the pool, then destroy on either outcome.
    poNetworkItemWizard* wizard = new poNetworkItemWizard(&m_Frame, false);
    if (wizard->Run())
        wizard->AddNetworkItemToPool(g_Pool);
    wizard->Destroy();
}

void poEditCommands::OnAddFixture(wxCommandEvent&)
{
    poAddFixture::Run(&m_Frame);
}

void poEditCommands::OnCaptureScene(wxCommandEvent&)
{
    // Serves both the menu entry and the tool-bar button, so nothing is read from the event.
    poSceneWizard::RunCapture(&m_Frame, SceneSelectAll);
}

void poEditCommands::OnAddTool(wxCommandEvent&)
{
    // The tool bar is used without a test and has to exist before this command can arrive.
    m_Frame.m_ToolBar->AddToolWithWizard(&m_Frame);
}

void poEditCommands::OnRemoveSelected(wxCommandEvent&)
{
    poRemoveSelected::Run(g_Pool);
}

void poEditCommands::OnRecordGroup(wxCommandEvent&)
{
    poFixtureCommands::CreateGroupFromSelection(&m_Frame);
}

void poEditCommands::OnAutoGenerateGroups(wxCommandEvent&)
{
    poAutoGroupWizard::RunAutoGenerate(&m_Frame);
}

void poEditCommands::OnSetPassword(wxCommandEvent&)
{
    poSetPassword::Run(&m_Frame, g_Pool);
}

void poEditCommands::OnPreferences(wxCommandEvent&)
{
    // The frame's own dialog is shown again instead of a new one being made. It is centred first,
    // as the frame may have moved since, and Show returns at once without waiting for the user.
    m_Frame.m_SettingsDialog->CentreOnParent(wxBOTH);
    m_Frame.m_SettingsDialog->Show(true);
}

void poEditCommands::OnUndo(wxCommandEvent&)
{
    // Without an undo controller the command does nothing; OnRedo keeps to the same rule.
    if (g_UndoController)
        g_UndoController->Undo();
}

void poEditCommands::OnRedo(wxCommandEvent&)
{
    if (g_UndoController)
        g_UndoController->Redo();
}
