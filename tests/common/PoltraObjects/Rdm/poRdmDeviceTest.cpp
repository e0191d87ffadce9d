/*
 * Checks how an RDM device loads itself, shares a model record with devices of its kind, makes its
 * sub-devices, copes with malformed answers and reports its own loss. Two routes feed a device:
 * Step ticks it, takes one request and returns a simulated responder's reply, while Hand delivers
 * a hand-built answer at once, whether or not a request went before. Model records, the RDM switch
 * and the bound on received devices outlive a single test, so each is reset around its use. Device
 * time moves through OnTick; the bound and the burst log follow a separate clock, which some tests
 * replace.
 */
#include "tests/common/PoltraObjects/poPoolTestSupport.h"

#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poBurstLog.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/RDM/poRdmRequest.h"
#include "common/RDM/poRdmUid.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimRdmResponder.h"
#include "tests/support/poScopedCreationClock.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// The same UID twice, as wire bytes and as a number with the first byte highest. Tests hand
// answers under one form and compare or build responders with the other, so the two must change
// together.
const uint8_t kUid[6] = {0x4C, 0x53, 0x12, 0x34, 0x56, 0x78};
const uint64_t kUidNumber = 0x4C5312345678ull;

// Shortens the type that tells a simulated responder how to answer one PID: late, in pieces or
// with a refusal.
typedef luSimRdmResponder::Plan Plan;

// RDM devices in the pool with no transport: the test takes their requests
// and hands them to simulated responders, and drives their ticks.
class poRdmDeviceTest : public poPoolFixture
{
protected:
    // The devices talk to their responders: RDM is switched on.
    poRdmDeviceTest() : m_SavedEnabled(g_RdmEnabled)
    {
        // The switch is a global, so the value found is kept in m_SavedEnabled and put back by the
        // destructor; otherwise later tests would run with RDM switched on.
        g_RdmEnabled = true;
        poRdmLib::Get().ClearLibDevices();
    }
    ~poRdmDeviceTest() override
    {
        // The devices go first and the records after them, because devices and records refer to
        // each other: a device has its GetLibDevice, a record its owner and its device list.
        ClearPool();
        poRdmLib::Get().ClearLibDevices();
        g_RdmEnabled = m_SavedEnabled;
    }

    // Adds a device as if discovery had found it. The UID is set before the pool gets the device,
    // and its text is written here by hand, without the " - 1" suffix that sub-devices made by a
    // root carry. The pool holds the device from then on; tests take it out with Remove or leave
    // it to the destructor.
    poRdmDevice* AddDevice(const uint8_t* uid, int subDevice = 0)
    {
        poRdmDevice* device = new poRdmDevice;
        device->SetUid(uid, subDevice);
        device->SetUidText(
            wxString::Format("%02X%02X-%02X%02X%02X%02X", uid[0], uid[1], uid[2], uid[3], uid[4], uid[5]));
        m_Pool.Add(device, false);
        return device;
    }

    static std::vector<uint8_t> UidOf(uint64_t number)
    {
        // Six bytes, highest first: 0x4C5312345678 becomes 4C 53 12 34 56 78.
        std::vector<uint8_t> uid(6);
        luSimRdmResponder::PutUid(uid.data(), number);
        return uid;
    }

    // One tick of every device, then each device's next request goes to
    // its responder and the answer comes back. Returns how many went out.
    int Step(int milliseconds = 50)
    {
        // Counts requests taken from the devices, not answers received, so a responder that stays
        // silent still counts as activity for RunUntilQuiet.
        int sent = 0;
        for (auto& pair : m_Responders)
        {
            poRdmDevice* device = pair.first;
            // The tick comes before the request is taken, since it is the tick that queues the
            // next loading requests; a device can therefore queue and send within one step.
            device->OnTick(milliseconds);
            uint8_t request[poRdmRequest::kSize] = {};
            if (!device->TakeNextRequest(request))
                continue;
            ++sent;
            luSimRdmResponder::Reply reply;
            // The length byte counts the start code 0xCC, which is not in this buffer, but not the
            // two checksum bytes. A request without data has length 24 and so takes 24 - 1 + 2 =
            // 25 bytes here.
            const size_t length = request[1] + 1u;
            // Hands on just the message, not the whole kSize record, so that the responder is
            // given the length that would travel on the wire.
            const luExactBytes bytes(std::vector<uint8_t>(request, request + length));
            // A false result means the responder gives no answer; the device then stays in its
            // waiting state until later ticks deal with it.
            if (pair.second->HandleMessage(bytes.Data(), bytes.Size(), &reply))
            {
                const luExactBytes answer(reply.m_Bytes);
                device->HandleResponse(answer.Data(), answer.Size());
            }
        }
        return sent;
    }

    // Steps until nothing more goes out for five seconds of ticks (longer
    // than any wait an answer asks for here).
    void RunUntilQuiet(int limit = 4000)
    {
        // One hundred steps in a row of 50 ms make the five seconds. One request sent anywhere
        // starts the count again, and the limit of 4000 steps, 200 seconds of ticks, ends the loop
        // if a device never stops asking.
        int quiet = 0;
        for (int i = 0; i < limit && quiet < 100; ++i)
            quiet = Step() ? 0 : quiet + 1;
    }

    // Keeps a pointer to the responder, not a copy, so a test can change the responder's state
    // between runs. The responder must live as long as Step may be called.
    poRdmDevice* AddResponder(luSimRdmResponder& responder)
    {
        const std::vector<uint8_t> uid = UidOf(responder.Uid());
        poRdmDevice* device = AddDevice(uid.data());
        m_Responders.emplace_back(device, &responder);
        return device;
    }

    // Builds the answer that the device with this UID would send. The command class is 0x21 for
    // the answer to a GET and 0x31 for the answer to a SET; type 0 is an acknowledgement, 1 an
    // acknowledge timer and 2 a refusal. Build adds the length and the checksum, so a test that
    // wants a bad message damages the returned bytes.
    static std::vector<uint8_t> Response(const uint8_t* uid, uint8_t commandClass, uint8_t type, uint16_t pid,
                                         const std::vector<uint8_t>& data, uint8_t messageCount = 0)
    {
        luSimRdmResponder::Message message;
        message.m_Source = luSimRdmResponder::GetUid(uid);
        message.m_PortOrResponseType = type;
        message.m_MessageCount = messageCount;
        message.m_CommandClass = commandClass;
        message.m_Pid = pid;
        message.m_Data = data;
        return luSimRdmResponder::Build(message);
    }

    // Passes an answer straight to the device, past its request queue. Requests already queued
    // stay there, which lets a test read what the answer added to them.
    static void Hand(poRdmDevice* device, const std::vector<uint8_t>& bytes)
    {
        const luExactBytes exact(bytes);
        device->HandleResponse(exact.Data(), exact.Size());
    }

    // The 19 data bytes of a DEVICE_INFO answer. The model and the personality decide which record
    // a device shares, so a test that wants a separate record for a device varies one of them. The
    // two-byte values go high byte first: 512 sub-devices are sent as 02 00.
    static std::vector<uint8_t> DeviceInfo(uint16_t footprint, uint8_t personality, uint8_t personalities,
                                           uint16_t subDevices, uint8_t sensors, uint16_t model = 0x0100)
    {
        return {0x01,
                0x00,
                uint8_t(model >> 8),
                uint8_t(model),
                0x01,
                0x01,
                0x01,
                0x00,
                0x00,
                0x00,
                uint8_t(footprint >> 8),
                uint8_t(footprint),
                personality,
                personalities,
                0x00,
                0x01,
                uint8_t(subDevices >> 8),
                uint8_t(subDevices),
                sensors};
    }

