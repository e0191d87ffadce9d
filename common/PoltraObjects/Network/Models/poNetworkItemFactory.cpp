#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItemIndex.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/Models/poQRBNode1.h"
#include "common/PoltraObjects/Network/Models/poQRBNode5.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode1.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode2.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode3.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode3din.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode3emb.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode8.h"
#include "common/PoltraObjects/Network/Models/poVRKCantrelZenor.h"
#include "common/PoltraObjects/Network/Models/poVRKDoduvi8RA2.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVRKNode1.h"
#include "common/PoltraObjects/Network/Models/poVRKNode1s.h"
#include "common/PoltraObjects/Network/Models/poVRKNode2.h"
#include "common/PoltraObjects/Network/Models/poVRKNode2Pellow.h"
#include "common/PoltraObjects/Network/Models/poVRKNode2s.h"
#include "common/PoltraObjects/Network/Models/poVRKNode3.h"
#include "common/PoltraObjects/Network/Models/poVRKNode4.h"
#include "common/PoltraObjects/Network/Models/poVRKNode6x.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8s.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"
#include "common/Socket/Dmx/poArtNetPacket.h"

#include <wx/xml/xml.h>

#include <vector>

namespace
{
struct TypeEntry
{
    const char* m_Type;
    wxClassInfo* m_Class;
};

const char* const kGenericNodeType = "VRK Node";

const TypeEntry kTypes[] = {
    {"VRK Poltra node1", CLASSINFO(poVRKNode1)},
    {"VRK Poltra node1s", CLASSINFO(poVRKNode1s)},
    {"VRK Poltra node1(s)", CLASSINFO(poVRKNode1s)},
    {"VRK Poltra node2", CLASSINFO(poVRKNode2)},
    {"VRK Poltra node2s", CLASSINFO(poVRKNode2s)},
    {"VRK Poltra Pellow", CLASSINFO(poVRKNode2Pellow)},
    {"VRK Poltra node3", CLASSINFO(poVRKNode3)},
    {"VRK Poltra node4", CLASSINFO(poVRKNode4)},
    {"VRK Poltra node6x", CLASSINFO(poVRKNode6x)},
    {"VRK Poltra node8", CLASSINFO(poVRKNode8)},
    {"VRK Poltra node8s", CLASSINFO(poVRKNode8s)},
    {"VRK Poltra node8s/kn", CLASSINFO(poVRKNode8s)},
    {"VRK Poltra Cantrel Zenor", CLASSINFO(poVRKCantrelZenor)},
    {"VRK Poltra switch8 QM", CLASSINFO(poVRKSwitch8QM)},
    {"VRK Poltra switch8 QM2", CLASSINFO(poVRKDoduvi8RA2)},
    {"VRK Poltra switch8 KN", CLASSINFO(poVRKVerori8RA)},
    {"QRB Fennic FNC1", CLASSINFO(poQRBNode1)},
    {"QRB Fennic FNCT/FNCR", CLASSINFO(poQRBNode5)},
    {"Varnholt Quillon Net Node 1", CLASSINFO(poQuillonNode1)},
    {"Varnholt Quillon Net Halvek", CLASSINFO(poQuillonNode2)},
    {"Varnholt Quillon Net Node 3", CLASSINFO(poQuillonNode3)},
    {"Varnholt Quillon Net Node 3 embedded", CLASSINFO(poQuillonNode3emb)},
    {"Varnholt Quillon Net Node 3 DIN", CLASSINFO(poQuillonNode3din)},
    {"Varnholt Quillon Net Node 8", CLASSINFO(poQuillonNode8)},
};

struct OemEntry
{
    int m_Code;
    wxClassInfo* m_Class;
};

const OemEntry kOemCodes[] = {
    {poOEM_VRK_NODE2, CLASSINFO(poVRKNode2)},
    {poOEM_VRK_NODE4, CLASSINFO(poVRKNode4)},
    {poOEM_VRK_NODE1S, CLASSINFO(poVRKNode1s)},
    {poOEM_VRK_CANTREL_ZENOR, CLASSINFO(poVRKCantrelZenor)},
    {poOEM_VRK_NODE8, CLASSINFO(poVRKNode8)},
    {poOEM_VRK_NODE3, CLASSINFO(poVRKNode3)},
    {poOEM_VRK_NODE6X, CLASSINFO(poVRKNode6x)},
    {poOEM_VRK_NODE8S, CLASSINFO(poVRKNode8s)},
    {poOEM_VRK_NODE2S, CLASSINFO(poVRKNode2s)},
    {poOEM_VRK_PELLOW, CLASSINFO(poVRKNode2Pellow)},
    {poOEM_QRB_NODE1, CLASSINFO(poQRBNode1)},
    {poOEM_QRB_NODE5, CLASSINFO(poQRBNode5)},
    {poOEM_QUILLON_NODE1, CLASSINFO(poQuillonNode1)},
    {poOEM_QUILLON_NODE3, CLASSINFO(poQuillonNode3)},
    {poOEM_QUILLON_NODE3DIN, CLASSINFO(poQuillonNode3din)},
    {poOEM_QUILLON_NODE3EMB, CLASSINFO(poQuillonNode3emb)},
    {poOEM_QUILLON_NODE8, CLASSINFO(poQuillonNode8)},
    {poOEM_QUILLON_NODE2, CLASSINFO(poQuillonNode2)},
};

// Texts in a long name that mark the maker's and its partners' devices.
const char* const kFamilyMarkers[] = {"Poltra", "QUILLON", "QRB n", "cantrel Zenor"};

// ArtPollReply fields recognition reads.
constexpr size_t kOemHiOffset = 20;
constexpr size_t kOemLoOffset = 21;
constexpr size_t kShortNameOffset = 26;
constexpr size_t kShortNameLength = 17;
constexpr size_t kLongNameOffset = 44;
constexpr size_t kLongNameLength = 63;

poNetworkItem* Create(wxClassInfo* info)
{
    return info ? dynamic_cast<poNetworkItem*>(info->CreateObject()) : nullptr;
}

bool IsFamily(const wxString& longName)
{
    for (const char* marker : kFamilyMarkers)
    {
        if (longName.Contains(marker))
            return true;
    }
    return false;
}

// The class a family reply's OEM code selects; null for a code of no model.
wxClassInfo* SelectedClass(int oemCode)
{
    for (const OemEntry& entry : kOemCodes)
    {
        if (entry.m_Code == oemCode)
            return entry.m_Class;
    }
    return nullptr;
}

// Whether an item of the show is a model that some OEM code selects.
bool IsSelectableClass(const wxClassInfo* info)
{
    for (const OemEntry& entry : kOemCodes)
    {
        if (entry.m_Class == info)
            return true;
    }
    return false;
}

// The first item of the pool the family device answers for. With an ID,
// the item has that ID and is of the class the reply's code selects: some
// partner models keep a code other than the one that selects them, so the
// kept code alone would never find them again. Items of a class no code
// selects (plain items, which keep the device's code, and models made
// only from their type name) are matched by their kept code.
poNetworkItem* FindFamilyItem(long id, int oemCode, uint32_t sender, uint32_t macLow, uint32_t macHigh)
{
    const poNetworkItemIndex* index = poNetworkItemIndex::Of(g_Pool);
    if (!index)
        return nullptr;
    if (id == 0)
        return index->FirstWithMacOrNone(sender, macLow, macHigh);
    const wxClassInfo* selected = SelectedClass(oemCode);
    for (poNetworkItem* item : index->WithId(static_cast<uint32_t>(id)))
    {
        const wxClassInfo* itemClass = item->GetClassInfo();
        if (itemClass == selected || (!IsSelectableClass(itemClass) && item->GetOemCode() == oemCode))
            return item;
    }
    return nullptr;
}

// The generation a node loaded from a file ends with: a saved 0 keeps the
// model's own; another saved generation is its ports' firmware generation.
void SettleLoadedGeneration(poVRKNode* node, int modelGeneration)
{
    luUIntProperty* generation = dynamic_cast<luUIntProperty*>(node->FindPropertyByLabel("Node Generation"));
    const int loaded = node->GetGeneration();
    if (loaded == 0)
    {
        if (generation)
            generation->SetValue(static_cast<uint32_t>(modelGeneration));
    }
    else if (loaded != modelGeneration)
    {
        for (int i = 0; i < node->GetPortCount(); ++i)
            node->GetPort(i)->SetGeneration(loaded);
    }
}

// The saved type of a network item's element, read where the item reads
// its properties: the attribute of the first "Generic" child, wherever it
// stands among the children. Empty when there is none.
wxString ReadItemType(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "Generic")
            return child->GetAttribute("Item_Type");
    }
    return wxString();
}

