#pragma once

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "Library/object/luObjectQueue.h"
#include "common/PoltraObjects/Network/poArtNetRdmTable.h"
#include "common/PoltraObjects/Network/poNetworkItemIdProperty.h"
#include "common/PoltraObjects/Network/poNetworkItemIpAddressProperty.h"

#include <wx/list.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class poArtNetRdmDevice;
class poCreationBound;
class wxImageList;
class wxMenu;

// Network-item status values; the texts are those of GetStatusText.
enum poNetworkItemStatus
{
    poITEM_STATUS_LOADED = 0,
    poITEM_STATUS_OFFLINE = 1,
    poITEM_STATUS_LOST = 2,
    poITEM_STATUS_ONLINE = 3,
    poITEM_STATUS_MULTIPLE_SENDERS = 4,
};

// Context menu command "Remove Lost".
enum
{
    poID_REMOVE_LOST_NETWORK_ITEMS = 6102,
};

// One device that answered for a network item: refreshed by each answer,
// dropped when its timeout (seconds) runs out.
struct poNetworkItemSender
{
    int m_Timeout = 0;
    uint32_t m_Address = 0;
    wxString m_Text;
    uint32_t m_MacLow = 0;
    uint32_t m_MacHigh = 0;
    bool m_DuplicateIp = false;
};

// Owns its records (the declared list deletes them when told to).
WX_DECLARE_LIST(poNetworkItemSender, poNetworkItemSenderList);

// A device on the ziviruro network: one of the maker's nodes or switches
// (derived classes) or any Art-Net device that answered a poll. A show
// object (kind "Network Item") with the device's identity and a list of
// sender records, one per device that answered for it. The count and kind
// of the records drive the status (loaded, offline, lost, online, multiple
// senders); every transition writes a log entry, and derived classes hook
// their own work onto the transitions. Addresses are 32-bit with the first
// octet in the most significant byte; 0 means none. GUI thread only.
class poNetworkItem : public luCanvasObjectWithProperties
{
public:
    // Seconds a sender record lives after an answer.
    static constexpr int kSenderTimeout = 7;
    // The records one item keeps. Devices that answer for one item are a
    // handful even where IDs or addresses clash; a device that sends a new
    // name or MAC with every answer would otherwise add a record each time.
    // Beyond it the record answered longest ago makes room.
    static constexpr size_t kMostSenders = 16;
    // Ports an ArtPollReply describes.
    static constexpr int kArtNetPorts = 4;

    poNetworkItem();
    ~poNetworkItem() override;

    // --- Show object hooks ---
    void GetListItem(const wxString& key, wxListItem* item) override;
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenuCommand(wxCommandEvent& command, wxWindow* window) override;
    // Sender ageing and the status, once a second (the remainder of the
    // accumulated time above a second is dropped).
    void OnTick(int milliseconds) override;
    // The plan view: a box in the item's colour with its ID, and, the
    // smaller the scale value, a status lamp, the name, or the full detail
    // box with address, status and the extra information.
    void DrawObject(wxGraphicsContext* gc, float scale) override;
    void DrawObjectDetails(wxGraphicsContext* gc, float scale, int extra) override;
    // Draws into the detail box (origin at its top-left corner).
    virtual void GetExtraInfo(wxGraphicsContext* gc, float scale);
    // The status lamp and text, the name and the address the details draw
    // at that scale (a reply sets them, at times without a notice).
    uint64_t GetDrawnState(float scale, int extra) const override;
    // Scale values of the plan view up to which the details are drawn.
    static constexpr float kFullDetailScale = 0.08f;
    static constexpr float kNameScale = 0.3f;
    static constexpr float kLampScale = 5.0f;

    // --- Status and its transitions (derived classes add their work) ---
    virtual void UpdateStatus();
    virtual void OnDetectedNew();
    virtual void OnDetectedKnown();
    // Nothing for an item already lost: a loss is said once.
    virtual void OnLost();
    virtual void OnBack();
    virtual bool SpeaksNodeProtocol() const { return false; }

