#pragma once

#include "Library/Dialogs/luDialogManager.h"
#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"
#include "common/CustomProperties/Port/poPortOwner.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poVRKNodeExchange.h"
#include "common/PoltraObjects/Network/poVRKNodeRdmSequence.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "common/Socket/Node/poNodeRequestEngine.h"

#include <cstdint>
#include <functional>
#include <vector>

class poBasePortProperty;
class poNodeSender;
class luPool;
class wxGraphicsContext;
class wxMenu;
struct poUniverseOutputBlock;

// Context-menu commands of the node; "View Port" i is poID_NODE_VIEW_PORT + i.
enum
{
    poID_NODE_UPDATE_SETTINGS = 6100,
    poID_NODE_UPDATE_FIRMWARE = 6101,
    poID_NODE_REPLACE = 6103,
    poID_NODE_SAVE_TEMPLATE = 6104,
    poID_NODE_LOAD_TEMPLATE = 6105,
    poID_NODE_DUPLICATE = 6106,
    poID_NODE_PARTIALLY_SAVE = 6107,
    poID_NODE_SET_IP_ADDRESS = 6108,
    poID_NODE_VIEW_PORT = 6109,
};

// Whole-node port settings that the network-item wizard offers (bits of
// the node's port macro capabilities).
enum
{
    poPORT_MACRO_ALL_DISABLED = 1,
    poPORT_MACRO_ALL_INPUT = 2,
    poPORT_MACRO_ALL_OUTPUT = 4,
    poPORT_MACRO_HALF_AND_HALF = 8,
};

// Node settings a model hides from the grid (HideNodeSettings). A hidden
// "ID" is not saved either: the model has no node ID.
enum
{
    poHIDE_ID = 1,
    poHIDE_LOCK = 2,
    poHIDE_BACKLIGHT = 4,
    poHIDE_GENERATION = 8,
    // Hidden, with the value 0, which is none of its choices: no backlight.
    poHIDE_BACKLIGHT_OFF = 16,
};

// RDM control modes of NODE_OP_RDM_CONTROL.
enum
{
    poRDM_CONTROL_OFF = 0,
    poRDM_CONTROL_ON = 1,
    poRDM_CONTROL_FULL_DISCOVERY = 3,
    poRDM_CONTROL_ADDITIONAL_DISCOVERY = 4,
};

// The answers of the difference dialog (the stock ids of its buttons).
enum
{
    poNODE_ANSWER_PROGRAM = 2,
    poNODE_ANSWER_READ = 8,
    poNODE_ANSWER_DISMISS = 16,
    poNODE_ANSWER_PROGRAM_ALL = 240,
};

// Window ids of the node's modeless dialogs.
enum
{
    poNODE_DIALOG_PASSWORD = 0,
    poNODE_DIALOG_DIFFERENCE = 1,
    poNODE_DIALOG_NOTICE = 2,
};

// One of the maker's nodes: a network item that speaks the node protocol.
// It adds the node's own settings (firmware text, lock, backlight,
// generation), its ports (properties of the category "Port"), a request
// engine and the exchanges that bring the device and the show together
// (poVRKNodeExchange, which the node owns and drives; the node keeps the
// answer handlers and message builders that the models replace). RDM
// requests travel beside an exchange's request and never replace it.
//
// Requests go to the node sender installed with SetNodeSender (the
// node-protocol socket); time comes only from OnTick. GUI thread only.
class poVRKNode : public poNetworkItem, public poPortOwner
{
public:
    static constexpr int kEchoCount = 500;
    static constexpr int kEchoWait = 1000;
    // The RDM sequence's timings and cursor values (poVRKNodeRdmSequence).
    static constexpr int kRdmRefreshInterval = poVRKNodeRdmSequence::kRefreshInterval;
    static constexpr int kRdmRefreshAfterControl = poVRKNodeRdmSequence::kRefreshAfterControl;
    static constexpr int kRdmHoldOff = poVRKNodeRdmSequence::kHoldOff;
    static constexpr int kNoRdmPort = poVRKNodeRdmSequence::kNoPort;
    static constexpr int kSingleRdmPort = poVRKNodeRdmSequence::kSinglePort;
    // The level source of a port that fixture parameters patched straight
    // to it feed.
    static constexpr int kFixtureLevelSource = 3;

    poVRKNode();
    ~poVRKNode() override;