    // The queued requests' PIDs and data.
    static std::vector<std::pair<int, std::vector<uint8_t>>> Queued(const poRdmDevice* device)
    {
        // Copies the data out of each request, so the result stays valid when the queue changes
        // afterwards. The queue itself is left as it was.
        std::vector<std::pair<int, std::vector<uint8_t>>> queued;
        for (size_t i = 0; i < device->GetQueuedCount(); ++i)
        {
            const poRdmRequest* request = device->GetQueuedRequest(i);
            queued.emplace_back(
                request->GetPid(),
                std::vector<uint8_t>(request->GetData(), request->GetData() + request->GetDataLength()));
        }
        return queued;
    }

    // In the order the devices were added, so that which device answers
    // first (and owns its model record) does not depend on heap addresses.
    std::vector<std::pair<poRdmDevice*, luSimRdmResponder*>> m_Responders;
    // The value of g_RdmEnabled from before the test, restored by the destructor.
    bool m_SavedEnabled;
};

// --- Requests -----------------------------------------------------------------

TEST_F(poRdmDeviceTest, FirstTickQueuesDeviceInfoWithItsChecksum)
{
    // Sub-device 2 rather than the root, so that the sub-device field in the expected bytes is not
    // just zero.
    poRdmDevice* device = AddDevice(kUid, 2);
    device->OnTick(50);
    uint8_t request[poRdmRequest::kSize] = {};
    ASSERT_TRUE(device->TakeNextRequest(request));
    const uint8_t kExpected[] = {
        0x01, 24,                           // sub-start code, message length
        0x4C, 0x53, 0x12, 0x34, 0x56, 0x78, // destination UID
        0,    0,    0,    0,    0,    0,    // source UID: the node fills it in
        0,    0,    0,                      // transaction, port, message count
        0x00, 0x02,                         // sub-device
        0x20,                               // GET_COMMAND
        0x00, 0x60,                         // DEVICE_INFO
        0x00,                               // no data
        0x03, 0x1A,                         // checksum: 0xCC + every byte above
    };
    // The checksum worked out: 204 for 0xCC, 25 for the first two bytes, 435 for the UID, 2 for
    // the sub-device, 32 for the command class and 96 for the PID make 794, which is 0x031A.
    EXPECT_EQ(std::vector<uint8_t>(kExpected, kExpected + sizeof(kExpected)),
              std::vector<uint8_t>(request, request + sizeof(kExpected)));
    // The buffer was zeroed before the call, so this shows that nothing is written behind the
    // message.
    for (size_t i = sizeof(kExpected); i < sizeof(request); ++i)
        ASSERT_EQ(0, request[i]) << i;
    // Taking the request, not queuing it, is what puts the device into its wait for a reply.
    EXPECT_EQ(poRdmDevice::kWaitReply, device->GetWaitState());
    EXPECT_EQ(poRdmDevice::kDeviceInfoRequested, device->GetLoadState());
}

TEST_F(poRdmDeviceTest, ParameterDataBeyondTheMessageLimitIsRefused)
{
    poRdmDevice* device = AddDevice(kUid);
    // One byte too many. A message with 231 data bytes has length 24 + 231 = 255, the most the
    // one-byte length field holds; 232 would need 256, which wraps to 0.
    const std::vector<uint8_t> data(232, 0x41);
    EXPECT_FALSE(device->SendSet(0x0082, data.data(), data.size()));
    // A refused request leaves no trace in the queue, so the one queued next is at index 0.
    EXPECT_EQ(0u, device->GetQueuedCount());
    ASSERT_TRUE(device->SendSet(0x0082, data.data(), 231));
    const poRdmRequest* request = device->GetQueuedRequest(0);
    EXPECT_EQ(255, request->GetBytes()[1]);
    // The checksum of the longest message still fits the record.
    const uint16_t sum = poRdmRequest::Checksum(request->GetBytes(), 254);
    // With length 255 the summed bytes are 0 to 253 of the buffer, because the start code is not
    // stored. The checksum then takes 254 and 255, high byte first, so the record needs 256 bytes.
    EXPECT_EQ(sum >> 8, request->GetBytes()[254]);
    EXPECT_EQ(sum & 0xFF, request->GetBytes()[255]);
}

TEST_F(poRdmDeviceTest, OwnerQueuesEveryDescriptionOfItsModel)
{
    // The first device to answer for a model becomes the owner of its record and asks for the
    // descriptions on behalf of the others. This test follows the owner through each loading state
    // by hand.
    poRdmDevice* device = AddDevice(kUid);
    device->OnTick(50);
    uint8_t request[poRdmRequest::kSize];
    ASSERT_TRUE(device->TakeNextRequest(request));
    // Footprint 4, personality 1 of 3, no sub-devices and 2 sensors. These counts decide how many
    // descriptions are queued further down.
    Hand(device, Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 3, 0, 2)));
    ASSERT_TRUE(device->IsLibOwner());
    EXPECT_EQ(poRdmDevice::kFillRecord, device->GetLoadState());
    device->OnTick(50);
    // These two questions do not depend on the list of supported parameters; one of them, 0x0050,
    // is the request for that list.
    ASSERT_EQ(2u, device->GetQueuedCount());
    EXPECT_EQ(0x00C0, device->GetQueuedRequest(0)->GetPid());
    EXPECT_EQ(0x0050, device->GetQueuedRequest(1)->GetPid());
    // Both requests are taken so that the queue is empty; otherwise they would stand at the head
    // of the list compared at the end.
    ASSERT_TRUE(device->TakeNextRequest(request));
    ASSERT_TRUE(device->TakeNextRequest(request));
    std::vector<uint8_t> supported;
    // The order here differs on purpose from the order of the requests expected below: 0x0080
    // stands before 0x0081 here and after it there. The device asks in its own order, not in the
    // responder's.
    const uint16_t kPids[] = {0x0080, 0x0081, 0x0082, 0x00E1, 0x0200, 0x0120, 0x0121, 0x0122, 0x0343};
    for (uint16_t pid : kPids)
    {
        supported.push_back(uint8_t(pid >> 8));
        supported.push_back(uint8_t(pid));
    }
    Hand(device, Response(kUid, 0x21, 0, 0x0050, supported));
    // The list of supported parameters is enough to move on; the other request, 0x00C0, has had no
    // answer.
    EXPECT_EQ(poRdmDevice::kLoadValues, device->GetLoadState());
    device->OnTick(50);
    // The numbering differs by parameter. Personalities count from 1, so three of them give 1, 2
    // and 3; sensors count from 0, so two give 0 and 1; slots count from 0 in two bytes, so a
    // footprint of 4 gives 0 to 3. The last two entries, 0x0343 and 0x0082, carry no index.
    const std::vector<std::pair<int, std::vector<uint8_t>>> expected = {
        {0x0081, {}},     {0x0080, {}},     {0x00E1, {1}},    {0x00E1, {2}}, {0x00E1, {3}},
        {0x0200, {0}},    {0x0200, {1}},    {0x0120, {}},     {0x0122, {}},  {0x0121, {0, 0}},
        {0x0121, {0, 1}}, {0x0121, {0, 2}}, {0x0121, {0, 3}}, {0x0343, {}},  {0x0082, {}},
    };
    EXPECT_EQ(expected, Queued(device));
    // The device counts as loaded once the last questions are queued, before their answers are in.
    // Code that needs the values must not take kLoaded as proof that they have arrived.
    EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
}

