// What the network makes in the show, measured on the started main window
// (its lists, plan view and property grid open, the event loop running as
// the program's does), fed over loopback by the tests' simulated senders.
// Run from the optimised build, under Xvfb:
//   xvfb-run -a build/run/bench/bench_received_objects
//   xvfb-run -a build/run/bench/bench_received_objects sweep [seconds]
//
// Phases, each printed with the longest stretch the GUI thread was held
// (the largest gap between the ticks of a 5 ms heartbeat timer, less its
// interval) and the process's resident memory:
//   universes   4,000 new universes at once: ArtDmx to 2,000 port-addresses
//               and sACN (unicast) to 2,000 universes, one frame each, sent
//               as fast as the senders go; the time until every one is in
//               the show and in the lists that show universes.
//   bound       one frame each to 400 more universes: only the 96 up to
//               4,096 are made; the memory each of the 4,096 costs.
//   items       3,000 ArtPollReply datagrams from one address, each with
//               another MAC address: the network items made (at most
//               1,024 in the show) and the time until the last is listed.
//   devices     ArtTodData of a gateway listing 10,000 UIDs: the RDM devices
//               made (at most 8,192 in the show).
//   sweep       (only this, on an empty show, when asked for; 30 s unless
//               told) every Art-Net port-address and sACN universes
//               1-63,999 in turn, as fast as one sender goes: the growth of
//               the process's memory and the longest hold, during the sweep
//               and the 15 s after it.
// Bars: no hold above 250 ms; the sweep leaves the program at most 256 MB
// larger.
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "bench/poBenchMainFrame.h"
#include "Platform/luIdleEventFilter.h"
#include "Platform/luIpv4Address.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Program/poGlobals.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Views/poFilterList.h"
#include "common/WebServer/poWebServerController.h"
#include "tests/support/luSimAcnSender.h"
#include "tests/support/luSimArtNetSender.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Ticks every 5 ms and keeps the largest gap between two ticks: how long
// the GUI thread was kept from its event loop.
class Heartbeat : public wxTimer
{
public:
    static constexpr int kInterval = 5;

    void Begin()
    {
        m_Last = Clock::now();
        m_Longest = Clock::duration::zero();
        Start(kInterval);
    }
    void Notify() override
    {
        const Clock::time_point now = Clock::now();
        m_Longest = std::max(m_Longest, now - m_Last);
        m_Last = now;
    }
    double LongestHoldMs() const
    {
        return std::max(0.0, Seconds(m_Longest) * 1000.0 - kInterval);
    }

private:
    Clock::time_point m_Last;
    Clock::duration m_Longest{};
};

size_t CountInShow(const std::function<bool(luObjectWithProperties*)>& isKind)
{
    size_t count = 0;
    if (g_Pool)
        for (luObjectWithProperties* object : *g_Pool->GetList())
            count += isKind(object) ? 1 : 0;
    return count;
}

size_t Universes()
{
    return CountInShow([](luObjectWithProperties* o) { return dynamic_cast<poUniverse*>(o) != nullptr; });
}

size_t NetworkItems()
{
    return CountInShow([](luObjectWithProperties* o) { return dynamic_cast<poNetworkItem*>(o) != nullptr; });
}

size_t RdmDevices()
{
    return CountInShow([](luObjectWithProperties* o) { return dynamic_cast<poRdmDevice*>(o) != nullptr; });
}

