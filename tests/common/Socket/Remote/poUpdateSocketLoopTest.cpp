// A firmware run of the updater on the real event loop and clock, its
// timers running, against a simulated update node answering from a thread
// of its own, while a flood arrives on the updater's port.
#include "common/Socket/Remote/poUpdateSocket.h"

#include "tests/common/Socket/Remote/poUpdateTestSupport.h"
#include "tests/support/luSimFlood.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
const uint32_t kSim = 0x7F000502;     // 127.0.5.2
const uint32_t kFlooder = 0x7F000509; // 127.0.5.9

int64_t NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A redraw the toolkit has pending: a source at the priority of drawing
// that falls due every kEveryMs and notes how long the loop let it wait,
// and how far the run had come (the count progress gives) each time it was
// served.
class PendingRedraw
{
public:
    static constexpr int kEveryMs = 5;

    explicit PendingRedraw(std::function<size_t()> progress) : m_Progress(std::move(progress)), m_Last(NowMicros())
    {
        m_Source =
            g_timeout_add_full(G_PRIORITY_HIGH_IDLE + 20, kEveryMs, &PendingRedraw::OnDue, this, nullptr);
    }
    ~PendingRedraw() { g_source_remove(m_Source); }

    // From now on the waits count.
    void Restart()
    {
        m_Last = NowMicros();
        m_LongestUs = 0;
        m_Served = 0;
        m_ServedAt.clear();
    }
    int64_t GetLongestMicros() const { return m_LongestUs; }
    int GetServed() const { return m_Served; }
    // How many redraws were served while the progress was above from and
    // at most to.
    int GetServedWithin(size_t from, size_t to) const
    {
        return static_cast<int>(std::count_if(m_ServedAt.begin(), m_ServedAt.end(),
                                              [&](size_t at) { return at > from && at <= to; }));
    }

private:
    static gboolean OnDue(gpointer data)
    {
        PendingRedraw* self = static_cast<PendingRedraw*>(data);
        const int64_t now = NowMicros();
        self->m_LongestUs = std::max(self->m_LongestUs, now - self->m_Last);
        self->m_Last = now;
        ++self->m_Served;
        self->m_ServedAt.push_back(self->m_Progress());
        return G_SOURCE_CONTINUE;
    }

    std::function<size_t()> m_Progress;
    std::vector<size_t> m_ServedAt;
    unsigned m_Source = 0;
    int64_t m_Last;
    int64_t m_LongestUs = 0;
    int m_Served = 0;
};

struct UpdateOnTheLoop : poUpdateFixture
{
    UpdateOnTheLoop()
    {
        // The real clock and the system's arrival stamps.
        m_Updater.SetClock(nullptr);
        m_Updater.SetArrivalClock(nullptr);
    }

    ~UpdateOnTheLoop() override { StopSim(); }

