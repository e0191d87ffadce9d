// Matching an RDM device to a fixture: the link, the questions about a
// differing DMX address and footprint, and the SET requests a Yes sends,
// against a simulated responder behind the real node-protocol socket.
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/common/PoltraObjects/Rdm/poRdmNodeHarness.h"

#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/RDM/poRdmRequest.h"
#include "tests/support/luEventRecorder.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using R = luSimRdmResponder;
constexpr uint64_t kUid = 0x4C5300000010ull;
constexpr uint64_t kOtherUid = 0x4C5300000011ull;

const char* const kAddressQuestion =
    "The DMX address of this RDM device does not match the DMX Address of the "
    "selected Fixture. Do you want to change the DMX Address of this RDM device?";
const char* const kModeQuestion =
    "The Mode of this RDM device does not match the Mode of the selected Fixture. "
    "Do you want to change the Mode of this RDM device?";
const char* const kNoMode = "Could not find a matching mode. Please check the fixture";

// A prompt that lets the test act while a question is on screen, as the
// main timer and the network do under a modal box.
struct ActingPrompt : luScriptedPrompt
{
    int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style) override
    {
        if (m_WhileAsking)
        {
            std::function<void()> act = m_WhileAsking;
            m_WhileAsking = nullptr;
            act();
        }
        return luScriptedPrompt::ShowMessage(parent, message, caption, style);
    }
    std::function<void()> m_WhileAsking;
};

// The devices of a node port that carries sACN universe 1, and the fixture
// library of the fixture tests: Trio has 3 channels, Spot 5, Bar 16 and
// Pair two parts of one channel each. The responders start at address 1
// in personality 1 (3 slots) of four: 3, 16, 5 and 16 slots.
struct RdmMatch : poFixtureFixture
{
    RdmMatch() : m_Rdm(m_Pool)
    {
        AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
        m_Rdm.CarryUniverse(1, poUNIVERSE_TYPE_SACN);
    }

    R& AddResponder(uint64_t uid)
    {
        R& responder = m_Rdm.AddResponder(uid);
        responder.m_Root.m_Personalities = {{"Three", 3}, {"Sixteen", 16}, {"Five", 5}, {"Wide", 16}};
        return responder;
    }

    // The responder back at address 1 in personality 1, and the device
    // read again.
    void Reset(R& responder, poRdmDevice* device)
    {
        responder.m_Root.m_StartAddress = 1;
        responder.m_Root.m_Personality = 1;
        device->ReloadProperties();
        m_Rdm.RunUntilQuiet();
        responder.m_Requests.clear();
    }

    // The questions asked so far, by their texts.
    std::vector<std::string> Questions() const
    {
        std::vector<std::string> asked;
        for (const luScriptedPrompt::Question& question : m_Prompt.GetQuestions())
            asked.push_back(question.m_Message.ToStdString());
        return asked;
    }

    // What the device has queued: "set PID data..." or "pause ms".
    static std::vector<std::string> Queued(const poRdmDevice* device)
    {
        std::vector<std::string> queued;
        for (size_t i = 0; i < device->GetQueuedCount(); ++i)
        {
            const poRdmRequest* request = device->GetQueuedRequest(i);
            if (request->IsPause())
            {
                queued.push_back("pause " + std::to_string(request->GetPauseTime()));
                continue;
            }
            std::string text =
                wxString::Format("%s %04X", request->GetCommandClass() == R::kSet ? "set" : "get",
                                 request->GetPid())
                    .ToStdString();
            for (size_t b = 0; b < request->GetDataLength(); ++b)
                text += wxString::Format(" %02X", request->GetData()[b]).ToStdString();
            queued.push_back(text);
        }
        return queued;
    }

    poRdmNodeHarness m_Rdm;
};

struct MatchCase
{
    const char* m_What;
    const char* m_Fixture; // library fixture (mode of the same table)
    const char* m_Patch;   // "" leaves it unpatched
    std::vector<int> m_Answers;
    std::vector<std::string> m_Questions;
    std::vector<std::string> m_Queued;
    unsigned m_Address; // the device's "Address" afterwards
    int m_StartAddress; // the responder's start address after the SETs
    int m_Personality;  // the responder's personality after the SETs
};

const char* ModeOf(const std::string& fixture)
{
    if (fixture == "Trio")
        return "Plain";
    if (fixture == "Spot")
        return "Basic";
    if (fixture == "Bar")
        return "Sixteen";
    return "Split";
}
} // namespace

