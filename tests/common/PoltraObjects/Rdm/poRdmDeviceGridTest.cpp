#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/RDM/poRdmRequest.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luGridTestFrame.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luSimRdmResponder.h"
#include "tests/support/luTestApp.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

namespace
{
// A device loaded from a fully equipped simulated responder, shown in a
// property grid.
struct RdmDeviceGrid : ::testing::Test, luGridTestFrame
{
    RdmDeviceGrid() : luGridTestFrame("RDM Device", wxSize(460, 720)), responder(0x4C5312345678ull)
    {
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

    luSimRdmResponder responder;
    poRdmDevice* device = nullptr;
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