// --- Loading against simulated responders --------------------------------------

TEST_F(poRdmDeviceTest, LoadingEndsWithEveryPropertyTheResponderOffers)
{
    // A complete load through Step, with each request answered by the responder, so that the
    // values checked below have passed through real messages in both directions.
    luSimRdmResponder responder(kUidNumber);
    responder.m_Root.m_Personalities = {{"Basic", 4}, {"Extended", 8}, {"Full", 12}};
    luSimRdmResponder::Sensor sensor;
    sensor.m_Description = "Head";
    sensor.m_Unit = 1;
    // A negative reading, so that the value travels as a signed number.
    sensor.m_Value = -10;
    responder.m_Root.m_Sensors = {sensor, sensor};
    responder.m_Root.m_Sensors[1].m_Description = "Base";
    responder.m_Root.m_Curves = {"Linear", "Square"};
    poRdmDevice* device = AddResponder(responder);

    RunUntilQuiet();

    EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
    EXPECT_EQ("Sim Maker", device->GetValueString("GenericManufacturer"));
    EXPECT_EQ("Sim Fixture", device->GetValueString("GenericType"));
    EXPECT_EQ("Sim Device", device->GetValueString("GenericLabel"));
    EXPECT_EQ("1.0.0", device->GetValueString("GenericVersion"));
    // The personality in use is the first one, with 4 slots, and it gives the footprint.
    EXPECT_EQ(4u, device->m_Footprint);
    poRdmLibDevice* record = device->GetLibDevice();
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(3u, record->m_ModeChoices.GetCount());
    // A mode label joins the name and the slot count of a personality, and the choices count from
    // 0: index 1 is personality 2, "Extended" with 8 slots.
    EXPECT_EQ("Extended (8)", record->m_ModeChoices.GetLabel(1));
    EXPECT_EQ("Basic (4)", device->FindProperty("InfoMode")->GetDisplayString());
    EXPECT_EQ(wxArrayString(2, std::vector<wxString>{"Head", "Base"}.data()), record->GetSensorNames());
    EXPECT_EQ(2u, device->GetSensors().GetSensorCount());
    ASSERT_EQ(2u, record->m_CurveChoices.GetCount());
    EXPECT_EQ("Square", record->m_CurveChoices.GetLabel(1));
    // The responder checks what it receives, so this covers the checksums of all requests sent
    // during the load.
    EXPECT_EQ(0, responder.m_ChecksumFailures);
    // Nothing was asked that the responder does not list.
    const std::vector<uint16_t> supported = responder.SupportedParameters(responder.m_Root);
    for (uint16_t pid : responder.RequestedPids())
    {
        // These three are asked before the device can know the supported list, so they are left
        // out of the comparison.
        if (pid != 0x0060 && pid != 0x00C0 && pid != 0x0050)
        {
            EXPECT_NE(supported.end(), std::find(supported.begin(), supported.end(), pid)) << std::hex << pid;
        }
    }
}

// A record belongs to a model in one personality, since the footprint and the slots depend on the
// personality. Two devices alike in both share one; the third, in personality 2, gets its own.
TEST_F(poRdmDeviceTest, DevicesOfOneModelShareARecordAndAnotherPersonalityGetsItsOwn)
{
    luSimRdmResponder first(kUidNumber);
    luSimRdmResponder second(kUidNumber + 1);
    luSimRdmResponder other(kUidNumber + 2);
    for (luSimRdmResponder* responder : {&first, &second, &other})
        responder->m_Root.m_Personalities = {{"Basic", 4}, {"Extended", 8}};
    other.m_Root.m_Personality = 2;
    poRdmDevice* a = AddResponder(first);
    poRdmDevice* b = AddResponder(second);
    poRdmDevice* c = AddResponder(other);

    RunUntilQuiet();

    ASSERT_NE(nullptr, a->GetLibDevice());
    // Pointers are compared: sharing means the same record object, not two with equal content.
    EXPECT_EQ(a->GetLibDevice(), b->GetLibDevice());
    EXPECT_NE(a->GetLibDevice(), c->GetLibDevice());
    EXPECT_EQ(2u, poRdmLib::Get().GetCount());
    // Exactly one of the two is the owner, because two bools differ only when one is true and the
    // other false.
    EXPECT_NE(a->IsLibOwner(), b->IsLibOwner());
    EXPECT_EQ(2u, a->GetLibDevice()->GetDevices().size());
    for (poRdmDevice* device : {a, b, c})
    {
        EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
        // The device that does not own the record shows the type as well, although the owner asks
        // for the descriptions.
        EXPECT_EQ("Sim Fixture", device->GetValueString("GenericType"));
    }
    EXPECT_EQ("Extended (8)", c->FindProperty("InfoMode")->GetDisplayString());

    // The personality changes: the device moves to the other record and is
    // listed there only.
    second.m_Root.m_Personality = 2;
    // A personality changed at the responder reaches the device through a new DEVICE_INFO answer,
    // which the reload asks for.
    b->ReloadProperties();
    RunUntilQuiet();
    EXPECT_EQ(c->GetLibDevice(), b->GetLibDevice());
    // Both directions of the link must follow the move: the device points at its new record and
    // the old record no longer lists it. An entry left behind would become a dangling pointer once
    // the device is deleted.
    EXPECT_FALSE(a->GetLibDevice()->HasDevice(b));
    EXPECT_EQ(1u, a->GetLibDevice()->GetDevices().size());
    EXPECT_TRUE(a->IsLibOwner());
    // The record it joins has an owner already, so the newcomer stays a plain member.
    EXPECT_FALSE(b->IsLibOwner());
}

TEST_F(poRdmDeviceTest, AWaitingDeviceTakesOverWhenTheOwnerGoesBeforeFillingTheRecord)
{
    poRdmDevice* owner = AddDevice(kUid);
    const uint8_t otherUid[6] = {0x4C, 0x53, 0, 0, 0, 9};
    poRdmDevice* waiting = AddDevice(otherUid);
    // Both devices report the same model and personality. The first to answer owns the record, and
    // the second has nothing to ask for until the record is filled.
    Hand(owner, Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 0, 0)));
    Hand(waiting, Response(otherUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 0, 0)));
    ASSERT_EQ(poRdmDevice::kWaitForRecord, waiting->GetLoadState());
    poRdmLibDevice* record = waiting->GetLibDevice();
    // The owner goes before it has asked for a single description. Ownership has to pass on at
    // this point, or the remaining device would wait for a record that nobody fills.
    m_Pool.Remove(owner, false, true, true);
    EXPECT_EQ(waiting, record->m_Owner);
    EXPECT_TRUE(waiting->IsLibOwner());
    // The new owner starts at the state in which an owner queues its questions, rather than going
    // on waiting.
    EXPECT_EQ(poRdmDevice::kFillRecord, waiting->GetLoadState());
}

