#include "PropertyGridBaseClasses/luKeyAtoms.h"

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
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.m_Lock);
    auto it = table.m_Keys.find(key);
    return it == table.m_Keys.end() ? nullptr : &*it;
}
