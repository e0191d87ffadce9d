#pragma once

#include "Library/Hooks/luHook.h"
#include "Library/PropertyGridBaseClasses/luMultiProperty.h"
#include "common/CustomProperties/Port/poPortUniverse.h"
#include "common/RDM/poRdmDeviceTable.h"
#include "common/RDM/poRdmTransportQueue.h"

#include <wx/propgrid/property.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class poPortRdmDevice;
class poUniverse;
class luPropertyGrid;
struct poUniverseOutputBlock;

// Kinds of node port (m_PortKind); the node copies settings between ports
// of one kind.
enum
{
    poPORT_KIND_INPUT = 0,
    poPORT_KIND_OUTPUT = 1,
    poPORT_KIND_BIDIRECTIONAL = 2,
};

// How a port uses a universe (GetUniverseRelation).
enum
{
    poPORT_RELATION_NONE = 0,
    poPORT_RELATION_INPUT = 1,
    poPORT_RELATION_BACKUP_INPUT = 2,
    poPORT_RELATION_SINGLE_OUTPUT = 3,
    poPORT_RELATION_MULTI_OUTPUT = 4,
};

// A DMX port of one of the maker's nodes: a composite property of the
// node's "Port" category (one grid row with child rows, saved with the
// node) and at once the data model of the physical port. The node builds
// the port's configuration message from it, compares its read-back with
// it, and sends its take-over levels and RDM traffic through it.
//
// The base holds what every port class shares: the 16-bit universe code of
// the node protocol and the universe rows of the grid, the packing of the
// softpatch arrays into blocks, the four level sources with their merge
// for the take-over thread, the monitor universe of the port's live levels
// and the RDM transport (one request at a time, driven by ticks).
//
// Every reader of a node answer takes the bytes and their count and reads
// no field beyond the count. GUI thread only: the take-over thread sends
// the merged levels from a copy the GUI thread publishes (poTakeOverFeed).
// What the undo copy of every port holds.
struct poPortCopy : public luValueCopy
{
    wxString m_PortName;
    wxString m_Alias;
    int m_Generation = 1;
};

class poBasePortProperty : public luMultiProperty
{
public:
    static constexpr int kChannels = 512;
    static constexpr int kMaskBytes = 64;
    static constexpr int kNoSource = 512;
    static constexpr int kFixedLevelFlag = 0x200;
    static constexpr int kLevelSources = 4;

    // Port-configuration message (from byte 8).
    static constexpr size_t kPortIndexOffset = 8;
    static constexpr size_t kPortTypeOffset = 9;
    static constexpr int kDisabledLength = 10;
    static constexpr int kInputLength = 14;
    static constexpr int kInputLengthGeneration3 = 22;
    static constexpr int kOrbalisLength = 14;
    static constexpr int kOutputLength = 160;
    // A first-generation output answer lacks the resend and hold fields.
    static constexpr int kOutputLengthGeneration1 = 156;
    static constexpr size_t kMergeCodesOffset = 28;
    // Softpatch block messages.
    static constexpr size_t kBlockNumberOffset = 9;
    static constexpr size_t kBlockDataOffset = 10;
    static constexpr size_t kBlockMessageSize = 522;
    // Take-over and port-levels messages.
    static constexpr size_t kTakeOverLevelsOffset = 12;
    static constexpr size_t kTakeOverMaskOffset = 524;
    static constexpr size_t kTakeOverSize = 588;
    static constexpr size_t kPortLevelsSize = 602;
    // RDM.
    static constexpr size_t kRdmPacketSize = 266;
    static constexpr size_t kRdmMessageOffset = 10;
    static constexpr size_t kRdmDeviceEntrySize = 8;
    static constexpr int kRdmReplyTimeout = 200;
    static constexpr int kRdmRetries = 2;
    static constexpr int kRdmListHoldOff = 1000;
    static constexpr int kRdmBusyHoldOff = 100;

    poBasePortProperty();
    ~poBasePortProperty() override;

