#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "Library/PropertyGridBaseClasses/luPoolIndex.h"
#include "Library/PropertyGridBaseClasses/luPoolQuery.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
struct PoolFixture : ::testing::Test
{
    PoolFixture() { pool.AddReference(&recorder); }
    ~PoolFixture() override
    {
        pool.ClearReferences();
        pool.Clear(false, true, false);
    }
    luTestObject* Make(const wxString& name, const wxString& id = "1")
    {
        return luTestObject::MakeGeneric("Fixture", name, id);
    }
    luPool pool;
    luEventRecorder recorder;
};
} // namespace

TEST_F(PoolFixture, ReAddingMovesTheObjectToTheEnd)
{
    luTestObject* a = Make("a");
    luTestObject* b = Make("b");
    pool.Add(a, false);
    pool.Add(b, false);
    EXPECT_TRUE(pool.Add(a, true));
    ASSERT_EQ(pool.GetCount(), 2u);
    EXPECT_EQ(pool.GetList()->Item(0), b);
    EXPECT_EQ(pool.GetList()->Item(1), a);
    EXPECT_EQ(recorder.Ints(luEVT_POOL_CHANGED), std::vector<int>{luID_POOL_OBJECT_ADDED});
    EXPECT_EQ(recorder.m_Records[0].m_ClientData, a);
}

TEST_F(PoolFixture, KeepExistingAllowsTwoEntriesThatRemoveHandles)
{
    luTestObject* a = Make("a");
    pool.Add(a, false);
    pool.Add(a, false, true);
    ASSERT_EQ(pool.GetCount(), 2u);
    pool.Remove(a, true, true, false);
    EXPECT_EQ(pool.GetCount(), 1u);
    pool.Add(a, false, true);
    luEventRecorder watcher;
    a->AddReference(&watcher);
    pool.Remove(a, true, false, true); // both entries out, the object deleted once
    EXPECT_EQ(pool.GetCount(), 0u);
    EXPECT_EQ(
        recorder.Ints(luEVT_POOL_CHANGED),
        (std::vector<int>{luID_POOL_OBJECT_REMOVED, luID_POOL_OBJECT_REMOVED, luID_POOL_OBJECT_REMOVED}));
    EXPECT_EQ(watcher.Count(luEVT_OBJECT_DELETED), 1u);
}

// Several objects leave at once: every entry of each is out of the list
// before any listener hears of one, each notice comes once in the order
// given while its object lives, queued notices of them are dropped, and an
// object the pool does not hold is left alone.
TEST_F(PoolFixture, RemovingSeveralAtOnceTellsOfEachInTheGivenOrderWhileItLives)
{
    luTestObject* a = Make("a");
    luTestObject* b = Make("b");
    luTestObject* c = Make("c");
    luTestObject* kept = Make("kept");
    std::unique_ptr<luTestObject> stranger(Make("stranger"));
    for (luTestObject* object : {a, kept, b, c})
        pool.Add(object, false);
    pool.Add(b, false, true); // a second entry
    pool.PostChange(luID_POOL_OBJECT_ADDED, a);
    pool.PostChange(luID_POOL_OBJECT_ADDED, kept);
    std::vector<wxString> heard;
    std::vector<bool> heldThen;
    recorder.m_OnEvent = [&](const luEventRecorder::Record& record)
    {
        if (record.m_Type != luEVT_POOL_CHANGED || record.m_Int != luID_POOL_OBJECT_REMOVED)
            return;
        auto* object = static_cast<luObjectWithProperties*>(record.m_ClientData);
        heard.push_back(object->GetValueString("GenericName"));
        heldThen.push_back(pool.Contains(a) || pool.Contains(b) || pool.Contains(c));
    };
    luEventRecorder deaths;
    for (luTestObject* object : {a, b, c})
        object->AddReference(&deaths);

    EXPECT_EQ(3u, pool.RemoveEach({c, stranger.get(), a, b, c}, true));

    EXPECT_EQ((std::vector<wxString>{"c", "a", "b"}), heard);
    EXPECT_EQ((std::vector<bool>{false, false, false}), heldThen);
    EXPECT_EQ(3u, deaths.Count(luEVT_OBJECT_DELETED));
    ASSERT_EQ(1u, pool.GetCount());
    EXPECT_EQ(kept, pool.GetList()->GetFirst());
    EXPECT_EQ((std::vector<luObjectWithProperties*>{kept}), pool.GetQueuedChanges());
    EXPECT_EQ(0u, pool.RemoveEach({stranger.get()}, true));
}

