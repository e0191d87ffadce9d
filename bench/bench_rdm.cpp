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
//
// Device tables of another maker's gateway, at the bounds (8,192 RDM
// devices behind the gateway, 4,096 universes, 1,024 network items):
//   BM_RegroupedTables    5,000 ArtTodData, table k naming the 200 UIDs
//                         7D70:(1 + (200k + i) mod 7,900) the show holds
//                         in another grouping, then 5,000 more, while the
//                         main timer ticks (50 tables a tick); arg 1: RDM
//                         on, 0: off. Reported: heap_MB_first and
//                         heap_MB_second (what the heap holds more after
//                         each 5,000, mallinfo2; bar: 32 MB, and the second
//                         about nothing) and us_per_table.
//   BM_KnownTable         one table of 200 known devices, behind a gateway
//                         listing 200 or 8,192 (the cost must not follow
//                         the count).
//   BM_ModelAnswer        the answers that touch a model record (the
//                         owner's MANUFACTURER_LABEL, another device's
//                         DEVICE_INFO) with 2 or 8,192 devices of the model
//                         (second arg 0), or of 2 or 8,192 models, one
//                         device each (second arg 1): the record is found
//                         by its key, not among the others.
// Run from the optimised build: build/run/bench/bench_rdm
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/RDM/poRdmUid.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/PoltraObjects/Show/poMainTimerTick.h"
#include "common/Program/poLog.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luSimRdmResponder.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <wx/app.h>
#include <wx/init.h>

#include <array>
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

// --- Device tables of another maker's gateway ----------------------------

constexpr uint32_t kGateway = 0x7F000003; // 127.0.0.3
constexpr int kTableUids = 200;
constexpr int kGatewayBound = 8192;
constexpr int kUniverseBound = 4096;
constexpr int kItemBound = 1024;
constexpr uint64_t kRegroupedMaker = 0x7D70;
constexpr uint64_t kFillerMaker = 0x7D72;
constexpr int kRegroupedUids = 7900;
constexpr int kRegroupedTables = 5000;
constexpr int kTablesPerTick = 50;

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double Megabytes(size_t after, size_t before)
{
    return (static_cast<double>(after) - static_cast<double>(before)) / (1024.0 * 1024.0);
}