    // --- Port-configuration message ---
    virtual bool MatchesPortConfig(const uint8_t* answer, size_t length);
    // False when the answer cannot be used (too short for its layout, or
    // not a layout this port reads); the port is then unchanged.
    virtual bool ReadPortConfig(const uint8_t* answer, size_t length);
    // Fills bytes 6..length-1 (every byte of the layout, unused ones 0)
    // and returns the length, 0 when the port writes nothing.
    virtual int WritePortConfig(int portIndex, uint8_t* message) const;

    // The input layout (byte 9 = 1) with the wire mode; 22 bytes with the
    // priority on generation 3, else 14. Every byte is written.
    static int WriteInputLayout(uint8_t* message, int portIndex, int wireMode, const poPortUniverse& universe,
                                int priority, int generation);
    // Compares an input answer (byte 9 not looked at); false for one
    // shorter than 14 bytes.
    static bool MatchesInputLayout(const uint8_t* answer, size_t length, int wireMode,
                                   const poPortUniverse& universe, int priority);
    // Priority help and choices of the input rows.
    static wxPGProperty* NewPriorityRow(int priority);
    // A priority row's value: 100 for the choice, a typed number clamped
    // to 0..255, 0 for a word.
    static int ReadPriorityRow(wxPGProperty* row);

    virtual bool IsSoftpatch() const { return false; }
    virtual bool CanViewOutput() const { return m_ViewOutput; }
    // The output ports copy the merged levels and mask into a take-over
    // message and keep them as the frame last sent.
    virtual void FillTakeOverData(uint8_t* message);
    virtual void ApplyUniverseLevels(const poUniverseOutputBlock& block);
    virtual int* GetPrimaryChannels() { return nullptr; }
    virtual int* GetSecondaryChannels() { return nullptr; }
    virtual int* GetTertiaryChannels() { return nullptr; }
    virtual int* GetMergeModes() { return nullptr; }
    virtual bool IsEnabled() const { return true; }
    virtual wxString GetConfigString() const { return wxString(); }
    // Sets the port from its short configuration string; false for a text
    // the port cannot take (or a port without one).
    virtual bool SetConfigString(const wxString&) { return false; }
    // Takes every setting of a port of the same kind, through the port's
    // own element, which carries all the port sends; false for a port of
    // another kind.
    bool CopySettingsFrom(poBasePortProperty* other);
    virtual int GetUniverseRelation(int number, int type) const;
    virtual poUniverse* GetSourceUniverse(int index) const;
    virtual bool IsOutput() const { return false; }
    wxString GetAlias() const { return m_Alias; }
    // Appends every universe setting of the port (set or not).
    virtual void GetUniverses(std::vector<poPortUniverse>& universes) const;

