/*
 * Models one device heard on the network: who answers for it, whether it is online, its entry in
 * lists and on the plan, and the RDM devices behind it. Answers enter through HandleArtPollReply
 * or RecordSender, which refresh or add sender records. OnTick ages those records about once a
 * second, and UpdateStatus turns their number into a status, a log line and a change event. Each
 * change of address, MAC or sender records is reported to poNetworkItemIndex, because the lookups
 * search that index and not the show. RDM packets are matched to an item by sender address and
 * passed to its m_RdmTable. The host's own addresses and masks are shared by all items.
 */
#include "common/PoltraObjects/Network/poNetworkItem.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Text/luUtf8.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poBurstLog.h"
#include "common/PoltraObjects/Network/poNetworkItemIndex.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poPartnerFixture.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "common/Program/poLog.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/listimpl.cpp>
#include <wx/menu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <unordered_set>

// The macro generates the code that deletes elements, so it has to stand after wx/listimpl.cpp and
// where poNetworkItemSender is a complete type.
WX_DEFINE_LIST(poNetworkItemSenderList);

// wxWidgets can then create the class by name at run time, which is why the constructor must stay
// callable without arguments.
wxIMPLEMENT_DYNAMIC_CLASS(poNetworkItem, luCanvasObjectWithProperties);

namespace
{
// A static inside a function is built on first use, so other static objects may call this during
// start-up. Entry i belongs to entry i of HostMasks, and the two are replaced together in
// SetHostNetworks.
std::vector<uint32_t>& HostAddresses()
{
    static std::vector<uint32_t> addresses;
    return addresses;
}

std::vector<uint32_t>& HostMasks()
{
    static std::vector<uint32_t> masks;
    return masks;
}

// Gives null both for an object of another class and for a null pointer, so callers test only the
// result.
poNetworkItem* AsNetworkItem(luObjectWithProperties* object)
{
    return dynamic_cast<poNetworkItem*>(object);
}

// ArtPollReply fields the discovery reads.
constexpr size_t kShortNameOffset = 26;
constexpr size_t kShortNameLength = 18;
constexpr size_t kNetSwitchOffset = 18;
constexpr size_t kSubSwitchOffset = 19;
constexpr size_t kSwInOffset = 186;
constexpr size_t kSwOutOffset = 190;
constexpr size_t kMacOffset = 201;
// The MAC is the last field read, so a reply of 201 + 6 = 207 bytes covers every offset above.
// HandleArtPollReply checks this once and the field readers then do no checks of their own.
constexpr size_t kPollReplyMinimum = kMacOffset + 6;
} // namespace

poNetworkItem::poNetworkItem() : luCanvasObjectWithProperties(g_PropertyGrid)
{
    SetXmlName("NetworkItem");
    SetUndoController(g_UndoController);
    m_GenericCategory.Init(this, "Generic");
    AddProperty(&m_GenericCategory);
    // Hidden to begin with. GetListItem leaves the ID column's text empty while the flag is set,
    // and shows a dash for ID 0 once it is cleared.
    m_Id.Init(this, "ID", wxPG_LABEL, luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN, 0);
    AddProperty(&m_Id);
    m_Name.Init(this, "Name", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN,
                _("New Network Item"));
    AddProperty(&m_Name);
    // The dash stands for no address yet: HasCompleteIpAddress finds one part instead of four, and
    // StringToIp reads it as 0.
    m_IpAddressText.Init(this, "IP Address", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN, "-");
    AddProperty(&m_IpAddressText);
    // Left untranslated, unlike the default name and type, because RefreshNetworkItemAddresses
    // selects items by this very text. Changing it here means changing the query there.
    m_Description.Init(this, "Description", wxPG_LABEL, luPROPERTY_READONLY, "Network Item");
    AddProperty(&m_Description);
    m_ItemType.Init(this, "Item Type", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN,
                    _("Unknown"));
    AddProperty(&m_ItemType);
    m_Note.Init(this, "Note", wxPG_LABEL, luPROPERTY_LIST_COLUMN, wxEmptyString);
    AddProperty(&m_Note);
    // Shown only while there is a partner. SetPartner and ClearPartner write the whole flag set
    // anew, so a flag added here has to be added in both of them as well.
    m_PartnerText.Init(this, "Partner", wxPG_LABEL,
                       luPROPERTY_READONLY | luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED, wxEmptyString);
    AddProperty(&m_PartnerText);

    m_PlanViewCategory.Init(this, "Plan view");
    AddProperty(&m_PlanViewCategory);
    m_Color.Init(this, "Color", wxPG_LABEL, 0, wxColour(150, 150, 150));
    AddProperty(&m_Color);
    m_Position.Init(this, "Position");
    AddProperty(&m_Position);
}

poNetworkItem::~poNetworkItem()
{
    // Whatever looks items up by their keys must not find it any more,
    // should it go while a pool still lists it.
    poNetworkItemIndex::NoteGone(this);
    // Whatever walks the network-item list (fixtures writing node ports,
    // universes handing out their output) must not find it any more.
    if (g_NetworkItemList)
        g_NetworkItemList->RemoveObject(this);
    // In normal running the list does not own its records, and OnTick and AppendSender delete them
    // by hand. Ownership is switched on just here, so that Clear frees whatever is left.
    m_Senders.DeleteContents(true);
    m_Senders.Clear();
    ClearPartner();
    // The devices stay in the show; none may reach back to this item.
    m_RdmTable.Release();
    // No universe may keep a sender record of a device that is gone.
    if (m_IpAddress != 0 && g_UniverseList)
    {
        // Works on a copy of the list, so the loop does not depend on the list staying unchanged
        // while the universes drop their records.
        const std::vector<luObjectWithProperties*> universes = g_UniverseList->GetList().GetVector();
        for (luObjectWithProperties* object : universes)
        {
            if (poUniverse* universe = dynamic_cast<poUniverse*>(object))
                universe->RemoveSender(m_IpAddress);
        }
    }
}

