/*
 * Translates between the show's settings and the switch's configuration message, and turns poll
 * replies into checks and log entries. A poll reply from a switch that is not online starts a
 * verify; its answer is compared with the settings, and on a match the firmware number decides
 * whether the merge ports follow. A read takes the same path but stores the answer instead of
 * comparing it. Both take the firmware text from the answer before that decision, which relies on
 * it. Once the switch is online, poll replies are compared with the stored link states, which the
 * plan view also shows.
 */
#include "common/PoltraObjects/Network/Models/poVRKSwitchV2.h"

#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poSwitchKNPortProperty.h"
#include "common/Program/poBurstLog.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstring>

using namespace poNodeProtocol;

wxIMPLEMENT_DYNAMIC_CLASS(poVRKSwitchV2, poVRKSwitchBase);

namespace
{
// Fields of the switch configuration message after the name; the 16-bit
// ones are little-endian.
constexpr size_t kSwitchLockOffset = 26;
constexpr size_t kFixedOffset = 27;
constexpr size_t kSwitchBacklightOffset = 28;
constexpr size_t kControlVlanOffset = 30;
constexpr size_t kSwitchFirmwareOffset = 32;
constexpr size_t kFirmwareMaximum = 32;
constexpr size_t kFilterTableOffset = 194;

// Writes the low byte first: 513 (0x0201) becomes 0x01, 0x02. Bits above the sixteenth are
// dropped.
void PutLittle(uint8_t* at, unsigned value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
} // namespace

poVRKSwitchV2::poVRKSwitchV2()
{
    // Must come before AddMergePorts(), which passes the generation to each merge port as it
    // initialises it.
    SetGeneration(3);
    // The ID is the switch's serial number: shown, never edited.
    m_Id.SetFlags(luPROPERTY_LIST_COLUMN);
    m_OemCode = 255;
    m_PortMacroCapabilities = 0;
    for (int i = 0; i < kSwitchPorts; ++i)
    {
        poSwitchKNPortProperty* port = new poSwitchKNPortProperty;
        port->Init(this, wxString::Format(_("Port %d"), i + 1), 0, luPROPERTY_NOTIFY_OWNER,
                   wxString::Format("Port %d", i + 1));
        m_SwitchPorts[i] = port;
        m_OwnedPorts.push_back(port);
        AddProperty(port);
    }
    AddMergePorts();
    m_ControlCategory.Init(this, _("Control"));
    AddProperty(&m_ControlCategory);
    m_ControlVlan.Init(this, _("Control VLAN"), "Control VLAN", luPROPERTY_READONLY, 1);
    AddProperty(&m_ControlVlan);
}

void poVRKSwitchV2::SetModel(const wxString& itemType, int portOptions, int lastPortsOptions,
                             bool controlVlan)
{
    m_ItemType.SetValue(itemType);
    // Initialises the ports the constructor made once more, under the same names, so the pointers
    // in m_SwitchPorts stay valid. Indexes 0 to 5 take portOptions; 6 and 7, shown as ports 7 and
    // 8, take lastPortsOptions.
    for (int i = 0; i < kSwitchPorts; ++i)
    {
        m_SwitchPorts[i]->Init(this, wxString::Format(_("Port %d"), i + 1),
                               i < 6 ? portOptions : lastPortsOptions, luPROPERTY_NOTIFY_OWNER,
                               wxString::Format("Port %d", i + 1));
    }
    if (!controlVlan)
    {
        // The hidden flag does more than hide the value: MatchesSwitchConfig() tests it to leave
        // the VLAN out of the comparison.
        m_ControlCategory.SetFlags(luPROPERTY_HIDDEN);
        m_ControlVlan.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED);
    }
}

poSwitchKNPortProperty* poVRKSwitchV2::GetSwitchPort(int index) const
{
    return index >= 0 && index < kSwitchPorts ? m_SwitchPorts[index] : nullptr;
}

wxArrayString poVRKSwitchV2::GetPortSummary() const
{
    wxArrayString lines;
    for (const poSwitchKNPortProperty* port : m_SwitchPorts)
        lines.Add(port->GetLabel() + ": " + port->GetValueAsString());
    return lines;
}

// ---------------------------------------------------------------------------
// Switch configuration message

void poVRKSwitchV2::BuildSwitchConfig(uint8_t message[kConfigSize]) const
{
    std::memset(message, 0, kConfigSize);
    // The last 256 bytes, 194 to 449, start as 0xFF and the rest as zero. Both fills must precede
    // the field and port writes, which they would otherwise erase.
    std::memset(message + kFilterTableOffset, 0xFF, kConfigSize - kFilterTableOffset);
    PutU16(message + 6, NODE_OP_SWITCH_CONFIG);
    PutText(message + kNameOffset, m_Name.GetValue(), kNodeNameMaximum);
    // On the wire 1 is unlocked and 2 is locked. Zero is never sent; in an answer
    // MatchesSwitchConfig() takes it to mean that the switch has no lock.
    message[kSwitchLockOffset] = m_Lock.GetValue() ? 2 : 1;
    message[kFixedOffset] = 8;
    // The switch counts the backlight choices from 0.
    PutLittle(message + kSwitchBacklightOffset, static_cast<unsigned>(std::max(0, GetBacklight() - 1)));
    PutLittle(message + kControlVlanOffset, static_cast<unsigned>(m_ControlVlan.GetValue()));
    for (int i = 0; i < kSwitchPorts; ++i)
        m_SwitchPorts[i]->WriteSwitchConfig(message, i);
}