TEST_F(poRdmDeviceTest, SubDevicesAreMadeOnceAndTheirCountIsBounded)
{
    poRdmDevice* root = AddDevice(kUid);
    // The same answer twice, as after a reload: sub-devices that exist are recognised and not made
    // again.
    Hand(root, Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 2, 0)));
    Hand(root, Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 2, 0)));
    std::vector<wxString> uids;
    for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
        uids.push_back(object->GetValueString("GenericUID"));
    EXPECT_EQ((std::vector<wxString>{"4C53-12345678", "4C53-12345678 - 1", "4C53-12345678 - 2"}), uids);

    const uint8_t bigUid[6] = {0x4C, 0x53, 0, 0, 0, 1};
    poRdmDevice* big = AddDevice(bigUid);
    // The highest values the fields can hold, 65535 slots and 65535 sub-devices. The model differs
    // from the first root's, so the record checked below is filled from this answer alone.
    Hand(big, Response(bigUid, 0x21, 0, 0x0060, DeviceInfo(0xFFFF, 1, 1, 0xFFFF, 0, 0x0200)));
    // Sub-devices are made a few per tick. Even at one per tick this loop would reach the maximum,
    // and the second half of it shows that no more follow.
    for (int tick = 0; tick < 2 * poRdmDevice::kMaxSubDevices; ++tick)
        big->OnTick(50);
    // The first root with its two sub-devices, the big root, and the highest number of sub-devices
    // a root may have.
    EXPECT_EQ(3u + 1u + poRdmDevice::kMaxSubDevices, m_Pool.GetList()->GetCount());
    ASSERT_NE(nullptr, big->GetLibDevice());
    // The claimed footprint is cut as well, so one answer cannot make the record grow to 65535
    // slots.
    EXPECT_EQ(static_cast<size_t>(poRdmLibDevice::kMaxSlots), big->GetLibDevice()->GetSlots().size());
}

// Sub-devices made while someone else holds a bulk update of the show join
// that update: the lists hear one end, when its holder ends it, not one
// early end that leaves the holder's further changes unannounced.
TEST_F(poRdmDeviceTest, SubDevicesMadeInsideABulkUpdateDoNotEndIt)
{
    poRdmDevice* root = AddDevice(kUid);
    luEventRecorder lists;
    m_Pool.AddReference(&lists);
    // Opens the outer update. The one the device opens while making its sub-devices is nested
    // inside it.
    m_Pool.BeginUpdate();
    Hand(root, Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 2, 0)));
    // Taken before the outer update ends. With no end event in this list, the single one found
    // afterwards can come only from EndUpdate below.
    const std::vector<int> during = lists.Ints(luEVT_POOL_CHANGED);
    m_Pool.EndUpdate();
    const std::vector<int> after = lists.Ints(luEVT_POOL_CHANGED);
    // The recorder is a local object and goes before the pool does, so it must stop listening
    // first.
    m_Pool.RemoveReference(&lists);
    EXPECT_EQ(3u, m_Pool.GetList()->GetCount());
    EXPECT_EQ(0, std::count(during.begin(), during.end(), luID_POOL_END_UPDATE));
    EXPECT_EQ(1, std::count(after.begin(), after.end(), luID_POOL_END_UPDATE));
}

// Sub-devices reach the lists as additions, each with its notice, so that
// a list takes them in rather than reading the whole show again.
TEST_F(poRdmDeviceTest, SubDevicesReachTheListsAsAdditions)
{
    // The recorder is attached after the root was added, so the root's own addition is not among
    // the events compared.
    poRdmDevice* root = AddDevice(kUid);
    luEventRecorder lists;
    m_Pool.AddReference(&lists);
    Hand(root, Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 2, 0)));
    m_Pool.RemoveReference(&lists);
    ASSERT_EQ(3u, m_Pool.GetCount());
    // One begin and one end around both additions, with a notice for each sub-device between them.
    EXPECT_EQ((std::vector<int>{luID_POOL_BEGIN_UPDATE, luID_POOL_OBJECT_ADDED, luID_POOL_OBJECT_ADDED,
                                luID_POOL_END_UPDATE}),
              lists.Ints(luEVT_POOL_CHANGED));
    // The last event is the end of the update. Its flag tells a list that nothing but additions
    // happened, so it has no need to read everything again.
    EXPECT_TRUE(lists.m_Records.back().m_EndsAdditionsOnly);
}

// One answer claiming many sub-devices makes a few of them at once; the
// root's ticks make the rest, each once, numbered 1 .. the count.
TEST_F(poRdmDeviceTest, ManySubDevicesAreMadeAFewPerTickUntilAllAreThere)
{
    poRdmDevice* root = AddDevice(kUid);
    const std::vector<uint8_t> info = Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 512, 0));
    Hand(root, info);
    const size_t bound = poRdmDevice::kSubDevicesPerTick;
    // The root and at most one tick's share exist after the answer, and at least one sub-device is
    // there already.
    EXPECT_GE(1u + bound, m_Pool.GetList()->GetCount());
    EXPECT_LT(1u, m_Pool.GetList()->GetCount());

    // The same answer again neither starts over nor makes more at once.
    size_t before = m_Pool.GetList()->GetCount();
    Hand(root, info);
    EXPECT_EQ(before, m_Pool.GetList()->GetCount());

    int ticks = 0;
    // Ends at 513 devices, the root and 512 sub-devices. The limit of 1000 ticks stops a run that
    // makes no progress, and the count after the loop then fails.
    for (; ticks < 1000 && m_Pool.GetList()->GetCount() < 513u; ++ticks)
    {
        before = m_Pool.GetList()->GetCount();
        root->OnTick(50);
        EXPECT_GE(before + bound, m_Pool.GetList()->GetCount());
    }
    // Ticks after the last sub-device must add nothing, so the work left over has to be cleared
    // once it is done.
    for (int more = 0; more < 100; ++more)
        root->OnTick(50);
    ASSERT_EQ(513u, m_Pool.GetList()->GetCount());
    std::vector<int> numbers;
    for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
    {
        const poRdmDevice* device = dynamic_cast<const poRdmDevice*>(object);
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(kUidNumber, device->GetUidNumber());
        numbers.push_back(device->GetSubDevice());
    }
    // The root was added first and the sub-devices in rising order, so the position in the pool
    // equals the sub-device number.
    for (int n = 0; n <= 512; ++n)
        EXPECT_EQ(n, numbers[static_cast<size_t>(n)]);
}

// The bound of the RDM devices received data may create, at a limit of the
// test's and on its clock, for the scope; the real limit, an empty count
// and the real clock back at its end.
struct ReceivedDeviceBound
{
    // The bound is one object shared by all devices. It is emptied first, so that refusals counted
    // by earlier tests do not show up in this one.
    explicit ReceivedDeviceBound(size_t limit)
    {
        poRdmDevice::ReceivedBound().Reset();
        poRdmDevice::ReceivedBound().SetLimit(limit);
    }
    ~ReceivedDeviceBound()
    {
        // The members are still alive while this body runs, so the reset happens on the test's
        // clock; m_Clock goes afterwards.
        poRdmDevice::ReceivedBound().SetLimit(poRdmDevice::kReceivedLimit);
        poRdmDevice::ReceivedBound().Reset();
    }
    // Declared before m_Clock, whose function reads it through this object's address. For the same
    // reason the struct must not be copied or moved while in use.
    int64_t m_Now = 1000;
    poScopedCreationClock m_Clock{[this] { return m_Now; }};
};