    // Where every node sends its requests (not owned; null sends nothing).
    static void SetNodeSender(poNodeSender* sender);
    static poNodeSender* GetNodeSender();
    // The clock of the connection test in milliseconds (tests replace it;
    // null restores the system's).
    static void SetClock(std::function<int64_t()> clock);

    // --- Network item ---
    bool SpeaksNodeProtocol() const override { return true; }
    void OnTick(int milliseconds) override;
    void UpdateStatus() override;
    void OnDetectedNew() override;
    void OnDetectedKnown() override;
    void OnLost() override;
    void OnBack() override;
    void OnPropertyChanged(const wxString& key) override;
    // Takes the saved generation before the ports read their settings.
    void LoadFromXml(wxXmlNode* objectElement) override;
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenuCommand(wxCommandEvent& command, wxWindow* window) override;
    // The port summary in the plan view's detail box.
    void GetExtraInfo(wxGraphicsContext* gc, float scale) override;

    // --- Commands ---
    // A copy of the node with its settings, named Name + " (Copy)", added
    // to the show pool; null when no item of its type can be made.
    poVRKNode* Duplicate();
    // Takes the settings of another node as the merge form of a node
    // template carries them (its own, its ports' and its name), not its
    // identity on the network nor its firmware generation.
    void TakeSettingsFrom(poVRKNode* from);
    // Replaces the node by one of another type chosen in the wizard,
    // carrying name, ID, place, colour, note and the ports in use; false
    // when the wizard was cancelled.
    bool ReplaceNode(wxWindow* window);
    // "Update Network Items": programs every node of the pool that has
    // unsent changes.
    static void UpdateNetworkItems(luPool* pool);
    // The number in a firmware text ("V 2.07" gives 207): the text after
    // its last blank without dots and trailing non-digits, read by its
    // leading digits; -1 when it holds no number.
    static int FirmwareNumber(const wxString& version);
    // "View Output" is offered from this firmware number on.
    static constexpr int kViewOutputFirmware = 207;
    // The firmware files' key: "Item Type" from its 12th character up to
    // the first blank, in lower case.
    virtual wxString GetModelKey() const;
    // 1 when the node never reported a firmware or its key is listed,
    // otherwise -1.
    int CanUpdateFirmware(const wxArrayString& modelKeys) const;
    // The universe token of a port configuration string ("s1", "a1f" or
    // "a32" for Art-Net 31, "n3"), which a configuration string reads back
    // as the same universe; empty for an unknown type.
    static wxString FormatUniverseToken(int number, int type);
    wxArrayString GetPortMacroChoices() const;
    // Sets the ports to a whole-node setting; the models know their ports.
    virtual void ApplyPortMacro(int macro, int firstUniverse, int universeType);
    // One line per port: its label, its alias in brackets when it has one,
    // ": " and the port's summary.
    virtual wxArrayString GetPortSummary() const;

    // --- Ports ---
    // Adds a port property of that kind (poPORT_KIND_...) after the "Port"
    // category and rebuilds the table; name is the port's fixed name
    // (wxPG_LABEL: the label).
    poBasePortProperty* AddPort(const wxString& label, int kind = 2, const wxString& name = wxPG_LABEL);
    // Bidirectional (or kind) ports "Port first" ... "Port first+count-1".
    void AddNumberedPorts(int count, int kind = 2, int first = 1);
    // The ports of the category "Port" in order (a model may table others).
    virtual void CreatePortTable();
    int GetPortCount() const { return static_cast<int>(m_Ports.size()); }
    // Null for an index out of range.
    poBasePortProperty* GetPort(int index) const
    {
        return index >= 0 && index < GetPortCount() ? m_Ports[static_cast<size_t>(index)] : nullptr;
    }
    // The node's answer allows the Orbalis port mode: every port follows.
    void SetOrbalisCapable(bool capable);
    bool IsOrbalisCapable() const { return m_OrbalisCapable; }
    // A port view asks the node for the port's live levels while it shows.
    // Views are counted: true is one view more, false one fewer, and the
    // port asks while any view is left (two views of a port, one closes).
    void SetPortViewed(int portIndex, bool viewed);
    bool IsPortViewed(int portIndex) const;
    // A port view closed.
    void DetachPortCanvas(int portIndex) { SetPortViewed(portIndex, false); }
    // A level of a fixture parameter patched straight to the port (channel
    // 0..511, level 0..255, -1 releases the channel).
    void SetPortLevel(int channel, int level, int portIndex);
    // Makes a take-over levels message the port's: writes the index the
    // node knows the port by into byte 8. False when the node takes no
    // levels for that port (the message is then not sent).
    virtual bool PrepareDmxMessage(int portIndex, uint8_t* message);
    // A universe's output changed: every port takes the levels of the
    // universes it outputs.
    virtual void SetUniverseOutput(const poUniverseOutputBlock& block);
    // What a universe hands over when its output changed: every port of a
    // node whose settings name the universe takes the block.
    static void HandUniverseOutput(const poUniverseOutputBlock& block);
    // How the node's ports use the universe: the first port's relation
    // that is not none (poPORT_RELATION_...), 0 when no port uses it.
    virtual int CheckPorts(int universeNumber, int universeType) const;

