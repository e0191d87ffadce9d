#pragma once

#include "Library/object/luObjectWithReference.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"

#include <wx/string.h>

#include <wx/event.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

class luObjectWithProperties;
class luPoolIndex;
class luPoolQuery;

// Sent through the pool's reference list; the int is the change code, the
// client data the object concerned or null.
wxDECLARE_EVENT(luEVT_POOL_CHANGED, wxCommandEvent);

enum
{
    luID_POOL_OBJECT_ADDED = 6002,
    luID_POOL_OBJECT_REMOVED = 6003,
    luID_POOL_CLEARED = 6005,
    luID_POOL_BEGIN_UPDATE = 6006,
    luID_POOL_END_UPDATE = 6007,
    luID_POOL_REFRESH = 6008,
    // An object was put at its sorted place (sorted pools only).
    luID_POOL_SORTED = -1,
};

// The container of objects with properties, in order of addition. It does
// not delete its objects unless Remove or Clear is asked to.
//
// The list changes only through the pool (GetList gives it to read), so
// that the pool always knows which objects it holds (Contains needs no
// walk) and the indexes kept with it (AttachIndex) follow every change.
class luPool : public luObjectWithReference
{
public:
    static constexpr int MaxCapacity = 2147483647;

    explicit luPool(int capacity = MaxCapacity);
    ~luPool() override;

    bool Add(luObjectWithProperties* object, bool notify, bool keepExisting = false);
    void Remove(luObjectWithProperties* object, bool notify, bool firstOnly, bool deleteObject);
    // Takes the object's first entry out without a notice and without
    // deleting it; false when the pool does not hold it. Whoever takes
    // objects out this way tells the listeners itself.
    bool TakeOut(luObjectWithProperties* object);
    // Takes every object for which the test holds out in one pass, without
    // notices and without deleting them; returns them in pool order.
    std::vector<luObjectWithProperties*> TakeOutIf(const std::function<bool(luObjectWithProperties*)>& test);
    // How the listeners hear that objects left (RemoveEach).
    enum class RemovalNotice
    {
        // A luID_POOL_OBJECT_REMOVED for each object.
        EachObject,
        // Only the end of a bulk update around the removal (after which the
        // pool may hold anything): for thousands of objects at once, which
        // the lists would otherwise take out one notice at a time. A
        // selected object is deselected (with its notice) first, since no
        // removal notice tells those that follow the selection.
        UpdateEnd,
    };
    // Removes the objects the pool holds (every entry of each) in one pass
    // of the list, however many they are, where a Remove or TakeOut of
    // each walks the list once per object. Then one by one, in the order
    // given, the listeners hear of each removal (luID_POOL_OBJECT_REMOVED,
    // the object as client data, while it still exists; the pool no longer
    // holds any of them), and with deleteObjects it is deleted. Objects the
    // pool does not hold are left alone. Queued notices of the removed
    // objects are dropped. Returns how many were removed.
    size_t RemoveEach(const std::vector<luObjectWithProperties*>& objects, bool deleteObjects,
                      RemovalNotice notice = RemovalNotice::EachObject);
    virtual void Clear(bool notify, bool deleteObjects, bool deselect);
    void DeselectAll(bool notify);
    // A bulk update: listeners hold their refresh until it ends. Bulk
    // updates nest (and nest in a batch): only the outermost sends the
    // begin and end notices.
    void BeginUpdate();
    void EndUpdate();
    // A batch: objects added with notice while it is open make one bulk
    // update, which the first of them begins and the end of the batch
    // ends. A batch that adds nothing sends nothing, so that work that
    // only sometimes adds objects (answers from the network) costs the
    // lists a refresh only when it did. Batches nest.
    void BeginBatch();
    void EndBatch();
    bool IsInBulkUpdate() const { return m_BulkBegun; }
    // True for the end notice of a bulk update in which the pool only took
    // objects with an added notice each (a batch's additions): a listener
    // that kept those notices may take the objects in one by one rather
    // than look at the whole pool again. False for every other end, after
    // which the pool may hold anything.
    static bool EndsAdditionsOnly(const wxCommandEvent& event);