// ---------------------------------------------------------------------------
// Senders and status

void poNetworkItem::OnTick(int milliseconds)
{
    // The RDM work runs on every tick with the real elapsed time, ahead of the one-second gate
    // below, since requests and their waiting times need a finer step than the sender records.
    ProcessRdmQueue(milliseconds);
    RefreshRdmTable(milliseconds);
    m_TickTime += milliseconds;
    if (m_TickTime < 1000)
        return;
    // m_Timeout counts these passes, not milliseconds: a record that is not refreshed goes in the
    // pass that brings it to 0.
    bool removed = false;
    for (poNetworkItemSenderList::compatibility_iterator node = m_Senders.GetFirst(); node;)
    {
        // The next node is fetched first, because Erase destroys the current one and its link
        // could no longer be read.
        poNetworkItemSenderList::compatibility_iterator next = node->GetNext();
        poNetworkItemSender* sender = node->GetData();
        if (--sender->m_Timeout <= 0)
        {
            m_Senders.Erase(node);
            delete sender;
            removed = true;
        }
        node = next;
    }
    if (removed)
    {
        poNetworkItemIndex::NoteKeysChanged(this);
        // The maker's nodes and switches keep the name the show gives them
        // and writes to the device: their records come from answers of
        // every kind, some without a name (a switch's poll reply), and the
        // record of an address a switch left must not take its name along.
        if (!SpeaksNodeProtocol())
            UpdateNameFromSenders();
    }
    // Runs in every pass, not only after a removal: this is also where an item that has just
    // received its first record goes from offline to online.
    UpdateStatus();
    // The surplus is not carried over. With ticks of 300 ms the pass comes on the fourth, after
    // 1200 ms, so records live slightly longer than their count in seconds.
    m_TickTime = 0;
}

// Adds a record without looking for an equal one, so callers search first. Address and MAC are
// stored in the record alone; the item's own keys are set by SetIpAddress and AssignMac.
void poNetworkItem::AppendSender(uint32_t address, const wxString& text, uint32_t macLow, uint32_t macHigh)
{
    poNetworkItemSender* sender = new poNetworkItemSender;
    sender->m_Timeout = kSenderTimeout;
    sender->m_Address = address;
    sender->m_Text = text;
    sender->m_MacLow = macLow;
    sender->m_MacHigh = macHigh;
    // Before the record is in the list: a device that answers twice is not
    // its own duplicate.
    sender->m_DuplicateIp = MarkDuplicateSenderIp(address);
    // Keeps the list at kMostSenders records at most, however many different answers arrive. The
    // smallest remaining timeout marks the record that has gone longest without an answer, and on
    // a tie the earlier one goes.
    if (m_Senders.GetCount() >= kMostSenders)
    {
        // The record answered longest ago (the first of them) makes room.
        poNetworkItemSenderList::compatibility_iterator oldest = m_Senders.GetFirst();
        for (poNetworkItemSenderList::compatibility_iterator node = oldest; node; node = node->GetNext())
        {
            if (node->GetData()->m_Timeout < oldest->GetData()->m_Timeout)
                oldest = node;
        }
        // The data is deleted before the node is erased, as the node is the only way to reach it.
        delete oldest->GetData();
        m_Senders.Erase(oldest);
    }
    m_Senders.Append(sender);
    ++m_AnswersHeard;
    poNetworkItemIndex::NoteKeysChanged(this);
}

// Here a record is known by address and MAC together, and the text of a known one stays as it was.
// HandleArtPollReply matches by text instead, so a changed name adds a record there but not here.
void poNetworkItem::RecordSender(uint32_t address, const wxString& text, uint32_t macLow, uint32_t macHigh)
{
    poNetworkItemSender* found = nullptr;
    for (poNetworkItemSender* sender : m_Senders)
    {
        if (sender->m_Address == address && sender->m_MacLow == macLow && sender->m_MacHigh == macHigh)
            found = sender;
    }
    if (found)
    {
        found->m_Timeout = kSenderTimeout;
        ++m_AnswersHeard;
    }
    else
        AppendSender(address, text, macLow, macHigh);
    // Done for known records too, so the item takes over the address and MAC of whichever device
    // answered last. Both assignments return early when nothing changed.
    AssignMac(macLow, macHigh);
    SetIpAddress(address);
}

// Joins the texts of all records: "A" and "B" first give "A | B | ", BeforeLast cuts at the final
// bar, and trimming leaves "A | B". With no records the last name stays, so a lost item can still
// be recognised.
void poNetworkItem::UpdateNameFromSenders()
{
    if (m_Senders.IsEmpty())
        return;
    wxString name;
    for (const poNetworkItemSender* sender : m_Senders)
        name += sender->m_Text + " | ";
    name = name.BeforeLast('|');
    name.Trim(true).Trim(false);
    m_Name.SetValue(name);
}

