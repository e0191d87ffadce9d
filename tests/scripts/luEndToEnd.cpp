/*
 * Drives a graphical program from outside through shell tools and Linux process, namespace and
 * socket calls. A check calls PrepareCheck first, makes its networks with MakeVethNetwork, starts
 * programs in them with StartInNetwork, finds and operates their windows through xdotool, and ends
 * with Stop and EndHolder. The shell-based helpers go through Run or Output, so arguments they
 * don't pass through Quote are split and interpreted by the shell. Holders and programs are direct
 * children of the check, which is why waitpid can watch and collect them.
 */
#include "tests/scripts/luEndToEnd.h"

#include "tests/support/luSkipOrFail.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace luEndToEnd
{
namespace
{
// Set during static initialisation, before main runs; being a steady clock, it is not disturbed
// when the system time is changed.
const Clock::time_point g_Started = Clock::now();
} // namespace

int PrepareCheck(int argc, char** argv, std::string* executable, std::string* artifacts)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <program> <artifact folder>\n", argv[0]);
        return 1;
    }
    // Exit statuses of the shell commands are read from system().
    signal(SIGCHLD, SIG_DFL);
    for (const char* tool : {"xdotool", "import", "ip", "nsenter"})
    {
        if (!HaveTool(tool))
            return luSkipOrFail((std::string(tool) + " is not installed").c_str());
    }
    *artifacts = argv[2];
    Run("mkdir -p " + Quote(*artifacts));
    // The programs start in their own folders.
    char* path = realpath(argv[1], nullptr);
    // Resolved while the check is still in its starting folder: StartInNetwork changes to the home
    // folder before execl, where a relative path would no longer lead to the program.
    if (!path)
    {
        std::fprintf(stderr, "FAILED: no program %s\n", argv[1]);
        return 1;
    }
    *executable = path;
    std::free(path);
    return 0;
}

long long Elapsed()
{
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_Started).count());
}

void Say(const std::string& text)
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local = {};
    localtime_r(&now.tv_sec, &local);
    // Nanoseconds are cut to milliseconds, so 45600000 prints as 045.
    std::printf("[%6lld ms %02d:%02d:%02d.%03ld] %s\n", Elapsed(), local.tm_hour, local.tm_min, local.tm_sec,
                now.tv_nsec / 1000000, text.c_str());
    std::fflush(stdout);
}

bool WriteFile(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The file is closed even after a short write, and the close counts too, because buffered
    // bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

bool ReadFile(const std::string& path, std::string* text)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    text->clear();
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text->append(buffer, count);
    std::fclose(file);
    return true;
}

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so each quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool Run(const std::string& command)
{
    const int status = std::system(command.c_str());
    // A command killed by a signal counts as failed, as does a shell that could not be started.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[1024];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            text.append(buffer, count);
        pclose(pipe);
    }
    return text;
}

bool HaveTool(const char* name)
{
    return Run(std::string("command -v ") + name + " >/dev/null 2>&1");
}

bool WaitFor(const std::string& what, int seconds, const std::function<bool()>& condition)
{
    const Clock::time_point begun = Clock::now();
    const Clock::time_point deadline = begun + std::chrono::seconds(seconds);
    // Tested once before any waiting, so a condition that already holds succeeds even with 0
    // seconds.
    bool met = condition();
    while (!met && Clock::now() < deadline)
    {
        // With no descriptors to watch, poll is just a sleep of 100 ms.
        poll(nullptr, 0, 100);
        met = condition();
    }
    const long long took = static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count());
    Say(what + (met ? " after " : " NOT within ") + std::to_string(met ? took : seconds * 1000LL) + " ms");
    return met;
}

std::vector<std::string> FindWindows(pid_t pid, const std::string& pattern)
{
    // With --all a window must match both the pid and the title; without it either would do.
    const std::string text = Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                    " --name " + Quote(pattern) + " 2>/dev/null");
    std::vector<std::string> windows;
    size_t begin = 0;
    while (begin < text.size())
    {
        size_t end = text.find('\n', begin);
        // A last line without a newline still counts; begin then passes the size and ends the
        // loop. "12\n34" gives "12" and "34".
        if (end == std::string::npos)
            end = text.size();
        if (end > begin)
            windows.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return windows;
}

bool Focus(const std::string& window)
{
    return Run("xdotool windowraise " + window + " windowfocus --sync " + window + " >/dev/null 2>&1");
}

bool Keys(const std::string& keys)
{
    // Left unquoted so that several keys can be given at once: "Tab Return" reaches xdotool as two
    // arguments.
    return Run("xdotool key --delay 80 " + keys + " >/dev/null 2>&1");
}

bool Type(const std::string& text)
{
    // The -- lets a text that starts with a dash be typed instead of being read as an option.
    return Run("xdotool type --delay 20 -- " + Quote(text) + " >/dev/null 2>&1");
}

