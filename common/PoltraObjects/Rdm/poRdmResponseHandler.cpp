// An answer moves its device's load sequence on and fills its values and
// properties at once, so the handler works on the device's own state (it is
// the device's friend) and keeps none of its own. The parameter bytes are
// decoded by poRdmPidCodec.
#include "common/PoltraObjects/Rdm/poRdmResponseHandler.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/CustomProperties/Rdm/poRdmNameTables.h"
#include "common/Program/poBurstLog.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceCommands.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceIndex.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/PoltraObjects/Rdm/poRdmResponse.h"
#include "common/RDM/poManSpecificPidValues.h"
#include "common/RDM/poRdmUid.h"

#include <wx/intl.h>

#include <algorithm>
#include <map>
#include <optional>

namespace
{
typedef poRdmPidCodec Pid;

constexpr int kNackDataOutOfRange = 0x0006;
// In milliseconds. A device asking for a longer wait gets the fallback below, not this limit.
constexpr int kMaxAckTimerWait = 120000;
constexpr int kFallbackAckTimerWait = 10000;
constexpr int kFirstManSpecificPid = 0x8000;

// Capitalised, the rest lower case, underscores as blanks.
wxString DescriptionText(const wxString& text)
{
    // "PAN_TILT_SPEED" becomes "Pan tilt speed"; an empty text stays empty.
    wxString result = text.Left(1).Upper() + text.Mid(1).Lower();
    result.Replace("_", " ");
    return result;
}

// A category or setting stays hidden until the device answers for it.
void ShowCategory(luCategoryProperty& category)
{
    // SetFlags replaces the whole set of flags, so a category that is already visible is left
    // alone and keeps whatever flags it has.
    if (category.HasFlag(luPROPERTY_HIDDEN))
        category.SetFlags(0);
}

void ShowProperty(luProperty& property)
{
    // Same guard as for a category: a property already shown may carry further flags, such as
    // read-only, and these would be lost. One that was hidden keeps only the notify flag.
    if (property.HasFlag(luPROPERTY_HIDDEN))
        property.SetFlags(luPROPERTY_NOTIFY_OWNER);
}
} // namespace

// Entry point for each message received for the device. It checks the message, settles whether it
// answers the request being waited for, and passes it on by command class; the two handlers then
// end the wait.
void poRdmResponseHandler::Handle(const uint8_t* message, size_t length)
{
    poRdmResponse response;
    if (!response.Parse(message, length))
    {
        // Nothing of it can be trusted; the wait for it is over all the same.
        ++m_Device.m_DroppedResponses;
        if (m_Device.m_WaitState == poRdmDevice::kWaitReply)
        {
            m_Device.m_WaitState = poRdmDevice::kWaitIdle;
            // The message is unreadable, so the awaited request has to tell what kind of answer
            // was lost. Only a lost GET moves the load sequence on; a lost SET belongs to no load
            // step.
            if (m_Device.m_AwaitedRequest.GetCommandClass() == poRdmRequest::kGetCommand)
                CountAsNack();
        }
        return;
    }
    // Any message that parses shows the device is alive, a refusal included, so its lifetime
    // starts afresh.
    m_Device.m_Lifetime = poRdmDevice::kLifetime;
    const poRdmRequest& awaited = m_Device.m_AwaitedRequest;
    // Must be worked out before the handlers below, which set the wait state to idle. A response
    // class is its command class plus one, so a GET response 0x21 matches an awaited 0x20. Answers
    // that are late or belong to another request leave this false.
    m_Awaited = m_Device.m_WaitState == poRdmDevice::kWaitReply && awaited.GetPid() == response.GetPid() &&
                awaited.GetCommandClass() + 1 == response.GetCommandClass();
    switch (response.GetCommandClass())
    {
    case poRdmResponse::kGetCommandResponse:
        HandleGetResponse(response);
        break;
    case poRdmResponse::kSetCommandResponse:
        HandleSetResponse(response);
        break;
    case poRdmRequest::kGetCommand:
        luTrace("Received Get Command, This should not happen..!\n");
        break;
    default:
        break;
    }
}

// The step is a plain increment, so this depends on the order of the load states in poRdmDevice:
// the value after each of these three has to be the state that loading goes on with.
void poRdmResponseHandler::CountAsNack()
{
    // A refused or unusable answer moves a waiting load step on; states in
    // which nothing was asked yet stay, or loading would skip their request.
    if (m_Device.m_LoadState == poRdmDevice::kDeviceInfoRequested ||
        m_Device.m_LoadState == poRdmDevice::kRecordRequested ||
        m_Device.m_LoadState == poRdmDevice::kWaitForRecord)
        ++m_Device.m_LoadState;
}

void poRdmResponseHandler::HandleAckTimer(const poRdmResponse& response)
{
    ++m_Device.m_AckTimerCount;
    // The word counts tenths of a second, and two seconds are added as a margin: 30 gives (30 +
    // 20) * 100 = 5000 ms. From 1181 upwards the result passes the 120000 ms limit and the 10
    // second fallback is used instead.
    int wait = (response.Word(0) + 20) * 100;
    luTrace("Ack Timer: %dms\n", wait);
    if (wait > kMaxAckTimerWait)
        wait = kFallbackAckTimerWait;
    // 0 means that no wait is set. Otherwise the shorter wait wins, so a second ACK_TIMER can
    // bring the next look forward but not put it off.
    if (m_Device.m_QueuedMessageWait == 0 || wait < m_Device.m_QueuedMessageWait)
        m_Device.m_QueuedMessageWait = wait;
}

// Traces a refusal and passes it to whoever has to hear of it. It changes no setting and no load
// step; the callers do that, each in its own way for GET and SET.
void poRdmResponseHandler::HandleNack(const poRdmResponse& response, bool isSet)
{
    const int reason = response.Word(0);
    // For the lock state, "data out of range" is the refusal taken to mean a wrong PIN. The same
    // reason for another PID is an ordinary refusal.
    const bool wrongPin = reason == kNackDataOutOfRange && response.GetPid() == Pid::PID_LOCK_STATE;
    const wxString line =
        wxString::Format("Received NACK Code %04X: ", reason) +
        (wrongPin && isSet ? wxString("Wrong PIN Code\n") : wxString(Pid::NackText(reason)));
    luTrace("%s", static_cast<const char*>(line.utf8_str()));
    // A dialog waiting for a manufacturer-specific value takes a refusal as
    // its answer.
    if (response.GetPid() >= kFirstManSpecificPid)
        SendResponse(&response);
    // Network input opens no modal box: a wrong PIN goes to the log either
    // way, through its throttle (a device refusing a thousand times a
    // second is named a few times and counted).
    if (wrongPin)
    {
        const wxString entry = wxString::Format("Received NACK Code %04X: ", reason) + _("Wrong PIN Code");
        poBurstLog::RdmLockRefusals().Add(entry, &m_Device, m_Device.GetLogCause());
    }
}

