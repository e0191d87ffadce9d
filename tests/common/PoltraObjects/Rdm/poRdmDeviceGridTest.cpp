#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/RDM/poRdmRequest.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luGridTestFrame.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luSimRdmResponder.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luToolkitMessages.h"

#include <wx/filename.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace
{
// A device loaded from a fully equipped simulated responder, shown in a
// property grid.
struct RdmDeviceGrid : ::testing::Test, luGridTestFrame
{
    // The device talks to its responder: RDM is switched on.
    RdmDeviceGrid()
        : luGridTestFrame("RDM Device", wxSize(460, 720)), responder(0x4C5312345678ull), savedEnabled(g_RdmEnabled)
    {
        g_RdmEnabled = true;
        poRdmLib::Get().ClearLibDevices();
        device = new poRdmDevice;
        const uint8_t uid[6] = {0x4C, 0x53, 0x12, 0x34, 0x56, 0x78};
        device->SetUid(uid, 0);
        device->SetUidText("4C53-12345678");
        device->SetNodeName("Stage Left");
        device->SetPropertyGrid(grid);
        device->SetUndoController(&undo);
    }

    ~RdmDeviceGrid() override
    {
        device->SetSelected(false, false, 0);
        delete device;
        poRdmLib::Get().ClearLibDevices();
        g_RdmEnabled = savedEnabled;
    }

    // The device's requests go to the responder and its answers come back
    // until nothing is asked for five seconds of ticks.
    void Load()
    {
        int quiet = 0;
        for (int i = 0; i < 4000 && quiet < 100; ++i)
        {
            device->OnTick(50);
            uint8_t request[poRdmRequest::kSize] = {};
            if (!device->TakeNextRequest(request))
            {
                ++quiet;
                continue;
            }
            quiet = 0;
            const luExactBytes bytes(std::vector<uint8_t>(request, request + request[1] + 1u));
            luSimRdmResponder::Reply reply;
            if (responder.HandleMessage(bytes.Data(), bytes.Size(), &reply))
            {
                const luExactBytes answer(reply.m_Bytes);
                device->HandleResponse(answer.Data(), answer.Size());
            }
        }
    }

    // A fully equipped device at the address, loaded and shown in the grid.
    void ShowDeviceAt(unsigned address)
    {
        responder.EquipFully();
        responder.m_Root.m_StartAddress = static_cast<uint16_t>(address);
        Load();
        ASSERT_EQ(address, device->GetDmxAddress());
        device->SetSelected(true, false, 0);
        ASSERT_TRUE(WaitForRebuild());
    }

    // The address taken from the editor reaches the device, which then
    // answers with it.
    void ExpectAddressTaken(unsigned address)
    {
        ASSERT_TRUE(luRunEventLoopUntil([&] { return device->GetDmxAddress() == address; }, 2000))
            << device->GetDmxAddress();
        Load();
        EXPECT_EQ(address, unsigned{responder.m_Root.m_StartAddress});
    }

    // A click in the value column of the row, where a user opens its editor.
    void ClickValueOf(wxPGProperty* row)
    {
        ASSERT_NE(nullptr, row);
        const wxRect rect = grid->GetPropertyRect(row, row);
        const wxPoint value(grid->GetSplitterPosition() + 12,
                            grid->CalcScrolledPosition(rect.GetPosition()).y + rect.height / 2);
        ASSERT_TRUE(luGdkClick(grid, value));
    }

    // Opens the row's editor as a user does: a click on its value, a second
    // one in its field once shown, and the text selected to be typed over.
    void StartTyping(wxPGProperty* row, wxTextCtrl** text)
    {
        ASSERT_NO_FATAL_FAILURE(ClickValueOf(row));
        ASSERT_TRUE(luRunEventLoopUntil(
            [&] { return grid->GetEditorControl() && grid->GetEditorControl()->IsShownOnScreen(); }, 2000));
        *text = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
        ASSERT_NE(nullptr, *text);
        ASSERT_TRUE(luGdkClick(*text));
        (*text)->SelectAll();
    }

    luSimRdmResponder responder;
    poRdmDevice* device = nullptr;
    bool savedEnabled;
};
} // namespace

