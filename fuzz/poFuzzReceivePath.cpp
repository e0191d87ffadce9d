#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "common/Socket/Dmx/poACNReceiveThread.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poBrevantReceiveThread.h"
#include "fuzz/poFuzzTargets.h"

#include "Platform/luIpv4Address.h"

#include <algorithm>
#include <vector>

namespace
{
// A small show as the receive threads see it: the pool, its "Universe"
// list and a few universes of each type, with the three receive threads
// (not started, no sockets). Made once: a thread's universe table alone is
// larger than most inputs are worth. Never deleted, so that nothing of it
// outlives the framework at exit.
class FuzzShow
{
public:
    FuzzShow() : m_Universes("Universe", &m_Pool), m_NetworkItems("Network Item", &m_Pool)
    {
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_NetworkItems);
        const Installed installed(this);
        Add(poUNIVERSE_TYPE_ARTNET, 0);
        Add(poUNIVERSE_TYPE_ARTNET, 1);
        Add(poUNIVERSE_TYPE_ARTNET, 0x10);
        Add(poUNIVERSE_TYPE_SACN, 1);
        Add(poUNIVERSE_TYPE_SACN, 2);
        Add(poUNIVERSE_TYPE_BREVANT, 1);
        Add(poUNIVERSE_TYPE_BREVANT, 128);
        m_Threads[0] = new poArtNetReceiveThread(nullptr, nullptr);
        m_Threads[1] = new poACNReceiveThread(nullptr, nullptr);
        m_Threads[2] = new poBrevantReceiveThread(nullptr, nullptr);
    }

    // The show is the program's while it lives.
    class Installed
    {
    public:
        explicit Installed(FuzzShow* show)
            : m_OldPool(g_Pool), m_OldUniverses(g_UniverseList), m_OldNetworkItems(g_NetworkItemList)
        {
            g_Pool = &show->m_Pool;
            g_UniverseList = &show->m_Universes;
            g_NetworkItemList = &show->m_NetworkItems;
        }
        ~Installed()
        {
            g_Pool = m_OldPool;
            g_UniverseList = m_OldUniverses;
            g_NetworkItemList = m_OldNetworkItems;
        }

    private:
        luPool* m_OldPool;
        poSingleTypeList* m_OldUniverses;
        poSingleTypeList* m_OldNetworkItems;
    };

    // What one input left behind is forgotten: the threads run and know no
    // universe, the universes have no senders and an empty log.
    void Reset(const uint32_t* senders, size_t senderCount)
    {
        // (Resuming and forgetting single universes: clearing a whole
        // table walks all its numbers.)
        for (poDmxReceiveThread* thread : m_Threads)
        {
            if (thread->IsPaused())
                thread->SetPaused(false);
        }
        for (poUniverse* universe : m_List)
        {
            for (poDmxReceiveThread* thread : m_Threads)
                thread->ForgetUniverse(universe);
            for (size_t i = 0; i < senderCount; ++i)
                universe->RemoveSender(senders[i]);
            universe->ResetLog();
        }
    }

    poDmxReceiveThread* GetThread(int kind) const { return m_Threads[kind]; }
    poArtNetReceiveThread* GetArtNet() const { return static_cast<poArtNetReceiveThread*>(m_Threads[0]); }
    const std::vector<poUniverse*>& GetUniverses() const { return m_List; }

    uint64_t CountFrames() const
    {
        uint64_t frames = 0;
        for (const poUniverse* universe : m_List)
            frames += universe->GetFrameCounter();
        return frames;
    }

private:
    void Add(poUniverseType type, uint32_t id)
    {
        poUniverse* universe = new poUniverse;
        universe->SetUniverseId(id);
        universe->SetUniverseType(type);
        universe->ApplyType();
        m_Pool.Add(universe, true);
        m_List.push_back(universe);
    }

    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_NetworkItems;
    std::vector<poUniverse*> m_List;
    poDmxReceiveThread* m_Threads[3] = {};
};

// A thread's counters at one moment.
struct Counts
{
    explicit Counts(const poDmxReceiveThread* thread)
        : m_Datagrams(thread->GetDatagramCount()), m_Malformed(thread->GetMalformedCount()),
          m_Skipped(thread->GetSkippedCount()), m_Frames(thread->GetFrameCount())
    {
    }
    uint64_t m_Datagrams, m_Malformed, m_Skipped, m_Frames;
};

