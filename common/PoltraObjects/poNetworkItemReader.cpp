/*
 * Turns saved network items into live objects. For each element Load takes the type text, lets
 * CreateByType pick a class, gives a node without ports those of the element, and only then lets
 * the item read its settings. The finished item either hands its settings to a matching node of
 * the show and is deleted, or goes to g_Pool. The class table behind CreateByType is built on the
 * first call that needs it and shared by later ones.
 */
#include "common/PoltraObjects/poNetworkItemReader.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraMainFrame/poGlobals.h"
#include "common/PoltraObjects/poNetworkItem.h"
#include "common/PoltraObjects/poNodeHooks.h"
#include "common/PoltraObjects/poSingleTypeList.h"
#include "common/PoltraObjects/poVRKNode.h"

#include <wx/xml/xml.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
// The network-item classes by the type text a new object of each carries;
// built once, on first use, from the run-time class information.
const std::map<wxString, const wxClassInfo*>& ModelClasses()
{
    static std::map<wxString, const wxClassInfo*> models;
    if (!models.empty())
        return models;
    const wxClassInfo* base = wxClassInfo::FindClass("poNetworkItem");
    for (const wxClassInfo* info = wxClassInfo::GetFirst(); info && base; info = info->GetNext())
    {
        // Classes that cannot be created at run time have no object to ask for its text, and the
        // base itself is left to the fallback in CreateByType.
        if (!info->IsDynamic() || !info->IsKindOf(base) || info == base)
            continue;
        // The type text is read from an object, not from the class information, so one is made of
        // each class and destroyed again at the end of the pass.
        std::unique_ptr<wxObject> object(info->CreateObject());
        poNetworkItem* item = dynamic_cast<poNetworkItem*>(object.get());
        if (!item)
            continue;
        // Of classes sharing a type text, the one the others derive from
        // stands for it: the generic node, not a refinement that kept the
        // text.
        const auto known = models.find(item->GetItemType());
        // IsKindOf(info) is true when the stored class derives from this one, so the base wins in
        // whatever order the classes come. Of unrelated classes with the same text, the first one
        // met stays.
        if (known == models.end() || known->second->IsKindOf(info))
            models[item->GetItemType()] = info;
    }
    // A model never found keeps the map non-empty, so it is not built again.
    models[wxString()] = base;
    return models;
}

// Only direct children are searched, and the first that has the attribute decides. The text is
// empty when none has it.
wxString ItemTypeOf(wxXmlNode* element)
{
    for (wxXmlNode* category = element->GetChildren(); category; category = category->GetNext())
    {
        wxString type;
        if (category->GetType() == wxXML_ELEMENT_NODE && category->GetAttribute("Item_Type", &type))
            return type;
    }
    return wxString();
}

poVRKNode* FindNodeOfShow(const wxString& itemType, uint32_t id)
{
    if (!g_Pool)
        return nullptr;
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(object);
        if (node && node->GetItemType() == itemType && node->GetId() == id)
            return node;
    }
    return nullptr;
}
} // namespace

poNetworkItem* poNetworkItemReader::CreateByType(const wxString& itemType)
{
    if (poNodeHooks::s_CreateNetworkItemByType)
    {
        // A factory that returns null passes the choice on to the class table.
        if (poNetworkItem* item = poNodeHooks::s_CreateNetworkItemByType(itemType))
            return item;
    }
    const auto& models = ModelClasses();
    const auto found = models.find(itemType);
    if (found != models.end() && found->second)
    {
        if (poNetworkItem* item = dynamic_cast<poNetworkItem*>(found->second->CreateObject()))
            return item;
    }
    // The last resort keeps the result from ever being null, so Load uses it unchecked. The caller
    // owns the new item.
    return new poNetworkItem;
}

void poNetworkItemReader::AddPortsOfElement(poNetworkItem* item, wxXmlNode* element)
{
    poVRKNode* node = dynamic_cast<poVRKNode*>(item);
    // A node that already has ports keeps them, so calling this twice does not double them.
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
            // Inserting at the front undoes the file's order: the children Output_2, Input_1
            // become first "Input 1", an input, and then "Output 2", an output.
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
        // Only the first "Port" category counts; a second one is not read.
        return;
    }
}

int poNetworkItemReader::Load(wxXmlNode* section, bool merge)
{
    if (!section || !g_Pool)
        return 0;
    int count = 0;
    for (wxXmlNode* element = section->GetChildren(); element; element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != "NetworkItem")
            continue;
        ++count;
        poNetworkItem* item = CreateByType(ItemTypeOf(element));
        // The ports must exist before LoadFromXml runs, or the port settings in the element would
        // have no port to go to.
        AddPortsOfElement(item, element);
        item->LoadFromXml(element);
        poVRKNode* node = dynamic_cast<poVRKNode*>(item);
        if (merge && node)
        {
            // The new item is not in the pool yet, so the search cannot find the item itself.
            if (poVRKNode* existing = FindNodeOfShow(node->GetItemType(), node->GetId()))
            {
                existing->TakeSettingsFrom(node);
                existing->ProgramConfiguration();
                delete item;
                continue;
            }
        }
        // An item the pool refuses still belongs to this loop and is deleted here. It stays in the
        // count, as does a merged one, because the count goes up before either is decided.
        if (!g_Pool->Add(item, merge))
            delete item;
    }
    // Without merge the items were added without notice, so the list is filled again once, after
    // the last of them.
    if (!merge && g_NetworkItemList)
        g_NetworkItemList->Refill();
    poNetworkItem::RefreshNetworkItemAddresses();
    return count;
}

void LoadNetworkItemsFromXml(wxXmlNode* section, bool merge)
{
    poNetworkItemReader::Load(section, merge);
}
