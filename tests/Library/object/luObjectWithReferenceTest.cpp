/*
 * Tests an object that keeps a list of event handlers and notifies them, either at once with Send
 * or later with Post, and a fixed-size queue of pointers. The recorders store each event they get,
 * and their m_OnEvent hook lets a test change the handler list or destroy things in the middle of
 * a delivery. Handlers are held as bare pointers, so a handler has to be removed before it dies.
 * The object in turn tells its remaining handlers when it is destroyed.
 */
#include "Library/object/luObjectQueue.h"
#include "Library/object/luObjectWithReference.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
wxDEFINE_EVENT(luEVT_TEST_PING, wxCommandEvent);

// Adds the test's own event to what the base class records.
struct PingRecorder : luEventRecorder
{
    PingRecorder()
    {
        Bind(luEVT_TEST_PING, [this](wxCommandEvent& e) { Note(e); });
    }
    void Note(wxCommandEvent& e)
    {
        // The record is stored before the hook runs, so a hook that removes or destroys something
        // finds the event already noted.
        m_Records.push_back(
            {e.GetEventType(), e.GetEventObject(), e.GetClientData(), e.GetInt(), e.GetString()});
        if (m_OnEvent)
            m_OnEvent(m_Records.back());
    }
};
} // namespace

TEST(ObjectWithReference, RegisteringTwiceDeliversOnce)
{
    luObjectWithReference object;
    PingRecorder handler;
    object.AddReference(&handler);
    object.AddReference(&handler);
    int data = 0;
    object.Send(luEVT_TEST_PING, &data, 7, "text");
    ASSERT_EQ(handler.m_Records.size(), 1u);
    EXPECT_EQ(handler.m_Records[0].m_Object, &object);
    EXPECT_EQ(handler.m_Records[0].m_ClientData, &data);
    EXPECT_EQ(handler.m_Records[0].m_Int, 7);
    EXPECT_EQ(handler.m_Records[0].m_Text, "text");
    // The handler was declared after the object and is destroyed first. Without this, the object's
    // destructor would notify a handler that no longer exists.
    object.ClearReferences();
}

TEST(ObjectWithReference, RemovingUnknownHandlerReturnsFalse)
{
    luObjectWithReference object;
    PingRecorder a, b;
    object.AddReference(&a);
    EXPECT_FALSE(object.RemoveReference(&b));
    // A null pointer is treated like an unknown handler: the answer is false and the list stays as
    // it was.
    EXPECT_FALSE(object.RemoveReference(nullptr));
    EXPECT_EQ(object.GetReferences().size(), 1u);
    EXPECT_TRUE(object.RemoveReference(&a));
    EXPECT_TRUE(object.GetReferences().empty());
}

TEST(ObjectWithReference, HandlerLeavingDuringSendDoesNotStopTheOthers)
{
    luObjectWithReference object;
    PingRecorder first, second, third;
    // The first handler takes itself off the list while Send is still going through it; the second
    // and third must not be skipped.
    first.m_OnEvent = [&](const luEventRecorder::Record&) { object.RemoveReference(&first); };
    object.AddReference(&first);
    object.AddReference(&second);
    object.AddReference(&third);
    object.Send(luEVT_TEST_PING);
    EXPECT_EQ(first.m_Records.size(), 1u);
    EXPECT_EQ(second.m_Records.size(), 1u);
    EXPECT_EQ(third.m_Records.size(), 1u);
    EXPECT_FALSE(object.HasReference(&first));
    object.ClearReferences();
}

TEST(ObjectWithReference, HandlerDestroyedByAnEarlierHandlerIsNotCalled)
{
    luObjectWithReference object;
    PingRecorder first;
    auto doomed = std::make_unique<PingRecorder>();
    first.m_OnEvent = [&](const luEventRecorder::Record&)
    {
        // Removal has to come before the reset, so that the object no longer holds the pointer
        // when Send moves on.
        object.RemoveReference(doomed.get());
        doomed.reset();
    };
    object.AddReference(&first);
    object.AddReference(doomed.get());
    object.Send(luEVT_TEST_PING); // would touch freed memory under ASan otherwise
    EXPECT_EQ(first.m_Records.size(), 1u);
    object.ClearReferences();
}

TEST(ObjectWithReference, DestructionTellsEveryHandler)
{
    PingRecorder a, b;
    // Kept for comparison only; the object behind it is gone when it is read.
    wxObject* address = nullptr;
    {
        luObjectWithReference object;
        address = &object;
        object.AddReference(&a);
        object.AddReference(&b);
    }
    for (PingRecorder* handler : {&a, &b})
    {
        ASSERT_EQ(handler->Count(luEVT_OBJECT_DELETED), 1u);
        EXPECT_EQ(handler->m_Records[0].m_Object, address);
        // The deletion notice carries -1, no client data and an empty text.
        EXPECT_EQ(handler->m_Records[0].m_Int, -1);
        EXPECT_EQ(handler->m_Records[0].m_ClientData, nullptr);
        EXPECT_TRUE(handler->m_Records[0].m_Text.empty());
    }
}

