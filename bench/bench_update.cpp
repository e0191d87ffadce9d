// A firmware update on loopback in real time: a 1 MiB image (4,096 blocks)
// written by the program's updater, on its own timers, the system's clock
// and the sockets' receive stamps, into the tests' simulated update node,
// which runs on a thread of its own and answers each request at once
// (within some 0.1 ms). Three runs:
//   single    every block acknowledged once
//   doubled   every acknowledgement comes twice, the copy 100 us behind
//   lost5     doubled, and 5 % of all requests lost; each lost block costs
//             the 2.1 s before its repeat, so this run takes minutes
// Reported:
//   write_s       from the first block to the reset (bar: 30 s for single
//                 and doubled)
//   total_s       from Update Firmware to the node's answer after its
//                 reset (the two scans, the 5 s after the connect and the
//                 node's 1 s restart included)
//   blocks_per_s  4096 / write_s
//   repeats       blocks that went out again
//   lost          requests the node lost
// A run whose node ends with the flash unlike the image, or (lost5) with
// any message but "unable to write to the device", is an error.
// Run from the optimised build under Xvfb: build/run/bench/bench_update
// (--benchmark_filter=single for one run).
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/Socket/Remote/poUpdateSocket.h"
#include "poBenchWindowsMain.h"
#include "tests/support/luSimUpdateNode.h"

#include <benchmark/benchmark.h>

#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
typedef std::chrono::steady_clock Clock;

constexpr uint32_t kSim = 0x7F000302; // 127.0.3.2
constexpr size_t kImageSize = 1048576;
constexpr size_t kBlocks = kImageSize / 256;

enum class Case
{
    Single,
    Doubled,
    Lost5,
};

// Answers the file question with the image and every message with OK.
class FilePrompt : public luPrompt
{
public:
    explicit FilePrompt(const wxString& path) : m_Path(path), m_Before(luPrompt::Set(this)) {}
    ~FilePrompt() override { luPrompt::Set(m_Before); }
    int ShowMessage(wxWindow*, const wxString& message, const wxString&, long) override
    {
        m_Messages.push_back(message);
        return wxID_OK;
    }
    wxString SelectFile(wxWindow*, const wxString&, const wxString&, const wxString&, const wxString&,
                        long) override
    {
        return m_Path;
    }
    wxString SelectFolder(wxWindow*, const wxString&, const wxString&) override { return wxString(); }
    bool EnterText(wxWindow*, const wxString&, const wxString&, wxString&, bool) override { return false; }
    int ShowModal(wxDialog*) override { return wxID_CANCEL; }

    std::vector<wxString> m_Messages;

private:
    wxString m_Path;
    luPrompt* m_Before;
};

std::string Image()
{
    std::string image(kImageSize, '\0');
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>((i * 31 + i / 256 * 7 + 3) & 0xFF);
    image[0] = '\x55';
    image[1] = '\xAA';
    image[30] = '\x00';
    image[31] = '\x07';
    return image;
}

