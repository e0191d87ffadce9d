#include "common/PoltraObjects/Network/poVRKNodeExchange.h"

#include "Library/Dialogs/luMessageDialog.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <wx/intl.h>
#include <wx/time.h>
#include <wx/xml/xml.h>

#include <memory>
#include <vector>

using namespace poNodeProtocol;

namespace
{
std::function<int64_t()> s_Clock;

int64_t Now()
{
    return s_Clock ? s_Clock() : static_cast<int64_t>(wxGetLocalTimeMillis().GetValue());
}
} // namespace

void poVRKNodeExchange::SetClock(std::function<int64_t()> clock)
{
    s_Clock = clock;
}

poVRKNodeExchange::poVRKNodeExchange(poVRKNode& node) : m_Node(node)
{
}

poVRKNodeExchange::~poVRKNodeExchange() = default;

void poVRKNodeExchange::Begin(int kind)
{
    // A read keeps the settings the node has, to give them back should two
    // devices answer it.
    m_Answers.Clear();
    m_AnswersKind = kind;
    m_BeforeRead.reset();
    if (kind == poEXCHANGE_READ)
    {
        m_BeforeRead.reset(new wxXmlNode(wxXML_ELEMENT_NODE, "before"));
        m_Node.SaveToXml(m_BeforeRead.get());
    }
    m_RecheckKind = poEXCHANGE_NONE;
    m_RecheckRunning = false;
    m_CommandedReadBack = poVRKNode::TechnicianCommand::IsRunning();
    m_PendingKind = kind;
    m_Step = poSTEP_NODE_INFO;
    m_PortIndex = 0;
}

void poVRKNodeExchange::BeginWrite()
{
    m_Step = poSTEP_NODE_INFO;
    m_PortIndex = 0;
    m_Dismissed = false;
}

