#pragma once

#include <wx/string.h>

class poNetworkItem;
class wxXmlNode;

// Reads the "NetworkItem" elements of a show file's "NetworkItems" section
// into the show pool (g_Pool). Each element becomes an item of the model
// class its "Item_Type" names (a plain network item when no model has that
// type). GUI thread only.
class poNetworkItemReader
{
public:
    // A new item of the model whose type text is itemType: the installed
    // factory's (poNodeHooks), else the network-item class whose default
    // type text matches; a plain poNetworkItem for any other text.
    static poNetworkItem* CreateByType(const wxString& itemType);

    // One item per "NetworkItem" child. Without merge each is added to the
    // pool without notice. With merge, a maker's node of the show with the
    // same type text and ID takes the item's settings and is programmed at
    // once, and the item is dropped; other items are added with notice.
    // Afterwards every item's address is taken from its text again.
    // Returns how many elements were read.
    static int Load(wxXmlNode* section, bool merge);

    // A node whose model builds no ports of its own (the generic node)
    // takes one port per child of the element's "Port" category, of the
    // kind its name tells ("Input", "Output" or "Merge", else both ways),
    // so that no port setting of the file is lost.
    static void AddPortsOfElement(poNetworkItem* item, wxXmlNode* element);
};

// The reader as the show file names it.
void LoadNetworkItemsFromXml(wxXmlNode* section, bool merge);