// Sub-devices the bound of what received data may create refused are made
// once there is room again, each once, without a refusal counted for
// every tick that waited.
TEST_F(poRdmDeviceTest, SubDevicesRefusedAtTheBoundAreMadeOnceThereIsRoom)
{
    // Three devices are added below, so a limit of 4 leaves room for exactly one of the three
    // sub-devices.
    ReceivedDeviceBound bound(4);
    const uint8_t otherUid[6] = {0x4C, 0x53, 0x00, 0x00, 0x00, 0x09};
    poRdmDevice* root = AddDevice(kUid);
    poRdmDevice* first = AddDevice(otherUid);
    // These two fill places in the bound. They have another UID, so subNumbers does not count
    // them.
    poRdmDevice* second = AddDevice(otherUid, 1);
    const auto subNumbers = [this]
    {
        std::vector<int> numbers;
        for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
        {
            const poRdmDevice* device = dynamic_cast<const poRdmDevice*>(object);
            if (device && device->GetUidNumber() == kUidNumber && device->GetSubDevice() != 0)
                numbers.push_back(device->GetSubDevice());
        }
        return numbers;
    };
    Hand(root, Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 3, 0)));
    EXPECT_EQ(std::vector<int>{1}, subNumbers()) << "the fourth device of the show";
    // Sub-devices 2 and 3 are both held back, yet this counts as one refusal: it is counted for
    // the answer, not for each device.
    EXPECT_EQ(1u, poRdmDevice::ReceivedBound().GetRefusedCount());
    for (int tick = 0; tick < 100; ++tick)
    {
        // The clock of the bound and the time of the device are moved together, 50 ms each, for
        // five seconds in all.
        bound.m_Now += 50;
        root->OnTick(50);
    }
    EXPECT_EQ(std::vector<int>{1}, subNumbers()) << "no room yet";
    EXPECT_EQ(1u, poRdmDevice::ReceivedBound().GetRefusedCount()) << "waiting is no new refusal";

    // The user deletes two devices: room for the other two sub-devices.
    m_Pool.Remove(first, true, true, true);
    // Four devices less two leaves two free places, just enough for sub-devices 2 and 3.
    m_Pool.Remove(second, true, true, true);
    for (int tick = 0; tick < 100; ++tick)
    {
        bound.m_Now += 50;
        root->OnTick(50);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3}), subNumbers());
    // The root and its three sub-devices, which is again the full limit.
    EXPECT_EQ(4u, m_Pool.GetCount());
    EXPECT_EQ(1u, poRdmDevice::ReceivedBound().GetRefusedCount());
}

// A retry of sub-devices that waited for room is no new refusal, whether
// it finds room for all of them, for some or for none: two roots refused
// count two refusals, however often room comes back a little at a time.
TEST_F(poRdmDeviceTest, SubDevicesRetriedAsRoomComesBackCountNoNewRefusal)
{
    // Two roots and four other devices fill the limit of 6, so neither root can make a sub-device
    // at first.
    ReceivedDeviceBound bound(6);
    const uint8_t otherUid[6] = {0x4C, 0x53, 0x00, 0x00, 0x00, 0x09};
    const uint8_t secondUid[6] = {0x4C, 0x53, 0x00, 0x00, 0x00, 0x0A};
    poRdmDevice* root = AddDevice(kUid);
    poRdmDevice* secondRoot = AddDevice(secondUid);
    std::vector<poRdmDevice*> others;
    for (int n = 0; n < 4; ++n)
        others.push_back(AddDevice(otherUid, n));
    ASSERT_EQ(6u, m_Pool.GetCount());
    const auto subsOf = [this](uint64_t uid)
    {
        size_t count = 0;
        for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
        {
            const poRdmDevice* device = dynamic_cast<const poRdmDevice*>(object);
            // The condition covers all the tests joined by &&, so a device adds 1 when it is a
            // sub-device of this UID and 0 otherwise; a null pointer adds 0 as well.
            count += device && device->GetUidNumber() == uid && device->GetSubDevice() != 0 ? 1 : 0;
        }
        return count;
    };
    const auto seconds = [&](int count)
    {
        // Twenty ticks of 50 ms make one second. Both roots are ticked in each round, so they
        // compete for the same free place.
        for (int tick = 0; tick < 20 * count; ++tick)
        {
            bound.m_Now += 50;
            root->OnTick(50);
            secondRoot->OnTick(50);
        }
    };
    Hand(root, Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 2, 0)));
    Hand(secondRoot, Response(secondUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 2, 0)));
    ASSERT_EQ(0u, subsOf(kUidNumber) + subsOf(poRdmUid::ToNumber(secondUid)));
    EXPECT_EQ(2u, poRdmDevice::ReceivedBound().GetRefusedCount()) << "one refusal for each root's table";

    // Room comes back one device at a time: four sub-devices wait, each
    // second both roots look, and one of them is made.
    for (size_t freed = 1; freed <= others.size(); ++freed)
    {
        m_Pool.Remove(others[freed - 1], true, true, true);
        // Two seconds, so that a retry made once a second falls within the time wherever its count
        // stood when the place came free.
        seconds(2);
        // The sum is checked and not the share of each root, as it does not matter which of them
        // takes the place. The total stays at 6: one device leaves and one sub-device comes.
        EXPECT_EQ(freed, subsOf(kUidNumber) + subsOf(poRdmUid::ToNumber(secondUid))) << freed;
        EXPECT_EQ(2u, poRdmDevice::ReceivedBound().GetRefusedCount()) << freed << " freed";
    }
    // With four places freed, each root ends with the two sub-devices it was told of.
    EXPECT_EQ(2u, subsOf(kUidNumber));
    EXPECT_EQ(2u, subsOf(poRdmUid::ToNumber(secondUid)));
}

// A gateway that stops takes all its devices with it: the log names the
// first few and counts the rest in one line, so that what it held before
// stays; a device or two lost each have their line.
TEST_F(poRdmDeviceTest, AWholeGatewayLostAtOnceLeavesAFewLinesAndACount)
{
    // Declared before the clock, which reads it by reference. It stands still while the devices
    // are ticked, so all their losses fall into one window of the log.
    int64_t now = 1000;
    poScopedCreationClock clock([&now] { return now; });
    const size_t kDevices = 2000;
    std::vector<poRdmDevice*> devices;
    for (size_t n = 0; n < kDevices; ++n)
        devices.push_back(AddDevice(UidOf(0x4C5300010000ull + n).data()));
    // One tick of a whole second per device, which keeps the run over 2000 devices short.
    const auto secondsOf = [](const std::vector<poRdmDevice*>& which, int seconds)
    {
        for (int s = 0; s < seconds; ++s)
        {
            for (poRdmDevice* device : which)
                device->OnTick(1000);
        }
    };
    secondsOf(devices, 1);
    ASSERT_EQ(poRdmDevice::kStatusOnline, devices.back()->GetStatus());
    // Drops what was logged so far, so that the counts below cover the losses alone.
    m_Log.Clear();

    secondsOf(devices, poRdmDevice::kLifetime / 1000);
    ASSERT_EQ(poRdmDevice::kStatusLost, devices.back()->GetStatus());
    EXPECT_EQ(poBurstLog::kNamedPerWindow, m_Log.GetCount()) << "the first few by name";
    EXPECT_TRUE(m_Log.GetEntries().back().m_Message.StartsWith("Lost RDM Device "))
        << m_Log.GetEntries().back().m_Message;
    now += poBurstLog::kWindowMilliseconds;
    // The line with the count is written when the window has ended, so the clock must pass its end
    // before the tick.
    poBurstLog::TickAll();
    ASSERT_EQ(poBurstLog::kNamedPerWindow + 1, m_Log.GetCount());
    // The first entry is the newest. The count leaves out the devices already named, so named and
    // counted losses add up to 2000.
    EXPECT_EQ(wxString::Format("Lost %zu more RDM Devices", kDevices - poBurstLog::kNamedPerWindow),
              m_Log.GetEntries().front().m_Message);
    EXPECT_TRUE(m_Log.GetEntries().front().m_Alert);

    // Later, two devices answer again and are lost again: a line each.
    now += 60000;
    // A minute on, the earlier window is over and the two new losses are counted afresh.
    m_Log.Clear();
    std::vector<poRdmDevice*> few(devices.begin(), devices.begin() + 2);
    for (poRdmDevice* device : few)
        Hand(device, Response(UidOf(device->GetUidNumber()).data(), 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 0, 0)));
    // One second more than the lifetime, counted from the answers just handed in, which brought
    // the two devices back.
    secondsOf(few, 1 + poRdmDevice::kLifetime / 1000);
    now += poBurstLog::kWindowMilliseconds;
    poBurstLog::TickAll();
    // Ending the window adds no line here, since both losses were named and none is left to count.
    ASSERT_EQ(2u, m_Log.GetCount());
    for (const poLog::Entry& entry : m_Log.GetEntries())
        EXPECT_TRUE(entry.m_Message.StartsWith("Lost RDM Device ")) << entry.m_Message;
}