    // --- Universe code (16 bits) and universe rows ---
    static uint16_t EncodeUniverse(int type, int number);
    static void EncodeUniverse(uint8_t* field, int type, int number);
    static poPortUniverse DecodeUniverse(uint16_t code);
    static bool MatchesUniverseCode(uint16_t code, int type, int number);
    // "- None" and one choice per universe of the show.
    static void FillUniverseChoices(wxPGChoices& choices);
    static int FindUniverseChoice(int number, int type, const wxPGChoices& choices);
    static void SetUniverseChoiceValue(wxPGProperty* row, int number, int type);
    static void CompareUniverseChild(wxPGProperty* portRow, wxPGProperty* child, int number, int type);
    static wxString GetUniverseLongName(int number, int type);
    // Appends a child row under a port row, in the grid when the port row
    // is in one.
    static void AppendChildRow(wxPGProperty* parent, wxPGProperty* child);
    // The child row of that name under a port row, or null.
    static wxPGProperty* FindRow(wxPGProperty* portRow, const wxString& name);
    // The help text of every universe row.
    static wxString UniverseHelp();
    // Shows a refused universe's reason to the user (grid edits).
    void ReportRefusal();
    static wxString GetUniverseDisplayName(int number, int type);
    // The universe as a configuration string names it, so that the string
    // reads back as the same universe (poUniverseRef::GetConfigText).
    static wxString GetUniverseConfigText(int number, int type);
    // The universe-from-text step: parses a designation into the reference
    // and keeps the node's universe registrations in step. A universe the
    // port-configuration message cannot carry (Art-Net above 255, Brevant
    // outside 1..256, sACN above 64767) is refused: the reference stays,
    // the reason is in GetLastRefusal, false returned.
    // A text that designates nothing sets no universe.
    bool SetUniverseFromText(const wxString& text, poPortUniverse& reference);
    bool SetUniverseFromGrid(wxPGProperty* row, poPortUniverse& reference);
    // Whether every universe text of items from first on would be taken,
    // checked before a configuration string sets anything so that a refused
    // one leaves the port and the show's universes as they were; the reason
    // of the refusal is kept.
    bool AcceptsUniverseTexts(const wxArrayString& items, size_t first);
    // Why the last universe text was refused; empty after one taken.
    const wxString& GetLastRefusal() const { return m_LastRefusal; }
    // With several ports selected the grid hands one edited row to each
    // port in turn, after the port before has shown its own settings in it
    // (and a refused entry there has put its old value back): every port
    // after the first takes what the user entered, not what the row shows.
    void TakeEntry(wxPGProperty* row, const luProperty* previous);
    // Registers the owner node with every universe the ports of the node
    // name and takes it off those that no port names any more; universes
    // named but missing are created. Runs after every change of settings.
    void SyncUniverseRegistrations();
    // Asks again, as the node's reply did, for the universes the port
    // names that received data's bound refused (poPortUniversesWaiting).
    void RetryRefusedUniverses();

    // --- Merge codes and flex word ---
    static void PackMergeCodes(uint8_t* message, const int* mergeModes);
    static void UnpackMergeCodes(const uint8_t* message, int* mergeModes);
    static bool MatchesMergeCodes(const uint8_t* message, const int* mergeModes);
    // 0 for a flex mode outside 0..3.
    static uint16_t EncodeFlexField(int flexMode, int flexChannel);
    // False (and nothing changed) for a word that names no flex mode.
    static bool DecodeFlexField(uint16_t word, int* flexMode, int* flexChannel);
    static bool MatchesFlexField(uint16_t word, int flexMode, int flexChannel);

    // --- Softpatch blocks ---
    static uint8_t PackSourcePairByte(const int* primary, const int* secondary, int streamIndex);
    static void UnpackSourcePairByte(int* primary, int* secondary, int streamIndex, uint8_t byte);
    static uint8_t PackChannelWordByte(const int* primary, const int* secondary, const int* tertiary,
                                       const int* mergeModes, int streamIndex);
    static void UnpackChannelWordByte(int* primary, int* secondary, int* tertiary, int* mergeModes,
                                      int streamIndex, uint8_t byte);
    // True when the block number belongs to the generation's stream
    // (0-2 up to generation 2, 11-14 on generation 3).
    static bool IsBlockOfGeneration(int blockNumber, int generation);
    // Packs the block named by byte 9 into bytes 10-521 and writes the
    // opcode; false (nothing written) for a port without arrays or a
    // block the generation does not have.
    bool BuildSoftpatchBlock(uint8_t* message, int generation);
    bool ApplySoftpatchBlock(const uint8_t* answer, size_t length, int generation);
    bool MatchesSoftpatchBlock(const uint8_t* answer, size_t length, int generation);