// Thousands leaving at once (lost network items with their devices) are
// told by one bulk update, which the removal opens itself, or joins when
// the caller has one open: a selected object is deselected first, the end
// is not one of additions only (the lists look at the whole pool), queued
// notices of the objects are dropped and the objects are deleted in the
// order given.
TEST_F(PoolFixture, RemovingSeveralAtTheUpdateEndDeselectsAndSendsOnlyTheUpdate)
{
    for (const bool callerUpdate : {false, true})
    {
        SCOPED_TRACE(callerUpdate ? "inside the caller's update" : "its own update");
        luTestObject* a = Make("a");
        luTestObject* b = Make("b");
        luTestObject* kept = Make("kept");
        for (luTestObject* object : {a, kept, b})
            pool.Add(object, false);
        b->SetSelected(true, false, 0);
        pool.PostChange(luID_POOL_OBJECT_ADDED, a);
        pool.PostChange(luID_POOL_OBJECT_ADDED, kept);
        luEventRecorder objectEvents;
        // Named by pointer: a deleted object can no longer be asked.
        std::vector<wxString> deleted;
        objectEvents.m_OnEvent = [&](const luEventRecorder::Record& record)
        {
            if (record.m_Type == luEVT_OBJECT_DELETED)
                deleted.push_back(record.m_Object == a ? "a" : record.m_Object == b ? "b" : "?");
        };
        for (luTestObject* object : {a, b})
            object->AddReference(&objectEvents);
        recorder.m_Records.clear();
        if (callerUpdate)
            pool.BeginUpdate();

        EXPECT_EQ(2u, pool.RemoveEach({b, a, b}, true, luPool::RemovalNotice::UpdateEnd));

        if (callerUpdate)
            pool.EndUpdate();
        EXPECT_EQ((std::vector<int>{luID_POOL_BEGIN_UPDATE, luID_POOL_END_UPDATE}),
                  recorder.Ints(luEVT_POOL_CHANGED));
        ASSERT_FALSE(recorder.m_Records.empty());
        EXPECT_FALSE(recorder.m_Records.back().m_EndsAdditionsOnly);
        EXPECT_EQ(1u, objectEvents.Count(luEVT_OBJECT_DESELECTED));
        EXPECT_EQ((std::vector<wxString>{"b", "a"}), deleted);
        ASSERT_EQ(1u, pool.GetCount());
        EXPECT_EQ(kept, pool.GetList()->GetFirst());
        EXPECT_EQ((std::vector<luObjectWithProperties*>{kept}), pool.GetQueuedChanges());
        pool.Clear(false, true, false);
        pool.DropQueuedChanges(nullptr);
    }
}

TEST_F(PoolFixture, RemovingAnUnknownObjectSendsNothing)
{
    std::unique_ptr<luTestObject> stranger(Make("x"));
    pool.Add(Make("a"), false);
    pool.Remove(stranger.get(), true, false, true);
    EXPECT_EQ(pool.GetCount(), 1u);
    EXPECT_TRUE(recorder.m_Records.empty());
}

TEST_F(PoolFixture, ClearDeselectsThroughTheObjectsThenSendsOneCleared)
{
    std::unique_ptr<luTestObject> a(Make("a")), b(Make("b"));
    luEventRecorder objectEvents;
    for (luTestObject* o : {a.get(), b.get()})
    {
        o->SetSelected(true, false, 0);
        o->AddReference(&objectEvents);
        pool.Add(o, false);
    }
    pool.Clear(true, false, true);
    EXPECT_EQ(objectEvents.Count(luEVT_OBJECT_DESELECTED), 2u);
    EXPECT_EQ(recorder.Ints(luEVT_POOL_CHANGED), std::vector<int>{luID_POOL_CLEARED});
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(pool.GetCount(), 0u);
    a->ClearReferences();
    b->ClearReferences();
}

// Listeners refresh once, when the outermost of nested updates ends.
TEST_F(PoolFixture, NestedUpdatesSendOneBeginAndOneEnd)
{
    pool.BeginUpdate();
    pool.BeginUpdate();
    pool.EndUpdate();
    EXPECT_EQ(recorder.Ints(luEVT_POOL_CHANGED), std::vector<int>{luID_POOL_BEGIN_UPDATE});
    pool.EndUpdate();
    EXPECT_EQ(recorder.Ints(luEVT_POOL_CHANGED), (std::vector<int>{luID_POOL_BEGIN_UPDATE, luID_POOL_END_UPDATE}));
    // An end without its begin still has the listeners look at the pool.
    recorder.Clear();
    pool.EndUpdate();
    EXPECT_EQ(recorder.Ints(luEVT_POOL_CHANGED), std::vector<int>{luID_POOL_END_UPDATE});
}