    // --- Requests and answers ---
    // Frames and sends a request to the node's address; see the engine.
    bool SendRequest(uint8_t* message, size_t length, int timeout = poNodeRequestEngine::kTimeout);
    // What the node's ports send goes out as the node's requests.
    bool SendPortRequest(uint8_t* message, size_t length) override { return SendRequest(message, length); }
    uint32_t GetPortOwnerId() const override { return GetId(); }
    uint32_t GetPortOwnerAddress() const override { return GetIpAddress(); }
    // Every node-protocol answer that the socket assigns to this node.
    virtual void HandleReply(const uint8_t* answer, size_t length, uint32_t sender);

    // --- What the program awaits from the node (the socket hands these
    // first in a flood) ---
    // Held while a command of the technician's runs: a read or verify it
    // begins is the technician's (a programming, a password change and a
    // connection test always are).
    class TechnicianCommand
    {
    public:
        TechnicianCommand() { ++s_Depth; }
        ~TechnicianCommand() { --s_Depth; }
        TechnicianCommand(const TechnicianCommand&) = delete;
        TechnicianCommand& operator=(const TechnicianCommand&) = delete;
        static bool IsRunning() { return s_Depth > 0; }

    private:
        static int s_Depth;
    };
    // A request is in flight: one of a running exchange, or RDM requests
    // sent lately and not all answered.
    bool AwaitsAnswer() const;
    // A request of an exchange the technician asked is in flight, or an RDM
    // request they asked through one of its ports (for as long as the
    // port's transport awaits it, within kRdmAwaitMilliseconds of the
    // node's last RDM request).
    bool AwaitsCommandedAnswer() const;
    // Whether a datagram from the node answers something the program asked:
    // the kept request (or a late copy of the one before it), an RDM
    // request, the take-over's levels or live levels, or the poll. A
    // node that sends anything else while awaited loses its place in a
    // flood. Call before HandleReply.
    bool IsAnswer(const uint8_t* answer, size_t length) const;
    // Makes the node show itself; sent beside any running exchange.
    void SendIdentify();
    // RDM control (mode 0 off, 1 on, 3 full, 4 additional discovery) of one
    // port; nothing for a port outside the table, or for a mode other
    // than 0 while RDM is off program-wide.
    void SendRdmControl(int mode, int portIndex) { m_RdmSequence.SendControl(mode, portIndex); }
    void SendRdmDeviceListRequest(int portIndex) { m_RdmSequence.SendDeviceListRequest(portIndex); }