// --- Bad responses ------------------------------------------------------------

TEST_F(poRdmDeviceTest, ARootMadeAgainAdoptsTheSubDevicesItsEarlierSelfLeft)
{
    // The sub-devices outlive their root here. A root that comes back has to look for them in the
    // pool before it makes new ones, or each would be there twice.
    poRdmDevice* root = AddDevice(kUid);
    Hand(root, Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 2, 0)));
    ASSERT_EQ(3u, m_Pool.GetList()->GetCount());
    // Skips the root at the front and keeps the pointers of its two sub-devices, to show later
    // that the same objects are still in use.
    std::vector<luObjectWithProperties*> subs(m_Pool.GetList()->GetVector().begin() + 1,
                                              m_Pool.GetList()->GetVector().end());
    m_Pool.Remove(root, true, false, true);
    ASSERT_EQ(2u, m_Pool.GetList()->GetCount());

    // The next table makes the root again; its DEVICE_INFO names the same
    // two sub-devices.
    poRdmDevice* again = AddDevice(kUid);
    // This answer claims three sub-devices, so 1 and 2 are found in the pool and 3 is made.
    Hand(again, Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 3, 0)));
    std::vector<wxString> uids;
    for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
        uids.push_back(object->GetValueString("GenericUID"));
    EXPECT_EQ((std::vector<wxString>{"4C53-12345678 - 1", "4C53-12345678 - 2", "4C53-12345678",
                                     "4C53-12345678 - 3"}),
              uids)
        << "each sub-device once; only the new third one is made";
    EXPECT_EQ(subs[0], m_Pool.GetList()->GetVector()[0]);
    EXPECT_EQ(subs[1], m_Pool.GetList()->GetVector()[1]);
}

TEST_F(poRdmDeviceTest, BadResponsesAreDroppedAndMoveLoadingOn)
{
    // The starting point of the damaged copies: 19 data bytes give a length of 24 + 19 = 43 and a
    // buffer of 44 bytes.
    const std::vector<uint8_t> good = Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 0, 0));
    std::vector<uint8_t> wrongChecksum = good;
    wrongChecksum.back() ^= 1;
    std::vector<uint8_t> pdlBeyond = good;
    // Byte 22 is the data length. Raised from 19 to 29, it claims ten bytes more than the message
    // holds.
    pdlBeyond[22] += 10;
    std::vector<uint8_t> lengthBelow = good;
    // A length of 20 is less than the 24 that a message without any data has.
    lengthBelow[1] = 20;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case kCases[] = {
        {"wrong checksum", wrongChecksum},
        {"shorter than 24 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"shorter than its length", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"PDL beyond the message", pdlBeyond},
        {"length field below 24", lengthBelow},
        {"DEVICE_INFO of 5 bytes", Response(kUid, 0x21, 0, 0x0060, {1, 0, 1, 0, 1})},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        poRdmDevice* device = AddDevice(kUid);
        // The request is taken first, so that the device is really waiting when the bad answer
        // comes; the check for kWaitIdle below depends on that.
        device->OnTick(50);
        uint8_t request[poRdmRequest::kSize];
        ASSERT_TRUE(device->TakeNextRequest(request));
        Hand(device, c.bytes);
        EXPECT_EQ(1, device->GetDroppedResponses());
        // No record is looked up from a bad DEVICE_INFO, even though the loading state moves on to
        // kFillRecord.
        EXPECT_EQ(nullptr, device->GetLibDevice());
        EXPECT_EQ(poRdmDevice::kWaitIdle, device->GetWaitState());
        // Counted as a refusal: the sequence goes on.
        EXPECT_EQ(poRdmDevice::kFillRecord, device->GetLoadState());
        // Each case starts with a new device, as the dropped count and the loading state belong to
        // the device.
        m_Pool.Remove(device, false, true, true);
    }
}

TEST_F(poRdmDeviceTest, ShortParameterDescriptionFillsNothing)
{
    poRdmDevice* device = AddDevice(kUid);
    // The record has to exist before the list of PIDs can put entries into it.
    Hand(device, Response(kUid, 0x21, 0, 0x0060, DeviceInfo(4, 1, 1, 0, 0)));
    Hand(device, Response(kUid, 0x21, 0, 0x0050, {0x80, 0x01}));
    poRdmManSpecificPid* entry = device->GetLibDevice()->FindManSpecificPid(0x8001);
    ASSERT_NE(nullptr, entry);
    // Five data bytes: the PID is readable, but the fixed part of a description is 20 bytes long.
    // Nothing may be taken from it, not even the data type, which is already there as the fourth
    // byte.
    Hand(device, Response(kUid, 0x21, 0, 0x0051, {0x80, 0x01, 2, 5, 3}));
    EXPECT_EQ(1, device->GetDroppedResponses());
    EXPECT_EQ(0, entry->m_DataType);

    // A repeated list keeps the entry and what it knows.
    Hand(device, Response(kUid, 0x21, 0, 0x0051, {0x80, 0x01, 2,   5, 3, 0, 1, 0,   0,   0,   0,   0,  0,
                                                  0,    0,    100, 0, 0, 0, 0, 'F', 'A', 'N', '_', 'S'}));
    // The name FAN_S came in capitals with an underscore; it is shown with one capital letter and
    // a space.
    EXPECT_EQ("Fan s", entry->m_Description);
    // A new PID now stands in front of the known one, so entries must be matched by PID and not by
    // position.
    Hand(device, Response(kUid, 0x21, 0, 0x0050, {0x80, 0x02, 0x80, 0x01}));
    // The test holds a plain pointer to the entry, so adding another one must not move it in
    // memory.
    EXPECT_EQ(entry, device->GetLibDevice()->FindManSpecificPid(0x8001));
    EXPECT_EQ("Fan s", entry->m_Description);
    EXPECT_EQ(2u, device->GetLibDevice()->GetManSpecificPids().size());
}