TEST_F(PoolFixture, FullPoolRefusesWithoutEvent)
{
    luPool small(1);
    luEventRecorder events;
    small.AddReference(&events);
    std::unique_ptr<luTestObject> a(Make("a")), b(Make("b"));
    EXPECT_TRUE(small.Add(a.get(), true));
    EXPECT_FALSE(small.Add(b.get(), true));
    EXPECT_EQ(small.GetCount(), 1u);
    EXPECT_EQ(events.Count(luEVT_POOL_CHANGED), 1u);
    small.ClearReferences();
}

TEST_F(PoolFixture, QueryResultIsOneSharedList)
{
    pool.Add(Make("a", "1"), false);
    pool.Add(Make("b", "2"), false);
    luObjectWithPropertiesPool* first = pool.Query("GenericName==a");
    ASSERT_EQ(first->GetCount(), 1u);
    luObjectWithPropertiesPool* second = pool.Query("GenericName==b");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Item(0)->GetDisplayString("GenericName"), "b");
}

TEST_F(PoolFixture, SelectionQueries)
{
    luTestObject* a = Make("a");
    luTestObject* b = Make("b");
    luTestObject* c = Make("c");
    for (luTestObject* o : {a, b, c})
        pool.Add(o, false);
    b->SetSelected(true, false, 0);
    c->SetSelected(true, false, 0);
    EXPECT_EQ(pool.FindFirstSelected(""), b);
    EXPECT_EQ(pool.FindFirstSelected("GenericName==a"), nullptr);
    EXPECT_EQ(pool.QuerySelected("GenericName!=b")->GetCount(), 1u);
    luObjectWithPropertiesPool mine;
    mine.Append(a);
    pool.QuerySelectedInto(&mine, "");
    ASSERT_EQ(mine.GetCount(), 3u);
    EXPECT_EQ(mine[1], b);
    pool.QueryInto(nullptr, ""); // nothing, no crash
    pool.DeselectAll(false);
    EXPECT_FALSE(c->IsSelected());
}

TEST(Pool, DestroyingThePoolLeavesObjectsAlive)
{
    std::unique_ptr<luTestObject> a(luTestObject::MakeGeneric("Fixture", "a", "1"));
    luEventRecorder recorder;
    wxObject* address = nullptr;
    {
        luPool pool;
        address = &pool;
        pool.AddReference(&recorder);
        pool.Add(a.get(), false);
    }
    EXPECT_EQ(a->GetDisplayString("GenericName"), "a");
    ASSERT_EQ(recorder.Count(luEVT_OBJECT_DELETED), 1u);
    EXPECT_EQ(recorder.m_Records.back().m_Object, address);
}

// Queued notices reach the listeners in order once the event loop runs, one
// delivery for a burst; an object that left the pool meanwhile is never
// named, and a listener that takes out an object whose notice still waits
// stops that notice too.
TEST_F(PoolFixture, QueuedNoticesNameOnlyObjectsStillInThePool)
{
    luTestObject* a = Make("a");
    luTestObject* b = Make("b");
    luTestObject* c = Make("c");
    for (luTestObject* object : {a, b, c})
        pool.Add(object, false);
    recorder.m_OnEvent = [this, b](const luEventRecorder::Record& record)
    {
        if (record.m_ClientData != b)
            pool.Remove(b, true, true, true);
    };
    pool.PostChange(luID_POOL_OBJECT_ADDED, a);
    pool.PostChange(luID_POOL_OBJECT_ADDED, b);
    pool.PostChange(luID_POOL_OBJECT_ADDED, c);
    EXPECT_TRUE(recorder.m_Records.empty());
    EXPECT_EQ((std::vector<luObjectWithProperties*>{a, b, c}), pool.GetQueuedChanges());
    luProcessPendingEvents();
    ASSERT_EQ(3u, recorder.m_Records.size());
    EXPECT_EQ(a, recorder.m_Records[0].m_ClientData);
    EXPECT_EQ(luID_POOL_OBJECT_REMOVED, recorder.m_Records[1].m_Int) << "b, taken out by the listener";
    EXPECT_EQ(c, recorder.m_Records[2].m_ClientData);
    EXPECT_TRUE(pool.GetQueuedChanges().empty());

    recorder.m_OnEvent = nullptr;
    recorder.Clear();
    pool.PostChange(luID_POOL_OBJECT_ADDED, a);
    pool.Clear(false, true, false);
    luProcessPendingEvents();
    EXPECT_TRUE(recorder.m_Records.empty()) << "the cleared pool's notices are dropped";
}

