// The cost of one datagram as a universe collects senders: ArtDmx and sACN
// frames for one universe from N distinct source addresses (1 .. 100,000),
// handed to the receive thread object (not started) in batches of 64 as its
// loop hands what one read returns. Beyond the sender table's capacity
// every datagram is a new sender that takes the place of the one heard
// least recently. Run from the optimised build:
//   build/run/bench/bench_senders
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/Socket/Dmx/poACNReceiveThread.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "tests/support/luSimAcnSender.h"
#include "tests/support/luSimArtNetSender.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// One universe in the pool and its "Universe" list, as the threads see it.
class OneUniverseShow
{
public:
    explicit OneUniverseShow(poUniverseType type) : m_Universes("Universe", &m_Pool)
    {
        m_Pool.AddReference(&m_Universes);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        poUniverse* universe = new poUniverse;
        universe->SetUniverseId(type == poUNIVERSE_TYPE_SACN ? 1 : 0);
        universe->SetUniverseType(type);
        universe->ApplyType();
        m_Pool.Add(universe, true);
        m_Universe = universe;
    }

    ~OneUniverseShow()
    {
        m_Pool.Clear(true, true, false);
        m_Pool.ClearReferences();
        g_Pool = nullptr;
        g_UniverseList = nullptr;
    }

    poUniverse* GetUniverse() const { return m_Universe; }

private:
    luPool m_Pool;
    poSingleTypeList m_Universes;
    poUniverse* m_Universe = nullptr;
};

void Senders(benchmark::State& state, poUniverseType type)
{
    const size_t senderCount = size_t(state.range(0));
    OneUniverseShow show(type);
    std::unique_ptr<poDmxReceiveThread> thread;
    std::vector<uint8_t> packet;
    if (type == poUNIVERSE_TYPE_SACN)
    {
        thread.reset(new poACNReceiveThread(nullptr, nullptr));
        luSimAcnSender::Frame frame;
        frame.m_Universe = 1;
        frame.m_Levels.assign(512, 42);
        packet = luSimAcnSender::BuildData(frame);
    }
    else
    {
        thread.reset(new poArtNetReceiveThread(nullptr, nullptr));
        packet = luSimArtNetSender::BuildDmx(0, 0, std::vector<uint8_t>(512, 42));
    }

    const size_t batch = poDmxReceiveThread::kBatchCount;
    const size_t stride = poDmxReceiveThread::kBufferSize;
    std::vector<uint8_t> buffers(batch * stride);
    std::vector<size_t> sizes(batch, packet.size());
    for (size_t i = 0; i < batch; ++i)
        std::memcpy(&buffers[i * stride], packet.data(), packet.size());
    // 10.x.y.z, distinct for each sender.
    std::vector<uint32_t> addresses(senderCount);
    for (size_t i = 0; i < senderCount; ++i)
        addresses[i] = 0x0A000001u + uint32_t(i);
    std::vector<uint32_t> senders(batch);

    size_t next = 0;
    auto fill = [&]
    {
        for (size_t i = 0; i < batch; ++i)
        {
            senders[i] = addresses[next];
            next = next + 1 == senderCount ? 0 : next + 1;
        }
    };
    // Once round all senders first, so that the table is as full as it gets.
    for (size_t done = 0; done < senderCount; done += batch)
    {
        fill();
        thread->HandleBatch(buffers.data(), sizes.data(), senders.data(), batch);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        fill();
        state.ResumeTiming();
        thread->HandleBatch(buffers.data(), sizes.data(), senders.data(), batch);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(batch));
    state.counters["senders kept"] = double(show.GetUniverse()->GetSenderCount());
    state.counters["ns/datagram"] =
        benchmark::Counter(double(state.iterations()) * double(batch),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    thread.reset();
}

void ArtNetSenders(benchmark::State& state)
{
    Senders(state, poUNIVERSE_TYPE_ARTNET);
}

void SacnSenders(benchmark::State& state)
{
    Senders(state, poUNIVERSE_TYPE_SACN);
}

BENCHMARK(ArtNetSenders)->Arg(1)->Arg(10)->Arg(64)->Arg(1000)->Arg(20000)->Arg(100000);
BENCHMARK(SacnSenders)->Arg(1)->Arg(10)->Arg(64)->Arg(1000)->Arg(20000)->Arg(100000);
} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk())
        return 1;
    luTraceEnable(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
