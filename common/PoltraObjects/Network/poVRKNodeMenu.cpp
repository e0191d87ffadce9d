// The node's context menu and its commands, and the node made from it: a
// duplicate, or a node of another type that replaces it and takes over its
// ports.
#include "common/PoltraObjects/Network/poVRKNode.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poNodeTemplate.h"

#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <functional>
#include <vector>

// Turns version text into one comparable number: the part after the last space, without its dots,
// read as decimal digits from the front. "Main 1.2.3b" gives 123. Text that doesn't begin with a
// digit once the dots are gone, such as "v1.2", gives -1.
int poVRKNode::FirmwareNumber(const wxString& version)
{
    wxString text = version.Contains(' ') ? version.AfterLast(' ') : version;
    text.Replace(".", wxEmptyString);
    while (!text.empty() && !wxIsdigit(text.Last()))
        text.RemoveLast();
    long number = 0;
    size_t digits = 0;
    // The bound is tested before each multiplication, so the number can reach at most 999999999
    // and the cast to int below can't overflow; digits beyond that are ignored.
    for (; digits < text.length() && wxIsdigit(text[digits]) && number < 100000000; ++digits)
        number = number * 10 + (text[digits] - '0');
    return digits == 0 ? -1 : static_cast<int>(number);
}

// Builds the menu in stages, each return ending it for nodes that don't meet the next condition:
// the base entries, then those for a selected node, then those for a node that is online or has
// multiple senders, and last the port views, which also need a recent enough firmware.
void poVRKNode::AppendContextMenu(wxMenu* menu)
{
    if (!menu)
        return;
    poNetworkItem::AppendContextMenu(menu);
    if (!IsSelected())
        return;
    menu->Append(poID_NODE_REPLACE, _("Replace Node"), _("Replace this node with a different type"));
    menu->Append(poID_NODE_SAVE_TEMPLATE, _("Save Template"),
                 _("Save a template with the settings of this node"));
    menu->Append(poID_NODE_LOAD_TEMPLATE, _("Load Template"),
                 _("Load the settings of this node from a template"));
    menu->Append(poID_NODE_DUPLICATE, _("Duplicate"), _("Duplicate this node"));
    menu->Append(poID_NODE_PARTIALLY_SAVE, _("Partially Save"),
                 _("Save the configuration of the selected nodes in a partially file"));
    if (m_Status != poITEM_STATUS_ONLINE && m_Status != poITEM_STATUS_MULTIPLE_SENDERS)
        return;
    menu->Append(poID_NODE_UPDATE_SETTINGS, _("Update Settings"),
                 _("Update this item with the latest settings"));
    menu->Append(poID_NODE_SET_IP_ADDRESS, _("Set IP Address"),
                 _("Change the IP Address, Subnet and Gateway of the selected nodes"));
    menu->Append(poID_NODE_UPDATE_FIRMWARE, _("Update Firmware"),
                 _("Update the firmware of the selected nodes"));
    if (FirmwareNumber(m_SoftwareVersion.GetValue()) < kViewOutputFirmware)
        return;
    wxMenu* view = new wxMenu;
    for (int i = 0; i < GetPortCount(); ++i)
    {
        // The id carries the port index and the label is one above it: index 2 gets
        // poID_NODE_VIEW_PORT + 2 and reads "View Port 3". OnContextMenuCommand subtracts the base
        // again, so both must keep the same numbering.
        wxMenuItem* item = view->Append(poID_NODE_VIEW_PORT + i, wxString::Format(_("View Port %d"), i + 1),
                                        _("View the values currently comming out this port"));
        // Only an output port's levels can be shown.
        item->Enable(m_Ports[static_cast<size_t>(i)]->IsOutput());
    }
    // The parent menu owns the submenu from here on, so it isn't deleted in this method.
    menu->AppendSubMenu(view, _("View Output"));
}

