#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class luObjectWithProperties;

// One kind of log line that received data causes: objects that time out
// ("Lost"), come back ("Back") or are seen for the first time
// ("Detected"), the warnings a peer's traffic raises, and the states a
// device reports (a switch's ports, a refused lock). Every line of a kind
// passes the one throttle (poLogThrottle), which names it in the lane it
// belongs to or has it counted here; what was counted is said in one line
// of the kind ("Lost 8187 more RDM Devices") once its window has passed,
// at the first Tick after it or before the next window's first line.
//
// A peer that stops takes everything it made with it and brings it back
// when it starts again; a line for each would push the user's earlier
// entries out of the log. Within a window of kWindowMilliseconds the kind
// names its first few (Options::m_NamedPerWindow) of what received data
// made, and the first few of the technician's own objects; the rest are
// counted. A peer that keeps doing it would fill the log with named lines
// all the same: a second window that counts more than it names within
// kStormMilliseconds of the first starts a storm, in which the kind names
// none of what received data made (the technician's objects still are,
// warnings on what was there before the flood began, and causes whose
// senders took no part in it) and says its count every
// kStormCountMilliseconds, so that the log never goes long without saying
// that more happened, nor says it long after; the storm ends with a minute
// that brought nothing. One burst is no storm.
//
// An object the kind already named this minute goes behind one it did not
// (see poLogThrottle); a kind of reported states names each object at most
// Options::m_PerObjectPerMinute times a minute (a switch whose ports a
// faulty peer flaps a thousand times a second).
//
// The count line names the one object it counts when all of it came from
// one, else the kind (Options::m_SummaryName, m_SummaryType), so that
// an exported log never shows a line without a sender; a count of one line
// of one object is that line itself ("Lost", not "Lost 1 more Universes").
// A warning on what was there before the flood that could not even wait
// in the throttle's line is named in the count line that counts it
// ("..., among them Universe 60"); one that names kNamedInCount is said
// at once when the second has room for it, else names more until it is.
//
// Times are on poCreationBound::Now's clock. GUI thread only. A kind
// meeting a log other than the one it wrote to starts afresh.
class poBurstLog
{
public:
    static constexpr size_t kNamedPerWindow = 5;
    static constexpr int64_t kWindowMilliseconds = 1000;
    static constexpr int64_t kStormMilliseconds = 60000;
    static constexpr int64_t kStormCountMilliseconds = 10000;
    // The objects a kind remembers as named this minute.
    static constexpr size_t kObjectsRemembered = 1024;
    // The warnings on what was there before a flood a count line names
    // before it is said at once when the second has room for it; while it
    // waits for a second with room it names up to kNamedInCountMost (a
    // backup console on the whole show), and only beyond those says "...".
    static constexpr size_t kNamedInCount = 6;
    static constexpr size_t kNamedInCountMost = 512;

    struct Options
    {
        size_t m_NamedPerWindow = kNamedPerWindow;
        // 0: no limit per object.
        size_t m_PerObjectPerMinute = 0;
        // Whether a cause whose senders took no part in the flood is named
        // amid a single burst too (a warning), or only in a storm (a loss:
        // one burst of losses is most often one cause, said by the count).
        bool m_NewSendersInBurst = false;
        // Every line comes from a peer, whatever its sender (a web remote's
        // command on the technician's fixtures): the others' lane.
        bool m_FromPeers = false;
        wxString m_SummaryName;
        wxString m_SummaryType;
    };

    // more: the line for those not named, with one %llu (their count);
    // alert: whether the lines are alerts.
    poBurstLog(const wxString& more, bool alert);
    poBurstLog(const wxString& more, bool alert, const Options& options);

    poBurstLog(const poBurstLog&) = delete;
    poBurstLog& operator=(const poBurstLog&) = delete;

    // The object's status changed: the message (with the object as its
    // sender) when the throttle names it, else counted. cause: the
    // addresses of the senders behind it (a warning's senders, the address
    // of what was lost or came back), 0 where unknown.
    void Add(const wxString& message, luObjectWithProperties* sender,
             const std::vector<uint32_t>& cause = std::vector<uint32_t>());
    // Says how many more were counted once their window has passed.
    void Tick();
    // Counted but not yet said.
    uint64_t GetUnsaid() const { return m_Unsaid; }
    bool IsInStorm() const { return m_InStorm; }
    // Forgets the window (a test starts afresh).
    void Reset();