    // --- Senders ---
    // An answer from a device: refreshes its record (same address and MAC)
    // or appends a new one, and takes the device's address and MAC. The
    // status follows at the next one-second step.
    void RecordSender(uint32_t address, const wxString& text, uint32_t macLow, uint32_t macHigh);
    // Name = the texts of the records joined by " | "; nothing without one.
    // The one-second step does it when a record goes, except for items
    // that speak the node protocol, which keep the name the show gives
    // them.
    void UpdateNameFromSenders();
    // Flags the first record of any network item of the pool with this
    // address; true when there was one.
    static bool MarkDuplicateSenderIp(uint32_t address);
    void WarnDoubleIp();
    void WarnMultipleSenders();
    const poNetworkItemSender* GetFirstSender() const;
    size_t GetSenderCount() const { return m_Senders.GetCount(); }
    // How many answers made or renewed a sender record so far: whoever
    // notes it can tell later whether the device answered anything since.
    uint32_t GetAnswersHeard() const { return m_AnswersHeard; }
    const poNetworkItemSenderList& GetSenders() const { return m_Senders; }

    // --- Identity ---
    int GetStatus() const { return m_Status; }
    // Sets the status without a transition (loading, wizard, templates).
    void SetStatus(int status) { m_Status = status; }
    static wxString GetStatusText(int status);
    uint32_t GetIpAddress() const { return m_IpAddress; }
    // Sets the address and its text together.
    void SetIpAddress(uint32_t address);
    uint32_t GetMacLow() const { return m_MacLow; }
    uint32_t GetMacHigh() const { return m_MacHigh; }
    wxString GetName() const { return m_Name.GetValue(); }
    void SetName(const wxString& name) { m_Name.SetValue(name); }
    uint32_t GetId() const { return m_Id.GetValue(); }
    void SetId(uint32_t id) { m_Id.SetValue(id); }
    wxString GetItemType() const { return m_ItemType.GetValue(); }
    // The Art-Net OEM code the item's model answers with (0: none).
    int GetOemCode() const { return m_OemCode; }
    void SetOemCode(int code) { m_OemCode = code; }
    // The Art-Net port-addresses another maker's device reported (n 0..3);
    // -1 for none.
    int GetInputPortAddress(int n) const { return n >= 0 && n < kArtNetPorts ? m_InputPortAddress[n] : -1; }
    int GetOutputPortAddress(int n) const { return n >= 0 && n < kArtNetPorts ? m_OutputPortAddress[n] : -1; }
    void SetOutputPortAddress(int n, int address)
    {
        if (n >= 0 && n < kArtNetPorts)
            m_OutputPortAddress[n] = address;
    }
    poNetworkItemIdProperty& GetIdProperty() { return m_Id; }
    luStringProperty& GetNameProperty() { return m_Name; }
    luStringProperty& GetIpAddressProperty() { return m_IpAddressText; }
    // True when the "IP Address" text has exactly four dot-separated parts.
    bool HasCompleteIpAddress() const;

    // --- Partner fixture ---
    // Links this side to a fixture (an object of class poFixture; any
    // other object leaves the item without partner) and shows "ID: n, "
    // and the fixture's name as the Partner text.
    void SetPartner(luObjectWithProperties* object);
    // Unlinks both sides: this side first, so that the fixture's own
    // clearing does not come back here.
    void ClearPartner();
    bool HasPartner() const { return m_Partner != nullptr; }
    luObjectWithProperties* GetPartner() const { return m_Partner; }

    // --- Lookup over the show pool (through its poNetworkItemIndex) ---
    // The first item with the address and, unless both are 0, that MAC.
    static poNetworkItem* FindByIp(uint32_t address, uint32_t macLow, uint32_t macHigh);
    // The first item with the address whose MAC equals the given one, or
    // either side has none.
    static poNetworkItem* FindByIpAndMac(uint32_t address, uint32_t macLow, uint32_t macHigh);
    static void CollectNetworkItems(const luObjectWithPropertiesPool* objects,
                                    luObjectWithPropertiesPool* target);
    // Removes the lost items from the pool and deletes them with the RDM
    // devices they reported, so nothing keeps a pointer to a gone item:
    // one bulk update and one pass over the pool for all of them. The
    // caller must not touch a lost item after this returns.
    static void RemoveLostNetworkItems();
    // m_IpAddress of every item from its "IP Address" text (after loading).
    static void RefreshNetworkItemAddresses();

