#include "Library/PropertyGridBaseClasses/luKeyAtoms.h"

#include "Library/PropertyGridBaseClasses/luTextTable.h"

namespace
{
luTextTable& TheTable()
{
    static luTextTable* table = new luTextTable; // lives to the very end of the program
    return *table;
}
} // namespace

const wxString* luKeyAtoms::Intern(const wxString& key)
{
    return TheTable().Intern(key);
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
    const wxString* atom = TheTable().Find(key);
    if (atom)
        recent[next++ % 4] = atom;
    return atom;
}