bool poVRKNodeExchange::IsCommanded() const
{
    switch (m_PendingKind)
    {
    case poEXCHANGE_PROGRAM:
    case poEXCHANGE_PASSWORD:
    case poEXCHANGE_CONNECTION_TEST:
        return true;
    case poEXCHANGE_READ:
    case poEXCHANGE_VERIFY:
        return m_CommandedReadBack;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Routing and time

void poVRKNodeExchange::RouteAnswer(const uint8_t* answer, size_t length, uint32_t sender)
{
    switch (m_PendingKind)
    {
    case poEXCHANGE_NONE:
        m_Node.OnGenericReply(answer, length, sender);
        break;
    case poEXCHANGE_READ:
        m_Node.OnReadReply(answer, length);
        break;
    case poEXCHANGE_VERIFY:
        m_Node.OnVerifyReply(answer, length);
        break;
    case poEXCHANGE_PROGRAM:
        m_Node.OnProgramReply(answer, length);
        break;
    case poEXCHANGE_PASSWORD:
        m_Node.OnPasswordReply(answer, length);
        break;
    case poEXCHANGE_CONNECTION_TEST:
        m_Node.OnConnectionTestReply(answer, length);
        break;
    default:
        break;
    }
}

bool poVRKNodeExchange::TakeSecondAnswer(const uint8_t* answer, size_t length)
{
    const bool readBack = m_PendingKind == poEXCHANGE_READ || m_PendingKind == poEXCHANGE_VERIFY;
    if (!readBack && !m_Answers.IsWatching())
        return false;
    switch (m_Answers.Check(answer, length))
    {
    case poNodeAnswerRecord::Seen::Same:
        return true;
    case poNodeAnswerRecord::Seen::Different:
        RefuseTwoAnswers();
        return true;
    default:
        return false;
    }
}

void poVRKNodeExchange::NoteTaken(int kind, const uint8_t* request, size_t requestLength, uint32_t requestSends,
                                  const uint8_t* answer, size_t length)
{
    if (kind != poEXCHANGE_READ && kind != poEXCHANGE_VERIFY)
        return;
    // Taken: the exchange asked its next request, or ended.
    if (m_Node.m_Engine.GetKeptSends() != requestSends || m_PendingKind != kind)
        m_Answers.Take(request, requestLength, answer, length);
}

void poVRKNodeExchange::RefuseTwoAnswers()
{
    const int kind = m_AnswersKind;
    const bool running = m_PendingKind == kind;
    m_Answers.Clear();
    // A read gives the node back what it had (before the log names it),
    // unless another exchange (the technician's programming) began since:
    // what that one writes is theirs.
    if (kind == poEXCHANGE_READ && m_BeforeRead && (running || m_PendingKind == poEXCHANGE_NONE))
    {
        m_Node.LoadFromXml(m_BeforeRead->GetChildren());
        m_Node.Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    }
    m_BeforeRead.reset();
    // Nor does a verify's difference ask the technician: it may be the
    // other device's.
    if (kind == poEXCHANGE_VERIFY)
        m_MismatchPending = false;
    if (kind == poEXCHANGE_READ)
        m_Node.Log(_("Read not taken: two devices answered for the node's address with different settings"),
                   true);
    else
        m_Node.Log(_("Verify not taken: two devices answered for the node's address with different settings"),
                   true);
    if (!running)
        return;
    // The request still kept is neither repeated nor answered any more.
    m_Node.m_Engine.ClearKept();
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    m_Node.SwitchRdmOnAgain(kind != poEXCHANGE_VERIFY);
    StartWaiting();
}

void poVRKNodeExchange::OnTick(int milliseconds)
{
    m_Answers.Tick(milliseconds);
    if (!m_Answers.IsWatching() && m_PendingKind != poEXCHANGE_READ)
        m_BeforeRead.reset();
    if (m_PendingKind == poEXCHANGE_CONNECTION_TEST)
        ConnectionTestStep(milliseconds);
    ProcessDialogs();
    if (m_MismatchPending)
        ShowMismatchDialog();

    poNodeRequestEngine& engine = m_Node.m_Engine;
    engine.SetSender(poVRKNode::GetNodeSender());
    engine.SetAddress(m_Node.m_IpAddress);
    bool gaveUp = false;
    switch (engine.Tick(milliseconds, m_PendingKind != poEXCHANGE_NONE, m_Node.ShouldRetryOnTimeout()))
    {
    case poNodeRequestEngine::TickResult::GaveUp:
    {
        // What the node was doing ends as failed. It is lost when it
        // stopped answering altogether: nothing was heard from it since the
        // request went out. A device that still answers its polls (a
        // switch that takes no configuration read, or whose management side
        // still boots) is there; it is lost when its records run out, once,
        // instead of lost now and back at the next status step for as long
        // as its polls keep it alive. With no Lost and Back to verify it
        // again, its read or verify is asked again after a pause, and RDM
        // that the exchange held is switched on again as after any
        // exchange's end.
        //
        // A check asked again was asked of a node that was there; when it
        // went quiet meanwhile its records running out say it, once (lost
        // now, a record still alive would bring it back at the next step).
        const int kind = m_PendingKind;
        const bool recheck = m_RecheckRunning;
        gaveUp = true;
        AbandonExchange();
        if (m_Node.GetAnswersHeard() == m_Node.m_HeardAtRequest && !recheck)
            m_Node.OnLost();
        else
        {
            if (kind == poEXCHANGE_READ || kind == poEXCHANGE_VERIFY)
            {
                m_RecheckKind = kind;
                m_RecheckWait = kRecheckPause;
            }
            m_Node.SwitchRdmOnAgain(kind != poEXCHANGE_VERIFY);
        }
        break;
    }
    case poNodeRequestEngine::TickResult::TimedOut:
        if (m_PendingKind == poEXCHANGE_VERIFY)
            FinishVerify(false, true);
        else if (m_PendingKind == poEXCHANGE_READ)
            FinishReading();
        else if (m_PendingKind == poEXCHANGE_CONNECTION_TEST)
            FinishConnectionTest();
        break;
    default:
        break;
    }
    // The pause starts with the next tick: a check asked again goes out a
    // whole pause after the give-up.
    if (!gaveUp)
        Recheck(milliseconds);
}

void poVRKNodeExchange::Recheck(int milliseconds)
{
    if (m_RecheckKind == poEXCHANGE_NONE)
        return;
    // Lost, the node is verified when it is back; a read or verify started
    // meanwhile dropped the pause (Begin).
    if (m_Node.m_Status == poITEM_STATUS_LOST)
    {
        m_RecheckKind = poEXCHANGE_NONE;
        return;
    }
    if (m_RecheckWait > 0)
        m_RecheckWait -= milliseconds;
    // An exchange that runs (the user's programming) goes first.
    if (m_RecheckWait > 0 || m_PendingKind != poEXCHANGE_NONE || m_Node.m_Status != poITEM_STATUS_ONLINE)
        return;
    const int kind = m_RecheckKind;
    m_RecheckKind = poEXCHANGE_NONE;
    if (kind == poEXCHANGE_READ)
        m_Node.ReadConfiguration();
    else
        m_Node.VerifyConfiguration();
    m_RecheckRunning = m_PendingKind != poEXCHANGE_NONE;
}

// ---------------------------------------------------------------------------
// Matching answers to the kept request

bool poVRKNodeExchange::AnswerMatchesKept(const uint8_t* answer, size_t length) const
{
    // An answer that carries a port number (and a block) must name the
    // ones asked for; a bare acknowledgement is taken as it is.
    const uint8_t* kept = m_Node.m_Engine.GetKeptRequest();
    if (length > kPortByte && m_Node.m_Engine.GetKeptLength() > kPortByte && answer[kPortByte] != kept[kPortByte])
        return false;
    const int op = m_Node.m_Engine.GetKeptOpcode();
    const bool blockRequest = op == NODE_OP_READ_SOFTPATCH || op == NODE_OP_SOFTPATCH_BLOCK;
    if (blockRequest && length > kBlockByte && answer[kBlockByte] != kept[kBlockByte])
        return false;
    return true;
}

bool poVRKNodeExchange::SplitHalfMatchesKept(int answerType) const
{
    // The split forms ask a port's input (1) or its output (2) in byte 9;
    // the node answers that half, or 0 when the half is disabled. An input
    // answer to an output request (or the reverse) is another request's.
    if (m_Node.m_Engine.GetKeptLength() <= kBlockByte)
        return true;
    const int asked = m_Node.m_Engine.GetKeptRequest()[kBlockByte];
    const bool halves = (asked == 1 || asked == 2) && (answerType == 1 || answerType == 2);
    return !halves || asked == answerType;
}

// ---------------------------------------------------------------------------
// Read and verify

void poVRKNodeExchange::Authenticate(const wxString& password)
{
    m_RecheckRunning = false;
    m_Dismissed = false;
    m_Step = poSTEP_LOGIN;
    m_PortIndex = 0;
    uint8_t message[kPasswordSize] = {};
    // An empty password is a node without one, not the program's.
    BuildPassword(NODE_OP_AUTHENTICATE, password, message);
    m_Node.SendRequest(message, sizeof(message));
}

bool poVRKNodeExchange::DeferReadBack(int kind)
{
    // A read or verify would take a programming's or password change's
    // place: its answers would go unanswered and, for a read, the device's
    // old settings would replace the user's unsent ones. It waits for that
    // exchange's end instead.
    if (m_PendingKind != poEXCHANGE_PROGRAM && m_PendingKind != poEXCHANGE_PASSWORD)
        return false;
    Defer(kind);
    return true;
}

void poVRKNodeExchange::StartWaiting()
{
    // A node form that does not take the exchange leaves the node idle:
    // the next one waiting starts then.
    while (!m_Waiting.empty() && m_PendingKind == poEXCHANGE_NONE)
    {
        const Waiting next = m_Waiting.front();
        m_Waiting.pop_front();
        if (next.m_Kind == poEXCHANGE_PROGRAM)
            m_Node.ProgramConfiguration();
        else
            m_Node.ChangePassword(next.m_OldPassword, next.m_NewPassword);
    }
}

void poVRKNodeExchange::RunDeferred()
{
    StartWaiting();
    RunDeferredReadBack();
}

void poVRKNodeExchange::Defer(int kind)
{
    DeferredFlag(kind) = true;
    bool& commanded = kind == poEXCHANGE_READ ? m_ReadDeferredCommanded : m_VerifyDeferredCommanded;
    commanded = commanded || poVRKNode::TechnicianCommand::IsRunning();
}

void poVRKNodeExchange::RunDeferredReadBack()
{
    const bool read = m_ReadDeferred;
    if (!read && !m_VerifyDeferred)
        return;
    // A deferred verify waits behind a deferred read.
    bool& flag = read ? m_ReadDeferred : m_VerifyDeferred;
    bool& asked = read ? m_ReadDeferredCommanded : m_VerifyDeferredCommanded;
    const bool commanded = asked;
    flag = false;
    asked = false;
    // What the technician asked is theirs when it starts (and when it has
    // to wait again).
    std::unique_ptr<poVRKNode::TechnicianCommand> command;
    if (commanded)
        command.reset(new poVRKNode::TechnicianCommand);
    if (read)
        m_Node.ReadConfiguration();
    else
        m_Node.VerifyConfiguration();
}

void poVRKNodeExchange::StartReadBack(int kind)
{
    if (DeferReadBack(kind))
        return;
    if (!poVRKNode::IsIpReachable(m_Node.m_IpAddress))
    {
        Defer(kind);
        return;
    }
    Begin(kind);
    uint8_t message[kReadConfigSize] = {};
    BuildReadConfig(message);
    m_Node.SendRequest(message, sizeof(message));
}

bool poVRKNodeExchange::NextReadRequest(bool softpatch, int answeredBlock)
{
    const int generation = m_Node.GetGeneration();
    if (softpatch)
    {
        // A softpatched port: its blocks in turn, then the next port.
        const int next = answeredBlock < 0 ? FirstSoftpatchBlock(generation) : answeredBlock + 1;
        if (next <= LastSoftpatchBlock(generation))
        {
            m_Node.SendReadSoftpatch(m_PortIndex, next);
            return true;
        }
    }
    ++m_PortIndex;
    if (m_PortIndex < m_Node.GetPortCount())
    {
        m_Node.SendReadPort(m_PortIndex);
        return true;
    }
    return false;
}

void poVRKNodeExchange::OnReadBackReply(const uint8_t* answer, size_t length, bool verify)
{
    if (m_Step == poSTEP_NODE_INFO)
    {
        if (length < kNodeInfoMinimum)
            return;
        if (!verify)
            m_Node.ApplyNodeInfo(answer, length);
        else if (!m_Node.CompareNodeInfo(answer, length))
        {
            FinishVerify(false, false);
            return;
        }
        if (m_Node.GetPortCount() == 0)
        {
            FinishReadBack(verify);
            return;
        }
        m_Step = poSTEP_PORTS;
        m_Node.SendReadPort(m_PortIndex);
        return;
    }
    if (m_Step != poSTEP_PORTS)
        return;
    poBasePortProperty* port = m_Node.GetPort(m_PortIndex);
    if (!port || !AnswerMatchesKept(answer, length))
        return;
    const bool softpatchBlock = OpcodeOf(GetU16(answer + 6)) == NODE_OP_READ_SOFTPATCH;
    bool taken = false;
    if (softpatchBlock)
        taken = verify ? port->MatchesSoftpatchBlock(answer, length, m_Node.GetGeneration())
                       : port->ApplySoftpatchBlock(answer, length, m_Node.GetGeneration());
    else
        taken = verify ? port->MatchesPortConfig(answer, length) : port->ReadPortConfig(answer, length);
    m_Node.FollowPortGeneration(port);
    if (!taken)
    {
        // A read answer the port cannot use is ignored (the request is
        // repeated); a verify answer that differs ends the verify.
        if (verify)
            FinishVerify(false, false);
        return;
    }
    // The port's softpatch mode is asked after a read answer set it.
    const bool more =
        softpatchBlock ? NextReadRequest(true, answer[kBlockByte]) : NextReadRequest(port->IsSoftpatch(), -1);
    if (!more)
        FinishReadBack(verify);
}

void poVRKNodeExchange::OnSplitReadBackReply(const uint8_t* answer, size_t length, bool verify, int requests,
                                     int (*portOf)(int), bool strictTypes)
{
    if (m_Step != poSTEP_PORTS)
    {
        OnReadBackReply(answer, length, verify);
        return;
    }
    // Too short to name its port and type: the request is repeated.
    if (length <= kBlockByte)
        return;
    const int type = answer[kBlockByte];
    // A late or repeated answer to an earlier request names another port,
    // or the other half of the same port; taking it would shift the rest of
    // the read by one. It is passed over and the request kept.
    if (!AnswerMatchesKept(answer, length) || !SplitHalfMatchesKept(type))
        return;
    const bool skip = strictTypes
                          ? (type < 1 || type > 3 || (!verify && (GetU16(answer + 6) & kStatusAccepted)))
                          : type == 0;
    poBasePortProperty* port = m_Node.GetPort(portOf(m_PortIndex));
    if (!skip && port)
    {
        // The port reads the answer under its index in the node.
        std::vector<uint8_t> copy(answer, answer + length);
        --copy[kPortByte];
        const bool equal = verify ? port->MatchesPortConfig(copy.data(), length)
                                  : (port->ReadPortConfig(copy.data(), length), true);
        m_Node.FollowPortGeneration(port);
        if (!equal)
        {
            FinishVerify(false, false);
            return;
        }
    }
    ++m_PortIndex;
    if (m_PortIndex < requests)
        m_Node.SendReadPort(m_PortIndex);
    else
        FinishReadBack(verify);
}

void poVRKNodeExchange::FinishReadBack(bool verify)
{
    if (verify)
        FinishVerify(true, false);
    else
        FinishReading();
}

// ---------------------------------------------------------------------------
// Programming and password

void poVRKNodeExchange::StartProgramming()
{
    // Logging in now would take a running password change's place: its
    // answers would be taken as the programming's, and the node would keep
    // a new password the program never learnt. The programming waits for
    // the change's end and logs in with the password then in force.
    if (m_PendingKind == poEXCHANGE_PASSWORD)
    {
        bool waiting = false;
        for (const Waiting& w : m_Waiting)
            waiting = waiting || w.m_Kind == poEXCHANGE_PROGRAM;
        if (!waiting)
        {
            Waiting program;
            program.m_Kind = poEXCHANGE_PROGRAM;
            m_Waiting.push_back(program);
        }
        luTrace("Programming waits for the password change: %s\n",
                static_cast<const char*>(m_Node.GetName().utf8_str()));
        return;
    }
    m_PendingKind = poEXCHANGE_PROGRAM;
    Authenticate(g_Password);
}

void poVRKNodeExchange::OnProgramReply(const uint8_t* answer, size_t length)
{
    if (m_Node.GetPortCount() == 0)
        return;
    const uint16_t word = GetU16(answer + 6);
    if (m_Step == poSTEP_LOGIN)
    {
        if ((word & kStatusMask) == kStatusAccepted)
            m_Node.SendWriteConfig();
        else
            AskPasswordAgain();
        return;
    }
    if (m_Step == poSTEP_NODE_INFO)
    {
        m_Step = poSTEP_PORTS;
        m_Node.SendPortConfig(m_PortIndex);
        return;
    }
    if (m_Step != poSTEP_PORTS || !AnswerMatchesKept(answer, length))
        return;
    poBasePortProperty* port = m_Node.GetPort(m_PortIndex);
    const int generation = m_Node.GetGeneration();
    const int op = OpcodeOf(word);
    if (op == NODE_OP_PORT_CONFIG && port && port->IsSoftpatch())
    {
        m_SoftpatchBlock = FirstSoftpatchBlock(generation);
        m_Node.SendSoftpatchBlock(m_PortIndex, m_SoftpatchBlock);
        return;
    }
    if (op == NODE_OP_SOFTPATCH_BLOCK && m_SoftpatchBlock < LastSoftpatchBlock(generation))
    {
        ++m_SoftpatchBlock;
        m_Node.SendSoftpatchBlock(m_PortIndex, m_SoftpatchBlock);
        return;
    }
    if (op == NODE_OP_PORT_CONFIG || op == NODE_OP_SOFTPATCH_BLOCK)
        ProgramNextPort();
}

void poVRKNodeExchange::ProgramNextPort()
{
    ++m_PortIndex;
    if (m_PortIndex < m_Node.GetPortCount())
        m_Node.SendPortConfig(m_PortIndex);
    else
        FinishProgramming();
}

void poVRKNodeExchange::ChangePassword(const wxString& oldPassword, const wxString& newPassword)
{
    // Logging in now would take the running exchange's place: a
    // programming would stop half-written, a read or verify would lose its
    // answers. The change waits for its end instead, behind the changes
    // already waiting: each is done in turn, none replaces another.
    if (m_PendingKind != poEXCHANGE_NONE)
    {
        Waiting change;
        change.m_Kind = poEXCHANGE_PASSWORD;
        change.m_OldPassword = oldPassword;
        change.m_NewPassword = newPassword;
        m_Waiting.push_back(change);
        m_Node.Log(_("Set Password waits for the running exchange"), false);
        return;
    }
    // The new password is kept aside and stored only once the node took it.
    m_NewPassword = newPassword.Left(kPasswordMaximum);
    m_PendingKind = poEXCHANGE_PASSWORD;
    Authenticate(oldPassword);
}

void poVRKNodeExchange::OnPasswordReply(const uint8_t* answer, size_t)
{
    const uint16_t word = GetU16(answer + 6);
    if (m_Step == poSTEP_LOGIN)
    {
        if ((word & kStatusMask) != kStatusAccepted)
        {
            m_Node.ShowNotice(_("Wrong Password"), _("Message"));
            if (poNodeHooks::s_PasswordChanged)
                poNodeHooks::s_PasswordChanged(&m_Node, false);
            FinishPasswordChange();
            return;
        }
        BeginWrite();
        uint8_t message[kPasswordSize] = {};
        BuildPassword(NODE_OP_SET_PASSWORD, m_NewPassword, message);
        m_Node.SendRequest(message, sizeof(message));
        return;
    }
    if (m_Step == poSTEP_NODE_INFO)
    {
        g_Password = m_NewPassword;
        luTrace("Password programmed for: %s\n", static_cast<const char*>(m_Node.GetName().utf8_str()));
        if (poNodeHooks::s_PasswordChanged)
            poNodeHooks::s_PasswordChanged(&m_Node, true);
        FinishPasswordChange();
    }
}

// ---------------------------------------------------------------------------
// Connection test

void poVRKNodeExchange::StartConnectionTest()
{
    if (m_Node.m_Status != poITEM_STATUS_ONLINE || m_PendingKind != poEXCHANGE_NONE)
    {
        m_Node.ShowNotice(_("Test not available right now"), _("Message"));
        return;
    }
    m_PendingKind = poEXCHANGE_CONNECTION_TEST;
    m_RecheckRunning = false;
    m_EchoSent = 0;
    m_EchoReceived = 0;
    m_EchoWait = 0;
    m_EchoRttSum = 0;
    ConnectionTestStep(0);
}

void poVRKNodeExchange::ConnectionTestStep(int elapsed)
{
    if (m_EchoSent < poVRKNode::kEchoCount)
    {
        ++m_EchoSent;
        uint8_t message[kEchoSize] = {};
        BuildEcho(static_cast<uint16_t>(m_EchoSent), Now(), message);
        m_Node.SendRequest(message, sizeof(message));
        m_EchoWait = poVRKNode::kEchoWait;
        return;
    }
    m_EchoWait -= elapsed;
    if (m_EchoWait <= 0)
        FinishConnectionTest();
}

void poVRKNodeExchange::OnConnectionTestReply(const uint8_t* answer, size_t length)
{
    int64_t sent = 0;
    if (GetU16(answer + 6) != kEchoAnswer || !ReadEchoTime(answer, length, &sent))
        return;
    ++m_EchoReceived;
    m_EchoRttSum += Now() - sent;
    if (m_EchoReceived >= poVRKNode::kEchoCount)
        FinishConnectionTest();
}

void poVRKNodeExchange::FinishConnectionTest()
{
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    if (m_EchoReceived != 0)
        m_Node.ShowNotice(wxString::Format("%d Packets Sent\n%d Packets Received\nAverage RTT: %d ms", m_EchoSent,
                                    m_EchoReceived, static_cast<int>(m_EchoRttSum / m_EchoReceived)),
                   _("Connection Test results"));
    else
        m_Node.ShowNotice("This fuction is not supported right now", _("Connection Test results"));
    StartWaiting();
}

// ---------------------------------------------------------------------------
// Endings

void poVRKNodeExchange::FinishReading()
{
    m_Node.Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    m_Node.SwitchRdmOnAgain(true);
    StartWaiting();
}

void poVRKNodeExchange::FinishProgramming()
{
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    m_Node.m_UnsentChanges = false;
    m_Node.SwitchRdmOnAgain(true);
    RunDeferred();
}

void poVRKNodeExchange::FinishPasswordChange()
{
    luTrace("Program Password Done\n");
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    m_Node.m_UnsentChanges = false;
    m_NewPassword.clear();
    m_Node.SwitchRdmOnAgain(true);
    RunDeferred();
}

void poVRKNodeExchange::FinishVerify(bool equal, bool endedByTimeout)
{
    luTrace(equal ? "Verify Succeeded\n" : "Verify Failed\n");
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    if (!equal && !m_Dismissed && !m_MismatchDialogOpen)
    {
        m_MismatchByTimeout = endedByTimeout;
        m_MismatchPending = true;
    }
    if (m_Node.m_RdmOn)
    {
        m_PortIndex = 0;
        m_Node.SwitchRdmOnAgain(false);
    }
    StartWaiting();
}

void poVRKNodeExchange::AbandonExchange()
{
    // The user's writes that the node did not take, running or waiting,
    // are said in the log: the node keeps its old settings (the show keeps
    // its unsent changes) or its old password, and the user asks again.
    // What waited is not done later: it would act on a node that came back
    // in another state (and a change would log in with a password the user
    // gave for the node as it was).
    bool programDropped = m_PendingKind == poEXCHANGE_PROGRAM;
    bool passwordDropped = m_PendingKind == poEXCHANGE_PASSWORD;
    for (const Waiting& w : m_Waiting)
    {
        programDropped = programDropped || w.m_Kind == poEXCHANGE_PROGRAM;
        passwordDropped = passwordDropped || w.m_Kind == poEXCHANGE_PASSWORD;
    }
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    m_NewPassword.clear();
    m_Waiting.clear();
    if (programDropped)
        m_Node.Log(_("Update Settings not done: the node does not answer"), true);
    if (passwordDropped)
        m_Node.Log(_("Set Password not done: the node does not answer"), true);
}

// ---------------------------------------------------------------------------
// Dialogs

void poVRKNodeExchange::AskPasswordAgain()
{
    // One question at a time; while it is open the log-in is neither
    // repeated nor counted as unanswered.
    if (m_Node.m_Dialogs.Find(poNODE_DIALOG_PASSWORD))
    {
        m_Node.m_Engine.SetHeld(true);
        return;
    }
    wxDialog* dialog =
        poNodeHooks::s_CreatePasswordQuestion
            ? poNodeHooks::s_CreatePasswordQuestion(poNodeHooks::GetDialogParent(), poNODE_DIALOG_PASSWORD,
                                                    "Wrong Password", "Password")
            : nullptr;
    if (!dialog)
    {
        // Nobody to ask: the log-in ends as refused.
        FinishVerify(false, false);
        return;
    }
    m_Node.m_Engine.SetHeld(true);
    m_Node.m_Dialogs.Add(dialog);
}

void poVRKNodeExchange::ShowMismatchDialog()
{
    if (g_InequalityHoldOff > 0)
    {
        m_Node.ProgramConfiguration();
        m_MismatchPending = false;
        return;
    }
    if (g_InequalityDialogOpen)
        return;
    wxString idText;
    if (!m_Node.m_Id.HasFlag(luPROPERTY_HIDDEN) && m_Node.m_Id.GetValue() != 0)
        idText = " (ID: " + m_Node.m_Id.GetDisplayString() + ")";
    const wxString title = _("Inequalities Detected for '") + m_Node.GetName() + "'" + idText;
    wxString message =
        "To (re)program the network node press [Program]\nTo read the current configuration press "
        "[Read]\nOtherwise press [Dismiss]";
    if (m_MismatchByTimeout)
        message += "\nCause could be a difference in firmware. Please update if necessary";
    wxDialog* dialog = poNodeHooks::s_CreateDifferenceQuestion
                           ? poNodeHooks::s_CreateDifferenceQuestion(poNodeHooks::GetDialogParent(),
                                                                     poNODE_DIALOG_DIFFERENCE, title, message)
                           : nullptr;
    m_MismatchPending = false;
    if (!dialog)
    {
        luTrace("%s\n", static_cast<const char*>(title.utf8_str()));
        return;
    }
    g_InequalityDialogOpen = true;
    m_Node.m_Dialogs.Add(dialog);
    m_MismatchDialogOpen = true;
}

void poVRKNodeExchange::ProcessDialogs()
{
    while (wxDialog* dialog = m_Node.m_Dialogs.TakeHidden())
    {
        const int code = dialog->GetReturnCode();
        switch (dialog->GetId())
        {
        case poNODE_DIALOG_PASSWORD:
            m_Node.m_Engine.SetHeld(false);
            if (code == wxOK)
            {
                if (poNodeHooks::s_GetTypedText)
                    g_Password = poNodeHooks::s_GetTypedText(dialog).Left(kPasswordMaximum);
                m_Node.ProgramConfiguration();
            }
            else
                FinishVerify(false, false);
            break;
        case poNODE_DIALOG_DIFFERENCE:
        {
            g_InequalityDialogOpen = false;
            m_MismatchDialogOpen = false;
            // A dialog that cannot tell its answer answers "Dismiss".
            const int answer = poNodeHooks::s_GetDifferenceAnswer ? poNodeHooks::s_GetDifferenceAnswer(dialog)
                                                                  : static_cast<int>(poNODE_ANSWER_DISMISS);
            const poVRKNode::TechnicianCommand command;
            if (answer == poNODE_ANSWER_PROGRAM)
                m_Node.ProgramConfiguration();
            else if (answer == poNODE_ANSWER_READ)
                m_Node.ReadConfiguration();
            else if (answer == poNODE_ANSWER_PROGRAM_ALL)
            {
                m_Node.ProgramConfiguration();
                g_InequalityHoldOff = 5000;
            }
            else
            {
                m_Dismissed = true;
                m_Node.OnLost();
            }
            break;
        }
        default:
            break;
        }
        dialog->Destroy();
    }
}
