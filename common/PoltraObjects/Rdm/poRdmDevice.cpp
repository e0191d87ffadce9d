// One device's state, its grid properties and its request and load sequence
// stay together: each answer moves the sequence and fills properties at once.
// The answers are read by poRdmResponseHandler, the parameter bytes live in
// poRdmPidCodec, pool-wide commands in poRdmDeviceCommands, the link to a
// fixture in poRdmDeviceFixtureLink, the values of profiles in
// poRdmDeviceProfileValues, the transport queue in poRdmTransportQueue.
#include "common/PoltraObjects/Rdm/poRdmDevice.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "Platform/luIpv4Address.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/CustomProperties/Rdm/poRdmInfoTexts.h"
#include "common/CustomProperties/Rdm/poRdmNameTables.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poBurstLog.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceCommands.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceFixtureLink.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceIndex.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/PoltraObjects/Rdm/poRdmPidCodec.h"
#include "common/PoltraObjects/Rdm/poRdmResponseHandler.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/RDM/poPackManSpecificFieldValue.h"
#include "common/RDM/poRdmUid.h"
#include "common/Program/poLog.h"

#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdlib>

wxIMPLEMENT_DYNAMIC_CLASS(poRdmDevice, luObjectWithProperties);

namespace
{
typedef poRdmPidCodec Pid;

constexpr int kStatusError = 0x04;
constexpr int kSecond = 1000;
constexpr int kIdentifyOffRepeat = 10000;
// The port's RDM mode at which LoadNextProperties also asks for sensor values and lamp and device
// counters; in other modes these are left out of the load.
constexpr int kRdmModeGetAutomatically = 2;

// Labels and values are read in parallel, so both arrays must hold at least count entries. The
// labels are translated when the choices are built, which lets the callers keep plain static
// tables.
wxPGChoices MakeChoices(const char* const* labels, const int* values, size_t count)
{
    wxPGChoices choices;
    for (size_t i = 0; i < count; ++i)
        choices.Add(wxGetTranslation(labels[i]), values[i]);
    return choices;
}

wxPGChoices NotAvailableChoices()
{
    wxPGChoices choices;
    choices.Add(_("N/A"), 0);
    return choices;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and lifecycle

poRdmDevice::poRdmDevice() : luObjectWithProperties(g_PropertyGrid)
{
    // Properties get their start values here and are filled later from the record or from answers.
    // The ones that depend on the device begin as "N/A", 0 or hidden, so an unanswered request
    // leaves a recognisable placeholder instead of a made-up value.
    SetXmlName("RDM Device");

    m_GenericCategory.Init(this, "Generic");
    AddProperty(&m_GenericCategory);
    m_UidText.Init(this, "UID", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN);
    AddProperty(&m_UidText);
    m_Manufacturer.Init(this, "Manufacturer", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN,
                        "N/A");
    AddProperty(&m_Manufacturer);
    m_Type.Init(this, "Type", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN, "N/A");
    AddProperty(&m_Type);
    m_Label.Init(this, "Label", wxPG_LABEL,
                 luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER, "N/A");
    AddProperty(&m_Label);
    m_Version.Init(this, "Version", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN, "N/A");
    AddProperty(&m_Version);
    m_ProductCategoryText.Init(this, "Product Category", wxPG_LABEL,
                               luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN, "N/A");
    AddProperty(&m_ProductCategoryText);
    m_Description.Init(this, "Description", wxPG_LABEL, luPROPERTY_READONLY, "RDM Device");
    AddProperty(&m_Description);
    m_SubDeviceCountValue.Init(this, "Subdevice Count", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_HIDDEN,
                               0);
    AddProperty(&m_SubDeviceCountValue);
    m_IsSubDevice.Init(this, "Is Sub Device", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_HIDDEN, false);
    AddProperty(&m_IsSubDevice);
    m_IpAddress.Init(this, "Ip Address", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_HIDDEN);
    AddProperty(&m_IpAddress);

    m_InfoCategory.Init(this, "Info");
    AddProperty(&m_InfoCategory);
    m_NodeName.Init(this, "Node", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN);
    AddProperty(&m_NodeName);
    // The labels count from 1 but the stored values from 0: index 0 shows as "Port 1" and index 7
    // as "Port 8". CreateForPort passes the zero-based index.
    wxPGChoices ports;
    for (int i = 0; i < 8; ++i)
        ports.Add(wxString::Format(_("Port %d"), i + 1), i);
    m_PortChoice.Init(this, "Port", ports, wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN, 0);
    AddProperty(&m_PortChoice);
    // Address and footprint are the device's to tell: "N/A" until DEVICE_INFO
    // (or DMX_START_ADDRESS) brings them.
    m_Address.Init(this, "Address", wxPG_LABEL,
                   luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER, 0);
    // The range includes 0, which is no DMX address but stands for "not known yet"; GetListItem
    // shows it as "N/A".
    m_Address.SetRange(0, 512);
    AddProperty(&m_Address);
    m_BlockAddress.Init(this, "DMX Block Address", wxPG_LABEL, luPROPERTY_HIDDEN | luPROPERTY_NOTIFY_OWNER,
                        0);
    m_BlockAddress.SetRange(0, Pid::kLastDmxAddress);
    AddProperty(&m_BlockAddress);
    m_BlockFootprint.Init(this, "DMX Block Address Footprint", wxPG_LABEL,
                          luPROPERTY_READONLY | luPROPERTY_HIDDEN | luPROPERTY_NOTIFY_OWNER, 0);
    AddProperty(&m_BlockFootprint);
    // The single "N/A" choice and the read-only flag stay until ApplyModeChoices has a choice list
    // that contains the record's personality.
    m_Mode.Init(this, "Mode", NotAvailableChoices(), wxPG_LABEL,
                luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER, 0);
    AddProperty(&m_Mode);
    m_FootprintValue.Init(this, "Footprint", wxPG_LABEL, luPROPERTY_READONLY, 0);
    AddProperty(&m_FootprintValue);
    m_Sensors.Init(this, "Sensors", luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN);
    AddProperty(&m_Sensors);
    m_PowerOnSelfTest.Init(this, "Power On Self Test", wxPG_LABEL,
                           luPROPERTY_HIDDEN | luPROPERTY_NOTIFY_OWNER, false);
    AddProperty(&m_PowerOnSelfTest);
    m_FixtureId.Init(this, "Fixture ID", wxPG_LABEL, luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER, 0);
    AddProperty(&m_FixtureId);

    // Shared by the settings a device may or may not support: they start out of sight and locked,
    // yet still notify the owner when changed.
    const unsigned hiddenValue = luPROPERTY_READONLY | luPROPERTY_HIDDEN | luPROPERTY_NOTIFY_OWNER;
    m_ConfigurationCategory.Init(this, "Configuration");
    m_ConfigurationCategory.SetFlags(luPROPERTY_HIDDEN);
    AddProperty(&m_ConfigurationCategory);
    m_PanInvertValue.Init(this, "Pan Invert", wxPG_LABEL, hiddenValue, false);
    AddProperty(&m_PanInvertValue);
    m_TiltInvertValue.Init(this, "Tilt Invert", wxPG_LABEL, hiddenValue, false);
    AddProperty(&m_TiltInvertValue);
    m_PanTiltSwapValue.Init(this, "Pan/Tilt Swap", wxPG_LABEL, hiddenValue, false);
    AddProperty(&m_PanTiltSwapValue);
    m_DimmerCurve.Init(this, "Dimmer Curve", NotAvailableChoices(), wxPG_LABEL,
                       luPROPERTY_HIDDEN | luPROPERTY_NOTIFY_OWNER, 0);
    AddProperty(&m_DimmerCurve);

    m_DisplayCategory.Init(this, "Display");
    m_DisplayCategory.SetFlags(luPROPERTY_HIDDEN);
    AddProperty(&m_DisplayCategory);
    static const char* const kInvertLabels[] = {"Normal", "Inverted", "Auto"};
    static const int kInvertValues[] = {0, 1, 2};
    m_DisplayInvertValue.Init(this, "Display Invert", MakeChoices(kInvertLabels, kInvertValues, 3),
                              wxPG_LABEL, hiddenValue, 0);
    AddProperty(&m_DisplayInvertValue);
    static const char* const kLevelLabels[] = {"Min", "Max"};
    // Only the two ends have labels; the range set below also admits the levels between them, such
    // as 128.
    static const int kLevelValues[] = {0, 255};
    m_DisplayLevelValue.Init(this, "Display Level", MakeChoices(kLevelLabels, kLevelValues, 2), wxPG_LABEL,
                             hiddenValue, 0);
    m_DisplayLevelValue.SetRange(0, 255);
    AddProperty(&m_DisplayLevelValue);

    m_LampCategory.Init(this, "Lamp");
    m_LampCategory.SetFlags(luPROPERTY_HIDDEN);
    AddProperty(&m_LampCategory);
    static const char* const kLampStateLabels[] = {"Lamp Off",     "Lamp On",          "Lamp Strike",
                                                   "Lamp Standby", "Lamp Not Present", "Lamp Error"};
    // The error state is 127 and not 5, so a lamp state must be looked up by its value and never
    // used as an index into the labels.
    static const int kLampStateValues[] = {0, 1, 2, 3, 4, 127};
    m_LampStateValue.Init(this, "Lamp State", MakeChoices(kLampStateLabels, kLampStateValues, 6), wxPG_LABEL,
                          hiddenValue, 0);
    AddProperty(&m_LampStateValue);
    static const char* const kLampOnLabels[] = {"Off", "DMX", "On", "After Calibration"};
    static const int kLampOnValues[] = {0, 1, 2, 3};
    m_LampOnModeValue.Init(this, "Lamp On Mode", MakeChoices(kLampOnLabels, kLampOnValues, 4), wxPG_LABEL,
                           hiddenValue, 0);
    AddProperty(&m_LampOnModeValue);
}

poRdmDevice::~poRdmDevice()
{
    // The fixture, the node, the port and the model record are each told that the device is going,
    // since they would otherwise keep naming an object that no longer exists. m_Node and m_Port
    // must still be set at this point, because the removals go through them.
    UnlinkFixture(false);
    if (m_Node)
    {
        if (m_IsArtNet)
            m_Node->RemoveRdmDevice(static_cast<poArtNetRdmDevice*>(this));
        // A poVRKNode is told separately because CreateForPort adds the device to it by
        // AddRdmDevice; for other kinds of node the cast gives null and this step is skipped.
        if (poVRKNode* node = dynamic_cast<poVRKNode*>(m_Node))
            node->RemoveRdmDevice(this);
    }
    if (m_Port)
        m_Port->RemoveRdmDevice(this);
    m_Node = nullptr;
    m_Port = nullptr;
    // This may pass the ownership of an unfilled record on to another device that is waiting for
    // it.
    DetachLibDevice();
}

// Makes a device from one entry of a port's table. The entry must hold at least the six UID bytes.
// The result is null when an argument or the pool is missing, or when the bound makes no device,
// so callers must check it.
poRdmDevice* poRdmDevice::CreateForPort(poBasePortProperty* port, int portIndex, const uint8_t* entry)
{
    if (!port || !entry || !g_Pool)
        return nullptr;
    // The port's owner need not be a network item. In that case the bound is given address 0, the
    // node name stays empty and the device is linked to the port alone.
    poNetworkItem* node = dynamic_cast<poNetworkItem*>(port->GetOwner());
    poRdmDevice* device = ReceivedBound().Create<poRdmDevice>(
        node ? node->GetIpAddress() : 0,
        [&]
        {
            poRdmDevice* made = new poRdmDevice;
            made->SetUid(entry, 0);
            made->m_UidText.AssignValue(poRdmUid::FormatText(entry));
            made->m_PortChoice.SetValue(portIndex);
            if (node)
                made->m_NodeName.AssignValue(node->GetName());
            return made;
        },
        // The lists take its notice at the end of the port's table.
        true);
    if (!device)
        return nullptr;
    // The links are set only once the bound has returned a device, so a refused creation leaves
    // nothing behind in the node.
    device->SetNode(node, port);
    if (poVRKNode* vrkNode = dynamic_cast<poVRKNode*>(node))
        vrkNode->AddRdmDevice(device);
    return device;
}

poArtNetRdmDevice* poRdmDevice::CreateForArtNet(uint32_t gateway,
                                                const std::function<void(poArtNetRdmDevice*)>& fill)
{
    // The caller's fill runs on the new device inside the creation step, before Create returns it.
    // A refusal gives null here as well.
    return ReceivedBound().Create<poRdmDevice>(gateway,
                                               [&]
                                               {
                                                   poRdmDevice* made = new poRdmDevice;
                                                   fill(made);
                                                   return made;
                                               });
}

poCreationBound& poRdmDevice::ReceivedBound()
{
    // Built on the first call and then shared by both creation paths and by StatusSecond, so
    // devices from ports and from Art-Net count against the same limit.
    static poCreationBound bound = poCreationBound::Of<poRdmDevice>(_("RDM devices"), kReceivedLimit);
    return bound;
}

void poRdmDevice::InstallHooks()
{
    // These function pointers let the port, Art-Net and node code create or detach devices through
    // their own interfaces. Installing twice has the same effect as installing once, and
    // UninstallHooks sets the pointers back to null.
    poBasePortProperty::s_CreateRdmDevice = [](poBasePortProperty* port, int portIndex,
                                               const uint8_t* entry) -> poPortRdmDevice*
    { return CreateForPort(port, portIndex, entry); };
    poRdmHooks::s_CreateArtNetRdmDevice = &poRdmDevice::CreateForArtNet;
    poNodeHooks::s_DetachRdmDevice = [](luObjectWithProperties* object)
    {
        // The hook is handed a general object, so anything that is not an RDM device is passed
        // over.
        if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
            device->DetachNode();
    };
}

void poRdmDevice::UninstallHooks()
{
    poBasePortProperty::s_CreateRdmDevice = nullptr;
    poRdmHooks::s_CreateArtNetRdmDevice = nullptr;
    poNodeHooks::s_DetachRdmDevice = nullptr;
}

// Copies six bytes, so the caller's buffer may go afterwards. A null UID changes nothing, not even
// the sub-device number.
void poRdmDevice::SetUid(const uint8_t* uid, int subDevice)
{
    if (!uid)
        return;
    // The index still files the device under its old number, so that number is kept until Rekey
    // has been told. Rekey runs after m_UidNumber holds the new value, and not at all when only
    // the sub-device number differs.
    const uint64_t previous = m_UidNumber;
    std::copy(uid, uid + 6, m_Uid);
    m_UidNumber = poRdmUid::ToNumber(uid);
    m_SubDevice = static_cast<uint16_t>(subDevice);
    if (m_UidNumber != previous)
        poRdmDeviceIndex::Rekey(this, previous);
}

// Stores the two links and nothing more: adding the device to the node's or port's own list is
// left to the caller.
void poRdmDevice::SetNode(poNetworkItem* node, poBasePortProperty* port)
{
    m_Node = node;
    m_Port = port;
}

// Unlike the destructor, this tells neither the node nor the port. Afterwards Announce finds no
// transport, so queued requests stay where they are until SetNode is called again.
void poRdmDevice::DetachNode()
{
    m_Node = nullptr;
    m_Port = nullptr;
}

std::vector<uint32_t> poRdmDevice::GetLogCause() const
{
    // The node or gateway that reported the device.
    uint32_t address = m_Node ? m_Node->GetIpAddress() : 0;
    // Without a node, or with one whose address is 0, the address kept as text is tried instead.
    // The result has exactly one element in either case.
    if (address == 0)
        luIpv4Address::FromText(m_IpAddress.GetValue(), &address);
    return {address};
}

void poRdmDevice::SetIpAddressText(const wxString& text, unsigned flags)
{
    m_IpAddress.AssignValue(text);
    m_IpAddress.SetFlags(flags);
}

void poRdmDevice::RestartPropertyLoading()
{
    // Only the device that really fills its record is its owner; a device
    // without a record becomes one when its DEVICE_INFO finds none.
    m_LoadState = kLoadDeviceInfo;
}

// ---------------------------------------------------------------------------
// List row and status

void poRdmDevice::GetListItem(const wxString& key, wxListItem* item)
{
    if (!item)
        return;
    // The base class fills the row first; the lines below then replace only the text or image that
    // needs special treatment.
    luObjectWithProperties::GetListItem(key, item);
    if (key == m_Address.GetNameRef() && m_Address.GetValue() == 0)
        item->SetText(_("N/A"));
    if (key == m_UidText.GetNameRef())
    {
        item->SetMask(item->GetMask() | wxLIST_MASK_IMAGE);
        // The numbers are positions in the list that FillImageList builds: 1 is green for online,
        // 3 is red for lost and 0 is grey for a device without a status. Changing the order of the
        // colours there changes the meaning here.
        item->SetImage(m_Status == kStatusOnline ? 1 : (m_Status == kStatusLost ? 3 : 0));
    }
}

void poRdmDevice::FillImageList(wxImageList* images)
{
    if (!images)
        return;
    // The list is emptied first so that the first colour gets index 0, as GetListItem expects.
    images->RemoveAll();
    // Grey, green, orange, red.
    const wxColour colours[] = {wxColour(128, 128, 128), wxColour(55, 177, 0), wxColour(228, 133, 16),
                                wxColour(177, 0, 0)};
    for (const wxColour& colour : colours)
        AddLampImage(images, colour);
}

// Drives everything of the device that depends on time. The once-a-second status runs before the
// request engine, so the engine works with a fresh status; that matters because QueueRequest
// accepts requests only from an online device.
void poRdmDevice::OnTick(int milliseconds)
{
    m_SecondTimer += milliseconds;
    if (m_Lifetime > 0)
        m_Lifetime -= milliseconds;
    // Zero means that no timed identify is running. After SetIdentify(true, 3000) and ticks of
    // 1000 ms, the third tick reaches 0 and sends the switch-off.
    if (m_IdentifyTime != 0)
    {
        m_IdentifyTime -= milliseconds;
        if (m_IdentifyTime <= 0)
        {
            SetIdentify(false, kIdentifyOffRepeat);
            m_IdentifyTime = 0;
        }
    }
    // Called at most once per tick while fewer sub-devices exist than the device claims, which
    // spreads a large number over several ticks. The waiting flag halts this until StatusSecond
    // sees room.
    if (m_SubDevicesMade < m_SubDevicesClaimed && !m_SubDevicesWaitForRoom)
        poRdmResponseHandler(*this).MakeNextSubDevices();
    if (m_SecondTimer >= kSecond)
        StatusSecond();
    RunRequestEngine(milliseconds);
}

void poRdmDevice::StatusSecond()
{
    const int previous = m_Status;
    // A running lifetime means online, also for a device that was lost before. When it has run
    // out, only a device that had been online becomes lost: one without a status keeps it, and one
    // already lost is not logged again.
    if (m_Lifetime > 0)
        m_Status = kStatusOnline;
    else if (m_Status != kStatusNone && m_Status != kStatusLost)
    {
        m_Status = kStatusLost;
        poBurstLog::RdmDevicesLost().Add(_("Lost RDM Device ") + m_UidText.GetValue(), this, GetLogCause());
    }
    // Sent on a change only, so a steady device does not cause an update every second.
    if (m_Status != previous)
        Send(luEVT_OBJECT_UPDATED);
    // There are two triggers: a flag set on this device, and a change count that differs from the
    // one last copied. Testing them here gathers several changes of the record within a second
    // into one copy.
    if (m_LibChanged || (m_LibDevice && m_LibDevice->GetChangeCount() != m_LibChangesCopied))
        ApplyLibDevice();
    // Sub-devices the bound refused are made once the show has room again
    // (the user deleted devices), as a device table makes its devices
    // then; the bound is looked at, not asked, so waiting counts no refusal.
    if (m_SubDevicesWaitForRoom && ReceivedBound().CountInShow() < ReceivedBound().GetLimit())
        m_SubDevicesWaitForRoom = false;
    // Any excess is dropped rather than carried over. With ticks of 300 ms the status runs at 1200
    // ms, and the next second starts from 0 again.
    m_SecondTimer = 0;
}

void poRdmDevice::SetSelected(bool selected, bool notify, int extra)
{
    // The comparison must come before the base call, which would otherwise already have made both
    // sides equal. The auto-off time of 0 leaves identify on until the device is deselected.
    if (g_HighlightMode && selected != IsSelected())
        SetIdentify(selected, 0);
    luObjectWithProperties::SetSelected(selected, notify, extra);
}

// ---------------------------------------------------------------------------
// Requests

bool poRdmDevice::QueueRequest(uint8_t commandClass, uint16_t pid, const uint8_t* data, size_t length)
{
    if (m_Status != kStatusOnline)
        return false;
    std::unique_ptr<poRdmRequest> request(new poRdmRequest);
    if (!request->Build(m_Uid, m_SubDevice, commandClass, pid, data, length))
        return false;
    // What a peer or the tables ask again and again (a restarted load, a
    // refused SET read back, a queued message fetched) would otherwise
    // queue a copy each time while the transport cannot take them: the
    // queue holds what the device has to ask, not how often it was told.
    // A request made while the technician's command runs is theirs (one
    // they asked again makes the queued one theirs).
    const bool technicians = poVRKNode::TechnicianCommand::IsRunning();
    // Only GETs are merged. Every SET is queued, even when it repeats an earlier one, as each is a
    // separate change.
    if (commandClass == poRdmRequest::kGetCommand)
    {
        if (poRdmRequest* queued = FindQueuedGet(*request))
        {
            if (technicians)
                queued->SetTechnicians(true);
            return true;
        }
    }
    request->SetTechnicians(technicians);
    m_Requests.push_back(std::move(request));
    return true;
}

// Searches from the newest entry back, so the latest request for the PID decides. With GET, SET of
// one PID in the queue, the SET is met first and the result is null, which puts the new GET behind
// it. With SET, GET the waiting GET is found and reused.
poRdmRequest* poRdmDevice::FindQueuedGet(const poRdmRequest& get)
{
    for (auto it = m_Requests.rbegin(); it != m_Requests.rend(); ++it)
    {
        poRdmRequest& queued = **it;
        if (queued.IsPause() || queued.GetPid() != get.GetPid())
            continue;
        // A GET before a SET of its PID reads the value the SET replaces.
        if (queued.GetCommandClass() != poRdmRequest::kGetCommand)
            return nullptr;
        // The data must match too: two GETs for personality descriptions share their PID, but the
        // ones for personality 1 and personality 2 are different questions.
        if (queued.GetDataLength() == get.GetDataLength() &&
            std::equal(get.GetData(), get.GetData() + get.GetDataLength(), queued.GetData()))
            return &queued;
    }
    return nullptr;
}

bool poRdmDevice::SendGet(uint16_t pid, const uint8_t* data, size_t length)
{
    return QueueRequest(poRdmRequest::kGetCommand, pid, data, length);
}

bool poRdmDevice::SendSet(uint16_t pid, const uint8_t* data, size_t length)
{
    return QueueRequest(poRdmRequest::kSetCommand, pid, data, length);
}

// Queues nothing and returns false while the device has no record or the record does not list the
// PID, so callers can ask for optional parameters without testing first.
bool poRdmDevice::GetIfSupported(uint16_t pid)
{
    return m_LibDevice && m_LibDevice->IsSupported(pid) && SendGet(pid);
}

// A pause takes a place in the queue like a request and delays whatever stands behind it. It is
// accepted in any status, because the online check is in QueueRequest.
void poRdmDevice::AddPause(int milliseconds)
{
    std::unique_ptr<poRdmRequest> pause(new poRdmRequest);
    pause->BuildPause(milliseconds);
    m_Requests.push_back(std::move(pause));
}

const poRdmRequest* poRdmDevice::GetQueuedRequest(size_t index) const
{
    return index < m_Requests.size() ? m_Requests[index].get() : nullptr;
}

// Called by the transport to collect the head of the queue after an accepted announcement. The
// buffer must have room for kSize bytes, as that many are copied whatever the length of the
// request's data.
bool poRdmDevice::TakeNextRequest(uint8_t request[poRdmRequest::kSize])
{
    // A pause at the head is the engine's; the transport gets requests only.
    if (m_Requests.empty() || m_Requests.front()->IsPause() || !request)
    {
        // Nothing to send: the device may announce itself again.
        if (m_WaitState == kWaitAnnounced)
            m_WaitState = kWaitIdle;
        return false;
    }
    m_WaitState = kWaitReply;
    m_WaitTime = kReplyWait;
    // The request is copied before it leaves the queue, because pop_front destroys it, while the
    // timeout still needs its command class and PID to reject an unanswered change.
    m_AwaitedRequest = *m_Requests.front();
    m_Requests.pop_front();
    // The connection test counts a request when the transport takes it, not when it is queued. Its
    // reply and interval clocks start here for the same reason, so time spent waiting in the queue
    // is not held against the device.
    if (m_TestActive && m_AwaitedRequest.GetCommandClass() == poRdmRequest::kGetCommand &&
        m_AwaitedRequest.GetPid() == Pid::PID_IDENTIFY_DEVICE)
    {
        ++m_TestSent;
        m_TestReplyTime = 0;
        m_TestIntervalTime = 0;
        m_TestQueued = 0;
    }
    std::copy(m_AwaitedRequest.GetBytes(), m_AwaitedRequest.GetBytes() + poRdmRequest::kSize, request);
    return true;
}

void poRdmDevice::HandleResponse(const uint8_t* message, size_t length)
{
    // The handler is made for this one message and works directly on this device's state.
    poRdmResponseHandler(*this).Handle(message, length);
}

// Moves the requests one step per tick: first an overdue reply is given up, then queued messages
// are fetched, the load sequence and the connection test add their requests, and last the head of
// the queue is handled. With this order a request added in a tick can be announced in that same
// tick.
void poRdmDevice::RunRequestEngine(int milliseconds)
{
    if (m_WaitState == kWaitReply && m_WaitTime > 0)
        m_WaitTime -= milliseconds;
    // The device becomes idle again so the queue can move on. An unanswered GET is simply given up
    // at this point, while an unanswered SET is also rejected.
    if (m_WaitState == kWaitReply && m_WaitTime <= 0)
    {
        m_WaitState = kWaitIdle;
        // A change the device never acknowledged is not shown as done.
        if (m_AwaitedRequest.GetCommandClass() == poRdmRequest::kSetCommand)
            RejectChange(m_AwaitedRequest.GetPid(), _("did not reach the device: it did not answer"));
    }
    if (!g_RdmEnabled)
        DropQueuedSets(_("did not reach the device: RDM is switched off"));
    ReadBackRejected();
    if (m_AckTimerCount != 0)
    {
        if (m_QueuedMessageWait > 0)
            m_QueuedMessageWait -= milliseconds;
        // The fetch needs both an expired wait and an idle device, so it does not add to a request
        // that is still unanswered.
        if (m_QueuedMessageWait <= 0 && m_WaitState == kWaitIdle)
        {
            --m_AckTimerCount;
            m_QueuedMessageWait = 0;
            luTrace("Get Queued Messages\n");
            const uint8_t statusType = kStatusError;
            SendGet(Pid::PID_QUEUED_MESSAGE, &statusType, 1);
        }
    }
    // The load goes forward only between requests, so its next batch is not queued while a reply
    // is outstanding.
    if (m_WaitState == kWaitIdle)
        LoadNextProperties();
    if (m_TestActive)
        ConnectionTestStep(milliseconds);
    if (m_Requests.empty() || m_WaitState != kWaitIdle)
        return;
    poRdmRequest& head = *m_Requests.front();
    if (head.IsPause())
    {
        // With a pause of 100 ms and ticks of 30, the first three ticks leave 70, 40 and 10, and
        // the fourth removes it. The request behind it is announced on the tick after that,
        // because a pause uses up its tick.
        if (head.GetPauseTime() >= milliseconds)
            head.SetPauseTime(head.GetPauseTime() - milliseconds);
        else
            m_Requests.pop_front();
        return;
    }
    Announce();
}

// Offers the device, not a request, to its transport: the node for an Art-Net device, else the
// port. If the transport is absent or declines, the state stays idle and the engine tries again on
// the next tick.
void poRdmDevice::Announce()
{
    bool accepted = false;
    if (m_IsArtNet)
        accepted = m_Node && m_Node->QueueRdmDevice(static_cast<poArtNetRdmDevice*>(this));
    else if (m_Port)
        accepted = m_Port->QueueRdmDevice(static_cast<poPortRdmDevice*>(this));
    if (accepted)
        m_WaitState = kWaitAnnounced;
}

// Performs at most one step of the load per call. The "requested" and "waiting" states fall
// through to the default, so the sequence rests there until something else, such as an answer or a
// filled record, moves m_LoadState on.
void poRdmDevice::LoadNextProperties()
{
    switch (m_LoadState)
    {
    case kLoadDeviceInfo:
        SendGet(Pid::PID_DEVICE_INFO);
        m_LoadState = kDeviceInfoRequested;
        break;
    case kFillRecord:
        // The old list is dropped before the new one is requested, so parameters from an earlier
        // reading do not count as supported.
        if (m_LibDevice)
            m_LibDevice->m_SupportedPids.clear();
        SendGet(Pid::PID_SOFTWARE_VERSION_LABEL);
        SendGet(Pid::PID_SUPPORTED_PARAMETERS);
        m_LoadState = kRecordRequested;
        break;
    case kLoadValues:
    {
        // Data about the model is shared through the record, so only its owner asks for it and the
        // other devices copy it. The record is used without a check inside this block, so IsOwner
        // must be true only while m_LibDevice is set.
        if (IsOwner())
        {
            GetIfSupported(Pid::PID_MANUFACTURER_LABEL);
            GetIfSupported(Pid::PID_DEVICE_MODEL_DESCRIPTION);
            m_LibDevice->m_PersonalityNames.Clear();
            m_LibDevice->m_PersonalitySlots.clear();
            if (m_LibDevice->IsSupported(Pid::PID_DMX_PERSONALITY_DESCRIPTION))
            {
                // Personalities are numbered from 1 and sensors from 0: with a count of three,
                // this loop asks for 1, 2 and 3, while the sensor loop below asks for 0, 1 and 2.
                for (int p = 1; p <= m_PersonalityCount; ++p)
                {
                    const uint8_t data = static_cast<uint8_t>(p);
                    SendGet(Pid::PID_DMX_PERSONALITY_DESCRIPTION, &data, 1);
                }
            }
            if (m_LibDevice->IsSupported(Pid::PID_SENSOR_DEFINITION))
            {
                for (int s = 0; s < m_SensorCount; ++s)
                {
                    const uint8_t data = static_cast<uint8_t>(s);
                    SendGet(Pid::PID_SENSOR_DEFINITION, &data, 1);
                }
            }
            GetIfSupported(Pid::PID_SLOT_INFO);
            GetIfSupported(Pid::PID_DEFAULT_SLOT_VALUE);
            if (m_LibDevice->IsSupported(Pid::PID_SLOT_DESCRIPTION))
            {
                // One request is queued per slot, so the footprint a device reports is capped at
                // the number of slots a record can hold.
                const int slots = std::min<int>(m_Footprint, poRdmLibDevice::kMaxSlots);
                for (int offset = 0; offset < slots; ++offset)
                {
                    // The slot offset goes out high byte first: offset 300 becomes 0x01, 0x2C.
                    const uint8_t data[2] = {static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)};
                    SendGet(Pid::PID_SLOT_DESCRIPTION, data, 2);
                }
            }
            GetIfSupported(Pid::PID_CURVE);
            for (const auto& entry : m_LibDevice->GetManSpecificPids())
            {
                // Entries a former list named stay for whoever shows them,
                // but only supported PIDs are asked about.
                if (!m_LibDevice->IsSupported(entry->m_Pid))
                    continue;
                const uint8_t data[2] = {static_cast<uint8_t>(entry->m_Pid >> 8),
                                         static_cast<uint8_t>(entry->m_Pid & 0xFF)};
                SendGet(Pid::PID_PARAMETER_DESCRIPTION, data, 2);
            }
        }
        // From here on the requests concern the single device and not its model, so they are made
        // whether or not it owns the record.
        if (m_LibDevice && m_LibDevice->IsSupported(Pid::PID_DEVICE_LABEL))
        {
            luTrace("Request Device Label for %s", static_cast<const char*>(m_UidText.GetValue().utf8_str()));
            SendGet(Pid::PID_DEVICE_LABEL);
        }
        static const uint16_t kSettings[] = {Pid::PID_IDENTIFY_MODE, Pid::PID_PAN_INVERT,    Pid::PID_TILT_INVERT,
                                             Pid::PID_PAN_TILT_SWAP, Pid::PID_DISPLAY_LEVEL, Pid::PID_DISPLAY_INVERT,
                                             Pid::PID_LAMP_ON_MODE,  Pid::PID_LAMP_STATE};
        for (uint16_t pid : kSettings)
            GetIfSupported(pid);
        // A device without a port skips these readings, as does one whose port is in another mode.
        if (m_Port && m_Port->GetRdmMode() == kRdmModeGetAutomatically)
        {
            for (int s = 0; s < m_SensorCount; ++s)
            {
                const uint8_t data = static_cast<uint8_t>(s);
                SendGet(Pid::PID_SENSOR_VALUE, &data, 1);
            }
            static const uint16_t kCounters[] = {Pid::PID_LAMP_HOURS, Pid::PID_LAMP_STRIKES, Pid::PID_DEVICE_HOURS,
                                                 Pid::PID_DEVICE_POWER_CYCLES};
            for (uint16_t pid : kCounters)
                GetIfSupported(pid);
        }
        GetIfSupported(Pid::PID_LOCK_STATE);
        // Loaded means that the requests have been queued, not that they were answered; the values
        // still arrive one by one afterwards.
        m_LoadState = kLoaded;
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// The model record

void poRdmDevice::AttachLibDevice(poRdmLibDevice* record)
{
    // A device is listed in the one record it uses now; it copies what the
    // record holds when told to, not the changes before it came.
    if (m_LibDevice == record)
        return;
    // The old record is left first, so that it can pass to another owner before this device turns
    // to the new one. A null record is accepted and amounts to a plain detach.
    if (m_LibDevice)
        DetachLibDevice();
    m_LibDevice = record;
    // Taking over the current count keeps StatusSecond from treating earlier changes as new.
    m_LibChangesCopied = record ? record->GetChangeCount() : 0;
}

void poRdmDevice::DetachLibDevice()
{
    poRdmLibDevice* record = m_LibDevice;
    if (!record)
        return;
    // Read before RemoveDevice, since the removal may alter the record's owner.
    const bool wasOwner = record->m_Owner == this;
    record->RemoveDevice(this);
    m_LibDevice = nullptr;
    m_IsLibOwner = false;
    // The record is still used after this call, so NoteLeft must not delete it at once.
    poRdmLib::Get().NoteLeft(record);
    // A record that is already filled needs no successor, and neither does one that another device
    // owns.
    if (!wasOwner || record->m_SupportedKnown)
        return;
    // The owner went before the record was filled: a device waiting for
    // it takes over and fills it.
    for (poRdmDevice* device : record->GetDevices())
    {
        // The first waiting device takes over and starts at kFillRecord; the rest go on waiting.
        // Both the record's owner pointer and the device's own flag are set, as the two must
        // agree.
        if (device->m_LoadState == kWaitForRecord)
        {
            record->m_Owner = device;
            device->m_IsLibOwner = true;
            device->m_LoadState = kFillRecord;
            break;
        }
    }
}

// Clears this side only and does not touch the record, which therefore need not be alive any more.
// No successor is chosen here, unlike in DetachLibDevice.
void poRdmDevice::ForgetLibDevice()
{
    m_LibDevice = nullptr;
    m_IsLibOwner = false;
}

// Copies the model data of the record into this device's properties. It runs from StatusSecond, so
// a change in the record can take up to about a second to show.
void poRdmDevice::ApplyLibDevice()
{
    // Cleared before the test for a record, so a device without one does not come back here every
    // second.
    m_LibChanged = false;
    luTrace("Lib device Changed, UID: %s\n", static_cast<const char*>(m_UidText.GetValue().utf8_str()));
    if (!m_LibDevice)
        return;
    m_LibChangesCopied = m_LibDevice->GetChangeCount();
    // A device that waited for the owner to fill the record can now go on and ask for its own
    // values.
    if (m_LoadState == kWaitForRecord)
        m_LoadState = kLoadValues;
    m_Manufacturer.SetValue(m_LibDevice->m_ManufacturerLabel);
    ApplyModeChoices();
    // An empty list leaves the present choices, at first the single "N/A", in place.
    if (m_LibDevice->m_CurveChoices.GetCount() > 0)
        m_DimmerCurve.SetChoices(m_LibDevice->m_CurveChoices);
    m_Type.SetValue(m_LibDevice->m_ModelDescription);
    m_Version.SetValue(m_LibDevice->m_SoftwareVersionLabel);
    m_ProductCategoryText.SetValue(
        poRdmNameTables::Get().GetProductCategoryName(m_LibDevice->m_ProductCategory));
    m_Sensors.SetSensorNames(m_LibDevice->GetSensorNames());
    // One placeholder per manufacturer-specific PID, in the order of the record's list, so a text
    // can be found by the position of its PID.
    m_ManSpecificTexts.Clear();
    for (size_t i = 0; i < m_LibDevice->GetManSpecificPids().size(); ++i)
        m_ManSpecificTexts.Add("-");
    Send(luEVT_PROPERTY_CHANGED);
}

// The caller must have checked m_LibDevice. Value 0 is set first and remains when the record has
// no choices or its personality is not among them; the property becomes editable only when a match
// is found.
void poRdmDevice::ApplyModeChoices()
{
    m_Mode.SetValue(0);
    const wxPGChoices& choices = m_LibDevice->m_ModeChoices;
    if (choices.GetCount() == 0)
        return;
    m_Mode.SetChoices(choices);
    for (unsigned i = 0; i < choices.GetCount(); ++i)
    {
        if (choices.GetValue(i) == m_LibDevice->m_Personality)
        {
            m_Mode.SetValue(m_LibDevice->m_Personality);
            m_Mode.SetFlags(m_Mode.GetFlags() & ~luPROPERTY_READONLY);
            break;
        }
    }
}

// Each output pointer may be null when the caller does not need that part. On false, none of the
// outputs is written.
bool poRdmDevice::GetSensorDefinition(size_t index, wxString* name, int* prefixCode, int* unitCode) const
{
    if (!m_LibDevice || index >= m_LibDevice->GetSensors().size())
        return false;
    const poRdmSensor& sensor = *m_LibDevice->GetSensors()[index];
    if (name)
        *name = sensor.m_Name;
    if (prefixCode)
        *prefixCode = sensor.m_Prefix;
    if (unitCode)
        *unitCode = sensor.m_Unit;
    return true;
}

// ---------------------------------------------------------------------------
// Commands

bool poRdmDevice::RefreshValues(bool releaseRecord)
{
    // The sensor values and any outstanding wait are dropped even when the method then returns
    // false.
    m_Sensors.Clear();
    m_WaitState = kWaitIdle;
    poRdmLibDevice* record = m_LibDevice;
    if (!record)
    {
        luTrace("No LibDevice..\n");
        return false;
    }
    if (m_Status != kStatusOnline)
        return false;
    // Releasing makes the record count as unfilled so that it is read again. The former owner's
    // flag is cleared before the pointer to it is lost; otherwise it would still think itself the
    // owner once another device takes over.
    if (releaseRecord)
    {
        if (record->m_Owner)
            record->m_Owner->m_IsLibOwner = false;
        record->m_Owner = nullptr;
        record->m_SupportedKnown = false;
    }
    ReloadProperties();
    return true;
}

void poRdmDevice::SetIdentify(bool on, int autoOffMilliseconds)
{
    // The technician's: asked in a panel, by selecting the device in the
    // highlight mode, or the end of an identify they timed.
    const poVRKNode::TechnicianCommand command;
    // Each call replaces the timer, so a new identify overrides the auto-off time of an earlier
    // one, and 0 cancels it.
    m_IdentifyTime = autoOffMilliseconds;
    const uint8_t data = on ? 1 : 0;
    SendSet(Pid::PID_IDENTIFY_DEVICE, &data, 1);
}

wxString poRdmDevice::GetDeviceInfoText() const
{
    if (!m_LibDevice)
        return wxString();
    return poRdmInfoTexts::BuildDeviceInfoText(m_LibDevice->IsSupported(Pid::PID_DEVICE_HOURS), m_DeviceHours,
                                               m_LibDevice->IsSupported(Pid::PID_DEVICE_POWER_CYCLES),
                                               m_PowerCycles);
}

wxString poRdmDevice::GetLampInfoText() const
{
    return poRdmInfoTexts::BuildLampInfoText(m_LampHours, m_LampStrikes);
}

wxString poRdmDevice::GetSlotInfoText() const
{
    if (!m_LibDevice)
        return wxString();
    // Looked up once, since support belongs to the model and is the same for every slot line.
    const bool defaults = m_LibDevice->IsSupported(Pid::PID_DEFAULT_SLOT_VALUE);
    wxString text;
    for (const std::unique_ptr<poRdmSlot>& slot : m_LibDevice->GetSlots())
        text += poRdmInfoTexts::BuildSlotLine(slot->m_Offset, slot->m_Label, slot->m_Type, slot->m_LabelId,
                                              defaults, slot->m_Default);
    return text;
}

// The interval is both the time between two requests and the longest wait for a reply, so it has
// to be above 0; -1 stops a running test instead.
void poRdmDevice::StartConnectionTest(int interval)
{
    if (interval == -1)
    {
        m_TestActive = 0;
        return;
    }
    m_TestActive = 1;
    m_TestInterval = interval;
    // Starting with the interval already elapsed lets the step below queue the first request at
    // once instead of one interval later.
    m_TestIntervalTime = interval;
    m_TestReplyTime = 0;
    m_TestSent = 0;
    m_TestReceived = 0;
    m_TestTime = 0;
    m_TestQueued = 0;
    ConnectionTestStep(0);
}

void poRdmDevice::ConnectionTestStep(int milliseconds)
{
    // The device is measured, not the program: while the test's request
    // still waits in the device's queue or its transport's (behind other
    // requests, or other devices of the gateway), the device was not asked
    // yet. A device that cannot be asked (lost) counts from the start.
    const bool asked = m_TestSent > m_TestReceived;
    // A reply time of -1 stops this clock; TakeNextRequest sets it to 0 again with the next
    // request. At an interval of 1000 ms and ticks of 100, the test fails on the tenth tick
    // without a reply.
    if (m_TestReplyTime != -1 && (asked || m_Status != kStatusOnline))
        m_TestReplyTime += milliseconds;
    m_TestTime += milliseconds;
    m_TestIntervalTime += milliseconds;
    if (m_TestReplyTime >= m_TestInterval)
    {
        if (g_Log)
            g_Log->AddEntry(_("RDM Device ") + m_UidText.GetValue() +
                                wxString::Format(_(" Connection Test Failed after %dms, %d Packet(s) Sent"),
                                                 m_TestTime, m_TestSent),
                            this, true);
        m_TestActive = 0;
        return;
    }
    // A new round needs every request so far answered, the interval elapsed and none still queued.
    // The last condition keeps ticks from adding more requests before the transport has taken the
    // first.
    if (m_TestReceived == m_TestSent && m_TestIntervalTime >= m_TestInterval && !m_TestQueued)
    {
        // The connection test is the technician's.
        const poVRKNode::TechnicianCommand command;
        SendGet(Pid::PID_IDENTIFY_DEVICE);
        m_TestQueued = 1;
    }
}

void poRdmDevice::ResetDevice(uint8_t kind)
{
    // The object has to live until SendSet returns, because QueueRequest asks IsRunning while it
    // queues the request and marks it as the technician's.
    const poVRKNode::TechnicianCommand command;
    SendSet(Pid::PID_RESET_DEVICE, &kind, 1);
}

// ---------------------------------------------------------------------------
// Context menu and pool-wide commands

void poRdmDevice::AppendContextMenu(wxMenu* menu)
{
    if (!menu)
        return;
    // Each identifier here needs its case in OnContextMenuCommand, otherwise the entry does
    // nothing.
    menu->Append(poID_RDM_REFRESH_PROPERTIES, _("Refresh Properties"),
                 _("Refresh the properties of the RDM Device(s)"));
    menu->Append(poID_RDM_FULL_DISCOVERY, _("Full Discovery"), _("Do a Full Discovery Routine"));
    menu->Append(poID_RDM_FULL_DISCOVERY_FLUSH, _("Full Discovery and Flush"),
                 _("Do a Full Discovery Routine and remove all existing RDM Devices"));
    menu->Append(poID_RDM_ADDITIONAL_DISCOVERY, _("Additional Discovery"),
                 _("Do an Additional Discovery Routine"));
    menu->Append(poID_RDM_REMOVE_LOST, _("Remove Lost"), _("Remove Lost RDM Devices"));
}

void poRdmDevice::OnContextMenuCommand(wxCommandEvent& command, wxWindow*)
{
    // The commands go to poRdmDeviceCommands and not to this one device. In StartDiscovery the
    // first argument selects full rather than additional discovery, and the second removes the
    // existing devices first.
    switch (command.GetId())
    {
    case poID_RDM_REFRESH_PROPERTIES:
        poRdmDeviceCommands::RefreshProperties();
        break;
    case poID_RDM_FULL_DISCOVERY:
        poRdmDeviceCommands::StartDiscovery(true, false);
        break;
    case poID_RDM_FULL_DISCOVERY_FLUSH:
        poRdmDeviceCommands::StartDiscovery(true, true);
        break;
    case poID_RDM_ADDITIONAL_DISCOVERY:
        poRdmDeviceCommands::StartDiscovery(false, false);
        break;
    case poID_RDM_REMOVE_LOST:
        poRdmDeviceCommands::PurgeLostDevices();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Profile values

std::vector<wxString> poRdmDevice::GetPidFieldValues(int pid) const
{
    // Uses find, because indexing the map would add an empty entry for an unknown PID. Such a PID
    // gives an empty list.
    const auto it = m_ProfileFieldValues.find(pid);
    return it == m_ProfileFieldValues.end() ? std::vector<wxString>() : it->second;
}

bool poRdmDevice::HasPidValue(int pid) const
{
    // Either source is enough: an entry among the field values, even one with no fields, or a text
    // that is not empty.
    return m_ProfileFieldValues.count(pid) != 0 || !GetPidValueText(pid).empty();
}

wxString poRdmDevice::GetPidValueText(int pid) const
{
    const auto it = std::find(m_ProfilePids.begin(), m_ProfilePids.end(), pid);
    // A PID and its text share the same position in two separate lists. The list of texts may be
    // shorter, for example when no value has come yet, so the position is checked against it and
    // the result is then empty.
    const size_t index = static_cast<size_t>(it - m_ProfilePids.begin());
    if (it == m_ProfilePids.end() || index >= m_ProfileValues.GetCount())
        return wxString();
    return m_ProfileValues[index];
}

bool poRdmDevice::IsPidValueRefused(int pid) const
{
    return std::find(m_RefusedProfilePids.begin(), m_RefusedProfilePids.end(), pid) !=
           m_RefusedProfilePids.end();
}