    // --- RDM sequences: control messages and device-table refreshes walk
    // the RDM-capable output ports one answer at a time (see
    // poVRKNodeRdmSequence) ---
    // The next port after the index whose RDM mode is on and that is an
    // output; -1 when none (-2 stays -2: a single-port request).
    int FindNextRdmPort(int after) const { return m_RdmSequence.FindNextPort(after); }
    // Switch RDM on or off port by port; false when the address is not on
    // one of the host's networks.
    bool EnableRdm() { return m_RdmSequence.StartControlWalk(poRDM_CONTROL_ON); }
    bool DisableRdm() { return m_RdmSequence.StartControlWalk(poRDM_CONTROL_OFF); }
    // Full (flush) or additional discovery on every RDM port; false when
    // nothing went out.
    bool StartRdmDiscovery(bool flush) { return m_RdmSequence.StartDiscovery(flush); }
    // One port only, no continuation.
    void SendPortRdmControl(int mode, int portIndex) { m_RdmSequence.SendPortControl(mode, portIndex); }
    // Asks the first port with RDM control for its device table; the
    // answers walk on. Runs every 15 s from the tick.
    void RefreshRdmDevices() { m_RdmSequence.RefreshDevices(); }
    void EndRdmSequence() { m_RdmSequence.End(); }
    int GetRdmPortCursor() const { return m_RdmSequence.GetPortCursor(); }
    int GetRdmControlMode() const { return m_RdmSequence.GetControlMode(); }
    int GetRdmRefreshTime() const { return m_RdmSequence.GetRefreshTime(); }
    // What each port keeps about RDM: the control mode last sent, whether
    // the node reported RDM on, and the wait after a refusal.
    int GetPortRdmControlMode(int portIndex) const;
    bool IsPortRdmOn(int portIndex) const;
    int GetPortRdmHoldOff(int portIndex) const;
    // The RDM devices found behind the ports (the show pool owns them).
    void AddRdmDevice(luObjectWithProperties* device);
    void RemoveRdmDevice(luObjectWithProperties* device);
    luPool& GetRdmDevices() { return *m_RdmDevices; }
    void CollectRdmDeviceObjects(std::vector<luObjectWithProperties*>* devices) const override;
    void ClearRdmDevices();
    void PurgeLostRdmDevices();

    // --- Exchanges ---
    virtual void ReadConfiguration();
    virtual void VerifyConfiguration();
    virtual void ProgramConfiguration();
    virtual void ChangePassword(const wxString& oldPassword, const wxString& newPassword);
    void StartConnectionTest();

    // --- Node information ---
    virtual bool CompareNodeInfo(const uint8_t* answer, size_t length);
    virtual void ApplyNodeInfo(const uint8_t* answer, size_t length);
    // The node-information form the show holds.
    poNodeProtocol::NodeInfo BuildNodeInfo() const;

    // --- State (tests and views) ---
    int GetPendingKind() const { return m_Exchange.GetKind(); }
    int GetStep() const { return m_Exchange.GetStep(); }
    int GetPortIndex() const { return m_Exchange.GetPortIndex(); }
    bool HasUnsentChanges() const { return m_UnsentChanges; }
    void SetUnsentChanges(bool changed) { m_UnsentChanges = changed; }
    bool IsRdmOn() const { return m_RdmOn; }
    int GetGeneration() const { return static_cast<int>(m_Generation.GetValue()); }
    void SetGeneration(int generation);
    wxString GetSoftwareVersion() const { return m_SoftwareVersion.GetValue(); }
    bool GetLock() const { return m_Lock.GetValue(); }
    void SetLock(bool locked) { m_Lock.SetValue(locked); }
    int GetBacklight() const { return m_Backlight.GetValue(); }
    void SetBacklight(int value) { m_Backlight.SetValue(value); }
    luBoolProperty& GetLockProperty() { return m_Lock; }
    luEnumProperty& GetBacklightProperty() { return m_Backlight; }
    const poNodeRequestEngine& GetEngine() const { return m_Engine; }
    luDialogManager& GetDialogs() { return m_Dialogs; }
    bool IsMismatchPending() const { return m_Exchange.IsMismatchPending(); }
    bool IsDismissed() const { return m_Exchange.IsDismissed(); }
    int GetEchoSent() const { return m_Exchange.GetEchoSent(); }
    int GetEchoReceived() const { return m_Exchange.GetEchoReceived(); }
    // The text of the last notice (id 2) the node showed.
    const wxString& GetLastNotice() const { return m_LastNotice; }

    // What the firmware updater last read from the device's query reply
    // (written only by poUpdateSocket; 0 in a new node): its device number
    // (0: none), network mask, gateway (numeric form) and platform code.
    uint16_t m_UpdateDeviceNumber = 0;
    uint32_t m_UpdateMask = 0;
    uint32_t m_UpdateGateway = 0;
    uint16_t m_UpdatePlatform = 0;
    void SetSoftwareVersion(const wxString& version) { m_SoftwareVersion.SetValue(version); }

protected:
    // The exchange calls the answer handlers, message builders and endings
    // below, and reads the engine, dialogs and settings.
    friend class poVRKNodeExchange;