    // --- Addresses ---
    // Each dotted part read as a decimal number (leading digits, low 8 bits
    // kept); "-" or no digits give 0.
    static uint32_t StringToIp(const wxString& text);
    static wxString IpToString(uint32_t address);
    // True for 0 and for an address on one of the host's networks.
    static bool IsIpReachable(uint32_t address);
    // The host's interface addresses and masks (first octet most
    // significant, same order) that reachability is judged by.
    static void SetHostNetworks(const std::vector<uint32_t>& addresses, const std::vector<uint32_t>& masks);
    static void GetHostNetworks(std::vector<uint32_t>* addresses, std::vector<uint32_t>* masks);
    // Whether the address is one of the host's own (what it sends on
    // broadcast comes back from there); without a copy of the list.
    static bool IsHostAddress(uint32_t address);

    // --- Art-Net discovery ---
    // An ArtPollReply (size bytes from its start) of another maker's
    // device at sender: the item with that address and MAC refreshes the
    // record of the same short name, or gets a record of the new one;
    // without such an item a new plain item is made, named after the short
    // name, with the reply's port-addresses, and added to the pool. A reply
    // too short to hold the MAC is dropped (null).
    static poNetworkItem* HandleArtPollReply(uint32_t sender, const uint8_t* reply, size_t size);
    // The one way received data from the sender adds a network item to the
    // show: within ReceivedBound, make() builds the item (null: none), it
    // is placed on the plan view and the show takes it with notice (it is
    // deleted when the pool is full). Null when refused or not taken.
    static poNetworkItem* CreateReceived(uint32_t sender, const std::function<poNetworkItem*()>& make);
    // The most network items received data may create: it makes one only
    // while the show holds fewer (see poCreationBound).
    static constexpr size_t kReceivedLimit = 1024;
    static poCreationBound& ReceivedBound();
    // A name field of an ArtPollReply: up to its first 0 byte, at most
    // maximum bytes, read as UTF-8 (as Latin-1 when it is not UTF-8).
    static wxString ReadArtNetName(const uint8_t* field, size_t maximum);
    // The MAC of an ArtPollReply of at least 207 bytes.
    static void ReadArtNetMac(const uint8_t* reply, uint32_t* macLow, uint32_t* macHigh);

    static void FillStatusImageList(wxImageList* list);

