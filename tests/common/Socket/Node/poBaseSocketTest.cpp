// The node-protocol socket's opening as the user sees it: when the system
// refuses broadcasts on it, one message box says so and the socket is
// still used. The refusal is real: a child process has its system calls
// filtered so that switching broadcasts on fails, opens the socket there
// and reports what it was asked and what it could send.
#include "common/Socket/Node/poBaseSocket.h"

#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
// What a test socket was asked and did, as the child writes it back.
struct Outcome
{
    bool m_Opened = false;
    int m_Questions = 0;
    std::string m_Message;
    std::string m_Caption;
    int m_Delivered = 0;
};

// Setting SO_BROADCAST fails with EPERM from here on, in this process
// only; false when the system offers no such filter.
bool RefuseBroadcastOption()
{
#if defined(__x86_64__)
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_setsockopt, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])), // level
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SOL_SOCKET, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])), // option
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SO_BROADCAST, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return false;
#endif
}

// Opens a node-protocol socket towards a receiver on loopback, sends it
// three datagrams and reports; with refuse, in a child whose broadcast
// option is refused. Returns false when the child could not run.
bool OpenAndSend(bool refuse, Outcome* outcome)
{
    luUdpSocket receiver;
    if (!receiver.Open() || !receiver.Bind(luIpv4Address::kLoopback, 0))
        return false;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        close(pipeEnds[0]);
        std::string report = "filter-failed";
        if (!refuse || RefuseBroadcastOption())
        {
            luScriptedPrompt prompt;
            poBaseSocket socket;
            const bool opened = socket.Init(0, receiver.GetLocalPort(), luIpv4Address::kLoopback);
            const uint8_t datagram[] = {'V', 'R', 'K'};
            for (int i = 0; i < 3; ++i)
                socket.SendTo(datagram, sizeof(datagram), luIpv4Address::kLoopback);
            const luScriptedPrompt::Question* first =
                prompt.GetQuestions().empty() ? nullptr : &prompt.GetQuestions().front();
            report = std::string(opened ? "1" : "0") + "\n" + std::to_string(prompt.GetQuestions().size()) +
                     "\n" + (first ? first->m_Message.ToStdString() : "") + "\n" +
                     (first ? first->m_Caption.ToStdString() : "") + "\n";
        }
        const ssize_t written = write(pipeEnds[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        report.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    if (report == "filter-failed")
        return false;
    size_t start = 0;
    std::vector<std::string> lines;
    for (size_t end = report.find('\n'); end != std::string::npos; end = report.find('\n', start))
    {
        lines.push_back(report.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() != 4)
        return false;
    outcome->m_Opened = lines[0] == "1";
    outcome->m_Questions = std::stoi(lines[1]);
    outcome->m_Message = lines[2];
    outcome->m_Caption = lines[3];
    // What the child sent waits at the receiver.
    uint8_t bytes[16];
    luUdpSocket::Datagram datagram;
    while (receiver.ReadWaiting(bytes, sizeof(bytes), &datagram) == luReceiveStatus::Received)
        ++outcome->m_Delivered;
    return true;
}
} // namespace

TEST(BaseSocketAlone, RefusedBroadcastsAreReportedOnceAndTheSocketIsUsedAnyway)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "the system-call filter is written for x86-64";
#endif
    struct Case
    {
        const char* what;
        bool refuse;
        int questions;
        const char* message;
        const char* caption;
    };
    const Case kCases[] = {
        {"broadcasts allowed", false, 0, "", ""},
        {"broadcasts refused", true, 1, "Ip broadcast failed", "Message"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        Outcome outcome;
        ASSERT_TRUE(OpenAndSend(c.refuse, &outcome));
        EXPECT_TRUE(outcome.m_Opened);
        EXPECT_EQ(c.questions, outcome.m_Questions);
        EXPECT_EQ(c.message, outcome.m_Message);
        EXPECT_EQ(c.caption, outcome.m_Caption);
        EXPECT_EQ(3, outcome.m_Delivered);
    }
}

// A flood that arrives while the window is busy waits in the socket's queue
// with the answers among it: the queue is larger than the one the system
// gives a socket by itself, and never smaller.
TEST(BaseSocketAlone, TheQueueHoldsMoreThanTheSystemsDefault)
{
    luUdpSocket plain;
    ASSERT_TRUE(plain.Open());
    int byDefault = 0;
    ASSERT_TRUE(plain.GetOption(SOL_SOCKET, SO_RCVBUF, &byDefault));
    poBaseSocket socket;
    ASSERT_TRUE(socket.Init(0, 0, luIpv4Address::kLoopback));
    int granted = 0;
    socklen_t length = sizeof(granted);
    ASSERT_EQ(0, getsockopt(socket.GetHandle(), SOL_SOCKET, SO_RCVBUF, &granted, &length));
    // Larger, unless the system gives more by itself.
    if (byDefault < luUdpSocket::kLargeReceiveBuffer)
        EXPECT_GT(granted, byDefault);
    else
        EXPECT_GE(granted, byDefault);
}
