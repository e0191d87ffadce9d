// The update socket's receiving and its timers: the replies it reads and
// what each does to the run, the tick that steps the run, and the quiet
// timer that sends a node's next block when its quiet time is over.
#include "common/Socket/Remote/poUpdateSocket.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "Platform/luReadWatch.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poNetworkItemIndex.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <wx/app.h>

#include <algorithm>
#include <memory>

// ---------------------------------------------------------------------------
// Receiving

int poUpdateSocket::ProcessWaiting()
{
    if (!m_Socket.IsOpen())
        return 0;
    uint8_t buffer[poUpdateProtocol::kReceiveSize];
    luUdpSocket::Datagram datagram;
    int64_t arrival = 0;
    // The nodes a scan's answers add reach the lists as one bulk update.
    luPoolBatch batch(g_Pool);
    const poReceivePass::Outcome outcome =
        m_Pass.Run([&] { return ReadWaiting(buffer, sizeof(buffer), &datagram, &arrival); },
                   [&] { HandleDatagram(buffer, datagram.m_Size, datagram.m_Source, arrival); },
                   [&] { return datagram.m_Source; });
    return static_cast<int>(outcome.m_Handled);
}

bool poUpdateSocket::ReadWaiting(uint8_t* buffer, size_t size, luUdpSocket::Datagram* datagram, int64_t* arrival)
{
    if (m_Socket.ReadWaiting(buffer, size, datagram) != luReceiveStatus::Received)
        return false;
    if (m_Clock)
    {
        // The system's stamps are on another clock than the one given.
        const int64_t given = m_ArrivalClock ? m_ArrivalClock(datagram->m_Source, datagram->m_SourcePort) : -1;
        *arrival = given >= 0 ? given : Now();
    }
    else
        *arrival = datagram->m_HasArrival ? datagram->m_Arrival : Now();
    return true;
}

void poUpdateSocket::HandleDatagram(const uint8_t* data, size_t size, uint32_t sender, int64_t arrival)
{
    uint16_t opcode = 0;
    if (!poUpdateProtocol::ReadHeader(data, size, &opcode))
        return;
    const bool fromTarget = sender == m_Target;
    switch (opcode)
    {
    case poUpdateProtocol::kOpQueryReply:
        OnQueryReply(sender, data, size);
        break;
    case poUpdateProtocol::kOpConnectReply:
        if (m_State == UPDATE_CONNECTING && fromTarget)
        {
            m_State = UPDATE_CONNECTED;
            m_Wait = 50;
        }
        break;
    case poUpdateProtocol::kOpEraseReply:
    case poUpdateProtocol::kOpEraseReplyToo:
        if (m_State == UPDATE_ERASING && fromTarget)
        {
            m_Offset = 0;
            m_State = UPDATE_WRITING;
            m_Resent = false;
            m_QuietUntil = -1;
            m_NodeDoubles = false;
            SendBlock(m_Target);
            m_Retries = 20;
            m_Wait = 10;
        }
        break;
    case poUpdateProtocol::kOpWriteReply:
    case poUpdateProtocol::kOpWriteReplyToo:
        if (m_State == UPDATE_WRITING && fromTarget)
            OnWriteAcknowledged(arrival == kArrivedNow ? Now() : arrival);
        break;
    case poUpdateProtocol::kOpResetReply:
        if (m_State == UPDATE_DISCONNECTING && fromTarget)
        {
            m_State = UPDATE_RESTARTED;
            m_Offset = 0;
        }
        break;
    default:
        break;
    }
}

void poUpdateSocket::OnQueryReply(uint32_t sender, const uint8_t* data, size_t size)
{
    switch (m_State)
    {
    case UPDATE_IDLE:
        RecordDevice(sender, data, size);
        break;
    case UPDATE_SCANNING:
        if (RecordDevice(sender, data, size))
            ++m_ScanAnswers[sender];
        break;
    case UPDATE_CHECK_PLATFORM:
        if (sender == m_Target)
            CheckPlatform(data, size);
        break;
    case UPDATE_WAIT_DEVICE:
    {
        // Only the device being updated ends the wait; others are recorded
        // as at any other time.
        poUpdateProtocol::QueryReply reply;
        if (sender != m_Target)
            RecordDevice(sender, data, size);
        else if (poUpdateProtocol::ReadQueryReply(data, size, &reply))
        {
            if (IsAlive(m_CurrentNode))
            {
                m_CurrentNode->SetSoftwareVersion(reply.m_Firmware);
                m_CurrentNode->Send(luEVT_PROPERTY_CHANGED);
            }
            NextNode();
        }
        break;
    }
    default:
        break;
    }
}

bool poUpdateSocket::IsAwaited(uint32_t sender) const
{
    // A run awaits its target's answers (a scan one from each device:
    // SetAwaitedOnce).
    return m_State != UPDATE_IDLE && m_State != UPDATE_SCANNING && sender == m_Target;
}