    // Queues a change notice for the event loop, where every listener
    // registered then gets it. A notice whose object leaves the pool before
    // it is delivered (taken out, deleted, the show cleared) is dropped, so
    // that no listener is ever handed an object that is gone. GUI thread.
    void PostChange(int code, luObjectWithProperties* object);
    // Drops the queued notices of the object, or every queued notice for
    // null. Whoever takes objects out of the list without Remove or Clear
    // calls it before deleting them.
    void DropQueuedChanges(const luObjectWithProperties* object);
    // The objects of the notices still queued, in order.
    std::vector<luObjectWithProperties*> GetQueuedChanges() const;

    // The pool's shared result list, refilled by each call that uses it.
    luObjectWithPropertiesPool* Query(const wxString& filter);
    void QueryInto(luObjectWithPropertiesPool* list, const wxString& filter);
    luObjectWithPropertiesPool* QuerySelected(const wxString& filter);
    void QuerySelectedInto(luObjectWithPropertiesPool* list, const wxString& filter);
    luObjectWithProperties* FindFirstSelected(const wxString& filter);

    // The objects in pool order, to read: the list changes only through
    // the pool's own operations.
    const luObjectWithPropertiesPool* GetList() const { return &m_Objects; }
    size_t GetCount() const { return m_Objects.GetCount(); }
    int GetCapacity() const { return m_Capacity; }
    // Without a walk of the pool.
    bool Contains(const luObjectWithProperties* object) const;

    // An index kept with the pool is told of every object that enters or
    // leaves it from now on (it is not told of those already there); the
    // pool does not own it. Detach before the index goes; an index still
    // attached when the pool goes is told so (luPoolIndex::OnPoolGone).
    void AttachIndex(luPoolIndex* index);
    void DetachIndex(luPoolIndex* index);
    luPoolQuery* GetQuery() { return m_Query; }

    // A number that moves whenever what a search of the pools finds may
    // have changed: an object was added to or taken out of any pool, a
    // pool ended a bulk update or went, or an object reported that a key it
    // is searched by changed. A cache of
    // search results (or of searches that found nothing) holds while it
    // stays the same, so a search that walks a big show need not run again
    // each time it is asked.
    static uint64_t GetSearchGeneration() { return s_SearchGeneration.load(std::memory_order_relaxed); }
    // An object's key that searches compare (an address, a number) changed.
    static void NoteSearchKeyChanged() { s_SearchGeneration.fetch_add(1, std::memory_order_relaxed); }

protected:
    void SendChange(int code, luObjectWithProperties* object);
    void DeliverQueuedChanges();

    // The only ways the list changes (derived pools too), so that the
    // entry counts and the indexes follow.
    void InsertEntry(size_t index, luObjectWithProperties* object);
    void EraseEntry(size_t index);
    void ClearEntries();

    // The list, to read (derived pools change it through the entry
    // operations above).
    const luObjectWithPropertiesPool& Entries() const { return m_Objects; }

    luPoolQuery* m_Query;
    int m_Capacity;

private:
    luObjectWithPropertiesPool m_Objects;
    struct QueuedChange
    {
        int m_Code;
        luObjectWithProperties* m_Object;
    };

    static std::atomic<uint64_t> s_SearchGeneration;
    // Closes the bulk update when neither an update nor a batch is open.
    void EndBulkIfDone();
    // The pool changed other than by an addition with notice.
    void NoteChangedOtherwise();
    // The end notice's extra long after additions only.
    static constexpr long kEndOfAdditions = 1;

    void Entered(luObjectWithProperties* object);
    void Left(luObjectWithProperties* object);

    // How many entries of each object the list holds.
    std::unordered_map<const luObjectWithProperties*, unsigned> m_EntryCounts;
    std::vector<luPoolIndex*> m_Indexes;
    std::deque<QueuedChange> m_QueuedChanges;
    int m_UpdateDepth = 0;
    int m_BatchDepth = 0;
    // The begin notice went out and its end has not.
    bool m_BulkBegun = false;
    // Since the begin notice the pool changed only by additions with
    // notice.
    bool m_BulkAdditionsOnly = false;
    // The open batch changed the pool other than by additions with notice,
    // perhaps before its bulk update began.
    bool m_BatchChangedOtherwise = false;
    // Carries the delivery of the queued notices through the event loop; as
    // a member it takes a delivery still waiting with it when the pool goes.
    wxEvtHandler m_ChangeDelivery;
    bool m_DeliveryQueued = false;
};
