#pragma once

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"

#include <wx/xml/xml.h>

// What the show-file sections of groups and scenes share: finding a child
// element, appending many children without walking the list each time,
// and reading a section's objects into the pool.
class poShowObjectXml
{
public:
    // The first child element of that name; null when there is none.
    static wxXmlNode* FindChild(wxXmlNode* parent, const wxString& name);

    // Links the child after *last (as the first child when *last is null)
    // and makes it the new last one. Appending walks the children; a long
    // list written this way does not.
    static void Append(wxXmlNode* parent, wxXmlNode* child, wxXmlNode** last);
    // The last child of the parent (null when it has none), to start a run
    // of Append after what the parent holds already.
    static wxXmlNode* LastChild(wxXmlNode* parent);
    // Links the child after the parent's last child, in the order the file
    // format gives (the wxXmlNode constructor that takes a parent links the
    // new node first).
    static void AppendLast(wxXmlNode* parent, wxXmlNode* child);

    // For every child element of that name, in file order: a new T loaded
    // from it and added to the pool without notice. The ID rules of the
    // pool apply, also to an element that gives no ID (a repeated ID moves
    // to the next free one). Other children are ignored.
    template <typename T> static void LoadSection(wxXmlNode* section, const wxString& name)
    {
        if (!section || !g_Pool)
            return;
        for (wxXmlNode* element = section->GetChildren(); element; element = element->GetNext())
        {
            if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != name)
                continue;
            T* object = new T;
            object->LoadFromXml(element);
            // An element without an ID leaves the default one, which another
            // object may hold already: the ID rule applies to it as well, so
            // two objects never share an ID and the file saved reads back
            // the same.
            object->GetIdProperty().SetValue(object->GetIdProperty().GetValue());
            if (!g_Pool->Add(object, false))
                delete object;
        }
    }
};