    // Answer handlers by exchange.
    virtual void OnGenericReply(const uint8_t* answer, size_t length, uint32_t sender);
    virtual void OnReadReply(const uint8_t* answer, size_t length);
    virtual void OnVerifyReply(const uint8_t* answer, size_t length);
    // The exchange's shared steps, for the models' handlers (see
    // poVRKNodeExchange).
    void OnReadBackReply(const uint8_t* answer, size_t length, bool verify)
    {
        m_Exchange.OnReadBackReply(answer, length, verify);
    }
    void OnSplitReadBackReply(const uint8_t* answer, size_t length, bool verify, int requests,
                              int (*portOf)(int), bool strictTypes)
    {
        m_Exchange.OnSplitReadBackReply(answer, length, verify, requests, portOf, strictTypes);
    }
    bool DeferReadBack(int kind) { return m_Exchange.DeferReadBack(kind); }
    void FinishVerify(bool equal, bool endedByTimeout) { m_Exchange.FinishVerify(equal, endedByTimeout); }
    void ProgramNextPort() { m_Exchange.ProgramNextPort(); }
    // The RDM and Orbalis capabilities of a node-information answer.
    void ApplyCapabilities(int capabilities);
    // The node reports RDM on or off: the ports' RDM modes follow.
    void ApplyRdmCapability(bool on);
    // A port that took a first-generation answer lowered itself to
    // generation 1: the node follows.
    void FollowPortGeneration(const poBasePortProperty* port);
    virtual void OnProgramReply(const uint8_t* answer, size_t length);
    virtual void OnPasswordReply(const uint8_t* answer, size_t length);
    virtual void OnRdmReply(const uint8_t* answer, size_t length);
    virtual void OnConnectionTestReply(const uint8_t* answer, size_t length);
    virtual void OnPortData(const uint8_t* answer, size_t length, uint32_t sender);
    // A node-protocol poll reply, and answers nothing else takes.
    virtual void OnNodePollReply(const uint8_t*, size_t) {}
    virtual void OnUnknownReply(const uint8_t*, size_t) {}

    // Message builders.
    virtual void SendWriteConfig();
    virtual void SendReadPort(int portIndex);
    virtual void SendReadSoftpatch(int portIndex, int block);
    virtual void SendPortConfig(int portIndex);
    virtual void SendSoftpatchBlock(int portIndex, int block);
    // The same requests under the number the node knows the port by (models
    // whose wire numbers differ from the port index).
    void SendReadPortAs(int wirePort, int typeByte);
    void SendPortConfigAs(int portIndex, int wirePort);
    void SendSoftpatchBlockAs(int portIndex, int wirePort, int block);
    virtual bool ShouldRetryOnTimeout() const { return true; }

    // Hides the node settings (poHIDE_...) a model does not have.
    void HideNodeSettings(int settings);
    // After an exchange: RDM on again, port by port, when the node offers
    // it (and, unless told otherwise, RDM is not disabled program-wide).
    void SwitchRdmOnAgain(bool followRdmMode) { m_RdmSequence.SwitchOnAgain(followRdmMode); }

    // A notice (id 2) in a modeless dialog.
    void ShowNotice(const wxString& message, const wxString& caption);

    luCategoryProperty m_NodeInfoCategory;
    luStringProperty m_SoftwareVersion;
    luBoolProperty m_Lock;
    luUIntProperty m_Generation;
    luEnumProperty m_Backlight;
    // The model has no backlight: the setting stays 0.
    bool m_BacklightOff = false;
    luCategoryProperty m_PortCategory;

    std::vector<poBasePortProperty*> m_OwnedPorts;
    std::vector<poBasePortProperty*> m_Ports;
    // The views of each port, by port index.
    std::vector<int> m_PortViewers;
    int m_PortMacroCapabilities = poPORT_MACRO_ALL_DISABLED | poPORT_MACRO_ALL_INPUT |
                                  poPORT_MACRO_ALL_OUTPUT | poPORT_MACRO_HALF_AND_HALF;

    poNodeRequestEngine m_Engine;
    poVRKNodeExchange m_Exchange;
    // GetAnswersHeard when the request the engine keeps went out: the node
    // answered something since when the count moved on.
    uint32_t m_HeardAtRequest = 0;

    bool m_UnsentChanges = false;
    bool m_OrbalisCapable = false;
    bool m_RdmOn = false;
    poVRKNodeRdmSequence m_RdmSequence;
    luPool* m_RdmDevices;
    luDialogManager m_Dialogs;
    wxString m_LastNotice;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode);
};