TEST_F(RdmDeviceGrid, ScreenshotOfALoadedDeviceWithItsSensors)
{
    responder.EquipFully();
    responder.m_Root.m_DeviceLabel = "Truss 2 Spot";
    Load();
    ASSERT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
    // Sensor values are read on demand when the port does not read them.
    for (uint8_t sensor = 0; sensor < 2; ++sensor)
        ASSERT_TRUE(device->SendGet(0x0201, &sensor, 1));
    Load();

    device->SetSelected(true, false, 0);
    ASSERT_TRUE(WaitForRebuild());
    EXPECT_EQ("Sim Fixture", RowText("GenericType"));
    EXPECT_EQ("Truss 2 Spot", RowText("GenericLabel"));
    EXPECT_EQ("Basic (4)", RowText("InfoMode"));
    EXPECT_EQ("Base Temperature,Supply", ShownChildren("InfoSensors"));
    EXPECT_EQ("42.00 C", RowText("InfoSensors.Base Temperature"));
    EXPECT_EQ("230.00 V (DC)", RowText("InfoSensors.Supply"));
    grid->ExpandAll();
    luProcessPendingEvents();
    const wxString path = luArtifactDir() + wxFileName::GetPathSeparator() + "rdm_device_grid.png";
    ASSERT_TRUE(luSaveWindowScreenshot(frame, path));
    EXPECT_GT(luCountColours(luGrabWindow(frame)), 3u);
}

// A device that never answered shows its address and footprint as not
// read, as its other fields; once read they show the device's numbers,
// and its sensors say "N/A" until their values come.
TEST_F(RdmDeviceGrid, ValuesNotReadShowAsNotReadUntilTheyCome)
{
    device->SetSelected(true, false, 0);
    ASSERT_TRUE(WaitForRebuild());
    EXPECT_EQ("N/A", RowText("GenericManufacturer"));
    EXPECT_EQ("N/A", RowText("InfoAddress"));
    EXPECT_EQ("N/A", RowText("InfoFootprint"));
    EXPECT_FALSE(ExpectRow("InfoAddress")->IsEnabled()) << "nothing to edit before the device tells it";

    responder.EquipFully();
    responder.m_Root.m_StartAddress = 17;
    Load();
    ASSERT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
    ASSERT_TRUE(luRunEventLoopUntil([&] { return RowText("InfoAddress") == "17"; }, 2000))
        << RowText("InfoAddress");
    EXPECT_EQ("4", RowText("InfoFootprint"));
    EXPECT_TRUE(ExpectRow("InfoAddress")->IsEnabled());
    EXPECT_EQ("N/A", RowText("InfoSensors.Base Temperature")) << "the port does not read sensors itself";
    EXPECT_EQ("N/A", RowText("InfoSensors.Supply"));
    const uint8_t first = 0;
    ASSERT_TRUE(device->SendGet(0x0201, &first, 1));
    Load();
    ASSERT_TRUE(luRunEventLoopUntil([&] { return RowText("InfoSensors.Base Temperature") == "42.00 C"; }, 2000))
        << RowText("InfoSensors.Base Temperature");
    EXPECT_EQ("N/A", RowText("InfoSensors.Supply"));
}

// Editing a device's address as a user does (a click on the row, a
// second one in its field, a number typed, Return, then Escape or another
// device) leaves the toolkit with nothing to complain about: the number's
// editor fits the row it is drawn in.
TEST_F(RdmDeviceGrid, EditingTheAddressLeavesTheToolkitQuiet)
{
    responder.EquipFully();
    Load();
    ASSERT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
    poRdmDevice* other = new poRdmDevice;
    other->SetUidText("4C53-12345679");
    other->SetPropertyGrid(grid);
    other->SetUndoController(&undo);
    device->SetSelected(true, false, 0);
    ASSERT_TRUE(WaitForRebuild());

    for (const bool toAnotherDevice : {false, true})
    {
        SCOPED_TRACE(toAnotherDevice ? "then another device" : "then Escape");
        luToolkitMessages messages;
        wxPGProperty* row = ExpectRow("InfoAddress");
        ASSERT_NE(nullptr, row);
        ASSERT_TRUE(row->IsEnabled());
        wxTextCtrl* text = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartTyping(row, &text));
        for (const int key : {'1', '0', '0'})
            ASSERT_TRUE(luGdkKey(text, key));
        EXPECT_EQ("100", text->GetValue());
        // The editor is drawn whole before the edit is taken.
        frame->Update();
        luProcessPendingEvents();
        ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
        ASSERT_TRUE(luRunEventLoopUntil([&] { return device->GetDmxAddress() == 100u; }, 2000))
            << device->GetDmxAddress();
        if (toAnotherDevice)
        {
            device->SetSelected(false, false, 0);
            other->SetSelected(true, false, 0);
            ASSERT_TRUE(WaitForRebuild());
            other->SetSelected(false, false, 0);
            device->SetSelected(true, false, 0);
            ASSERT_TRUE(WaitForRebuild());
        }
        else if (grid->GetEditorControl())
            ASSERT_TRUE(luGdkKey(grid->GetEditorControl(), WXK_ESCAPE));
        frame->Update();
        luProcessPendingEvents();
        EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
        // The device is asked to take the address, and answers it.
        Load();
        EXPECT_EQ(100, responder.m_Root.m_StartAddress);
        // The device moves back to 1 by itself, and is read again.
        responder.m_Root.m_StartAddress = 1;
        ASSERT_TRUE(device->SendGet(0x00F0));
        Load();
        ASSERT_EQ(1u, device->GetDmxAddress());
        ASSERT_TRUE(luRunEventLoopUntil([&] { return RowText("InfoAddress") == "1"; }, 2000));
    }
    other->SetSelected(false, false, 0);
    delete other;
}