void poRdmResponseHandler::NoteRefusedProfileValue(int pid)
{
    // A profile value still missing will not come: whoever waits for it
    // (the save-profile dialog) leaves it out at once.
    if (m_Device.HasPidValue(pid))
        return;
    // Only PIDs of the profile being gathered are noted, and each of them once, however often the
    // device refuses. A PID that already has a value was left out above, since a later refusal
    // does not take that value away.
    const std::vector<int>& pids = m_Device.m_ProfilePids;
    if (std::find(pids.begin(), pids.end(), pid) != pids.end() && !m_Device.IsPidValueRefused(pid))
        m_Device.m_RefusedProfilePids.push_back(pid);
}

// Brings one GET answer to its end: a wait, a refusal, a piece of a longer answer, or the final
// data. Final data is joined with the pieces kept before it and then decoded by HandleGetPid.
void poRdmResponseHandler::HandleGetResponse(const poRdmResponse& response)
{
    // Any GET answer ends the wait, also one that m_Awaited says was not the one asked for.
    m_Device.m_WaitState = poRdmDevice::kWaitIdle;
    const int pid = response.GetPid();
    switch (response.GetResponseType())
    {
    case poRdmResponse::kAckTimer:
        HandleAckTimer(response);
        return;
    case poRdmResponse::kNackReason:
        CountAsNack();
        // Noted before the refusal is passed on: whoever waits for the
        // value learns it will not come.
        NoteRefusedProfileValue(pid);
        HandleNack(response, false);
        return;
    case poRdmResponse::kAckOverflow:
    {
        luTrace("Overflow\n");
        // Pieces are kept for one PID at a time. When a piece of another PID arrives, the
        // unfinished answer is dropped, as the two would otherwise run into each other.
        if (m_Device.m_OverflowPid != pid)
        {
            m_Device.m_OverflowData.clear();
            m_Device.m_OverflowPid = pid;
        }
        // Checked before the piece is added, so a device that never sends its last piece cannot
        // make the buffer grow without end. The whole answer is then given up: -1 marks that
        // nothing is being gathered, and the load sequence goes on without the value.
        if (m_Device.m_OverflowData.size() + response.GetDataLength() > poRdmDevice::kMaxOverflowData)
        {
            m_Device.m_OverflowData.clear();
            m_Device.m_OverflowPid = -1;
            ++m_Device.m_DroppedResponses;
            CountAsNack();
            return;
        }
        m_Device.m_OverflowData.insert(m_Device.m_OverflowData.end(), response.GetData(),
                                       response.GetData() + response.GetDataLength());
        // The next piece answers the same GET, asked again ahead of the rest.
        if (m_Awaited)
            m_Device.m_Requests.emplace_front(new poRdmRequest(m_Device.m_AwaitedRequest));
        return;
    }
    default:
        break;
    }
    // Declared outside the block below because the view "whole" points into it; it has to live
    // until HandleGetPid has returned.
    std::vector<uint8_t> joined;
    // A copy of the view, not of the bytes. It keeps the header of this last message, and only its
    // data is replaced when there are earlier pieces to put in front.
    poRdmResponse whole = response;
    if (m_Device.m_OverflowPid >= 0)
    {
        if (m_Device.m_OverflowPid == pid)
        {
            // The swap takes the pieces over without copying and leaves the device's buffer empty,
            // so the early return below has only the PID to reset.
            joined.swap(m_Device.m_OverflowData);
            // The last piece counts towards the limit too; the check on the overflow pieces did
            // not include it.
            if (joined.size() + response.GetDataLength() > poRdmDevice::kMaxOverflowData)
            {
                m_Device.m_OverflowPid = -1;
                ++m_Device.m_DroppedResponses;
                CountAsNack();
                return;
            }
            joined.insert(joined.end(), response.GetData(), response.GetData() + response.GetDataLength());
            whole.SetData(joined.data(), joined.size());
        }
        // Also reached when the answer is for another PID: the pieces gathered so far are then
        // dropped, and this answer is handled on its own data.
        m_Device.m_OverflowData.clear();
        m_Device.m_OverflowPid = -1;
    }
    // False means the data was too short for its PID. The answer is counted as dropped and treated
    // like a refusal, so that a load step waiting for it does not stand still.
    if (!HandleGetPid(whole))
    {
        ++m_Device.m_DroppedResponses;
        CountAsNack();
        return;
    }
    m_Device.NoteDeviceValue(static_cast<uint16_t>(pid));
}

