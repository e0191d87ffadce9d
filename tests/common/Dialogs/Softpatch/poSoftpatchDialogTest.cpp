/*
 * Opens the softpatch editor from a port's grid button and checks that its list, its controls and
 * the port's output settings stay in step. A test adds a node to the pool, presses the button and
 * reaches the dialog through the weak reference the port keeps; edits are then read back from
 * m_Output and from the list cells. Channels are stored from 0 and shown from 1, which most
 * expected values depend on. Opening the editor already writes to the settings and records an undo
 * step, so tests take their reference values before the press. Modal dialogs and file questions
 * are answered by the scripted prompt.
 */
#include "common/Dialogs/Softpatch/poSoftpatchDialog.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "Library/PropertyGridBaseClasses/poButtonProperty.h"
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/Dialogs/Softpatch/poSoftpatchChannelDialog.h"
#include "common/Dialogs/Softpatch/poSoftpatchSelectDialog.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVRKNode4.h"
#include "tests/common/Dialogs/Softpatch/poSoftpatchTestSupport.h"
#include "tests/support/luGridTestFrame.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luUpdateUIModeScope.h"
#include "tests/support/luWindowMapped.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/spinctrl.h>

#include <gtest/gtest.h>

namespace
{
// Marks an output channel without a source; the list shows it as "-".
constexpr int kNone = poSoftpatchModel::kNoSource;
// Combined with a level instead of a source channel: kFixed | 40 is shown as "F(40)", while the
// bit alone, level 0, is shown as "-".
constexpr int kFixed = poSoftpatchModel::kFixedBit;

// Joins the patch and pool helpers with a grid in a real frame, which the button click needs.
// Nodes belong to the pool, and an editor goes when its node is removed.
struct SoftpatchDialog : poPatchFixture, luGridTestFrame
{
    SoftpatchDialog() : luGridTestFrame("Softpatch", wxSize(400, 400))
    {
        // Head has two parameters and Dimmer one, so a Head patched at 1.5 covers channels 5 and 6
        // and can share channel 6 with a Dimmer.
        m_Head = poReadLibMode("fixture = Head\nparameter = Pan\nparameter = Tilt\n");
        m_Dimmer = poReadLibMode("fixture = Dimmer\nparameter = Intensity\n");
    }
    ~SoftpatchDialog() override
    {
        // The nodes (and their editors) go before the undo controller.
        m_Pool.Clear(true, true, false);
        luProcessPendingEvents();
    }

    // Adds a node with a single port and configures it from the string. The generation and the
    // undo controller are set before the string is read, and the pool takes the node over.
    poVRKNode* AddNode(int generation, const wxString& config)
    {
        poVRKNode* node = new poVRKNode;
        node->SetName("Node");
        node->SetGeneration(generation);
        node->AddPort("Port 1");
        node->SetUndoController(&undo);
        m_Pool.Add(node, true);
        EXPECT_TRUE(Port(node)->SetConfigString(config)) << config;
        return node;
    }
    static poBidirectionalPortProperty* Port(poVRKNode* node)
    {
        // Null if the first port is of another type. Callers use the result unchecked, so this
        // suits only nodes made by AddNode.
        return dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(0));
    }
    // The grid button of the port's softpatch row, as a click reaches it.
    poSoftpatchDialog* Press(poBasePortProperty* port, wxWeakRef<wxDialog>& holder)
    {
        wxCommandEvent click(wxEVT_BUTTON);
        poButtonProperty::ForwardClick(port, grid, nullptr, click);
        // The holder is the port's own weak reference, read only after the click has been handled.
        // The result is null when the port's mode has no editor.
        return dynamic_cast<poSoftpatchDialog*>(holder.get());
    }
    poSoftpatchDialog* Press(poVRKNode* node) { return Press(Port(node), Port(node)->m_Dialog); }

    void PatchFixture(unsigned id, const poLibFixture* library, const wxString& text)
    {
        // The library pointer decides the footprint: two channels for m_Head, one for anything
        // else.
        poStandInFixture* fixture = AddFixture("All", {library == m_Head.get() ? 2 : 1}, id);
        fixture->SetLibFixture(library);
        EXPECT_TRUE(fixture->GetPatch()->SetPatchFromText(text, nullptr, nullptr));
    }