// The show with one gateway of another maker in front of real RDM devices;
// nothing answers its requests. At the bounds it holds 4,096 universes and
// 1,024 network items besides (the other items on 64 addresses).
struct GatewayShow
{
    explicit GatewayShow(bool rdmOn, bool atBounds = false)
        : m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool)
    {
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;
        g_Log = &m_Log;
        g_RdmEnabled = rdmOn;
        poRdmLib::Get().ClearLibDevices();
        poRdmDevice::InstallHooks();
        poRdmHooks::s_SendArtNet = [](const uint8_t*, size_t, const wxString&) { return true; };
        if (atBounds)
            FillOthers();
        m_Gateway = new poNetworkItem;
        m_Gateway->SetName("Gateway");
        m_Gateway->SetIpAddress(kGateway);
        m_Gateway->SetOutputPortAddress(0, 1);
        m_Pool.Add(m_Gateway, true);
        m_Gateway->RecordSender(kGateway, "Gateway", 0, 0);
        m_Gateway->SetStatus(poITEM_STATUS_ONLINE);
    }

    ~GatewayShow()
    {
        m_Pool.Clear(true, true, false);
        m_Pool.ClearReferences();
        poRdmLib::Get().ClearLibDevices();
        poRdmDevice::UninstallHooks();
        poRdmHooks::Reset();
        g_Pool = nullptr;
        g_UniverseList = nullptr;
        g_NetworkItemList = nullptr;
        g_Log = nullptr;
        g_RdmEnabled = true;
    }

    // Universes (Art-Net and sACN) and network items up to the bounds, the
    // gateway being the last item.
    void FillOthers()
    {
        for (int n = 0; n < kUniverseBound; ++n)
        {
            poUniverse* universe = new poUniverse;
            const bool artNet = n < kUniverseBound / 2;
            universe->SetName(wxString::Format("Universe %d", n));
            universe->SetUniverseType(artNet ? poUNIVERSE_TYPE_ARTNET : poUNIVERSE_TYPE_SACN);
            universe->SetUniverseId(static_cast<uint32_t>(artNet ? n : n - kUniverseBound / 2 + 1));
            m_Pool.Add(universe, false);
        }
        for (int n = 0; n < kItemBound - 1; ++n)
        {
            poNetworkItem* item = new poNetworkItem;
            item->SetName(wxString::Format("Device %d", n));
            item->SetIpAddress(0x0A000102u + static_cast<uint32_t>(n % 63)); // 10.0.1.2 - 10.0.1.64
            m_Pool.Add(item, false);
        }
        m_Universes.Refill();
        m_Items.Refill();
    }

    // An ArtTodData of the maker's UIDs first .. first + count - 1 (numbers
    // past wrap start again at 1).
    static std::vector<uint8_t> Table(int first, int count, int wrap, uint64_t maker = kRegroupedMaker)
    {
        std::vector<uint8_t> packet = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x81, 0, 14, 1, 1};
        packet.resize(28, 0);
        packet[23] = 1;
        packet[27] = static_cast<uint8_t>(count);
        for (int i = 0; i < count; ++i)
        {
            const uint32_t id = static_cast<uint32_t>(1 + (first - 1 + i) % wrap);
            uint8_t uid[6];
            poRdmUid::FromNumber((maker << 32) | id, uid);
            packet.insert(packet.end(), uid, uid + 6);
        }
        return packet;
    }

    // Table k of the regrouped flood: UID i is 7D70:(1 + (200 k + i) mod 7,900).
    static std::vector<uint8_t> RegroupedTable(int k)
    {
        return Table(1 + (kTableUids * k) % kRegroupedUids, kTableUids, kRegroupedUids);
    }

    void Take(const std::vector<uint8_t>& packet)
    {
        poNetworkItem::HandleArtTodData(packet.data(), packet.size(), kGateway);
    }

    // Tables of 200 of the maker from UID 1 until the gateway lists count
    // of its devices.
    void Fill(int count, uint64_t maker = kRegroupedMaker)
    {
        for (int first = 1; first <= count; first += kTableUids)
            Take(Table(first, std::min(kTableUids, count - first + 1), count, maker));
    }

    // A main-timer tick, and what it posted for the window.
    void Tick()
    {
        m_Clock += kTick;
        if (m_Clock % 1000 == 0)
            m_Gateway->RecordSender(kGateway, "Gateway", 0, 0);
        poMainTimerTick::TickObjects(&m_Pool, kTick);
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
    }

    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_Items;
    poLog m_Log;
    poNetworkItem* m_Gateway = nullptr;
    int m_Clock = 0;
};