// Decodes the data of a complete GET answer and stores it in the device, and in the shared model
// record where the PID describes the model. Returns false when the data is too short to use, which
// the caller counts.
bool poRdmResponseHandler::HandleGetPid(const poRdmResponse& r)
{
    const uint16_t pid = r.GetPid();
    // One length check for every PID handled below, made before anything is stored, so a short
    // answer does not overwrite good values with the zeros that missing bytes read as.
    if (!r.HasData(Pid::NeededBytes(pid)))
        return false;
    const uint8_t* data = r.GetData();
    const size_t length = r.GetDataLength();
    switch (pid)
    {
    case Pid::PID_SUPPORTED_PARAMETERS:
        HandleSupportedParameters(Pid::DecodePidList(data, length));
        break;
    case Pid::PID_PARAMETER_DESCRIPTION:
        HandleParameterDescription(Pid::DecodeParameterDescription(data, length));
        break;
    case Pid::PID_DEVICE_INFO:
        HandleDeviceInfo(Pid::DecodeDeviceInfo(data, length));
        break;
    case Pid::PID_DEVICE_MODEL_DESCRIPTION:
    case Pid::PID_MANUFACTURER_LABEL:
    case Pid::PID_SOFTWARE_VERSION_LABEL:
        HandleModelText(pid, Pid::DecodeText(data, length));
        break;
    case Pid::PID_DEVICE_LABEL:
        m_Device.m_Label.SetValue(Pid::DecodeText(data, length));
        // An answer shows that the device has a label, so the field may now be edited. The other
        // flags are kept.
        m_Device.m_Label.SetFlags(m_Device.m_Label.GetFlags() & ~luPROPERTY_READONLY);
        break;
    case Pid::PID_DMX_PERSONALITY:
        HandlePersonality(Pid::DecodeSelection(data, length));
        break;
    case Pid::PID_DMX_PERSONALITY_DESCRIPTION:
        // Descriptions go into the record shared by the devices of a model. Only its owner writes
        // there, and IsOwner is checked before each handler that uses m_LibDevice without a null
        // check of its own.
        if (m_Device.IsOwner())
            HandlePersonalityDescription(Pid::DecodePersonalityDescription(data, length));
        break;
    case Pid::PID_DMX_START_ADDRESS:
        m_Device.m_Address.SetReading(Pid::DecodeWord(data, length));
        // At address 0 the field keeps its read-only flag; HandleDeviceInfo sets that flag for a
        // device without a footprint.
        if (m_Device.m_Address.GetValue() != 0)
            m_Device.m_Address.SetFlags(m_Device.m_Address.GetFlags() & ~luPROPERTY_READONLY);
        break;
    case Pid::PID_SLOT_INFO:
    case Pid::PID_SLOT_DESCRIPTION:
    case Pid::PID_DEFAULT_SLOT_VALUE:
        if (m_Device.IsOwner())
            HandleSlots(pid, data, length);
        break;
    case Pid::PID_DMX_BLOCK_ADDRESS:
    {
        const Pid::BlockAddress block = Pid::DecodeBlockAddress(data, length);
        m_Device.m_BlockAddress.SetValue(block.m_Base);
        // A base address of 0 does not bring a hidden field into view, whereas the footprint is
        // shown for every answer.
        if (m_Device.m_BlockAddress.GetValue() != 0)
            ShowProperty(m_Device.m_BlockAddress);
        m_Device.m_BlockFootprint.SetValue(block.m_Footprint);
        ShowProperty(m_Device.m_BlockFootprint);
        break;
    }
    case Pid::PID_SENSOR_DEFINITION:
        if (m_Device.IsOwner())
            HandleSensorDefinition(Pid::DecodeSensorDefinition(data, length));
        break;
    case Pid::PID_SENSOR_VALUE:
    {
        const Pid::SensorValue value = Pid::DecodeSensorValue(data, length);
        m_Device.m_Sensors.SetSensorValue(value.m_Value, value.m_Sensor);
        // One event for a round of sensors rather than one per sensor: with 4 sensors it is posted
        // after sensor 3, since they are numbered from 0. The 1u keeps the comparison unsigned.
        if (value.m_Sensor + 1u == m_Device.m_Sensors.GetValueCount())
            PostResponse(r);
        break;
    }
    case Pid::PID_CURVE:
        HandleCurve(Pid::DecodeSelection(data, length));
        break;
    case Pid::PID_CURVE_DESCRIPTION:
        if (m_Device.IsOwner())
            HandleCurveDescription(Pid::DecodeIndexedText(data, length));
        break;
    case Pid::PID_DEVICE_HOURS:
    case Pid::PID_LAMP_HOURS:
    case Pid::PID_LAMP_STRIKES:
    case Pid::PID_DEVICE_POWER_CYCLES:
    {
        // A reference, so that the four counters share the decoding and the event below. A further
        // PID added to these case labels needs its own branch here, or it would write into the
        // power cycles.
        int& counter =
            pid == Pid::PID_DEVICE_HOURS
                ? m_Device.m_DeviceHours
                : (pid == Pid::PID_LAMP_HOURS
                       ? m_Device.m_LampHours
                       : (pid == Pid::PID_LAMP_STRIKES ? m_Device.m_LampStrikes : m_Device.m_PowerCycles));
        counter = static_cast<int>(Pid::DecodeLong(data, length));
        PostResponse(r);
        break;
    }
    case Pid::PID_REAL_TIME_CLOCK:
    {
        const Pid::Clock clock = Pid::DecodeClock(data, length);
        m_Device.m_ClockYear = clock.m_Year;
        m_Device.m_ClockMonth = clock.m_Month;
        m_Device.m_ClockDay = clock.m_Day;
        m_Device.m_ClockHour = clock.m_Hour;
        m_Device.m_ClockMinute = clock.m_Minute;
        m_Device.m_ClockSecond = clock.m_Second;
        break;
    }
    case Pid::PID_LOCK_STATE:
        HandleLockState(Pid::DecodeSelection(data, length));
        break;
    case Pid::PID_LOCK_STATE_DESCRIPTION:
    {
        const Pid::IndexedText state = Pid::DecodeIndexedText(data, length);
        // The names were laid out by HandleLockState from the number of states the device
        // reported. A description for a state beyond them is ignored instead of extending the
        // list.
        if (m_Device.m_LibDevice &&
            static_cast<size_t>(state.m_Index) < m_Device.m_LibDevice->m_LockStateNames.GetCount())
            m_Device.m_LibDevice->m_LockStateNames[static_cast<size_t>(state.m_Index)] = state.m_Text;
        break;
    }
    case Pid::PID_IDENTIFY_DEVICE:
        // The value itself is not kept. During a test the answer matters only as a sign that the
        // device replied, so it is counted.
        if (m_Device.m_TestActive)
        {
            ++m_Device.m_TestReceived;
            m_Device.m_TestReplyTime = -1;
        }
        break;
    case Pid::PID_IDENTIFY_MODE:
        m_Device.m_IdentifyMode = Pid::DecodeByte(data, length);
        break;
    case Pid::PID_POWER_ON_SELF_TEST:
        m_Device.m_PowerOnSelfTest.SetValue(Pid::DecodeByte(data, length) != 0);
        ShowProperty(m_Device.m_PowerOnSelfTest);
        break;
    default:
        // The one-byte settings are tried first. What they do not take is a manufacturer-specific
        // value, unless IsQuietPid names it as a PID to pass over without more ado.
        if (HandleOneByteSetting(pid, Pid::DecodeByte(data, length)))
            break;
        if (!Pid::IsQuietPid(pid))
        {
            if (m_Device.m_LibDevice)
            {
                const poRdmManSpecificPid* entry = m_Device.m_LibDevice->FindManSpecificPid(pid);
                if (entry && !r.HasData(Pid::ManSpecificValueBytes(entry->m_DataType)))
                {
                    // Too short to record, but an open dialog shows what
                    // it carries.
                    SendResponse(&r);
                    return false;
                }
            }
            HandleManSpecificValue(r);
            return true;
        }
        break;
    }
    m_Device.Send(luEVT_PROPERTY_CHANGED);
    // A message count above 0 says that the device still holds queued messages for us, so a wait
    // set by an ACK_TIMER is dropped.
    if (r.GetMessageCount() != 0)
        m_Device.m_QueuedMessageWait = 0;
    return true;
}