    static wxString Cell(poSoftpatchDialog* dialog, int row, int column)
    {
        // Rows count from 0, so row 5 is output channel 6. Column 1 is the primary source, column
        // 2 the secondary, and the merge mode is in the last column.
        return dialog->m_List->GetItemText(row, column);
    }
    static void Select(poSoftpatchDialog* dialog, std::initializer_list<int> rows)
    {
        // Clears the old selection first, so that exactly the given rows are selected.
        dialog->DeselectAll();
        for (int row : rows)
            dialog->m_List->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    static void Screenshot(wxWindow* window, const wxString& name)
    {
        luProcessPendingEvents();
        EXPECT_TRUE(luSaveWindowScreenshot(window, luArtifactDir() + wxFileName::GetPathSeparator() + name));
    }
    // The editors still on the screen.
    static int ShownEditors()
    {
        int count = 0;
        // Walks all top-level windows of the program, so an editor that a port no longer refers to
        // is counted as well, as long as it is shown.
        for (wxWindow* window : wxTopLevelWindows)
        {
            if (dynamic_cast<poSoftpatchDialog*>(window) && window->IsShown())
                ++count;
        }
        return count;
    }

    std::unique_ptr<poLibFixture> m_Head;
    std::unique_ptr<poLibFixture> m_Dimmer;
    luScriptedPrompt prompt;
};
} // namespace

TEST_F(SoftpatchDialog, EachVariantOpensFromTheGridButton)
{
    struct Case
    {
        int m_Generation;
        const char* m_Config;
        const char* m_Title;
        int m_Columns;
        bool m_Flex;
        bool m_Templates;
        const char* m_Screenshot;
    };
    // Only generation 2 has the flex controls, only generation 3 has a third source and with it a
    // fifth column, and Dual Custom has no templates.
    const Case kCases[] = {
        {1, "o,d,s1,s2", "Dual Custom Settings", 4, false, false, "softpatch_dual_custom.png"},
        {1, "o,sp,s1,s2", "Softpatch", 4, false, true, "softpatch_generation1.png"},
        {2, "o,sp,s1,s2", "Softpatch", 4, true, true, "softpatch_generation2.png"},
        {3, "o,sp,s1,s2,s3", "Softpatch", 5, false, true, "softpatch_generation3.png"},
    };
    PatchFixture(7, m_Head.get(), "1.5");
    PatchFixture(9, m_Dimmer.get(), "1.6");
    for (const Case& c : kCases)
    {
        poVRKNode* node = AddNode(c.m_Generation, c.m_Config);
        poOutputSettings& out = Port(node)->m_Output;
        // The same settings serve all variants: Dual Custom shows the offset, the softpatch
        // variants show the channel arrays.
        out.m_PrimaryChannels[1] = kFixed | 40;
        out.m_PrimaryChannels[2] = kFixed;
        out.m_PrimaryOffset = 10;
        out.m_MergeModes[0] = 3;
        // Cleared so that the flag checked below can only come from opening the editor.
        node->SetUnsentChanges(false);
        const size_t steps = undo.GetUndoCount();
        poSoftpatchDialog* dialog = Press(node);
        ASSERT_NE(nullptr, dialog) << c.m_Title;
        ASSERT_TRUE(luWaitUntilMapped(dialog));
        EXPECT_EQ(c.m_Title, dialog->GetTitle());
        EXPECT_EQ(c.m_Columns, dialog->m_List->GetColumnCount());
        EXPECT_EQ(512, dialog->m_List->GetItemCount());
        EXPECT_EQ(c.m_Flex, dialog->m_FlexModeChoice != nullptr);
        EXPECT_EQ(c.m_Templates, dialog->FindWindow(poSoftpatchDialog::ID_LOAD_TEMPLATE) != nullptr);
        EXPECT_EQ(c.m_Generation == 3, dialog->FindWindow(poSoftpatchDialog::ID_TERTIARY) != nullptr);
        EXPECT_EQ(steps + 1, undo.GetUndoCount()) << "one undo step";
        EXPECT_TRUE(node->HasUnsentChanges());
        if (c.m_Columns == 4 && !c.m_Templates)
        {
            // With an offset of 10, output channel 10 would need source 0 and has none, while
            // channel 11 takes source 1.
            EXPECT_EQ("-", Cell(dialog, 9, 1));
            EXPECT_EQ("1", Cell(dialog, 10, 1));
            EXPECT_EQ("LTP", Cell(dialog, 0, 3));
        }
        else
        {
            EXPECT_EQ("F(40)", Cell(dialog, 1, 1));
            EXPECT_EQ("-", Cell(dialog, 2, 1));
            EXPECT_EQ("-", Cell(dialog, 3, 2));
        }
        // Names with "View Parameters": two fixtures on channel 6.
        dialog->m_ViewParameters->SetValue(true);
        // SetValue sends no event, so the click on the box is sent by hand, with 1 as its checked
        // state.
        wxCommandEvent check(wxEVT_CHECKBOX, poSoftpatchDialog::ID_VIEW_PARAMETERS);
        check.SetInt(1);
        check.SetEventObject(dialog->m_ViewParameters);
        dialog->GetEventHandler()->ProcessEvent(check);
        if (c.m_Templates)
        {
            // Channel 6 is the second channel of fixture 7, Tilt, and the only one of fixture 9,
            // Intensity.
            EXPECT_EQ("6 (#7 Tilt/#9 Intensity)", Cell(dialog, 5, 1));
        }
        Screenshot(dialog, c.m_Screenshot);
        // Takes the editor along with the node, so the next variant starts with neither.
        m_Pool.Remove(node, true, true, true);
        luProcessPendingEvents();
    }
}

