#pragma once

#include "common/ImportFile/poXmlTreeItem.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class wxXmlNode;

// An XML patch list as a tree of items, with no window: the import dialog
// shows it, the import run reads its records from it. Under an element
// with text content only that content is kept (its attributes and
// children are not offered), as the dialog shows it.
//
// The file may use any encoding the toolkit's XML reader knows: UTF-8,
// UTF-16, and 8-bit ones such as Windows-1252 or ISO-8859-15.
//
// A location names an item by its path: "~" and the name of each element
// from the root down, then "~" and the attribute's name for an attribute
// (~Patch~Fixture~Manufacturer). Content, and an element without
// children, have the location of the element above them.
//
// A file over the size limit, one nested deeper than the depth limit, one
// with more elements and attributes than the item limit, one whose
// entities expand its content and attribute values past what a plain file
// of its size could hold (three bytes a byte, and 1 MiB beside), and one
// that does not parse (entity expansion beyond the parser's own limit
// included) are refused: the tree is then empty and GetError names the
// reason.
class poXmlPatchTree
{
public:
    static constexpr size_t MaxFileSize = 64u * 1024u * 1024u;
    static constexpr int MaxDepth = 256;
    // Elements and attributes together: each costs some hundred bytes in
    // the tree and the dialog; far beyond any console's patch list.
    static constexpr size_t MaxItems = 200000;

    // False when refused or unreadable; an empty name reads nothing and
    // is no error.
    bool LoadFile(const wxString& path);
    bool LoadBytes(const char* data, size_t size);

    // Null while nothing is loaded.
    const poXmlTreeItem* GetRoot() const { return m_Root.get(); }
    const wxString& GetError() const { return m_Error; }

    static wxString GetLocation(const poXmlTreeItem* item);
    // The texts between the "~" of a location, in path order.
    static wxArrayString SplitLocation(const wxString& location);
    // The first child named so: an element by its name, an attribute by its
    // name; content has no name to match.
    static const poXmlTreeItem* FindChild(const poXmlTreeItem* item, const wxString& name);
    // The value below the item at a location relative to it: an
    // attribute's value or the content of an element (an element of that
    // name without content is no match); empty when the path leads
    // nowhere. An empty location reads the item itself.
    static wxString GetLocationValue(const poXmlTreeItem* item, const wxString& location);
    // The item a whole location names from the root, following elements
    // and, last, an attribute or an element holding content; the first in
    // document order, trying every branch of a repeated name. Null when
    // none.
    const poXmlTreeItem* FindItem(const wxString& location) const;
    // The first element whose path from the root is this; null when none.
    const poXmlTreeItem* FindElement(const wxString& path) const;

private:
    bool Refuse(const wxString& reason);
    const poXmlTreeItem* Find(const wxString& location, bool elementsOnly) const;
    static void AddNode(poXmlTreeItem* parent, const wxXmlNode* node);
    static void AddChildren(poXmlTreeItem* item, const wxXmlNode* node);

    std::unique_ptr<poXmlTreeItem> m_Root;
    wxString m_Error;
};
