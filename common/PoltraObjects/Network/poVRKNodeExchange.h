#pragma once

#include "common/Socket/Node/poNodeAnswerRecord.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class wxXmlNode;

class poBasePortProperty;
class poVRKNode;

// Exchange kinds of a node (GetKind).
enum poNodeExchange
{
    poEXCHANGE_NONE = 0,
    poEXCHANGE_READ = 1,
    poEXCHANGE_VERIFY = 2,
    poEXCHANGE_PROGRAM = 3,
    poEXCHANGE_PASSWORD = 4,
    poEXCHANGE_CONNECTION_TEST = 5,
};

// Steps inside an exchange (GetStep).
enum
{
    poSTEP_NODE_INFO = 0,
    poSTEP_PORTS = 1,
    poSTEP_LOGIN = 11,
};

// The exchanges that bring a node's device and the show together: read,
// verify (with the difference dialog), program (after a log-in), password
// change and the connection test, and the read or verify deferred while
// another exchange runs. One request is outstanding at a time; each answer
// moves the exchange on by one request.
//
// The node owns it and drives it: the node's answer handlers and message
// builders (which the models replace) stay the node's, and the exchange
// calls them; what the exchange keeps is where it stands. GUI thread only.
class poVRKNodeExchange
{
public:
    // Where a node-protocol request and its answer name the port, and the
    // softpatch block or the split forms' half.
    static constexpr size_t kPortByte = 8;
    static constexpr size_t kBlockByte = 9;

    explicit poVRKNodeExchange(poVRKNode& node);
    ~poVRKNodeExchange();
    poVRKNodeExchange(const poVRKNodeExchange&) = delete;
    poVRKNodeExchange& operator=(const poVRKNodeExchange&) = delete;

    // The clock of the connection test in milliseconds (tests replace it;
    // null restores the system's).
    static void SetClock(std::function<int64_t()> clock);

    // --- Where the exchange stands ---
    int GetKind() const { return m_PendingKind; }
    void SetKind(int kind) { m_PendingKind = kind; }
    int GetStep() const { return m_Step; }
    void SetStep(int step) { m_Step = step; }
    int GetPortIndex() const { return m_PortIndex; }
    void SetPortIndex(int index) { m_PortIndex = index; }
    bool IsMismatchPending() const { return m_MismatchPending; }
    bool IsMismatchDialogOpen() const { return m_MismatchDialogOpen; }
    bool IsDismissed() const { return m_Dismissed; }
    // The running exchange is the technician's: a programming, a password
    // change, a connection test, or a read or verify asked by the
    // technician (begun within a poVRKNode::TechnicianCommand).
    bool IsCommanded() const;
    int GetEchoSent() const { return m_EchoSent; }
    int GetEchoReceived() const { return m_EchoReceived; }
    // An exchange of that kind starts at the node information and port 0.
    void Begin(int kind);
    // The node's settings are about to be written: the node information
    // first, and the difference dialog may ask again.
    void BeginWrite();

    // --- Starting ---
    // Starts a read or a verify (kind); it is deferred instead while the
    // node's address is on none of the host's networks, or while a
    // programming or password change runs.
    void StartReadBack(int kind);
    // While a programming or a password change runs, a read or verify
    // (kind) is deferred and true returned; it starts when that exchange
    // ends.
    bool DeferReadBack(int kind);
    // Starts the deferred read, else the deferred verify.
    void RunDeferredReadBack();
    // Logs in with the program's password, then writes the settings.
    // While a password change runs the programming waits, and starts when
    // the change ends, with the password then in force.
    void StartProgramming();
    // Logs in with the old password, then stores the new one. While
    // another exchange runs the change waits (the log says so), and
    // waiting changes start one after another in the order asked.
    void ChangePassword(const wxString& oldPassword, const wxString& newPassword);
    void StartConnectionTest();
    void Authenticate(const wxString& password);

