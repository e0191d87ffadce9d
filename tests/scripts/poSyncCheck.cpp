// Two started programs on a network of their own, one lending its fixture
// library, the other fetching it as a technician would: File, Synchronize,
// "Synchronize Fixture Library", "Download and set Path", a folder. The
// check makes two network namespaces joined by a veth pair (10.46.0.1 and
// 10.46.0.2 on one /24), starts the lending program (A) in the first with a
// small library whose file is not called fixture.txt and includes a second
// file, starts the fetching program (B) in the second, waits until A's
// announcement is heard in B's network, and drives B's menu and dialogs
// with xdotool. It checks that the library's files arrive in
// "<folder>/Fixture Library" byte for byte, that B stores its library
// preference as the file the server sent first, and that B reloads the
// library (it reads the arrived test file again at once). Then A saves its
// show (Save As) and B fetches it with "Synchronize .pqm File" and
// "Download and open": the show arrives byte for byte and B opens it,
// giving up its own empty show before anything is fetched.
//
// Screenshots of every step are kept in the artifact folder (second
// argument). Every wait has a deadline; the times are printed.
//
// Usage: poltra_sync_check <program> <artifact folder>. Exit status 0
// passed, 1 failed, 77 skipped (no namespaces or veth pair can be made, or
// xdotool, ImageMagick's import, ip or nsenter is missing; under CI=true
// these fail instead).
#include "tests/scripts/luEndToEnd.h"
#include "tests/support/luSkipOrFail.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace luEndToEnd;
const char kTitle[] = "Varnholt Quillon Net by Varnholt Quillon Ziviruro";
const char kLinkA[] = "poSyncA";
const char kLinkB[] = "poSyncB";

std::string g_Artifacts;
int g_Shot = 0;

void Screenshot(const std::string& name)
{
    const std::string path = g_Artifacts + "/sync_" + (g_Shot < 10 ? "0" : "") + std::to_string(g_Shot) + "_" +
                             name + ".png";
    ++g_Shot;
    if (!Run("import -window root " + Quote(path) + " >/dev/null 2>&1"))
        Say("no screenshot " + path);
}

// A UDP socket in the holder's network on the file server's announcement
// port, sharing it with the program there, so that the check hears what the
// program hears; -1 when it cannot be made.
int ListenInNetwork(pid_t holder)
{
    return OpenUdpInNetwork(holder, 24583, SO_REUSEADDR);
}

// Waits for an announcement that A (10.46.0.1) sends after this call; the
// ones heard before are dropped.
bool WaitForAnnouncement(int fd, const std::string& what, int seconds)
{
    const unsigned char expected[18] = {'R', 'i', 'g', 'P', 'r', 'o', 'b', 'e', 'A',
                                        'g', 'e', 'n', 't', 0,   0x30, 0x09, 0x02, 0x00};
    unsigned char buffer[1536];
    while (recv(fd, buffer, sizeof(buffer), 0) >= 0)
    {
    }
    return WaitFor(what, seconds, [&]() {
        // B's own announcements come back to it as well.
        bool heard = false;
        for (;;)
        {
            sockaddr_in sender = {};
            socklen_t length = sizeof(sender);
            const ssize_t size =
                recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&sender), &length);
            if (size < 0)
                return heard;
            heard = heard || (size == 18 && std::memcmp(buffer, expected, 18) == 0 &&
                              sender.sin_addr.s_addr == htonl(0x0A2E0001));
        }
    });
}

bool WaitForWindow(const std::string& what, pid_t pid, const std::string& pattern, int seconds,
                   std::string* window)
{
    bool ended = false;
    return WaitFor(what, seconds, [&]() {
        // A program that has ended shows no window any more.
        ended = ended || waitpid(pid, nullptr, WNOHANG) == pid || kill(pid, 0) != 0;
        if (ended)
            return true;
        const std::vector<std::string> windows = FindWindows(pid, pattern);
        if (windows.empty())
            return false;
        *window = windows.back();
        return true;
    }) && !ended;
}

bool WaitForNoWindow(const std::string& what, pid_t pid, const std::string& pattern, int seconds)
{
    return WaitFor(what, seconds, [&]() { return FindWindows(pid, pattern).empty(); });
}

