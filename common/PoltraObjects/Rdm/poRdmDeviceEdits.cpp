// The grid edits of an RDM device: a value the user changed in the grid is
// sent to the device as the SET of its parameter.
#include "common/PoltraObjects/Rdm/poRdmDevice.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Rdm/poRdmNameTables.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceFixtureLink.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Rdm/poRdmPidCodec.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Program/poLog.h"

#include <wx/intl.h>

#include <algorithm>

namespace
{
typedef poRdmPidCodec Pid;
} // namespace

bool poRdmDevice::SendLabel(const wxString& label, wxString* refusal)
{
    std::vector<uint8_t> data;
    return Pid::EncodeLabel(label, &data, refusal) &&
           SendSet(Pid::PID_DEVICE_LABEL, data.data(), data.size());
}

bool poRdmDevice::SendWord(uint16_t pid, unsigned value)
{
    std::vector<uint8_t> data;
    return Pid::EncodeDmxAddress(value, &data) && SendSet(pid, data.data(), data.size());
}

std::vector<uint16_t> poRdmDevice::SettingPids()
{
    std::vector<uint16_t> pids = {Pid::PID_DMX_START_ADDRESS, Pid::PID_DMX_BLOCK_ADDRESS, Pid::PID_DMX_PERSONALITY,
                                  Pid::PID_DEVICE_LABEL};
    for (const OneByteSetting& setting : OneByteSettings())
        pids.push_back(setting.m_Pid);
    return pids;
}

luProperty* poRdmDevice::FindSettingProperty(uint16_t pid)
{
    switch (pid)
    {
    case Pid::PID_DMX_START_ADDRESS:
        return &m_Address;
    case Pid::PID_DMX_BLOCK_ADDRESS:
        return &m_BlockAddress;
    case Pid::PID_DMX_PERSONALITY:
        return &m_Mode;
    case Pid::PID_DEVICE_LABEL:
        return &m_Label;
    default:
        break;
    }
    for (const OneByteSetting& setting : OneByteSettings())
    {
        if (setting.m_Pid == pid)
            return setting.m_Property;
    }
    return nullptr;
}

void poRdmDevice::NoteDeviceValue(uint16_t pid)
{
    if (pid == Pid::PID_DEVICE_INFO)
        pid = Pid::PID_DMX_START_ADDRESS;
    if (luProperty* property = FindSettingProperty(pid))
        m_DeviceValues[pid] = property->GetVariant();
}

void poRdmDevice::NoteAcknowledged(uint16_t pid)
{
    luProperty* property = FindSettingProperty(pid);
    if (!property)
        return;
    const auto sent = m_SentValues.find(pid);
    if (sent != m_SentValues.end())
    {
        // A reading answered between the change and its acknowledgement
        // put the old value back in the grid.
        if (property->GetVariant() != sent->second)
        {
            property->SetVariant(sent->second);
            Send(luEVT_PROPERTY_CHANGED);
        }
        m_SentValues.erase(sent);
        // A reading asked before the change may still be answered after
        // it; the device is asked once more, so that its last answer is
        // what it holds now. The question belongs to the technician's
        // change.
        const poVRKNode::TechnicianCommand command;
        SendGet(pid);
    }
    m_DeviceValues[pid] = property->GetVariant();
}

void poRdmDevice::RejectChange(uint16_t pid, const wxString& why)
{
    m_SentValues.erase(pid);
    wxString name;
    if (luProperty* property = FindSettingProperty(pid))
    {
        name = wxString::Format(_("the change of %s"), wxGetTranslation(property->GetLabel()));
        // The personality the device reported is its mode.
        const auto known = m_DeviceValues.find(pid);
        if (pid == Pid::PID_DMX_PERSONALITY)
            m_Mode.SetValue(m_Personality);
        else if (known != m_DeviceValues.end())
            property->SetVariant(known->second);
        if (std::find(m_ReadBack.begin(), m_ReadBack.end(), pid) == m_ReadBack.end())
            m_ReadBack.push_back(pid);
        Send(luEVT_PROPERTY_CHANGED);
    }
    else if (pid == Pid::PID_RESET_DEVICE)
        name = _("Reset");
    else if (pid == Pid::PID_IDENTIFY_DEVICE)
        name = _("Identify");
    else
        name = wxString::Format("PID %04X", pid);
    if (g_Log)
        g_Log->AddEntry(_("RDM Device ") + m_UidText.GetValue() + ": " + name + " " + why, this, true);
}

