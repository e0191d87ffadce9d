#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class luObjectWithProperties;

// The log lines of objects that time out ("Lost"), come back ("Back") or
// are seen for the first time ("Detected"). A
// peer that stops takes everything it made with it (a gateway's thousands
// of RDM devices, a switch's items, its universes), and brings it back when
// it starts again; a line for each would push the user's earlier entries
// out of the log. Within a window of
// kWindowMilliseconds the first kNamedPerWindow of a kind are logged by
// name as before; the rest are counted and said in one line ("Lost 8187
// more RDM Devices") when the window has passed, at the first Tick after
// it or before the next window's first line. When only a few are lost,
// every one has its own line.
//
// A peer that keeps doing it (a faulty device whose hundreds of switches
// are lost and seen again every other second) would fill the log with
// named lines all the same: a second window that counts more than it names
// within kStormMilliseconds of the first starts a storm, in which the kind
// names only causes new to the storm's minute and says its count once
// every kStormMilliseconds; the storm ends with a minute that brought
// nothing. One burst is no storm.
//
// Times are on poCreationBound::Now's clock. GUI thread only.
class poBurstLog
{
public:
    static constexpr size_t kNamedPerWindow = 5;
    static constexpr int64_t kWindowMilliseconds = 1000;
    static constexpr int64_t kStormMilliseconds = 60000;
    static constexpr size_t kCausesPerWindow = 8;

    // more: the line for those not named, with one %llu (their count);
    // alert: whether the lines are alerts.
    poBurstLog(const wxString& more, bool alert);

    poBurstLog(const poBurstLog&) = delete;
    poBurstLog& operator=(const poBurstLog&) = delete;

    // The object's status changed: the message (with the object as its
    // sender) when the window has names left, else counted.
    // A cause (the senders of a warning) not yet named in the window (or
    // the storm's minute) is named even past kNamedPerWindow, up to
    // kCausesPerWindow causes, so that a second fault amid a burst of the
    // first is still read by name.
    void Add(const wxString& message, luObjectWithProperties* sender, const wxString& cause = wxString());
    // Says how many more were lost once their window has passed.
    void Tick();
    // Counted but not yet said.
    uint64_t GetUnsaid() const { return m_Unsaid; }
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
    // Tick of every kind: after each main-timer tick of the objects.
    static void TickAll();
    // Reset of every kind: what was counted of a show whose log is cleared
    // is not said in the next one's.
    static void ResetAll();

private:
    bool WindowOver(int64_t now) const;
    bool StormMinuteOver(int64_t now) const;
    void SayUnsaid();
    // At a storm minute's end: its count is said; one that brought nothing
    // ends the storm.
    void EndStormMinute(int64_t now);
    // A window has passed: its count is said, and a second one that
    // counted more than it named within a minute starts a storm.
    void CloseWindow(int64_t now);
    // Notes the cause when it is new to the window and there is room.
    bool TakeNewCause(const wxString& cause);

    wxString m_More;
    bool m_Alert;
    bool m_InWindow = false;
    int64_t m_WindowStart = 0;
    size_t m_Named = 0;
    uint64_t m_Unsaid = 0;
    bool m_InStorm = false;
    // Whether a window counted more than it named, and when it passed.
    bool m_Overflowed = false;
    int64_t m_LastOverflow = 0;
    int64_t m_StormMinuteStart = 0;
    std::vector<wxString> m_Causes; // named in this window or storm minute
};
