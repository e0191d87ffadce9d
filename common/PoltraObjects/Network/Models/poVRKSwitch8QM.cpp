/*
 * Models a switch whose name and port settings travel in one message, of which each switch port
 * reads or writes its own part. An accepted or verified configuration moves the exchange on to
 * poSTEP_PORTS, where port reading starts. Cable tests run only while no exchange is pending, and
 * their answers come back through OnGenericReply as a notice. Poll replies feed HandleLinkState,
 * which compares them with the link and loop states kept from the last one and logs the changes.
 */
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"

#include "common/CustomProperties/Port/poSwitchPortProperty.h"
#include "common/Program/poBurstLog.h"

#include <wx/intl.h>

#include <cstring>

using namespace poNodeProtocol;

wxIMPLEMENT_DYNAMIC_CLASS(poVRKSwitch8QM, poVRKSwitchBase);

namespace
{
constexpr size_t kCablePortOffset = 8;
constexpr size_t kCablePairsOffset = 10;

// A pair word: low byte 0xFF and status bits 13-14 clear.
bool IsPairOk(uint16_t word)
{
    // Bits 8-12 and 15 are ignored: 0x1FFF passes, while 0x20FF fails on its status bits.
    return (word & 0x60FF) == 0x00FF;
}

wxString DescribePair(uint16_t word)
{
    // The distance as the switch's tester scales it, in single precision.
    const float metres = static_cast<float>(word & 0xFF) * 0.7861f - 18.862f;
    // Word 0x2064 has status 1 and low byte 100, so 100 * 0.7861 - 18.862 gives "Short circuit at
    // 59.7m". Status 3 is reported without a distance.
    switch ((word >> 13) & 3)
    {
    case 0:
        return wxString::Format(_("Impedance mismatch at %1.1fm"), metres);
    case 1:
        return wxString::Format(_("Short circuit at %1.1fm"), metres);
    case 2:
        return wxString::Format(_("Open cable at %1.1fm"), metres);
    default:
        return _("Unable to Test");
    }
}
} // namespace

poVRKSwitch8QM::poVRKSwitch8QM()
{
    m_ItemType.SetValue("VRK Poltra switch8 QM");
    SetGeneration(2);
    m_Id.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN);
    m_Lock.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    for (int i = 0; i < kSwitchPorts; ++i)
    {
        poSwitchPortProperty* port = new poSwitchPortProperty;
        // The second name stays untranslated, so it does not change with the language.
        port->Init(this, wxString::Format(_("Port %d"), i + 1), wxString::Format("Port %d", i + 1),
                   luPROPERTY_NOTIFY_OWNER);
        // Each index must be filled here, as the loops below use these pointers unchecked;
        // m_OwnedPorts holds the same objects.
        m_SwitchPorts[i] = port;
        m_OwnedPorts.push_back(port);
        AddProperty(port);
    }
    AddMergePorts();
    m_IpAddressText.SetFlags(luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
}

poSwitchPortProperty* poVRKSwitch8QM::GetSwitchPort(int index) const
{
    // Null outside the port range, which StartCableTest uses as its index check.
    return index >= 0 && index < kSwitchPorts ? m_SwitchPorts[index] : nullptr;
}

uint16_t poVRKSwitch8QM::GetLoopWord(int pair) const
{
    return pair >= 0 && pair < kLoopPairs ? m_LoopWords[pair] : 0;
}

wxArrayString poVRKSwitch8QM::GetPortSummary() const
{
    wxArrayString lines;
    for (const poSwitchPortProperty* port : m_SwitchPorts)
        lines.Add(port->GetLabel() + ": " + port->GetValueAsString());
    for (const poBasePortProperty* port : m_Ports)
        lines.Add(port->GetLabel() + ": " + port->GetValueAsString());
    return lines;
}

// ---------------------------------------------------------------------------
// Switch configuration message

void poVRKSwitch8QM::BuildSwitchConfig(uint8_t message[kConfigSize]) const
{
    // Clearing first leaves zeros in the bytes that neither the name nor a port fills.
    std::memset(message, 0, kConfigSize);
    PutU16(message + 6, NODE_OP_SWITCH_CONFIG);
    PutText(message + kNameOffset, m_Name.GetValue(), kNodeNameMaximum);
    for (int i = 0; i < kSwitchPorts; ++i)
        m_SwitchPorts[i]->WriteSwitchConfig(message, i);
}