void CheckUniverses(const FuzzShow& show)
{
    for (const poUniverse* universe : show.GetUniverses())
    {
        const int channels = universe->GetChannelCount();
        poFuzzCheck(channels >= 0 && channels <= poUniverse::ChannelCount,
                    "universe: channel count beyond 512");
        poFuzzCheck(universe->GetLogCount() <= universe->GetLogCapacity(),
                    "universe: log holds more than it can");
        poFuzzCheck(universe->GetSenderCount() <= 4, "universe: more senders than sent to it");
        uint8_t frame[poUniverse::ChannelCount];
        universe->CopyCurrentFrame(frame);
    }
}
} // namespace

// Datagrams handed to the three receive threads (not started, no sockets)
// as their loops hand what a read returns, into the universes of a small
// show. The input is a series of records: a control byte (bits 0-1: 0
// Art-Net, 1 sACN, 2 Brevant, 3 an action; bits 2-3: which of four
// senders), two length bytes (high first) and that many datagram bytes.
// The actions are: pause or resume a thread, or let one second pass.
// Afterwards every datagram must be counted once, and the universes must
// have counted the frames the threads handed them.
int poFuzzReceivePath(const uint8_t* data, size_t size)
{
    static FuzzShow* const show = new FuzzShow;
    const FuzzShow::Installed installed(show);
    uint32_t senders[4];
    for (int i = 0; i < 4; ++i)
        senders[i] = luIpv4Address::FromOctets(127, 0, 0, uint8_t(1 + i));
    show->Reset(senders, 4);
    // Frames counted before this input, which a second that passes clears.
    const uint64_t framesBefore = show->CountFrames();
    std::vector<Counts> before;
    for (int kind = 0; kind < 3; ++kind)
        before.emplace_back(show->GetThread(kind));

    // The datagram in a buffer of the size the threads read into.
    std::vector<uint8_t> buffer(poDmxReceiveThread::kBufferSize);
    uint64_t handedOver = 0;
    uint64_t universeFrames = 0;
    while (size > 0)
    {
        const uint8_t control = poFuzzTakeByte(&data, &size);
        const int kind = control & 3;
        if (kind == 3)
        {
            const int action = (control >> 2) & 3;
            if (action < 3)
                show->GetThread(action)->SetPaused(!show->GetThread(action)->IsPaused());
            else
            {
                // A second passes: the counters of the last one are read
                // and cleared, senders age.
                universeFrames += show->CountFrames();
                poUniverseTimer::AdvanceClock(1000);
                for (poUniverse* universe : show->GetUniverses())
                    universe->OnTick(1000);
            }
            continue;
        }
        size_t length = size_t(poFuzzTakeByte(&data, &size)) << 8;
        length |= poFuzzTakeByte(&data, &size);
        length = std::min({length, size, poDmxReceiveThread::kBufferSize - 1});
        std::copy(data, data + length, buffer.begin());
        data += length;
        size -= length;

        const uint32_t sender = senders[(control >> 2) & 3];
        poDmxReceiveThread* thread = show->GetThread(kind);
        if (kind == 0 && !thread->IsPaused())
        {
            poArtNetPacket packet;
            // Poll replies and RDM packets are handed to the frame, not
            // counted by the thread.
            if (packet.Parse(buffer.data(), length) &&
                (packet.GetOpCode() == poArtNetPacket::kOpPollReply ||
                 packet.GetOpCode() == poArtNetPacket::kOpTodData || packet.GetOpCode() == poArtNetPacket::kOpRdm))
                ++handedOver;
        }
        thread->HandleBatch(buffer.data(), &length, &sender, 1);
    }
    universeFrames += show->CountFrames();
    universeFrames -= std::min(universeFrames, framesBefore);

    uint64_t threadFrames = 0;
    for (int kind = 0; kind < 3; ++kind)
    {
        const Counts after(show->GetThread(kind));
        const Counts& start = before[size_t(kind)];
        const uint64_t counted = (after.m_Malformed - start.m_Malformed) +
                                 (after.m_Skipped - start.m_Skipped) + (after.m_Frames - start.m_Frames) +
                                 (kind == 0 ? handedOver : 0);
        poFuzzCheck(counted == after.m_Datagrams - start.m_Datagrams,
                    "receive thread: datagrams not counted once each");
        threadFrames += after.m_Frames - start.m_Frames;
    }
    poFuzzCheck(threadFrames == universeFrames,
                "universes counted other frames than the threads handed them");
    CheckUniverses(*show);
    return 0;
}