// The node of the show a partially loaded node stands for: same type, same
// ID.
poVRKNode* FindMergeTarget(const luObjectWithPropertiesPool& existing, const poNetworkItem* loaded)
{
    for (size_t i = 0; i < existing.GetCount(); ++i)
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(existing[i]);
        if (node && node->GetItemType() == loaded->GetItemType() && node->GetId() == loaded->GetId())
            return node;
    }
    return nullptr;
}
} // namespace

poNetworkItem* poNetworkItemFactory::CreateNetworkItemByType(const wxString& typeName)
{
    for (const TypeEntry& entry : kTypes)
    {
        if (typeName == entry.m_Type)
            return Create(entry.m_Class);
    }
    return nullptr;
}

bool poNetworkItemFactory::IsTypeOf(const wxString& typeName, const wxClassInfo* base)
{
    for (const TypeEntry& entry : kTypes)
    {
        if (typeName == entry.m_Type)
            return base && entry.m_Class->IsKindOf(base);
    }
    return false;
}

poNetworkItem* poNetworkItemFactory::CreateNetworkItemByOemCode(int oemCode)
{
    for (const OemEntry& entry : kOemCodes)
    {
        if (entry.m_Code == oemCode)
            return Create(entry.m_Class);
    }
    return new poNetworkItem;
}