// Waits for the question with the caption; a message box that comes
// instead ("No server found on the network", "The server is busy") is a
// failure told at once.
bool WaitForQuestion(pid_t pid, const std::string& caption, std::string* window, std::string* instead)
{
    instead->clear();
    const bool came = WaitFor("the question \"" + caption + "\"", 30, [&]() {
        if (!FindWindows(pid, "^Message$").empty())
        {
            *instead = "a message box";
            return true;
        }
        const std::vector<std::string> windows = FindWindows(pid, "^" + caption + "$");
        if (windows.empty())
            return false;
        *window = windows.back();
        return true;
    });
    return came && instead->empty();
}

// One started program: its home with the settings folder, its terminal
// output and its process.
struct Program
{
    std::string m_Name;
    std::string m_Home;
    pid_t m_Pid = -1;

    std::string Settings() const { return m_Home + "/config/VRK ziviruro/Poltrav4.conf"; }
    std::string Errors() const { return m_Home + "/stderr.txt"; }
};

bool WriteSettings(const Program& program, const std::string& text)
{
    mkdir(program.m_Home.c_str(), 0700);
    mkdir((program.m_Home + "/config").c_str(), 0700);
    mkdir((program.m_Home + "/config/VRK ziviruro").c_str(), 0700);
    return WriteFile(program.Settings(), text);
}

bool Start(Program& program, const char* executable, pid_t holder)
{
    program.m_Pid = StartInNetwork(executable, program.m_Home, program.Errors(), holder);
    return program.m_Pid > 0;
}

bool Running(const Program& program)
{
    return luEndToEnd::Running(program.m_Pid);
}

// Ends the program as the desktop would at log-out; true when it ended by
// itself.
bool Stop(Program& program)
{
    return luEndToEnd::Stop(&program.m_Pid);
}

void ShowErrors(const Program& program)
{
    std::string text;
    if (!ReadFile(program.Errors(), &text))
        return;
    std::fprintf(stderr, "----- what %s wrote -----\n%s-----\n", program.m_Name.c_str(), text.c_str());
}

// The menu path to an item of File > Synchronize. The path is counted from
// the menu's end (Exit, Partial Files, Export, Import, Synchronize), which
// stays where it is whether Open Recent or Save can be chosen or not.
bool OpenSynchronizeItem(const std::string& window, int item, const std::string& shot)
{
    if (!Focus(window) || !Keys("alt+f"))
        return false;
    // Up once wraps round to Exit, four more reach Synchronize.
    if (!Keys("Up Up Up Up Up"))
        return false;
    Screenshot(shot + "_file_menu");
    if (!Keys("Right"))
        return false;
    for (int i = 0; i < item; ++i)
    {
        if (!Keys("Down"))
            return false;
    }
    Screenshot(shot + "_synchronize_menu");
    Say("Return on the menu item");
    return Keys("Return");
}

// The text selected on the display (the primary selection), as the owner
// of the selection gives it; empty when nobody has one. False when the
// owner did not answer within five seconds (a busy program).
bool SelectedText(std::string* text)
{
    text->clear();
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "PO_SYNC_CHECK_SELECTION", False);
    XConvertSelection(display, XA_PRIMARY, utf8, property, window, CurrentTime);
    XFlush(display);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    bool answered = false;
    while (!answered && Clock::now() < deadline)
    {
        XEvent event;
        if (XCheckTypedWindowEvent(display, window, SelectionNotify, &event))
        {
            answered = true;
            if (event.xselection.property == None)
                break;
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, window, property, 0, 65536, True, AnyPropertyType, &type, &format,
                                   &count, &left, &data) == Success &&
                data)
            {
                if (format == 8)
                    text->assign(reinterpret_cast<const char*>(data), count);
                XFree(data);
            }
            break;
        }
        pollfd wait = {ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, 50);
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return answered;
}

