// The automatic match of RDM devices to fixtures: its one page under Xvfb,
// and the pass over devices found behind a node port by simulated
// responders.
#include "common/Dialogs/Rdm/poRDMMatchWizard.h"

#include "Library/Wizard/luWizardPageCheckListBox.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/common/PoltraObjects/Rdm/poRdmNodeHarness.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/filename.h>

#include <vector>

namespace
{
using R = luSimRdmResponder;
// UIDs in the order discovery lists them.
constexpr uint64_t kLight = 0x4C5300000021ull;    // a moving light (0x0501), address 1
constexpr uint64_t kDistrib = 0x4C5300000022ull;  // power distribution (0x0801), address 10
constexpr uint64_t kDimmer = 0x4C5300000023ull;   // a fixture (0x0101), address 1 as well
constexpr uint64_t kStranger = 0x4C5300000024ull; // a fixture at address 50, where no fixture is

const char* const kManualQuestion = "Some devices could not be matched. Do you want to do a manual match?";

struct RdmMatchWizard : poFixtureFixture
{
    RdmMatchWizard() : m_Rdm(m_Pool)
    {
        AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
        m_Rdm.CarryUniverse(1, poUNIVERSE_TYPE_SACN);
    }

    R& AddResponder(uint64_t uid, uint16_t model, uint16_t category, uint16_t address)
    {
        R& responder = m_Rdm.AddResponder(uid);
        responder.m_Root.m_ModelId = model;
        responder.m_Root.m_Category = category;
        responder.m_Root.m_StartAddress = address;
        return responder;
    }

    // The four responders, found and read.
    void AddResponders()
    {
        AddResponder(kLight, 0x0100, 0x0501, 1);
        AddResponder(kDistrib, 0x0200, 0x0801, 10);
        AddResponder(kDimmer, 0x0300, 0x0101, 1);
        AddResponder(kStranger, 0x0400, 0x0101, 50);
        m_Rdm.DiscoverAndLoad();
        for (uint64_t uid : {kLight, kDistrib, kDimmer, kStranger})
        {
            ASSERT_NE(nullptr, m_Rdm.DeviceFor(uid));
            ASSERT_NE(nullptr, m_Rdm.DeviceFor(uid)->GetLibDevice());
        }
        ASSERT_EQ(0x0801, m_Rdm.DeviceFor(kDistrib)->GetLibDevice()->m_ProductCategory);
    }

    // Runs the pass with the options; the manual-match question is
    // answered as given.
    void Match(int options, int answer = wxID_NO)
    {
        // As the menu command runs it: made, run, destroyed.
        poRDMMatchWizard* wizard = new poRDMMatchWizard(nullptr);
        wizard->SetOptions(options);
        m_Prompt.ClearQuestions();
        m_Prompt.AnswerMessage(answer);
        // The manual match, when it opens, is seen and closed at once.
        m_Prompt.AnswerModal(
            [this](wxDialog* dialog)
            {
                m_ManualTitles.push_back(dialog->GetTitle());
                return wxID_CANCEL;
            });
        wizard->MatchDevices();
        wizard->Destroy();
        luProcessPendingEvents();
    }

    std::vector<wxString> m_ManualTitles;
    poRdmNodeHarness m_Rdm;
};
} // namespace

TEST_F(RdmMatchWizard, OnePageOffersToRemoveAllMatchesAndFinishes)
{
    poRDMMatchWizard wizard(nullptr);
    EXPECT_EQ("Match RDM Devices", wizard.GetTitle());
    EXPECT_EQ(nullptr, wizard.CreatePage(poRDMMatchWizard::OptionsPageId, nullptr));
    const wxString path = luArtifactDir() + wxFileName::GetPathSeparator() + "rdm_match_wizard.png";
    bool shotTaken = false;
    const bool ran =
        luRunWizardScript(wizard,
                          [&]
                          {
                              auto* page =
                                  dynamic_cast<luWizardPageCheckListBox*>(luCurrentWizardPage(wizard));
                              ASSERT_NE(nullptr, page);
                              EXPECT_EQ(poRDMMatchWizard::OptionsPageId, page->GetPageId());
                              wxCheckListBox* list = page->GetCheckListBox();
                              ASSERT_EQ(1u, list->GetCount());
                              EXPECT_EQ("Remove all matches", list->GetString(0));
                              EXPECT_FALSE(list->IsChecked(0));
                              list->Check(0, true);
                              luSendControlEvent(list, wxEVT_CHECKLISTBOX, 0);
                              EXPECT_EQ(poRDMMatchWizard::kRemoveAllMatches, wizard.GetOptions());
                              luProcessPendingEvents();
                              shotTaken = luSaveWindowScreenshot(&wizard, path);
                              // The only page: its forward button finishes.
                              luPressWizardButton(wizard, wxID_FORWARD);
                          });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(shotTaken);
    EXPECT_EQ(wxID_OK, wizard.GetReturnCode());
    EXPECT_EQ(poRDMMatchWizard::kRemoveAllMatches, wizard.GetOptions());
}