poVRKNode* poUpdateSocket::RecordDevice(uint32_t sender, const uint8_t* data, size_t size)
{
    poUpdateProtocol::QueryReply reply;
    if (!poUpdateProtocol::ReadQueryReply(data, size, &reply) || !g_Pool)
        return nullptr;
    // A model name that names no node type changes nothing, not even a
    // node that has the sender's address. A node is made only for an
    // address the show has none at.
    const wxString type = "VRK " + reply.m_Model;
    if (!poNetworkItemFactory::IsTypeOf(type, CLASSINFO(poVRKNode)))
        return nullptr;
    const auto record = [&](poVRKNode* node)
    {
        node->SetSoftwareVersion(reply.m_Firmware);
        node->SetIpAddress(sender);
        node->m_UpdateMask = reply.m_Mask;
        node->m_UpdateGateway = reply.m_Gateway;
        node->m_UpdatePlatform = reply.m_Platform;
        node->m_UpdateDeviceNumber = reply.m_DeviceNumber;
    };
    poVRKNode* node = FindNodeByIp(sender);
    if (node)
        record(node);
    else
    {
        node = static_cast<poVRKNode*>(poNetworkItem::CreateReceived(
            sender,
            [&]() -> poNetworkItem*
            {
                std::unique_ptr<poNetworkItem> item(poNetworkItemFactory::CreateNetworkItemByType(type));
                poVRKNode* made = dynamic_cast<poVRKNode*>(item.get());
                if (!made)
                    return nullptr;
                item.release();
                // The name is the model's only for a node the reply makes: a
                // name the user gave is kept.
                made->SetName(reply.m_Model);
                record(made);
                return made;
            }));
        if (!node)
            return nullptr;
    }
    node->Send(luEVT_PROPERTY_CHANGED);
    return node;
}

poVRKNode* poUpdateSocket::FindNodeByIp(uint32_t address)
{
    const poNetworkItemIndex* index = poNetworkItemIndex::Of(g_Pool);
    if (!index)
        return nullptr;
    for (poNetworkItem* item : index->AtAddress(address))
    {
        if (poVRKNode* node = dynamic_cast<poVRKNode*>(item))
            return node;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The timer

void poUpdateSocket::OnTimer(wxTimerEvent&)
{
    OnTimerStep();
}

void poUpdateSocket::OnTimerStep()
{
    // Replies are read here too, in case the event loop offers no watch.
    // While the watch rests over a flood its turns below drawing and input
    // read; a pass here, at the timer's priority, would hold the window
    // for as long as a sifting pass lasts, ten times a second.
    if (!IsWatchResting())
        ProcessWaiting();
    OnTick();
}

bool poUpdateSocket::IsWatchResting() const
{
    return m_Watch && m_Watch->CanWatch() && m_Watch->IsResting();
}

void poUpdateSocket::OnQuietTimer(wxTimerEvent&)
{
    // Early by the rounding to milliseconds, it waits the rest.
    if (ProcessDue())
        wxWakeUpIdle();
    else
        StartQuietTimer();
}

void poUpdateSocket::StartQuietTimer()
{
    if (!m_TimerAllowed || GetDueAt() == INT64_MAX)
        return;
    const int64_t left = m_QuietUntil - Now();
    const int64_t milliseconds = std::min<int64_t>(std::max<int64_t>((left + 999) / 1000, 1), kTimerInterval);
    m_QuietTimer.StartOnce(static_cast<int>(milliseconds));
}

int64_t poUpdateSocket::GetDueAt() const
{
    return m_State == UPDATE_WRITING && m_QuietUntil >= 0 ? m_QuietUntil : INT64_MAX;
}

bool poUpdateSocket::ProcessDue()
{
    if (GetDueAt() == INT64_MAX)
        return false;
    // A quiet time further off than the longest one began before the
    // clock was set back: it is over too.
    const int64_t now = Now();
    if (now < m_QuietUntil && m_QuietUntil - now <= kLongQuietMicros)
        return false;
    // What waits unread arrived before the next block goes out: no answer
    // of it may count for that block, whatever stamps it carries.
    ProcessWaiting();
    if (GetDueAt() == INT64_MAX)
        return false;
    EndQuietTime();
    return true;
}

void poUpdateSocket::OnTick()
{
    ++m_TickDepth;
    const int before = m_State;
    TickStateMachine();
    // A step that starts shows in the Note at once, not only from the next
    // tick: a quick answer may end it before then.
    if (m_State != before && m_CurrentNode && IsAlive(m_CurrentNode) && !GetStatusText().empty())
        SetNote(m_CurrentNode, GetStatusText());
    if (--m_TickDepth == 0)
        FollowJob();
}

void poUpdateSocket::TickStateMachine()
{
    if (m_State != UPDATE_IDLE && m_CurrentNode)
    {
        if (IsAlive(m_CurrentNode))
            SetNote(m_CurrentNode, GetStatusText());
        else
        {
            // The node left the show during its run: the run goes on with
            // the next one.
            m_CurrentNode = nullptr;
            if (m_State >= UPDATE_READY && m_State <= UPDATE_DISCONNECTING)
            {
                NextNode();
                return;
            }
        }
    }
    if (m_Wait > 0)
    {
        --m_Wait;
        return;
    }
    Step();
}