// The device's own text is set for every device, the record's only by its owner. Both are picked
// by the same order of tests, so a PID added to one choice has to be added to the other.
void poRdmResponseHandler::HandleModelText(uint16_t pid, const wxString& text)
{
    luStringProperty& property =
        pid == Pid::PID_DEVICE_MODEL_DESCRIPTION
            ? m_Device.m_Type
            : (pid == Pid::PID_MANUFACTURER_LABEL ? m_Device.m_Manufacturer : m_Device.m_Version);
    property.SetValue(text);
    if (!m_Device.IsOwner())
        return;
    wxString& field =
        pid == Pid::PID_DEVICE_MODEL_DESCRIPTION
            ? m_Device.m_LibDevice->m_ModelDescription
            : (pid == Pid::PID_MANUFACTURER_LABEL ? m_Device.m_LibDevice->m_ManufacturerLabel
                                                  : m_Device.m_LibDevice->m_SoftwareVersionLabel);
    field = text;
    m_Device.m_LibDevice->MarkDevicesChanged();
}

void poRdmResponseHandler::HandlePersonality(const poRdmPidCodec::Selection& personality)
{
    if (m_Device.IsOwner())
    {
        m_Device.m_LibDevice->m_Personality = personality.m_Current;
        m_Device.m_LibDevice->m_PersonalityCount = personality.m_Count;
    }
    // The device keeps its own copy even when it does not own the record. The "Mode" property
    // follows only when its choices hold the personality; as long as they do not, or the
    // personality is 0, it stays as it is.
    m_Device.m_Personality = personality.m_Current;
    m_Device.m_PersonalityCount = personality.m_Count;
    // "Mode" shows the device's personality (after a refused SET too).
    if (m_Device.m_Personality != 0 &&
        m_Device.m_Mode.GetChoices().Index(m_Device.m_Personality) != wxNOT_FOUND)
        m_Device.m_Mode.SetValue(m_Device.m_Personality);
    if (m_Device.IsOwner())
        m_Device.m_LibDevice->MarkDevicesChanged();
}

// Fills the record's slots, which HandleDeviceInfo laid out from the footprint. A slot offset the
// record does not have is skipped. Called for the owner only, so m_LibDevice is used unchecked.
void poRdmResponseHandler::HandleSlots(uint16_t pid, const uint8_t* data, size_t length)
{
    if (pid == Pid::PID_SLOT_DESCRIPTION)
    {
        const Pid::IndexedText description = Pid::DecodeSlotDescription(data, length);
        if (poRdmSlot* slot = m_Device.m_LibDevice->FindSlot(static_cast<int16_t>(description.m_Index)))
        {
            slot->m_Label = description.m_Text;
            SendResponse(nullptr);
        }
        return;
    }
    if (pid == Pid::PID_SLOT_INFO)
    {
        for (const Pid::SlotInfo& info : Pid::DecodeSlotInfo(data, length))
        {
            if (poRdmSlot* slot = m_Device.m_LibDevice->FindSlot(info.m_Offset))
            {
                slot->m_Type = info.m_Type;
                slot->m_LabelId = info.m_LabelId;
            }
        }
    }
    else
    {
        for (const Pid::SlotDefault& value : Pid::DecodeSlotDefaults(data, length))
        {
            if (poRdmSlot* slot = m_Device.m_LibDevice->FindSlot(value.m_Offset))
                slot->m_Default = value.m_Value;
        }
    }
    // One event after the whole list instead of one per slot. It carries no response, as the
    // receivers find the new values in the record.
    SendResponse(nullptr);
}

void poRdmResponseHandler::HandleSensorDefinition(const poRdmPidCodec::SensorDefinition& definition)
{
    poRdmSensor* sensor = m_Device.m_LibDevice->FindSensor(definition.m_Sensor);
    // The sensors were laid out from the count in the device info; a definition for any other
    // number is ignored.
    if (!sensor)
        return;
    sensor->m_Type = definition.m_Type;
    sensor->m_Unit = definition.m_Unit;
    sensor->m_Prefix = definition.m_Prefix;
    sensor->m_Name = definition.m_Name;
    m_Device.m_LibDevice->MarkDevicesChanged();
}

// Shows the current curve and, the first time, has the curve names fetched. The record's choices
// must be empty for that, so later answers do not ask again; HandleDeviceInfo empties them when
// the record is filled anew.
void poRdmResponseHandler::HandleCurve(const poRdmPidCodec::Selection& curve)
{
    m_Device.m_DimmerCurve.SetValue(curve.m_Current);
    ShowProperty(m_Device.m_DimmerCurve);
    ShowCategory(m_Device.m_ConfigurationCategory);
    if (!m_Device.IsOwner() || m_Device.m_LibDevice->m_CurveChoices.GetCount() != 0 ||
        !m_Device.m_LibDevice->IsSupported(Pid::PID_CURVE_DESCRIPTION))
        return;
    // Curves are numbered from 1. The counter is an int because a one-byte counter would wrap
    // round at a count of 255 and never end the loop.
    for (int n = 1; n <= curve.m_Count; ++n)
    {
        // A stand-by name such as "Curve 2" holds the place until HandleCurveDescription replaces
        // it, and stays if the device does not describe the curve.
        m_Device.m_LibDevice->m_CurveChoices.Add(wxString::Format(_("Curve %d"), n), n);
        const uint8_t index = static_cast<uint8_t>(n);
        m_Device.SendGet(Pid::PID_CURVE_DESCRIPTION, &index, 1);
    }
}

void poRdmResponseHandler::HandleCurveDescription(const poRdmPidCodec::IndexedText& description)
{
    const int n = description.m_Index;
    if (n == 0)
        luTrace("Error: WRONG CURVE INDEX!!!!\n");
    else if (static_cast<unsigned>(n - 1) < m_Device.m_LibDevice->m_CurveChoices.GetCount())
    {
        wxPGChoices& curves = m_Device.m_LibDevice->m_CurveChoices;
        // Removed and inserted again at the same place with the same value: the text for curve 3
        // goes to position 2 and keeps the value 3. The value is what m_DimmerCurve is set to, so
        // it must not change with the name.
        curves.RemoveAt(static_cast<size_t>(n - 1));
        curves.Insert(description.m_Text, n - 1, n);
        m_Device.m_LibDevice->MarkDevicesChanged();
    }
}

