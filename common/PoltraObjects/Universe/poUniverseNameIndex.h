#pragma once

#include "common/PoltraObjects/Universe/poUniverseKeyedEntries.h"

#include <wx/hashmap.h>
#include <wx/string.h>

#include <cstddef>

class poUniverse;
class luObjectWithProperties;

// The universes of a list by their Name, so that a text that may name a
// universe is read without walking thousands of them: every port text a
// switch's poll reply brings names its universes, and each name is checked
// to designate its universe alone. Names need not be unique: the universe
// that joined the list first among those carrying a name answers, as a
// walk of the list finds it; a later one with the same name is never
// found by it.
//
// Exact at every moment: its list tells it of every universe that joins or
// leaves, and a universe tells it whenever its Name is stored (set, typed
// in the grid, undone, read from a file, copied). Not locked itself: its
// list changes it under the list's mutex, and readers follow the list's
// rule.
class poUniverseNameIndex
{
public:
    // Files the universe under its current Name, after all the others.
    void Add(poUniverse* universe);
    // By the list's pointer, which stays valid while the object is being
    // destroyed (it leaves the list then).
    void Remove(const luObjectWithProperties* object);
    // Files the universe anew when its Name is not the one it is filed
    // under; it keeps its place in the order. Nothing for a universe the
    // index does not hold.
    void Rename(poUniverse* universe);
    // Whether the universe's Name is other than the one it is filed under
    // (false for one the index does not hold), so that a caller can skip
    // the lock when a Name is stored unchanged.
    bool IsRenamed(const poUniverse* universe) const;
    void Clear();

    // The first universe carrying exactly that Name (no blanks trimmed);
    // null for an empty name or none.
    poUniverse* Find(const wxString& name) const;
    bool Contains(const poUniverse* universe) const;
    size_t GetCount() const { return m_Entries.GetCount(); }
    // How many distinct names are filed.
    size_t GetNameCount() const { return m_Entries.GetKeyCount(); }

private:
    poUniverseKeyedEntries<wxString, wxStringHash, wxStringEqual> m_Entries;
};
