#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class poNetworkItem;
class wxClassInfo;
class wxXmlNode;

// Makes network items of the right model class: by the type name an item
// saves ("Item Type"), by the Art-Net OEM code of a poll reply, from the
// NetworkItems section of a show file, and from ArtPollReplies, where the
// maker's and its partners' devices are recognised by their long name.
// GUI thread only.
class poNetworkItemFactory
{
public:
    // A new item of the class the type name names (exact text, case
    // counts); null for any other name. The caller owns it.
    static poNetworkItem* CreateNetworkItemByType(const wxString& typeName);
    // Whether the type name names a class that is, or derives from, the
    // class given; nothing is made.
    static bool IsTypeOf(const wxString& typeName, const wxClassInfo* base);
    // A new item of the class the OEM code picks; a plain poNetworkItem
    // for a code that picks none.
    static poNetworkItem* CreateNetworkItemByOemCode(int oemCode);
    // The "NetworkItem" children of a NetworkItems section, in file order,
    // each of the class its saved type names (a plain item for an unknown
    // one), added to the show pool. With merge, a loaded node whose type
    // and ID equal those of a node of the show passes its settings to that
    // node, which is programmed again; the loaded one is dropped.
    static int LoadNetworkItemsFromXml(wxXmlNode* section, bool merge);
    // A node whose model builds no ports of its own (the generic node)
    // takes one port per child of the element's "Port" category, of the
    // kind its name tells ("Input", "Output" or "Merge", else both ways),
    // so that no port setting of the file is lost.
    static void AddPortsOfElement(poNetworkItem* item, wxXmlNode* element);
    // An ArtPollReply (size bytes; at least 207 are read) from sender. A
    // device of the maker's family is found among the items by its node ID
    // and OEM code, or, without an ID, by address and MAC, and recorded as
    // a sender of that item; an unknown one becomes a new item of its
    // model. Other makers' devices become plain items. Returns the item the
    // reply went to, or null when it was dropped.
    static poNetworkItem* HandleArtPollReply(uint32_t sender, const uint8_t* reply, size_t size);
    // The node ID after the first "ID:" of a long name (blanks skipped, an
    // optional minus sign, no digits give 0); 0 without "ID:".
    static long ParseNodeId(const wxString& longName);
    // Makes the factory the node code's way to create items by type.
    static void Install();
};

// The reader of a show file's "NetworkItems" section.
void LoadNetworkItemsFromXml(wxXmlNode* section, bool merge);