// Marks one side of an address conflict and returns true so that AppendSender marks the other, the
// new record. Each item then finds the flag on its own record in UpdateStatus and warns for
// itself. Only the first matching record of the item found is marked.
bool poNetworkItem::MarkDuplicateSenderIp(uint32_t address)
{
    const poNetworkItemIndex* index = poNetworkItemIndex::Of(g_Pool);
    poNetworkItem* item = index ? index->FirstWithSender(address) : nullptr;
    if (!item)
        return false;
    for (poNetworkItemSender* sender : item->m_Senders)
    {
        if (sender->m_Address == address)
        {
            sender->m_DuplicateIp = true;
            return true;
        }
    }
    return false;
}

const poNetworkItemSender* poNetworkItem::GetFirstSender() const
{
    return m_Senders.IsEmpty() ? nullptr : m_Senders.GetFirst()->GetData();
}

// Acts on transitions: the status before the call decides which handler runs, so a steady state
// logs nothing and sends nothing. The handlers set m_Status themselves.
void poNetworkItem::UpdateStatus()
{
    const int before = m_Status;
    const size_t count = m_Senders.GetCount();
    if (count == 0)
    {
        // Only an item that was heard can be lost. One loaded from a file or still offline keeps
        // its status when it has no records.
        if (before == poITEM_STATUS_ONLINE || before == poITEM_STATUS_MULTIPLE_SENDERS)
            OnLost();
    }
    else if (count == 1)
    {
        // GetFirstSender is used unchecked, as a count of 1 rules out its null result. A single
        // record can still be a conflict, when another item has a record of the same address.
        if (GetFirstSender()->m_DuplicateIp)
        {
            if (before != poITEM_STATUS_MULTIPLE_SENDERS)
                WarnDoubleIp();
        }
        else if (before == poITEM_STATUS_LOST || before == poITEM_STATUS_MULTIPLE_SENDERS)
            OnBack();
        else if (before == poITEM_STATUS_OFFLINE)
            OnDetectedNew();
        else if (before == poITEM_STATUS_LOADED)
            OnDetectedKnown();
    }
    else if (before != poITEM_STATUS_MULTIPLE_SENDERS)
        WarnMultipleSenders();
    // One event for whatever handler ran, so that views follow the new status. Comparing with the
    // earlier value keeps the pass of every second from sending events for nothing.
    if (m_Status != before)
        Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
}

void poNetworkItem::Log(const wxString& text, bool alert)
{
    if (g_Log)
        g_Log->AddEntry(text, this, alert);
}

// The distinct sender addresses in the order of their records. When the records have run out, as
// they have when UpdateStatus reports a loss, the item's own address stands in, and without one
// the result is empty.
std::vector<uint32_t> poNetworkItem::GetLogCause() const
{
    std::vector<uint32_t> cause;
    for (const poNetworkItemSender* sender : m_Senders)
    {
        if (std::find(cause.begin(), cause.end(), sender->m_Address) == cause.end())
            cause.push_back(sender->m_Address);
    }
    if (cause.empty() && m_IpAddress != 0)
        cause.push_back(m_IpAddress);
    return cause;
}

void poNetworkItem::OnDetectedNew()
{
    m_Status = poITEM_STATUS_ONLINE;
    poBurstLog::NetworkItemsDetected().Add(IsIpReachable(m_IpAddress) ? "Detected" : "Detected, but unreachable",
                                           this, GetLogCause());
}

void poNetworkItem::OnDetectedKnown()
{
    // The qualified name bypasses virtual dispatch, so exactly this class's handling runs here and
    // not a derived one.
    poNetworkItem::OnDetectedNew();
}

void poNetworkItem::OnBack()
{
    m_Status = poITEM_STATUS_ONLINE;
    poBurstLog::NetworkItemsBack().Add(IsIpReachable(m_IpAddress) ? "Back" : "Back, but unreachable", this,
                                       GetLogCause());
}

void poNetworkItem::OnLost()
{
    // A loss is said once: an item already lost (its records ran out while
    // an exchange still waited, then the exchange gave up) is not lost
    // again.
    if (m_Status == poITEM_STATUS_LOST)
        return;
    m_Status = poITEM_STATUS_LOST;
    if (m_Partner)
    {
        long id = 0;
        m_Partner->GetDisplayString("GenericFixtureID").ToLong(&id);
        poBurstLog::NetworkItemsLost().Add(wxString::Format("Lost Fixture %d", static_cast<int>(id)), this,
                                           GetLogCause());
    }
    else
        poBurstLog::NetworkItemsLost().Add("Lost", this, GetLogCause());
    Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
}

void poNetworkItem::WarnDoubleIp()
{
    m_Status = poITEM_STATUS_MULTIPLE_SENDERS;
    // The address is the cause, and the line says it: eight conflicts read
    // apart, and a second one amid a faulty peer's hundreds is still named.
    const poNetworkItemSender* sender = GetFirstSender();
    const uint32_t address = sender ? sender->m_Address : m_IpAddress;
    poBurstLog::NetworkItemsDoubleIp().Add(
        "Warning! Double IP addresses detected on the network! (" + IpToString(address) + ")", this, {address});
}

