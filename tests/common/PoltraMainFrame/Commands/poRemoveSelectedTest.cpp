// Removing the selection while the receive thread writes DMX into the
// show's universes: nothing is left pointing at a removed object. Headless,
// so that it also runs under ThreadSanitizer.
#include "common/PoltraMainFrame/Commands/poRemoveSelected.h"

#include "common/PoltraMainFrame/Commands/poCheckPatch.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Dialogs/Rdm/poRDMMatchWizard.h"
#include "tests/common/Socket/Dmx/poReceiveThreadTestSupport.h"
#include "tests/support/luSimArtNetSender.h"

#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Records the pool's change notices; for a removal it reads the object's
// description at once (which fails under the sanitizer when the object is
// already gone) and whether the pool still holds it.
class PoolWatcher : public wxEvtHandler
{
public:
    explicit PoolWatcher(luPool* pool) : m_Pool(pool)
    {
        Bind(luEVT_POOL_CHANGED,
             [this](wxCommandEvent& event)
             {
                 auto* object = static_cast<luObjectWithProperties*>(event.GetClientData());
                 if (event.GetInt() != luID_POOL_OBJECT_REMOVED || !object)
                     return;
                 m_Removed.push_back(object->GetValueString("GenericDescription"));
                 m_StillInPool += m_Pool->Contains(object) ? 1 : 0;
             });
    }

    luPool* m_Pool;
    std::vector<wxString> m_Removed;
    int m_StillInPool = 0;
};

class RemoveSelected : public poUniverseFixture
{
protected:
    poFixture* AddFixture(unsigned id, bool selected)
    {
        poFixture* fixture = new poFixture;
        fixture->SetFixtureId(id);
        m_Pool.Add(fixture, true);
        fixture->SetSelected(selected, false, 0);
        return fixture;
    }

    // A device behind the node's first port, as its device table makes it.
    static poRdmDevice* AddDevice(poVRKNode* node, uint8_t last)
    {
        const uint8_t entry[8] = {0x4C, 0x55, 0x00, 0x00, 0x00, last, 0x00, 0x00};
        return poRdmDevice::CreateForPort(node->GetPort(0), 0, entry);
    }
};
} // namespace

TEST_F(RemoveSelected, TellsThePoolsListenersOfEachObjectBeforeItGoesInPoolOrder)
{
    AddFixture(1, true);
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    universe->SetSelected(true, false, 0);
    poFixture* kept = AddFixture(3, false);
    AddFixture(2, true);
    PoolWatcher watcher(&m_Pool);
    m_Pool.AddReference(&watcher);

    EXPECT_EQ(3u, poRemoveSelected::Run(&m_Pool));

    const std::vector<wxString> expected = {"Fixture", "Universe", "Fixture"};
    EXPECT_EQ(expected, watcher.m_Removed);
    EXPECT_EQ(0, watcher.m_StillInPool);
    ASSERT_EQ(1u, m_Pool.GetCount());
    EXPECT_EQ(kept, m_Pool.GetList()->GetFirst());
    EXPECT_EQ(0u, m_UniverseList.GetCount());
    // Nothing selected: nothing changes.
    EXPECT_EQ(0u, poRemoveSelected::Run(&m_Pool));
    EXPECT_EQ(1u, m_Pool.GetCount());
    m_Pool.RemoveReference(&watcher);
}

TEST_F(RemoveSelected, NodeUniverseAndDeviceGoWhileTheReceiveThreadRuns)
{
    poThreadEventSink sink;
    poArtNetSocket socket(nullptr, 6001);
    ASSERT_TRUE(socket.Init(0));
    poArtNetReceiveThread thread(&sink, &socket);
    ASSERT_TRUE(thread.Start());

    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    poVRKNode* node = new poVRKNode;
    node->AddPort("Port 1");
    node->AddPort("Port 2");
    m_Pool.Add(node, true);
    poFixture* first = AddFixture(1, false);
    poFixture* second = AddFixture(2, false);
    poRdmDevice* kept = AddDevice(node, 1);
    poRdmDevice* removed = AddDevice(node, 2);
    ASSERT_NE(nullptr, kept);
    ASSERT_NE(nullptr, removed);
    kept->LinkFixture(first, false);
    removed->LinkFixture(second, false);

    // A sender keeps the universe busy on the receive thread throughout.
    std::atomic<bool> stop{false};
    std::thread sender(
        [&stop, &socket]
        {
            luSimArtNetSender node(socket.GetLocalPort());
            const std::vector<uint8_t> frame = luSimArtNetSender::BuildDmx(1, 0, std::vector<uint8_t>(512, 77));
            while (!stop.load())
                node.Send(frame);
        });
    ASSERT_TRUE(WaitFor([&] { return universe->GetDataLevel(1) == 77; }));

    node->SetSelected(true, false, 0);
    universe->SetSelected(true, false, 0);
    removed->SetSelected(true, false, 0);
    EXPECT_EQ(3u, poRemoveSelected::Run(&m_Pool));

    // The thread went on reading into nothing it could reach; the frames
    // now ask for the universe again.
    const uint64_t read = thread.GetDatagramCount();
    ASSERT_TRUE(WaitForDatagrams(thread, read + 50));
    stop = true;
    sender.join();
    EXPECT_FALSE(sink.m_Requests.empty());

    // The device that stays forgot its node and port; its fixture keeps it.
    EXPECT_EQ(nullptr, kept->GetNode());
    EXPECT_EQ(nullptr, kept->GetPort());
    EXPECT_EQ(kept, first->GetRdmDevice());
    // The fixture of the removed device lost the link.
    EXPECT_EQ(nullptr, second->GetRdmDevice());

    // Matching and checking afterwards meet only living objects.
    poRDMMatchWizard::RemoveAllMatches(&m_Pool);
    EXPECT_FALSE(poRDMMatchWizard::MatchDeviceInUniverse(&m_Pool, kept));
    EXPECT_EQ(2u, poCheckPatch::Check(m_Pool).size());
    for (int i = 0; i < 20; ++i)
    {
        for (luObjectWithProperties* object : *m_Pool.GetList())
            object->OnTick(50);
    }
    thread.Stop();
}
