// A firmware update on loopback: a 1 MiB image written by the program's
// updater into the tests' simulated update node, without loss. The
// benchmark drives the updater's 100 ms ticks without waiting between them
// and lets the requests and answers go back and forth at once (the node's
// clock, by which the updater times its answers, skips the time a block's
// write takes), so the figures are the program's own work plus the
// simulated node's. Reported:
//   blocks          256-byte blocks written (4096)
//   write_s         wall-clock time from the first block to the reset
//   blocks_per_s    blocks / write_s
//   ticks           100 ms ticks the whole run took (the connect wait of
//                   50 ticks and the node's 1 s restart included)
//   user_s          what a user waits at real ticks: ticks * 0.1 s plus
//                   the wall-clock time of the writing (bar: 15 s)
// Run from the optimised build under Xvfb: build/run/bench/bench_update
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

#include <wx/filename.h>
#include <wx/ffile.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
constexpr uint32_t kSim = 0x7F000302; // 127.0.3.2
constexpr size_t kImageSize = 1048576;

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

struct Run
{
    Run(const wxString& path) : m_Items("Network Item", &m_Pool), m_Prompt(path), m_Sim(kSim), m_Updater(nullptr, 6005, 0)
    {
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_NetworkItemList = &m_Items;
        m_Sim.m_RestartMs = 1000;
        m_Updater.SetTimerRunning(false);
        // Answers are timed by the node's clock, which skips ahead to each
        // answer it has due (a block's write) instead of waiting for it.
        m_Updater.SetClock([this] { return m_Sim.NowMicros(); });
        m_Updater.SetSender(
            [this](const uint8_t* data, size_t size, uint32_t address)
            {
                if (address == kSim || (address & 0xFF) == 0xFF)
                    m_Updater.SendTo(data, size, m_Sim.Address(), m_Sim.Port());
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

    void Tick()
    {
        ++m_Ticks;
        m_Updater.OnTick();
        m_Sim.Process(poUpdateSocket::kTimerInterval);
        for (;;)
        {
            const int moved = m_Updater.ProcessWaiting() + m_Sim.Process(0);
            if (moved > 0)
                continue;
            if (m_Sim.NextDue() == INT64_MAX)
                break;
            m_Sim.AdvanceTo(m_Sim.NextDue());
        }
    }

    luPool m_Pool;
    poSingleTypeList m_Items;
    FilePrompt m_Prompt;
    luSimUpdateNode m_Sim;
    poUpdateSocket m_Updater;
    poVRKNode* m_Node = nullptr;
    int m_Ticks = 0;
};

void BM_WriteOneMebibyte(benchmark::State& state)
{
    const wxString path = wxFileName::CreateTempFileName("bench_update");
    {
        wxFFile file(path, "wb");
        const std::string image = Image();
        file.Write(image.data(), image.size());
    }
    double writeSeconds = 0;
    double ticks = 0;
    bool equal = true;
    for (auto _ : state)
    {
        Run run(path);
        run.m_Updater.UpdateFirmware();
        // Connected, the erase goes out at the next tick; its answer brings
        // the first block, and each acknowledgement the next, within that
        // tick.
        while (!(run.m_Updater.GetState() == poUpdateSocket::UPDATE_CONNECTED && run.m_Updater.GetWait() == 0) &&
               run.m_Ticks < 1000)
            run.Tick();
        const auto start = std::chrono::steady_clock::now();
        run.Tick();
        writeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        while ((run.m_Updater.IsBusy() || run.m_Updater.GetNextState() != 0) && run.m_Ticks < 5000)
            run.Tick();
        ticks = run.m_Ticks;
        const std::string image = Image();
        equal = equal && run.m_Prompt.m_Messages.empty() &&
                std::equal(image.begin(), image.end(), run.m_Sim.m_Flash.begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
    }
    wxRemoveFile(path);
    if (!equal)
        state.SkipWithError("the flash does not hold the image");
    const double blocks = kImageSize / 256.0;
    state.counters["blocks"] = blocks;
    state.counters["write_s"] = writeSeconds;
    state.counters["blocks_per_s"] = writeSeconds > 0 ? blocks / writeSeconds : 0;
    state.counters["ticks"] = ticks;
    state.counters["user_s"] = ticks * 0.1 + writeSeconds;
}
BENCHMARK(BM_WriteOneMebibyte)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    luTraceEnable(false);
    return poRunBenchmarksWithWindows(argc, argv);
}