void poNetworkItem::WarnMultipleSenders()
{
    m_Status = poITEM_STATUS_MULTIPLE_SENDERS;
    std::set<uint32_t> addresses;
    for (const poNetworkItemSender* sender : m_Senders)
        addresses.insert(sender->m_Address);
    // One address for several MACs is an address conflict; several
    // addresses answering for one item are devices sharing its ID.
    wxString text;
    for (uint32_t address : addresses)
        text += (text.empty() ? "" : ", ") + IpToString(address);
    const std::vector<uint32_t> cause(addresses.begin(), addresses.end());
    if (addresses.size() == 1)
        poBurstLog::NetworkItemsDoubleIp().Add("Warning! Double IP addresses detected on the network! (" + text + ")",
                                               this, cause);
    else
        poBurstLog::NetworkItemsDoubleId().Add("Warning! Double ID's detected on the network! (" + text + ")", this,
                                               cause);
}

wxString poNetworkItem::GetStatusText(int status)
{
    switch (status)
    {
    case poITEM_STATUS_LOADED:
        return "Loaded form File";
    case poITEM_STATUS_OFFLINE:
        return "Offline";
    case poITEM_STATUS_LOST:
        return "Lost";
    case poITEM_STATUS_ONLINE:
        return "Online";
    case poITEM_STATUS_MULTIPLE_SENDERS:
        return "Multiple senders";
    default:
        return wxEmptyString;
    }
}

// Sets the number and its text together. The text is written even when the number is unchanged,
// which replaces the dash or a differently written address.
void poNetworkItem::SetIpAddress(uint32_t address)
{
    AssignIpAddress(address);
    m_IpAddressText.SetValue(IpToString(address));
}

// Changes the number alone, for RefreshNetworkItemAddresses, which derives it from the text. The
// early return matters because known devices answer again and again, and each note tells the index
// and the pool that search keys changed.
void poNetworkItem::AssignIpAddress(uint32_t address)
{
    if (m_IpAddress == address)
        return;
    m_IpAddress = address;
    poNetworkItemIndex::NoteKeysChanged(this);
    luPool::NoteSearchKeyChanged();
}

void poNetworkItem::AssignMac(uint32_t macLow, uint32_t macHigh)
{
    if (m_MacLow == macLow && m_MacHigh == macHigh)
        return;
    m_MacLow = macLow;
    m_MacHigh = macHigh;
    poNetworkItemIndex::NoteKeysChanged(this);
}

bool poNetworkItem::HasCompleteIpAddress() const
{
    return luProperty::SplitString(m_IpAddressText.GetValue(), '.').GetCount() == 4;
}

// ---------------------------------------------------------------------------
// Partner fixture

void poNetworkItem::SetPartner(luObjectWithProperties* object)
{
    // The old partner is released before the new object is looked at, so passing null, or an
    // object that is not a fixture, leaves the item without a partner.
    if (m_Partner)
        ClearPartner();
    // The class is looked up by name at run time, so this code needs no header of it. If it is not
    // registered, no partner is set.
    const wxClassInfo* fixture = wxClassInfo::FindClass("poFixture");
    if (!object || !fixture || !object->IsKindOf(fixture))
        return;
    m_Partner = object;
    long id = 0;
    object->GetDisplayString("GenericFixtureID").ToLong(&id);
    m_PartnerText.SetValue(wxString::Format("ID: %d, ", static_cast<int>(id)) +
                           object->GetDisplayString("GenericName"));
    m_PartnerText.SetFlags(luPROPERTY_READONLY | luPROPERTY_NOT_SAVED);
}

void poNetworkItem::ClearPartner()
{
    if (!m_Partner)
        return;
    luObjectWithProperties* fixture = m_Partner;
    // Cleared before the fixture is told. Should the fixture call back into this method, the check
    // at the top ends it instead of the two calling each other without end.
    m_Partner = nullptr;
    if (poPartnerFixture* partner = dynamic_cast<poPartnerFixture*>(fixture))
        partner->ClearPartner();
    m_PartnerText.SetValue(wxEmptyString);
    m_PartnerText.SetFlags(luPROPERTY_READONLY | luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED);
}

// ---------------------------------------------------------------------------
// Lookup

poNetworkItem* poNetworkItem::FindByIp(uint32_t address, uint32_t macLow, uint32_t macHigh)
{
    const poNetworkItemIndex* index = poNetworkItemIndex::Of(g_Pool);
    if (!index)
        return nullptr;
    // Two zero halves mean that the caller knows no MAC, as with RDM packets. The first item at
    // the address is then the answer.
    if (macLow == 0 && macHigh == 0)
    {
        const poNetworkItemIndex::Items& items = index->AtAddress(address);
        return items.empty() ? nullptr : items.front();
    }
    return index->FirstWithMac(address, macLow, macHigh);
}

poNetworkItem* poNetworkItem::FindByIpAndMac(uint32_t address, uint32_t macLow, uint32_t macHigh)
{
    const poNetworkItemIndex* index = poNetworkItemIndex::Of(g_Pool);
    if (!index)
        return nullptr;
    if (macLow == 0 && macHigh == 0)
    {
        const poNetworkItemIndex::Items& items = index->AtAddress(address);
        return items.empty() ? nullptr : items.front();
    }
    return index->FirstWithMacOrNone(address, macLow, macHigh);
}

// Appends to the target without emptying it, so several sources can be collected into one list. A
// null argument leaves everything as it is.
void poNetworkItem::CollectNetworkItems(const luObjectWithPropertiesPool* objects,
                                        luObjectWithPropertiesPool* target)
{
    if (!objects || !target)
        return;
    for (size_t i = 0; i < objects->GetCount(); ++i)
    {
        if (AsNetworkItem((*objects)[i]))
            target->Append((*objects)[i]);
    }
}

