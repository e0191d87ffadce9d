// The web server with every connection slot held by hostile hosts, on
// loopback, and its memory over two rounds of load. A round: 50 clients
// fetch 400 generated pages of 1 MB (the owner builds them on the GUI
// thread, which this program's main thread runs); then 600 connections
// that send nothing, from 75 addresses (8 each, the most one address may
// hold), and 300 from 38 more addresses that send a request head one byte
// a second hold every slot, each host reopening at once whatever the
// server closes, while 20 phones from a fresh address fetch "/" one after
// another. Reported:
//   fresh_ms_p50, fresh_ms_max  a phone's fetch, connect to last byte
//                               (bar: 1,000 ms; the head time is 10 s)
//   fresh_failures              phones not answered 200
//   held                        connections the server held when the
//                               phones began (its limit: 512)
//   rss_start_mb, rss_round1_mb, rss_round2_mb  resident memory before,
//                               after the first round and the second,
//                               every connection closed (bar: the second
//                               round no higher than the first)
//   rss_trimmed_mb              after malloc_trim(0): what the allocator
//                               kept free could be given back
//   pages_round1_s, pages_round2_s  the 400 pages of each round
// The allocator runs as in the program: the server has the heap give a
// burst's memory back a second after its last large page and the last
// connection that closed since (luHeapPolicy::GiveBackFreed; each round's
// figure is taken once it has). With "mmap" every buffer of 256 KiB and
// more is mapped on its own instead and given back as it is freed
// (luHeapPolicy::MapLargeBuffers), the other way, for comparison.
// Run from the optimised build: build/run/bench/bench_web_slots [mmap]
#include "Library/Web/luWebServer.h"
#include "Library/Web/luWebServerConnection.h"
#include "Library/object/luTrace.h"
#include "Platform/luHeapPolicy.h"

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// "mmap": every large buffer is mapped on its own.
bool g_MapLargeBuffers = false;

size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

double ResidentMb()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs work on a worker thread while this (the GUI) thread runs the event
// loop, as the program's does.
template <typename Work> auto WhileLooping(Work work)
{
    auto result = std::async(std::launch::async, work);
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    {
        wxTheApp->ProcessPendingEvents();
        loop->DispatchTimeout(1);
    }
    return result.get();
}

// 50 clients fetch the page, 400 times in all; the failures.
size_t FetchPages(uint16_t port, const std::string& target)
{
    const int clients = 50;
    const int total = 400;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + target;
    CURLM* multi = curl_multi_init();
    std::vector<CURL*> handles(clients);
    std::vector<std::string> addresses(clients);
    for (int i = 0; i < clients; ++i)
    {
        // Each from an address of its own: one address may hold only 8.
        CURL*& handle = handles[i];
        addresses[i] = "host!127.0.1." + std::to_string(i + 1);
        handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_INTERFACE, addresses[i].c_str());
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Discard);
        curl_multi_add_handle(multi, handle);
    }
    int started = clients;
    int done = 0;
    size_t failures = 0;
    int running = clients;
    while (done < total)
    {
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            long status = 0;
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            failures += message->data.result != CURLE_OK || status != 200;
            ++done;
            CURL* handle = message->easy_handle;
            curl_multi_remove_handle(multi, handle);
            if (started < total)
            {
                ++started;
                curl_multi_add_handle(multi, handle);
            }
        }
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    for (CURL* handle : handles)
    {
        curl_multi_remove_handle(multi, handle);
        curl_easy_cleanup(handle);
    }
    curl_multi_cleanup(multi);
    return failures;
}

int ConnectFrom(uint16_t port, const std::string& from)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0 ||
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// The hostile hosts: 600 silent connections and 300 dripping a head, each
// reopened as soon as the server closes it, until stopped.
class Attack
{
public:
    explicit Attack(uint16_t port) : m_Port(port)
    {
        for (int i = 0; i < 900; ++i)
        {
            Slot slot;
            slot.m_Dripping = i >= 600;
            slot.m_From = slot.m_Dripping ? "127.0.4." + std::to_string((i - 600) / 8 + 1)
                                          : "127.0.3." + std::to_string(i / 8 + 1);
            m_Slots.push_back(slot);
        }
        m_Thread = std::thread([this] { Run(); });
    }
    ~Attack()
    {
        m_Stop = true;
        m_Thread.join();
        for (Slot& slot : m_Slots)
            if (slot.m_Fd >= 0)
                close(slot.m_Fd);
    }

private:
    struct Slot
    {
        std::string m_From;
        bool m_Dripping = false;
        int m_Fd = -1;
        size_t m_Sent = 0;
    };