bool poVRKSwitchV2::ApplySwitchConfig(const uint8_t* answer, size_t length)
{
    // Tested before the first value is set, so a short answer leaves the settings as they were
    // instead of half replaced.
    if (!answer || length < kConfigMinimum)
        return false;
    m_Name.SetValue(GetText(answer + kNameOffset, kNodeNameMaximum));
    m_ControlVlan.SetValue(GetLittle(answer + kControlVlanOffset));
    m_SoftwareVersion.SetValue(GetText(answer + kSwitchFirmwareOffset, kFirmwareMaximum));
    // A hidden lock is set to false whatever the answer holds.
    m_Lock.SetValue(!m_Lock.HasFlag(luPROPERTY_HIDDEN) && answer[kSwitchLockOffset] == 2);
    // The wire values 0 to 5 become the choices 1 to 6. A larger value, or a hidden backlight,
    // leaves the present choice alone.
    const int backlight = GetLittle(answer + kSwitchBacklightOffset);
    if (!m_Backlight.HasFlag(luPROPERTY_HIDDEN) && backlight < 6)
        m_Backlight.SetValue(backlight + 1);
    // The length goes along because an answer of 194 to 449 bytes is accepted although its filter
    // table is absent or cut short.
    for (int i = 0; i < kSwitchPorts; ++i)
        m_SwitchPorts[i]->ReadSwitchConfig(answer, i, length);
    return true;
}