// Stepping the address of a device at 510 with the up arrow and the Up
// key stops at 512: the steps change the field only, and Return asks the
// device for 512, never for a number past the end (which the row would
// wrap round to 0). Letters and signs typed into the field are not taken.
TEST_F(RdmDeviceGrid, SteppingTheAddressStopsAtTheHighestAndTakesOnlyDigits)
{
    ASSERT_NO_FATAL_FAILURE(ShowDeviceAt(510));
    ASSERT_NO_FATAL_FAILURE(ClickValueOf(ExpectRow("InfoAddress")));
    ASSERT_TRUE(luRunEventLoopUntil(
        [&] { return grid->GetEditorControlSecondary() && grid->GetEditorControlSecondary()->IsShownOnScreen(); },
        2000));
    wxWindow* arrows = grid->GetEditorControlSecondary();
    wxTextCtrl* text = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
    ASSERT_NE(nullptr, text);
    const wxPoint up(arrows->GetClientSize().x / 2, arrows->GetClientSize().y / 4);
    struct Step
    {
        const char* how;
        const char* expected;
    };
    const Step steps[] = {{"arrow", "511"}, {"arrow", "512"}, {"arrow", "512"}, {"arrow", "512"}, {"key", "512"}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.how);
        const std::string how = step.how;
        if (how == "arrow")
            ASSERT_TRUE(luGdkClick(arrows, up));
        else
            ASSERT_TRUE(luGdkKey(text, WXK_UP));
        luProcessPendingEvents();
        Load();
        EXPECT_EQ(step.expected, text->GetValue());
        EXPECT_EQ(510u, device->GetDmxAddress()) << "a step is not sent before Return";
        EXPECT_EQ(510, responder.m_Root.m_StartAddress);
    }
    ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
    ASSERT_NO_FATAL_FAILURE(ExpectAddressTaken(512));
    // The device's answers rebuild the rows; the row stays selected with
    // its editor open.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !grid->IsRebuildPending() && grid->GetEditorControl(); }, 2000));
    text = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
    ASSERT_NE(nullptr, text);
    ASSERT_TRUE(luGdkClick(text));
    text->SelectAll();
    for (const int key : {'4', 'x', '-', '9', '.', '7'})
        ASSERT_TRUE(luGdkKey(text, key));
    EXPECT_EQ("497", text->GetValue());
    ASSERT_TRUE(luGdkKey(text, WXK_ESCAPE));
}

