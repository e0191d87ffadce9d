// The take-over thread: how long Stop takes while the thread runs its
// 10 ms steps over 64 online eight-port nodes whose levels change, what
// one step costs, and what the GUI thread's publication of the nodes
// costs. Run from the optimised build: build/run/bench/bench_takeover
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poTakeOverSnapshot.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/Socket/Node/poNodeSender.h"
#include "common/Socket/Node/poVRKNetTakeOverThread.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int kNodes = 64;

class CountingSender : public poNodeSender
{
public:
    bool SendTo(const uint8_t*, size_t, uint32_t) override
    {
        m_Sent.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    std::atomic<long> m_Sent{0};
};

struct Show
{
    Show()
    {
        for (int i = 0; i < kNodes; ++i)
        {
            auto node = std::make_unique<poVRKNode8>();
            node->SetIpAddress(0x7F000100u + static_cast<uint32_t>(i));
            node->SetStatus(poITEM_STATUS_ONLINE);
            node->ApplyPortMacro(2, 1 + 8 * i, 1);
            m_Items.Append(node.get());
            m_Nodes.push_back(std::move(node));
        }
    }
    ~Show() { m_Items.Clear(); }

    // Every output port gets new levels on 64 channels.
    void Change(int round)
    {
        for (auto& node : m_Nodes)
        {
            for (int port = 0; port < 8; ++port)
            {
                for (int channel = 0; channel < 64; ++channel)
                    node->SetPortLevel(channel, (round + channel) & 0xFF, port);
            }
        }
    }

    std::vector<std::unique_ptr<poVRKNode8>> m_Nodes;
    luObjectWithPropertiesPool m_Items;
};

Show& TheShow()
{
    static Show show;
    return show;
}

// Stop of a running thread, measured from the request to the join: the
// figure to hold against the 200 ms bar.
void BM_StopWhileRunning(benchmark::State& state)
{
    Show& show = TheShow();
    CountingSender sender;
    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        poVRKNetTakeOverThread thread(&sender);
        show.Change(++round);
        thread.Publish(poTakeOverSnapshot::Build(show.m_Items));
        thread.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(35));
        state.ResumeTiming();
        thread.Stop();
    }
    state.counters["sent"] = static_cast<double>(sender.m_Sent.load());
}
BENCHMARK(BM_StopWhileRunning)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

// One step with every node's port at the turn changed.
void BM_OutputStep(benchmark::State& state)
{
    Show& show = TheShow();
    CountingSender sender;
    poVRKNetTakeOverThread thread(&sender);
    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        show.Change(++round);
        thread.Publish(poTakeOverSnapshot::Build(show.m_Items));
        state.ResumeTiming();
        thread.OutputStep();
    }
}
BENCHMARK(BM_OutputStep)->Unit(benchmark::kMicrosecond);

// The GUI thread's publication of 64 nodes (512 ports), from its timer.
void BM_Publish(benchmark::State& state)
{
    Show& show = TheShow();
    poVRKNetTakeOverThread thread(nullptr);
    for (auto _ : state)
        thread.Publish(poTakeOverSnapshot::Build(show.m_Items));
}
BENCHMARK(BM_Publish)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    luTraceEnable(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
