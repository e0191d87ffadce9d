#pragma once

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "common/PoltraObjects/Universe/poUniverseLog.h"
#include "common/PoltraObjects/Universe/poUniverseNameProperty.h"
#include "common/PoltraObjects/Universe/poUniverseOutputBlock.h"
#include "common/PoltraObjects/Universe/poUniverseReception.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/PoltraObjects/Universe/poUniverseSender.h"
#include "common/PoltraObjects/Universe/poUniverseSenderTable.h"
#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"

#include <wx/font.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class luPool;
class poUniversePatchIndex;
class wxImageList;
class wxXmlNode;

// The fixtures patched to a universe changed; no payload, the universe is
// the event object.
wxDECLARE_EVENT(poEVT_UNIVERSE_PATCH_CHANGED, wxCommandEvent);

// Context menu command "View Universe".
enum
{
    poID_VIEW_UNIVERSE = 6100,
};

// One DMX512 universe of 512 channels carried by sACN, Art-Net or Brevant:
// a show object (kind "Universe") drawn on the plan view.
//
// It keeps the devices that send it and from them a reception status, takes
// the frames of the receive threads and of node input ports, counts frames
// per second, keeps the current frame, a ring of time-stamped frames and a
// per-channel change highlight; and it holds an output buffer (a level and
// a controlled flag per channel) that it hands to the maker's nodes when it
// changes.
//
// Threads. Construction, destruction, properties, OnTick, the output
// buffer and drawing belong to the GUI thread. The receive threads call
// only FindUniverseForThread, MatchesForThread, UpdateSender and the
// Receive...Data operations. Everything both sides touch (the sender list
// and current sender, the log ring and current frame, the highlight arrays
// and the frame counters) is kept by the universe's poUniverseReception,
// under one lock per universe, held briefly. Every operation below takes
// it itself; a GUI reader that keeps pointers
// returned by GetLogEntry, GetCurrentFrame or GetActiveSender over several
// reads holds a Locker meanwhile (the lock is recursive).
class poUniverse : public luCanvasObjectWithProperties
{
public:
    static constexpr int ChannelCount = poUniverseReception::ChannelCount;
    // Seconds a sender lives on after a frame.
    static constexpr int ArtNetTimeout = 7;
    static constexpr int BrevantTimeout = 7;
    static constexpr int SacnTimeout = 5;
    static constexpr int PortInputTimeout = 5;

    // Holds the universe's lock for a series of reads (GUI thread).
    class Locker
    {
    public:
        explicit Locker(const poUniverse* universe) : m_Lock(universe->m_Reception.GetMutex()) {}

    private:
        std::lock_guard<std::recursive_mutex> m_Lock;
    };

    poUniverse();
    // Builds only the property members and the type choices: a temporary
    // object for class comparisons. The argument is ignored.
    explicit poUniverse(int);
    ~poUniverse() override;

    static wxObject* CreateObject();

    // --- Show object hooks ---
    wxString GetDisplayString(const wxString& key) const override;
    void GetListItem(const wxString& key, wxListItem* item) override;
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenuCommand(wxCommandEvent& command, wxWindow* window) override;
    void OnPropertyChanged(const wxString& key) override;
    // Main-timer hook: the one-second pass (sender expiry, status, log,
    // frame rate, Info) and the output distribution. Between its passes a
    // universe whose output was not set has nothing to do, so it rests:
    // the main timer ticks it once a second with the time it missed. One
    // that streams runs its pass then. One that the pass left without
    // senders and frames does only what such a pass would change (the
    // rate's start, the lookup key) until a sender comes. Setting an
    // output level wakes a universe for the next tick.
    void OnTick(int milliseconds) override;
    void PrefetchForTick() const override;
    // Ticked once a second until its output is set (or, without senders,
    // a sender comes).
    bool IsResting() const { return m_Resting; }
    // The plan view's symbol and detail layer (poUniverseDrawing).
    void DrawObject(wxGraphicsContext* gc, float scale) override;
    void DrawObjectDetails(wxGraphicsContext* gc, float scale, int extra) override;
    // The status, whether channels are controlled and, fully zoomed in,
    // the levels, senders and Info the panel shows: all change without a
    // property notice.
    uint64_t GetDrawnState(float scale, int extra) const override;
    void LoadFromXml(wxXmlNode* objectElement) override;
    void Send(wxEventType type, void* clientData = nullptr, int value = -1,
              const wxString& text = wxEmptyString) override;
    void Post(wxEventType type, void* clientData = nullptr, int value = -1,
              const wxString& text = wxEmptyString) override;

