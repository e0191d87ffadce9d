// Chat between the started program and another station on a 10.x network
// of their own: the check makes two network namespaces joined by a veth
// pair (10.47.0.1 and 10.47.0.2 on one /24, the first with its default
// route through the second, as a show network with a gateway has), starts
// the program (A) in the first with all interfaces chosen, and is the other
// station itself in the second: a node-protocol socket on UDP 6517 that
// decodes what arrives by hand and sends chat messages as another station
// would.
//
// It shows A's chat pane through the View menu, types a message into its
// entry with xdotool and presses Enter: the other station must hear it
// exactly once, from 10.47.0.1, as a 264-byte chat message with the text in
// its field. Then the station sends two texts that are not UTF-8 (one in
// ISO 8859-1, one whose bytes UTF-8 would read as a character past
// Unicode), and A's chat is exported through the pane's context menu:
// the file lists A's own message from "Me" and the station's two texts
// with its address, each character kept.
//
// Screenshots of the steps are kept in the artifact folder (second
// argument). Every wait has a deadline; the times are printed.
//
// Usage: poltra_chat_check <program> <artifact folder>. Exit status 0
// passed, 1 failed, 77 skipped (no namespaces or veth pair can be made, or
// xdotool, ImageMagick's import, ip or nsenter is missing; under CI=true
// these fail instead).
#include "tests/scripts/luEndToEnd.h"
#include "tests/support/luSkipOrFail.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace luEndToEnd;
const char kTitle[] = "Varnholt Quillon Net by Varnholt Quillon Ziviruro";
const char kLinkA[] = "poChatA";
const char kLinkB[] = "poChatB";
constexpr uint32_t kAddressA = 0x0A2F0001;  // 10.47.0.1
constexpr uint32_t kBroadcast = 0x0A2F00FF; // 10.47.0.255
constexpr uint16_t kNodePort = 6517;

// The node-protocol header: protocol identifier, version 1, the message.
const unsigned char kChatHeader[8] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x02, 0x01};
const unsigned char kPollHeader[8] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x10};

std::string g_Artifacts;
int g_Shot = 0;

void Screenshot(const std::string& name)
{
    const std::string path = g_Artifacts + "/chat_" + std::to_string(g_Shot++) + "_" + name + ".png";
    if (!Run("import -window root " + Quote(path) + " >/dev/null 2>&1"))
        Say("no screenshot " + path);
}

// The first visible window of the process whose title matches the pattern.
std::string FindWindow(pid_t pid, const std::string& pattern)
{
    const std::vector<std::string> windows = FindWindows(pid, pattern);
    return windows.empty() ? std::string() : windows.front();
}

// The other station: a node-protocol socket in the holder's network,
// allowed to broadcast; -1 when it cannot be made.
int OpenStation(pid_t holder)
{
    return OpenUdpInNetwork(holder, kNodePort, SO_BROADCAST);
}

struct Datagram
{
    uint32_t m_Source = 0;
    std::vector<unsigned char> m_Bytes;
};

// Every datagram waiting at the station.
std::vector<Datagram> ReceiveAll(int fd)
{
    std::vector<Datagram> datagrams;
    unsigned char buffer[2048];
    for (;;)
    {
        sockaddr_in sender = {};
        socklen_t length = sizeof(sender);
        const ssize_t size = recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&sender), &length);
        if (size < 0)
            return datagrams;
        datagrams.push_back({ntohl(sender.sin_addr.s_addr), std::vector<unsigned char>(buffer, buffer + size)});
    }
}

// The text of a chat message as the station reads it: 264 bytes, the
// header, the text up to the first zero of its 256-byte field, zeros
// behind it; false for anything else.
bool ReadChat(const Datagram& datagram, std::string* text)
{
    const std::vector<unsigned char>& bytes = datagram.m_Bytes;
    if (bytes.size() != 264 || std::memcmp(bytes.data(), kChatHeader, sizeof(kChatHeader)) != 0)
        return false;
    size_t end = 8;
    while (end < bytes.size() && bytes[end] != 0)
        ++end;
    if (end == bytes.size())
        return false;
    for (size_t i = end; i < bytes.size(); ++i)
    {
        if (bytes[i] != 0)
            return false;
    }
    text->assign(reinterpret_cast<const char*>(bytes.data()) + 8, end - 8);
    return true;
}