void poRdmResponseHandler::HandleLockState(const poRdmPidCodec::Selection& lock)
{
    // -1 means that no lock state has been read yet. The names are built on that first answer
    // only; clearing them each time would throw away the descriptions fetched since. A count of 2
    // gives names 0, 1 and 2 and asks for the descriptions of 1 and 2.
    if (m_Device.m_LockState == -1 && m_Device.IsOwner())
    {
        // State 0 is "unlocked" and has no description; the count is that
        // of the lock states after it, numbered 1 .. count (a name per
        // state, at its number).
        m_Device.m_LibDevice->m_LockStateNames.Clear();
        for (int s = 0; s <= lock.m_Count; ++s)
        {
            m_Device.m_LibDevice->m_LockStateNames.Add(wxString::Format(_("Lock State %d"), s));
            if (s > 0 && m_Device.m_LibDevice->IsSupported(Pid::PID_LOCK_STATE_DESCRIPTION))
            {
                const uint8_t index = static_cast<uint8_t>(s);
                m_Device.SendGet(Pid::PID_LOCK_STATE_DESCRIPTION, &index, 1);
            }
        }
    }
    m_Device.m_LockState = lock.m_Current;
}

// Stores a setting whose value is a single byte, both as the raw byte and in its property, and
// brings the property and its category into view. False tells HandleGetPid that the PID is none of
// these, so it goes on to the manufacturer-specific values.
bool poRdmResponseHandler::HandleOneByteSetting(uint16_t pid, uint8_t value)
{
    switch (pid)
    {
    case Pid::PID_LAMP_STATE:
    case Pid::PID_LAMP_ON_MODE:
    {
        ShowCategory(m_Device.m_LampCategory);
        luEnumProperty& property =
            pid == Pid::PID_LAMP_STATE ? m_Device.m_LampStateValue : m_Device.m_LampOnModeValue;
        (pid == Pid::PID_LAMP_STATE ? m_Device.m_LampState : m_Device.m_LampOnMode) = value;
        property.SetValue(value);
        ShowProperty(property);
        return true;
    }
    case Pid::PID_DISPLAY_INVERT:
        ShowCategory(m_Device.m_DisplayCategory);
        m_Device.m_DisplayInvert = value;
        m_Device.m_DisplayInvertValue.SetValue(value);
        ShowProperty(m_Device.m_DisplayInvertValue);
        return true;
    case Pid::PID_DISPLAY_LEVEL:
        ShowCategory(m_Device.m_DisplayCategory);
        m_Device.m_DisplayLevel = value;
        m_Device.m_DisplayLevelValue.SetValue(value);
        ShowProperty(m_Device.m_DisplayLevelValue);
        return true;
    case Pid::PID_PAN_INVERT:
    case Pid::PID_TILT_INVERT:
    case Pid::PID_PAN_TILT_SWAP:
    {
        ShowCategory(m_Device.m_ConfigurationCategory);
        luBoolProperty& property =
            pid == Pid::PID_PAN_INVERT
                ? m_Device.m_PanInvertValue
                : (pid == Pid::PID_TILT_INVERT ? m_Device.m_TiltInvertValue : m_Device.m_PanTiltSwapValue);
        (pid == Pid::PID_PAN_INVERT
             ? m_Device.m_PanInvert
             : (pid == Pid::PID_TILT_INVERT ? m_Device.m_TiltInvert : m_Device.m_PanTiltSwap)) = value;
        // The property knows only on and off, so any value but 0 shows as on; the device's own
        // field above keeps the byte as received.
        property.SetValue(value != 0);
        ShowProperty(property);
        return true;
    }
    default:
        return false;
    }
}

// Settles a change that was sent to the device: an ACK confirms what the grid shows, a refusal of
// the awaited SET takes it back. Unlike a GET answer, none of these moves the load sequence.
void poRdmResponseHandler::HandleSetResponse(const poRdmResponse& response)
{
    m_Device.m_WaitState = poRdmDevice::kWaitIdle;
    switch (response.GetResponseType())
    {
    case poRdmResponse::kAck:
        // Unlocked: every device reads its properties again (a walk of the
        // show, once for the user's SET, not for each copy of its answer).
        if (response.GetPid() == Pid::PID_LOCK_STATE && m_Awaited)
        {
            poRdmDeviceCommands::RefreshProperties();
            m_Device.SetSelected(false, true, 0);
        }
        // The device holds what the grid shows, unless a later change of
        // the setting is still on its way.
        if (m_Awaited && !IsSetQueued(response.GetPid()))
            m_Device.NoteAcknowledged(response.GetPid());
        break;
    case poRdmResponse::kAckTimer:
        HandleAckTimer(response);
        break;
    case poRdmResponse::kNackReason:
        HandleNack(response, true);
        // The grid shows what was asked for; the device kept its own value.
        // A wrong PIN has its own log line.
        if (m_Awaited && response.GetPid() != Pid::PID_LOCK_STATE)
        {
            wxString reason = Pid::NackText(response.Word(0));
            reason.Trim();
            // RejectChange is only for the SET being waited for. A refusal that matches no awaited
            // request says nothing certain about the value in the grid, so the setting is read
            // again instead.
            m_Device.RejectChange(response.GetPid(),
                                  _("was refused by the device") + (reason.empty() ? wxString() : ": " + reason));
        }
        else
            AskAgainAfterRefusal(response.GetPid());
        break;
    case poRdmResponse::kAckOverflow:
        luTrace("Overflow\n");
        break;
    default:
        break;
    }
}

// With two quick edits of one setting, the ACK for the first must not confirm the second value,
// which the grid already shows. The ACK of the last one does that.
bool poRdmResponseHandler::IsSetQueued(uint16_t pid) const
{
    for (const std::unique_ptr<poRdmRequest>& request : m_Device.m_Requests)
    {
        if (request->GetCommandClass() == poRdmRequest::kSetCommand && request->GetPid() == pid)
            return true;
    }
    return false;
}

// Reads a setting again so that the grid returns to what the device really holds. Used where no
// awaited change can be taken back, and for the lock state; a PID that is not in the list below
// causes no request.
void poRdmResponseHandler::AskAgainAfterRefusal(uint16_t pid)
{
    // The settings a grid edit or a profile sets and a GET reads back.
    bool settable = pid == Pid::PID_DMX_START_ADDRESS || pid == Pid::PID_DMX_BLOCK_ADDRESS ||
                    pid == Pid::PID_DEVICE_LABEL || pid == Pid::PID_DMX_PERSONALITY;
    for (const poRdmDevice::OneByteSetting& setting : m_Device.OneByteSettings())
        settable = settable || setting.m_Pid == pid;
    if (settable)
        m_Device.SendGet(pid);
}

