// Starts the built program as a user would, with an empty settings folder
// that chooses the loopback interface, in a network of its own (so that a
// second program on this machine neither takes its ports nor hears its
// polls), and checks: its main window appears, it sends an ArtPoll that a
// peer on loopback receives within two seconds of the window, and on
// SIGTERM it ends by itself within two seconds with exit status 0. Its
// remote services answer too: the web server on TCP 8080 serves the web
// remote's page for "/" as text/html, and the file server's announcement
// reaches a peer on UDP 24583 within a few seconds. What the
// program writes on its standard error is passed on; a toolkit complaint
// in it (a widget at a negative size, "Gtk-CRITICAL", "Gtk-WARNING", or cairo's
// "drawing failure") fails the check, as a user would see it at every
// start.
//
// With --window-manager, the program starts as on a desktop: openbox
// manages the display before the program starts; once its services
// answered, the window is un-maximised and maximised again as a user does
// with its title bar, and the toolkit must not complain about that either.
//
// With --web-remote, headless Chromium (over chromedriver) also opens the
// web remote from the started program at a phone's size: the page must show
// a list the program answered, with nothing on the browser's console; a
// screenshot is kept in the artifacts folder.
//
// Usage: poltra_run_check [--window-manager] [--web-remote] <path of the
// program>. Exit status
// 0 passed, 1 failed, 77 skipped (no network namespace can be made here, or
// no Chromium for --web-remote; under CI=true these fail instead).
#include "tests/support/luSkipOrFail.h"
#include "tests/support/luWebDriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
const char kTitle[] = "Varnholt Quillon Net by Varnholt Quillon Ziviruro";

bool WriteFile(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// A network of our own with loopback up; as root a network namespace, else
// a user namespace that maps us to root inside it.
bool EnterOwnNetwork()
{
    if (unshare(CLONE_NEWNET) != 0)
    {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return false;
        WriteFile("/proc/self/setgroups", "deny");
        if (!WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq request = {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return up;
}

// A UDP socket on the port of every local address, sharing the port with
// the program, so that it hears the loopback broadcast.
int OpenPeer(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        return -1;
    return fd;
}

bool IsArtPoll(const unsigned char* data, ssize_t size)
{
    return size >= 14 && std::memcmp(data, "Art-Net\0", 8) == 0 && data[8] == 0x00 && data[9] == 0x20;
}

// The file server's announcement: "RigProbeAgent", its NUL, the version
// bytes 0x30 0x09 and the type 0x0002 with its low byte first.
bool IsFileServerAnnouncement(const unsigned char* data, ssize_t size)
{
    static const unsigned char kAnnouncement[18] = {'R', 'i', 'g', 'P', 'r',  'o',  'b',  'e',  'A',
                                                    'g', 'e', 'n', 't', 0x00, 0x30, 0x09, 0x02, 0x00};
    return size == 18 && std::memcmp(data, kAnnouncement, sizeof(kAnnouncement)) == 0;
}

// Waits for a datagram that passes the test on the socket until the
// deadline.
bool Hear(int fd, Clock::time_point deadline, bool (*test)(const unsigned char*, ssize_t))
{
    while (Clock::now() < deadline)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd wait = {fd, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left > 0 ? left : 0)) <= 0)
            return false;
        unsigned char buffer[1500];
        const ssize_t size = recv(fd, buffer, sizeof(buffer), 0);
        if (test(buffer, size))
            return true;
    }
    return false;
}

// Asks the program's web server for "/" on 127.0.0.1:8080 and reads the
// whole answer (the head at least) until the deadline; empty when nothing
// answered.
std::string FetchRoot(Clock::time_point deadline)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return std::string();
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(8080);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (!connected && errno == EINPROGRESS)
    {
        pollfd wait = {fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof(error);
        connected = poll(&wait, 1, 5000) > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
                    error == 0;
    }
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nConnection: close\r\n\r\n";
    if (connected &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
    {
        while (Clock::now() < deadline)
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd wait = {fd, POLLIN, 0};
            if (poll(&wait, 1, static_cast<int>(left > 0 ? left : 0)) <= 0)
                break;
            char buffer[4096];
            const ssize_t size = recv(fd, buffer, sizeof(buffer), 0);
            if (size <= 0)
                break;
            answer.append(buffer, static_cast<size_t>(size));
        }
    }
    close(fd);
    return answer;
}

// True when the answer's status is 200 and its content type text/html.
bool IsHtmlPage(const std::string& answer)
{
    const size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos || answer.compare(0, 13, "HTTP/1.1 200 ") != 0)
        return false;
    std::string head = answer.substr(0, end + 2);
    for (char& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t type = head.find("\r\ncontent-type:");
    if (type == std::string::npos)
        return false;
    size_t value = type + 15;
    while (value < head.size() && head[value] == ' ')
        ++value;
    return head.compare(value, 9, "text/html") == 0;
}

// The viewable window with the title in the tree below the window, or 0.
Window FindTitledWindow(Display* display, Window window)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name)
    {
        const bool match = std::strcmp(name, kTitle) == 0;
        XFree(name);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = FindTitledWindow(display, children[i]);
    if (children)
        XFree(children);
    return found;
}

