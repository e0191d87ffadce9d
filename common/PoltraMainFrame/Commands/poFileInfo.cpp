/*
 * Builds a plain-text summary of the objects in a pool. One walk over the list sorts each object
 * by its generic description and raises running totals; the text is put together only afterwards
 * from those counters. The pool is only read, and an empty one gives the same lines with zeros.
 */
#include "common/PoltraMainFrame/Commands/poFileInfo.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

wxString poFileInfo::BuildText(const luPool& pool)
{
    int universes = 0;
    int byType[3] = {0, 0, 0};
    int items = 0;
    int recognised = 0;
    int fixtures = 0;
    int parameters = 0;
    for (const luObjectWithProperties* object : *pool.GetList())
    {
        const wxString kind = object->GetValueString("GenericDescription");
        if (kind == "Universe")
        {
            ++universes;
            // The total above goes by the description alone; the split by protocol also needs the
            // real class.
            if (const poUniverse* universe = dynamic_cast<const poUniverse*>(object))
            {
                const int type = static_cast<int>(universe->GetUniverseType());
                // The type is used as an array index, so a value outside 0 to 2 counts in the
                // total but under no protocol.
                if (type >= 0 && type < 3)
                    ++byType[type];
            }
        }
        else if (kind == "Network Item")
        {
            ++items;
            const poNetworkItem* item = dynamic_cast<const poNetworkItem*>(object);
            if (item && item->GetItemType() != "Unknown")
                ++recognised;
        }
        else if (kind == "Fixture")
        {
            ++fixtures;
            if (const poFixture* fixture = dynamic_cast<const poFixture*>(object))
            {
                // Footprints add up over the parts: a fixture with parts of 3 and 16 channels adds
                // 19.
                for (int footprint : fixture->GetPatchProperty().GetPartFootprints(nullptr))
                    parameters += footprint;
            }
        }
    }
    wxString text;
    text += wxString::Format("%d Universe(s):\n", universes);
    text += wxString::Format(" - %d Art-Net Universe(s)\n", byType[poUNIVERSE_TYPE_ARTNET]);
    text += wxString::Format(" - %d sACN Universe(s)\n\n", byType[poUNIVERSE_TYPE_SACN]);
    text += wxString::Format(" - %d Brevant Universe(s)\n\n", byType[poUNIVERSE_TYPE_BREVANT]);
    text += wxString::Format("%d Network item(s)\n", items);
    text += wxString::Format(" - VRK ziviruro items: %d\n\n", recognised);
    text += wxString::Format("%d Fixture(s)\n", fixtures);
    text += wxString::Format("\t(%d Parameters)", parameters);
    return text;
}