TEST_F(RdmMatch, QuestionsFollowTheDifferencesAndYesSetsTheDevice)
{
    R& responder = AddResponder(kUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* device = m_Rdm.DeviceFor(kUid);
    ASSERT_NE(nullptr, device);
    ASSERT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
    ASSERT_EQ(1u, device->GetDmxAddress());
    ASSERT_EQ(3, device->m_Footprint);

    const int Y = wxID_YES;
    const int N = wxID_NO;
    const MatchCase kCases[] = {
        {"address and footprint equal", "Trio", "s1.1", {}, {}, {}, 1, 1, 1},
        {"address differs, No", "Trio", "s1.300", {N}, {kAddressQuestion}, {}, 1, 1, 1},
        {"address differs, Yes", "Trio", "s1.300", {Y}, {kAddressQuestion}, {"set 00F0 01 2C"}, 300, 300, 1},
        // Start address 0 would mean "none": nothing to offer.
        {"first part unpatched", "Trio", "", {}, {}, {}, 1, 1, 1},
        {"footprint differs, No", "Spot", "s1.1", {N}, {kModeQuestion}, {}, 1, 1, 1},
        {"footprint differs, Yes",
         "Spot",
         "s1.1",
         {Y},
         {kModeQuestion},
         {"set 00E0 03", "pause 2000"},
         1,
         1,
         3},
        {"two personalities of the slot count: the first",
         "Bar",
         "s1.1",
         {Y},
         {kModeQuestion},
         {"set 00E0 02", "pause 2000"},
         1,
         1,
         2},
        {"no personality has the footprint",
         "Pair",
         "s1.1,s1.10",
         {Y},
         {kModeQuestion, kNoMode},
         {},
         1,
         1,
         1},
        {"several parts: first part's address, sum of footprints",
         "Pair",
         "s1.40,s1.2",
         {Y, Y},
         {kAddressQuestion, kModeQuestion, kNoMode},
         {"set 00F0 00 28"},
         40,
         40,
         1},
        {"both differ, Yes to both",
         "Spot",
         "s1.300",
         {Y, Y},
         {kAddressQuestion, kModeQuestion},
         {"set 00F0 01 2C", "set 00E0 03", "pause 2000"},
         300,
         300,
         3},
        {"both differ, No then Yes",
         "Spot",
         "s1.300",
         {N, Y},
         {kAddressQuestion, kModeQuestion},
         {"set 00E0 03", "pause 2000"},
         1,
         1,
         3},
        {"unpatched, footprint differs",
         "Spot",
         "",
         {Y},
         {kModeQuestion},
         {"set 00E0 03", "pause 2000"},
         1,
         1,
         3},
    };
    unsigned id = 1;
    for (const MatchCase& c : kCases)
    {
        SCOPED_TRACE(c.m_What);
        Reset(responder, device);
        ASSERT_EQ(1u, device->GetDmxAddress());
        ASSERT_EQ(0u, device->GetQueuedCount());
        poFixture* fixture = AddFixture(c.m_Fixture, ModeOf(c.m_Fixture), ++id, c.m_Patch);
        m_Prompt.ClearQuestions();
        for (int answer : c.m_Answers)
            m_Prompt.AnswerMessage(answer);

        device->MatchFixture(fixture, false);

        EXPECT_EQ(c.m_Questions, Questions());
        EXPECT_EQ(c.m_Queued, Queued(device));
        EXPECT_EQ(c.m_Address, device->GetDmxAddress());
        // The link stands whatever the answers.
        EXPECT_EQ(device, fixture->GetRdmDevice());
        EXPECT_EQ(fixture, device->GetFixture());
        EXPECT_EQ("4C53-00000010", fixture->GetRdmUidText());
        EXPECT_EQ(kUid, fixture->GetRdmUid());
        EXPECT_EQ(wxString::Format("%u", id), device->GetValueString("InfoFixture ID"));

        // The responder took what was sent.
        m_Rdm.RunUntilQuiet();
        EXPECT_EQ(c.m_StartAddress, responder.m_Root.m_StartAddress);
        EXPECT_EQ(c.m_Personality, responder.m_Root.m_Personality);
        m_Pool.Remove(fixture, true, true, true);
        EXPECT_EQ(nullptr, device->GetFixture());
    }
}

TEST_F(RdmMatch, NotifyPostsAChangeOfBothSidesBeforeTheQuestions)
{
    AddResponder(kUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* device = m_Rdm.DeviceFor(kUid);
    ASSERT_NE(nullptr, device);
    for (bool notify : {false, true})
    {
        poFixture* fixture =
            AddFixture("Trio", "Plain", 5, wxString::Format("s1.%u", device->GetDmxAddress()));
        luEventRecorder fixtureEvents;
        luEventRecorder deviceEvents;
        fixture->AddReference(&fixtureEvents);
        device->AddReference(&deviceEvents);
        device->MatchFixture(fixture, notify);
        luProcessPendingEvents();
        EXPECT_EQ(notify ? 1u : 0u, fixtureEvents.Count(luEVT_PROPERTY_CHANGED)) << notify;
        EXPECT_EQ(notify ? 1u : 0u, deviceEvents.Count(luEVT_PROPERTY_CHANGED)) << notify;
        // An address Yes posts the device's change in any case.
        m_Prompt.AnswerMessage(wxID_YES);
        device->MatchFixture(AddFixture("Trio", "Plain", 6, notify ? "s1.10" : "s1.9"), notify);
        luProcessPendingEvents();
        EXPECT_EQ(notify ? 3u : 1u, deviceEvents.Count(luEVT_PROPERTY_CHANGED)) << notify;
        fixture->RemoveReference(&fixtureEvents);
        device->RemoveReference(&deviceEvents);
        m_Pool.Remove(device->GetFixture(), true, true, true);
        m_Pool.Remove(fixture, true, true, true);
    }
}

TEST_F(RdmMatch, WhileAQuestionIsOpenNoOtherMatchAsksAndTheLinkPassWaits)
{
    R& first = AddResponder(kUid);
    AddResponder(kOtherUid).m_Root.m_StartAddress = 20;
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* device = m_Rdm.DeviceFor(kUid);
    poRdmDevice* other = m_Rdm.DeviceFor(kOtherUid);
    ASSERT_NE(nullptr, device);
    ASSERT_NE(nullptr, other);
    g_RdmDevicesFound = true;

    // A fixture whose stored UID is the other device's, not yet linked: the
    // link pass would match it.
    poFixture* stored = AddFixture("Trio", "Plain", 7, "s1.20");
    stored->SetRdmUidText("*4C53-00000011");
    poFixture* spot = AddFixture("Spot", "Basic", 8, "s1.300");
    poFixture* third = AddFixture("Trio", "Plain", 9, "s1.400");

    ActingPrompt prompt;
    prompt.AnswerMessage(wxID_NO);
    prompt.AnswerMessage(wxID_NO);
    prompt.m_WhileAsking = [&]
    {
        // The main timer's five-second pass and another match, under the
        // open question.
        poFixture::UpdateAllRdmLinks(&m_Pool);
        other->MatchFixture(third, true);
    };
    device->MatchFixture(spot, false);

    // Two questions of the first match only: the other match linked and
    // asked nothing, the pass left the stored UID alone.
    ASSERT_EQ(2u, prompt.GetQuestions().size());
    EXPECT_EQ(kAddressQuestion, prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ(kModeQuestion, prompt.GetQuestions()[1].m_Message);
    EXPECT_EQ(other, third->GetRdmDevice());
    EXPECT_EQ(nullptr, stored->GetRdmDevice());
    EXPECT_EQ("*4C53-00000011", stored->GetRdmUidText());
    EXPECT_FALSE(poFixtureRdmDevice::IsMatchQuestionOpen());

    // Once answered, the next pass links it (its address and footprint
    // agree: nothing is asked).
    poFixture::UpdateAllRdmLinks(&m_Pool);
    EXPECT_EQ(other, stored->GetRdmDevice());
    EXPECT_EQ("4C53-00000011", stored->GetRdmUidText());
    EXPECT_EQ(2u, prompt.GetQuestions().size());
    (void)first;
}

TEST_F(RdmMatch, AnObjectDeletedUnderTheQuestionEndsTheMatchQuietly)
{
    AddResponder(kUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* device = m_Rdm.DeviceFor(kUid);
    ASSERT_NE(nullptr, device);
    for (int gone = 0; gone < 2; ++gone)
    {
        poFixture* spot = AddFixture("Spot", "Basic", 8, "s1.300");
        poRdmDevice* target = gone == 0 ? nullptr : device;
        ActingPrompt prompt;
        prompt.AnswerMessage(wxID_YES);
        prompt.m_WhileAsking = [&]
        {
            if (target)
                m_Pool.Remove(target, true, true, true);
            else
                m_Pool.Remove(spot, true, true, true);
        };
        device->MatchFixture(spot, false);
        // The address question only: the mode question has nobody to ask
        // about, and nothing is sent.
        EXPECT_EQ(1u, prompt.GetQuestions().size()) << gone;
        if (gone == 0)
        {
            EXPECT_EQ(nullptr, device->GetFixture());
            EXPECT_EQ(0u, device->GetQueuedCount());
        }
        else
        {
            EXPECT_EQ(nullptr, spot->GetRdmDevice());
        }
    }
}

TEST_F(RdmMatch, RematchingThenDeletingEachObjectInTurnLeavesNoPointerBehind)
{
    AddResponder(kUid);
    AddResponder(kOtherUid);
    m_Rdm.DiscoverAndLoad();
    m_Prompt.SetDefaultMessageAnswer(wxID_NO);
    for (int first = 0; first < 4; ++first)
    {
        std::vector<poRdmDevice*> devices = {m_Rdm.DeviceFor(kUid), m_Rdm.DeviceFor(kOtherUid)};
        ASSERT_NE(nullptr, devices[0]);
        ASSERT_NE(nullptr, devices[1]);
        std::vector<poFixture*> fixtures = {AddFixture("Trio", "Plain", 11, "s1.1"),
                                            AddFixture("Spot", "Basic", 12, "s1.30")};
        // Every pairing in turn; each side keeps one partner.
        devices[0]->MatchFixture(fixtures[0], true);
        devices[1]->MatchFixture(fixtures[0], true);
        devices[1]->MatchFixture(fixtures[1], true);
        devices[0]->MatchFixture(fixtures[1], true);
        devices[1]->MatchFixture(fixtures[0], false);
        EXPECT_EQ(devices[0], fixtures[1]->GetRdmDevice());
        EXPECT_EQ(devices[1], fixtures[0]->GetRdmDevice());
        EXPECT_EQ(fixtures[1], devices[0]->GetFixture());
        EXPECT_EQ(fixtures[0], devices[1]->GetFixture());

        // One object first, then the others; the posted changes are
        // handled after each deletion.
        std::vector<luObjectWithProperties*> order = {devices[0], devices[1], fixtures[0], fixtures[1]};
        std::rotate(order.begin(), order.begin() + first, order.end());
        for (luObjectWithProperties* object : order)
        {
            m_Pool.Remove(object, true, true, true);
            luProcessPendingEvents();
            // Whatever is left points only at objects still there.
            const std::vector<luObjectWithProperties*>& left = m_Pool.GetList()->GetVector();
            const auto there = [&left](luObjectWithProperties* partner)
            { return !partner || std::find(left.begin(), left.end(), partner) != left.end(); };
            for (luObjectWithProperties* object : left)
            {
                if (poFixture* fixture = dynamic_cast<poFixture*>(object))
                {
                    EXPECT_TRUE(
                        there(fixture->GetRdmDevice() ? fixture->GetRdmDevice()->GetDeviceObject() : nullptr))
                        << first;
                }
                if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
                {
                    EXPECT_TRUE(there(device->GetFixture())) << first;
                }
            }
        }
        // The devices come back from the node for the next round.
        m_Rdm.DiscoverAndLoad();
    }
}

TEST_F(RdmMatch, ALinkPassThatAskedLeavesTheOtherFixturesForTheNextPass)
{
    AddResponder(kUid);
    AddResponder(kOtherUid);
    m_Rdm.DiscoverAndLoad();
    ASSERT_TRUE(g_RdmDevicesFound);
    // The first device sits at 1, its fixture at 5: the re-link asks. The
    // second fixture agrees with its device and would ask nothing.
    poFixture* asking = AddFixture("Trio", "Plain", 1, "s1.5");
    asking->SetRdmUidText("*4C53-00000010");
    poFixture* quiet = AddFixture("Trio", "Plain", 2, "s1.1");
    quiet->SetRdmUidText("*4C53-00000011");
    m_Prompt.AnswerMessage(wxID_NO);

    poFixture::UpdateAllRdmLinks(&m_Pool);
    EXPECT_EQ(m_Rdm.DeviceFor(kUid), asking->GetRdmDevice());
    EXPECT_EQ(std::vector<std::string>{kAddressQuestion}, Questions());
    EXPECT_EQ(nullptr, quiet->GetRdmDevice());

    poFixture::UpdateAllRdmLinks(&m_Pool);
    EXPECT_EQ(m_Rdm.DeviceFor(kOtherUid), quiet->GetRdmDevice());
    EXPECT_EQ(1u, Questions().size());
}