void poRdmResponseHandler::HandleSupportedParameters(const std::vector<uint16_t>& pids)
{
    if (m_Device.IsOwner())
    {
        // Started afresh, so a repeated answer leaves no duplicates. The manufacturer-specific
        // entries are not cleared: AddManSpecificPid reports whether it made a new one.
        m_Device.m_LibDevice->m_SupportedPids.clear();
        for (uint16_t pid : pids)
        {
            m_Device.m_LibDevice->m_SupportedPids.push_back(pid);
            if (pid >= Pid::kFirstManufacturerPid)
            {
                bool added = false;
                poRdmManSpecificPid* entry = m_Device.m_LibDevice->AddManSpecificPid(pid, &added);
                // An entry that was there before keeps its definition; only a new one is looked up
                // in the library by manufacturer and PID.
                if (added)
                {
                    entry->m_Definition =
                        poRdmLib::Get().FindManufacturerPid(m_Device.m_LibDevice->m_ManufacturerId, pid);
                    luTrace("Added Specific PID: %04X\n", pid);
                }
            }
            luTrace("Added Lib PID: %04X\n", pid);
        }
        m_Device.m_LibDevice->m_SupportedKnown = true;
        m_Device.m_LibDevice->MarkDevicesChanged();
    }
    // Outside the owner check: a device that shares a record filled by another one also goes on to
    // load its own values.
    m_Device.m_LoadState = poRdmDevice::kLoadValues;
}

// Open to every device with a record, not just the owner. A description for a PID that the record
// does not list is ignored, so the supported parameters have to come first.
void poRdmResponseHandler::HandleParameterDescription(const poRdmPidCodec::ParameterDescription& d)
{
    if (!m_Device.m_LibDevice)
        return;
    poRdmManSpecificPid* entry = m_Device.m_LibDevice->FindManSpecificPid(d.m_Pid);
    if (!entry)
        return;
    // Assigns only the base part of the entry. The members it adds, among them the definition
    // found by HandleSupportedParameters, stay as they are.
    static_cast<poRdmParameterDescription&>(*entry) = d;
    entry->m_Description = DescriptionText(d.m_Description);
    luTrace("DataType: %2X\n", entry->m_DataType);
    luTrace("Min: %d, Max: %d\n", entry->m_Min, entry->m_Max);
    luTrace("Specific PID: %s", static_cast<const char*>(entry->m_Description.utf8_str()));
    luTrace("PDL Size: %d\nCommand Class: %d\n", entry->m_DataSize, entry->m_CommandClass);
}

// The turning point of loading: it takes over the device's basic data, creates its sub-devices,
// and finds the record shared by devices of the same manufacturer, model, software version and
// personality. The load state set at the end decides whether this device fills that record or
// waits for it.
void poRdmResponseHandler::HandleDeviceInfo(const poRdmPidCodec::DeviceInfo& info)
{
    m_Device.m_ProtocolVersion = info.m_ProtocolVersion;
    m_Device.m_ModelId = info.m_ModelId;
    m_Device.m_ProductCategory = info.m_ProductCategory;
    m_Device.m_ProductCategoryText.SetValue(
        poRdmNameTables::Get().GetProductCategoryName(m_Device.m_ProductCategory));
    m_Device.m_SoftwareVersionId = info.m_SoftwareVersionId;
    m_Device.m_Footprint = info.m_Footprint;
    m_Device.m_FootprintValue.SetReading(m_Device.m_Footprint);
    m_Device.m_Personality = info.m_Personality;
    m_Device.m_PersonalityCount = info.m_PersonalityCount;
    m_Device.m_StartAddress = info.m_StartAddress;
    // Without a footprint the device takes up no DMX slots, so whatever address it reports is
    // shown as 0 and cannot be edited.
    if (m_Device.m_Footprint == 0)
    {
        m_Device.m_StartAddress = 0;
        m_Device.m_Address.SetFlags(m_Device.m_Address.GetFlags() | luPROPERTY_READONLY);
    }
    m_Device.m_Address.SetReading(m_Device.m_StartAddress);
    // Tested after SetReading, on the new address: a device that had none before becomes editable
    // as soon as it reports one.
    if (m_Device.m_Address.HasFlag(luPROPERTY_READONLY) && m_Device.m_Address.GetValue() != 0)
        m_Device.m_Address.SetFlags(m_Device.m_Address.GetFlags() & ~luPROPERTY_READONLY);

    m_Device.m_SubDeviceCount = info.m_SubDeviceCount;
    if (m_Device.m_SubDeviceCount != 0)
    {
        m_Device.m_SubDeviceCountValue.SetValue(m_Device.m_SubDeviceCount);
        m_Device.m_SubDeviceCountValue.SetFlags(m_Device.m_SubDeviceCountValue.GetFlags() &
                                                ~luPROPERTY_HIDDEN);
        // Only a root (sub-device 0) creates sub-devices, and only once, though the device info
        // may come again. The number reported is capped, since it comes from the network.
        if (m_Device.m_SubDevice == 0 && !m_Device.m_SubDevicesCreated)
            CreateSubDevices(std::min<int>(m_Device.m_SubDeviceCount, poRdmDevice::kMaxSubDevices));
    }

    m_Device.m_SensorCount = info.m_SensorCount;
    // Each sensor shows "N/A" until its SENSOR_VALUE comes.
    m_Device.m_Sensors.Clear();
    for (int s = 0; s < m_Device.m_SensorCount; ++s)
        m_Device.m_Sensors.AddSensor();

    poRdmLibDevice* record = poRdmLib::Get().FindOrCreateLibDevice(
        &m_Device, poRdmUid::ManufacturerId(m_Device.m_Uid), m_Device.m_ModelId, m_Device.m_SoftwareVersionId,
        m_Device.m_Personality);
    m_Device.AttachLibDevice(record);
    // The first device to reach a record without an owner becomes its owner and asks for the
    // descriptions, which spares the others the same requests. An owner whose device info comes
    // again passes here too and lays the record out anew.
    if (!record->m_Owner || record->m_Owner == &m_Device)
    {
        m_Device.m_IsLibOwner = true;
        record->m_Owner = &m_Device;
        record->m_Footprint = m_Device.m_Footprint;
        record->m_ProductCategory = m_Device.m_ProductCategory;
        record->RebuildSlots(m_Device.m_Footprint);
        record->RebuildSensors(m_Device.m_SensorCount);
        // Left empty on purpose: HandleCurve asks for the curve names only while there are none.
        record->m_CurveChoices.Clear();
        m_Device.m_LoadState = poRdmDevice::kFillRecord;
    }
    else
        m_Device.m_LoadState = poRdmDevice::kWaitForRecord;
    // The record already holds a list of supported PIDs from earlier, so the device is told to
    // take it over now.
    if (record->m_SupportedKnown)
        m_Device.m_LibChanged = true;
}