TEST(Pool, APoolThatGoesTakesItsQueuedNoticesWithIt)
{
    std::unique_ptr<luTestObject> a(luTestObject::MakeGeneric("Fixture", "a", "1"));
    luEventRecorder recorder;
    {
        luPool pool;
        pool.Add(a.get(), false);
        pool.AddReference(&recorder);
        pool.PostChange(luID_POOL_OBJECT_ADDED, a.get());
        pool.ClearReferences();
    }
    luProcessPendingEvents();
    EXPECT_TRUE(recorder.m_Records.empty());
}

// What the network sends arrives in batches: however many objects a batch
// adds, the listeners see one bulk update, and only when it added any.
TEST_F(PoolFixture, ABatchMakesItsAdditionsOneBulkUpdateAndWithoutAdditionsNone)
{
    {
        luPoolBatch batch(&pool);
        pool.Add(Make("a"), true);
        pool.Add(Make("b"), true);
        pool.Add(Make("c"), true);
    }
    EXPECT_EQ(recorder.Ints(luEVT_POOL_CHANGED),
              (std::vector<int>{luID_POOL_BEGIN_UPDATE, luID_POOL_OBJECT_ADDED, luID_POOL_OBJECT_ADDED,
                                luID_POOL_OBJECT_ADDED, luID_POOL_END_UPDATE}));
    EXPECT_TRUE(recorder.m_Records.back().m_EndsAdditionsOnly);

    recorder.Clear();
    {
        luPoolBatch outer(&pool);
        luPoolBatch inner(&pool);
    }
    EXPECT_TRUE(recorder.m_Records.empty());
}

// A bulk update begun inside a batch (or inside another update) does not
// end the outer one: the lists refresh once, when the outermost ends.
TEST_F(PoolFixture, AnUpdateInsideABatchDoesNotEndTheBatchsBulkUpdate)
{
    {
        luPoolBatch batch(&pool);
        pool.Add(Make("a"), true);
        pool.BeginUpdate();
        pool.Add(Make("b"), false);
        pool.EndUpdate();
        pool.Add(Make("c"), true);
        EXPECT_TRUE(pool.IsInBulkUpdate());
    }
    EXPECT_EQ(recorder.Ints(luEVT_POOL_CHANGED),
              (std::vector<int>{luID_POOL_BEGIN_UPDATE, luID_POOL_OBJECT_ADDED, luID_POOL_OBJECT_ADDED,
                                luID_POOL_END_UPDATE}));
    EXPECT_FALSE(pool.IsInBulkUpdate());
}

// A listener may take in the objects of an end that says "additions only"
// one by one; every other end means the pool may hold anything.
TEST_F(PoolFixture, OnlyAnEndAfterAdditionsWithNoticeSaysAdditionsOnly)
{
    struct Case
    {
        const char* m_What;
        std::function<void(luPool&, PoolFixture&)> m_Change;
        bool m_AdditionsOnly;
    };
    const Case cases[] = {
        {"additions with notice", [](luPool& p, PoolFixture& f) { p.Add(f.Make("x"), true); }, true},
        {"an addition without notice",
         [](luPool& p, PoolFixture& f)
         {
             p.Add(f.Make("x"), true);
             p.Add(f.Make("y"), false);
         },
         false},
        {"a removal",
         [](luPool& p, PoolFixture& f)
         {
             luTestObject* x = f.Make("x");
             p.Add(x, true);
             p.Remove(x, true, true, true);
         },
         false},
        {"an update begun inside",
         [](luPool& p, PoolFixture& f)
         {
             p.Add(f.Make("x"), true);
             p.BeginUpdate();
             p.EndUpdate();
         },
         false},
        {"an addition without notice before the first with notice",
         [](luPool& p, PoolFixture& f)
         {
             p.Add(f.Make("y"), false);
             p.Add(f.Make("x"), true);
         },
         false},
    };
    for (const Case& c : cases)
    {
        recorder.Clear();
        {
            luPoolBatch batch(&pool);
            c.m_Change(pool, *this);
        }
        ASSERT_FALSE(recorder.m_Records.empty()) << c.m_What;
        EXPECT_EQ(recorder.m_Records.back().m_Int, luID_POOL_END_UPDATE) << c.m_What;
        EXPECT_EQ(recorder.m_Records.back().m_EndsAdditionsOnly, c.m_AdditionsOnly) << c.m_What;
    }
    recorder.Clear();
    pool.BeginUpdate();
    pool.Add(Make("z"), true);
    pool.EndUpdate();
    EXPECT_FALSE(recorder.m_Records.back().m_EndsAdditionsOnly) << "an explicit update";
}