// Waits until the text field with the focus holds the text: its text is
// selected (ctrl+a) and read back as the selection; when it differs, the
// text is typed once more over it. Keys typed while a field is still being
// made are lost, and a file dialog's field adds the rest of the one name
// that fits as selected text, which Delete drops.
bool HoldsText(const std::string& what, const std::string& wanted)
{
    // Generous: on a loaded machine one round (type, select, read back)
    // takes seconds.
    std::string before = "\n";
    return WaitFor(what + " holds " + wanted, 90, [&]() {
        if (!Keys("ctrl+a"))
            return false;
        std::string held;
        if (!SelectedText(&held))
        {
            // Busy: the keys wait in its queue, typing more would only add
            // to them.
            Say(what + " does not answer yet");
            return false;
        }
        if (held == wanted)
            return true;
        // A field still taking the keys typed holds more at each look.
        const bool growing = !held.empty() && held != before && wanted.compare(0, held.size(), held) == 0;
        before = held;
        if (growing)
        {
            Say(what + " holds \"" + held + "\" so far");
            return false;
        }
        Say(what + " holds \"" + held + "\"; typing it again");
        Type(wanted);
        Keys("Delete");
        return false;
    });
}

// The folder dialog: its location field takes the folder (absolute) typed in.
bool ChooseFolder(pid_t pid, const std::string& folder, const std::string& shot)
{
    std::string dialog;
    if (!WaitForWindow("the folder dialog \"Choose location\"", pid, "^Choose location$", 30, &dialog))
        return false;
    // A "/" typed into the dialog opens its location field with the "/" in
    // it, whichever view the dialog started in (the "Recent" view ignores a
    // path given after ctrl+L). The field is made after the key, and on a
    // busy machine it may come late and start again from its own "/".
    if (!Focus(dialog) || !Keys("slash"))
        return false;
    const std::string wanted = folder + "/";
    if (!Type(wanted.substr(1)) || !Keys("Delete") || !HoldsText("the folder dialog", wanted))
        return false;
    Screenshot(shot + "_choose_location");
    return Keys("Return") && WaitForNoWindow("the folder dialog closed", pid, "^Choose location$", 30);
}

bool SameBytes(const std::string& left, const std::string& right, std::string* why)
{
    std::string a;
    std::string b;
    if (!ReadFile(left, &a))
    {
        *why = left + " cannot be read";
        return false;
    }
    if (!ReadFile(right, &b))
    {
        *why = right + " is missing";
        return false;
    }
    if (a != b)
    {
        *why = right + " differs from " + left;
        return false;
    }
    return true;
}

// The value of a key in a settings file, as the program wrote it.
std::string SettingOf(const std::string& file, const std::string& key)
{
    std::string text;
    if (!ReadFile(file, &text))
        return std::string();
    size_t begin = 0;
    while (begin < text.size())
    {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(begin, end - begin);
        if (line.compare(0, key.size() + 1, key + "=") == 0)
            return line.substr(key.size() + 1);
        begin = end + 1;
    }
    return std::string();
}

// What happens to the files of one folder: which arrived whole (written
// under another name and moved in, or written and closed) and which were
// opened again after they arrived. The check itself opens none of them
// until it has read what it needs from here.
class FolderWatch
{
public:
    explicit FolderWatch(const std::string& folder)
    {
        m_Fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_Fd >= 0 && inotify_add_watch(m_Fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_OPEN) < 0)
        {
            close(m_Fd);
            m_Fd = -1;
        }
    }
    ~FolderWatch()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool IsWatching() const { return m_Fd >= 0; }
    bool Arrived(const std::string& name)
    {
        Drain();
        return m_State[name] >= kArrived;
    }
    bool ReadAfterArrival(const std::string& name)
    {
        Drain();
        return m_State[name] == kReadAgain;
    }