void poVRKNode::OnContextMenuCommand(wxCommandEvent& command, wxWindow* window)
{
    const int id = command.GetId();
    // The port views take a run of ids as long as the port count, so they are matched as a range
    // before the switch.
    if (id >= poID_NODE_VIEW_PORT && id < poID_NODE_VIEW_PORT + GetPortCount())
    {
        // The port asks for its live levels while its view shows; a view
        // that cannot open takes the request back.
        const int portIndex = id - poID_NODE_VIEW_PORT;
        SetPortViewed(portIndex, true);
        if (poNodeHooks::s_OpenPortView)
            poNodeHooks::s_OpenPortView(this, portIndex, window);
        return;
    }
    // Calling an empty std::function throws, so a hook that isn't installed makes its command do
    // nothing. Hooks that take the node are tested in their own cases.
    const auto call = [](const std::function<void()>& service)
    {
        if (service)
            service();
    };
    switch (id)
    {
    case poID_NODE_UPDATE_SETTINGS:
        ProgramConfiguration();
        break;
    case poID_NODE_UPDATE_FIRMWARE:
        call(poNodeHooks::s_UpdateFirmware);
        break;
    case poID_NODE_REPLACE:
        // On success this deletes the node, so nothing after the call may touch a member.
        ReplaceNode(window);
        break;
    case poID_NODE_SAVE_TEMPLATE:
        if (poNodeHooks::s_SaveTemplate)
            poNodeHooks::s_SaveTemplate(this);
        break;
    case poID_NODE_LOAD_TEMPLATE:
        if (poNodeHooks::s_LoadTemplate)
            poNodeHooks::s_LoadTemplate(this);
        break;
    case poID_NODE_DUPLICATE:
        Duplicate();
        break;
    case poID_NODE_PARTIALLY_SAVE:
        call(poNodeHooks::s_SavePartialFile);
        break;
    case poID_NODE_SET_IP_ADDRESS:
        call(poNodeHooks::s_SetIpAddress);
        break;
    default:
        poNetworkItem::OnContextMenuCommand(command, window);
        break;
    }
}