void poNetworkItemFactory::AddPortsOfElement(poNetworkItem* item, wxXmlNode* element)
{
    poVRKNode* node = dynamic_cast<poVRKNode*>(item);
    if (!node || node->GetPortCount() > 0 || !element)
        return;
    for (wxXmlNode* category = element->GetChildren(); category; category = category->GetNext())
    {
        if (category->GetType() != wxXML_ELEMENT_NODE || category->GetName() != "Port")
            continue;
        // The port elements stand in the reverse of the ports' order.
        std::vector<wxXmlNode*> ports;
        for (wxXmlNode* port = category->GetChildren(); port; port = port->GetNext())
        {
            if (port->GetType() == wxXML_ELEMENT_NODE)
                ports.insert(ports.begin(), port);
        }
        for (wxXmlNode* port : ports)
        {
            wxString label = port->GetName();
            label.Replace("_", " ");
            int kind = poPORT_KIND_BIDIRECTIONAL;
            if (label.StartsWith("Input"))
                kind = poPORT_KIND_INPUT;
            else if (label.StartsWith("Output") || label.StartsWith("Merge"))
                kind = poPORT_KIND_OUTPUT;
            node->AddPort(label, kind);
        }
        return;
    }
}

int poNetworkItemFactory::LoadNetworkItemsFromXml(wxXmlNode* section, bool merge)
{
    if (!section || !g_Pool)
        return 0;
    luObjectWithPropertiesPool existing;
    g_Pool->QueryInto(&existing, "GenericDescription==Network Item");
    int count = 0;
    for (wxXmlNode* element = section->GetChildren(); element; element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != "NetworkItem")
            continue;
        ++count;
        const wxString type = ReadItemType(element);
        poNetworkItem* item = CreateNetworkItemByType(type);
        // The generic node of the maker is no model of the table, yet a
        // show may hold one (with the ports of its element).
        if (!item && type == kGenericNodeType)
            item = new poVRKNode;
        if (!item)
            item = new poNetworkItem;
        AddPortsOfElement(item, element);
        poVRKNode* node = dynamic_cast<poVRKNode*>(item);
        const int modelGeneration = node ? node->GetGeneration() : 0;
        item->LoadFromXml(element);
        item->SetStatus(poITEM_STATUS_LOADED);
        if (node && modelGeneration != 0)
            SettleLoadedGeneration(node, modelGeneration);
        if (merge && node)
        {
            if (poVRKNode* target = FindMergeTarget(existing, node))
            {
                if (poNodeHooks::s_CopyTemplate)
                    poNodeHooks::s_CopyTemplate(node, target);
                else
                    target->TakeSettingsFrom(node);
                target->ProgramConfiguration();
                delete item;
                continue;
            }
        }
        if (!g_Pool->Add(item, merge, false))
            delete item;
    }
    if (!merge && g_NetworkItemList)
        g_NetworkItemList->Refill();
    poNetworkItem::RefreshNetworkItemAddresses();
    return count;
}