void poNetworkItem::RemoveLostNetworkItems()
{
    if (!g_Pool)
        return;
    // The lost items among the network items (not a walk of the whole
    // show), with the devices they reported that the show holds.
    std::vector<poNetworkItem*> items;
    std::vector<luObjectWithProperties*> devices;
    std::unordered_set<const luObjectWithProperties*> leaving;
    // Takes an item only if it is lost, still in the pool and not taken before. The shared set
    // also keeps a device reported by two items from entering the removal list twice.
    const auto take = [&](luObjectWithProperties* object)
    {
        poNetworkItem* item = AsNetworkItem(object);
        if (!item || item->m_Status != poITEM_STATUS_LOST || !g_Pool->Contains(item) || !leaving.insert(item).second)
            return;
        items.push_back(item);
        std::vector<luObjectWithProperties*> reported;
        item->CollectRdmDeviceObjects(&reported);
        for (luObjectWithProperties* device : reported)
        {
            if (g_Pool->Contains(device) && leaving.insert(device).second)
                devices.push_back(device);
        }
    };
    // Candidates are only collected during the walk. Removing them here would change the list
    // being walked, as the destructor of an item takes it out of g_NetworkItemList.
    if (g_NetworkItemList)
    {
        for (luObjectWithProperties* object : g_NetworkItemList->GetList())
            take(object);
    }
    else
    {
        for (luObjectWithProperties* object : *g_Pool->GetList())
            take(object);
    }
    if (items.empty())
        return;
    // One bulk update and one pass over the pool for all of them: the lists
    // look at the show once when it ends, however many leave. The items go
    // first: their destructors make their devices forget them.
    std::vector<luObjectWithProperties*> leavingInOrder(items.begin(), items.end());
    leavingInOrder.insert(leavingInOrder.end(), devices.begin(), devices.end());
    g_Pool->RemoveEach(leavingInOrder, true, luPool::RemovalNotice::UpdateEnd);
}

void poNetworkItem::CollectRdmDeviceObjects(std::vector<luObjectWithProperties*>* devices) const
{
    m_RdmTable.CollectObjects(devices);
}

// Rebuilds the numeric addresses from their texts. Only the number is assigned, so the text
// property is not written back.
void poNetworkItem::RefreshNetworkItemAddresses()
{
    if (!g_Pool)
        return;
    luObjectWithPropertiesPool items;
    g_Pool->QueryInto(&items, "GenericDescription==Network Item");
    for (size_t i = 0; i < items.GetCount(); ++i)
    {
        if (poNetworkItem* item = AsNetworkItem(items[i]))
            item->AssignIpAddress(StringToIp(item->m_IpAddressText.GetValue()));
    }
}

// ---------------------------------------------------------------------------
// Addresses

uint32_t poNetworkItem::StringToIp(const wxString& text)
{
    wxString rest = text;
    uint32_t address = 0;
    for (int octet = 0; octet < 4; ++octet)
    {
        const wxString part = rest.Contains('.') ? rest.AfterLast('.') : rest;
        rest = rest.Contains('.') ? rest.BeforeLast('.') : wxString();
        const long value = std::strtol(part.utf8_str().data(), nullptr, 10);
        address |= (static_cast<uint32_t>(value) & 0xFFu) << (8 * octet);
    }
    return address;
}

wxString poNetworkItem::IpToString(uint32_t address)
{
    // Written digit by digit: every reply of a known item sets its address
    // text, and a formatted print costs many times this.
    wchar_t text[16];
    size_t length = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const unsigned octet = (address >> shift) & 0xFFu;
        if (octet >= 100)
            text[length++] = static_cast<wchar_t>(L'0' + octet / 100);
        // Tests the whole octet rather than the tens digit, so an inner zero is kept: 205 writes
        // 2, then 205 / 10 % 10 = 0, then 5.
        if (octet >= 10)
            text[length++] = static_cast<wchar_t>(L'0' + octet / 10 % 10);
        text[length++] = static_cast<wchar_t>(L'0' + octet % 10);
        if (shift > 0)
            text[length++] = L'.';
    }
    return wxString(text, length);
}

bool poNetworkItem::IsIpReachable(uint32_t address)
{
    // Address 0 means that none is known, and an unknown address is not reported as unreachable.
    if (address == 0)
        return true;
    const std::vector<uint32_t>& addresses = HostAddresses();
    const std::vector<uint32_t>& masks = HostMasks();
    // Until SetHostNetworks has supplied matching lists, every known address counts as
    // unreachable.
    if (addresses.empty() || addresses.size() != masks.size())
        return false;
    for (size_t i = 0; i < addresses.size(); ++i)
    {
        const uint32_t network = address & masks[i];
        if (network != 0 && network == (addresses[i] & masks[i]))
            return true;
    }
    return false;
}

void poNetworkItem::SetHostNetworks(const std::vector<uint32_t>& addresses,
                                    const std::vector<uint32_t>& masks)
{
    HostAddresses() = addresses;
    HostMasks() = masks;
}