    // --- Properties (GUI thread) ---
    uint32_t GetUniverseId() const { return m_Id.GetValue(); }
    void SetUniverseId(uint32_t id);
    poUniverseType GetUniverseType() const { return m_Type.GetValue(); }
    void SetUniverseType(poUniverseType type);
    wxString GetName() const { return m_Name.GetValue(); }
    void SetName(const wxString& name) { m_Name.SetValue(name); }
    // The stored Name itself, without a copy (the index by name compares it).
    const wxString& GetNameRef() const { return m_Name.GetValueRef(); }
    // The Name was stored (whatever the way): the "Universe" list files the
    // universe under it. Called by the Name property; GUI thread.
    void NameStored();
    wxString GetInfo() const { return m_Info.GetValue(); }
    unsigned GetExpectedSenders() const { return m_ExpectedSenders.GetValue(); }
    void SetExpectedSenders(unsigned count) { m_ExpectedSenders.SetValue(count); }
    bool IsLoggingEnabled() const { return m_LogEnable.GetValue(); }
    unsigned GetMinimumLogTime() const { return m_LogTime.GetValue(); }
    // Sets both logging values and rebuilds the log as a grid edit does.
    void SetLogging(bool enable, unsigned minimumLogTimeSeconds);
    bool GetHexFlag() const { return m_Hex; }
    luUIntProperty& GetIdProperty() { return m_Id; }
    luEnumProperty& GetTypeProperty() { return m_Type; }

    // --- Reception (receive threads and node ports) ---
    // Makes the record of that address (and sACN CID: 16 bytes, or null
    // for none) the current sender, creating it (newest first) unless the
    // address is 0 or a broadcast target.
    void UpdateSender(uint32_t address, const uint8_t* cid = nullptr) { m_Reception.UpdateSender(address, cid); }
    // One frame of length slots from a sender. A frame from a sender that
    // is not the current one first makes it current (as UpdateSender), so
    // a sender whose record expired is taken up again with its next frame.
    // Timeout, priority, frame count, sequence and channel count are taken
    // from every frame of a known sender; the frame itself is stored only
    // with 1..512 slots and not while the log is being rebuilt.
    void ReceiveData(const uint8_t* data, int length, uint32_t address, int timeout, uint8_t sequence,
                     int priority, const uint8_t* cid = nullptr)
    {
        m_Reception.ReceiveData(data, length, address, timeout, sequence, priority, cid);
    }
    // The levels of one ArtDmx as its parser found them (the receive thread
    // hands over only packets that hold them all); Art-Net has no priority.
    void ReceiveArtNetData(uint32_t address, const uint8_t* slots, int count, uint8_t sequence)
    {
        ReceiveData(slots, count, address, ArtNetTimeout, sequence, -1);
    }
    // cid: the source's 16-byte CID; two sources on one host are two senders.
    void ReceiveSacnData(uint32_t address, int priority, const uint8_t* data, int length, uint8_t sequence,
                         const uint8_t* cid = nullptr)
    {
        ReceiveData(data, length, address, SacnTimeout, sequence, priority, cid);
    }
    // An sACN source said goodbye (Stream_Terminated): its record goes at
    // once, so that the next source takes over without waiting for the
    // time-out.
    void EndSacnSource(uint32_t address, const uint8_t* cid) { m_Reception.EndSource(address, cid); }
    void ReceiveBrevantData(uint32_t address, const uint8_t* frame, int length)
    {
        ReceiveData(frame, length, address, BrevantTimeout, 0, -1);
    }
    // The levels of a node input port (GUI thread): a frame from the port's
    // node at priority 0, and each masked channel (bit c % 8 of byte c / 8)
    // controlled at its level, the others released.
    void ApplyPortInput(uint32_t address, const uint8_t levels[ChannelCount], const uint8_t mask[64]);
    // Deletes the records of that address, whatever their CID (a network
    // item is deleted).
    void RemoveSender(uint32_t address) { m_Reception.RemoveSender(address); }

