#pragma once

#include "Library/PropertyGridBaseClasses/luPool.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

// A pool that places each object it receives by a list of sort keys such
// as "GenericDescription,GenericFixtureID". A new value of the first key
// opens a new group at the end of the list; objects of a known group are
// placed by their sort keys.
//
// A tree of markers, one per distinct value of each key but the last,
// records where the scan for a group starts. The sort-key values of an
// object are read once, when it enters the pool; comparisons use those
// values. While the list is known to be in order (and the order is total
// on its members) the scan is a binary search, which gives the same place
// as walking the list.
class luSortedPool : public luPool
{
public:
    explicit luSortedPool(int capacity = MaxCapacity);
    luSortedPool(const wxString& sortKeys, int capacity);
    ~luSortedPool() override;

    void AddSortKey(const wxString& key, int position = -1);
    const wxArrayString& GetSortKeys() const { return m_SortKeys; }

    // True when the object opened a new group, false when it joined one.
    // Without sort keys this is the pool's Add. With fast set, sorted input
    // is appended without scanning the earlier objects.
    bool Add(luObjectWithProperties* object, bool notify, bool keepExisting = false, bool fast = false);
    // Takes the object's first entry out (code 6003 is sent).
    void Remove(luObjectWithProperties* object);
    void Clear(bool notify, bool deleteObjects, bool deselect) override;

    luObjectWithProperties* GetNext(luObjectWithProperties* object, bool wrap);
    luObjectWithProperties* GetPrevious(luObjectWithProperties* object, bool wrap);

    // -1 when a sorts first, 1 when b does, 0 when equal (also used by
    // lists): numbers before texts, numbers by value, texts by code.
    static int CompareValueTexts(const wxString& a, const wxString& b);

private:
    class luMarker;
    class luMarkerList;
    struct luSortValue;
    struct luSortRecord;
    class luSortCache;

    luMarker* FindDeepestMarker(luObjectWithProperties* object) const;
    luMarker* AddChildMarker(luMarker* parent, luObjectWithProperties* object, int start);
    void CreateMarkerChain(luMarker* marker, luObjectWithProperties* object, int start);
    // Scans from the group's start (or from the last fast append) and
    // inserts the object; returns the index where it went.
    size_t InsertByScanning(luObjectWithProperties* object, const luSortRecord& record,
                            const luMarker* marker, bool fast);
    // The first index at or after start whose object the new one precedes;
    // the list length when there is none.
    size_t FindStop(const luSortRecord& record, size_t start, bool fast);
    void InsertAt(size_t index, luObjectWithProperties* object, const luSortRecord& record);
    // Notices changes made to the list other than through this class.
    void SyncCache();

    wxArrayString m_SortKeys;
    std::unique_ptr<luMarkerList> m_Markers;
    // The list length after the last fast append or the last new group.
    int m_LastCount = 0;
    std::unique_ptr<luSortCache> m_Cache;
};
