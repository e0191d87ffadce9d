#pragma once

#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luEditEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/CustomProperties/Port/poPortRdmDevice.h"
#include "common/CustomProperties/Rdm/poRdmReadingProperty.h"
#include "common/CustomProperties/Rdm/poRdmSensorSource.h"
#include "common/CustomProperties/Rdm/poSensorProperty.h"
#include "common/PoltraObjects/Network/poArtNetRdmDevice.h"
#include "common/PoltraObjects/Fixture/poFixtureRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceFixtureLink.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceProfileValues.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceResponseEvent.h"
#include "common/PoltraObjects/Rdm/poRdmPidCodec.h"
#include "common/RDM/poRdmRequest.h"

#include <wx/event.h>
#include <wx/variant.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class poBasePortProperty;
class poCreationBound;
class poFixture;
class poNetworkItem;
class poRdmLibDevice;
class wxImageList;

// The show object of one RDM responder (a root device or a sub-device)
// found behind a node port or another maker's Art-Net gateway. It queues
// its own requests (one 256-byte record each), runs the property-load
// sequence on its ticks, and fills its properties, its model record and
// its sub-devices from the responses its transport hands it (read by a
// poRdmResponseHandler made for each response). Devices are
// not saved with the show; discovery finds them again. GUI thread only.
class poRdmDevice : public luObjectWithProperties,
                    public poPortRdmDevice,
                    public poArtNetRdmDevice,
                    public poRdmSensorSource,
                    public poFixtureRdmDevice
{
public:
    static constexpr int kLifetime = 32000;
    static constexpr int kReplyWait = 3000;
    static constexpr int kMaxSubDevices = 512;
    // Sub-devices a DEVICE_INFO answer claims are made this many per
    // answer or tick, so that one answer never holds the GUI thread up for
    // long; the rest follow on the next ticks.
    static constexpr int kSubDevicesPerTick = 16;
    // The joined pieces of an ACK_OVERFLOW answer are kept up to this size.
    static constexpr size_t kMaxOverflowData = 8192;

    enum
    {
        kStatusNone = 0,
        kStatusOnline = 1,
        kStatusLost = 2,
    };
    enum
    {
        kWaitIdle = 0,
        kWaitAnnounced = 1,
        kWaitReply = 2,
    };
    enum
    {
        kLoaded = 0,
        kLoadDeviceInfo = 1,
        kDeviceInfoRequested = 2,
        kFillRecord = 3,
        kRecordRequested = 4,
        kLoadValues = 5,
        kWaitForRecord = 6,
        kGaveUpWaiting = 7,
    };

    poRdmDevice();
    ~poRdmDevice() override;

    // --- Creation by the transports ---
    // A device behind a node port: its UID from the device-table entry,
    // added to the node's RDM pool and to the show pool without notice.
    static poRdmDevice* CreateForPort(poBasePortProperty* port, int portIndex, const uint8_t* entry);
    // A device of an Art-Net gateway's table, filled in by fill and added
    // to the show with its notice; null when the bound refused it or the
    // show took no more.
    static poArtNetRdmDevice* CreateForArtNet(uint32_t gateway, const std::function<void(poArtNetRdmDevice*)>& fill);
    // The most RDM devices received data may create: it makes one only
    // while the show holds fewer (see poCreationBound).
    static constexpr size_t kReceivedLimit = 8192;
    static poCreationBound& ReceivedBound();
    // The transports create devices through these from now on.
    static void InstallHooks();
    static void UninstallHooks();

    void SetUid(const uint8_t* uid, int subDevice);
    void SetNode(poNetworkItem* node, poBasePortProperty* port);

    // --- luObjectWithProperties ---
    void GetListItem(const wxString& key, wxListItem* item) override;
    void SetSelected(bool selected, bool notify, int extra) override;
    void OnTick(int milliseconds) override;
    void OnPropertyChanged(const wxString& key) override;
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenuCommand(wxCommandEvent& command, wxWindow* window) override;
    static void FillImageList(wxImageList* images);

    // --- poRdmSensorSource ---
    bool GetSensorDefinition(size_t index, wxString* name, int* prefixCode, int* unitCode) const override;

    // --- poPortRdmDevice and poArtNetRdmDevice ---
    const uint8_t* GetRawUid() const override { return m_Uid; }
    int GetSubDevice() const override { return m_SubDevice; }
    wxString GetUidText() const override { return m_UidText.GetValue(); }
    int GetPortIndex() const override { return m_PortChoice.GetValue(); }
    int GetLifetime() const override { return m_Lifetime; }
    void SetLifetime(int milliseconds) override { m_Lifetime = milliseconds; }
    bool HasDeviceModel() const override { return m_LibDevice != nullptr; }
    bool HasLibraryDevice() const override { return m_LibDevice != nullptr; }
    void RestartPropertyLoading() override;
    bool TakeNextRequest(uint8_t request[poRdmRequest::kSize]) override;
    bool IsTakenRequestTechnicians() const override { return m_AwaitedRequest.IsTechnicians(); }
    void HandleResponse(const uint8_t* message, size_t length) override;
    luObjectWithProperties* GetObject() override { return this; }
    void SetRawUid(const uint8_t* uid) override { SetUid(uid, 0); }
    void SetUidText(const wxString& text) override { m_UidText.AssignValue(text); }
    void SetPortIndex(int index) override { m_PortChoice.SetValue(index); }
    void SetNodeName(const wxString& name) override { m_NodeName.AssignValue(name); }
    void ClearNodeLinks() override { m_Port = nullptr; }
    void SetOwnerItem(poNetworkItem* item) override { m_Node = item; }
    void SetReachedThroughArtNet(bool reached) override { m_IsArtNet = reached; }
    void SetIpAddressText(const wxString& text, unsigned flags) override;
    // The address of what reported the device, for the log's throttle.
    std::vector<uint32_t> GetLogCause() const;

    // --- Requests and the load sequence ---
    // Queue a GET or SET while the device is online; false when nothing was
    // queued (lost, or data above 231 bytes). Within a
    // poVRKNode::TechnicianCommand it is the technician's request.
    bool SendGet(uint16_t pid, const uint8_t* data = nullptr, size_t length = 0);
    bool SendSet(uint16_t pid, const uint8_t* data = nullptr, size_t length = 0);
    void AddPause(int milliseconds);
    void ReloadProperties() { m_LoadState = kLoadDeviceInfo; }
    void LoadNextProperties();
    size_t GetQueuedCount() const { return m_Requests.size(); }
    const poRdmRequest* GetQueuedRequest(size_t index) const;
    const poRdmRequest& GetAwaitedRequest() const { return m_AwaitedRequest; }

    // --- Settings and commands ---
    // Context-menu commands of a device.
    enum
    {
        poID_RDM_FULL_DISCOVERY = 6100,
        poID_RDM_REFRESH_PROPERTIES = 6101,
        poID_RDM_FULL_DISCOVERY_FLUSH = 6102,
        poID_RDM_ADDITIONAL_DISCOVERY = 6103,
        poID_RDM_REMOVE_LOST = 6104,
    };
    // RESET_DEVICE kinds.
    static constexpr uint8_t kWarmReset = 0x01;
    static constexpr uint8_t kColdReset = 0xFF;

    // "Refresh Properties" of this device (poRdmDeviceCommands runs it
    // over the pool): its sensor values and reply wait are forgotten; an
    // online device with a model record reads its values again, and with
    // releaseRecord the record is read anew too. False when it reads
    // nothing.
    bool RefreshValues(bool releaseRecord);
    // --- poFixtureRdmDevice ---
    luObjectWithProperties* GetDeviceObject() override { return this; }
    uint64_t GetUidNumber() const override { return m_UidNumber; }
    bool IsOnline() const override { return m_Status == kStatusOnline; }
    bool IsLoadFinished() const override { return m_LoadState == kLoaded; }
    // The link to a fixture (poRdmDeviceFixtureLink says what each does).
    void MatchFixture(poFixture* fixture, bool notify) override
    {
        poRdmDeviceFixtureLink(*this).Match(fixture, notify);
    }
    void LinkFixture(poFixture* fixture, bool notify) { poRdmDeviceFixtureLink(*this).Link(fixture, notify); }
    int FindPersonalityForFootprint(int footprint) const
    {
        return poRdmDeviceFixtureLink::FindPersonalityForFootprint(*this, footprint);
    }
    void UnlinkFixture(bool force) override { poRdmDeviceFixtureLink(*this).Unlink(force); }
    void ForgetFixture() override { poRdmDeviceFixtureLink(*this).Forget(); }
    void SetIdentify(bool on, int autoOffMilliseconds);
    void ResetDevice(uint8_t kind);
    // The values of profiles (poRdmDeviceProfileValues says what each
    // does).
    bool ApplyProfileValue(int pid, const wxString& value, wxString* refusal = nullptr)
    {
        return poRdmDeviceProfileValues(*this).Apply(pid, value, refusal);
    }
    bool ApplyProfileFieldValues(int pid, const std::vector<wxString>& values, wxString* refusal = nullptr)
    {
        return poRdmDeviceProfileValues(*this).ApplyFields(pid, values, refusal);
    }
    void RequestPidValue(int pid) { poRdmDeviceProfileValues(*this).Request(pid); }
    bool AskPidValue(int pid) { return poRdmDeviceProfileValues(*this).Ask(pid); }
    // The value text recorded for the PID (empty when there is none yet).
    wxString GetPidValueText(int pid) const;
    // The fields of the value recorded for a manufacturer-specific PID,
    // one text each (empty when there is none yet).
    std::vector<wxString> GetPidFieldValues(int pid) const;
    // Whether the device answered the PID's value (an empty text is an
    // answer too).
    bool HasPidValue(int pid) const;
    // Whether the device refused (NACK) the last GET of a profile value
    // that is still missing.
    bool IsPidValueRefused(int pid) const;
    void StartConnectionTest(int interval);
    // The texts the RDM device panel shows: device hours and power cycles,
    // lamp hours and strikes, the sensor values with their last update and
    // the slot list of the model's current personality (empty without a
    // model record).
    wxString GetDeviceInfoText() const;
    wxString GetLampInfoText() const;
    wxString GetSensorInfoText() const { return m_Sensors.GetSensorInfoText(); }
    wxString GetSlotInfoText() const;
    void StopConnectionTest() { m_TestActive = 0; }
    void ConnectionTestStep(int milliseconds);
    // The device's node is gone.
    void DetachNode() override;

    // --- Model record ---
    void ApplyLibDevice();
    // The record is being deleted.
    void ForgetLibDevice();
    poRdmLibDevice* GetLibDevice() const { return m_LibDevice; }
    bool IsLibOwner() const { return m_IsLibOwner; }

    // --- State (views, tests) ---
    int GetStatus() const { return m_Status; }
    int GetLoadState() const { return m_LoadState; }
    int GetWaitState() const { return m_WaitState; }
    int GetWaitTime() const { return m_WaitTime; }
    int GetQueuedMessageWait() const { return m_QueuedMessageWait; }
    int GetAckTimerCount() const { return m_AckTimerCount; }
    bool IsArtNet() const { return m_IsArtNet; }
    poNetworkItem* GetNode() const { return m_Node; }
    poBasePortProperty* GetPort() const { return m_Port; }
    poFixture* GetFixture() const { return m_Fixture; }
    // The DMX start address as "Address" shows it (0: none, or not read).
    unsigned GetDmxAddress() const { return m_Address.GetValue(); }
    // "Address" and "Footprint" as the device reported them ("N/A" until it
    // did).
    const poRdmReadingProperty& GetAddressProperty() const { return m_Address; }
    const poRdmReadingProperty& GetFootprintProperty() const { return m_FootprintValue; }
    // Responses dropped because they failed their checks.
    int GetDroppedResponses() const { return m_DroppedResponses; }
    const poSensorProperty& GetSensors() const { return m_Sensors; }
    int GetIdentifyTime() const { return m_IdentifyTime; }
    int GetTestSent() const { return m_TestSent; }
    int GetTestReceived() const { return m_TestReceived; }
    bool IsTestActive() const { return m_TestActive != 0; }
    const wxArrayString& GetManSpecificTexts() const { return m_ManSpecificTexts; }
    const std::vector<int>& GetProfilePids() const { return m_ProfilePids; }
    const wxArrayString& GetProfileValues() const { return m_ProfileValues; }

private:
    // What renewing a listed device reads and writes (for every UID of
    // every device table a gateway or node port sends) comes first of the
    // object's own data, next to the base a table calls it through: one or
    // two cache lines of the device, not four scattered over two pages.
    int m_Lifetime = kLifetime;
    int m_LoadState = kLoadDeviceInfo;
    poRdmLibDevice* m_LibDevice = nullptr;

public:
    uint16_t m_ProtocolVersion = 0;
    uint16_t m_ModelId = 0;
    uint16_t m_ProductCategory = 0;
    uint32_t m_SoftwareVersionId = 0;
    uint16_t m_Footprint = 0;
    uint16_t m_StartAddress = 0;
    uint16_t m_SubDeviceCount = 0;
    uint8_t m_Personality = 0;
    uint8_t m_PersonalityCount = 0;
    uint8_t m_SensorCount = 0;
    int m_DeviceHours = -1;
    int m_PowerCycles = -1;
    int m_LampHours = -1;
    int m_LampStrikes = -1;
    int m_LampState = -1;
    int m_LampOnMode = -1;
    int m_DisplayInvert = -1;
    int m_DisplayLevel = -1;
    int m_PanInvert = -1;
    int m_TiltInvert = -1;
    int m_PanTiltSwap = -1;
    int m_LockState = -1;
    int m_ClockYear = -1;
    int m_ClockMonth = -1;
    int m_ClockDay = -1;
    int m_ClockHour = -1;
    int m_ClockMinute = -1;
    int m_ClockSecond = -1;
    int m_IdentifyMode = 0;

private:
    // Reads the device's responses into its state, values and properties.
    friend class poRdmResponseHandler;
    // Link the device to its fixture, and set and read profile values.
    friend class poRdmDeviceFixtureLink;
    friend class poRdmDeviceProfileValues;

    bool QueueRequest(uint8_t commandClass, uint16_t pid, const uint8_t* data, size_t length);
    // A GET with the same PID and data that waits in the queue with no SET
    // of that PID behind it (it reads what the new one would); null when
    // there is none.
    poRdmRequest* FindQueuedGet(const poRdmRequest& get);
    bool GetIfSupported(uint16_t pid);
    void StatusSecond();
    void RunRequestEngine(int milliseconds);
    void Announce();
    void AttachLibDevice(poRdmLibDevice* record);
    void DetachLibDevice();
    bool IsOwner() const { return m_LibDevice && m_IsLibOwner; }
    void ApplyModeChoices();
    // The settings a grid edit or a profile sets with one byte: the
    // property, its PID, and the console trace of a profile that sets it
    // (null: profiles do not set it).
    struct OneByteSetting
    {
        luProperty* m_Property;
        uint16_t m_Pid;
        const char* m_ProfileTrace;
    };
    std::vector<OneByteSetting> OneByteSettings();
    // False, with the reason in refusal (when given), for a label longer
    // than DEVICE_LABEL carries.
    bool SendLabel(const wxString& label, wxString* refusal);
    // What a grid edit of the property sends; refusal: why a label could
    // not be sent.
    void SendEdit(const wxString& key, wxString* refusal);
    // A two-byte SET (high byte first) of a DMX address 1..512; 0 means
    // "none", and neither it nor a value past 512 is sent.
    bool SendWord(uint16_t pid, unsigned value);
    // --- Changes that do not take ---
    // The PIDs of the settings the grid edits.
    std::vector<uint16_t> SettingPids();
    // The grid's property that a SET of the PID changes; null for none.
    luProperty* FindSettingProperty(uint16_t pid);
    // The setting's property holds what the device has (read from it, or
    // a SET it acknowledged): the value the row shows again when a later
    // change does not take. DEVICE_INFO brings the start address.
    void NoteDeviceValue(uint16_t pid);
    // A SET of the setting was acknowledged: the value it carried is the
    // device's, and the grid shows it.
    void NoteAcknowledged(uint16_t pid);
    // A SET of the PID did not take (why: the reason the log gives): the
    // row shows the device's last known value, the log names the device
    // and the parameter, and the value is read again once the device
    // answers, so that the grid shows what the device holds.
    void RejectChange(uint16_t pid, const wxString& why);
    // The SETs still queued while RDM is switched off are not sent later
    // over what the device holds by then.
    void DropQueuedSets(const wxString& why);
    // Reads what changes that did not take left to read, while the device
    // can be asked.
    void ReadBackRejected();

    luCategoryProperty m_GenericCategory;
    luStringProperty m_UidText;
    luStringProperty m_Manufacturer;
    luStringProperty m_Type;
    luStringProperty m_Label;
    luStringProperty m_Version;
    luStringProperty m_ProductCategoryText;
    luStringProperty m_Description;
    luUIntProperty m_SubDeviceCountValue;
    luBoolProperty m_IsSubDevice;
    luStringProperty m_IpAddress;
    luCategoryProperty m_InfoCategory;
    luStringProperty m_NodeName;
    luEnumProperty m_PortChoice;
    poRdmReadingProperty m_Address;
    luUIntProperty m_BlockAddress;
    luUIntProperty m_BlockFootprint;
    luEnumProperty m_Mode;
    poRdmReadingProperty m_FootprintValue;
    poSensorProperty m_Sensors;
    luBoolProperty m_PowerOnSelfTest;
    luUIntProperty m_FixtureId;
    luCategoryProperty m_ConfigurationCategory;
    luBoolProperty m_PanInvertValue;
    luBoolProperty m_TiltInvertValue;
    luBoolProperty m_PanTiltSwapValue;
    luEnumProperty m_DimmerCurve;
    luCategoryProperty m_DisplayCategory;
    luEnumProperty m_DisplayInvertValue;
    luEditEnumProperty m_DisplayLevelValue;
    luCategoryProperty m_LampCategory;
    luEnumProperty m_LampStateValue;
    luEnumProperty m_LampOnModeValue;

    uint8_t m_Uid[6] = {};
    uint64_t m_UidNumber = 0;
    uint16_t m_SubDevice = 0;
    poNetworkItem* m_Node = nullptr;
    poBasePortProperty* m_Port = nullptr;
    bool m_IsArtNet = false;
    int m_Status = kStatusOnline;
    int m_SecondTimer = 0;
    int m_IdentifyTime = 0;
    int m_WaitState = kWaitIdle;
    int m_WaitTime = 5000;
    poRdmRequest m_AwaitedRequest;
    std::deque<std::unique_ptr<poRdmRequest>> m_Requests;
    int m_AckTimerCount = 0;
    int m_QueuedMessageWait = 0;
    bool m_IsLibOwner = false;
    bool m_LibChanged = false;
    // The record's change count when the device last copied it.
    uint64_t m_LibChangesCopied = 0;
    bool m_SubDevicesCreated = false;
    // The sub-devices its DEVICE_INFO claimed (bounded), and how many of
    // them, numbered from 1, were made or adopted so far.
    int m_SubDevicesClaimed = 0;
    int m_SubDevicesMade = 0;
    // The show took no more received RDM devices when the next sub-device
    // was to be made: the rest wait until there is room again.
    bool m_SubDevicesWaitForRoom = false;
    // The bound refused one of the sub-devices the last DEVICE_INFO claimed:
    // the refusal was counted, and the rest are made as a retry, which
    // counts none.
    bool m_SubDevicesRefused = false;
    int m_DroppedResponses = 0;
    // The pieces of an ACK_OVERFLOW answer so far, and their PID.
    std::vector<uint8_t> m_OverflowData;
    int m_OverflowPid = -1;

    int m_TestActive = 0;
    int m_TestInterval = 0;
    int m_TestIntervalTime = 0;
    int m_TestReplyTime = 0;
    int m_TestTime = 0;
    int m_TestSent = 0;
    int m_TestReceived = 0;
    int m_TestQueued = 0;

    // The device's last known value of each setting, by PID.
    std::map<uint16_t, wxVariant> m_DeviceValues;
    // The value each setting's last SET carried, by PID: the device holds
    // it once the SET is acknowledged, whatever a reading answered
    // meanwhile put in the grid.
    std::map<uint16_t, wxVariant> m_SentValues;
    // Settings whose change did not take, to read again once the device
    // can be asked.
    std::vector<uint16_t> m_ReadBack;

    std::vector<int> m_ProfilePids;
    wxArrayString m_ProfileValues;
    // Profile PIDs whose GET the device refused since they were asked.
    std::vector<int> m_RefusedProfilePids;
    // Per profile PID that answered, the fields of its value.
    std::map<int, std::vector<wxString>> m_ProfileFieldValues;
    wxArrayString m_ManSpecificTexts;
    poFixture* m_Fixture = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poRdmDevice);
};