// --- Response types -----------------------------------------------------------

TEST_F(poRdmDeviceTest, AckTimerWaitsAndFetchesTheQueuedMessage)
{
    struct Case
    {
        uint16_t tenths;
        int wait;
    };
    // The timer is given in tenths of a second. The results fit the announced time plus two
    // seconds, capped at ten: 0 gives 2000 ms, 10 tenths give 1000 + 2000 = 3000 ms, and 1190
    // tenths, or 119 seconds, give 10000 ms.
    const Case kCases[] = {{0, 2000}, {10, 3000}, {1190, 10000}};
    for (const Case& c : kCases)
    {
        poRdmDevice* device = AddDevice(kUid);
        Hand(device, Response(kUid, 0x21, 1, 0x0082, {uint8_t(c.tenths >> 8), uint8_t(c.tenths)}));
        EXPECT_EQ(c.wait, device->GetQueuedMessageWait()) << c.tenths;
        m_Pool.Remove(device, false, true, true);
    }

    luSimRdmResponder responder(kUidNumber);
    Plan plan;
    plan.m_Kind = Plan::Kind::AckTimer;
    plan.m_TimerTenths = 5;
    // The responder delays its answer once. Later questions for the label would be answered
    // normally.
    plan.m_Times = 1;
    responder.SetPlan(0x0082, plan);
    poRdmDevice* device = AddResponder(responder);
    RunUntilQuiet();
    EXPECT_EQ("Sim Device", device->GetValueString("GenericLabel"));
    // 0x0020 asks for a queued message. Its presence shows that the device came back for the
    // delayed answer as the timer demands.
    const std::vector<uint16_t> pids = responder.RequestedPids();
    EXPECT_NE(pids.end(), std::find(pids.begin(), pids.end(), 0x0020));
}

TEST_F(poRdmDeviceTest, OverflowPiecesArriveAsOneList)
{
    luSimRdmResponder responder(kUidNumber);
    responder.m_Root.m_Personalities = {{"Basic", 4}, {"Extended", 8}};
    // 64 PIDs take 128 bytes in the list, on top of the standard ones, which gives the responder
    // enough to split.
    for (uint16_t pid = 0x8000; pid < 0x8040; ++pid)
    {
        luSimRdmResponder::ManufacturerPid entry;
        entry.m_Pid = pid;
        entry.m_Description = "P";
        entry.m_Value = {1};
        responder.m_ManufacturerPids.push_back(entry);
    }
    Plan plan;
    plan.m_Kind = Plan::Kind::Overflow;
    // The list comes in three parts, each but the last marked as incomplete, and the device must
    // ask on until it has all of them.
    plan.m_Pieces = 3;
    responder.SetPlan(0x0050, plan);
    poRdmDevice* device = AddResponder(responder);
    RunUntilQuiet();
    ASSERT_NE(nullptr, device->GetLibDevice());
    const std::vector<uint16_t> supported = responder.SupportedParameters(responder.m_Root);
    // Compares the order as well as the content, so the pieces must be joined in the order they
    // came.
    EXPECT_EQ(std::vector<int>(supported.begin(), supported.end()), device->GetLibDevice()->m_SupportedPids);
    EXPECT_EQ(64u, device->GetLibDevice()->GetManSpecificPids().size());
    EXPECT_EQ(2u, device->GetLibDevice()->m_ModeChoices.GetCount());
    // A partial answer is a normal one and must not be counted as dropped.
    EXPECT_EQ(0, device->GetDroppedResponses());
}

TEST_F(poRdmDeviceTest, NackInLoadingMovesOnAndWrongPinGoesToTheLog)
{
    // Refuses the list of supported parameters, the one answer the rest of the load is built on;
    // the load must still come to an end.
    luSimRdmResponder responder(kUidNumber);
    Plan plan;
    plan.m_Kind = Plan::Kind::Nack;
    plan.m_NackReason = 0x0002;
    responder.SetPlan(0x0050, plan);
    poRdmDevice* device = AddResponder(responder);
    RunUntilQuiet();
    EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
    // The version is asked for without waiting for the list, so it is known in spite of the
    // refusal.
    EXPECT_EQ("1.0.0", device->GetValueString("GenericVersion"));

    for (uint8_t commandClass : {uint8_t(0x21), uint8_t(0x31)})
        Hand(device, Response(UidOf(kUidNumber).data(), commandClass, 2, 0x0641, {0x00, 0x06}));
    // Two lines for the two refusals handed in here. The refusal during loading left none, so the
    // log stays free of parameters that a device simply does not have.
    ASSERT_EQ(2u, m_Log.GetCount());
    // The same reason code 0006 stands for data out of range with other parameters; for this PID
    // it is worded as a wrong PIN.
    EXPECT_EQ("Received NACK Code 0006: Wrong PIN Code", m_Log.GetEntries()[0].m_Message);
    EXPECT_FALSE(m_Log.GetEntries()[0].m_Alert);
}

// --- Status -------------------------------------------------------------------

TEST_F(poRdmDeviceTest, SilentDeviceIsLostAfterThirtyTwoSecondsWithOneAlert)
{
    poRdmDevice* device = AddDevice(kUid);
    // 620 ticks of 50 ms are 31 seconds, one second short of the loss, so the two loops enclose
    // the moment it happens.
    for (int t = 0; t < 31000; t += 50)
        device->OnTick(50);
    EXPECT_EQ(poRdmDevice::kStatusOnline, device->GetStatus());
    for (int t = 0; t < 1000; t += 50)
        device->OnTick(50);
    EXPECT_EQ(poRdmDevice::kStatusLost, device->GetStatus());
    // Ten more seconds of silence must not log the loss again.
    for (int t = 0; t < 10000; t += 50)
        device->OnTick(50);
    ASSERT_EQ(1u, m_Log.GetCount());
    EXPECT_EQ("Lost RDM Device 4C53-12345678", m_Log.GetEntries()[0].m_Message);
    EXPECT_TRUE(m_Log.GetEntries()[0].m_Alert);
    // Lost, it builds no request.
    const size_t queued = device->GetQueuedCount();
    // The refusal is visible in the return value, and the queue is checked too, so nothing is left
    // to go out when the device comes back.
    EXPECT_FALSE(device->SendGet(0x0060));
    EXPECT_EQ(queued, device->GetQueuedCount());
}

TEST_F(poRdmDeviceTest, IdentifyTurnsItselfOffOnce)
{
    poRdmDevice* device = AddDevice(kUid);
    device->SetIdentify(true, 10000);
    // Twice the time asked for, so that a second switching off would show, but less than the
    // silence after which a device is lost.
    for (int t = 0; t < 20000; t += 50)
        device->OnTick(50);
    int on = 0;
    int off = 0;
    for (const auto& request : Queued(device))
    {
        // The requests are never taken, so the queue still holds each one. Data of a single 1
        // counts as on, anything else as off.
        if (request.first == 0x1000)
            (request.second == std::vector<uint8_t>{1} ? on : off)++;
    }
    EXPECT_EQ(1, on);
    EXPECT_EQ(1, off);
    EXPECT_EQ(0, device->GetIdentifyTime());
}
// --- Settings the grid sends -------------------------------------------------

