/*
 * Turns assigned texts into pointers to the table's copies, with null for empty.
 */
#include "Library/PropertyGridBaseClasses/luSharedText.h"

#include "Library/PropertyGridBaseClasses/luTextTable.h"

namespace
{
luTextTable& TheTable()
{
    static luTextTable* table = new luTextTable; // lives to the very end of the program
    return *table;
}
} // namespace

luSharedText& luSharedText::operator=(const wxString& text)
{
    if (text.empty())
    {
        // Clearing needs neither the table nor its lock.
        m_Text = nullptr;
        return *this;
    }
    m_Text = TheTable().Intern(text);
    return *this;
}

const wxString& luSharedText::Empty()
{
    // Never deleted, so static destructors can still read it.
    static const wxString* empty = new wxString;
    return *empty;
}