// Replies that come in while the address is typed (sensor readings asked
// for again and again) leave the editor, its text and its caret alone: the
// device is told nothing until Return, and then the number typed whole.
// The toolkit writes no complaint meanwhile.
TEST_F(RdmDeviceGrid, RepliesWhileTheAddressIsTypedTakeNothingFromTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(ShowDeviceAt(17));
    luToolkitMessages messages;
    wxTextCtrl* text = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTyping(ExpectRow("InfoAddress"), &text));
    for (const int key : {'3', '0'})
        ASSERT_TRUE(luGdkKey(text, key));
    for (int reply = 0; reply < 5; ++reply)
    {
        SCOPED_TRACE(reply);
        const uint8_t sensor = static_cast<uint8_t>(reply % 2);
        ASSERT_TRUE(device->SendGet(0x0201, &sensor, 1));
        Load();
        // The grid's ticks pass: the rebuild the reply asked for waits.
        ASSERT_TRUE(WaitForTicks(2));
        ASSERT_EQ(text, grid->GetEditorControl()) << "the editor stays open";
        EXPECT_EQ("30", text->GetValue());
        EXPECT_EQ(2, text->GetInsertionPoint());
        EXPECT_EQ(17u, device->GetDmxAddress());
        EXPECT_EQ(17, responder.m_Root.m_StartAddress) << "the device is told nothing";
    }
    ASSERT_TRUE(luGdkKey(text, '0'));
    EXPECT_EQ("300", text->GetValue()) << "the next digit is not lost";
    ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
    ASSERT_NO_FATAL_FAILURE(ExpectAddressTaken(300));
    ASSERT_TRUE(WaitForRebuild());
    const std::string said = messages.Stop();
    size_t criticals = 0;
    for (size_t at = said.find("Gtk-CRITICAL"); at != std::string::npos; at = said.find("Gtk-CRITICAL", at + 1))
        ++criticals;
    RecordProperty("GtkCriticalLines", static_cast<int>(criticals));
    EXPECT_EQ(0u, criticals) << said;
}

// An address typed with Return that the device never takes (it drops
// SETs) is not left in the row: once its answer cannot come, the row shows
// the address the device holds again.
TEST_F(RdmDeviceGrid, AnAddressTheDeviceNeverTakesLeavesTheRowShowingTheDevicesAddress)
{
    luSimRdmResponder::Plan drop;
    drop.m_Kind = luSimRdmResponder::Plan::Kind::Never;
    drop.m_CommandClass = luSimRdmResponder::kSet;
    responder.SetPlan(0x00F0, drop);
    ASSERT_NO_FATAL_FAILURE(ShowDeviceAt(17));
    wxTextCtrl* text = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTyping(ExpectRow("InfoAddress"), &text));
    for (const int key : {'2', '1', '0'})
        ASSERT_TRUE(luGdkKey(text, key));
    ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return device->GetDmxAddress() == 210u; }, 2000))
        << device->GetDmxAddress();
    Load();
    EXPECT_EQ(17, responder.m_Root.m_StartAddress);
    EXPECT_EQ(17u, device->GetDmxAddress());
    ASSERT_TRUE(luRunEventLoopUntil([&] { return RowText("InfoAddress") == "17"; }, 2000))
        << RowText("InfoAddress");
}

// The grid of a small pane, scrolled down to the address: taking the
// typed address rebuilds the grid, which scrolls back to where it was
// while the closed editor waits to be deleted. GTK was asked to place the
// hidden editor and complained twice ("gtk_widget_set_allocation:
// assertion ... failed") at every address taken.
TEST_F(RdmDeviceGrid, TakingTheAddressInAScrolledGridLeavesTheToolkitQuiet)
{
    ASSERT_NO_FATAL_FAILURE(ShowDeviceAt(17));
    pane->SetMinSize(wxSize(460, 160));
    frame->SetClientSize(460, 160);
    frame->Layout();
    luProcessPendingEvents();
    wxPGProperty* row = ExpectRow("InfoAddress");
    ASSERT_NE(nullptr, row);
    grid->EnsureVisible(row);
    luProcessPendingEvents();
    int scrolledX = 0;
    int scrolledY = 0;
    grid->GetViewStart(&scrolledX, &scrolledY);
    ASSERT_GT(scrolledY, 0) << "the grid is scrolled";
    luToolkitMessages messages;
    wxTextCtrl* text = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTyping(row, &text));
    for (const int key : {int('3'), int('0'), int('0'), int(WXK_RETURN)})
        ASSERT_TRUE(luGdkKey(text, key));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return device->GetDmxAddress() == 300u; }, 2000))
        << device->GetDmxAddress();
    ASSERT_NE(nullptr, grid->GetEditorControl()) << "the editor stays open after Return";
    // The device's answer asks for a rebuild, which comes at once.
    Load();
    EXPECT_EQ(300, responder.m_Root.m_StartAddress);
    grid->ShowObject(device);
    ASSERT_TRUE(WaitForTicks(2));
    const std::string said = messages.Stop();
    EXPECT_EQ(std::string::npos, said.find("Gtk-CRITICAL")) << said;
    EXPECT_EQ("300", RowText("InfoAddress"));
}