std::map<int, poRdmDevice*> poRdmResponseHandler::FindOrphanedSubDevices() const
{
    // The sub-devices an earlier root of this UID left behind on the same
    // line (or on none, when their node went), among the show's devices of
    // the UID.
    std::map<int, poRdmDevice*> orphans;
    for (poRdmDevice* sub : poRdmDeviceIndex::DevicesOf(g_Pool, m_Device.m_UidNumber))
    {
        // Passed over: this device itself, root devices, and devices that are reached the other
        // way (Art-Net or a port).
        if (sub == &m_Device || sub->m_SubDevice == 0 || sub->m_IsArtNet != m_Device.m_IsArtNet)
            continue;
        const bool sameLine = sub->m_Node == m_Device.m_Node && sub->m_Port == m_Device.m_Port;
        // A sub-device that sits on a different line is not an orphan of this root. If two share a
        // number, emplace keeps the first one found.
        if (sameLine || !sub->m_Node)
            orphans.emplace(sub->m_SubDevice, sub);
    }
    return orphans;
}

// Takes over a sub-device left by an earlier root. On the same line it only has to be listed
// again; one without a node is given this root's node, port and names and is then registered like
// a new one.
void poRdmResponseHandler::AdoptSubDevice(poRdmDevice* sub)
{
    if (sub->m_Node == m_Device.m_Node && sub->m_Port == m_Device.m_Port)
    {
        // Its port may have forgotten it (a flushing discovery).
        ListWithRoot(sub);
        return;
    }
    sub->SetNode(m_Device.m_Node, m_Device.m_Port);
    sub->m_NodeName.AssignValue(m_Device.m_NodeName.GetValue());
    sub->m_PortChoice.SetValue(m_Device.m_PortChoice.GetValue());
    ListWithRoot(sub);
    if (poVRKNode* node = dynamic_cast<poVRKNode*>(m_Device.m_Node))
        node->AddRdmDevice(sub);
}

// Sub-devices are listed where their root is reached: at the node for Art-Net, otherwise at the
// port. Without either, nothing is listed.
void poRdmResponseHandler::ListWithRoot(poRdmDevice* sub)
{
    if (m_Device.m_IsArtNet && m_Device.m_Node)
        m_Device.m_Node->AddRdmSubDevice(sub);
    else if (!m_Device.m_IsArtNet && m_Device.m_Port)
        m_Device.m_Port->AddRdmSubDevice(sub);
}

// Sets the progress counters back and makes the first group at once. The remaining ones follow in
// later calls of MakeNextSubDevices, which goes by these counters alone.
void poRdmResponseHandler::CreateSubDevices(int count)
{
    m_Device.m_SubDevicesCreated = true;
    m_Device.m_SubDevicesClaimed = std::max(count, 0);
    m_Device.m_SubDevicesMade = 0;
    m_Device.m_SubDevicesWaitForRoom = false;
    m_Device.m_SubDevicesRefused = false;
    MakeNextSubDevices();
}

void poRdmResponseHandler::MakeNextSubDevices()
{
    // Sub-devices are numbered from 1. If the limit per call were 8, with 20 claimed and 8 made,
    // this call would do 9 to 16 and the next 17 to 20; after that first is 21, last is 20, and
    // the method returns below.
    const int first = m_Device.m_SubDevicesMade + 1;
    const int last = std::min(m_Device.m_SubDevicesClaimed, first - 1 + poRdmDevice::kSubDevicesPerTick);
    if (!g_Pool || first > last)
    {
        // Setting made equal to claimed marks the work as finished, also when there is no pool to
        // put devices into.
        m_Device.m_SubDevicesMade = m_Device.m_SubDevicesClaimed;
        return;
    }
    const uint32_t sender = m_Device.m_Node ? m_Device.m_Node->GetIpAddress() : 0;
    // Sub-devices the bound refused before were counted then: asking again
    // for them, as room comes back, is no new refusal.
    std::optional<poCreationBound::Retry> retry;
    // Held in an optional outside the loop, so that it lasts for every Create call of this round.
    if (m_Device.m_SubDevicesRefused)
        retry.emplace(poRdmDevice::ReceivedBound());
    // A root made again after its earlier self was removed takes over the
    // sub-devices it left, rather than making each a second time.
    const std::map<int, poRdmDevice*> orphans = FindOrphanedSubDevices();
    // The sub-devices go in with a notice each, as one bulk update of
    // additions, or inside the update someone else holds around it.
    luPoolBatch batch(g_Pool);
    for (int n = first; n <= last; ++n)
    {
        const auto orphan = orphans.find(n);
        if (orphan != orphans.end())
        {
            // An adopted sub-device counts as made, so the numbering goes on after it.
            m_Device.m_SubDevicesMade = n;
            AdoptSubDevice(orphan->second);
            continue;
        }
        // Passed to Create instead of a finished device. The UID, names and flags are set in here,
        // so the sub-device is complete by the time Create gets it.
        const auto make = [&]
        {
            poRdmDevice* made = new poRdmDevice;
            made->SetUid(m_Device.m_Uid, n);
            made->m_UidText.AssignValue(poRdmUid::FormatText(m_Device.m_Uid, n));
            made->m_NodeName.AssignValue(m_Device.m_NodeName.GetValue());
            made->m_PortChoice.SetValue(m_Device.m_PortChoice.GetValue());
            made->m_IsArtNet = m_Device.m_IsArtNet;
            if (m_Device.m_IsArtNet)
                made->SetIpAddressText(m_Device.m_IpAddress.GetValue(), m_Device.m_IpAddress.GetFlags());
            made->m_IsSubDevice.SetValue(true);
            made->m_IsSubDevice.SetFlags(luPROPERTY_READONLY);
            return made;
        };
        poRdmDevice* sub = poRdmDevice::ReceivedBound().Create<poRdmDevice>(sender, make, true);
        if (!sub)
        {
            // Refused at the bound or not taken by the pool: this one and
            // the rest wait until the show has room again (the device's
            // second looks).
            m_Device.m_SubDevicesWaitForRoom = true;
            m_Device.m_SubDevicesRefused = true;
            break;
        }
        // Counted only after success. When number 5 is refused, the count stays at 4 and the next
        // call begins with 5 again.
        m_Device.m_SubDevicesMade = n;
        sub->SetNode(m_Device.m_Node, m_Device.m_Port);
        ListWithRoot(sub);
        if (poVRKNode* node = dynamic_cast<poVRKNode*>(m_Device.m_Node))
            node->AddRdmDevice(sub);
    }
}