bool poNetworkItem::IsHostAddress(uint32_t address)
{
    const std::vector<uint32_t>& addresses = HostAddresses();
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

void poNetworkItem::GetHostNetworks(std::vector<uint32_t>* addresses, std::vector<uint32_t>* masks)
{
    if (addresses)
        *addresses = HostAddresses();
    if (masks)
        *masks = HostMasks();
}

// ---------------------------------------------------------------------------
// Art-Net discovery

poNetworkItem* poNetworkItem::CreateReceived(uint32_t sender, const std::function<poNetworkItem*()>& make)
{
    // Every item made because of a received message passes through the one shared bound, which may
    // yield null instead of an item. Placing on the plan happens inside the callback, after make
    // has filled the item and only if it returned one.
    return ReceivedBound().Create<poNetworkItem>(sender,
                                                 [&]
                                                 {
                                                     poNetworkItem* item = make();
                                                     if (item && poUniverseHooks::s_PlaceNewObject)
                                                         poUniverseHooks::s_PlaceNewObject(item);
                                                     return item;
                                                 });
}

poCreationBound& poNetworkItem::ReceivedBound()
{
    static poCreationBound bound = poCreationBound::Of<poNetworkItem>(_("network items"), kReceivedLimit);
    return bound;
}

wxString poNetworkItem::ReadArtNetName(const uint8_t* field, size_t maximum)
{
    size_t length = 0;
    // Stops at the field's end even when no zero byte was sent, so the next field is never read as
    // part of the name.
    while (length < maximum && field[length] != 0)
        ++length;
    const char* text = reinterpret_cast<const char*>(field);
    const wxString utf8 = luUtf8::Decode(text, length);
    // An empty result for a field that is not empty means that the bytes are not UTF-8, and they
    // are read as Latin-1. A lone byte 0xFC thus becomes "ü" rather than an empty name.
    return utf8.empty() && length > 0 ? wxString(text, wxConvISO8859_1, length) : utf8;
}

void poNetworkItem::ReadArtNetMac(const uint8_t* reply, uint32_t* macLow, uint32_t* macHigh)
{
    // The first two bytes go into the high half and the other four into the low one:
    // 00:11:22:33:44:55 gives 0x0011 and 0x22334455. The caller must have checked the size of the
    // reply.
    const uint8_t* mac = reply + kMacOffset;
    *macHigh = (static_cast<uint32_t>(mac[0]) << 8) | mac[1];
    *macLow = (static_cast<uint32_t>(mac[2]) << 24) | (static_cast<uint32_t>(mac[3]) << 16) |
              (static_cast<uint32_t>(mac[4]) << 8) | mac[5];
}

// Finds the device by address and MAC, or makes an item for it. Returns the item, or null for a
// short reply, without a pool, or when no item was created. The status is not touched for a known
// item; the next pass of OnTick derives it from the records.
poNetworkItem* poNetworkItem::HandleArtPollReply(uint32_t sender, const uint8_t* reply, size_t size)
{
    if (!reply || size < kPollReplyMinimum || !g_Pool)
        return nullptr;
    // The short name is terminated within its field, whatever the device sent.
    const wxString shortName = ReadArtNetName(reply + kShortNameOffset, kShortNameLength);
    uint32_t macLow = 0;
    uint32_t macHigh = 0;
    ReadArtNetMac(reply, &macLow, &macHigh);
    poNetworkItem* item = FindByIpAndMac(sender, macLow, macHigh);
    if (item)
    {
        // The show does not keep the ports, and the device may have been
        // set to others since: every reply says where its ports are now.
        if (!item->SpeaksNodeProtocol())
            item->ReadArtNetPortAddresses(reply);
        // The lookup has settled which item it is, so the short name alone picks the record.
        // Returning here skips the index note and the name update, as an equal answer changes
        // neither.
        for (poNetworkItemSender* record : item->m_Senders)
        {
            if (record->m_Text == shortName)
            {
                record->m_Timeout = kSenderTimeout;
                ++item->m_AnswersHeard;
                return item;
            }
        }
    }
    else
    {
        item = CreateReceived(sender,
                              [&]
                              {
                                  // Address and MAC are set before the item is handed back, so it
                                  // already has its keys when it is placed. Offline is the state
                                  // from which UpdateStatus reports a new detection once the
                                  // record below exists.
                                  poNetworkItem* made = new poNetworkItem;
                                  made->SetName(shortName);
                                  made->SetIpAddress(sender);
                                  made->AssignMac(macLow, macHigh);
                                  made->m_Status = poITEM_STATUS_OFFLINE;
                                  made->ReadArtNetPortAddresses(reply);
                                  return made;
                              });
        if (!item)
            return nullptr;
    }
    // A device whose short name changed gets a record of its own; the
    // item keeps the address and MAC it has.
    item->AppendSender(sender, shortName, macLow, macHigh);
    // A node of the maker keeps the name it sends to its device.
    if (!item->SpeaksNodeProtocol())
        item->UpdateNameFromSenders();
    return item;
}

void poNetworkItem::ReadArtNetPortAddresses(const uint8_t* reply)
{
    // Builds the 15-bit port-address from seven bits of net and four each of sub-net and switch.
    // Net 1, sub-net 2 and switch 3 give 256 + 32 + 3 = 291. The result is never negative, which
    // leaves -1 free to mean that there is none.
    const int base = (reply[kNetSwitchOffset] & 0x7F) * 256 + (reply[kSubSwitchOffset] & 0x0F) * 16;
    for (int n = 0; n < kArtNetPorts; ++n)
    {
        m_InputPortAddress[n] = base + (reply[kSwInOffset + n] & 0x0F);
        m_OutputPortAddress[n] = base + (reply[kSwOutOffset + n] & 0x0F);
    }
}

// ---------------------------------------------------------------------------
// Lists and menu

void poNetworkItem::GetListItem(const wxString& key, wxListItem* item)
{
    if (!item)
        return;
    if (key != m_Id.GetName())
    {
        item->SetText(GetDisplayString(key));
        item->SetMask(item->GetMask() | wxLIST_MASK_TEXT);
        return;
    }
    // The ID column carries the status lamp as well, so the image below is set whatever the text
    // is.
    if (m_Id.HasFlag(luPROPERTY_HIDDEN))
        item->SetText(wxEmptyString);
    else if (m_Id.GetValue() == 0)
        item->SetText("-");
    else
        item->SetText(m_Id.GetDisplayString());
    item->SetMask(item->GetMask() | wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
    // The number is the position in FillStatusImageList: 0 grey for loaded or offline, 1 green, 2
    // orange-brown, 3 red, 4 amber for online but outside the host's networks.
    int image = 0;
    if (m_Status == poITEM_STATUS_LOST)
        image = 3;
    else if (m_Status == poITEM_STATUS_ONLINE)
        image = IsIpReachable(m_IpAddress) ? 1 : 4;
    else if (m_Status == poITEM_STATUS_MULTIPLE_SENDERS)
        image = 2;
    item->SetImage(image);
}

void poNetworkItem::FillStatusImageList(wxImageList* list)
{
    if (!list)
        return;
    list->RemoveAll();
    // Grey, green, orange-brown, red, amber.
    const wxColour colours[] = {wxColour(128, 128, 128), wxColour(55, 177, 0), wxColour(177, 100, 30),
                                wxColour(177, 0, 0), wxColour(228, 133, 16)};
    // The order of the array fixes the image numbers that GetListItem uses, so a new colour
    // belongs at the end.
    for (const wxColour& colour : colours)
        AddLampImage(list, colour);
}

void poNetworkItem::AppendContextMenu(wxMenu* menu)
{
    if (menu)
        menu->Append(poID_REMOVE_LOST_NETWORK_ITEMS, _("Remove Lost"), _("Remove Lost Network Items"));
}

void poNetworkItem::OnContextMenuCommand(wxCommandEvent& command, wxWindow*)
{
    // Acts on all lost items of the show, not just on the one whose menu was opened.
    if (command.GetId() == poID_REMOVE_LOST_NETWORK_ITEMS)
        RemoveLostNetworkItems();
}

// ---------------------------------------------------------------------------
// Plan view

void poNetworkItem::DrawObject(wxGraphicsContext* gc, float)
{
    // A partner fixture draws the pair.
    if (!gc || m_Partner)
        return;
    double width = 0;
    double height = 0;
    GetInnerSize(&width, &height);
    const wxColour colour = m_Color.GetValue();
    gc->SetBrush(wxBrush(colour));
    gc->SetPen(wxPen(IsSelected() ? wxColour(200, 200, 200) : colour, 2));
    gc->DrawRoundedRectangle(0, 0, width, height, 2);
    gc->SetFont(GetBoldFont(-1), *wxWHITE);
    gc->DrawText(m_Id.GetValue() != 0 ? wxString::Format("%i", static_cast<int>(m_Id.GetValue()))
                                      : wxString("-"),
                 2, 0);
}

void poNetworkItem::DrawObjectDetails(wxGraphicsContext* gc, float scale, int)
{
    if (!gc || m_Partner)
        return;
    const double w = m_Width;
    const double h = m_Height;
    // A smaller scale means more detail. Loaded and offline items get no lamp, as neither state
    // says anything about a device heard on the network.
    if (scale < kLampScale && (m_Status == poITEM_STATUS_LOST || m_Status == poITEM_STATUS_ONLINE ||
                               m_Status == poITEM_STATUS_MULTIPLE_SENDERS))
    {
        const wxColour lamp = m_Status == poITEM_STATUS_LOST     ? wxColour(177, 0, 0)
                              : m_Status == poITEM_STATUS_ONLINE ? wxColour(55, 177, 0)
                                                                 : wxColour(228, 133, 16);
        gc->SetBrush(wxBrush(lamp));
        gc->SetPen(wxPen(GetLightGreyColour(), 1));
        // A radius of half the side makes the 20 by 20 rectangle a circle.
        gc->DrawRoundedRectangle(12, 12, 20, 20, 10);
    }
    if (scale <= kFullDetailScale)
    {
        gc->SetFont(GetBoldFont(2), *wxWHITE);
        gc->DrawText(CutTextToFit(gc, GetName(), w / 2 - 2, w / 2 - 5), w / 2 - 1, 4);
        gc->SetFont(GetBoldFont(1), *wxWHITE);
        gc->DrawText("IP Address: " + m_IpAddressText.GetValue(), w / 2 - 1, 7);
        gc->DrawText("Status: " + wxGetTranslation(GetStatusText(m_Status)), w / 2 - 1, 9);
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(GetLightGreyColour()));
        gc->DrawRoundedRectangle(2, 11, w - 9, h - 18, 1);
        // GetExtraInfo draws from its own origin just inside the grey panel. Saving and restoring
        // the state keeps that shift from moving whatever is drawn afterwards.
        gc->PushState();
        gc->Translate(3, 12);
        GetExtraInfo(gc, scale);
        gc->PopState();
    }
    else if (scale < kNameScale)
        DrawName(gc);
}

void poNetworkItem::DrawName(wxGraphicsContext* gc)
{
    const double w = m_Width;
    gc->SetFont(GetBoldFont(5), *wxWHITE);
    gc->DrawText(CutTextToFit(gc, GetName(), w - 10, w - 12), 2, 37);
}

uint64_t poNetworkItem::GetDrawnState(float scale, int) const
{
    // A partner fixture draws the pair, and its stamp holds this status.
    if (m_Partner)
        return 0;
    // The stamp has to cover what DrawObjectDetails shows at the same scale, with the same limits:
    // status always, address text at full detail, name below kNameScale. A value drawn there but
    // not mixed in here could change without the stamp changing.
    uint64_t stamp = MixDrawnState(0, static_cast<uint64_t>(m_Status));
    if (scale <= kFullDetailScale)
        stamp = MixDrawnState(stamp, m_IpAddressText.GetValueRef());
    if (scale < kNameScale)
        stamp = MixDrawnState(stamp, m_Name.GetValueRef());
    return stamp;
}

void poNetworkItem::GetExtraInfo(wxGraphicsContext* gc, float)
{
    if (gc)
        gc->DrawText(_("No extra information available"), 0, 0);
}

// ---------------------------------------------------------------------------
// RDM devices behind another maker's Art-Net gateway

bool poNetworkItem::SendArtTodRequest()
{
    if (!poRdmHooks::s_SendArtNet)
        return false;
    // Without a port-address (-1) the low byte is 0xFF. The address list
    // holds low bytes only: the net has its field, or a gateway on another
    // net would not answer for its port.
    const int portAddress = GetRdmTablePortAddress();
    // The address is split over two fields: 291 is 0x123, so the list holds 0x23 and the net field
    // 0x01.
    std::array<uint8_t, poArtNetPacket::kTodRequestSize> request =
        poArtNetPacket::BuildArtTodRequest(static_cast<uint8_t>(portAddress & 0xFF));
    if (portAddress >= 0)
        request[poArtNetPacket::kRdmNetOffset] = static_cast<uint8_t>((portAddress >> 8) & 0x7F);
    return poRdmHooks::s_SendArtNet(request.data(), request.size(), m_IpAddressText.GetValue());
}

void poNetworkItem::SendArtTodRequests()
{
    if (!g_Pool)
        return;
    // Asks through a copy of the pool's list, so the loop does not depend on the list staying
    // unchanged while requests go out.
    const std::vector<luObjectWithProperties*> objects = g_Pool->GetList()->GetVector();
    for (luObjectWithProperties* object : objects)
    {
        poNetworkItem* item = AsNetworkItem(object);
        if (item && item->IsRdmGateway())
            item->SendArtTodRequest();
    }
}

bool poNetworkItem::IsRdmGateway() const
{
    // Items that speak the node protocol are left out, as are those without an address to send to
    // or without an output port to ask about.
    if (SpeaksNodeProtocol() || m_IpAddress == 0 || GetRdmTablePortAddress() < 0)
        return false;
    // Several senders for the item is a warning about addresses; the
    // device itself still answers.
    return m_Status == poITEM_STATUS_ONLINE || m_Status == poITEM_STATUS_MULTIPLE_SENDERS;
}

int poNetworkItem::GetRdmTablePortAddress() const
{
    // The first output that has a port-address speaks for the gateway; only that one is named in
    // the table request.
    for (int address : m_OutputPortAddress)
    {
        if (address >= 0)
            return address;
    }
    return -1;
}

int poNetworkItem::HandleArtTodData(const uint8_t* packet, size_t size, uint32_t sender)
{
    poArtNetPacket table;
    if (!g_Pool || !table.Parse(packet, size) || table.GetOpCode() != poArtNetPacket::kOpTodData)
        return 0;
    // No MAC is at hand for this packet, so the first item at the sender's address gets the table.
    // An unknown sender does not create an item; only a poll reply does that here.
    poNetworkItem* item = FindByIp(sender, 0, 0);
    if (!item)
        return 0;
    const int created = item->m_RdmTable.TakeTable(table, poArtNetPacket::ReadRdmPortAddress(packet));
    // Only ever set here, never reset: a table that merely renews known devices leaves the flag as
    // it is.
    if (created > 0)
        g_RdmDevicesFound = true;
    return created;
}

bool poNetworkItem::HandleArtRdm(const uint8_t* packet, size_t size, uint32_t sender)
{
    poArtNetPacket reply;
    if (!reply.Parse(packet, size) || reply.GetOpCode() != poArtNetPacket::kOpRdm)
        return false;
    poNetworkItem* item = FindByIp(sender, 0, 0);
    if (!item)
        return false;
    // The subtraction relies on Parse having accepted a packet of at least kRdmMessageOffset
    // bytes, since an unsigned size would wrap round below zero.
    return item->m_RdmTable.TakeReply(packet + poArtNetPacket::kRdmMessageOffset,
                                      size - poArtNetPacket::kRdmMessageOffset);
}

void poNetworkItem::ProcessRdmQueue(int elapsed)
{
    // With RDM switched off the transport gets no time at all: queued requests stay where they
    // are, and the wait for an answer does not run on.
    if (!g_RdmEnabled)
        return;
    m_RdmTable.Process(elapsed);
}

void poNetworkItem::RefreshRdmTable(int elapsed)
{
    // The first request goes out when RDM is switched on; the timer counts
    // from there.
    if (!g_RdmEnabled || !IsRdmGateway())
    {
        // Starting again from zero means that a gateway which was lost and came back waits a full
        // kTodRequestInterval before this timer asks it again.
        m_TodRequestTime = 0;
        return;
    }
    m_TodRequestTime += elapsed;
    if (m_TodRequestTime < kTodRequestInterval)
        return;
    m_TodRequestTime = 0;
    SendArtTodRequest();
}
