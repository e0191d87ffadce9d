#pragma once

#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "common/PoltraObjects/Universe/poUniverseIndex.h"
#include "common/PoltraObjects/Universe/poUniverseNameIndex.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <cstdint>
#include <unordered_map>

class luPool;
class luObjectWithProperties;
class poUniverse;

// The pool's objects of one kind (GenericDescription equal to the type,
// "Universe" or "Network Item"), kept in step with the pool through its
// change events. The list holds references only; the pool owns the objects.
// During a bulk update it is suspended: it still takes in the objects added
// with a notice and lets go of those removed, and fills itself anew from
// the pool when the update ends (for what was added without a notice),
// unless the end says the update only added objects with a notice each:
// the list holds those already, and a slice of received data then costs it
// nothing beyond its own objects.
//
// A change costs next to nothing however many objects the list or the pool
// holds: the list knows its members (and finds each one's place in its
// order by a binary search) without a walk, so that neither a stream of
// additions nor the removal of thousands in a row walks it; a removal
// moves the pointers after the object's place once.
//
// Every change happens on the GUI thread under the mutex. Worker threads
// hold the mutex (Locker) for the whole walk; GUI-thread readers take none.
class poSingleTypeList : public wxEvtHandler
{
public:
    // A scoped hold of the list's mutex; releases it only when it took it.
    class Locker
    {
    public:
        explicit Locker(poSingleTypeList* list);
        ~Locker();

        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;

        bool IsOk() const { return m_Locked; }

    private:
        poSingleTypeList* m_List;
        bool m_Locked = false;
    };

    // Empty, not suspended. The caller registers the list with the pool
    // (AddReference) so that it receives the pool's events.
    poSingleTypeList(const wxString& type, luPool* pool);
    ~poSingleTypeList() override;

    poSingleTypeList(const poSingleTypeList&) = delete;
    poSingleTypeList& operator=(const poSingleTypeList&) = delete;

    // Rebuilds the list from the pool query "GenericDescription==" + type.
    void Refill();

    // Appends the object unless the list holds it; false when it did.
    bool Append(luObjectWithProperties* object);
    // Takes the object out (an object that is being deleted leaves the list
    // at once, so that no worker thread finds it any more).
    bool RemoveObject(luObjectWithProperties* object);
    // Empties the list and its index (the show goes).
    void Clear();
    bool Contains(const luObjectWithProperties* object) const { return m_Orders.count(object) != 0; }

    // The list's first universe carrying that lookup key (see
    // poUniverse::MatchesForThread), found through an index kept with
    // every change of the list and every renumbering; null when none.
    // Worker threads hold a Locker; the GUI thread takes none.
    poUniverse* FindUniverse(int number, int type) const { return m_Index.Find(number, type); }
    // A universe's lookup key changed: the index follows (GUI thread; takes
    // the mutex).
    void UniverseRekeyed(poUniverse* universe);
    const poUniverseIndex& GetIndex() const { return m_Index; }
    // The list's first universe carrying exactly that Name, as a walk of
    // the list finds it; null for an empty name or none. GUI thread.
    poUniverse* FindUniverseNamed(const wxString& name) const { return m_NameIndex.Find(name); }
    // A universe's Name was stored: the index by name follows when it
    // changed (GUI thread; takes the mutex then).
    void UniverseRenamed(poUniverse* universe);
    const poUniverseNameIndex& GetNameIndex() const { return m_NameIndex; }

    // Readers walk it directly (see above); it changes only through the
    // list's own operations, which keep the index in step.
    const luObjectWithPropertiesPool& GetList() const { return m_Objects; }
    size_t GetCount() const { return m_Objects.GetCount(); }
    // Changed by every change made through the list's own operations, and
    // never the same for two lists, so a GUI-thread index over the list
    // knows when to rebuild.
    unsigned GetGeneration() const { return m_Generation; }
    wxString GetType() const { return m_Type; }
    luPool* GetPool() const { return m_Pool; }
    bool IsSuspended() const { return m_Suspended; }
    wxMutex& GetMutex() { return m_Mutex; }

    void OnPoolChanged(wxCommandEvent& event);

private:
    // The following expect the mutex to be held.
    void AppendLocked(luObjectWithProperties* object);
    void ClearLocked();

    luObjectWithPropertiesPool m_Objects;
    // The members and the number each was given when it joined: the
    // numbers rise along the list, so an object's place is found by a
    // binary search of its number.
    std::unordered_map<const luObjectWithProperties*, uint64_t> m_Orders;
    uint64_t m_NextOrder = 0;
    poUniverseIndex m_Index;
    poUniverseNameIndex m_NameIndex;
    wxMutex m_Mutex;
    wxString m_Type;
    bool m_Suspended = false;
    unsigned m_Generation = 0;
    luPool* m_Pool;

    wxDECLARE_EVENT_TABLE();
};