bool poVRKSwitch8QM::ApplySwitchConfig(const uint8_t* answer, size_t length)
{
    // The length is checked before anything is stored, so a short answer leaves name and ports as
    // they were.
    if (!answer || length < kConfigMinimum)
        return false;
    m_Name.SetValue(GetText(answer + kNameOffset, kNodeNameMaximum));
    for (int i = 0; i < kSwitchPorts; ++i)
        m_SwitchPorts[i]->ReadSwitchConfig(answer, i);
    return true;
}

bool poVRKSwitch8QM::MatchesSwitchConfig(const uint8_t* answer, size_t length)
{
    if (!answer || length < kConfigMinimum ||
        GetText(answer + kNameOffset, kNodeNameMaximum) != m_Name.GetValue())
        return false;
    for (int i = 0; i < kSwitchPorts; ++i)
    {
        if (!m_SwitchPorts[i]->MatchesSwitchConfig(answer, i))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Exchanges

void poVRKSwitch8QM::SendWriteConfig()
{
    uint8_t message[kConfigSize];
    BuildSwitchConfig(message);
    SendSwitchWrite(message, sizeof(message));
}

void poVRKSwitch8QM::OnSwitchConfigRead(const uint8_t* answer, size_t length)
{
    if (!ApplySwitchConfig(answer, length))
        return;
    // The step changes before the request goes out, so that its reply is taken as a port answer.
    // After a refused configuration no port is asked for.
    m_Exchange.SetStep(poSTEP_PORTS);
    SendReadPort(GetPortIndex());
}

void poVRKSwitch8QM::OnSwitchConfigVerified()
{
    m_Exchange.SetStep(poSTEP_PORTS);
    SendReadPort(GetPortIndex());
}

void poVRKSwitch8QM::OnGenericReply(const uint8_t* answer, size_t length, uint32_t sender)
{
    if (OpcodeOf(GetU16(answer + 6)) == NODE_OP_CABLE_TEST)
        ShowCableTestResult(answer, length);
    else
        poVRKNode::OnGenericReply(answer, length, sender);
}

// ---------------------------------------------------------------------------
// Cable test

bool poVRKSwitch8QM::StartCableTest(int portIndex)
{
    if (!GetSwitchPort(portIndex))
        return false;
    // Its answer would be taken for one of the running exchange's.
    if (GetPendingKind() != poEXCHANGE_NONE)
    {
        ShowNotice(_("Test not available right now"), _("Message"));
        return false;
    }
    uint8_t message[kCableTestSize] = {};
    PutU16(message + 6, NODE_OP_CABLE_TEST);
    // The index goes out counted from 0; FormatCableTestResult adds 1 to the answer's port byte
    // for display.
    message[kCablePortOffset] = static_cast<uint8_t>(portIndex);
    return SendRequest(message, sizeof(message));
}

wxString poVRKSwitch8QM::FormatCableTestResult(const uint8_t* answer, size_t length)
{
    // Needs 14 bytes: the two pair words start at byte 10 and take two bytes each. The empty text
    // makes ShowCableTestResult show nothing.
    if (!answer || length < kCablePairsOffset + 4)
        return wxEmptyString;
    const int port = answer[kCablePortOffset] + 1;
    const uint16_t tx = GetLittle(answer + kCablePairsOffset);
    const uint16_t rx = GetLittle(answer + kCablePairsOffset + 2);
    // Must come before the pair checks: 0x2700 has status 1 and low byte 0, so it would otherwise
    // be described as a short circuit at a negative distance.
    if (tx == 0x2700 && rx == 0x2700)
        return wxString::Format(_("Cannot Test Fiber Optic Port %d"), port);
    if (IsPairOk(tx) && IsPairOk(rx))
        return wxString::Format(_("UTP Cable on port %d is OK"), port);
    wxString text = wxString::Format(_("UTP cable has a problem on port %d"), port);
    if (!IsPairOk(tx))
        text += "\n  TX Pair: " + DescribePair(tx);
    if (!IsPairOk(rx))
        text += "\n  RX Pair: " + DescribePair(rx);
    return text;
}

void poVRKSwitch8QM::ShowCableTestResult(const uint8_t* answer, size_t length)
{
    // Network input never waits for the user: the result is a notice.
    const wxString text = FormatCableTestResult(answer, length);
    if (!text.empty())
        ShowNotice(text, _("Test Result"));
}

// ---------------------------------------------------------------------------
// Link and loop states

void poVRKSwitch8QM::GetLoopPair(int pair, int* first, int* second) const
{
    // Pairs are formed from the ports set to loop mode, in port order. With ports 3, 4, 7 and 8 in
    // that mode, pair 0 is 3 and 4, and pair 1 is 7 and 8. A missing partner stays 0.
    int numbers[2] = {0, 0};
    int found = 0;
    for (int k = 0; k < kSwitchPorts; ++k)
    {
        if (m_SwitchPorts[k]->m_Mode != poSwitchPortProperty::kLoop)
            continue;
        if (found / 2 == pair)
            numbers[found % 2] = k + 1;
        ++found;
    }
    *first = numbers[0];
    *second = numbers[1];
}

void poVRKSwitch8QM::HandleLinkState(const uint8_t* reply, size_t size)
{
    if (m_Status != poITEM_STATUS_ONLINE || !reply || size < kPollReplyStates)
        return;
    const uint8_t* links = reply + kLinkStateOffset;
    if (m_FirstReport)
    {
        // The first report has nothing to be compared with, so it only becomes the baseline and
        // logs nothing.
        m_FirstReport = false;
        std::memcpy(m_LinkStates, links, kSwitchPorts);
        for (int w = 0; w < kLoopPairs; ++w)
            m_LoopWords[w] = GetLittle(reply + kLoopWordOffset + 2 * w);
        return;
    }
    // Every state line passes the log's throttle: a faulty switch
    // reporting a thousand changes a second names a few and counts the
    // rest.
    const std::vector<uint32_t> cause = GetLogCause();
    bool loopChanged = false;
    for (int w = 0; w < kLoopPairs; ++w)
    {
        const uint16_t word = GetLittle(reply + kLoopWordOffset + 2 * w);
        if (word == m_LoopWords[w])
            continue;
        loopChanged = true;
        m_LoopWords[w] = word;
        int first = 0;
        int second = 0;
        GetLoopPair(w, &first, &second);
        // Bit 0x10 wins over the failure bits: 0x13 logs only the return, while 0x03 logs a
        // failure for both ports. A change to 0 logs nothing, yet still counts as a loop change.
        if (word & 0x10)
            poBurstLog::SwitchPortStates().Add(wxString::Format("Loop is Back (Port %d & %d)", first, second), this, cause);
        else
        {
            if (word & 0x01)
                poBurstLog::SwitchPortStates().Add(wxString::Format("Loop Failed (Port %d)", first), this, cause);
            if (word & 0x02)
                poBurstLog::SwitchPortStates().Add(wxString::Format("Loop Failed (Port %d)", second), this, cause);
        }
    }
    // A loop change says all there is to say; its link changes are only
    // kept.
    for (int k = 0; k < kSwitchPorts && !loopChanged; ++k)
    {
        if (links[k] == m_LinkStates[k])
            continue;
        const wxString alias = m_SwitchPorts[k]->GetAlias();
        const wxString name = alias.empty() ? wxString::Format("Port %d", k + 1) : alias;
        poBurstLog::SwitchPortStates().Add(name + (links[k] ? " is connected" : " is disconnected"), this, cause);
    }
    // Stored only after the comparison, and also when a loop change held back the link lines, so
    // the next report does not log those changes late.
    std::memcpy(m_LinkStates, links, kSwitchPorts);
}

wxColour poVRKSwitch8QM::GetLinkColour(int index) const
{
    // The index must be a valid switch port, as it is not checked here; a state other than 0 is
    // green.
    return m_LinkStates[index] ? wxColour(55, 177, 0) : wxColour(177, 0, 0);
}
