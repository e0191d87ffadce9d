/*
 * Supports a two-port mini node that keeps an LED address besides its ports. Writing goes from
 * SendWriteConfig through BuildConfig, which adds the address to the ordinary node configuration.
 * Answers pass through TakeNodeInfo for name, version and RDM, and ApplyNodeInfo or
 * CompareNodeInfo then handles the LED address itself.
 */
#include "common/PoltraObjects/Network/Models/poVRKNode2Pellow.h"

#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/Program/poBurstLog.h"
#include "common/PoltraObjects/Network/poPortMacro.h"
#include "common/PoltraObjects/Network/Models/poVRKNode2s.h"

#include <wx/intl.h>

#include <algorithm>

using namespace poNodeProtocol;

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode2Pellow, poVRKNodeV2);

poVRKNode2Pellow::poVRKNode2Pellow()
{
    SetGeneration(3);
    HideNodeSettings(poHIDE_ID | poHIDE_LOCK | poHIDE_BACKLIGHT_OFF);
    m_ItemType.SetValue("VRK Poltra Pellow");
    m_OemCode = poOEM_VRK_PELLOW;
    AddNumberedPorts(2);
    m_LedCategory.Init(this, "LED Options");
    AddProperty(&m_LedCategory);
    wxPGChoices choices;
    choices.Add("Status LED", 0);
    m_LedAddress.Init(this, _("LED Address"), choices, wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, 0);
    m_LedAddress.SetRange(0, kLedAddressMaximum);
    AddProperty(&m_LedAddress);
    // The LED setting stands outside the "Port" category: it is no port.
    CreatePortTable();
}

void poVRKNode2Pellow::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, poVRKNode2s::SplitSteps());
}

void poVRKNode2Pellow::BuildConfig(uint8_t message[kConfigSize]) const
{
    std::fill(message, message + kConfigSize, 0);
    NodeInfo info = BuildNodeInfo();
    // The lock setting is hidden on this model, so the message carries 0 for it whatever
    // BuildNodeInfo returned.
    info.m_Lock = 0;
    BuildWriteConfig(info, message);
    // Written after the ordinary fields: address 300 becomes 00 00 01 2C in bytes 90 to 93.
    PutU32(message + kLedAddressOffset, static_cast<uint32_t>(m_LedAddress.GetValue()));
}

void poVRKNode2Pellow::SendWriteConfig()
{
    m_Exchange.BeginWrite();
    uint8_t message[kConfigSize];
    BuildConfig(message);
    SendRequest(message, sizeof(message));
}

bool poVRKNode2Pellow::TakeNodeInfo(const uint8_t* answer, size_t length, bool applyName)
{
    NodeInfo info;
    if (!ParseNodeInfo(answer, length, &info))
        return false;
    // Compared before the name is stored, or an applied name would match itself.
    const bool sameName = info.m_Name == m_Name.GetValue();
    if (applyName)
        m_Name.SetValue(info.m_Name);
    // Guards the unsigned subtraction against short answers; the text is then capped at 54 bytes
    // so that it stops before the LED address. An answer of 60 bytes leaves 24.
    const size_t available = length > kFirmwareOffset ? length - kFirmwareOffset : 0;
    const size_t field = kLedAddressOffset - kFirmwareOffset;
    m_SoftwareVersion.SetValue(GetText(answer + kFirmwareOffset, available < field ? available : field));
    ApplyRdmCapability((info.m_Capabilities & kCapabilityRdm) != 0);
    return sameName;
}

void poVRKNode2Pellow::ApplyNodeInfo(const uint8_t* answer, size_t length)
{
    TakeNodeInfo(answer, length, true);
    if (length < kLedAddressOffset + 4)
        return;
    // Stays unsigned until the range check, so 0xFFFFFFFF is refused and not taken for -1.
    const uint32_t led = GetU32(answer + kLedAddressOffset);
    // A device's answer never opens a message box: an address the setting
    // cannot hold is logged and the show keeps its own.
    if (led > static_cast<uint32_t>(kLedAddressMaximum))
        poBurstLog::RepliesOutOfRange().Add(
            wxString::Format(_("LED address %u out of range"), static_cast<unsigned>(led)), this, GetLogCause());
    else
        m_LedAddress.SetValue(static_cast<int>(led));
}

bool poVRKNode2Pellow::CompareNodeInfo(const uint8_t* answer, size_t length)
{
    // Verifying leaves the name alone, but an answer that parses still refreshes the software
    // version and RDM capability.
    const bool sameName = TakeNodeInfo(answer, length, false);
    const bool sameLed = length >= kLedAddressOffset + 4 &&
                         GetU32(answer + kLedAddressOffset) == static_cast<uint32_t>(m_LedAddress.GetValue());
    return sameName && sameLed;
}