// A chat message of another station: the header and the text's bytes as
// they stand in the 256-byte field.
bool SendChat(int fd, const std::string& field)
{
    std::vector<unsigned char> message(264, 0);
    std::memcpy(message.data(), kChatHeader, sizeof(kChatHeader));
    std::memcpy(message.data() + 8, field.data(), field.size());
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(kNodePort);
    target.sin_addr.s_addr = htonl(kBroadcast);
    return sendto(fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof(target)) ==
           static_cast<ssize_t>(message.size());
}

// Where in the window the chat pane's entry lies: the lowest row in the
// window's lower half with a white run at least 150 pixels wide (the
// entry's inside, below the lists' headings; the panes around it are
// dark), given as the run's first and last column and the white's top and
// bottom rows. False when the window holds none.
struct Area
{
    int m_Left = 0;
    int m_Right = 0;
    int m_Top = 0;
    int m_Bottom = -1;
};

bool FindChatEntry(unsigned long window, Area* entry)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes attributes = {};
    bool found = false;
    if (XGetWindowAttributes(display, window, &attributes))
    {
        XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image)
        {
            auto white = [&](int px, int py) { return (XGetPixel(image, px, py) & 0xFFFFFF) == 0xFFFFFF; };
            for (int y = attributes.height - 1; y >= attributes.height / 2 && !found; --y)
            {
                int run = 0;
                for (int px = 0; px <= attributes.width && !found; ++px)
                {
                    if (px < attributes.width && white(px, y))
                    {
                        ++run;
                        continue;
                    }
                    if (run >= 150)
                    {
                        entry->m_Left = px - run;
                        entry->m_Right = px - 1;
                        entry->m_Bottom = y;
                        const int middle = px - run / 2;
                        int up = y;
                        while (up > 0 && white(middle, up - 1))
                            --up;
                        entry->m_Top = up;
                        found = true;
                    }
                    run = 0;
                }
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return found;
}

struct Check
{
    std::string m_Executable;
    std::string m_Root;
    pid_t m_HolderA = -1;
    pid_t m_HolderB = -1;
    pid_t m_Program = -1;
    int m_Station = -1;

    ~Check()
    {
        StopProgram();
        if (m_Station >= 0)
            close(m_Station);
        EndHolder(m_HolderA);
        EndHolder(m_HolderB);
    }

    std::string Errors() const { return m_Root + "/stderr.txt"; }

    bool StopProgram() { return Stop(&m_Program); }

    int Fail(const std::string& what)
    {
        Screenshot("failed");
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        StopProgram();
        std::string errors;
        if (ReadFile(Errors(), &errors))
            std::fprintf(stderr, "----- what the program wrote -----\n%s-----\n", errors.c_str());
        std::fprintf(stderr, "(the program's folder stays in %s)\n", m_Root.c_str());
        return 1;
    }

    bool MakeNetwork()
    {
        return MakeVethNetwork(&m_HolderA, &m_HolderB, kLinkA, kLinkB, "10.47.0.1/24", "10.47.0.2/24",
                               "10.47.0.255") &&
               InNetwork(m_HolderA, "ip route add default via 10.47.0.2");
    }

    bool Start()
    {
        const std::string settings = m_Root + "/config/VRK ziviruro";
        mkdir((m_Root + "/config").c_str(), 0700);
        mkdir(settings.c_str(), 0700);
        if (!WriteFile(settings + "/Poltrav4.conf", "NetworkInterface=All\n"))
            return false;
        m_Program = StartInNetwork(m_Executable, m_Root, Errors(), m_HolderA);
        return m_Program > 0;
    }

    bool Running() const { return luEndToEnd::Running(m_Program); }

    // Exports A's chat through the pane's context menu, asked for on the
    // "Send" button right of the entry (the list above it is a row high,
    // and its scroll bar comes up under the pointer), to the path, ".txt"
    // added, and reads the file once the dialog has gone and the file has
    // stopped growing; a failure's text, empty when it was read.
    std::string Export(const std::string& window, const Area& entry, const std::string& path, std::string* lines)
    {
        Say("A: Export on the chat pane's context menu");
        if (!Focus(window) ||
            !Run("xdotool mousemove --window " + window + " " + std::to_string(entry.m_Right + 40) + " " +
                 std::to_string((entry.m_Top + entry.m_Bottom) / 2) + " click 3 >/dev/null 2>&1") ||
            poll(nullptr, 0, 500) < 0)
            return "the chat pane's context menu cannot be driven";
        Screenshot("context_menu");
        if (!Keys("Down Down Return"))
            return "the chat pane's context menu cannot be driven";
        std::string dialog;
        if (!WaitFor("the dialog \"Save chat as\"", 30, [&]() {
                dialog = FindWindow(m_Program, "^Save chat as$");
                return !dialog.empty();
            }))
            return "no dialog \"Save chat as\" came up";
        Screenshot("export_dialog");
        if (!Focus(dialog) || !Keys("ctrl+a") ||
            !Run("xdotool type --delay 20 -- " + Quote(path) + " >/dev/null 2>&1") || !Keys("Return"))
            return "the export dialog cannot be answered";
        size_t lastSize = std::string::npos;
        if (!WaitFor("the export file", 30, [&]() {
                if (!FindWindow(m_Program, "^Save chat as$").empty() || !ReadFile(path + ".txt", lines))
                    return false;
                const bool still = lines->size() == lastSize;
                lastSize = lines->size();
                return still && !lines->empty() && lines->back() == '\n';
            }))
            return "no export file " + path + ".txt";
        return std::string();
    }

    int Execute()
    {
        char pattern[] = "/tmp/poltra-chat-XXXXXX";
        const char* root = mkdtemp(pattern);
        if (!root)
            return Fail("no temporary folder");
        m_Root = root;
        m_Station = OpenStation(m_HolderB);
        if (m_Station < 0)
            return Fail("the other station cannot take UDP 6517 in its network");
        if (!Start())
            return Fail("the program cannot be started");
        std::string window;
        if (!WaitFor("A's main window", 120, [&]() {
                window = Running() ? FindWindow(m_Program, std::string("^") + kTitle) : std::string();
                return !window.empty() || !Running();
            }) ||
            window.empty())
            return Fail("the main window did not appear");
        // Its poll reaching the station says that it has read its
        // interfaces and sends on the veth network.
        if (!WaitFor("A's node-protocol poll at the station", 30, [&]() {
                for (const Datagram& datagram : ReceiveAll(m_Station))
                {
                    if (datagram.m_Source == kAddressA && datagram.m_Bytes.size() >= 8 &&
                        std::memcmp(datagram.m_Bytes.data(), kPollHeader, 8) == 0)
                        return true;
                }
                return false;
            }))
            return Fail("no node-protocol poll of A reached the station");

        // The lowest white run before the pane is shown (a list's heading,
        // or none); the entry comes below it.
        Area entry;
        if (!FindChatEntry(std::stoul(window), &entry))
            entry.m_Bottom = -1;
        const int lowestBefore = entry.m_Bottom;
        Say("A: View > Show Chat Panel");
        // Up from the menu's first item wraps round to its last.
        if (!Focus(window) || !Keys("alt+v Up Return"))
            return Fail("the View menu cannot be driven");
        if (!WaitFor("the chat pane's entry", 10, [&]() {
                return FindChatEntry(std::stoul(window), &entry) && entry.m_Bottom > lowestBefore;
            }))
            return Fail("no chat entry in A's window");
        Screenshot("chat_pane");
        const std::string typed = "Hello from A";
        Say("A: types \"" + typed + "\" into the chat entry and presses Enter");
        ReceiveAll(m_Station);
        if (!Focus(window) ||
            !Run("xdotool mousemove --window " + window + " " + std::to_string((entry.m_Left + entry.m_Right) / 2) +
                 " " + std::to_string((entry.m_Top + entry.m_Bottom) / 2) + " click 1 >/dev/null 2>&1") ||
            !Run("xdotool type --delay 20 -- " + Quote(typed) + " >/dev/null 2>&1") || !Keys("Return"))
            return Fail("the chat entry cannot be typed into");
        std::vector<std::string> heard;
        WaitFor("A's chat message at the station", 10, [&]() {
            for (const Datagram& datagram : ReceiveAll(m_Station))
            {
                std::string text;
                if (datagram.m_Source == kAddressA && ReadChat(datagram, &text))
                    heard.push_back(text);
            }
            return !heard.empty();
        });
        // A second copy would come right behind the first.
        poll(nullptr, 0, 500);
        for (const Datagram& datagram : ReceiveAll(m_Station))
        {
            std::string text;
            if (datagram.m_Source == kAddressA && ReadChat(datagram, &text))
                heard.push_back(text);
        }
        Screenshot("sent");
        if (heard.size() != 1 || heard[0] != typed)
            return Fail("the station heard " + std::to_string(heard.size()) + " chat messages from A" +
                        (heard.empty() ? std::string() : ", the first \"" + heard[0] + "\"") +
                        ", not \"" + typed + "\" once");

        // Two texts another station may send: ISO 8859-1, and bytes that
        // UTF-8 would read as a character past Unicode.
        Say("the station sends \" Gr\\xFC\\xDF" "e aus B \" and \"\\xF4\\xA9\\xA9\\xA7\"");
        if (!SendChat(m_Station, " Gr\xFC\xDF" "e aus B ") || !SendChat(m_Station, "\xF4\xA9\xA9\xA7"))
            return Fail("the station cannot send");
        // The program reads its socket on its 50 ms timer, which nothing
        // outside it can see: the chat is exported until the export holds
        // the station's texts (each time to a new file, as the replace
        // question would come up otherwise).
        // Each line: the time, a blank, the sender, a blank, the message.
        const char* const expected[] = {
            " Me Hello from A\n",
            " 10.47.0.2 Gr\u00FC\u00DFe aus B\n",
            " 10.47.0.2 \u00F4\u00A9\u00A9\u00A7\n",
        };
        std::string lines;
        std::string missing = expected[0];
        const Clock::time_point exportDeadline = Clock::now() + std::chrono::seconds(60);
        for (int attempt = 1; !missing.empty() && Clock::now() < exportDeadline; ++attempt)
        {
            const std::string exported = m_Root + "/exported" + std::to_string(attempt);
            const std::string failure = Export(window, entry, exported, &lines);
            if (!failure.empty())
                return Fail(failure);
            std::printf("----- the exported chat -----\n%s-----\n", lines.c_str());
            missing.clear();
            size_t from = 0;
            for (const char* line : expected)
            {
                const size_t at = lines.find(line, from);
                if (at == std::string::npos)
                {
                    missing = line;
                    break;
                }
                from = at + std::strlen(line);
            }
        }
        Screenshot("received");
        if (!missing.empty())
            return Fail("the export lacks the line ending in \"" + missing + "\" (in this order)");
        if (!Running())
            return Fail("A ended on its own");
        if (!StopProgram())
            return Fail("A did not end in order on SIGTERM");
        std::string errors;
        ReadFile(Errors(), &errors);
        if (errors.find("undefined Unicode") != std::string::npos)
            return Fail("A tripped over a character past Unicode");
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
    check.m_Executable = executable;
    if (!check.MakeNetwork())
        return luSkipOrFail("no two network namespaces joined by a veth pair can be made here");
    Say(std::string("network: ") + kLinkA + " 10.47.0.1/24 (default route through 10.47.0.2) and " + kLinkB +
        " 10.47.0.2/24");
    const int result = check.Execute();
    if (result == 0)
        Say("PASSED");
    return result;
}