    // --- Receive-thread lookup ---
    // The universe of the "Universe" list with that ID and type, looked up
    // under the list's mutex without touching the pool; any thread. The
    // caller must hold its table mutex from here until it has stored the
    // universe (see poReceiveThreadBase).
    static poUniverse* FindUniverseForThread(int number, poUniverseType type);
    // True while the universe carries that ID and type (a cached copy the
    // GUI thread keeps up to date); any thread. A receiver can check its
    // table entry with it, since the user may renumber a universe.
    bool MatchesForThread(int number, poUniverseType type) const;
    // Refreshes that copy from the properties (GUI thread); done by
    // ApplyType, every property notice, loading and each tick.
    void UpdateLookupKey();
    // That copy; -1 until the universe has an ID and a type. Any thread.
    int GetLookupId() const { return m_LookupId.load(std::memory_order_relaxed); }
    int GetLookupType() const { return m_LookupType.load(std::memory_order_relaxed); }
    // Asks the processor to fetch, ahead of a frame for this universe, what
    // taking the frame will touch: first (ahead = false) the universe's own
    // reception fields, then, once those have arrived, the current sender
    // and the place of the next log entry. Only a hint; reads nothing, so a
    // receive thread may call it while it holds its table mutex.
    void PrefetchForFrame(bool senderAndLog) const;

    // --- Levels (GUI thread; channels 0-based unless noted) ---
    // -1 releases the channel, 0..255 controls it; anything else and
    // channels outside 0..511 change nothing. Returns the value.
    int SetOutputLevel(int channel, int value);
    int GetControlledLevel(int channel) const;
    // The output level when controlled, else the current frame's level
    // while the status is OK, else -1.
    int GetLiveLevel(int channel) const;
    // 1-based. sACN: the active sender's level; others GetDataLevel.
    int GetReceivedLevel(int number) const;
    // 1-based level of the current frame; 0 outside 1..512.
    int GetDataLevel(int number) const { return m_Reception.GetDataLevel(number); }
    // Art-Net and Brevant: the newest sender. sACN: the sender with the
    // highest priority (0 or more), the oldest among equals. Null when none.
    // The record may be given to another sender by the next frame: hold a
    // Locker while reading it.
    const poUniverseSender* GetActiveSender() const { return m_Reception.GetActiveSender(IsSacn()); }
    // Copies the active sender's levels; false (and zeros) when none.
    bool CopyActiveSenderData(uint8_t levels[ChannelCount]) const
    {
        return m_Reception.CopyActiveSenderData(IsSacn(), levels);
    }
    // Without saved flags: the current frame differs from savedLevels. With
    // them: the output levels or controlled flags differ from the copies.
    bool HasChanged(const uint8_t* savedLevels, const uint8_t* savedFlags) const;
    void ResetChangeHighlight() { m_Reception.ResetChangeHighlight(); }
    void SetChangeHighlight(bool on) { m_Reception.SetChangeHighlight(on); }
    bool IsChangeHighlightOn() const { return m_Reception.IsChangeHighlightOn(); }
    void CopyChangeHighlight(uint8_t highlight[ChannelCount]) const { m_Reception.CopyChangeHighlight(highlight); }
    // Hands the output buffer to every maker node.
    void DistributeOutput();
    const uint8_t* GetOutputLevels() const { return m_OutputLevels; }
    const uint8_t* GetControlledFlags() const { return m_Controlled; }
    bool HasControlledChannels() const;

