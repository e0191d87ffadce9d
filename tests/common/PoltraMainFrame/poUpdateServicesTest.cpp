// What the main frame wires to the firmware updater: Scan Network, the
// interface broadcasts, the IP question and Check for Firmware Updates.
#include "common/PoltraMainFrame/poUpdateServices.h"

#include "Library/Dialogs/luIpSettingsDialog.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/confbase.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <vector>

namespace
{
class UpdateServices : public ::testing::Test
{
protected:
    void SetUp() override { m_Prompt.SetDefaultMessageAnswer(wxID_NO); }

    void TearDown() override
    {
        if (m_Frame)
        {
            wxWeakRef<wxFrame> ref(m_Frame);
            m_Frame->Close(false);
            EXPECT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, 2000));
        }
    }

    // The frame on free ports; its updater sends nothing out but records
    // where each request would go.
    void Start()
    {
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        m_Frame->GetUpdateSocket().SetSender(
            [this](const uint8_t*, size_t, uint32_t address)
            {
                m_Targets.push_back(address);
                return true;
            });
        m_Frame->Show();
        luProcessPendingEvents();
        m_Prompt.ClearQuestions();
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_Frame->GetEventHandler()->ProcessEvent(event);
    }

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    poMainFrame* m_Frame = nullptr;
    std::vector<uint32_t> m_Targets;
};
} // namespace

TEST_F(UpdateServices, ScanNetworkQueriesEveryTargetTenTimes)
{
    Start();
    poUpdateSocket& updater = m_Frame->GetUpdateSocket();
    updater.SetTimerRunning(false);
    Command(poID_SCAN_NETWORK);
    EXPECT_EQ(poUpdateSocket::UPDATE_SCANNING, updater.GetState());
    EXPECT_EQ(10, updater.GetRetries());
    for (int i = 0; i < 12; ++i)
        updater.OnTick();
    EXPECT_FALSE(updater.IsBusy());
    // The loopback interface is the chosen one in the tests' settings: its
    // broadcast is queried beside 255.255.255.255.
    const std::vector<uint32_t> broadcasts = m_Frame->GetInterfaceBroadcasts();
    EXPECT_NE(broadcasts.end(), std::find(broadcasts.begin(), broadcasts.end(), 0x7FFFFFFFu));
    EXPECT_EQ(10, std::count(m_Targets.begin(), m_Targets.end(), poUpdateSocket::kWideBroadcast));
    EXPECT_EQ(10, std::count(m_Targets.begin(), m_Targets.end(), 0x7FFFFFFFu));
}

TEST_F(UpdateServices, CheckForFirmwareUpdatesSaysWhenNoPackageLocationIsSet)
{
    Start();
    Command(poID_CHECK_FIRMWARE_UPDATES);
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_TRUE(m_Prompt.GetQuestions()[0].m_Message.StartsWith("No location of the firmware package is set"));
    EXPECT_EQ("Check for Firmware Updates", m_Prompt.GetQuestions()[0].m_Caption);
}

TEST_F(UpdateServices, TheIpQuestionHandsBackTheDialogsAddressesInNumericForm)
{
    m_Prompt.AnswerModal(
        [](wxDialog* dialog)
        {
            static_cast<wxRadioBox*>(dialog->FindWindow(luIpSettingsDialog::ID_MODE))->SetSelection(1);
            static_cast<wxTextCtrl*>(dialog->FindWindow(luIpSettingsDialog::ID_ADDRESS_TEXT))
                ->SetValue("192.168.1.10");
            static_cast<wxTextCtrl*>(dialog->FindWindow(luIpSettingsDialog::ID_MASK_TEXT))->SetValue("255.255.255.0");
            static_cast<wxTextCtrl*>(dialog->FindWindow(luIpSettingsDialog::ID_GATEWAY_TEXT))
                ->SetValue("192.168.1.1");
            return wxID_OK;
        });
    const poUpdateSocket::IpSettings settings =
        poUpdateServices::AskIpSettings(nullptr, 0x0A000001, 0xFF000000, 0x0A0000FE);
    ASSERT_EQ(1u, m_Prompt.CountKind("modal"));
    EXPECT_TRUE(settings.m_Ok);
    EXPECT_TRUE(settings.m_Static);
    EXPECT_EQ(0xC0A8010Au, settings.m_Address);
    EXPECT_EQ(0xFFFFFF00u, settings.m_Mask);
    EXPECT_EQ(0xC0A80101u, settings.m_Gateway);

    m_Prompt.AnswerModal([](wxDialog*) { return wxID_CANCEL; });
    EXPECT_FALSE(poUpdateServices::AskIpSettings(nullptr, 0, 0, 0).m_Ok);
}