void LoadNetworkItemsFromXml(wxXmlNode* section, bool merge)
{
    poNetworkItemFactory::LoadNetworkItemsFromXml(section, merge);
}

long poNetworkItemFactory::ParseNodeId(const wxString& longName)
{
    const int at = longName.Find("ID:");
    if (at == wxNOT_FOUND)
        return 0;
    size_t i = static_cast<size_t>(at) + 3;
    while (i < longName.length() && longName[i] == ' ')
        ++i;
    const bool negative = i < longName.length() && longName[i] == '-';
    if (negative)
        ++i;
    long id = 0;
    // A number too long for an ID keeps its first digits.
    for (; i < longName.length() && longName[i] >= '0' && longName[i] <= '9' && id < 100000000; ++i)
        id = id * 10 + (longName[i].GetValue() - '0');
    return negative ? -id : id;
}

poNetworkItem* poNetworkItemFactory::HandleArtPollReply(uint32_t sender, const uint8_t* reply, size_t size)
{
    if (!reply || size < poArtNetPacket::kPollReplySize || !g_Pool)
        return nullptr;
    const wxString longName = poNetworkItem::ReadArtNetName(reply + kLongNameOffset, kLongNameLength);
    if (!IsFamily(longName))
        return poNetworkItem::HandleArtPollReply(sender, reply, size);
    const int oemCode = reply[kOemHiOffset] * 256 + reply[kOemLoOffset];
    const wxString shortName = poNetworkItem::ReadArtNetName(reply + kShortNameOffset, kShortNameLength);
    uint32_t macLow = 0;
    uint32_t macHigh = 0;
    poNetworkItem::ReadArtNetMac(reply, &macLow, &macHigh);
    const long id = ParseNodeId(longName);
    // A device without a valid ID yet (it reports -1) is not taken.
    if (id < 0)
        return nullptr;
    poNetworkItem* item = FindFamilyItem(id, oemCode, sender, macLow, macHigh);
    if (!item)
    {
        item = poNetworkItem::CreateReceived(
            sender,
            [&]
            {
                luTrace("New Item Detected!\n");
                poNetworkItem* made = CreateNetworkItemByOemCode(oemCode);
                // A plain item keeps the device's code, so that its next
                // reply, matched by ID and code, finds it instead of making
                // another.
                if (made->GetOemCode() == 0)
                    made->SetOemCode(oemCode);
                made->SetId(static_cast<uint32_t>(id));
                made->SetName(shortName);
                made->SetIpAddress(sender);
                made->SetStatus(poITEM_STATUS_OFFLINE);
                return made;
            });
        if (!item)
            return nullptr;
    }
    item->RecordSender(sender, shortName, macLow, macHigh);
    return item;
}

void poNetworkItemFactory::Install()
{
    poNodeHooks::s_CreateNetworkItemByType = &CreateNetworkItemByType;
}