TEST_F(SoftpatchDialog, OneUndoTakesBackWhatOpeningTheEditorCleared)
{
    poVRKNode* node = AddNode(3, "o,sp,s1,s2,s3");
    poOutputSettings& out = Port(node)->m_Output;
    out.m_SecondaryChannels[0] = 5; // merge mode Primary: the secondary is unused
    out.m_TertiaryChannels[0] = 6;
    poSoftpatchDialog* dialog = Press(node);
    ASSERT_NE(nullptr, dialog);
    // Opening the editor resets sources that the merge mode does not use, in the settings and not
    // just in the display.
    EXPECT_EQ(kNone, out.m_SecondaryChannels[0]) << "shown, and so written, as unused";
    EXPECT_EQ("-", Cell(dialog, 0, 2));
    Select(dialog, {3, 4});
    // Gives both selected rows the fixed level 77 as their primary source.
    dialog->SetChannels(0, true, 77, poSoftpatchModel::Same, 0, 1);
    EXPECT_EQ(kFixed | 77, out.m_PrimaryChannels[4]);

    // Opening recorded the state before the reset, and the edit after it added no step of its own.
    // One Undo therefore takes back both.
    undo.Undo();
    EXPECT_EQ(5, out.m_SecondaryChannels[0]);
    EXPECT_EQ(6, out.m_TertiaryChannels[0]);
    // Output channel 5 has its own number as source again, stored as 4 and shown as "5".
    EXPECT_EQ(4, out.m_PrimaryChannels[4]);
    EXPECT_EQ("5", Cell(dialog, 4, 1)) << "the open editor shows the restored arrays";
    EXPECT_EQ("6", Cell(dialog, 0, 2)) << "and does not clear them again";
    EXPECT_EQ(dialog, dynamic_cast<poSoftpatchDialog*>(Port(node)->m_Dialog.get()));
}