    // --- Status and senders ---
    poUniverseStatus GetStatus() const { return m_Status; }
    // Names (or addresses) of the senders, newest first, " | " between
    // them; sACN adds ", Priority: %d". "-" without senders.
    wxString GetSenderText() const { return m_Reception.GetSenderText(IsSacn()); }
    // Info = "%d Channels, %d Fps".
    void UpdateInfoText();
    // Two senders report the same priority.
    bool HasEqualPriorities() const { return m_Reception.HasEqualPriorities(); }
    size_t GetSenderCount() const { return m_Reception.GetSenderCount(); }
    // Copies of the sender records, newest first.
    std::vector<poUniverseSender> GetSenders() const { return m_Reception.GetSenders(); }
    int GetChannelCount() const { return m_Reception.GetChannelCount(); }
    int GetFramesPerSecond() const { return m_FramesPerSecond; }
    uint8_t GetSequence() const { return m_Reception.GetSequence(); }
    uint32_t GetFrameCounter() const { return m_Reception.GetFrameCounter(); }

    // Sets the ID range and radix for the type, joins the sACN group and
    // shows Expected Senders for sACN; true when the ID lies in the type's
    // range (sACN 1..63999, Art-Net 0..65535, Brevant 1..128).
    bool ApplyType();
    // The IDs a type can carry; false for an unknown type.
    static bool GetIdRange(poUniverseType type, uint32_t* first, uint32_t* last);
    // True when the type can carry the number.
    static bool FitsIdRange(int number, poUniverseType type);
    // Moves an ID that the type cannot carry to the nearest one it can that
    // no other universe of the pool, nor of alsoTaken (universes not in the
    // pool yet), with this type uses, and logs the move. True when the ID
    // was moved.
    bool FitIdToType(const std::vector<const poUniverse*>& alsoTaken = {});

    // --- Receive log ---
    // Empties the ring and sizes it from the logging properties.
    void ResetLog();
    void FreeLog() { m_Reception.FreeLog(); }
    // The entry written back + 1 writes before head (the head the reader
    // read when it started). Null when none. See Locker.
    const poUniverseLogEntry* GetLogEntry(int back, int head) const { return m_Reception.GetLogEntry(back, head); }
    // The same entry copied; false when there is none.
    bool CopyLogEntry(int back, int head, poUniverseLogEntry* entry) const
    {
        return m_Reception.CopyLogEntry(back, head, entry);
    }
    int GetLogHead() const { return m_Reception.GetLogHead(); }
    int GetLogCount() const { return m_Reception.GetLogCount(); }
    int GetLogCapacity() const { return m_Reception.GetLogCapacity(); }
    size_t GetLogAllocatedEntries() const { return m_Reception.GetLogAllocatedEntries(); }
    // The levels of the newest frame. See Locker.
    const uint8_t* GetCurrentFrame() const { return m_Reception.GetCurrentFrame(); }
    void CopyCurrentFrame(uint8_t levels[ChannelCount]) const { m_Reception.CopyCurrentFrame(levels); }

    // --- Patched fixtures (GUI thread) ---
    // Adds the fixture once; with notify, sends poEVT_UNIVERSE_PATCH_CHANGED.
    bool AddPatchedFixture(luObjectWithProperties* fixture, bool notify);
    void RemovePatchedFixture(luObjectWithProperties* fixture, bool notify);
    luPool* GetPatchedFixtures() const { return m_PatchedFixtures; }
    // The first address after the highest channel the other fixtures use
    // here; 1 when none, -1 when beyond 512.
    int GetNextFreeAddress(luObjectWithProperties* exceptFixture);

    void ExecuteControlString(const wxString& text);
    // "s%d", "a%02X" (always hexadecimal) or "n%d"; empty for another type.
    wxString GetShortName() const;
    // The label of the plan-view box and the number part of it.
    wxString GetPlanViewNumber() const;

    // The status icons in index order: grey, green, brown, red (16 x 16).
    static void FillStatusImageList(wxImageList* images);
    static int GetStatusIcon(poUniverseStatus status);
    // The lamp colour of a status; invalid for status none.
    static wxColour GetLampColour(poUniverseStatus status);

private:
    // Draws with the colour, font and levels below.
    friend class poUniverseDrawing;

