#include "Library/PropertyGridBaseClasses/luSharedText.h"

#include <wx/hashmap.h>

#include <mutex>
#include <unordered_set>

namespace
{
// Elements of an unordered_set keep their address when it grows.
struct Table
{
    std::mutex m_Lock;
    std::unordered_set<wxString, wxStringHash, wxStringEqual> m_Texts;
};

Table& TheTable()
{
    static Table* table = new Table; // lives to the very end of the program
    return *table;
}
} // namespace

luSharedText& luSharedText::operator=(const wxString& text)
{
    if (text.empty())
    {
        m_Text = nullptr;
        return *this;
    }
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.m_Lock);
    m_Text = &*table.m_Texts.insert(text).first;
    return *this;
}

const wxString& luSharedText::Empty()
{
    static const wxString* empty = new wxString;
    return *empty;
}