// At the bounds (8,192 devices behind the gateway, 7,900 of them named by
// the flood), 5,000 regrouped tables, then 5,000 more, as they come over
// some seconds while the main timer ticks. What the heap holds more after
// each 5,000 is what the handling kept.
void BM_RegroupedTables(benchmark::State& state)
{
    const bool rdmOn = state.range(0) != 0;
    double growth[2] = {};
    double usPerTable = 0;
    size_t devices = 0;
    size_t objects = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        GatewayShow show(rdmOn, true);
        show.Fill(kRegroupedUids);
        show.Fill(kGatewayBound - kRegroupedUids, kFillerMaker);
        // The devices settle for a few seconds before the flood.
        for (int t = 0; t < 100; ++t)
            show.Tick();
        std::vector<std::vector<uint8_t>> tables;
        for (int k = 0; k < 2 * kRegroupedTables; ++k)
            tables.push_back(GatewayShow::RegroupedTable(k));
        double handling = 0;
        size_t before = HeapInUse();
        state.ResumeTiming();
        for (int half = 0; half < 2; ++half)
        {
            for (int k = half * kRegroupedTables; k < (half + 1) * kRegroupedTables; ++k)
            {
                const double start = CpuSeconds();
                show.Take(tables[static_cast<size_t>(k)]);
                handling += CpuSeconds() - start;
                if ((k + 1) % kTablesPerTick == 0)
                    show.Tick();
            }
            const size_t after = HeapInUse();
            growth[half] = Megabytes(after, before);
            before = after;
        }
        state.PauseTiming();
        usPerTable = handling * 1e6 / (2 * kRegroupedTables);
        devices = show.m_Gateway->GetRdmDeviceCount();
        objects = show.m_Pool.GetCount();
        state.ResumeTiming();
    }
    state.counters["heap_MB_first"] = growth[0];
    state.counters["heap_MB_second"] = growth[1];
    state.counters["us_per_table"] = usPerTable;
    state.counters["devices"] = static_cast<double>(devices);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_RegroupedTables)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KnownTable(benchmark::State& state)
{
    const int listed = static_cast<int>(state.range(0));
    GatewayShow show(true);
    show.Fill(listed);
    // The last 200 the gateway lists: found at the end of a walk.
    const std::vector<uint8_t> table = GatewayShow::Table(listed - kTableUids + 1, kTableUids, listed);
    double cpu = 0;
    size_t tables = 0;
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        show.Take(table);
        cpu += CpuSeconds() - start;
        ++tables;
    }
    state.counters["devices"] = static_cast<double>(show.m_Gateway->GetRdmDeviceCount());
    state.counters["us_per_uid"] = tables > 0 ? cpu * 1e6 / static_cast<double>(tables * kTableUids) : 0;
}
BENCHMARK(BM_KnownTable)->Arg(kTableUids)->Arg(kGatewayBound)->Unit(benchmark::kMicrosecond);

std::vector<uint8_t> Answer(uint64_t uid, uint16_t pid, const std::vector<uint8_t>& data)
{
    luSimRdmResponder::Message message;
    message.m_Source = uid;
    message.m_Destination = poRdmUid::kDefaultControllerUid;
    message.m_CommandClass = 0x21;
    message.m_Pid = pid;
    message.m_Data = data;
    return luSimRdmResponder::Build(message);
}

void BM_ModelAnswer(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool modelEach = state.range(1) != 0;
    GatewayShow show(false);
    std::vector<uint8_t> info = {0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00,
                                 0x00, 0x04, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00};
    std::vector<poRdmDevice*> devices;
    for (int n = 1; n <= count; ++n)
    {
        if (modelEach)
        {
            info[2] = static_cast<uint8_t>(n >> 8);
            info[3] = static_cast<uint8_t>(n);
        }
        const uint64_t uid = 0x7D7000000000ull + static_cast<uint64_t>(n);
        uint8_t bytes[6];
        poRdmUid::FromNumber(uid, bytes);
        poRdmDevice* device = new poRdmDevice;
        device->SetUid(bytes, 0);
        show.m_Pool.Add(device, false);
        const std::vector<uint8_t> answer = Answer(uid, 0x0060, info);
        device->HandleResponse(answer.data(), answer.size());
        devices.push_back(device);
    }
    const std::vector<uint8_t> label = Answer(0x7D7000000001ull, 0x0081, {'M', 'a', 'k', 'e', 'r'});
    const std::vector<uint8_t> lastInfo = Answer(0x7D7000000000ull + static_cast<uint64_t>(count), 0x0060, info);
    double cpu = 0;
    size_t answers = 0;
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        devices.front()->HandleResponse(label.data(), label.size());
        devices.back()->HandleResponse(lastInfo.data(), lastInfo.size());
        cpu += CpuSeconds() - start;
        answers += 2;
    }
    state.counters["devices"] = static_cast<double>(count);
    state.counters["us_per_answer"] = answers > 0 ? cpu * 1e6 / static_cast<double>(answers) : 0;
}
BENCHMARK(BM_ModelAnswer)
    ->Args({2, 0})
    ->Args({kGatewayBound, 0})
    ->Args({2, 1})
    ->Args({kGatewayBound, 1})
    ->Unit(benchmark::kMicrosecond);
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