// The simulated node on a thread of its own, its clock the real time since
// it started. Nothing else touches the node while the thread runs.
class NodeThread
{
public:
    explicit NodeThread(luSimUpdateNode& sim) : m_Sim(sim), m_Thread([this] { Run(); }) {}
    ~NodeThread()
    {
        m_Stop = true;
        m_Thread.join();
    }

private:
    void Run()
    {
        const Clock::time_point start = Clock::now();
        while (!m_Stop)
        {
            m_Sim.AdvanceTo(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
            if (m_Sim.Process(0) == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }

    luSimUpdateNode& m_Sim;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

struct Run
{
    Run(const wxString& path, Case c)
        : m_Items("Network Item", &m_Pool), m_Prompt(path), m_Sim(kSim), m_SimPort(m_Sim.Port()),
          m_Updater(nullptr, 6005, 0)
    {
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_NetworkItemList = &m_Items;
        m_Sim.m_RestartMs = 1000;
        m_Sim.m_WriteMicros = 0;
        m_Sim.m_DuplicateAcks = c != Case::Single;
        m_Sim.m_DuplicateDelayMicros = 100;
        m_Sim.m_DropShare = c == Case::Lost5 ? 0.05 : 0.0;
        // Only the node, on its own address, hears the requests; the time
        // the first block and the reset go out is noted.
        m_Updater.SetSender(
            [this](const uint8_t* data, size_t size, uint32_t address)
            {
                if (size >= 6 && data[4] == 0x02 && data[5] == 0x50 && m_Writes++ == 0)
                    m_FirstBlock = Clock::now();
                if (size >= 6 && data[4] == 0x00 && data[5] == 0x30 && m_Reset == Clock::time_point())
                    m_Reset = Clock::now();
                if (address == kSim || (address & 0xFF) == 0xFF)
                    m_Updater.SendTo(data, size, kSim, m_SimPort);
                return true;
            });
        m_Node = dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType("VRK Poltra node8"));
        m_Node->SetIpAddress(kSim);
        m_Pool.Add(m_Node, true);
        m_Node->SetSelected(true, false, 0);
    }

    ~Run()
    {
        m_Pool.Clear(true, true, false);
        m_Pool.ClearReferences();
        g_Pool = nullptr;
        g_NetworkItemList = nullptr;
    }

    // Update Firmware, then the event loop until the updater is idle again
    // or the time is up; false when it is.
    bool UpdateWithin(std::chrono::seconds limit)
    {
        NodeThread node(m_Sim);
        m_Start = Clock::now();
        m_Updater.UpdateFirmware();
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (m_Updater.IsBusy() || m_Updater.GetNextState() != 0)
        {
            if (Clock::now() - m_Start > limit)
                return false;
            wxTheApp->ProcessPendingEvents();
            loop->DispatchTimeout(10);
        }
        m_End = Clock::now();
        return true;
    }

    luPool m_Pool;
    poSingleTypeList m_Items;
    FilePrompt m_Prompt;
    luSimUpdateNode m_Sim;
    uint16_t m_SimPort;
    poUpdateSocket m_Updater;
    poVRKNode* m_Node = nullptr;
    size_t m_Writes = 0;
    Clock::time_point m_Start, m_FirstBlock, m_Reset, m_End;
};

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void BM_WriteOneMebibyte(benchmark::State& state, Case c)
{
    const wxString path = wxFileName::CreateTempFileName("bench_update");
    const std::string image = Image();
    {
        wxFFile file(path, "wb");
        file.Write(image.data(), image.size());
    }
    std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
    wxEventLoopActivator activate(loop.get());
    for (auto _ : state)
    {
        Run run(path, c);
        if (!run.UpdateWithin(std::chrono::seconds(c == Case::Lost5 ? 1800 : 300)))
        {
            state.SkipWithError("the update did not end");
            break;
        }
        const bool equal = std::equal(image.begin(), image.end(), run.m_Sim.m_Flash.begin(),
                                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
        const bool success = run.m_Prompt.m_Messages.empty() && run.m_Node->GetSoftwareVersion() == "V 4.00";
        const bool saidFailed =
            run.m_Prompt.m_Messages == std::vector<wxString>{"unable to write to the device"};
        if (success && !equal)
            state.SkipWithError("the run ended in success with the flash unlike the image");
        else if (!success && !(c == Case::Lost5 && saidFailed))
            state.SkipWithError("the run failed");
        const double write = Seconds(run.m_FirstBlock, run.m_Reset);
        state.counters["write_s"] = write;
        state.counters["total_s"] = Seconds(run.m_Start, run.m_End);
        state.counters["blocks_per_s"] = write > 0 ? kBlocks / write : 0;
        state.counters["repeats"] = double(run.m_Writes) - double(kBlocks);
        state.counters["lost"] = run.m_Sim.m_Dropped;
        state.counters["failed"] = success ? 0 : 1;
    }
    wxRemoveFile(path);
}
BENCHMARK_CAPTURE(BM_WriteOneMebibyte, single, Case::Single)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteOneMebibyte, doubled, Case::Doubled)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteOneMebibyte, lost5, Case::Lost5)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    luTraceEnable(false);
    return poRunBenchmarksWithWindows(argc, argv);
}