bool HoldNetwork(pid_t* holder)
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(ready[0]);
        // The child reports the result through the pipe, so the caller goes on only once the
        // namespace exists. After 'n' it stays alive too, and its pid still has to go to
        // EndHolder.
        const char made = unshare(CLONE_NEWNET) == 0 ? 'y' : 'n';
        if (write(ready[1], &made, 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    // With the parent's writing end closed, a child that dies before reporting gives end of file
    // instead of a read that blocks forever.
    close(ready[1]);
    char made = 'n';
    const bool read = child > 0 && ::read(ready[0], &made, 1) == 1;
    close(ready[0]);
    *holder = child;
    return read && made == 'y';
}

void EndHolder(pid_t holder)
{
    // A pid of 0 or -1 would make kill signal the check's own process group or every process it
    // may reach.
    if (holder <= 0)
        return;
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
}

bool InNetwork(pid_t holder, const std::string& command)
{
    // Only the network is switched; files and processes stay the check's. The command has to be a
    // single one, since anything after a ";" would run outside the namespace.
    return Run("nsenter -t " + std::to_string(holder) + " -n " + command + " >/dev/null 2>&1");
}

bool MakeVethNetwork(pid_t* holderA, pid_t* holderB, const std::string& linkA, const std::string& linkB,
                     const std::string& addressA, const std::string& addressB, const std::string& broadcast)
{
    if (!HoldNetwork(holderA) || !HoldNetwork(holderB))
        return false;
    // Both ends are created directly inside the holders' namespaces, so neither link appears in
    // the check's own network.
    if (!Run("ip link add " + linkA + " netns " + std::to_string(*holderA) + " type veth peer name " + linkB +
             " netns " + std::to_string(*holderB) + " >/dev/null 2>&1"))
        return false;
    return InNetwork(*holderA, "ip link set lo up") && InNetwork(*holderB, "ip link set lo up") &&
           InNetwork(*holderA, "ip addr add " + addressA + " broadcast " + broadcast + " dev " + linkA) &&
           InNetwork(*holderB, "ip addr add " + addressB + " broadcast " + broadcast + " dev " + linkB) &&
           InNetwork(*holderA, "ip link set " + linkA + " up") && InNetwork(*holderB, "ip link set " + linkB + " up");
}

int OpenUdpInNetwork(pid_t holder, uint16_t port, int option)
{
    // Opened before the switch, because afterwards /proc/self/ns/net would name the holder's
    // network.
    const int own = open("/proc/self/ns/net", O_RDONLY);
    const int other = open(("/proc/" + std::to_string(holder) + "/ns/net").c_str(), O_RDONLY);
    int fd = -1;
    if (own >= 0 && other >= 0 && setns(other, CLONE_NEWNET) == 0)
    {
        // A socket belongs to the namespace it was created in, so it keeps working there after the
        // check has returned to its own.
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        const int on = 1;
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        if (fd >= 0 && (setsockopt(fd, SOL_SOCKET, option, &on, sizeof(on)) != 0 ||
                        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0))
        {
            close(fd);
            fd = -1;
        }
        // Going on in the holder's network would put every later socket and child in the wrong
        // place, so the whole check ends.
        if (setns(own, CLONE_NEWNET) != 0)
        {
            std::fprintf(stderr, "FAILED: the check cannot return to its own network\n");
            std::exit(1);
        }
    }
    if (own >= 0)
        close(own);
    if (other >= 0)
        close(other);
    return fd;
}

pid_t StartInNetwork(const std::string& executable, const std::string& home, const std::string& errors,
                     pid_t holder)
{
    const std::string network = "/proc/" + std::to_string(holder) + "/ns/net";
    const pid_t child = fork();
    if (child == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = open(network.c_str(), O_RDONLY);
        // The switch happens after the fork and so moves only the child.
        if (fd < 0 || setns(fd, CLONE_NEWNET) != 0)
            _exit(126);
        close(fd);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (chdir(home.c_str()) != 0)
            _exit(126);
        const int output = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (output >= 0)
        {
            dup2(output, STDERR_FILENO);
            dup2(output, STDOUT_FILENO);
        }
        execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Only a failed fork gives -1 here. A child that fails before or at execl ends with 126 or
    // 127, which shows when Running turns false.
    return child > 0 ? child : -1;
}

bool Running(pid_t program)
{
    // Zero means the child is still alive. Once it has ended, this call collects its exit status,
    // so a later Stop finds none and returns false.
    return program > 0 && waitpid(program, nullptr, WNOHANG) == 0;
}

bool Stop(pid_t* program)
{
    if (*program <= 0)
        return true;
    kill(*program, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while ((ended = waitpid(*program, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        poll(nullptr, 0, 50);
    if (ended != *program)
    {
        kill(*program, SIGKILL);
        waitpid(*program, nullptr, 0);
    }
    *program = -1;
    // A program that dies of SIGTERM rather than handling it and exiting with 0 gives false, as
    // does one that needed SIGKILL, for which ended is still 0.
    return ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace luEndToEnd