    // --- Answers ---
    // An answer the node did not take itself goes to the handler of the
    // running exchange (the node's, which a model may replace).
    void RouteAnswer(const uint8_t* answer, size_t length, uint32_t sender);
    // Before an answer is routed: a second answer to a request the running
    // read or verify (or one that ended less than
    // poNodeAnswerRecord::kLateMilliseconds ago) took an answer for. A
    // repeat is passed over; a different one means that two devices answer
    // for the node's address: it is said in the log, and neither is taken
    // (a read gives the node back the settings it had before it; a verify
    // ends without a result). True when the answer was handled so.
    bool TakeSecondAnswer(const uint8_t* answer, size_t length);
    // After an answer was routed: what a read or verify took, with the
    // request it answered (kept before the routing; requestSends is the
    // engine's count of kept requests then).
    void NoteTaken(int kind, const uint8_t* request, size_t requestLength, uint32_t requestSends,
                   const uint8_t* answer, size_t length);
    // Reading and verifying ask the same answers: a read takes them into
    // the node and its ports, a verify compares them and stops at the
    // first difference.
    void OnReadBackReply(const uint8_t* answer, size_t length, bool verify);
    // Read and verify of the forms that ask each port's input and output
    // apart: requests answers in all, answer i belongs to port portOf(i)
    // and carries the port's wire number (one above its index). An answer
    // whose type byte is 0 (with strictTypes: outside 1..3, or flagged
    // accepted while reading) is passed over and counts as equal.
    void OnSplitReadBackReply(const uint8_t* answer, size_t length, bool verify, int requests,
                              int (*portOf)(int), bool strictTypes);
    void OnProgramReply(const uint8_t* answer, size_t length);
    void OnPasswordReply(const uint8_t* answer, size_t length);
    void OnConnectionTestReply(const uint8_t* answer, size_t length);
    // Programming moves on to the next port, or ends after the last.
    void ProgramNextPort();

    // --- Time ---
    // The connection test's pace, the answered dialogs, the difference
    // dialog due, and the repetitions of the outstanding request.
    void OnTick(int milliseconds);

    // --- Endings ---
    void FinishReading();
    void FinishVerify(bool equal, bool endedByTimeout);
    void FinishReadBack(bool verify);
    void FinishProgramming();
    void FinishPasswordChange();
    void FinishConnectionTest();
    // The repetitions of a request ran out: the exchange ends as failed,
    // and what waited for it is dropped; a programming or password change,
    // running or waiting, is logged as not done.
    void AbandonExchange();

    // After a read or verify was given up on a node that still answers
    // other messages: the pause before it is asked again (once per pause,
    // so that a node that never answers it gets a burst of repetitions
    // every four seconds, not a steady stream).
    static constexpr int kRecheckPause = 2000;

private:
    bool& DeferredFlag(int kind) { return kind == poEXCHANGE_READ ? m_ReadDeferred : m_VerifyDeferred; }
    // Defers a read or verify, remembering whether the technician asked it.
    void Defer(int kind);
    // Read and verify walk the ports with the same rules; this gives the
    // next request, or false after the last port.
    bool NextReadRequest(bool softpatch, int answeredBlock);
    // A port-configuration or softpatch answer belongs to the request kept.
    bool AnswerMatchesKept(const uint8_t* answer, size_t length) const;
    // A split read's answer of that type byte answers the half (input or
    // output) the kept request asked.
    bool SplitHalfMatchesKept(int answerType) const;
    void ConnectionTestStep(int elapsed);
    // Two devices answered one request of the read or verify.
    void RefuseTwoAnswers();
    // Counts the pause of a given-up check down and asks it again once the
    // node is online and idle.
    void Recheck(int milliseconds);
    // An exchange ended: the first waiting programming or password change
    // starts.
    void StartWaiting();
    // A programming or password change ended: the first waiting exchange
    // starts, then the deferred read or verify (which waits again while
    // that one runs).
    void RunDeferred();

    // Dialogs.
    void AskPasswordAgain();
    void ShowMismatchDialog();
    void ProcessDialogs();

    poVRKNode& m_Node;
    int m_PendingKind = poEXCHANGE_NONE;
    int m_Step = 0;
    int m_PortIndex = 0;
    int m_SoftpatchBlock = 0;
    wxString m_NewPassword;

    bool m_MismatchPending = false;
    bool m_MismatchByTimeout = false;
    bool m_Dismissed = false;
    bool m_MismatchDialogOpen = false;
    bool m_VerifyDeferred = false;
    bool m_ReadDeferred = false;
    // The deferred read or verify was asked by the technician: it is
    // theirs when it starts.
    bool m_ReadDeferredCommanded = false;
    bool m_VerifyDeferredCommanded = false;
    // A programming or password change asked while another exchange ran.
    struct Waiting
    {
        int m_Kind = poEXCHANGE_NONE;
        wxString m_OldPassword;
        wxString m_NewPassword;
    };
    std::deque<Waiting> m_Waiting;
    int m_EchoSent = 0;
    int m_EchoReceived = 0;
    int m_EchoWait = 0;
    int64_t m_EchoRttSum = 0;
    // The read or verify asked again once m_RecheckWait ran out; none when
    // no check waits.
    int m_RecheckKind = poEXCHANGE_NONE;
    int m_RecheckWait = 0;
    // The running read or verify is one asked again.
    bool m_RecheckRunning = false;
    // The running read or verify was asked by the technician.
    bool m_CommandedReadBack = false;
    // The answers the read or verify took lately, and the node's settings
    // before the read began (kept while its answers are remembered).
    poNodeAnswerRecord m_Answers;
    std::unique_ptr<wxXmlNode> m_BeforeRead;
    int m_AnswersKind = poEXCHANGE_NONE;
};