TEST_F(SoftpatchDialog, PressingTheButtonAgainLeavesOneEditorAndRemovingTheNodeClosesIt)
{
    poVRKNode* node = AddNode(2, "o,sp,s1,s2");
    // The weak references turn null when a dialog is really destroyed, which hiding alone would
    // not do.
    wxWeakRef<wxDialog> first = Press(node);
    ASSERT_TRUE(first);
    wxWeakRef<wxDialog> second = Press(node);
    ASSERT_TRUE(second);
    luProcessPendingEvents();
    // Destroying a top-level window is put off until idle time, so the idle pass has to run before
    // the reference can be checked.
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(first) << "the first editor is destroyed";
    EXPECT_EQ(1, ShownEditors());

    // A mode without editor opens nothing and keeps nothing.
    Port(node)->m_Output.m_OutputMode = poOUTPUT_HTP;
    EXPECT_EQ(nullptr, Press(node));
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(second);

    Port(node)->m_Output.m_OutputMode = poOUTPUT_SOFTPATCH;
    wxWeakRef<wxDialog> third = Press(node);
    ASSERT_TRUE(third);
    m_Pool.Remove(node, true, true, true);
    wxTheApp->ProcessIdle();
    luProcessPendingEvents();
    EXPECT_FALSE(third) << "the node's port took its editor with it";
    EXPECT_EQ(0, ShownEditors());
}

TEST_F(SoftpatchDialog, OutputPortsOpenTheEditorToo)
{
    poVRKNode4* node = new poVRKNode4;
    node->SetUndoController(&undo);
    m_Pool.Add(node, true);
    poOutputPortProperty* output = nullptr;
    // Takes the first output port among the first eight and stops there; other kinds of port fail
    // the cast and are passed over.
    for (int i = 0; i < 8 && !output; ++i)
        output = dynamic_cast<poOutputPortProperty*>(node->GetPort(i));
    ASSERT_NE(nullptr, output);
    output->SetGeneration(3);
    // An output port's string starts with the mode itself, without the leading "o" that the
    // bidirectional ports above need.
    ASSERT_TRUE(output->SetConfigString("sp,s1,s2,s3"));
    poSoftpatchDialog* dialog = Press(output, output->m_Dialog);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(5, dialog->m_List->GetColumnCount());
    Select(dialog, {0});
    dialog->SetMergeMode(1);
    EXPECT_EQ(1, output->m_Output.m_MergeModes[0]);
    // Merge mode 1 uses the secondary source only, so the primary of the selected row is reset,
    // just as unused sources are on opening.
    EXPECT_EQ(kNone, output->m_Output.m_PrimaryChannels[0]) << "Secondary drops the primary";
    EXPECT_EQ("Secondary", Cell(dialog, 0, 4));
}

TEST_F(SoftpatchDialog, FlexControlsServeOnlyDmxControlAndFadeAndCloseWritesThem)
{
    // Named, so that the box can be seen to show the universe's name and not its number.
    FindOrCreateUniverse(30, poUNIVERSE_TYPE_SACN)->SetName("Desk");
    struct Case
    {
        const char* m_Text;
        int m_Number;
        int m_Type;
    };
    const Case kCases[] = {
        {"None", -1, -1},
        {"Desk", 30, poUNIVERSE_TYPE_SACN},
        {"s77", 77, poUNIVERSE_TYPE_SACN},            // a new one, created
        {"not a universe", 30, poUNIVERSE_TYPE_SACN}, // kept as it was
    };
    poVRKNode* node = AddNode(2, "o,sp,s1,s2");
    poOutputSettings& out = Port(node)->m_Output;
    out.m_FlexUniverse = {30, poUNIVERSE_TYPE_SACN};
    for (const Case& c : kCases)
    {
        poSoftpatchDialog* dialog = Press(node);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ("Desk", dialog->m_FlexUniverseBox->GetValue());
        for (int mode = 0; mode < 4; ++mode)
        {
            dialog->m_FlexModeChoice->SetSelection(mode);
            // Sends the update-UI events at once instead of waiting for an idle pass.
            dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
            EXPECT_EQ(mode >= 2, dialog->m_FlexUniverseBox->IsEnabled()) << mode;
            EXPECT_EQ(mode >= 2, dialog->m_FlexChannelSpin->IsEnabled()) << mode;
        }
        // Setting these controls from code sends no events, so it is Close that carries their
        // values into the settings.
        dialog->m_FlexModeChoice->SetSelection(3);
        dialog->m_FlexChannelSpin->SetValue(99);
        dialog->m_FlexUniverseBox->SetValue(c.m_Text);
        dialog->Close();
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_EQ(c.m_Number, out.m_FlexUniverse.m_Number) << c.m_Text;
        EXPECT_EQ(c.m_Type, out.m_FlexUniverse.m_Type) << c.m_Text;
        EXPECT_EQ(3, out.m_FlexMode);
        EXPECT_EQ(99, out.m_FlexChannel);
        // Back to universe 30, because the next case expects the editor to open with "Desk" again,
        // and "not a universe" must have a value to keep.
        out.m_FlexUniverse = {30, poUNIVERSE_TYPE_SACN};
    }
    EXPECT_NE(nullptr, Universe(77));
}