    // The lines of each kind that times out or comes back.
    static poBurstLog& NetworkItemsLost();
    static poBurstLog& RdmDevicesLost();
    static poBurstLog& UniversesLost();
    static poBurstLog& NetworkItemsBack();
    static poBurstLog& UniversesBack();
    // And of those seen for the first time: a console's thousands of
    // universes, made again at once after the user removed them.
    static poBurstLog& NetworkItemsDetected();
    static poBurstLog& UniversesDetected();
    // And of warnings a peer's traffic raises on many objects at once (a
    // second console sending the same thousands of universes, hundreds of
    // switches answering from one address), and their ends.
    static poBurstLog& UniversesMultipleSenders();
    static poBurstLog& UniversesSenderCount();
    static poBurstLog& UniversesSendersDropped();
    static poBurstLog& UniversesBackNormal();
    static poBurstLog& NetworkItemsDoubleIp();
    static poBurstLog& NetworkItemsDoubleId();
    // And of what devices report: a switch's port and loop states, a
    // refused RDM lock ("Wrong PIN Code"), a value a reply holds that the
    // show cannot take.
    static poBurstLog& SwitchPortStates();
    static poBurstLog& RdmLockRefusals();
    static poBurstLog& RepliesOutOfRange();
    // And of what peers do to the file server.
    static poBurstLog& FileServerNotices();
    // And of the web remote's commands: any host may send them.
    static poBurstLog& WebRemoteCommands();
    // Tick of every kind: after each main-timer tick of the objects.
    static void TickAll();
    // Reset of every kind and of the throttle: what was counted of a show
    // whose log is cleared is not said in the next one's.
    static void ResetAll();

private:
    bool WindowOver(int64_t now) const;
    bool StormMinuteOver(int64_t now) const;
    // Says the count when the throttle has room this second; false when it
    // waits for the next.
    bool SayUnsaid();
    // In a storm: says the count once kStormCountMilliseconds have passed
    // since it last did.
    void SayStormCount(int64_t now);
    // At a storm minute's end: its count is said; one that brought nothing
    // ends the storm.
    void EndStormMinute(int64_t now);
    // Nothing is held back any more: no count, sender or name.
    void ForgetUnsaid();
    // A window has passed: its count is said, and a second one that
    // counted more than it named within a minute starts a storm.
    void CloseWindow(int64_t now);
    // Starts afresh when the log is another than the one written to.
    void FollowLog();
    void FollowMinute(int64_t now);
    bool TakeOwn(int64_t now, bool namedBefore);
    // How often the object was named this minute; earlier: whether before
    // the current second.
    size_t NamedBefore(const luObjectWithProperties* sender, int64_t now, bool* earlier) const;
    void NoteNamed(const luObjectWithProperties* sender, int64_t now);
    // beforeFlood: a warning on what was there before the flood, named
    // in the count line (the first kNamedInCount of them).
    void Count(const wxString& message, luObjectWithProperties* sender, bool beforeFlood);
    // Holds the line back in the throttle, to be named when its lane has
    // room; false when too many wait.
    bool Hold(const wxString& message, luObjectWithProperties* sender);

    wxString m_More;
    bool m_Alert;
    Options m_Options;
    uint64_t m_LogSerial = 0;
    bool m_InWindow = false;
    int64_t m_WindowStart = 0;
    size_t m_Named = 0;
    // Counted in the window (what is unsaid may be older).
    uint64_t m_CountedInWindow = 0;
    uint64_t m_Unsaid = 0;
    // A count line found the throttle's second full.
    bool m_SayPending = false;
    // The one object all that is unsaid came from, by address (never read
    // through: it may be gone), with its name and type as they were.
    const luObjectWithProperties* m_UnsaidFrom = nullptr;
    bool m_UnsaidFromMany = false;
    wxString m_UnsaidName;
    wxString m_UnsaidType;
    // The message of the first line counted, said as it is when it is the
    // only one.
    wxString m_UnsaidMessage;
    // The objects of the warnings on what was there before the flood that
    // could not wait (see poLogThrottle), by name; whether there were more.
    std::vector<wxString> m_UnsaidBeforeFlood;
    bool m_UnsaidBeforeFloodMore = false;
    // When a storm last said its count.
    int64_t m_StormSaidAt = 0;
    bool m_InStorm = false;
    // Whether a window counted more than it named, and when it passed.
    bool m_Overflowed = false;
    int64_t m_LastOverflow = 0;
    int64_t m_StormMinuteStart = 0;
    // The technician's objects named in the current second.
    bool m_OwnStarted = false;
    int64_t m_OwnSecondStart = 0;
    size_t m_OwnNamed = 0;
    // The objects named this minute, how often, and when first.
    struct Named
    {
        size_t m_Times = 0;
        int64_t m_FirstAt = 0;
    };
    bool m_MinuteStarted = false;
    int64_t m_MinuteStart = 0;
    std::unordered_map<const luObjectWithProperties*, Named> m_NamedThisMinute;
};
