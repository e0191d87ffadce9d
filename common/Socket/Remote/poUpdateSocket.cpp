#include "common/Socket/Remote/poUpdateSocket.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/object/luTrace.h"
#include "Platform/luIpv4Address.h"
#include "Platform/luReadWatch.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItemIndex.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace
{
const char kBusyMessage[] = "Busy updating. Please wait for the update process to finish!";
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(poUpdateSocket, wxEvtHandler)
    EVT_TIMER(poUpdateSocket::kTimerId, poUpdateSocket::OnTimer)
    EVT_TIMER(poUpdateSocket::kQuietTimerId, poUpdateSocket::OnQuietTimer)
wxEND_EVENT_TABLE()
// clang-format on

poUpdateSocket::poUpdateSocket(wxWindow* frame, int id, uint16_t port)
    : m_Frame(frame), m_Id(id), m_Timer(this, kTimerId), m_QuietTimer(this, kQuietTimerId),
      m_Pass(_("Update-protocol datagrams came faster than the program could take them: %llu dropped"),
             kMostPerPass)
{
    // In a flood, the target of a run is handled whatever else floods; a
    // scan's answers once a window from each device, so that no few
    // flooders take them all; then what the show's items send.
    m_Pass.SetAwaited([this](uint32_t sender) { return IsAwaited(sender); });
    m_Pass.SetAwaitedOnce([this](uint32_t) { return m_State == UPDATE_SCANNING; });
    m_Pass.SetWanted(
        [](uint32_t sender)
        {
            const poNetworkItemIndex* index = poNetworkItemIndex::Of(g_Pool);
            return index && !index->AtAddress(sender).empty();
        });
    if (!m_Socket.Open())
        ShowMessage("socket error", "Message");
    else
    {
        if (!m_Socket.SetBroadcast(true))
            ShowMessage("ip broadcast failed", "Message");
        if (!m_Socket.SetReuseAddress(true))
            ShowMessage("ip reuse failed", "Message");
        if (!m_Socket.Bind(luIpv4Address::kAny, port))
        {
            luTrace("Update socket: port %u cannot be opened\n", static_cast<unsigned>(port));
            m_Socket.Close();
        }
        // Answers are timed by when they arrived, not when the GUI thread
        // came to read them. Without stamps the time of reading counts.
        // A flood arriving while the window is busy waits in a queue large
        // enough to keep the answers among it.
        else
        {
            m_Socket.SetArrivalStamps(true);
            m_Socket.SetReceiveBufferSize(luUdpSocket::kLargeReceiveBuffer);
        }
    }
    if (m_Socket.IsOpen())
    {
        // Read as soon as a datagram waits, on the GUI thread.
        m_Watch = std::make_unique<luReadWatch>(
            m_Socket.GetHandle(),
            [this]
            {
                ProcessWaiting();
                // Progress shown in windows is finished when idle.
                wxWakeUpIdle();
                return m_Pass.LastPassDone();
            },
            static_cast<int>(poReceivePass::kRestMilliseconds));
    }
    FollowJob();
}

poUpdateSocket::~poUpdateSocket()
{
    m_Timer.Stop();
    m_QuietTimer.Stop();
}

void poUpdateSocket::SetTimerRunning(bool running)
{
    m_TimerAllowed = running;
    FollowJob();
}

void poUpdateSocket::FollowJob()
{
    const bool job = m_State != UPDATE_IDLE || m_NextState != UPDATE_IDLE;
    const bool wanted = m_TimerAllowed && (job || !m_Watch || !m_Watch->CanWatch());
    if (wanted && !m_Timer.IsRunning())
        m_Timer.Start(kTimerInterval);
    else if (!wanted && m_Timer.IsRunning())
        m_Timer.Stop();
    if (!m_TimerAllowed)
        m_QuietTimer.Stop();
    else if (!m_QuietTimer.IsRunning())
        StartQuietTimer();
}

void poUpdateSocket::StartScan(int passes)
{
    if (m_State != UPDATE_IDLE)
        return;
    m_State = UPDATE_SCANNING;
    m_Retries = passes;
    m_Wait = 0;
    FollowJob();
}

// ---------------------------------------------------------------------------
// Sending

bool poUpdateSocket::SendTo(const uint8_t* data, size_t size, uint32_t address, uint16_t port)
{
    if (m_Socket.SendTo(data, size, address, port))
        return true;
    luTrace("Write Datagram Socket Failed.<%d>\n", errno);
    return false;
}

void poUpdateSocket::Send(const std::vector<uint8_t>& request, uint32_t address)
{
    if (m_Sender)
        m_Sender(request.data(), request.size(), address);
    else
        SendTo(request.data(), request.size(), address, m_NodePort);
}

void poUpdateSocket::SendBlock(uint32_t address)
{
    // Taken before the send: a node on this host may answer before the
    // send returns.
    m_BlockSentAt = Now();
    Send(poUpdateProtocol::BuildWrite(m_Image.GetData(), m_Image.GetSize(), m_Offset), address);
}

int64_t poUpdateSocket::Now() const
{
    if (m_Clock)
        return m_Clock();
    // The clock of the system's arrival stamps. A step of it while a block
    // is out mistimes that one answer: dropped, the block goes again.
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

std::vector<uint32_t> poUpdateSocket::GetInterfaceBroadcasts() const
{
    return m_BroadcastSource ? m_BroadcastSource() : std::vector<uint32_t>();
}

void poUpdateSocket::SendToAllTargets(const std::vector<uint8_t>& request, int count)
{
    for (int i = 0; i < count; ++i)
        Send(request, kWideBroadcast);
    for (uint32_t broadcast : GetInterfaceBroadcasts())
    {
        for (int i = 0; i < count; ++i)
            Send(request, broadcast);
    }
}

// ---------------------------------------------------------------------------
// The run's steps

void poUpdateSocket::Step()
{
    switch (m_State)
    {
    case UPDATE_IDLE:
        m_CurrentNode = nullptr;
        if (m_NextState != UPDATE_IDLE)
        {
            m_State = m_NextState;
            m_NextState = UPDATE_IDLE;
            m_Retries = 3;
        }
        break;
    case UPDATE_SCANNING:
        if (m_Retries > 0)
        {
            --m_Retries;
            m_Wait = 0;
            const std::vector<uint8_t> query = poUpdateProtocol::BuildQuery();
            Send(query, kWideBroadcast);
            for (uint32_t broadcast : GetInterfaceBroadcasts())
            {
                luTrace("%s\n", static_cast<const char*>(luIpv4Address::ToText(broadcast).utf8_str()));
                Send(query, broadcast);
            }
        }
        else
            m_State = UPDATE_IDLE;
        break;
    case UPDATE_SET_IP:
        SendSetIp(m_NewAddress, m_NewMask, m_NewGateway);
        m_State = UPDATE_IDLE;
        break;
    case UPDATE_CHOOSE_FIRMWARE:
        ChooseFirmware();
        break;
    case UPDATE_IP_DIALOG:
        ShowIpDialog();
        break;
    default:
        StepFirmware();
        break;
    }
}

void poUpdateSocket::StepFirmware()
{
    switch (m_State)
    {
    case UPDATE_READY:
        if (!m_CurrentNode)
            m_State = UPDATE_IDLE;
        else if (m_CurrentNode->GetIpAddress() != 0)
        {
            m_Target = m_CurrentNode->GetIpAddress();
            m_State = UPDATE_CHECK_PLATFORM;
            SendQuery(m_Target);
            m_Wait = 10;
            m_Retries = 2;
        }
        else
        {
            // Nothing can reach a node without an address: it is skipped,
            // and the run goes on.
            const wxString name = m_CurrentNode->GetName();
            NextNode();
            ShowMessage(wxString::Format(_("'%s' has no IP address and is not updated."), name), "Message");
        }
        break;
    case UPDATE_CHECK_PLATFORM:
        if (m_Retries > 0)
        {
            --m_Retries;
            SendQuery(m_Target);
            m_Wait = 10;
        }
        else
            Fail("unable to connect to device");
        break;
    case UPDATE_CONNECTING:
        if (m_Retries > 0)
        {
            --m_Retries;
            SendConnect(m_Target);
        }
        else
            Fail("unable to connect to device");
        break;
    case UPDATE_CONNECTED:
        SendErase(m_Target);
        m_Retries = 20;
        m_State = UPDATE_ERASING;
        break;
    case UPDATE_ERASING:
        if (m_Retries > 0)
        {
            --m_Retries;
            m_Wait = 10;
            SendErase(m_Target);
        }
        else
            Fail("unable to erase the device");
        break;
    case UPDATE_WRITING:
        // A quiet time ends here at the latest, should the short timer be
        // late or kept stopped.
        if (m_QuietUntil >= 0)
            ProcessDue();
        else if (m_Retries > 0)
        {
            --m_Retries;
            m_Resent = true;
            SendBlock(m_Target);
            m_Wait = 10;
        }
        else
            Fail("unable to write to the device");
        break;
    case UPDATE_RESTARTED:
        m_State = UPDATE_WAIT_DEVICE;
        m_Elapsed = 0;
        SendQuery(m_Target);
        break;
    case UPDATE_WAIT_DEVICE:
        m_Elapsed += kTimerInterval;
        if (m_Elapsed > kRestartTimeout)
        {
            const wxString message = _("The device did not come back after its reset.");
            if (IsAlive(m_CurrentNode))
                SetNote(m_CurrentNode, message);
            Fail(message);
        }
        else if (m_Elapsed > 1000)
            SendQuery(m_Target);
        break;
    case UPDATE_DISCONNECTING:
        // The reset is repeated while its retries last; a device that
        // restarted without answering is then waited for all the same.
        if (m_Retries > 0)
        {
            --m_Retries;
            SendReset(m_Target);
            m_Wait = 10;
        }
        else
            m_State = UPDATE_RESTARTED;
        break;
    default:
        m_State = UPDATE_IDLE;
        break;
    }
}

void poUpdateSocket::Fail(const wxString& message)
{
    // The node keeps the text of the step that failed; it is no longer
    // worked on, so the next operation's texts do not go to it.
    m_State = UPDATE_IDLE;
    m_CurrentNode = nullptr;
    m_QuietUntil = -1;
    ShowMessage(message, "Message");
}

wxString poUpdateSocket::GetStatusText() const
{
    switch (m_State)
    {
    case UPDATE_SCANNING:
        return "Scanning for devices";
    case UPDATE_READY:
        return "Ready";
    case UPDATE_CHECK_PLATFORM:
        return "Check Platform";
    case UPDATE_CONNECTING:
    case UPDATE_CONNECTED:
        return "Connecting";
    case UPDATE_ERASING:
        return "Erasing";
    case UPDATE_WRITING:
    {
        const unsigned size = GetImageSize();
        return wxString::Format("Writing %u%%", size ? m_Offset * 100u / size : 0u);
    }
    case UPDATE_DISCONNECTING:
        return "Disconnecting";
    default:
        return wxString();
    }
}

// ---------------------------------------------------------------------------
// The firmware run

void poUpdateSocket::UpdateFirmware()
{
    if (m_State != UPDATE_IDLE)
    {
        ShowMessage(kBusyMessage, "Message");
        return;
    }
    FillQueue();
    if (m_Queue.empty())
    {
        ShowMessage("No Device Selected", "Update Firmware");
        return;
    }
    const wxString type = m_Queue.front()->GetItemType();
    const size_t before = m_Queue.size();
    std::deque<poVRKNode*> sameType;
    for (poVRKNode* node : m_Queue)
    {
        if (node->GetItemType() == type)
            sameType.push_back(node);
    }
    m_Queue.swap(sameType);
    if (m_Queue.size() != before)
        ShowMessage("Various Node types are selected. Only the '" + type + "' will be updated.", "Warning",
                    wxICON_WARNING);
    m_NextState = UPDATE_CHOOSE_FIRMWARE;
    StartScan(2);
}

void poUpdateSocket::ChooseFirmware()
{
    if (m_Queue.empty())
    {
        m_State = UPDATE_IDLE;
        return;
    }
    poVRKNode* node = m_Queue.front();
    m_Queue.pop_front();
    // Idle while the dialog is open: nested ticks do nothing.
    m_State = UPDATE_IDLE;
    if (!IsAlive(node))
        return;
    const wxString path = luPrompt::Get().SelectFile(m_Frame, "Select new Firmware for the " + node->GetItemType(),
                                                     wxString(), m_FirmwarePath, "Firmware (*dfu)|*dfu",
                                                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    m_FirmwarePath = path;
    m_Offset = 0;
    switch (m_Image.Load(path))
    {
    case poFirmwareImage::LoadResult::CannotOpen:
        return;
    case poFirmwareImage::LoadResult::Wrong:
        ShowMessage("Firmware File is wrong", "Error", wxICON_ERROR);
        return;
    case poFirmwareImage::LoadResult::Accepted:
        break;
    }
    // The node may have gone while the dialog was open; a busy machine
    // (an operation started meanwhile) is not taken over.
    if (!IsAlive(node) || m_State != UPDATE_IDLE)
        return;
    m_Warned = false;
    std::copy(m_Image.GetEraseValue(), m_Image.GetEraseValue() + 4, m_EraseValue);
    m_CurrentNode = node;
    m_SavedNote = GetNote(node);
    m_State = UPDATE_READY;
}

void poUpdateSocket::CheckPlatform(const uint8_t* data, size_t size)
{
    poUpdateProtocol::QueryReply reply;
    if (!poUpdateProtocol::ReadQueryReply(data, size, &reply))
        return;
    const uint8_t* platform = m_Image.GetPlatformBytes();
    if (platform[0] == reply.m_PlatformBytes[0] && platform[1] == reply.m_PlatformBytes[1])
    {
        std::copy(m_Image.GetEraseValue(), m_Image.GetEraseValue() + 4, m_EraseValue);
        m_Offset = 0;
        m_State = UPDATE_CONNECTING;
        SendConnect(m_Target);
        m_Retries = 30;
        return;
    }
    m_State = UPDATE_READY;
    if (IsAlive(m_CurrentNode))
    {
        // With the notice, so that the views drop it from their selection.
        m_CurrentNode->SetSelected(false, true, 0);
        SetNote(m_CurrentNode, m_SavedNote);
    }
    NextNode();
    if (!m_Warned)
    {
        m_Warned = true;
        ShowMessage("Some of the devices are not updated because the selected firmware is not suitable for them.",
                    "Message");
    }
}

void poUpdateSocket::OnWriteAcknowledged(int64_t arrival)
{
    // While quiet no block is out: this is a copy of the acknowledgement,
    // or a late answer to a block already counted.
    if (m_QuietUntil >= 0)
    {
        if (arrival >= m_AcknowledgedAt)
            m_CopySeen = true;
        return;
    }
    // One that arrived before the block went out answers an earlier send.
    if (arrival < m_BlockSentAt)
        return;
    // After the first block the long quiet time shows whether the node
    // sends copies, even late ones.
    const bool first = m_Offset == 0;
    const bool last = m_Offset + poUpdateProtocol::kBlockSize >= GetImageSize();
    m_AcknowledgedAt = arrival;
    m_CopySeen = false;
    m_QuietUntil = arrival + (m_Resent || first || last ? kLongQuietMicros : kQuietMicros);
    // No tick repeats a block while quiet; a tick after the quiet time
    // sends the next one, should the short timer not have.
    m_Wait = 0;
    StartQuietTimer();
}

void poUpdateSocket::EndQuietTime()
{
    m_QuietUntil = -1;
    // After a block that went out twice, a second acknowledgement may
    // answer the other send: only one that went out once tells about
    // copies.
    if (!m_Resent)
    {
        if (m_CopySeen)
            m_NodeDoubles = true;
        else if (m_NodeDoubles)
        {
            // A node that sends copies sent none this time: what counted
            // may itself be a copy, come late, of the acknowledgement
            // before, while this block was lost on its way. It goes again
            // (the node writes the same bytes twice) and its next
            // acknowledgement is taken alone; moving on could leave it
            // unwritten. A node that stops sending copies has each block
            // sent twice from then on: slower, never wrong.
            m_Resent = true;
            SendBlock(m_Target);
            m_Wait = 10;
            return;
        }
    }
    m_Resent = false;
    m_Offset += static_cast<unsigned>(poUpdateProtocol::kBlockSize);
    if (m_Offset < GetImageSize())
    {
        SendBlock(m_Target);
        m_Retries = 5;
        m_Wait = 20;
    }
    else
    {
        m_State = UPDATE_DISCONNECTING;
        SendReset(m_Target);
        m_Retries = 2;
        m_Wait = 10;
    }
}

void poUpdateSocket::NextNode()
{
    if (IsAlive(m_CurrentNode))
        SetNote(m_CurrentNode, m_SavedNote);
    while (!m_Queue.empty() && !IsAlive(m_Queue.front()))
        m_Queue.pop_front();
    if (!m_Queue.empty())
    {
        m_CurrentNode = m_Queue.front();
        m_Queue.pop_front();
        m_SavedNote = GetNote(m_CurrentNode);
        m_State = UPDATE_READY;
        return;
    }
    m_State = UPDATE_IDLE;
    m_CurrentNode = nullptr;
}

// ---------------------------------------------------------------------------
// IP settings

void poUpdateSocket::SetIpAddress()
{
    if (m_State != UPDATE_IDLE)
    {
        ShowMessage(kBusyMessage, "Message");
        return;
    }
    FillQueue();
    if (m_Queue.empty())
    {
        ShowMessage("No Device Selected", "Set IP");
        return;
    }
    m_NextState = UPDATE_IP_DIALOG;
    StartScan(10);
}

void poUpdateSocket::ShowIpDialog()
{
    while (!m_Queue.empty() && !IsAlive(m_Queue.front()))
        m_Queue.pop_front();
    if (m_Queue.empty())
    {
        m_State = UPDATE_IDLE;
        return;
    }
    m_State = UPDATE_IDLE;
    const poVRKNode* first = m_Queue.front();
    const IpSettings settings =
        m_IpQuestion ? m_IpQuestion(m_Frame, first->GetIpAddress(), first->m_UpdateMask, first->m_UpdateGateway)
                     : IpSettings();
    if (!settings.m_Ok || m_State != UPDATE_IDLE)
        return;
    if (settings.m_Static)
    {
        if (settings.m_Address == 0 || settings.m_Mask == 0)
        {
            m_Queue.clear();
            ShowMessage("Invalid Address", "Warning");
            return;
        }
        const wxString misfit = CheckAddressRange(settings.m_Address, settings.m_Mask);
        if (!misfit.empty())
        {
            m_Queue.clear();
            ShowMessage(misfit, "Warning");
            return;
        }
        m_NewAddress = settings.m_Address;
        m_NewMask = settings.m_Mask;
        m_NewGateway = settings.m_Gateway;
    }
    else
    {
        m_NewAddress = 0;
        m_NewMask = 0;
        m_NewGateway = 0;
    }
    m_NextState = UPDATE_SET_IP;
    StartScan(10);
}

wxString poUpdateSocket::CheckAddressRange(uint32_t first, uint32_t mask) const
{
    uint32_t count = 0;
    for (const poVRKNode* node : m_Queue)
    {
        if (IsAlive(node) && node->m_UpdateDeviceNumber != 0)
            ++count;
    }
    if (count == 0)
        return wxString();
    const uint32_t network = first & mask;
    const uint32_t broadcast = network | ~mask;
    const uint64_t last = uint64_t(first) + count - 1;
    if (first == network || last >= broadcast)
        return wxString::Format(_("The addresses %s to %s for %u devices do not fit into the network %s with "
                                  "the mask %s. Nothing was sent."),
                                luIpv4Address::ToText(first), luIpv4Address::ToText(static_cast<uint32_t>(last)),
                                count, luIpv4Address::ToText(network), luIpv4Address::ToText(mask));
    return wxString();
}

bool poUpdateSocket::SendSetIp(uint32_t address, uint32_t mask, uint32_t gateway)
{
    if (m_State != UPDATE_IDLE && m_State != UPDATE_SET_IP)
        return false;
    const bool isStatic = address != 0;
    // The device numbers may have changed with the last scan: the range is
    // checked again, and nothing goes out when it no longer fits.
    const wxString misfit = isStatic ? CheckAddressRange(address, mask) : wxString();
    if (!misfit.empty())
    {
        m_Queue.clear();
        m_State = UPDATE_IDLE;
        ShowMessage(misfit, "Warning");
        return false;
    }
    uint32_t next = address;
    for (poVRKNode* node : m_Queue)
    {
        if (!IsAlive(node) || node->m_UpdateDeviceNumber == 0)
            continue;
        const uint32_t sent = isStatic ? next++ : 0;
        SendToAllTargets(poUpdateProtocol::BuildSetIp(node->m_UpdateDeviceNumber, node->m_UpdatePlatform, sent,
                                                      mask, gateway),
                         2);
        node->SetIpAddress(sent);
        node->Send(luEVT_PROPERTY_CHANGED);
    }
    m_Queue.clear();
    m_State = UPDATE_IDLE;
    return true;
}

// ---------------------------------------------------------------------------
// Helpers

void poUpdateSocket::FillQueue()
{
    m_Queue.clear();
    if (!g_Pool)
        return;
    luObjectWithPropertiesPool selected;
    g_Pool->QuerySelectedInto(&selected, "GenericDescription==Network Item");
    for (luObjectWithProperties* object : selected)
    {
        if (poVRKNode* node = dynamic_cast<poVRKNode*>(object))
            m_Queue.push_back(node);
    }
}

bool poUpdateSocket::IsAlive(const poVRKNode* node) const
{
    return node && g_NetworkItemList && g_NetworkItemList->Contains(node);
}

void poUpdateSocket::SetNote(poVRKNode* node, const wxString& note)
{
    if (luStringProperty* property = dynamic_cast<luStringProperty*>(node->FindPropertyByLabel("Note")))
        property->SetValue(note);
    node->Send(luEVT_PROPERTY_CHANGED);
}

wxString poUpdateSocket::GetNote(const poVRKNode* node) const
{
    return node->GetValueStringByLabel("Note");
}

void poUpdateSocket::ShowMessage(const wxString& message, const wxString& caption, long style)
{
    luPrompt::Get().ShowMessage(m_Frame, message, caption, wxOK | wxCENTRE | style);
}