namespace
{
// A new node of the type of the given one: the factory's, or one of the
// same class while there is no factory.
poVRKNode* CreateNodeLike(const poVRKNode* node)
{
    if (poNodeHooks::s_CreateNetworkItemByType)
    {
        poNetworkItem* item = poNodeHooks::s_CreateNetworkItemByType(node->GetItemType());
        // The factory may make an item that isn't a poVRKNode; the cast then gives null and the
        // item is deleted here, as the caller would never see it.
        poVRKNode* created = dynamic_cast<poVRKNode*>(item);
        if (!created)
            delete item;
        return created;
    }
    return dynamic_cast<poVRKNode*>(node->GetClassInfo()->CreateObject());
}

// Replaces the whole flag set, so the list column flag is repeated in both cases. Only the plain
// online status locks the address; with multiple senders it stays editable, although the menu
// treats both alike.
void SetAddressFlags(luStringProperty& address, int status)
{
    // The address can be edited only while the node is not online.
    address.SetFlags(status == poITEM_STATUS_ONLINE ? luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN
                                                    : luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
}
} // namespace

void poVRKNode::TakeSettingsFrom(poVRKNode* from)
{
    if (!from || from == this)
        return;
    // The node's settings as a template carries them, whoever asks: one
    // path, so that a duplicate and a merged node get the same settings.
    poNodeTemplate::CopyTemplate(from, this);
}

// Returns the copy once the pool has accepted it, or null if it couldn't be created or added; a
// refused copy is deleted here.
poVRKNode* poVRKNode::Duplicate()
{
    poVRKNode* copy = CreateNodeLike(this);
    if (!copy)
        return nullptr;
    copy->TakeSettingsFrom(this);
    // Set after the settings, so the copy ends up with this name whatever the copying brought
    // along.
    copy->SetName(GetName() + " (Copy)");
    // The flags follow the copy's own status, not that of the node it was made from.
    SetAddressFlags(copy->m_IpAddressText, copy->m_Status);
    luPool* pool = g_Pool;
    if (!pool || !pool->Add(copy, true))
    {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Returns true only after this node has been removed and deleted, so the caller must not use it
// then. On false the node stays in the pool.
bool poVRKNode::ReplaceNode(wxWindow* window)
{
    if (!poNodeHooks::s_RunReplaceWizard)
        return false;
    const wxString title = _("Replace ") + GetItemType() + " \"" + GetName() + "\"";
    poVRKNode* replacement = poNodeHooks::s_RunReplaceWizard(window, title);
    if (!replacement)
        return false;
    replacement->SetName(GetName());
    // Both nodes carry the same id from here until this one is removed.
    replacement->SetId(GetId());
    double x = 0;
    double y = 0;
    GetPosition(&x, &y);
    replacement->SetPosition(static_cast<float>(x), static_cast<float>(y), false);
    replacement->m_Color.SetValue(m_Color.GetValue());
    replacement->m_Note.SetValue(m_Note.GetValue());
    // Each port in use goes to the first free port of the new node that
    // takes its settings; one that no port takes is left out.
    std::vector<bool> taken(static_cast<size_t>(replacement->GetPortCount()), false);
    // With ports 0 and 2 in use here, they land on ports 0 and 1 of the replacement if those are
    // free and accept them, so port numbers may shift. The taken list keeps a port from being
    // filled twice without relying on the copying to enable it.
    for (poBasePortProperty* port : m_Ports)
    {
        if (!port->IsEnabled())
            continue;
        for (int q = 0; q < replacement->GetPortCount(); ++q)
        {
            poBasePortProperty* target = replacement->GetPort(q);
            if (taken[static_cast<size_t>(q)] || target->IsEnabled())
                continue;
            if (target->CopySettingsFrom(port))
            {
                taken[static_cast<size_t>(q)] = true;
                break;
            }
        }
    }
    luPool* pool = g_Pool;
    // The replacement must be in the pool before this node leaves it; if it is refused, it is
    // deleted and this node remains.
    if (!pool || !pool->Add(replacement, true))
    {
        delete replacement;
        return false;
    }
    SetSelected(false, false, 0);
    replacement->ShowNotice(_("Please check the port configuration"), _("Warning"));
    // Last: removing the node from the pool deletes it.
    pool->Remove(this, true, true, true);
    return true;
}

// Programs each node in the pool that has unsent changes; objects of other types are passed over.
void poVRKNode::UpdateNetworkItems(luPool* pool)
{
    if (!pool)
        return;
    // A copy of the list, so the loop stays valid if programming changes the pool's own list. It
    // holds plain pointers, so an object still to be visited must not be deleted meanwhile.
    const std::vector<luObjectWithProperties*> objects = pool->GetList()->GetVector();
    for (luObjectWithProperties* object : objects)
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(object);
        if (node && node->HasUnsentChanges())
            node->ProgramConfiguration();
    }
}

// The key is the lower-case word that starts at the twelfth character of the item type and ends
// before the next space: eleven characters followed by "Abc 4" give "abc". A shorter type gives an
// empty key.
wxString poVRKNode::GetModelKey() const
{
    const wxString type = GetItemType();
    if (type.length() <= 11)
        return wxEmptyString;
    return type.Mid(11).BeforeFirst(' ').Lower();
}

// Answers 1 for yes and -1 for no, so the result must be compared and not tested for truth. A
// version of "-" is accepted whatever the model.
int poVRKNode::CanUpdateFirmware(const wxArrayString& modelKeys) const
{
    // The search is case-sensitive and GetModelKey gives lower case, so the keys passed in must be
    // lower case too.
    if (m_SoftwareVersion.GetValue() == "-" || modelKeys.Index(GetModelKey(), true) != wxNOT_FOUND)
        return 1;
    return -1;
}

// Draws the port summary one line below the other, 4 units apart, so the third line is at y = 8. A
// node with a partner draws nothing here.
void poVRKNode::GetExtraInfo(wxGraphicsContext* gc, float)
{
    if (!gc || HasPartner())
        return;
    const wxArrayString lines = GetPortSummary();
    for (size_t i = 0; i < lines.GetCount(); ++i)
        gc->DrawText(lines[i], 1, 4.0 * static_cast<double>(i));
}