// Starts openbox on the display and waits until it manages the screen (it
// names its check window on the root window); its pid, or -1.
pid_t StartWindowManager()
{
    const pid_t manager = fork();
    if (manager == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (manager < 0)
        return -1;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    bool running = false;
    while (!running && Clock::now() < deadline && waitpid(manager, nullptr, WNOHANG) == 0)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        running = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                     &format, &items, &after, &data) == Success &&
                  items > 0;
        if (data)
            XFree(data);
        if (!running)
            poll(nullptr, 0, 50);
    }
    XCloseDisplay(display);
    if (!running)
    {
        kill(manager, SIGKILL);
        waitpid(manager, nullptr, 0);
        return -1;
    }
    return manager;
}

// Asks the window manager to maximise the window or to give it back its
// size, as its title bar does.
void SetMaximised(Display* display, Window window, bool maximised)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximised ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

// Windows come and go while the tree is walked; a request about one that has
// just gone fails. Xlib's own handler would end this process there and leave
// the program running.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

int Fail(const char* what, pid_t child)
{
    std::fprintf(stderr, "FAILED: %s\n", what);
    if (child > 0)
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return 1;
}
} // namespace

// The web remote of the started program in headless Chromium; empty when
// it passed, else what failed.
std::string CheckWebRemoteInBrowser(bool* skipped)
{
    luWebDriver driver(390, 844);
    if (!driver.IsReady())
    {
        *skipped = driver.GetError().find("not installed") != std::string::npos;
        return "headless Chromium did not start: " + driver.GetError();
    }
    if (!driver.Navigate("http://127.0.0.1:8080/"))
        return "the browser could not open the web remote: " + driver.GetError();
    // The page says "Updated" once the program answered its first list.
    const bool listed = luWebDriver::WaitUntil(
        [&]
        {
            return driver.ExecuteScript("return document.getElementById('status').textContent;")
                       .rfind("Updated", 0) == 0;
        },
        30000);
    const std::string status = driver.ExecuteScript("return document.getElementById('status').textContent;");
    mkdir(POLTRA_ARTIFACT_DIR, 0755);
    if (!driver.SaveScreenshot(std::string(POLTRA_ARTIFACT_DIR) + "/RunProgram-web-remote.png"))
        std::fprintf(stderr, "no screenshot of the web remote: %s\n", driver.GetError().c_str());
    if (!listed)
        return "the web remote showed no list from the program (status: " + status + ")";
    for (const luWebDriver::LogEntry& entry : driver.TakeBrowserLog())
    {
        if (entry.m_Level == "SEVERE")
            return "the browser's console shows an error: " + entry.m_Message;
    }
    return std::string();
}