namespace
{
// Records what an index kept with the pool is told, as "+name", "-name"
// and "clear".
struct RecordingIndex : luPoolIndex
{
    void OnEntered(luObjectWithProperties* object) override { m_Told.push_back("+" + object->GetValueString("GenericName")); }
    void OnLeft(luObjectWithProperties* object) override { m_Told.push_back("-" + object->GetValueString("GenericName")); }
    void OnCleared() override { m_Told.push_back("clear"); }
    void OnPoolGone() override { m_Told.push_back("gone"); }
    std::vector<wxString> m_Told;
};
} // namespace

// An index that outlives its pool learns that the pool went, after the
// pool's last objects left it, and is not told anything more: it must not
// reach the pool (nor detach from it) again.
TEST(PoolIndex, AnIndexIsToldWhenItsPoolGoes)
{
    RecordingIndex index;
    RecordingIndex detached;
    // Outlives the pool, which does not own it.
    std::unique_ptr<luTestObject> b(luTestObject::MakeGeneric("Fixture", "b", "2"));
    {
        luPool pool;
        pool.AttachIndex(&index);
        pool.AttachIndex(&detached);
        pool.Add(luTestObject::MakeGeneric("Fixture", "a", "1"), false);
        pool.DetachIndex(&detached);
        pool.Clear(false, true, false);
        pool.Add(b.get(), false);
    }
    const std::vector<wxString> expected = {"+a", "clear", "+b", "clear", "gone"};
    EXPECT_EQ(index.m_Told, expected);
    EXPECT_EQ(detached.m_Told, std::vector<wxString>{"+a"});
}

// An index kept with the pool hears of every way an object enters or
// leaves it, with or without notices, so that a lookup through it never
// finds an object the pool let go (and perhaps deleted).
TEST_F(PoolFixture, AnIndexKeptWithThePoolHearsEveryEntryAndLeaving)
{
    RecordingIndex index;
    pool.AttachIndex(&index);
    luTestObject* a = Make("a");
    luTestObject* b = Make("b");
    luTestObject* c = Make("c");
    pool.Add(a, false);
    pool.Add(b, true);
    pool.Add(c, false);
    pool.Add(a, false, true); // a second entry: a is already there
    pool.Add(b, true);        // added anew: moves to the end
    pool.Remove(a, false, true, false); // one of two entries left
    pool.Remove(a, false, true, false);
    EXPECT_TRUE(pool.TakeOut(c));
    EXPECT_FALSE(pool.TakeOut(c));
    pool.Add(a, false);
    pool.Add(c, false);
    EXPECT_EQ(pool.TakeOutIf([a](luObjectWithProperties* object) { return object != a; }),
              (std::vector<luObjectWithProperties*>{b, c}));
    pool.Clear(false, true, false);
    pool.DetachIndex(&index);
    delete b;
    delete c;

    const std::vector<wxString> expected = {"+a", "+b", "+c", "-b", "+b", "-a", "-c", "+a", "+c", "-b", "-c",
                                            "clear"};
    EXPECT_EQ(index.m_Told, expected);
}

TEST_F(PoolFixture, ContainsFollowsEveryChangeOfTheList)
{
    luTestObject* a = Make("a");
    luTestObject* b = Make("b");
    pool.Add(a, false);
    pool.Add(b, false);
    pool.Add(a, false, true);
    EXPECT_TRUE(pool.Contains(a));
    pool.Remove(a, false, true, false);
    EXPECT_TRUE(pool.Contains(a)) << "its second entry is still there";
    pool.Remove(a, false, true, false);
    EXPECT_FALSE(pool.Contains(a));
    pool.TakeOut(b);
    EXPECT_FALSE(pool.Contains(b));
    EXPECT_EQ(pool.GetCount(), 0u);
    pool.Add(a, false);
    pool.Add(b, false);
    pool.Clear(false, false, false);
    EXPECT_FALSE(pool.Contains(a));
    EXPECT_FALSE(pool.Contains(b));
    delete a;
    delete b;
}

// An object listed twice is deleted once (the sanitizer catches a second
// delete).
TEST_F(PoolFixture, ClearingDeletesAnObjectListedTwiceOnce)
{
    luTestObject* a = Make("a");
    luTestObject* b = Make("b");
    pool.Add(a, false);
    pool.Add(b, false);
    pool.Add(b, false, true);
    a->SetSelected(true, false, 0);
    pool.Clear(true, true, true);
    EXPECT_EQ(pool.GetCount(), 0u);
}
