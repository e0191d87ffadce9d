#pragma once

#include "common/PoltraObjects/Rdm/poRdmPidCodec.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class poRdmDevice;
class poRdmResponse;

// Reads one response of an RDM device: it checks the message, moves the
// device's wait and load sequence on, and turns the decoded answer into
// the device's values, its properties, its model record (for the owner)
// and its sub-devices. Made on the stack for one response; all state stays
// in the device, whose friend it is. GUI thread only.
class poRdmResponseHandler
{
public:
    explicit poRdmResponseHandler(poRdmDevice& device) : m_Device(device) {}

    // What the device's transport handed it: a message that fails its
    // checks is counted as dropped and ends the wait for it all the same.
    void Handle(const uint8_t* message, size_t length);
    // The next few sub-devices its DEVICE_INFO claimed (at most
    // poRdmDevice::kSubDevicesPerTick): the device's tick calls this until
    // all are there.
    void MakeNextSubDevices();

private:
    // The reply to the request in flight failed its checks or was refused.
    void CountAsNack();
    void HandleGetResponse(const poRdmResponse& response);
    void HandleSetResponse(const poRdmResponse& response);
    void HandleAckTimer(const poRdmResponse& response);
    void HandleNack(const poRdmResponse& response, bool isSet);
    // A GET of a profile value was refused.
    void NoteRefusedProfileValue(int pid);
    // False when the response's data is too short for the PID.
    bool HandleGetPid(const poRdmResponse& response);
    // The decoded answers (poRdmPidCodec) go into the device's values, its
    // properties and, for the owner, its model record.
    void HandleSupportedParameters(const std::vector<uint16_t>& pids);
    void HandleParameterDescription(const poRdmPidCodec::ParameterDescription& description);
    void HandleDeviceInfo(const poRdmPidCodec::DeviceInfo& info);
    void HandleModelText(uint16_t pid, const wxString& text);
    void HandlePersonality(const poRdmPidCodec::Selection& personality);
    void HandlePersonalityDescription(const poRdmPidCodec::PersonalityDescription& description);
    void HandleSlots(uint16_t pid, const uint8_t* data, size_t length);
    void HandleSensorDefinition(const poRdmPidCodec::SensorDefinition& definition);
    void HandleCurve(const poRdmPidCodec::Selection& curve);
    void HandleCurveDescription(const poRdmPidCodec::IndexedText& description);
    void HandleLockState(const poRdmPidCodec::Selection& lock);
    // The settings of one byte that a GET reads (lamp, display, pan and
    // tilt); false for any other PID.
    bool HandleOneByteSetting(uint16_t pid, uint8_t value);
    void HandleManSpecificValue(const poRdmResponse& response);
    wxString FormatManSpecificValue(const poRdmResponse& response);
    // A SET of the PID waits in the device's queue.
    bool IsSetQueued(uint16_t pid) const;
    // A SET the device refused: the grid gets the device's value back.
    void AskAgainAfterRefusal(uint16_t pid);
    void CreateSubDevices(int count);
    // Sub-devices of this UID without a living root, by sub-device number.
    std::map<int, poRdmDevice*> FindOrphanedSubDevices() const;
    void AdoptSubDevice(poRdmDevice* sub);
    // The sub-device joins the list its root's node or port renews while
    // it lists the root.
    void ListWithRoot(poRdmDevice* sub);
    // The device panel shows the change: posted, or sent at once. The
    // event carries the response's PID and a copy of its data; without a
    // response (null) it says that slot data changed.
    void PostResponse(const poRdmResponse& response);
    void SendResponse(const poRdmResponse* response);

    poRdmDevice& m_Device;
    // The response answers the request in flight (the device waited for an
    // answer of its command class and PID): only such an answer asks again
    // or refreshes other devices, so that one repeated by a peer does not.
    bool m_Awaited = false;
};