// Command class, PID and data of every queued request.
std::vector<std::tuple<int, int, std::vector<uint8_t>>> Requests(const poRdmDevice* device)
{
    // Like Queued, with the command class added: for settings it matters whether a value is
    // written (0x30) or just read back (0x20).
    std::vector<std::tuple<int, int, std::vector<uint8_t>>> requests;
    for (size_t i = 0; i < device->GetQueuedCount(); ++i)
    {
        const poRdmRequest* request = device->GetQueuedRequest(i);
        requests.emplace_back(
            request->GetCommandClass(), request->GetPid(),
            std::vector<uint8_t>(request->GetData(), request->GetData() + request->GetDataLength()));
    }
    return requests;
}

// Does what the grid does after an edit: it writes the value into the property and then tells the
// device which one changed. A missing key fails the test but leaves only this helper, so the
// calling test runs on.
void Edit(poRdmDevice* device, const char* key, unsigned value)
{
    luUIntProperty* property = dynamic_cast<luUIntProperty*>(device->FindProperty(key));
    ASSERT_NE(nullptr, property) << key;
    property->SetValue(value);
    device->OnPropertyChanged(property->GetNameRef());
}

// The same for text properties, which need another cast.
void EditText(poRdmDevice* device, const char* key, const wxString& value)
{
    luStringProperty* property = dynamic_cast<luStringProperty*>(device->FindProperty(key));
    ASSERT_NE(nullptr, property) << key;
    property->SetValue(value);
    device->OnPropertyChanged(property->GetNameRef());
}

// Command class, PID and data, in the order Requests fills them.
typedef std::tuple<int, int, std::vector<uint8_t>> Request;

TEST_F(poRdmDeviceTest, AddressEditsBeyondTheDmxAddressesSendNothingAndAskTheDeviceAgain)
{
    struct Case
    {
        const char* key;
        unsigned value;
        Request queued;
    };
    // The values above 512 are chosen around the limit and the field size. Cut to 16 bits, 65536
    // would become 0 and 70000 would become 4464, so the range must be checked before the value is
    // shortened. 513 is the first one too high and 512, sent as 02 00, the last one allowed.
    const Case kCases[] = {
        {"InfoDMX Block Address", 65536, Request{0x20, 0x0140, {}}}, // GET DMX_BLOCK_ADDRESS
        {"InfoDMX Block Address", 70000, Request{0x20, 0x0140, {}}},
        {"InfoDMX Block Address", 513, Request{0x20, 0x0140, {}}},
        {"InfoDMX Block Address", 512, Request{0x30, 0x0140, {0x02, 0x00}}}, // SET 512
        {"InfoDMX Block Address", 1, Request{0x30, 0x0140, {0x00, 0x01}}},
        {"InfoAddress", 600, Request{0x20, 0x00F0, {}}},                     // GET DMX_START_ADDRESS
        {"InfoAddress", 512, Request{0x30, 0x00F0, {0x02, 0x00}}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        poRdmDevice* device = AddDevice(kUid);
        Edit(device, c.key, c.value);
        // Exactly one request per edit: either the SET, or a GET that brings back the value the
        // device really has, never both.
        EXPECT_EQ(std::vector<Request>{c.queued}, Requests(device));
    }
}

TEST_F(poRdmDeviceTest, ALabelLongerThanThirtyTwoBytesIsRefusedWithItsReason)
{
    // Catches the message box, which would otherwise wait for a user.
    luScriptedPrompt prompt;
    poRdmDevice* device = AddDevice(kUid);
    const wxString kUmlaut = wxString::FromUTF8("\xC3\x84"); // two bytes in UTF-8
    wxString sixteen;
    // Sixteen characters of two bytes each are exactly 32 bytes, the longest label allowed.
    for (int i = 0; i < 16; ++i)
        sixteen += kUmlaut;
    EditText(device, "GenericLabel", sixteen);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 16; ++i)
        bytes.insert(bytes.end(), {0xC3, 0x84});
    EXPECT_EQ(std::vector<Request>{Request(0x30, 0x0082, bytes)}, Requests(device)) << "32 bytes go whole";
    EXPECT_TRUE(prompt.GetQuestions().empty());

    // The limit counts bytes and not characters. The first label has 33 characters and 33 bytes;
    // the other two have just 17 characters, but 34 and 33 bytes.
    for (const wxString& label : {wxString(33, 'A'), sixteen + kUmlaut, sixteen + "x"})
    {
        SCOPED_TRACE(label.utf8_str().data());
        poRdmDevice* other = AddDevice(kUid);
        // Forgets the message of the label before, so that the count of one below belongs to this
        // label.
        prompt.ClearQuestions();
        EditText(other, "GenericLabel", label);
        // Nothing is sent; the device's own label is asked for again.
        EXPECT_EQ(std::vector<Request>{Request(0x20, 0x0082, {})}, Requests(other));
        ASSERT_EQ(1u, prompt.GetQuestions().size());
        EXPECT_TRUE(prompt.GetQuestions()[0].m_Message.Contains("32 bytes"));
    }
}

TEST_F(poRdmDeviceTest, ASetTheDeviceRefusesIsAskedAgainSoTheGridShowsTheDevicesValue)
{
    const std::vector<uint8_t> uid = UidOf(kUidNumber);
    poRdmDevice* device = AddDevice(uid.data());
    Hand(device, Response(uid.data(), 0x21, 0, 0x00F0, {0x00, 0x0A})); // start address 10
    ASSERT_EQ(10u, device->GetDmxAddress());
    Edit(device, "InfoAddress", 20);
    ASSERT_EQ(1u, device->GetQueuedCount());
    EXPECT_EQ(20u, device->GetDmxAddress()) << "the grid shows the edit";
    Hand(device, Response(uid.data(), 0x31, 2, 0x00F0, {0x00, 0x06})); // NACK: data out of range
    // The SET was never taken from the queue, so it is still at index 0 and the question that
    // follows the refusal is at index 1.
    ASSERT_EQ(2u, device->GetQueuedCount());
    EXPECT_EQ(Request(0x20, 0x00F0, {}), Requests(device)[1]);
    // The answer to that question replaces the edited 20 with the 10 the device kept.
    Hand(device, Response(uid.data(), 0x21, 0, 0x00F0, {0x00, 0x0A}));
    EXPECT_EQ(10u, device->GetDmxAddress());

    struct Case
    {
        int pid;
        bool askedAgain;
    };
    // A refused SET is followed by a GET where the parameter has a value shown in the grid.
    // Commands such as a reset have none, so nothing is asked.
    const Case kCases[] = {
        {0x0140, true},  // DMX_BLOCK_ADDRESS
        {0x0082, true},  // DEVICE_LABEL
        {0x00E0, true},  // DMX_PERSONALITY
        {0x0600, true},  // PAN_INVERT
        {0x0403, true},  // LAMP_STATE
        {0x1001, false}, // RESET_DEVICE: nothing to read back
        {0x1000, false}, // IDENTIFY_DEVICE
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pid);
        poRdmDevice* other = AddDevice(uid.data());
        // No SET was sent before this refusal, so whatever is in the queue afterwards comes from
        // the refusal itself.
        Hand(other, Response(uid.data(), 0x31, 2, static_cast<uint16_t>(c.pid), {0x00, 0x06}));
        const std::vector<Request> expected =
            c.askedAgain ? std::vector<Request>{Request(0x20, c.pid, {})} : std::vector<Request>{};
        EXPECT_EQ(expected, Requests(other));
    }
}
} // namespace