// Stores the name and slot count of one personality in the record and builds the mode choices once
// there is an entry for each. Personality 1 stands at index 0; number 0 is not valid and is
// ignored.
void poRdmResponseHandler::HandlePersonalityDescription(const poRdmPidCodec::PersonalityDescription& d)
{
    const int p = d.m_Personality;
    const wxString& description = d.m_Description;
    luTrace("PersDescr: %s", static_cast<const char*>(description.utf8_str()));
    wxArrayString& names = m_Device.m_LibDevice->m_PersonalityNames;
    std::vector<int>& slots = m_Device.m_LibDevice->m_PersonalitySlots;
    if (p - 1 > static_cast<int>(names.GetCount()))
        luTrace("Error: m_PersonalityNames Out of range..?\n");
    if (p - 1 > static_cast<int>(slots.size()))
        luTrace("Error: m_PersonalitySlots Out of range..?\n");
    if (p == 0)
        return;
    // Descriptions may come out of order. If personality 3 comes first, two blank names and two
    // slot counts of 0 are added, so that it lands at index 2; the blanks are overwritten when
    // their own descriptions arrive.
    while (static_cast<int>(names.GetCount()) < p - 1)
        names.Add(wxString());
    while (static_cast<int>(slots.size()) < p - 1)
        slots.push_back(0);
    if (p - 1 >= static_cast<int>(names.GetCount()))
    {
        names.Add(description);
        slots.push_back(d.m_Slots);
    }
    else
    {
        names[static_cast<size_t>(p - 1)] = description;
        if (static_cast<size_t>(p - 1) < slots.size())
            slots[static_cast<size_t>(p - 1)] = d.m_Slots;
    }
    // Blank entries count as well, so the choices can be built before every name is known. Each
    // later description passes here again and rebuilds them with the name it brought.
    if (m_Device.m_PersonalityCount == names.GetCount())
    {
        m_Device.m_LibDevice->m_ModeChoices.Clear();
        for (size_t i = 0; i < names.GetCount(); ++i)
        {
            const int slotCount = i < slots.size() ? slots[i] : 0;
            const wxString name = names[i] + wxString::Format(" (%d)", slotCount);
            // The value is the personality number, one above the index, so that HandlePersonality
            // can look it up. A third personality "Basic" with 12 slots is added as "Basic (12)"
            // with the value 3.
            m_Device.m_LibDevice->m_ModeChoices.Add(name, static_cast<int>(i + 1));
            luTrace("Added Mode: %s, Value: %d\n", static_cast<const char*>(name.utf8_str()),
                    static_cast<int>(i + 1));
        }
        m_Device.m_LibDevice->m_PersonalityComplete = true;
    }
    m_Device.m_LibDevice->MarkDevicesChanged();
}

void poRdmResponseHandler::HandleManSpecificValue(const poRdmResponse& r)
{
    if (!m_Device.m_LibDevice || !m_Device.m_LibDevice->FindManSpecificPid(r.GetPid()))
        return;
    // Formatted even when no profile wants the value, because FormatManSpecificValue also updates
    // the text the device shows.
    const wxString text = FormatManSpecificValue(r);
    const auto it = std::find(m_Device.m_ProfilePids.begin(), m_Device.m_ProfilePids.end(), r.GetPid());
    if (it != m_Device.m_ProfilePids.end())
    {
        // The profile's values run parallel to its PIDs, so the position of the PID is the
        // position of its value.
        const size_t index = static_cast<size_t>(it - m_Device.m_ProfilePids.begin());
        if (index < m_Device.m_ProfileValues.GetCount())
            m_Device.m_ProfileValues[index] = text;
        // Every field of the value, so a profile carries them all.
        if (const poRdmManSpecificPid* entry = m_Device.m_LibDevice->FindManSpecificPid(r.GetPid()))
            m_Device.m_ProfileFieldValues[r.GetPid()] =
                poManSpecificPidValues::ReadFieldValues(*entry, r.GetData(), r.GetDataLength());
        luTrace("Added value for PID %04X: %s", r.GetPid(), static_cast<const char*>(text.utf8_str()));
    }
    // Last: whoever shows the answer may run an event loop, in which the
    // device can go.
    SendResponse(&r);
}

// Gives two results: the bare text is returned, for a profile to store, while the device's own
// list gets the text with prefix and unit for display. An unknown PID gives an empty text and
// changes nothing.
wxString poRdmResponseHandler::FormatManSpecificValue(const poRdmResponse& r)
{
    int index = -1;
    const poRdmManSpecificPid* entry =
        m_Device.m_LibDevice ? m_Device.m_LibDevice->FindManSpecificPid(r.GetPid(), &index) : nullptr;
    if (!entry)
        return wxString();
    const wxString text = Pid::FormatManSpecificValue(entry->m_DataType, r.GetData(), r.GetDataLength());
    if (index >= 0 && static_cast<size_t>(index) < m_Device.m_ManSpecificTexts.GetCount())
    {
        const poRdmNameTables& names = poRdmNameTables::Get();
        // Data type 2 is kept without prefix and unit; for the others the two names are appended
        // directly, with no blank added here.
        m_Device.m_ManSpecificTexts[static_cast<size_t>(index)] =
            entry->m_DataType == 2
                ? text
                : text + names.GetPrefixName(entry->m_Prefix) + names.GetUnitName(entry->m_Unit);
    }
    return text;
}

namespace
{
poRdmDeviceResponseEvent BuildResponseEvent(poRdmDevice& device, const poRdmResponse* response)
{
    poRdmDeviceResponseEvent event;
    event.SetEventObject(&device);
    // Without a response the event only says that something in the record has changed; its
    // receivers have to cope with the fields being unset.
    if (response)
        event.SetResponse(response->GetPid(), response->GetCommandClass(), response->GetResponseType(),
                          response->GetData(), response->GetDataLength());
    return event;
}
} // namespace

void poRdmResponseHandler::PostResponse(const poRdmResponse& response)
{
    m_Device.PostEvent(BuildResponseEvent(m_Device, &response));
}

void poRdmResponseHandler::SendResponse(const poRdmResponse* response)
{
    // Handled before the call returns, unlike a posted event, so a receiver can open a dialog from
    // here. Code that calls this should be done with the device's data first.
    poRdmDeviceResponseEvent event = BuildResponseEvent(m_Device, response);
    m_Device.SendEvent(event);
}
