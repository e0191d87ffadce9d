#include "common/PoltraObjects/Rdm/poRdmDeviceCommands.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Program/poLog.h"

#include <wx/intl.h>

void poRdmDeviceCommands::StartDiscovery(bool full, bool flush)
{
    if (!g_Pool)
        return;
    if (flush)
    {
        luObjectWithPropertiesPool devices;
        g_Pool->QueryInto(&devices, "GenericDescription==RDM Device");
        g_Pool->BeginUpdate();
        for (size_t i = 0; i < devices.GetCount(); ++i)
            g_Pool->Remove(devices[i], false, false, true);
        g_Pool->EndUpdate();
        // No device is left to own a record; the first to report again
        // fills a new one.
        poRdmLib::Get().ClearLibDevices();
    }
    luObjectWithPropertiesPool items;
    g_Pool->QueryInto(&items, "GenericDescription==Network Item");
    // What went out is logged item by item, so that the user sees which
    // nodes discover and which gateways were asked for their tables.
    int asked = 0;
    for (size_t i = 0; i < items.GetCount(); ++i)
    {
        poNetworkItem* item = dynamic_cast<poNetworkItem*>(items[i]);
        if (!item)
            continue;
        wxString done;
        if (poVRKNode* node = dynamic_cast<poVRKNode*>(item))
        {
            if (flush)
                node->ClearRdmDevices();
            if (node->StartRdmDiscovery(full))
                done = full ? _("Full RDM Discovery started") : _("Additional RDM Discovery started");
        }
        // Another maker's gateway discovers on its own; it is asked for the
        // table it holds now. Other items have no table to give.
        else if (g_RdmEnabled && item->IsRdmGateway() && item->SendArtTodRequest())
            done = _("RDM device table requested");
        if (done.empty())
            continue;
        ++asked;
        if (g_Log)
            g_Log->AddEntry(done, item, false);
    }
    if (asked == 0 && g_Log)
        g_Log->AddEntry(_("RDM Discovery: no online node with RDM on and no Art-Net device to ask"), nullptr,
                        false);
}

void poRdmDeviceCommands::PurgeLostDevices()
{
    if (!g_Pool)
        return;
    luObjectWithPropertiesPool items;
    g_Pool->QueryInto(&items, "GenericDescription==Network Item");
    for (size_t i = 0; i < items.GetCount(); ++i)
    {
        poNetworkItem* item = dynamic_cast<poNetworkItem*>(items[i]);
        if (!item)
            continue;
        item->PurgeLostRdmDevices();
        if (poVRKNode* node = dynamic_cast<poVRKNode*>(item))
            node->PurgeLostRdmDevices();
    }
    luObjectWithPropertiesPool devices;
    g_Pool->QueryInto(&devices, "GenericDescription==RDM Device");
    for (size_t i = 0; i < devices.GetCount(); ++i)
    {
        poRdmDevice* device = dynamic_cast<poRdmDevice*>(devices[i]);
        if (device && device->GetLifetime() <= 0)
            g_Pool->Remove(device, true, false, true);
    }
}

void poRdmDeviceCommands::UnlinkAllFixtures()
{
    if (!g_Pool)
        return;
    luObjectWithPropertiesPool devices;
    g_Pool->QueryInto(&devices, "GenericDescription==RDM Device");
    for (size_t i = 0; i < devices.GetCount(); ++i)
    {
        if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(devices[i]))
            device->UnlinkFixture(false);
    }
}

void poRdmDeviceCommands::RefreshProperties()
{
    if (!g_Pool)
        return;
    luObjectWithPropertiesPool list;
    g_Pool->QuerySelectedInto(&list, "GenericDescription==RDM Device");
    if (list.GetCount() == 0)
        g_Pool->QueryInto(&list, "GenericDescription==RDM Device");
    // One model record is released, so that its devices fill it again.
    bool released = false;
    for (size_t i = 0; i < list.GetCount(); ++i)
    {
        if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(list[i]))
            released = device->RefreshValues(!released) || released;
    }
}