    void Run()
    {
        const std::string head = "GET /index.htm HTTP/1.1\r\n";
        Clock::time_point nextDrip = Clock::now();
        while (!m_Stop)
        {
            std::vector<pollfd> watched;
            for (Slot& slot : m_Slots)
            {
                if (slot.m_Fd < 0)
                {
                    slot.m_Fd = ConnectFrom(m_Port, slot.m_From);
                    slot.m_Sent = 0;
                }
                watched.push_back({slot.m_Fd, POLLIN, 0});
            }
            poll(watched.data(), watched.size(), 20);
            for (size_t i = 0; i < m_Slots.size(); ++i)
            {
                // Answered (503 or 408) or closed: the host opens another.
                if (m_Slots[i].m_Fd >= 0 && (watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                {
                    close(m_Slots[i].m_Fd);
                    m_Slots[i].m_Fd = -1;
                }
            }
            if (Clock::now() >= nextDrip)
            {
                nextDrip += std::chrono::seconds(1);
                for (Slot& slot : m_Slots)
                {
                    if (!slot.m_Dripping || slot.m_Fd < 0)
                        continue;
                    // The request line, then header lines without end.
                    const char byte = slot.m_Sent < head.size() ? head[slot.m_Sent]
                                                                : "X: 1\r\n"[(slot.m_Sent - head.size()) % 6];
                    send(slot.m_Fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                    ++slot.m_Sent;
                }
            }
        }
    }

    uint16_t m_Port;
    std::vector<Slot> m_Slots;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

struct Phones
{
    std::vector<double> m_Ms;
    size_t m_Failures = 0;
};

Phones FetchAsPhones(uint16_t port)
{
    Phones phones;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    for (int i = 0; i < 20; ++i)
    {
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
        const Clock::time_point start = Clock::now();
        long status = 0;
        if (curl_easy_perform(curl) == CURLE_OK)
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        phones.m_Ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        phones.m_Failures += status != 200;
        curl_easy_cleanup(curl);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return phones;
}

template <typename Condition> bool WaitFor(Condition condition, std::chrono::seconds limit)
{
    const Clock::time_point end = Clock::now() + limit;
    while (!condition())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void BM_FreshClientWithEverySlotHeld(benchmark::State& state)
{
    const wxString root = wxFileName::CreateTempFileName("webslots");
    wxRemoveFile(root);
    wxFileName::Mkdir(root);
    std::ofstream(std::string(root.utf8_str()) + "/index.htm") << "<html><body>index</body></html>\n";
    wxEvtHandler owner;
    const wxString page = "<page>" + wxString(1024 * 1024, 'x') + "</page>";
    owner.Bind(
        luEVT_WEB_REQUEST, [&](wxCommandEvent& event)
        { static_cast<luWebServerConnection*>(event.GetEventObject())->SetResponse("/page.xml", page); });
    luWebServer server(&owner, 1, root, luWebServer::kAnyPort);
    server.AddGeneratedPage("/page.xml");
    const uint16_t port = server.GetPort();
    state.SetLabel(g_MapLargeBuffers ? "every large buffer mapped" : "as the program: given back after a burst");
    for (auto _ : state)
    {
        state.counters["rss_start_mb"] = ResidentMb();
        Phones all;
        unsigned long givenBack = luHeapPolicy::GetGiveBackCount();
        for (int round = 1; round <= 2; ++round)
        {
            const Clock::time_point pagesStart = Clock::now();
            const size_t pageFailures = WhileLooping([port] { return FetchPages(port, "/page.xml"); });
            state.counters["pages_round" + std::to_string(round) + "_s"] =
                std::chrono::duration<double>(Clock::now() - pagesStart).count();
            state.counters["page_failures"] = double(pageFailures);
            {
                Attack attack(port);
                WaitFor([&] { return server.GetConnectionCount() >= server.GetConnectionLimit(); },
                        std::chrono::seconds(30));
                state.counters["held"] = double(server.GetConnectionCount());
                const Phones phones = WhileLooping([port] { return FetchAsPhones(port); });
                all.m_Ms.insert(all.m_Ms.end(), phones.m_Ms.begin(), phones.m_Ms.end());
                all.m_Failures += phones.m_Failures;
            }
            WaitFor([&] { return server.GetConnectionCount() == 0; }, std::chrono::seconds(30));
            // The server's give-back after the round's burst.
            WaitFor([&] { return luHeapPolicy::GetGiveBackCount() > givenBack; }, std::chrono::seconds(30));
            givenBack = luHeapPolicy::GetGiveBackCount();
            state.counters["rss_round" + std::to_string(round) + "_mb"] = ResidentMb();
        }
        malloc_trim(0);
        state.counters["rss_trimmed_mb"] = ResidentMb();
        std::sort(all.m_Ms.begin(), all.m_Ms.end());
        state.counters["fresh_ms_p50"] = all.m_Ms[all.m_Ms.size() / 2];
        state.counters["fresh_ms_max"] = all.m_Ms.back();
        state.counters["fresh_failures"] = double(all.m_Failures);
    }
    server.Stop();
    wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
}
BENCHMARK(BM_FreshClientWithEverySlotHeld)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // The way the burst's memory goes back: taken off the arguments before
    // the benchmark library reads them.
    for (int i = 1; i < argc; ++i)
    {
        if (std::string(argv[i]) != "mmap")
            continue;
        g_MapLargeBuffers = true;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        break;
    }
    // Before the first large buffer.
    if (g_MapLargeBuffers)
        luHeapPolicy::MapLargeBuffers();
    luTraceEnable(false);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    wxAppConsole::SetInstance(new wxAppConsole);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxAppConsole* app = wxAppConsole::GetInstance();
    {
        std::unique_ptr<wxEventLoopBase> loop(app->GetTraits()->CreateEventLoop());
        wxEventLoopActivator activate(loop.get());
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    wxEntryCleanup();
    curl_global_cleanup();
    return 0;
}
