/*
 * Both lookups take the same mutex, and the pointers they return outlive the lock because nothing
 * here erases an entry.
 */
#include "Library/PropertyGridBaseClasses/luTextTable.h"

const wxString* luTextTable::Intern(const wxString& text)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return &*m_Texts.insert(text).first;
}

const wxString* luTextTable::Find(const wxString& text)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Texts.find(text);
    return it == m_Texts.end() ? nullptr : &*it;
}
