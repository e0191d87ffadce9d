#pragma once

#include "PropertyGridBaseClasses/luPool.h"

#include <wx/arrstr.h>
#include <wx/string.h>

// A pool that places each object it receives by a list of sort keys such
// as "GenericDescription,GenericFixtureID". A new value of the first key
// opens a new group at the end of the list; objects of a known group are
// placed by their sort keys.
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
    struct Impl;
    Impl* m_Impl;
    wxArrayString m_SortKeys;
};