TEST_F(RdmMatchWizard, DevicesOfLightingCategoriesTakeTheFixtureAtTheirAddress)
{
    g_SaveRDMMatch = true;
    AddResponders();
    poFixture* first = AddFixture("Trio", "Plain", 1, "s1.1");
    poFixture* second = AddFixture("Trio", "Plain", 2, "s1.1");
    poFixture* atTen = AddFixture("Trio", "Plain", 3, "s1.10");
    // A stored UID keeps a fixture out of the automatic match.
    poFixture* stored = AddFixture("Spot", "Basic", 4, "s1.50");
    stored->SetRdmUidText("*4C53-00000099");
    poRdmDevice* light = m_Rdm.DeviceFor(kLight);
    poRdmDevice* distrib = m_Rdm.DeviceFor(kDistrib);
    poRdmDevice* dimmer = m_Rdm.DeviceFor(kDimmer);
    poRdmDevice* stranger = m_Rdm.DeviceFor(kStranger);

    luEventRecorder events;
    first->AddReference(&events);
    Match(0, wxID_YES);
    EXPECT_EQ(1u, events.Count(luEVT_PROPERTY_CHANGED));
    first->RemoveReference(&events);

    // 0x0501 takes the first fixture at its address, the next device at
    // that address the other one; 0x0801 is no candidate and not missed.
    EXPECT_EQ(light, first->GetRdmDevice());
    EXPECT_EQ(first, light->GetFixture());
    EXPECT_EQ(dimmer, second->GetRdmDevice());
    EXPECT_EQ(nullptr, atTen->GetRdmDevice());
    EXPECT_EQ(nullptr, distrib->GetFixture());
    EXPECT_EQ(nullptr, stranger->GetFixture());
    EXPECT_EQ(nullptr, stored->GetRdmDevice());
    EXPECT_EQ("*4C53-00000099", stored->GetRdmUidText());
    // Stored as a manual match stores it, number too, and saved.
    EXPECT_EQ("4C53-00000021", first->GetRdmUidText());
    EXPECT_EQ(kLight, first->GetRdmUid());
    EXPECT_EQ("1", light->GetValueString("InfoFixture ID"));
    EXPECT_EQ(0u, first->GetRdmUidProperty().GetFlags() & (luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED));
    // Nothing is asked of or sent to the devices; the stranger brings the
    // manual match.
    for (poRdmDevice* device : {light, dimmer})
        EXPECT_EQ(0u, device->GetQueuedCount());
    ASSERT_EQ(2u, m_Prompt.GetQuestions().size());
    EXPECT_EQ(kManualQuestion, m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("modal", m_Prompt.GetQuestions()[1].m_Kind);
    EXPECT_EQ(std::vector<wxString>{"Manual match RDM Devices"}, m_ManualTitles);

    // Again without removal: the matched fixtures carry UIDs, so the
    // devices find none and are missed; the links stay, and No opens no
    // manual match.
    Match(0, wxID_NO);
    EXPECT_EQ(light, first->GetRdmDevice());
    EXPECT_EQ(dimmer, second->GetRdmDevice());
    EXPECT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ(std::vector<wxString>{"Manual match RDM Devices"}, m_ManualTitles);

    // With "Remove all matches": every stored UID goes first, then the
    // same pairs are made again, and the fixture that held a stored UID is
    // free for the device at its address: nobody is missed.
    Match(poRDMMatchWizard::kRemoveAllMatches, wxID_NO);
    EXPECT_EQ(light, first->GetRdmDevice());
    EXPECT_EQ(dimmer, second->GetRdmDevice());
    EXPECT_EQ(stranger, stored->GetRdmDevice());
    EXPECT_EQ("4C53-00000024", stored->GetRdmUidText());
    EXPECT_EQ(nullptr, atTen->GetRdmDevice());
    EXPECT_EQ("0", distrib->GetValueString("InfoFixture ID"));
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
}

TEST_F(RdmMatchWizard, RemoveAllMatchesAloneUnlinksEverything)
{
    AddResponders();
    poFixture* first = AddFixture("Trio", "Plain", 1, "s1.1");
    m_Prompt.SetDefaultMessageAnswer(wxID_NO);
    m_Rdm.DeviceFor(kDistrib)->MatchFixture(first, false);
    ASSERT_EQ(m_Rdm.DeviceFor(kDistrib), first->GetRdmDevice());
    // The only device that could match is gone from the line: nothing is
    // matched again, nothing is asked.
    m_Pool.Remove(m_Rdm.DeviceFor(kLight), true, true, true);
    m_Pool.Remove(m_Rdm.DeviceFor(kDimmer), true, true, true);
    m_Pool.Remove(m_Rdm.DeviceFor(kStranger), true, true, true);
    Match(poRDMMatchWizard::kRemoveAllMatches);
    EXPECT_EQ(nullptr, first->GetRdmDevice());
    EXPECT_EQ(nullptr, m_Rdm.DeviceFor(kDistrib)->GetFixture());
    EXPECT_EQ("", first->GetRdmUidText());
    EXPECT_EQ("0", m_Rdm.DeviceFor(kDistrib)->GetValueString("InfoFixture ID"));
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
}

TEST_F(RdmMatchWizard, DevicesWhoseNodeWentAreNeitherMatchedNorMissed)
{
    AddResponders();
    poFixture* first = AddFixture("Trio", "Plain", 1, "s1.1");
    m_Pool.Remove(m_Rdm.m_Node, true, true, true);
    m_Rdm.m_Node = nullptr;
    m_Rdm.m_Port = nullptr;
    ASSERT_EQ(nullptr, m_Rdm.DeviceFor(kLight)->GetPort());
    Match(0, wxID_YES);
    EXPECT_EQ(nullptr, first->GetRdmDevice());
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
    EXPECT_TRUE(m_ManualTitles.empty());
}

TEST_F(RdmMatchWizard, AnAutomaticallyMatchedDeviceThatReturnsRelinksItsFixture)
{
    R& light = AddResponder(kLight, 0x0100, 0x0501, 1);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* device = m_Rdm.DeviceFor(kLight);
    ASSERT_NE(nullptr, device);
    poFixture* fixture = AddFixture("Trio", "Plain", 1, "s1.1");
    // The device's footprint is the fixture's: the re-link asks nothing.
    light.m_Root.m_Personalities = {{"Three", 3}};
    device->ReloadProperties();
    m_Rdm.RunUntilQuiet();
    ASSERT_EQ(3, device->m_Footprint);
    Match(0);
    ASSERT_EQ(device, fixture->GetRdmDevice());
    ASSERT_TRUE(g_RdmDevicesFound);

    // The device falls silent: the next discovery no longer lists it, its
    // lifetime runs out and the link pass cuts the link.
    light.m_Mute = true;
    m_Rdm.DiscoverAndLoad();
    m_Rdm.Run(poRdmDevice::kLifetime + 2000);
    ASSERT_EQ(poRdmDevice::kStatusLost, device->GetStatus());
    poFixture::UpdateAllRdmLinks(&m_Pool);
    EXPECT_EQ(nullptr, fixture->GetRdmDevice());
    EXPECT_EQ("*4C53-00000021", fixture->GetRdmUidText());

    // It answers again: found, online, and the pass links it once more.
    light.m_Mute = false;
    m_Rdm.DiscoverAndLoad();
    ASSERT_EQ(poRdmDevice::kStatusOnline, device->GetStatus());
    m_Prompt.ClearQuestions();
    poFixture::UpdateAllRdmLinks(&m_Pool);
    EXPECT_EQ(device, fixture->GetRdmDevice());
    EXPECT_EQ(fixture, device->GetFixture());
    EXPECT_EQ("4C53-00000021", fixture->GetRdmUidText());
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
}