    // --- Levels ---
    // Nothing for a channel, level or source out of range.
    void SetChannelLevel(int channel, int level, int source);
    // The same write for a caller that already holds a channel 0..511, a
    // level -1..255 and a source 0..3: no checks, no call (a big show's
    // tick writes tens of thousands of levels, see bench_fixtures).
    void SetHeldChannelLevel(int channel, int level, int source)
    {
        const uint8_t bit = static_cast<uint8_t>(1u << (channel % 8));
        if (level == -1)
        {
            m_SourceMasks[source][channel / 8] &= static_cast<uint8_t>(~bit);
            m_SourceLevels[source][channel] = 0;
            return;
        }
        m_SourceMasks[source][channel / 8] |= bit;
        m_SourceLevels[source][channel] = static_cast<uint8_t>(level);
    }
    // Every channel of one source at once, as SetChannelLevel would set
    // each: level[c] where controlled[c] is not 0, else none.
    void SetSourceLevels(int source, const uint8_t* controlled, const uint8_t* levels);
    void MergeLevelSources();
    bool HasLevelsChanged();
    bool HasSourceLevels() const;
    // A NODE_OP_PORT_DATA answer; false when it is too short or the port
    // is no output.
    bool HandlePortLevels(const uint8_t* answer, size_t length, uint32_t sender);
    poUniverse* GetMonitor() const { return m_Monitor; }
    uint32_t GetMonitorSource(int index) const;
    const uint8_t* GetTakeOverLevels() const { return m_TakeOverLevels; }
    const uint8_t* GetTakeOverMask() const { return m_TakeOverMask; }

    // --- RDM transport ---
    // Creates the device of a new table entry (8 bytes: UID, two values)
    // behind this port and adds it to the show; null creates none. The
    // RDM device code installs it.
    static luHook<poPortRdmDevice*(poBasePortProperty* port, int portIndex, const uint8_t* entry)>
        s_CreateRdmDevice;
    // Set when a device table brought a new device.
    static bool s_RdmDevicesFound;
    // Counts the changes of any port's universe settings (each pass of
    // SyncUniverseRegistrations), so lookups by universe know to rebuild.
    static unsigned s_UniverseSettingsChanges;

    // A device-table answer; false when it is too short for its header.
    // Entries beyond the received bytes are not read.
    bool HandleRdmDeviceList(const uint8_t* answer, size_t length);
    // An RDM packet answer; false when it is too short for the message
    // header.
    bool HandleRdmPacket(const uint8_t* answer, size_t length);
    // The port's RDM transport, every tick while RDM is on: one request in
    // flight (poRdmTransportQueue), none while the node's hold-off runs.
    void ProcessRdmQueue(int elapsed);
    // A request record (256 bytes) as a node packet: the whole message and
    // its checksum, the rest of the packet 0.
    void SendRdmPacket(const uint8_t* request, int portIndex);
    int FindRdmDevice(const uint8_t* uid) const;
    void ClearRdmDevices();
    void PurgeLostRdmDevices();
    void RemoveRdmDevice(poPortRdmDevice* device);
    // A sub-device reached through this port. The node's table lists root
    // devices only; a listed root renews the sub-devices of its UID.
    void AddRdmSubDevice(poPortRdmDevice* device);
    // A device waits for a request slot (its own tick puts it here).
    bool QueueRdmDevice(poPortRdmDevice* device);
    // The node's busy answer.
    void SetRdmHoldOff(int milliseconds) { m_RdmHoldOff = milliseconds; }
    int GetRdmHoldOff() const { return m_RdmHoldOff; }
    size_t GetRdmDeviceCount() const { return m_RdmDevices.GetRootCount(); }
    size_t GetRdmSubDeviceCount() const { return m_RdmDevices.GetSubCount(); }
    poPortRdmDevice* GetRdmDevice(size_t index) const;
    bool IsRdmWaiting() const { return m_RdmTransport.IsWaiting(); }
    // The request in flight is one the technician asked for.
    bool AwaitsTechniciansRdm() const;
    uint8_t GetRdmSequence() const { return m_RdmSequence; }

    // --- Node-set members ---
    int GetGeneration() const { return m_Generation; }
    virtual void SetGeneration(int generation) { m_Generation = generation; }
    int GetRdmMode() const { return m_RdmMode; }
    void SetRdmMode(int mode) { m_RdmMode = mode; }
    int GetRdmCommand() const { return m_RdmCommand; }
    void SetRdmCommand(int command) { m_RdmCommand = command; }
    bool GetOrbalisOption() const { return m_OrbalisSupported; }
    void SetOrbalisOption(bool on) { m_OrbalisSupported = on; }
    bool IsRdmActive() const { return m_RdmActive; }
    void SetRdmActive(bool active) { m_RdmActive = active; }
    int GetPortKind() const { return m_PortKind; }
    bool m_LiveLevelsWanted = false;