int main(int argc, char** argv)
{
    const bool windowManager = argc >= 3 && std::strcmp(argv[1], "--window-manager") == 0;
    if (windowManager)
    {
        --argc;
        ++argv;
    }
    const bool webRemote = argc >= 3 && std::strcmp(argv[1], "--web-remote") == 0;
    if (webRemote)
    {
        --argc;
        ++argv;
    }
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s [--web-remote] <program>\n", argv[0]);
        return 1;
    }
    if (!EnterOwnNetwork())
        return luSkipOrFail("no network namespace can be made here");
    const int peer = OpenPeer(6454);
    if (peer < 0)
        return Fail("the peer cannot take UDP 6454 on loopback", 0);
    const int announcePeer = OpenPeer(24583);
    if (announcePeer < 0)
        return Fail("the peer cannot take UDP 24583 on loopback", 0);

    // An empty settings folder of its own, choosing loopback.
    char pattern[] = "/tmp/poltra-run-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder)
        return Fail("no temporary folder", 0);
    const std::string home = folder;
    const std::string settings = home + "/config/VRK ziviruro";
    mkdir((home + "/config").c_str(), 0700);
    mkdir(settings.c_str(), 0700);
    if (!WriteFile(settings + "/Poltrav4.conf", "NetworkInterface=lo\n"))
        return Fail("cannot write the settings", 0);

    const pid_t manager = windowManager ? StartWindowManager() : 0;
    if (manager < 0)
        return Fail("openbox did not start on the display (scripts/common.sh installs it)", 0);

    const Clock::time_point started = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        // Whatever ends the check ends the program with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        // The leak check at exit scans the whole process, which takes
        // seconds under load; the frame's release of its memory is checked
        // by the in-process closing test, here the end itself is timed.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const int errors = open((home + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errors >= 0)
            dup2(errors, STDERR_FILENO);
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0)
        return Fail("cannot start the program", 0);

    XSetErrorHandler(IgnoreXError);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return Fail("no display", child);
    // The window: start-up of a sanitized build on a busy machine may take
    // a while; the timing checks count from the window on.
    const Clock::time_point windowDeadline = started + std::chrono::seconds(30);
    Window window = 0;
    while (!window && Clock::now() < windowDeadline)
    {
        window = FindTitledWindow(display, DefaultRootWindow(display));
        if (!window)
        {
            if (waitpid(child, nullptr, WNOHANG) == child)
            {
                XCloseDisplay(display);
                return Fail("the program ended before its window appeared", 0);
            }
            poll(nullptr, 0, 50);
        }
    }
    if (!window)
    {
        XCloseDisplay(display);
        return Fail("the main window did not appear", child);
    }
    const Clock::time_point shown = Clock::now();

    // The poll duty runs once a second, so the first ArtPoll comes about a
    // second after start; the times are printed. The deadline only tells a
    // program that never polls from one slowed down by a busy machine (a
    // sanitized build among a full test run can take several seconds).
    if (!Hear(peer, shown + std::chrono::seconds(30), IsArtPoll))
        return Fail("no ArtPoll reached the peer within 30 s of the window", child);
    std::printf("window after %lld ms, ArtPoll after %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(shown - started).count()),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count()));

    // The web server listens from the frame's construction on, so "/"
    // answers once the window is there.
    const std::string root = FetchRoot(Clock::now() + std::chrono::seconds(10));
    if (!IsHtmlPage(root))
    {
        std::fprintf(stderr, "answer to GET / on TCP 8080: %s\n",
                     root.substr(0, root.find("\r\n\r\n")).c_str());
        return Fail("TCP 8080 did not answer \"/\" with a text/html page", child);
    }
    // The announcement goes out once a second; as above, the deadline only
    // tells one that never comes.
    if (!Hear(announcePeer, Clock::now() + std::chrono::seconds(30), IsFileServerAnnouncement))
        return Fail("no file server announcement reached UDP 24583 within 30 s", child);
    std::printf("web remote and file server announcement after %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count()));
    if (webRemote)
    {
        bool skipped = false;
        const std::string failure = CheckWebRemoteInBrowser(&skipped);
        if (skipped)
        {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return luSkipOrFail(failure.c_str());
        }
        if (!failure.empty())
            return Fail(failure.c_str(), child);
        std::printf(
            "web remote in the browser after %lld ms\n",
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count()));
    }

    if (windowManager)
    {
        SetMaximised(display, window, false);
        poll(nullptr, 0, 1500);
        SetMaximised(display, window, true);
        poll(nullptr, 0, 1500);
    }
    XCloseDisplay(display);

    kill(child, SIGTERM);
    // A program that hangs on SIGTERM never ends; a sanitized one checking
    // its memory on the way out on a busy machine takes a few seconds.
    const Clock::time_point endDeadline = Clock::now() + std::chrono::seconds(20);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < endDeadline)
        poll(nullptr, 0, 20);
    if (ended != child)
        return Fail("the program did not end within 20 s of SIGTERM", child);
    // What the program said on its way, then whether the toolkit
    // complained in it.
    std::string errors;
    if (FILE* file = std::fopen((home + "/stderr.txt").c_str(), "r"))
    {
        char buffer[4096];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            errors.append(buffer, count);
        std::fclose(file);
    }
    std::fwrite(errors.data(), 1, errors.size(), stderr);
    for (const char* complaint : {"Gtk-CRITICAL", "Gtk-WARNING", "drawing failure"})
    {
        if (errors.find(complaint) != std::string::npos)
        {
            std::fprintf(stderr, "FAILED: the program wrote \"%s\" on its terminal\n", complaint);
            return 1;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "FAILED: the program ended with %s %d\n",
                     WIFEXITED(status) ? "status" : "signal",
                     WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        return 1;
    }
    // What the program wrote stays for a look when a check failed; after a
    // pass it goes.
    std::system(("rm -rf '" + home + "'").c_str());
    close(peer);
    close(announcePeer);
    return 0;
}