TEST_F(SoftpatchDialog, SourceButtonAssignsThroughTheChannelDialogPlacedAtTheButton)
{
    poVRKNode* node = AddNode(3, "o,sp,s1,s2,s3");
    poOutputSettings& out = Port(node)->m_Output;
    // In merge mode 0 the secondary is unused and would be reset; mode 3 keeps it in use for the
    // rows edited below.
    for (int row = 0; row < 8; ++row)
        out.m_MergeModes[row] = 3;
    poSoftpatchDialog* dialog = Press(node);
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(luWaitUntilMapped(dialog));
    Select(dialog, {2, 3, 4, 5, 6, 7});
    wxPoint placed;
    int firstChannel = 0;
    // Runs in place of the modal loop when OnButton shows the channel dialog. Position and start
    // value are read before the callback changes anything.
    prompt.AnswerModal(
        [&](wxDialog* shown)
        {
            poSoftpatchChannelDialog* channel = dynamic_cast<poSoftpatchChannelDialog*>(shown);
            if (!channel)
                return static_cast<int>(wxID_CANCEL);
            placed = channel->GetPosition();
            firstChannel = channel->GetValue();
            // Start at channel 1, use each channel twice and go back after two channels: 1, 1, 2,
            // 2, 1, 1 for the six rows, stored from 0.
            channel->m_Value->SetValue(1);
            channel->m_Loop->SetValue(2);
            channel->m_Repeat->SetValue(2);
            channel->Show();
            Screenshot(channel, "softpatch_channel_dialog.png");
            channel->Hide();
            return static_cast<int>(wxID_OK);
        });
    wxCommandEvent press(wxEVT_BUTTON, poSoftpatchDialog::ID_SECONDARY);
    dialog->OnButton(press);
    EXPECT_EQ(3, firstChannel) << "the first selected output channel";
    const wxRect button = dialog->FindWindow(poSoftpatchDialog::ID_SECONDARY)->GetScreenRect();
    // Only the left edge is compared; the vertical position is left open.
    EXPECT_EQ(button.GetLeft(), placed.x);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 0, 0}),
              std::vector<int>(out.m_SecondaryChannels + 2, out.m_SecondaryChannels + 8));
    EXPECT_EQ("2", Cell(dialog, 4, 2));

    // "Advanced" in the select menu: the select dialog, then the pattern.
    prompt.AnswerModal(
        [&](wxDialog* shown)
        {
            poSoftpatchSelectDialog* select = dynamic_cast<poSoftpatchSelectDialog*>(shown);
            if (!select)
                return static_cast<int>(wxID_CANCEL);
            // Three rows selected, two skipped, four times over: blocks start at rows 0, 5, 10 and
            // 15. Rows 3 and 4 of the earlier selection are gone, so the pattern replaces it.
            select->m_Channels->SetValue(3);
            select->m_Skip->SetValue(2);
            select->m_Repeat->SetValue(4);
            select->Show();
            Screenshot(select, "softpatch_select_dialog.png");
            select->Hide();
            return static_cast<int>(wxID_OK);
        });
    wxCommandEvent advanced(wxEVT_MENU, poSoftpatchModel::ID_SELECT_ADVANCED);
    dialog->OnMenu(advanced);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 5, 6, 7, 10, 11, 12, 15, 16, 17}), dialog->GetSelectedRows());
}