// Asks the web remote for the fixtures' list every 500 ms from a thread of
// its own, as a phone would, and keeps the longest wait for a whole answer
// and the answers that were not 200.
class WebProbe
{
public:
    explicit WebProbe(uint16_t port) : m_Port(port), m_Thread([this] { Run(); }) {}
    ~WebProbe()
    {
        m_Stop = true;
        m_Thread.join();
    }
    double LongestMs() const { return m_LongestMs.load(); }
    int Asked() const { return m_Asked.load(); }
    int Failed() const { return m_Failed.load(); }

private:
    void Run()
    {
        while (!m_Stop)
        {
            const Clock::time_point start = Clock::now();
            const bool ok = Ask();
            const double ms = Seconds(Clock::now() - start) * 1000.0;
            ++m_Asked;
            if (!ok)
                ++m_Failed;
            if (ms > m_LongestMs.load())
                m_LongestMs = ms;
            for (int i = 0; i < 50 && !m_Stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool Ask() const
    {
        const int handle = socket(AF_INET, SOCK_STREAM, 0);
        if (handle < 0)
            return false;
        timeval limit{10, 0};
        setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_Port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string answer;
        if (connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        {
            const std::string request = "GET /filteredlist.xml?filter=GenericDescription%3D%3DFixture HTTP/1.0\r\n"
                                        "Host: 127.0.0.1\r\n\r\n";
            if (send(handle, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
            {
                char buffer[4096];
                ssize_t got;
                while ((got = recv(handle, buffer, sizeof(buffer), 0)) > 0)
                    answer.append(buffer, static_cast<size_t>(got));
            }
        }
        close(handle);
        return answer.compare(0, 12, "HTTP/1.0 200") == 0 || answer.compare(0, 12, "HTTP/1.1 200") == 0;
    }

    uint16_t m_Port;
    std::atomic<bool> m_Stop{false};
    std::atomic<double> m_LongestMs{0};
    std::atomic<int> m_Asked{0};
    std::atomic<int> m_Failed{0};
    std::thread m_Thread;
};

struct Phase
{
    const char* m_Name;
    Heartbeat& m_Heartbeat;
    Clock::time_point m_Start = Clock::now();

    Phase(const char* name, Heartbeat& heartbeat) : m_Name(name), m_Heartbeat(heartbeat) { heartbeat.Begin(); }
    void Report(const std::string& what, bool done) const
    {
        std::printf("%-10s %-58s %7.2f s  longest hold %7.1f ms  memory %7.1f MB%s\n", m_Name, what.c_str(),
                    Seconds(Clock::now() - m_Start), m_Heartbeat.LongestHoldMs(), poBenchResidentMb(),
                    done ? "" : "  (NOT DONE)");
        std::fflush(stdout);
    }
};

std::vector<uint8_t> AcnFrame(int universe)
{
    luSimAcnSender::Frame frame;
    frame.m_Universe = universe;
    frame.m_Levels[0] = 1;
    return luSimAcnSender::BuildData(frame);
}

void RunPhases(poMainFrame* frame, luSimArtNetSender& artNet, luSimAcnSender& acn, const std::vector<uint8_t>& levels,
               Heartbeat& heartbeat, double startMb);

void RunBenchmark(int sweepSeconds)
{
    const poBenchMainFrame started;
    poMainFrame* frame = started.Get();
    const uint16_t artNetPort = frame->GetArtNetSocket()->GetLocalPort();
    const uint16_t acnPort = frame->GetAcnSocket()->GetLocalPort();
    luSimArtNetSender artNet(artNetPort);
    luSimAcnSender acn(acnPort);
    const std::vector<uint8_t> levels(512, 7);
    Heartbeat heartbeat;
    const double startMb = poBenchResidentMb();
    std::printf("universe lists: %zu, network-item lists: %zu, RDM device lists: %zu; memory %.1f MB\n",
                poBenchListsOf(frame, "Universe").size(), poBenchListsOf(frame, "Network Item").size(),
                poBenchListsOf(frame, "RDM Device").size(), startMb);

    if (sweepSeconds == 0)
    {
        RunPhases(frame, artNet, acn, levels, heartbeat, startMb);
    }
    else
    {
        const double before = poBenchResidentMb();
        std::unique_ptr<WebProbe> probe(new WebProbe(frame->GetWebServerController().GetWebServer().GetPort()));
        Phase phase("sweep", heartbeat);
        const Clock::time_point end = Clock::now() + std::chrono::seconds(sweepSeconds);
        int portAddress = 0;
        int universe = 1;
        size_t sent = 0;
        // Sends in bursts between short turns of the event loop, as fast as
        // the loop lets one thread of this process go.
        while (Clock::now() < end)
        {
            for (int i = 0; i < 500; ++i)
            {
                artNet.SendDmx(static_cast<uint16_t>(portAddress), 1, levels);
                acn.SendUnicast(AcnFrame(universe));
                portAddress = (portAddress + 1) % 32768;
                universe = universe % 63999 + 1;
                sent += 2;
            }
            poBenchRunUntil([] { return false; }, 1);
        }
        phase.Report(std::to_string(sent) + " frames of the sweep sent, " + std::to_string(Universes()) +
                         " universes made",
                     true);
        std::printf("%-10s web remote: %d pages asked, %d not answered 200, longest answer %.0f ms\n", "",
                    probe->Asked(), probe->Failed(), probe->LongestMs());
        probe.reset(new WebProbe(frame->GetWebServerController().GetWebServer().GetPort()));
        Phase after("after", heartbeat);
        poBenchRunUntil([] { return false; }, 15000);
        after.Report("15 s after the sweep", true);
        std::printf("%-10s web remote: %d pages asked, %d not answered 200, longest answer %.0f ms\n", "",
                    probe->Asked(), probe->Failed(), probe->LongestMs());
        probe.reset();
        std::printf("%-10s memory grew by %.1f MB during and after the sweep\n", "", poBenchResidentMb() - before);
    }
}

void RunPhases(poMainFrame* frame, luSimArtNetSender& artNet, luSimAcnSender& acn, const std::vector<uint8_t>& levels,
               Heartbeat& heartbeat, double startMb)
{
    {
        Phase phase("universes", heartbeat);
        for (int i = 0; i < 2000; ++i)
        {
            artNet.SendDmx(static_cast<uint16_t>(i + 1), 1, levels);
            acn.SendUnicast(AcnFrame(i + 1));
        }
        const bool done = poBenchRunUntil([frame] { return Universes() >= 4000 && poBenchListed(frame, "Universe", 4000); },
                                   120000);
        phase.Report("4,000 new universes made and listed", done);
    }
    {
        Phase phase("bound", heartbeat);
        for (int i = 0; i < 400; ++i)
            artNet.SendDmx(static_cast<uint16_t>(3001 + i), 1, levels);
        poBenchRunUntil([] { return Universes() >= 4096; }, 10000);
        poBenchRunUntil([] { return false; }, 3000);
        const size_t made = Universes();
        phase.Report(std::to_string(made) + " universes in the show after 400 more", made == 4096);
        std::printf("%-10s %.1f kB per universe made by one frame\n", "",
                    (poBenchResidentMb() - startMb) * 1024.0 / static_cast<double>(made));
    }
    {
        Phase phase("items", heartbeat);
        for (int i = 0; i < 3000; ++i)
        {
            const uint8_t mac[6] = {0x02, 0x00, 0x5E, static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 8),
                                    static_cast<uint8_t>(i)};
            artNet.Send(luSimArtNetSender::BuildPollReply(luIpv4Address::kLoopback, "Other", "Other maker's node",
                                                          0x1234, mac));
        }
        poBenchRunUntil([frame] { return NetworkItems() >= 1024 && poBenchListed(frame, "Network Item", 1024); }, 60000);
        poBenchRunUntil([] { return false; }, 3000);
        const size_t made = NetworkItems();
        phase.Report(std::to_string(made) + " network items from 3,000 replies", made <= 1024);
    }
    {
        Phase phase("devices", heartbeat);
        // The gateway is the first network item made from loopback above.
        std::vector<std::array<uint8_t, 6>> uids;
        int sent = 0;
        for (int i = 0; i < 10000; ++i)
        {
            uids.push_back({0x7F, 0xF0, 0x00, static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 8),
                            static_cast<uint8_t>(i)});
            if (uids.size() == 200 || i == 9999)
            {
                artNet.Send(luSimArtNetSender::BuildTodData(0, static_cast<uint8_t>(sent++), uids));
                uids.clear();
            }
        }
        poBenchRunUntil([] { return RdmDevices() >= 8192; }, 60000);
        poBenchRunUntil([] { return false; }, 3000);
        const size_t made = RdmDevices();
        phase.Report(std::to_string(made) + " RDM devices from tables of 10,000 UIDs", made <= 8192);
    }
}
} // namespace

int main(int argc, char** argv)
{
    int sweepSeconds = 0;
    if (argc > 1 && std::string(argv[1]) == "sweep")
        sweepSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    wxApp::SetInstance(new wxApp);
    int toolkitArgc = 1;
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit())
        return 1;
    wxInitAllImageHandlers();
    wxLog::EnableLogging(false);
    // As the program runs: idle events only for the windows that ask.
    luIdleEventFilter::Install();
    RunBenchmark(sweepSeconds);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