void poRdmDevice::DropQueuedSets(const wxString& why)
{
    std::vector<uint16_t> dropped;
    for (auto it = m_Requests.begin(); it != m_Requests.end();)
    {
        if ((*it)->GetCommandClass() == poRdmRequest::kSetCommand)
        {
            dropped.push_back((*it)->GetPid());
            it = m_Requests.erase(it);
        }
        else
            ++it;
    }
    for (uint16_t pid : dropped)
        RejectChange(pid, why);
}

void poRdmDevice::ReadBackRejected()
{
    if (m_ReadBack.empty() || !g_RdmEnabled || m_Status != kStatusOnline)
        return;
    for (uint16_t pid : m_ReadBack)
        SendGet(pid);
    m_ReadBack.clear();
}

std::vector<poRdmDevice::OneByteSetting> poRdmDevice::OneByteSettings()
{
    return {
        {&m_PowerOnSelfTest, Pid::PID_POWER_ON_SELF_TEST, nullptr},
        {&m_PanInvertValue, Pid::PID_PAN_INVERT, "Set Pan Invert\n"},
        {&m_TiltInvertValue, Pid::PID_TILT_INVERT, "Set Tilt Invert\n"},
        {&m_PanTiltSwapValue, Pid::PID_PAN_TILT_SWAP, "Set Pan/Tilt Swap\n"},
        {&m_DimmerCurve, Pid::PID_CURVE, nullptr},
        {&m_DisplayInvertValue, Pid::PID_DISPLAY_INVERT, "Set Display Invert\n"},
        {&m_DisplayLevelValue, Pid::PID_DISPLAY_LEVEL, "Set Display Level\n"},
        {&m_LampStateValue, Pid::PID_LAMP_STATE, "Set Lamp State\n"},
        {&m_LampOnModeValue, Pid::PID_LAMP_ON_MODE, "Set Lamp On Mode\n"},
    };
}

void poRdmDevice::OnPropertyChanged(const wxString& key)
{
    if (key == m_FixtureId.GetNameRef())
    {
        poRdmDeviceFixtureLink(*this).Rematch();
        return;
    }
    wxString refusal;
    {
        // An edit of the technician's in the grid: what it sends is theirs
        // (and not what runs while its message is open).
        const poVRKNode::TechnicianCommand command;
        SendEdit(key, &refusal);
    }
    if (!refusal.empty())
        luPrompt::Get().ShowMessage(nullptr, refusal, _("RDM Device"), wxOK | wxICON_WARNING);
}

void poRdmDevice::SendEdit(const wxString& key, wxString* refusal)
{
    const auto setByte = [this](uint16_t pid, int value)
    {
        const uint8_t data = static_cast<uint8_t>(value);
        SendSet(pid, &data, 1);
    };
    uint16_t pid = 0;
    for (uint16_t setting : SettingPids())
    {
        if (key == FindSettingProperty(setting)->GetNameRef())
            pid = setting;
    }
    if (pid == 0)
        return;
    // An edit that cannot go now is not kept for later: sent when RDM is
    // switched on again or the device is back, it would overwrite what the
    // device holds by then.
    if (!g_RdmEnabled)
    {
        RejectChange(pid, _("did not reach the device: RDM is switched off"));
        return;
    }
    if (m_Status != kStatusOnline)
    {
        RejectChange(pid, _("did not reach the device: the device is lost"));
        return;
    }
    if (luProperty* property = FindSettingProperty(pid))
        m_SentValues[pid] = property->GetVariant();
    // A value that cannot be sent leaves the device as it is: asking it
    // again puts its own value back in the grid.
    if (key == m_Address.GetNameRef())
    {
        if (!SendWord(Pid::PID_DMX_START_ADDRESS, m_Address.GetValue()))
            SendGet(Pid::PID_DMX_START_ADDRESS);
    }
    else if (key == m_BlockAddress.GetNameRef())
    {
        if (!SendWord(Pid::PID_DMX_BLOCK_ADDRESS, m_BlockAddress.GetValue()))
            SendGet(Pid::PID_DMX_BLOCK_ADDRESS);
    }
    else if (key == m_Mode.GetNameRef())
    {
        const int mode = m_Mode.GetValueAsInt();
        luTrace("Mode Value: %d\n", mode);
        setByte(Pid::PID_DMX_PERSONALITY, mode);
        // The device needs time to take the new personality before its
        // footprint, slots and model are read again.
        AddPause(5000);
        ReloadProperties();
    }
    else if (key == m_Label.GetNameRef())
    {
        if (!SendLabel(m_Label.GetValue(), refusal))
            SendGet(Pid::PID_DEVICE_LABEL);
    }
    else
    {
        for (const OneByteSetting& setting : OneByteSettings())
        {
            if (key == setting.m_Property->GetNameRef())
                setByte(setting.m_Pid, setting.m_Property->GetValueAsInt());
        }
    }
}
