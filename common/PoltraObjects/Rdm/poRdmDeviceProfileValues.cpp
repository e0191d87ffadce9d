// Kept apart from the device's own load sequence: a profile sets and reads
// values through the device's queue like a grid edit, checking each value
// before any byte is sent.
#include "common/PoltraObjects/Rdm/poRdmDeviceProfileValues.h"

#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/PoltraObjects/Rdm/poRdmPidCodec.h"
#include "common/RDM/poManSpecificPidValues.h"
#include "common/RDM/poRdmLibManSpecificParameter.h"
#include "common/RDM/poRdmLibManSpecificParameterField.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstdint>

namespace
{
typedef poRdmPidCodec Pid;
} // namespace

bool poRdmDeviceProfileValues::Apply(int pid, const wxString& value, wxString* refusal)
{
    if (pid == Pid::PID_DEVICE_LABEL)
    {
        if (m_Device.m_Label.GetValue() == value)
            return false;
        luTrace("Set Label\n");
        return m_Device.SendLabel(value, refusal);
    }
    if (pid >= Pid::kFirstManufacturerPid && pid <= 0xFFFF)
        return ApplyFields(pid, {value}, refusal);

    const poRdmDevice::OneByteSetting* byteSetting = nullptr;
    const std::vector<poRdmDevice::OneByteSetting> settings = m_Device.OneByteSettings();
    for (const poRdmDevice::OneByteSetting& setting : settings)
    {
        if (setting.m_Pid == pid && setting.m_ProfileTrace)
            byteSetting = &setting;
    }
    if (pid != Pid::PID_DMX_PERSONALITY && pid != Pid::PID_DMX_START_ADDRESS && !byteSetting)
        return false;
    // A number that is not whole or lies outside the setting's range would
    // reach the device as some other value: it is not sent.
    long number = 0;
    if (!Pid::DecodeProfileSetting(pid, value, &number, refusal))
    {
        luTrace("Profile value %s of PID %04X refused\n", static_cast<const char*>(value.utf8_str()), pid);
        return false;
    }
    const auto setByte = [this](uint16_t id, long v, const char* trace)
    {
        luTrace("%s", trace);
        const uint8_t data = static_cast<uint8_t>(v);
        return m_Device.SendSet(id, &data, 1);
    };
    if (pid == Pid::PID_DMX_PERSONALITY)
        return m_Device.m_Mode.GetValueAsInt() != number &&
               setByte(Pid::PID_DMX_PERSONALITY, number, "Set Mode\n");
    if (pid == Pid::PID_DMX_START_ADDRESS)
    {
        if (static_cast<long>(m_Device.m_Address.GetValue()) == number)
            return false;
        luTrace("Set Address\n");
        return m_Device.SendWord(Pid::PID_DMX_START_ADDRESS, static_cast<unsigned>(number));
    }
    return byteSetting->m_Property->GetValueAsInt() != number &&
           setByte(byteSetting->m_Pid, number, byteSetting->m_ProfileTrace);
}

bool poRdmDeviceProfileValues::ApplyFields(int pid, const std::vector<wxString>& values, wxString* refusal)
{
    if (pid < Pid::kFirstManufacturerPid || pid > 0xFFFF || !m_Device.m_LibDevice)
        return false;
    const poRdmManSpecificPid* entry = m_Device.m_LibDevice->FindManSpecificPid(pid);
    if (!entry)
        return false;
    // The fields of its SET as the PID library describes them; without a
    // description, the elements the device itself described.
    const std::vector<int> types = poManSpecificPidValues::SetFieldTypes(*entry);
    const bool fromLibrary = entry->m_Definition && !entry->m_Definition->m_SetRequest.empty();
    std::vector<poManSpecificPidValues::Field> fields;
    for (const int type : types)
    {
        // A SET that carries no data, as the PID's dialog sends it.
        if (type == poRDM_FIELD_NONE)
            return m_Device.SendSet(static_cast<uint16_t>(pid));
        poManSpecificPidValues::Field field;
        field.m_Type = type;
        if (fields.size() < values.size())
            field.m_Text = values[fields.size()];
        fields.push_back(field);
    }
    // Each field gets its own value: one the profile lacks is not made up.
    if (types.empty() || values.size() < fields.size())
    {
        if (refusal)
            *refusal = types.empty() ? wxString(_("the data type of the value is not known"))
                                     : wxString::Format(_("the profile holds %d of the %d values it takes"),
                                                        static_cast<int>(values.size()),
                                                        static_cast<int>(fields.size()));
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!poManSpecificPidValues::BuildRequest(*entry, fromLibrary, fields, &bytes))
        return false;
    return m_Device.SendSet(static_cast<uint16_t>(pid), bytes.data(), bytes.size());
}

void poRdmDeviceProfileValues::Request(int pid)
{
    std::vector<int>& pids = m_Device.m_ProfilePids;
    if (std::find(pids.begin(), pids.end(), pid) != pids.end())
        return;
    pids.push_back(pid);
    m_Device.m_ProfileValues.Add(wxString());
    m_Device.SendGet(static_cast<uint16_t>(pid));
}

bool poRdmDeviceProfileValues::Ask(int pid)
{
    std::vector<int>& pids = m_Device.m_ProfilePids;
    const auto it = std::find(pids.begin(), pids.end(), pid);
    if (it == pids.end())
    {
        pids.push_back(pid);
        m_Device.m_ProfileValues.Add(wxString());
    }
    else if (m_Device.HasPidValue(pid))
        return true;
    std::vector<int>& refused = m_Device.m_RefusedProfilePids;
    refused.erase(std::remove(refused.begin(), refused.end(), pid), refused.end());
    return m_Device.SendGet(static_cast<uint16_t>(pid));
}