TEST(ObjectWithReference, PostQueuesACopyForEachHandler)
{
    luObjectWithReference object;
    PingRecorder a, b;
    object.AddReference(&a);
    object.AddReference(&b);
    object.Post(luEVT_TEST_PING, nullptr, 3, "later");
    // Post delivers nothing by itself; the copies arrive when pending events are processed.
    EXPECT_TRUE(a.m_Records.empty());
    luProcessPendingEvents();
    ASSERT_EQ(a.m_Records.size(), 1u);
    ASSERT_EQ(b.m_Records.size(), 1u);
    EXPECT_EQ(a.m_Records[0].m_Int, 3);
    EXPECT_EQ(b.m_Records[0].m_Text, "later");
    object.ClearReferences();
}

// A queued copy names its object by a bare pointer: once the object is
// destroyed, its copies still waiting are dropped, whatever their class.
TEST(ObjectWithReference, QueuedCopiesOfADestroyedObjectAreDropped)
{
    PingRecorder a, b;
    std::unique_ptr<luObjectWithReference> gone(new luObjectWithReference);
    luObjectWithReference kept;
    for (luObjectWithReference* object : {gone.get(), &kept})
    {
        object->AddReference(&a);
        object->AddReference(&b);
    }
    gone->Post(luEVT_TEST_PING, nullptr, 1, "gone");
    wxCommandEvent ping(luEVT_TEST_PING);
    // An event built by the caller and given to PostEvent must be dropped like those that Post
    // makes.
    ping.SetEventObject(gone.get());
    ping.SetInt(2);
    gone->PostEvent(ping);
    kept.Post(luEVT_TEST_PING, nullptr, 3, "kept");
    // Nor does a copy posted while the object tells of its end outlive it.
    luObjectWithReference* dying = gone.get();
    // The pointer is captured by value because reset() empties the unique_ptr before it deletes
    // the object, so gone.get() would be null in here.
    a.m_OnEvent = [dying](const PingRecorder::Record& record)
    {
        if (record.m_Type == luEVT_OBJECT_DELETED)
            dying->Post(luEVT_TEST_PING, nullptr, 4, "dying");
    };
    gone.reset();
    // The hook holds a pointer to the object just destroyed, so it is taken away before more
    // events arrive.
    a.m_OnEvent = nullptr;
    luProcessPendingEvents();
    for (PingRecorder* handler : {&a, &b})
    {
        EXPECT_EQ(1u, handler->Count(luEVT_OBJECT_DELETED));
        // Of the pings 1, 2, 3 and 4, only 3 came from the object that still exists.
        ASSERT_EQ(1u, handler->Count(luEVT_TEST_PING));
        EXPECT_EQ(&kept, handler->m_Records.back().m_Object);
        EXPECT_EQ(3, handler->m_Records.back().m_Int);
    }
    kept.ClearReferences();
}

TEST(ObjectQueue, FullQueueRefusesAndOrderSurvivesWrapping)
{
    luObjectQueue queue(256);
    // Only the addresses matter, so the values are never set.
    int items[300];
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE(queue.Push(&items[i]));
    // All 256 places are taken, so the 257th item is refused and the count stays at 256.
    EXPECT_FALSE(queue.Push(&items[256]));
    EXPECT_EQ(queue.GetCount(), 256);
    // Pop and push 256 times so both indices wrap.
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ(queue.Pop(), &items[i]);
        // For i = 0 this pushes item 256, for 43 item 299 and for 44 item 0 again. A reused item
        // was popped earlier, so none is queued twice.
        EXPECT_TRUE(queue.Push(&items[(i + 256) % 300]));
    }
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(queue.Pop(), &items[(i + 256) % 300]);
    EXPECT_EQ(queue.Pop(), nullptr);
}

TEST(ObjectQueue, RemoveTakesEveryOccurrenceAndKeepsOrder)
{
    luObjectQueue queue(16);
    int a, b, c, x;
    // One x stands alone and two stand side by side, so removal has to close gaps of both kinds:
    // six entries become three.
    for (void* p : {(void*)&a, (void*)&x, (void*)&b, (void*)&x, (void*)&x, (void*)&c})
        queue.Push(p);
    queue.Remove(&x);
    EXPECT_EQ(queue.GetCount(), 3);
    queue.Remove(&x); // not queued any more: nothing changes
    EXPECT_EQ(queue.Pop(), &a);
    EXPECT_EQ(queue.Pop(), &b);
    EXPECT_EQ(queue.Pop(), &c);
    EXPECT_EQ(queue.Pop(), nullptr);
}