    // The simulated node answers on its own thread, on the real clock.
    void StartSim()
    {
        luSimUpdateNode* sim = m_Sims.front().get();
        const int64_t start = NowMicros();
        m_SimThread = std::thread(
            [this, sim, start]
            {
                while (!m_StopSim)
                {
                    sim->AdvanceTo(NowMicros() - start);
                    if (sim->Process(0) == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
    }

    void StopSim()
    {
        m_StopSim = true;
        if (m_SimThread.joinable())
            m_SimThread.join();
    }

    std::atomic<bool> m_StopSim{false};
    std::thread m_SimThread;
};
} // namespace

// A node of the show floods the updater's port with its query replies,
// 40,000 a second, while a 64 KiB image is written, block after block, on
// the event loop: the read before each block (on the short timer) and the
// socket's watch share the thread with drawing, and a redraw the toolkit
// has pending is served between the blocks, not held for a whole run.
TEST_F(UpdateOnTheLoop, ARedrawIsServedBetweenTheBlocksWhileTheUpdatePortIsFlooded)
{
    ASSERT_TRUE(m_Updater.IsOpen());
    luSimUpdateNode& sim = AddSim(kSim);
    sim.m_Model = "Poltra node8";
    poVRKNode* node = AddNode("VRK Poltra node8", kSim);
    ASSERT_NE(nullptr, node);
    // The flooding node is one of the show's, not selected.
    AddNode("VRK Poltra node8", kFlooder, false);
    std::vector<uint8_t> reply(186, 0);
    const uint8_t header[8] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x11, 0x00, 0x00};
    std::copy(header, header + 8, reply.begin());
    const std::string image = Image(64 * 1024);
    const wxString path = m_Folder.Put("f.dfu", image);
    StartSim();
    m_Updater.SetTimerRunning(true);
    // The run's progress: the datagrams the updater has sent.
    PendingRedraw redraw([this] { return m_Sent.size(); });
    {
        // At most 60 s and 2,400,000 datagrams.
        luSimFlood flood(std::vector<uint32_t>{kFlooder}, m_Updater.GetLocalPort(), reply, 40000, 2400000,
                         60000);
        ASSERT_TRUE(flood.IsRunning());
        ASSERT_TRUE(luRunEventLoopUntil([this] { return m_Updater.GetPass().IsResting(); }, luWaitDeadlineMs))
            << "a flood the updater cannot take";
        m_Prompt.AnswerText(path);
        m_Updater.UpdateFirmware();
        redraw.Restart();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(luRunEventLoopUntil(
            [this] {
                return m_Prompt.CountKind("file") > 0 && !m_Updater.IsBusy() && m_Updater.GetNextState() == 0;
            },
            60000))
            << "the run ended";
        const auto end = std::chrono::steady_clock::now();
        EXPECT_TRUE(flood.IsRunning()) << "the flood lasted";
        StopSim();
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(FlashHolds(sim, image));
        const size_t blocks = SentTo(kSim, 0x0250).size();
        const long long ms = static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count());
        // Drawing had its turn while the blocks went out, not only before
        // the first or after the last: however fast or loaded the machine,
        // the writing spans many of the redraw's periods (each block waits
        // for the node's answer), and a redraw held until the writing ends
        // is served after the last block.
        size_t firstBlock = m_Sent.size();
        size_t lastBlock = 0;
        for (size_t i = 0; i < m_Sent.size(); ++i)
        {
            const std::vector<uint8_t>& bytes = m_Sent[i].m_Bytes;
            if (m_Sent[i].m_Address == kSim && bytes.size() >= 6 && ((bytes[4] << 8) | bytes[5]) == 0x0250)
            {
                firstBlock = std::min(firstBlock, i);
                lastBlock = i;
            }
        }
        ASSERT_GT(blocks, 1u);
        const int servedWhileWriting = redraw.GetServedWithin(firstBlock + 1, lastBlock);
        EXPECT_GT(servedWhileWriting, 0) << "a redraw waited until the last block was out";
        RecordProperty("RedrawsServedWhileWriting", std::to_string(servedWhileWriting));
        RecordProperty("RunMilliseconds", std::to_string(ms));
        RecordProperty("BlocksSent", std::to_string(blocks));
        RecordProperty("RedrawsServed", std::to_string(redraw.GetServed()));
        RecordProperty("LongestRedrawWaitMicros", std::to_string(redraw.GetLongestMicros()));
        std::printf(
            "[ measured ] firmware update of %zu bytes on the loop: %lld ms, %zu blocks sent, redraws "
            "served %d (%d while writing), longest wait of a redraw %lld us, dropped %llu, flood sent %llu\n",
            image.size(), ms, blocks, redraw.GetServed(), servedWhileWriting,
            static_cast<long long>(redraw.GetLongestMicros()),
            static_cast<unsigned long long>(m_Updater.GetPass().GetDroppedCount()),
            static_cast<unsigned long long>(flood.GetSent()));
    }
    m_Updater.SetTimerRunning(false);
}