    // --- luProperty ---
    // A port has no single value: its settings go through its own element,
    // short string and child rows, and ports are never sorted by value.
    void SetVariant(const wxVariant&, int = 0) override {}
    wxVariant GetVariant() const override { return wxVariant(); }
    int Compare(const luProperty*) const override { return 0; }

    // --- Grid edits ---
    // The port row takes a short string, the "Alias" row the alias and
    // every other child row the one setting it shows; the rows then show
    // the port anew.
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    // Shows the port's settings in its row and child rows.
    virtual void RefreshChildren(wxPGProperty*) const {}

    wxString m_PortName;
    wxString m_Alias;

protected:
    // The address of the node that owns the port (0 when unknown): what its
    // replies name is counted for it (poReceivedUniverseScope).
    uint32_t GetOwnerAddress() const;
    // Takes an edit of a child row other than "Alias".
    virtual void SetFromChildRow(const wxString&, wxPGProperty*) {}
    // Shows the settings a short string typed in the port row has set.
    virtual void ShowConfigStringEntry(wxPGProperty* portRow) const { RefreshChildren(portRow); }
    // The port's label, with its alias in brackets when it has one.
    wxString GetRowLabel() const;
    // A new port row showing the port, appended to the grid when there is
    // one.
    wxPGProperty* AppendPortRow(luPropertyGrid* grid, const wxString& help);
    // The port element in a "Port" element, with the alias when there is
    // one.
    wxXmlNode* AddPortElement(wxXmlNode* categoryElement) const;
    // Undo: name, alias and generation.
    void ClonePortValues(poPortCopy& copy) const;
    void RestorePortValues(const poPortCopy& copy);
    // Bytes 6..9 of a port-configuration message: opcode and port index.
    static void WritePortConfigHeader(uint8_t* message, int portIndex);
    // The owner node's own sending of a message of the port (RDM packets);
    // false when the owner is no node.
    bool SendToNode(uint8_t* message, size_t length);
    // Finds the port element of this port in a "Port" element: the first
    // child named by the port's fixed XML name.
    wxXmlNode* FindPortElement(wxXmlNode* categoryElement) const;
    // The XML name of the port element: made from the property's name,
    // which nodes give untranslated.
    wxString GetPortElementName() const;
    // Init of luProperty; name is the port's fixed name (wxPG_LABEL: the
    // label), from which its XML element is named.
    void InitPortProperty(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                          unsigned flags);

    int m_Generation = 1;
    int m_RdmMode = -1;
    int m_RdmCommand = 0;
    bool m_OrbalisSupported = false;
    bool m_ViewOutput = false;
    uint8_t m_TakeOverMask[kMaskBytes] = {};
    uint8_t m_SentMask[kMaskBytes] = {};
    uint8_t m_TakeOverLevels[kChannels] = {};
    uint8_t m_SentLevels[kChannels] = {};
    int m_PortKind = poPORT_KIND_OUTPUT;
    uint8_t m_SourceMasks[kLevelSources][kMaskBytes] = {};
    uint8_t m_SourceLevels[kLevelSources][kChannels] = {};
    bool m_RdmActive = false;
    // The row of the last grid edit and the text the user entered in it.
    const wxPGProperty* m_EntryRow = nullptr;
    wxString m_EntryText;
    // The devices the node's tables listed and their sub-devices, by UID.
    poRdmDeviceTable<poPortRdmDevice> m_RdmDevices;
    uint8_t m_RdmSequence = 0;
    int m_RdmHoldOff = 0;
    poRdmTransportQueue<poPortRdmDevice> m_RdmTransport;
    poUniverse* m_Monitor = nullptr;
    uint32_t m_MonitorSources[4] = {};
    wxString m_LastRefusal;
    wxString m_FixedName;
    // The universes the owner node was last registered with for this port.
    std::vector<poPortUniverse> m_Registered;
};