TEST_F(SoftpatchDialog, ChannelDialogKeepsALevelWithinItsRange)
{
    struct Case
    {
        int m_Start;
        int m_WhileFixed; // -1: leave as it is
        int m_Checked;
        int m_Unchecked;
    };
    // A fixed level runs from 0 to 255 and a channel starts at 1. So 300 drops to 255 and stays
    // there after unticking, while level 0 is raised to 1 when it becomes a channel again.
    const Case kCases[] = {{300, -1, 255, 255}, {1, 0, 0, 1}, {40, -1, 40, 40}};
    for (const Case& c : kCases)
    {
        poSoftpatchChannelDialog* dialog = new poSoftpatchChannelDialog(frame, c.m_Start, "");
        EXPECT_EQ(c.m_Start, dialog->GetValue());
        dialog->m_FixedValue->SetValue(true);
        wxCommandEvent on(wxEVT_CHECKBOX, poSoftpatchChannelDialog::ID_FIXED_VALUE);
        on.SetInt(1);
        dialog->GetEventHandler()->ProcessEvent(on);
        if (c.m_WhileFixed >= 0)
            dialog->m_Value->SetValue(c.m_WhileFixed);
        EXPECT_EQ(c.m_Checked, dialog->GetValue()) << c.m_Start;
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_FALSE(dialog->m_AutoIncrement->IsEnabled());
        EXPECT_EQ("Value", dialog->m_ValueLabel->GetLabel());
        dialog->m_FixedValue->SetValue(false);
        // A new command event carries 0, which stands for unchecked, so no SetInt is needed.
        wxCommandEvent off(wxEVT_CHECKBOX, poSoftpatchChannelDialog::ID_FIXED_VALUE);
        dialog->GetEventHandler()->ProcessEvent(off);
        EXPECT_EQ(c.m_Unchecked, dialog->GetValue()) << c.m_Start;
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_TRUE(dialog->m_AutoIncrement->IsEnabled());
        EXPECT_EQ("Channel", dialog->m_ValueLabel->GetLabel());
        dialog->Destroy();
    }
}

// The program sends update-UI events only to windows that ask for them;
// both editors ask, so the idle pass still sets their controls.
TEST_F(SoftpatchDialog, TheIdlePassFollowsTheChoicesInTheProgramsUpdateMode)
{
    const luUpdateUIModeScope mode;
    poVRKNode* node = AddNode(2, "o,sp,s1,s2");
    poSoftpatchDialog* dialog = Press(node);
    ASSERT_NE(nullptr, dialog);
    // The idle pass updates only windows that are visible on the screen, so a hidden editor would
    // make the checks below meaningless.
    ASSERT_TRUE(dialog->IsShownOnScreen());
    // Enabled, disabled, enabled: each choice needs the opposite state of the one before, so a
    // pass that does nothing cannot go unnoticed.
    for (int flexMode : {3, 0, 2})
    {
        dialog->m_FlexModeChoice->SetSelection(flexMode);
        wxTheApp->ProcessIdle();
        EXPECT_EQ(flexMode >= 2, dialog->m_FlexUniverseBox->IsEnabled()) << flexMode;
        EXPECT_EQ(flexMode >= 2, dialog->m_FlexChannelSpin->IsEnabled()) << flexMode;
    }
    dialog->Close();

    poSoftpatchChannelDialog* channel = new poSoftpatchChannelDialog(frame, 40, "");
    channel->Show();
    for (bool fixed : {true, false})
    {
        channel->m_FixedValue->SetValue(fixed);
        wxTheApp->ProcessIdle();
        EXPECT_EQ(!fixed, channel->m_AutoIncrement->IsEnabled()) << fixed;
        EXPECT_EQ(fixed ? "Value" : "Channel", channel->m_ValueLabel->GetLabel()) << fixed;
    }
    channel->Destroy();
}