    void BuildProperties();
    void SetIdRadix();
    void ShowExpectedSenders(bool show);
    bool IsSacn() const { return GetUniverseType() == poUNIVERSE_TYPE_SACN; }
    void OneSecondPass();
    // The tick of a resting universe without senders.
    void RestTick(int milliseconds);
    // Joins the multicast group of an sACN universe's ID, leaving the one
    // it joined before; leaves it for other types.
    void FollowAcnGroup();
    // A property change was announced (grid edit, undo).
    void OnIdOrTypeAnnounced();
    void Announce();

    luCategoryProperty m_GenericCategory;
    luUIntProperty m_Id;
    poUniverseNameProperty m_Name{this};
    luEnumProperty m_Type;
    luStringProperty m_Location;
    luStringProperty m_Sender;
    luStringProperty m_Info;
    luStringProperty m_Description;
    luCategoryProperty m_PlanViewCategory;
    luColorProperty m_Color;
    luCategoryProperty m_LoggingCategory;
    luBoolProperty m_LogEnable;
    luUIntProperty m_LogTime;
    luCategoryProperty m_SendersCategory;
    luUIntProperty m_ExpectedSenders;

    // GUI thread only.
    poUniverseStatus m_Status = poUNIVERSE_STATUS_NONE;
    int m_FramesPerSecond = 0;
    uint32_t m_LastRateTime = 0;
    int m_TickAccumulator = 0;
    // An output level or controlled flag changed since the last tick, and
    // since the last pass.
    bool m_OutputTouched = false;
    bool m_OutputSetSincePass = false;
    // See IsResting; beside what the tick reads of a resting universe.
    bool m_Resting = false;
    // It rests with senders: its ticks run the pass once its second is full.
    bool m_RestingWithSenders = false;
    uint8_t m_OutputLevels[ChannelCount] = {};
    uint8_t m_Controlled[ChannelCount] = {};
    uint8_t m_LastLevels[ChannelCount] = {};
    uint8_t m_LastControlled[ChannelCount] = {};
    luPool* m_PatchedFixtures = nullptr;
    // Kept with that list: the universes each object is patched to.
    std::unique_ptr<poUniversePatchIndex> m_PatchIndex;
    bool m_Hex = true;
    bool m_Complete = false;
    // The multicast group this universe joined; 0 for none.
    int m_JoinedGroup = 0;
    wxFont m_Font;

    // What a receive thread touches for every frame is kept together, on
    // lines of their own, so that a frame for one of a thousand universes
    // costs few cache misses. Read by the receive threads without the lock.
    alignas(64) std::atomic<int> m_LookupId{-1};
    std::atomic<int> m_LookupType{-1};
    // Held by value right after the key: its lock and the fields a frame
    // writes share the key's cache lines.
    poUniverseReception m_Reception;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poUniverse);
};

// The pool's first universe with that ID and type; null when either is -1
// or none matches. GUI thread (it walks g_Pool); receive threads use
// poUniverse::FindUniverseForThread.
poUniverse* FindUniverse(int number, poUniverseType type);
// A new universe (number, type), named by its designation, its type
// applied and placed on the plan; not in the show yet. Null when the
// number does not fit the type.
poUniverse* MakeUniverse(int number, poUniverseType type);
// The universe of the "Universe" list with that ID and type, or a new one
// named by its designation, added to the pool and the list. Null when
// either argument is -1 or there is no pool. GUI thread.
poUniverse* FindOrCreateUniverse(int number, poUniverseType type);
// Reads the "Universe" children of the section into the pool, then
// refills the "Universe" list. An ID outside its type's range is moved to
// the nearest free one and logged; a universe of an unknown type is left
// out and logged. GUI thread.
void LoadUniversesFromXml(wxXmlNode* section);
// Removes the fixture from every universe with that ID and type that lists
// it (while the show has its "Universe" list).
void RemoveFixtureFromUniverses(luObjectWithProperties* fixture, int number, poUniverseType type);
