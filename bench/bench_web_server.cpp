// The web server under load on loopback: 100 concurrent clients (libcurl's
// multi interface, keep-alive) fetch a 1 KiB static file for a while, then
// a generated page built by a dummy owner on the GUI thread, which this
// program's main thread runs as the program's does. Reported per run:
//   requests        answers received (all must be 200)
//   failures        requests that failed or got another status
//   requests_per_s  requests / seconds
//   p50_ms, p99_ms  latency of one request, from its start to its last byte
// Bars for the static file: at least 5,000 requests/s with p99 under 50 ms.
// Each run lasts 20 s; POLTRA_BENCH_WEB_SECONDS=3 shortens it.
// Run from the optimised build: build/run/bench/bench_web_server
#include "Library/Web/luWebServer.h"
#include "Library/Web/luWebServerConnection.h"
#include "Library/object/luTrace.h"

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kClients = 100;

int LoadSeconds()
{
    const char* text = std::getenv("POLTRA_BENCH_WEB_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 20;
}

size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

struct Load
{
    size_t m_Requests = 0;
    size_t m_Failures = 0;
    double m_Seconds = 0;
    std::vector<double> m_LatenciesMs;

    double Percentile(double share)
    {
        if (m_LatenciesMs.empty())
            return 0;
        std::sort(m_LatenciesMs.begin(), m_LatenciesMs.end());
        const size_t index = std::min(m_LatenciesMs.size() - 1, size_t(share * double(m_LatenciesMs.size())));
        return m_LatenciesMs[index];
    }
};

// kClients clients, each sending its next request as soon as the last
// answer arrived, for the given time.
Load RunLoad(uint16_t port, const std::string& target, int seconds)
{
    Load load;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + target;
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, long(kClients));
    std::vector<CURL*> clients(kClients);
    std::vector<Clock::time_point> started(kClients);
    auto start = [&](int i) {
        curl_multi_remove_handle(multi, clients[i]);
        started[i] = Clock::now();
        curl_multi_add_handle(multi, clients[i]);
    };
    for (int i = 0; i < kClients; ++i)
    {
        clients[i] = curl_easy_init();
        curl_easy_setopt(clients[i], CURLOPT_URL, url.c_str());
        curl_easy_setopt(clients[i], CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(clients[i], CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(clients[i], CURLOPT_PRIVATE, reinterpret_cast<void*>(intptr_t(i)));
        started[i] = Clock::now();
        curl_multi_add_handle(multi, clients[i]);
    }
    const Clock::time_point begin = Clock::now();
    const Clock::time_point end = begin + std::chrono::seconds(seconds);
    int running = kClients;
    while (running > 0 || Clock::now() < end)
    {
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            const Clock::time_point now = Clock::now();
            void* privateData = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
            const int i = int(reinterpret_cast<intptr_t>(privateData));
            long status = 0;
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            if (message->data.result == CURLE_OK && status == 200)
            {
                ++load.m_Requests;
                load.m_LatenciesMs.push_back(std::chrono::duration<double, std::milli>(now - started[i]).count());
            }
            else
                ++load.m_Failures;
            if (now < end)
            {
                start(i);
                ++running;
            }
        }
        if (running > 0)
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    load.m_Seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    for (CURL* client : clients)
    {
        curl_multi_remove_handle(multi, client);
        curl_easy_cleanup(client);
    }
    curl_multi_cleanup(multi);
    return load;
}

void Report(benchmark::State& state, Load& load)
{
    state.counters["requests"] = double(load.m_Requests);
    state.counters["failures"] = double(load.m_Failures);
    state.counters["requests_per_s"] = double(load.m_Requests) / load.m_Seconds;
    state.counters["p50_ms"] = load.Percentile(0.50);
    state.counters["p99_ms"] = load.Percentile(0.99);
}

// A root folder with index.htm and a 1 KiB file.
wxString MakeRoot()
{
    const wxString root = wxFileName::CreateTempFileName("webbench");
    wxRemoveFile(root);
    wxFileName::Mkdir(root);
    std::ofstream(std::string(root.utf8_str()) + "/index.htm") << "<html><body>index</body></html>\n";
    std::ofstream(std::string(root.utf8_str()) + "/kib.txt") << std::string(1024, 'x');
    return root;
}

void RemoveRoot(const wxString& root)
{
    wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
}

void BM_StaticFile(benchmark::State& state)
{
    const wxString root = MakeRoot();
    luWebServer server(nullptr, 1, root, luWebServer::kAnyPort);
    for (auto _ : state)
    {
        Load load = RunLoad(server.GetPort(), "/kib.txt", LoadSeconds());
        Report(state, load);
    }
    server.Stop();
    RemoveRoot(root);
}
BENCHMARK(BM_StaticFile)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The owner answers with a 1 KiB XML page; the load runs on a worker
// thread while this thread runs the event loop.
void BM_GeneratedPage(benchmark::State& state)
{
    const wxString root = MakeRoot();
    wxEvtHandler owner;
    const wxString page = "<page>" + wxString(1011, 'x') + "</page>";
    owner.Bind(luEVT_WEB_REQUEST, [&](wxCommandEvent& event) {
        static_cast<luWebServerConnection*>(event.GetEventObject())->SetResponse("/page.xml", page);
    });
    luWebServer server(&owner, 1, root, luWebServer::kAnyPort);
    server.AddGeneratedPage("/page.xml");
    const uint16_t port = server.GetPort();
    for (auto _ : state)
    {
        std::future<Load> load =
            std::async(std::launch::async, [port] { return RunLoad(port, "/page.xml", LoadSeconds()); });
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (load.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        {
            wxTheApp->ProcessPendingEvents();
            loop->DispatchTimeout(1);
        }
        Load result = load.get();
        Report(state, result);
    }
    server.Stop();
    RemoveRoot(root);
}
BENCHMARK(BM_GeneratedPage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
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