// Comparing also changes the item: the firmware text is taken over, and a lock byte of zero hides
// the lock property. The name, lock, backlight and port settings themselves are left as they are.
bool poVRKSwitchV2::MatchesSwitchConfig(const uint8_t* answer, size_t length)
{
    if (!answer || length < kConfigMinimum)
        return false;
    bool equal = GetText(answer + kNameOffset, kNodeNameMaximum) == m_Name.GetValue();
    if (!m_ControlVlan.HasFlag(luPROPERTY_HIDDEN) &&
        GetLittle(answer + kControlVlanOffset) != static_cast<unsigned>(m_ControlVlan.GetValue()))
        equal = false;
    // Stored before the early return, so the firmware shown is current even when the name or VLAN
    // differs. StartMergePorts() reads it after a match.
    m_SoftwareVersion.SetValue(GetText(answer + kSwitchFirmwareOffset, kFirmwareMaximum));
    if (!equal)
        return false;
    if (answer[kSwitchLockOffset] == 0)
        m_Lock.SetFlags(luPROPERTY_HIDDEN);
    else if (answer[kSwitchLockOffset] != (m_Lock.GetValue() ? 2 : 1))
        return false;
    // Choice 3 matches a wire value of 2; choices 0 and 1 both match 0, just as
    // BuildSwitchConfig() sends them.
    if (GetLittle(answer + kSwitchBacklightOffset) != std::max(0, GetBacklight() - 1))
        return false;
    for (int i = 0; i < kSwitchPorts; ++i)
    {
        if (!m_SwitchPorts[i]->MatchesSwitchConfig(answer, i, length))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Exchanges

void poVRKSwitchV2::ReadConfiguration()
{
    luTrace("Read Verori8RA\n");
    poVRKSwitchBase::ReadConfiguration();
}

void poVRKSwitchV2::SendWriteConfig()
{
    uint8_t message[kConfigSize];
    BuildSwitchConfig(message);
    SendSwitchWrite(message, sizeof(message));
}

bool poVRKSwitchV2::StartMergePorts()
{
    // Step and index are set before the firmware is looked at, even if no port is then asked.
    // ShouldRetryOnTimeout() refuses a repeat at port index 0, so an exchange without merge ports
    // can run out instead of asking again.
    m_Exchange.SetStep(poSTEP_PORTS);
    m_Exchange.SetPortIndex(0);
    const int firmware = FirmwareNumber(m_SoftwareVersion.GetValue());
    // The bound itself is excluded: 211 reads the merge ports, 210 does not. The flags set here
    // lack the hidden one, which the branch below sets.
    if (firmware > kMergeFirmware)
    {
        for (poBasePortProperty* port : m_Ports)
            port->SetFlags(luPROPERTY_NOTIFY_OWNER);
        SendReadPort(0);
        return true;
    }
    // A negative number says nothing about the merge ports, so their flags stay as they are.
    if (firmware >= 0)
    {
        for (poBasePortProperty* port : m_Ports)
            port->SetFlags(luPROPERTY_HIDDEN);
    }
    return false;
}

void poVRKSwitchV2::OnSwitchConfigRead(const uint8_t* answer, size_t length)
{
    // Without merge ports (older firmware) nothing more is asked: the read
    // ends when the request runs out.
    if (OpcodeOf(GetU16(answer + 6)) == NODE_OP_READ_SWITCH && ApplySwitchConfig(answer, length))
        StartMergePorts();
}

void poVRKSwitchV2::OnSwitchConfigVerified()
{
    // Known firmware without merge ports completes the verify successfully at once. With a
    // negative number the exchange stays open at port index 0 and is left to its time-out.
    if (!StartMergePorts() && FirmwareNumber(m_SoftwareVersion.GetValue()) >= 0)
        FinishVerify(true, false);
}

// ---------------------------------------------------------------------------
// Link states

wxString poVRKSwitchV2::GetSwitchPortName(int index) const
{
    const poSwitchKNPortProperty* port = GetSwitchPort(index);
    if (port && !port->GetAlias().empty())
        return port->GetAlias();
    return wxString::Format("Port %d", index + 1);
}

void poVRKSwitchV2::HandleLinkState(const uint8_t* reply, size_t size)
{
    if (m_Status != poITEM_STATUS_ONLINE)
    {
        // A check already running repeats its own request and ends on its
        // own time-out; starting it over on every reply would send the
        // switch a read per reply and never let the check finish.
        const int pending = GetPendingKind();
        if (pending != poEXCHANGE_VERIFY && pending != poEXCHANGE_READ)
            VerifyConfiguration();
        // Leaves before the states are stored, so the first reply after the switch comes online is
        // compared with the last ones seen online.
        return;
    }
    if (!reply || size < kLinkStateOffset + kSwitchPorts ||
        std::memcmp(reply + kLinkStateOffset, m_LinkStates, kSwitchPorts) == 0)
        return;
    // Limits the reported count to the eight states held: 12 becomes 8. States from count on are
    // still stored below, but get no log entry.
    const int count = std::min<int>(reply[kLinkCountOffset], kSwitchPorts);
    const uint8_t* states = reply + kLinkStateOffset;
    // Every state line passes the log's throttle: a faulty switch
    // reporting a thousand changes a second names a few and counts the
    // rest.
    const std::vector<uint32_t> cause = GetLogCause();
    for (int k = 0; k < count; ++k)
    {
        if (states[k] == m_LinkStates[k])
            continue;
        const poSwitchKNPortProperty* port = m_SwitchPorts[k];
        const wxString name = GetSwitchPortName(k);
        const int partner = port->m_LoopPartner;
        // A looped port is logged as a pair. If its partner index names no port, it is logged like
        // an ordinary one.
        if (port->m_Mode == poSwitchKNPortProperty::kTrunkLoop && GetSwitchPort(partner))
        {
            const wxString pair = name + " & " + GetSwitchPortName(partner) + ")";
            // Uses the partner's state from this reply where reported, else the stored one. With
            // ports 1 and 2 looped, going from 3, 3 to 0, 3 logs a failure, and returning to 3, 3
            // logs the recovery. From 0, 0 to 3, 0 logs nothing, as the partner is still down.
            const uint8_t partnerState = partner < count ? states[partner] : m_LinkStates[partner];
            if (states[k] == 0)
                poBurstLog::SwitchPortStates().Add("Loop Failed (" + pair, this, cause);
            else if (partnerState != 0)
                poBurstLog::SwitchPortStates().Add("Loop is Back (" + pair, this, cause);
            continue;
        }
        static const char* const kStates[] = {" Disconnected", " Connected (10MBit)", " Connected (100MBit)",
                                              " Connected (1GB)"};
        // The state is the index into the four texts; a higher one is stored without an entry.
        if (states[k] < 4)
            poBurstLog::SwitchPortStates().Add(name + kStates[states[k]], this, cause);
    }
    // Copied only after the loop, which needs the old states to tell which ports changed.
    std::memcpy(m_LinkStates, states, kSwitchPorts);
}

// ---------------------------------------------------------------------------
// Plan view

wxColour poVRKSwitchV2::GetLinkColour(int index) const
{
    static const wxColour kLinkColours[] = {wxColour(177, 0, 0), wxColour(250, 250, 50),
                                            wxColour(220, 100, 20), wxColour(55, 177, 0)};
    // The index is not checked here and must be 0 to 7. A state of 4 or more yields an invalid
    // colour, since the table has four entries.
    return m_LinkStates[index] < 4 ? kLinkColours[m_LinkStates[index]] : wxColour();
}

int poVRKSwitchV2::CheckPorts(int, int) const
{
    return poPORT_RELATION_NONE;
}
