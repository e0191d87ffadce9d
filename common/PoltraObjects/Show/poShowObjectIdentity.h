#pragma once

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"

// The properties a numbered object of the show (a group, a scene) begins
// with, in the order the grid shows them and the show file stores them:
// the "Generic" category, the object's unique "ID" from 1 to its kind's
// maximum, its "Name" and the read-only "Description" that names its type.
// Both kinds are built by one piece of code, so that they cannot drift
// apart in what a file or a query relies on.
class poShowObjectIdentity
{
public:
    // Unique in the pool and shown as a list column; moving an object in
    // the order lifts the uniqueness for the swap only.
    static constexpr unsigned kIdFlags = luPROPERTY_UNIQUE | luPROPERTY_LIST_COLUMN;

    struct Kind
    {
        // The element name in the show file and the "Description" that
        // queries pick the objects by; never translated.
        const char* m_Type;
        // The key tools and files know the ID by ("GenericGroupID").
        const char* m_IdKey;
        unsigned m_MaxId;
        unsigned m_NameFlags;
    };

    // Gives the owner the program's undo controller, grid and element name
    // and adds the four properties to it, the name holding that value.
    void Build(luObjectWithProperties* owner, const Kind& kind, const wxString& name);

    luCategoryProperty m_GenericCategory;
    luUIntProperty m_Id;
    luStringProperty m_Name;
    luStringProperty m_Description;
};