TEST_F(SoftpatchDialog, DualCustomOffsetsFollowTheirSpinControls)
{
    poVRKNode* node = AddNode(1, "o,d,s1,s2");
    poSoftpatchDialog* dialog = Press(node);
    ASSERT_NE(nullptr, dialog);
    dialog->m_SecondaryOffsetSpin->SetValue(-5);
    // The spin control's SetValue sends no event either, so the change is reported by hand.
    wxSpinEvent spin(wxEVT_SPINCTRL, poSoftpatchDialog::ID_SECONDARY);
    spin.SetEventObject(dialog->m_SecondaryOffsetSpin);
    dialog->GetEventHandler()->ProcessEvent(spin);
    EXPECT_EQ(-5, Port(node)->m_Output.m_SecondaryOffset);
    // An offset of -5 gives output channel 1 the source 6. Output channel 508 would need 513,
    // beyond the 512 of a universe, and shows none. The primary column does not move.
    EXPECT_EQ("6", Cell(dialog, 0, 2));
    EXPECT_EQ("-", Cell(dialog, 507, 2));
    EXPECT_EQ("1", Cell(dialog, 0, 1));
}

TEST_F(SoftpatchDialog, TemplatesAreStoredWithTheirExtensionAndBadFilesAreReported)
{
    luTemporaryFolder folder;
    poVRKNode* node = AddNode(2, "o,sp,s1,s2");
    poOutputSettings& out = Port(node)->m_Output;
    poSoftpatchDialog* dialog = Press(node);
    ASSERT_NE(nullptr, dialog);
    // A value that differs from the default, so that a refused template which still changed
    // something would be noticed.
    out.m_PrimaryChannels[0] = kFixed | 9;

    prompt.AnswerText(folder.Path("mine"));
    dialog->StoreTemplate();
    EXPECT_TRUE(wxFileName::FileExists(folder.Path("mine.stp")));
    EXPECT_EQ(0u, prompt.CountKind("message"));

    // The existing file is asked about; No keeps it.
    folder.Write("mine.stp", "kept");
    // The name is again given without its extension, so the question about overwriting must
    // concern the completed name mine.stp.
    prompt.AnswerText(folder.Path("mine"));
    prompt.AnswerMessage(wxID_NO);
    dialog->StoreTemplate();
    EXPECT_EQ(1u, prompt.CountKind("message"));
    EXPECT_EQ("kept", folder.Read("mine.stp"));

    // A write that fails is reported.
    prompt.ClearQuestions();
    prompt.AnswerText(folder.Path("missing/folder/t.stp"));
    dialog->StoreTemplate();
    EXPECT_EQ(1u, prompt.CountKind("message"));

    // A file that is no template changes nothing and is reported.
    prompt.ClearQuestions();
    // Well-formed XML with the same root element as the good template below, so being readable is
    // not enough to be accepted.
    prompt.AnswerText(folder.Put("bad.stp", "<softpatch_template version=\"4.2\"/>"));
    dialog->LoadTemplate();
    EXPECT_EQ(1u, prompt.CountKind("message"));
    EXPECT_EQ(kFixed | 9, out.m_PrimaryChannels[0]);

    // A good one is applied and shown.
    prompt.ClearQuestions();
    // Channel 1 in the file is index 0 in the array, "F 12" becomes kFixed | 12, "ctr" selects
    // entry 2 of the flex modes, and universe s44 is created because it does not exist yet.
    prompt.AnswerText(folder.Put("good.stp",
                                 "<softpatch_template version=\"4.0\"><flex_options flex_mode=\"ctr\" "
                                 "universe=\"s44\" channel=\"5\"/><config channel=\"1\" pri=\"F 12\"/>"
                                 "</softpatch_template>"));
    dialog->LoadTemplate();
    EXPECT_EQ(0u, prompt.CountKind("message"));
    EXPECT_EQ(kFixed | 12, out.m_PrimaryChannels[0]);
    EXPECT_EQ("F(12)", Cell(dialog, 0, 1));
    EXPECT_EQ(2, dialog->m_FlexModeChoice->GetSelection());
    EXPECT_EQ(5, dialog->m_FlexChannelSpin->GetValue());
    ASSERT_NE(nullptr, Universe(44));
    EXPECT_EQ(Universe(44)->GetName(), dialog->m_FlexUniverseBox->GetValue());
}