private:
    enum
    {
        kNothing,
        kArrived,
        kReadAgain,
    };

    void Drain()
    {
        alignas(inotify_event) char buffer[8192];
        ssize_t size = 0;
        while (m_Fd >= 0 && (size = read(m_Fd, buffer, sizeof(buffer))) > 0)
        {
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= size;)
            {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len ? std::string(event->name) : std::string();
                if (event->mask & (IN_MOVED_TO | IN_CLOSE_WRITE))
                    m_State[name] = kArrived;
                else if ((event->mask & IN_OPEN) && m_State[name] == kArrived)
                    m_State[name] = kReadAgain;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int m_Fd = -1;
    std::map<std::string, int> m_State;
};

// The lending program's library: a file not called fixture.txt, one file it
// includes, and the companion test file. The included type is one no other
// library has, so that the fetching program's reload can be told.
const char kLibrary[] =
    "// A rig's own library, lent over the network.\n"
    "manufacturer = Sync Rig\n"
    "\n"
    "fixture = Probe Dimmer\n"
    "parameter = Intensity\n"
    "highlight = 255\n"
    "color = 255, 200, 120\n"
    "\n"
    "#include = \"extra.txt\"\n";
const char kExtra[] =
    "manufacturer = Sync Rig\n"
    "\n"
    "fixture = Probe Wash, RGB\n"
    "parameter = Red\n"
    "highlight = 255\n"
    "parameter = Green\n"
    "highlight = 255\n"
    "parameter = Blue\n"
    "highlight = 255\n"
    "color = 255, 255, 255\n";
const char kTest[] =
    "macro = Release\n"
    "step = release, all\n";

struct Check
{
    const char* m_Executable = nullptr;
    std::string m_Root;
    pid_t m_HolderA = -1;
    pid_t m_HolderB = -1;
    Program m_A;
    Program m_B;
    int m_Listener = -1;

    ~Check()
    {
        if (m_Listener >= 0)
            close(m_Listener);
        Stop(m_A);
        Stop(m_B);
        EndHolder(m_HolderA);
        EndHolder(m_HolderB);
    }

    int Fail(const std::string& what)
    {
        Screenshot("failed");
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        // What they wrote is complete once they have ended.
        Stop(m_B);
        Stop(m_A);
        ShowErrors(m_A);
        ShowErrors(m_B);
        std::fprintf(stderr, "(the programs' folders stay in %s)\n", m_Root.c_str());
        return 1;
    }

    // Two namespaces joined by a veth pair; false (skip) when this machine
    // cannot make them.
    bool MakeNetwork()
    {
        return MakeVethNetwork(&m_HolderA, &m_HolderB, kLinkA, kLinkB, "10.46.0.1/24", "10.46.0.2/24",
                               "10.46.0.255");
    }

    bool StartBoth(std::string* windowA, std::string* windowB)
    {
        if (!Start(m_A, m_Executable, m_HolderA))
            return false;
        if (!WaitForWindow("A's main window", m_A.m_Pid, std::string("^") + kTitle, 120, windowA))
            return false;
        // B comes second, so that its window lies on top.
        if (!Start(m_B, m_Executable, m_HolderB))
            return false;
        return WaitForWindow("B's main window", m_B.m_Pid, std::string("^") + kTitle, 120, windowB);
    }

    int SynchronizeLibrary(const std::string& windowB, const std::string& library)
    {
        const std::string folder = m_Root + "/received";
        const std::string received = folder + "/Fixture Library";
        mkdir(folder.c_str(), 0700);
        // The folder B makes is made beforehand (B takes it as it is), so
        // that what happens in it is seen from the first file on.
        mkdir(received.c_str(), 0700);
        FolderWatch watch(received);
        if (!watch.IsWatching())
            return Fail("the check cannot watch " + received);
        Say("B: File > Synchronize > Synchronize Fixture Library");
        if (!OpenSynchronizeItem(windowB, 1, "library"))
            return Fail("the File menu cannot be driven");
        std::string question;
        std::string instead;
        if (!WaitForQuestion(m_B.m_Pid, "Download Fixture Library", &question, &instead))
            return Fail("no question \"Download Fixture Library\" came up on B" +
                        (instead.empty() ? std::string() : ", but " + instead));
        Screenshot("library_question");
        // "Download and set Path" is the dialog's first choice and its default.
        Say("B: Download and set Path");
        if (!Focus(question) || !Keys("Return"))
            return Fail("the question cannot be answered");
        if (!ChooseFolder(m_B.m_Pid, folder, "library"))
            return Fail("the folder cannot be chosen");

        const char* const names[] = {"rig-library.txt", "extra.txt", "test.txt"};
        if (!WaitFor("the three library files arrived", 60, [&]() {
                for (const char* name : names)
                {
                    if (!watch.Arrived(name))
                        return false;
                }
                return true;
            }))
            return Fail("not all of the library's files arrived in " + received);
        // The preference names the file the server sent first, stored at
        // once, not only when the program ends.
        const std::string expected = received + "/rig-library.txt";
        if (!WaitFor("B stored the new library location", 30,
                     [&]() { return SettingOf(m_B.Settings(), "FixtureLibraryLocation") == expected; }))
            return Fail("B's FixtureLibraryLocation is \"" + SettingOf(m_B.Settings(), "FixtureLibraryLocation") +
                        "\", not \"" + expected + "\"");
        // Reloading, B reads the library's tests from the new folder; nobody
        // else has opened the file since it arrived.
        // Reloading, B reads the library's tests from the new folder at once
        // (the library itself only when a fixture type is first wanted);
        // nobody else has opened the file since it arrived.
        if (!WaitFor("B read the received test.txt again (the library reloaded)", 30,
                     [&]() { return watch.ReadAfterArrival("test.txt"); }))
            return Fail("B did not reload the library from " + received);
        for (const char* name : names)
        {
            std::string why;
            if (!SameBytes(library + "/" + name, received + "/" + name, &why))
                return Fail(why);
        }
        Say("the received files are byte for byte A's");
        WaitForNoWindow("the progress dialog went", m_B.m_Pid, "^Downloading", 30);
        Screenshot("library_received");

        return 0;
    }

    // A saves its new show under a name, as a user would, so that it has a
    // show file to lend.
    int SaveShowOnA(const std::string& windowA, const std::string& path)
    {
        Say("A: File > Save As " + path);
        if (!Focus(windowA) || !Keys("ctrl+shift+s"))
            return Fail("A's Save As cannot be reached");
        std::string dialog;
        if (!WaitForWindow("A's dialog \"Save file as\"", m_A.m_Pid, "^Save file as$", 30, &dialog))
            return Fail("A's dialog \"Save file as\" did not come up");
        if (!Focus(dialog) || !Keys("ctrl+a") || !Type(path) || !Keys("Delete") ||
            !HoldsText("A's dialog \"Save file as\"", path))
            return Fail("A's dialog \"Save file as\" cannot be filled in");
        Screenshot("show_save_as_on_a");
        if (!Keys("Return"))
            return Fail("A's dialog \"Save file as\" cannot be confirmed");
        std::string titled;
        if (!WaitForWindow("A shows its saved show in the title", m_A.m_Pid,
                           std::string("^") + kTitle + " - rig-show", 30, &titled))
            return Fail("A did not save its show as " + path);
        return 0;
    }

    int SynchronizeShow(const std::string& windowB, const std::string& show)
    {
        const std::string folder = m_Root + "/show-received";
        mkdir(folder.c_str(), 0700);
        Say("B: File > Synchronize > Synchronize .pqm File");
        if (!OpenSynchronizeItem(windowB, 0, "show"))
            return Fail("the File menu cannot be driven");
        std::string question;
        std::string instead;
        if (!WaitForQuestion(m_B.m_Pid, "Download pqm file", &question, &instead))
            return Fail("no question \"Download pqm file\" came up on B" +
                        (instead.empty() ? std::string() : ", but " + instead));
        Screenshot("show_question");
        // "Download and open" is the dialog's first choice and its default.
        if (!Focus(question) || !Keys("Return"))
            return Fail("the question cannot be answered");
        if (!ChooseFolder(m_B.m_Pid, folder, "show"))
            return Fail("the folder cannot be chosen");
        // B asks whether its own show is to be saved before it fetches
        // anything, as on every open; the technician gives it up ("No").
        const std::string received = folder + "/rig-show.pqm";
        std::string saveQuestion;
        if (!WaitForWindow("B asks \"Save Changes?\" before fetching", m_B.m_Pid, "^Open File$", 30,
                           &saveQuestion))
            return Fail("B did not ask about its own show before fetching " + received);
        if (access(received.c_str(), F_OK) == 0)
            return Fail(received + " was written before B's own show was saved or given up");
        Screenshot("show_save_changes_on_b");
        if (!Focus(saveQuestion) || !Keys("alt+n"))
            return Fail("the question \"Save Changes?\" cannot be answered");
        if (!WaitFor("the show file arrived", 60, [&]() {
                std::string why;
                return SameBytes(show, received, &why);
            }))
        {
            std::string why;
            SameBytes(show, received, &why);
            return Fail(why);
        }
        std::string titled;
        if (!WaitForWindow("B opened the show it fetched", m_B.m_Pid, std::string("^") + kTitle + " - rig-show",
                           30, &titled))
            return Fail("B did not open " + received);
        WaitForNoWindow("the progress dialog went", m_B.m_Pid, "^Downloading", 30);
        Screenshot("show_received");
        return 0;
    }

    int Execute()
    {
        char pattern[] = "/tmp/poltra-sync-XXXXXX";
        const char* root = mkdtemp(pattern);
        if (!root)
            return Fail("no temporary folder");
        m_Root = root;
        m_A.m_Name = "A (lending)";
        m_A.m_Home = m_Root + "/a";
        m_B.m_Name = "B (fetching)";
        m_B.m_Home = m_Root + "/b";

        const std::string library = m_Root + "/rig";
        mkdir(library.c_str(), 0700);
        if (!WriteFile(library + "/rig-library.txt", kLibrary) || !WriteFile(library + "/extra.txt", kExtra) ||
            !WriteFile(library + "/test.txt", kTest))
            return Fail("cannot write A's library");
        if (!WriteSettings(m_A, std::string("NetworkInterface=") + kLinkA + "\nFixtureLibraryLocation=" + library +
                                    "/rig-library.txt\n") ||
            !WriteSettings(m_B, std::string("NetworkInterface=") + kLinkB + "\n"))
            return Fail("cannot write the settings");

        std::string windowA;
        std::string windowB;
        if (!StartBoth(&windowA, &windowB))
            return Fail("the programs did not come up");
        Screenshot("both_started");

        // The check hears in B's network what B hears: the server's
        // announcement, which makes it known to B.
        m_Listener = ListenInNetwork(m_HolderB);
        if (m_Listener < 0)
            return Fail("the check cannot listen in B's network");
        if (!WaitForAnnouncement(m_Listener, "A's announcement reached B's network", 20))
            return Fail("A's announcement did not reach B's network");

        if (const int failed = SynchronizeLibrary(windowB, library))
            return failed;

        const std::string show = m_Root + "/lent/rig-show.pqm";
        mkdir((m_Root + "/lent").c_str(), 0700);
        if (const int failed = SaveShowOnA(windowA, show))
            return failed;
        // After a download B knows the server again from its next
        // announcement.
        if (!WaitForAnnouncement(m_Listener, "A's next announcement", 20))
            return Fail("A's announcement did not reach B's network any more");
        if (const int failed = SynchronizeShow(windowB, show))
            return failed;

        for (Program* program : {&m_B, &m_A})
        {
            if (!Running(*program))
                return Fail(program->m_Name + " ended on its own");
        }
        // B ends in order with the new library; it reads it at its next
        // start too (its settings stay as stored).
        if (!Stop(m_B))
            return Fail("B did not end in order on SIGTERM");
        if (!Stop(m_A))
            return Fail("A did not end in order on SIGTERM");
        Say("both ended in order");
        // Toolkit complaints are told, not failed: the folder dialog's
        // location field, made while the "/" that opens it is still being
        // typed, takes that key's release unrealized ("gtk_widget_event:
        // assertion 'WIDGET_REALIZED_FOR_EVENT'"), which is the toolkit's
        // and comes with typing at this pace. The program's start is
        // checked for them by RunProgramAlone.
        for (const Program* program : {&m_A, &m_B})
        {
            std::string errors;
            ReadFile(program->Errors(), &errors);
            for (const char* complaint : {"Gtk-CRITICAL", "Gtk-WARNING", "drawing failure"})
            {
                size_t count = 0;
                for (size_t at = errors.find(complaint); at != std::string::npos; at = errors.find(complaint, at + 1))
                    ++count;
                if (count > 0)
                    Say("note: " + program->m_Name + " wrote \"" + complaint + "\" " + std::to_string(count) +
                        " times");
            }
        }
        std::system(("rm -rf " + Quote(m_Root)).c_str());
        return 0;
    }
};
} // namespace

int main(int argc, char** argv)
{
    std::string executable;
    if (const int status = PrepareCheck(argc, argv, &executable, &g_Artifacts))
        return status;
    Check check;
    check.m_Executable = executable.c_str();
    if (!check.MakeNetwork())
        return luSkipOrFail("no two network namespaces joined by a veth pair can be made here");
    Say("network: " + std::string(kLinkA) + " 10.46.0.1/24 and " + kLinkB + " 10.46.0.2/24");
    const int result = check.Execute();
    if (result == 0)
        Say("PASSED");
    return result;
}
