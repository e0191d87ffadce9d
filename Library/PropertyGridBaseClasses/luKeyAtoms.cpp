#include "Library/PropertyGridBaseClasses/luKeyAtoms.h"

#include <wx/hashmap.h>

#include <mutex>
#include <unordered_set>

namespace
{
// Elements of an unordered_set keep their address when it grows.
struct Table
{
    std::mutex m_Lock;
    std::unordered_set<wxString, wxStringHash, wxStringEqual> m_Keys;
};

Table& TheTable()
{
    static Table* table = new Table; // lives to the very end of the program
    return *table;
}
} // namespace

const wxString* luKeyAtoms::Intern(const wxString& key)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.m_Lock);
    return &*table.m_Keys.insert(key).first;
}

const wxString* luKeyAtoms::Find(const wxString& key)
{
    // A walk over many objects asks for the same few keys again and again:
    // remember the last atoms this thread found (atoms live for ever).
    static thread_local const wxString* recent[4] = {nullptr, nullptr, nullptr, nullptr};
    static thread_local unsigned next = 0;
    for (const wxString* atom : recent)
    {
        if (atom && atom->length() == key.length() && *atom == key)
            return atom;
    }
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.m_Lock);
    auto it = table.m_Keys.find(key);
    if (it == table.m_Keys.end())
        return nullptr;
    recent[next++ % 4] = &*it;
    return &*it;
}
