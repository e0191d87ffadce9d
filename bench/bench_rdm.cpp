// RDM loading on loopback: 64 simulated responders of 4 models behind the
// two ports of a simulated node, reached through the program's own
// node-protocol socket, node, ports and RDM devices. The test drives the
// main timer's 50 ms ticks without waiting between them, so the figures
// are the program's own work plus the simulated node's. Reported:
//   sim_s_to_loaded  main-timer time until every device is loaded and asks
//                    nothing more (what a user waits at 50 ms ticks)
//   requests         requests the responders took until then
//   requests_per_s   those requests per wall-clock second
//   us_per_response  CPU time of the socket's reading, routing and the
//                    devices' handling, per answer handled (bar: 20 us)
// Run from the optimised build: build/bench/bench/bench_rdm
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/Program/poLog.h"
#include "tests/support/luSimNode.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1
constexpr uint32_t kSim = 0x7F000002;     // 127.0.0.2
constexpr int kTick = 50;
constexpr int kResponders = 64;
constexpr int kPorts = 2;
constexpr int kModels = 4;

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The show: pool, lists, log, the socket and one node with two output
// ports in RDM mode, in front of the simulated node.
struct Show
{
    Show() : m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool), m_Sim(kSim, 0, 0)
    {
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;
        g_Log = &m_Log;
        g_RdmEnabled = true;
        g_RdmMode = 1;
        g_Password = "pw";
        g_InequalityHoldOff = -1;
        poNetworkItem::SetHostNetworks({kStation}, {0xFF000000});
        poRdmLib::Get().ClearLibDevices();
        poRdmDevice::InstallHooks();
        m_Socket.Init(&m_Pool, 0, m_Sim.Port(), kStation);
        poVRKNode::SetNodeSender(&m_Socket);

        m_Sim.m_Rdm = true;
        m_Sim.m_Ports.resize(kPorts);
        for (int i = 0; i < kResponders; ++i)
        {
            luSimRdmResponder& responder =
                m_Sim.m_Ports[static_cast<size_t>(i % kPorts)].m_Bus.Add(0x4C5300000000ull + 0x10001ull * i);
            responder.EquipFully();
            responder.m_Root.m_ModelId = static_cast<uint16_t>(0x0100 + i % kModels);
        }
        m_Node = new poVRKNode;
        m_Node->SetName("RDM Node");
        m_Node->SetIpAddress(kSim);
        for (int p = 0; p < kPorts; ++p)
            m_Node->AddPort(wxString::Format("Port %d", p + 1), poPORT_KIND_OUTPUT)->SetRdmMode(2);
        m_Node->RecordSender(kSim, "RDM Node", 0, 0);
        m_Pool.Add(m_Node, true);
        m_Node->SetStatus(poITEM_STATUS_ONLINE);
    }

    ~Show()
    {
        m_Pool.Clear(true, true, false);
        m_Pool.ClearReferences();
        poRdmLib::Get().ClearLibDevices();
        poRdmDevice::UninstallHooks();
        poVRKNode::SetNodeSender(nullptr);
        g_Pool = nullptr;
        g_UniverseList = nullptr;
        g_NetworkItemList = nullptr;
        g_Log = nullptr;
    }

    void Tick()
    {
        m_Clock += kTick;
        if (m_Clock % 1000 == 0)
            m_Node->RecordSender(kSim, "RDM Node", 0, 0);
        const luObjectWithPropertiesPool* objects = m_Pool.GetList();
        for (size_t i = 0; i < objects->GetCount(); ++i)
            (*objects)[i]->OnTick(kTick);
        m_Sim.Process(kTick);
        const double start = CpuSeconds();
        m_Socket.ProcessWaiting();
        m_HandlingCpu += CpuSeconds() - start;
    }

    bool AllLoaded()
    {
        int loaded = 0;
        for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
        {
            poRdmDevice* device = dynamic_cast<poRdmDevice*>(object);
            if (!device)
                continue;
            if (device->GetLoadState() != poRdmDevice::kLoaded || device->GetQueuedCount() != 0 ||
                device->GetWaitState() != poRdmDevice::kWaitIdle || device->GetAckTimerCount() != 0)
                return false;
            ++loaded;
        }
        return loaded == kResponders;
    }

    size_t Requests()
    {
        size_t requests = 0;
        for (luSimNode::SimPort& port : m_Sim.m_Ports)
        {
            for (luSimRdmResponder& responder : port.m_Bus.Responders())
                requests += responder.RequestedPids(luSimRdmResponder::kGet).size() +
                            responder.RequestedPids(luSimRdmResponder::kSet).size();
        }
        return requests;
    }

    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_Items;
    poLog m_Log;
    luSimNode m_Sim;
    poVrknetSocket m_Socket;
    poVRKNode* m_Node = nullptr;
    int m_Clock = 0;
    double m_HandlingCpu = 0;
};

void BM_LoadSixtyFourResponders(benchmark::State& state)
{
    double simSeconds = 0;
    double requests = 0;
    double wallSeconds = 0;
    double usPerResponse = 0;
    bool complete = true;
    for (auto _ : state)
    {
        Show show;
        const auto start = std::chrono::steady_clock::now();
        // A full discovery on each port, the second once the first's
        // answer is in.
        for (int p = 0; p < kPorts; ++p)
        {
            show.m_Node->SendPortRdmControl(poRDM_CONTROL_FULL_DISCOVERY, p);
            for (int t = 0; t < 4; ++t)
                show.Tick();
        }
        // At most ten minutes of main-timer time.
        while (show.m_Clock < 600000 && !show.AllLoaded())
            show.Tick();
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        complete = complete && show.AllLoaded();
        simSeconds = show.m_Clock / 1000.0;
        requests = static_cast<double>(show.Requests());
        wallSeconds = wall.count();
        // Every request the responders took was answered once.
        usPerResponse = requests > 0 ? show.m_HandlingCpu * 1e6 / requests : 0;
    }
    if (!complete)
        state.SkipWithError("not every device loaded within ten minutes");
    state.counters["sim_s_to_loaded"] = simSeconds;
    state.counters["requests"] = requests;
    state.counters["requests_per_s"] = wallSeconds > 0 ? requests / wallSeconds : 0;
    state.counters["us_per_response"] = usPerResponse;
}
BENCHMARK(BM_LoadSixtyFourResponders)->Unit(benchmark::kMillisecond)->Iterations(3);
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