    // --- RDM devices behind another maker's Art-Net gateway ---
    // While RDM is on, the table is asked for again this often: a device
    // lives kLifetime (32 s) after the table last listed it, so two
    // requests may go unanswered before a listed device counts as lost.
    static constexpr int kTodRequestInterval = 10000;
    // Asks the device for the whole RDM device table of its first output
    // port-address (ArtTodRequest to its "IP Address" text); false when it
    // was not sent.
    bool SendArtTodRequest();
    // SendArtTodRequest of every gateway of the pool (IsRdmGateway).
    static void SendArtTodRequests();
    // Another maker's device that answers polls now and whose poll reply
    // named its output ports: the only kind of item asked for an RDM table.
    // A console, the maker's own device of an unknown model, an item of the
    // show that has not answered yet or a lost one has no table to give.
    bool IsRdmGateway() const;
    // The first output port-address the poll reply named; -1 for none.
    int GetRdmTablePortAddress() const;
    // An ArtTodData (size bytes from its start) from sender: the item with
    // that address gets a device for each UID it does not know yet, and the
    // known ones live on. Only the UIDs received whole are read. The new
    // devices join the show pool within one bulk change. Returns how many
    // devices were made; a packet that is not an ArtTodData, or that no
    // item answers for, makes none.
    static int HandleArtTodData(const uint8_t* packet, size_t size, uint32_t sender);
    // An ArtRdm from sender: its RDM message goes to the item's device with
    // its source UID and sub-device (the one awaited first); the device
    // awaited takes only the answer with the transaction number of the
    // request in flight. False when it was dropped.
    static bool HandleArtRdm(const uint8_t* packet, size_t size, uint32_t sender);
    // The gateway's RDM transport, every tick while RDM is on: one request
    // in flight, sent as ArtRdm to the port-address whose table listed the
    // device, repeated twice after 200 ms without reply. The program is the
    // controller here: each request goes from g_RdmControllerUid with the
    // next transaction number.
    void ProcessRdmQueue(int elapsed);
    // Every tick: while RDM is on, a gateway (IsRdmGateway) asks for its
    // table every kTodRequestInterval.
    void RefreshRdmTable(int elapsed);
    // A sub-device of a listed device: reached through the item, and told
    // when the item goes.
    void AddRdmSubDevice(poArtNetRdmDevice* device) { m_RdmTable.AddSubDevice(device); }
    // The port-address whose ArtTodData listed the device at index; -1.
    int GetRdmPortAddress(size_t index) const { return m_RdmTable.GetPortAddress(index); }
    bool IsRdmWaiting() const { return m_RdmTable.IsWaiting(); }
    // The index of the device with that 6-byte UID (wire order); -1 none.
    int FindRdmUid(const uint8_t* uid) const { return m_RdmTable.FindUid(uid); }
    // Takes the devices whose lifetime ran out off the list and the queue;
    // they are not deleted here, but no longer point to the item.
    void PurgeLostRdmDevices() { m_RdmTable.PurgeLost(); }
    // A device that goes away leaves the list and the request queue.
    void RemoveRdmDevice(poArtNetRdmDevice* device) { m_RdmTable.Remove(device); }
    // A device with a request to send waits in the item's queue.
    bool QueueRdmDevice(poArtNetRdmDevice* device) { return m_RdmTable.Queue(device); }
    size_t GetRdmDeviceCount() const { return m_RdmTable.GetCount(); }
    // The show objects of every RDM device the item reported.
    virtual void CollectRdmDeviceObjects(std::vector<luObjectWithProperties*>* devices) const;
    poArtNetRdmDevice* GetRdmDevice(size_t index) const { return m_RdmTable.GetDevice(index); }
    int GetRdmManufacturerId(size_t index) const { return m_RdmTable.GetManufacturerId(index); }
    int64_t GetRdmDeviceId(size_t index) const { return m_RdmTable.GetDeviceId(index); }
    const luObjectQueue& GetRdmQueue() const { return m_RdmTable.GetQueue(); }

protected:
    // A new record of the device, timed out after kSenderTimeout seconds.
    void AppendSender(uint32_t address, const wxString& text, uint32_t macLow, uint32_t macHigh);
    // Takes the address (not its text); a change tells the indexes and the
    // searches over the pools that cache what they found (senders of
    // universes).
    void AssignIpAddress(uint32_t address);
    // Takes the MAC; a change tells the indexes.
    void AssignMac(uint32_t macLow, uint32_t macHigh);
    // Writes a transition's entry to the program's log.
    void Log(const wxString& text, bool alert);
    // The addresses the item's log lines come from (its senders, else its
    // address), for the log's throttle to tell a flood's from others.
    std::vector<uint32_t> GetLogCause() const;
    // The four input and output port-addresses an ArtPollReply of at least
    // 207 bytes names (Net, Sub-Net and each port's universe).
    void ReadArtNetPortAddresses(const uint8_t* reply);
    // The name as the plan view writes it at small scales: bold, white,
    // cut with ".." to the item's width.
    void DrawName(wxGraphicsContext* gc);

    luCategoryProperty m_GenericCategory;
    poNetworkItemIdProperty m_Id;
    luStringProperty m_Name;
    poNetworkItemIpAddressProperty m_IpAddressText;
    luStringProperty m_Description;
    luStringProperty m_ItemType;
    luStringProperty m_Note;
    luStringProperty m_PartnerText;
    luCategoryProperty m_PlanViewCategory;
    luColorProperty m_Color;

    int m_Status = poITEM_STATUS_OFFLINE;
    uint32_t m_IpAddress = 0;
    uint32_t m_MacLow = 0;
    uint32_t m_MacHigh = 0;
    int m_OemCode = 0;
    int m_InputPortAddress[kArtNetPorts] = {-1, -1, -1, -1};
    int m_OutputPortAddress[kArtNetPorts] = {-1, -1, -1, -1};
    luObjectWithProperties* m_Partner = nullptr;
    int m_TickTime = 0;
    poNetworkItemSenderList m_Senders;
    uint32_t m_AnswersHeard = 0;
    // The RDM devices its gateway reported and their transport.
    poArtNetRdmTable m_RdmTable{*this};
    // Milliseconds since the table was last asked for while RDM is on.
    int m_TodRequestTime = 0;

private:
    // The text takes the stored address along (AssignIpAddress).
    friend class poNetworkItemIpAddressProperty;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poNetworkItem);
};
