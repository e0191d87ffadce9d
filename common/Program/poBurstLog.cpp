/*
 * Sorts the log lines that received data causes into lines written at once, lines held back in
 * poLogThrottle and lines only counted. Add brings the log serial, the minute and the window or
 * storm up to date, then tries the lanes and ends in a write, a hold or Count. Tick closes windows
 * and storm minutes when no further line comes. Counts are written by SayUnsaid, which leaves them
 * whole when the throttle has no room. The kinds are function-local statics that share the
 * throttle, and kKinds lists them for TickAll and ResetAll.
 */
#include "common/Program/poBurstLog.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "common/Program/poLogThrottle.h"

#include <wx/intl.h>

#include <cstddef>

poBurstLog::poBurstLog(const wxString& more, bool alert) : m_More(more), m_Alert(alert)
{
}

poBurstLog::poBurstLog(const wxString& more, bool alert, const Options& options)
    : m_More(more), m_Alert(alert), m_Options(options)
{
}

namespace
{
// The count line's sender when what it counts came from many objects.
poBurstLog::Options Of(const wxString& name, const wxString& type)
{
    poBurstLog::Options options;
    options.m_SummaryName = name;
    options.m_SummaryType = type;
    return options;
}

poBurstLog::Options WarningOf(const wxString& name, const wxString& type)
{
    poBurstLog::Options options = Of(name, type);
    // Add reads this flag in three places: a warning its lane turns away may try the new senders'
    // lane outside a storm, may begin a flood, and may be held back when it is on what was there
    // before.
    options.m_NewSendersInBurst = true;
    return options;
}

// Lines any host's requests cause, whatever object they name.
poBurstLog::Options PeersOf(const wxString& name, const wxString& type)
{
    poBurstLog::Options options = Of(name, type);
    // Add then skips the technician's lane even when the sender is one of the technician's
    // objects, so these lines leave that lane's room untouched.
    options.m_FromPeers = true;
    return options;
}

// A device's reports: a switch's eight ports change in one report, and a
// faulty one repeats its report a thousand times a second.
poBurstLog::Options ReportOf(const wxString& name, const wxString& type)
{
    poBurstLog::Options options = Of(name, type);
    options.m_NamedPerWindow = 8;
    // One report of eight ports is named in full and uses up the object's minute: a ninth line
    // finds 8 namings in NamedBefore and goes straight to Count until FollowMinute clears the map.
    options.m_PerObjectPerMinute = 8;
    return options;
}
} // namespace

poBurstLog& poBurstLog::NetworkItemsLost()
{
    // Built at the first call and kept for the whole run, so the texts are translated once, in the
    // language set at that moment. A translation has to keep the %llu, since SayUnsaid formats the
    // count into it.
    static poBurstLog log(_("Lost %llu more Network Items"), true, Of(_("Network Items"), _("Network Item")));
    return log;
}

poBurstLog& poBurstLog::RdmDevicesLost()
{
    static poBurstLog log(_("Lost %llu more RDM Devices"), true, Of(_("RDM Devices"), _("RDM Device")));
    return log;
}

poBurstLog& poBurstLog::UniversesLost()
{
    static poBurstLog log(_("Lost %llu more Universes"), true, Of(_("Universes"), _("Universe")));
    return log;
}

poBurstLog& poBurstLog::NetworkItemsBack()
{
    static poBurstLog log(_("%llu more Network Items back"), false, Of(_("Network Items"), _("Network Item")));
    return log;
}

poBurstLog& poBurstLog::UniversesBack()
{
    static poBurstLog log(_("%llu more Universes back"), false, Of(_("Universes"), _("Universe")));
    return log;
}

poBurstLog& poBurstLog::NetworkItemsDetected()
{
    static poBurstLog log(_("%llu more Network Items detected"), false, Of(_("Network Items"), _("Network Item")));
    return log;
}

poBurstLog& poBurstLog::UniversesDetected()
{
    static poBurstLog log(_("%llu more Universes detected"), false, Of(_("Universes"), _("Universe")));
    return log;
}

poBurstLog& poBurstLog::UniversesMultipleSenders()
{
    static poBurstLog log(_("WARNING! Multiple Senders on %llu more Universes"), true, WarningOf(_("Universes"), _("Universe")));
    return log;
}

poBurstLog& poBurstLog::UniversesSenderCount()
{
    static poBurstLog log(_("WARNING! sACN Number of Senders does not match on %llu more Universes"), true, WarningOf(_("Universes"), _("Universe")));
    return log;
}

poBurstLog& poBurstLog::UniversesSendersDropped()
{
    static poBurstLog log(_("%llu more Universes hear more senders than they keep track of"), true, WarningOf(_("Universes"), _("Universe")));
    return log;
}

poBurstLog& poBurstLog::UniversesBackNormal()
{
    // Made with Of rather than WarningOf: the end of a warning is not held back, and it may try
    // the new senders' lane only in a storm.
    static poBurstLog log(_("%llu more Universes back normal"), false, Of(_("Universes"), _("Universe")));
    return log;
}

poBurstLog& poBurstLog::NetworkItemsDoubleIp()
{
    static poBurstLog log(_("Warning! Double IP addresses detected on %llu more Network Items"), false, WarningOf(_("Network Items"), _("Network Item")));
    return log;
}

poBurstLog& poBurstLog::NetworkItemsDoubleId()
{
    static poBurstLog log(_("Warning! Double ID's detected on %llu more Network Items"), false, WarningOf(_("Network Items"), _("Network Item")));
    return log;
}

poBurstLog& poBurstLog::SwitchPortStates()
{
    static poBurstLog log(_("Port states changed %llu more times"), false, ReportOf(_("Switches"), _("Network Item")));
    return log;
}

poBurstLog& poBurstLog::RdmLockRefusals()
{
    static poBurstLog log(_("%llu more lock requests refused: Wrong PIN Code"), false,
                          ReportOf(_("RDM Devices"), _("RDM Device")));
    return log;
}

poBurstLog& poBurstLog::RepliesOutOfRange()
{
    static poBurstLog log(_("%llu more replies held a value out of range"), true,
                          ReportOf(_("Network Items"), _("Network Item")));
    return log;
}

poBurstLog& poBurstLog::FileServerNotices()
{
    static poBurstLog log(_("%llu more file server notices"), false, Of(_("File Server"), _("File Server")));
    return log;
}

poBurstLog& poBurstLog::WebRemoteCommands()
{
    static poBurstLog log(_("%llu more Webserver commands"), false, PeersOf(_("Webserver"), _("Webserver")));
    return log;
}

namespace
{
// Functions rather than objects, so that a kind is built, and its text translated, only when first
// called. A new kind has to be added here too: one left out would get no Tick, and its last count
// would wait for its next Add.
poBurstLog& (*const kKinds[])() = {poBurstLog::NetworkItemsLost,     poBurstLog::RdmDevicesLost,
                                   poBurstLog::UniversesLost,        poBurstLog::NetworkItemsBack,
                                   poBurstLog::UniversesBack,        poBurstLog::NetworkItemsDetected,
                                   poBurstLog::UniversesDetected,    poBurstLog::UniversesMultipleSenders,
                                   poBurstLog::UniversesSenderCount, poBurstLog::UniversesSendersDropped,
                                   poBurstLog::UniversesBackNormal,  poBurstLog::NetworkItemsDoubleIp,
                                   poBurstLog::NetworkItemsDoubleId, poBurstLog::SwitchPortStates,
                                   poBurstLog::RdmLockRefusals,      poBurstLog::RepliesOutOfRange,
                                   poBurstLog::FileServerNotices,    poBurstLog::WebRemoteCommands};

static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == poLogThrottle::kKinds, "the throttle's bound counts every kind");

uint64_t CurrentLogSerial()
{
    return g_Log ? g_Log->GetSerial() : 0;
}
} // namespace

void poBurstLog::TickAll()
{
    // Warnings held back come before the counts of the second.
    poLogThrottle::Get().SayHeld();
    for (auto kind : kKinds)
        kind().Tick();
}

void poBurstLog::ResetAll()
{
    for (auto kind : kKinds)
        kind().Reset();
    poLogThrottle::Get().Reset();
}

// A window started at 5000 still takes a line at 5999 and is over at 6000.
bool poBurstLog::WindowOver(int64_t now) const
{
    // A clock set back ends the window.
    return now < m_WindowStart || now - m_WindowStart >= kWindowMilliseconds;
}

// Writes the count as one line. True means that there was nothing to say or that a line was
// written, though names that did not fit may remain for the next one.
bool poBurstLog::SayUnsaid()
{
    if (m_Unsaid == 0)
        return true;
    poLogThrottle& throttle = poLogThrottle::Get();
    if (!throttle.TakeSummary())
    {
        m_SayPending = true;
        return false;
    }
    m_SayPending = false;
    const bool one = !m_UnsaidFromMany && !m_UnsaidName.empty();
    const bool asItself = one && m_Unsaid == 1;
    // The warnings held back beyond what could wait are named here, as many
    // as the log's line holds; the rest are counted and named by the next
    // count line, so that none is cut off the end of this one.
    size_t names = asItself ? 0 : m_UnsaidBeforeFlood.size();
    const size_t room = poLog::kMaxMessageLength - wxString(", ...").length();
    // Measured with the full count, which has at least as many digits as the smaller one printed
    // when names are carried over, so the estimate is not too short.
    size_t length = wxString::Format(m_More, static_cast<unsigned long long>(m_Unsaid)).length() +
                    wxString(", among them ").length();
    for (size_t n = 0; n < names; ++n)
    {
        length += (n == 0 ? 0 : 2) + m_UnsaidBeforeFlood[n].length();
        // The first name is taken whatever its length; with none taken, nothing would be erased
        // below and the same names would be carried over again and again.
        if (n > 0 && length > room)
        {
            names = n;
            break;
        }
    }
    // Each name kept has its own count in m_Unsaid, so the subtraction below cannot pass zero.
    // With 40 counted, 10 of them by name and 7 fitting, 3 are carried: this line says 37 and the
    // next starts from 3.
    const size_t carried = asItself ? 0 : m_UnsaidBeforeFlood.size() - names;
    wxString line = asItself ? m_UnsaidMessage
                             : wxString::Format(m_More, static_cast<unsigned long long>(m_Unsaid - carried));
    if (names > 0)
    {
        line += ", among them ";
        for (size_t n = 0; n < names; ++n)
            line += (n == 0 ? "" : ", ") + m_UnsaidBeforeFlood[n];
        if (m_UnsaidBeforeFloodMore && carried == 0)
            line += ", ...";
    }
    throttle.Write(line, one ? m_UnsaidName : m_Options.m_SummaryName, one ? m_UnsaidType : m_Options.m_SummaryType,
                   m_Alert);
    if (carried > 0)
    {
        m_UnsaidBeforeFlood.erase(m_UnsaidBeforeFlood.begin(),
                                  m_UnsaidBeforeFlood.begin() + static_cast<std::ptrdiff_t>(names));
        m_Unsaid = carried;
        m_UnsaidFrom = nullptr;
        // Set even when a single one is left: its message is gone, so it has to be said as a count
        // under the kind's name.
        m_UnsaidFromMany = true;
        m_UnsaidName.clear();
        m_UnsaidType.clear();
        m_UnsaidMessage.clear();
        // Said at the next tick that has room for a count.
        m_SayPending = true;
        return true;
    }
    ForgetUnsaid();
    return true;
}

// m_CountedInWindow is left alone: it still has to tell CloseWindow or EndStormMinute that lines
// were counted, even when their count was said early.
void poBurstLog::ForgetUnsaid()
{
    m_Unsaid = 0;
    m_UnsaidFrom = nullptr;
    m_UnsaidFromMany = false;
    m_UnsaidName.clear();
    m_UnsaidType.clear();
    m_UnsaidMessage.clear();
    m_UnsaidBeforeFlood.clear();
    m_UnsaidBeforeFloodMore = false;
}

void poBurstLog::SayStormCount(int64_t now)
{
    // A clock set back makes the count due at once. Otherwise one said at 20000 waits at 29999 and
    // is due at 30000; a refusal by the throttle leaves that time as it was.
    if (m_Unsaid == 0 || (now >= m_StormSaidAt && now - m_StormSaidAt < kStormCountMilliseconds))
        return;
    if (SayUnsaid())
        m_StormSaidAt = now;
}

bool poBurstLog::StormMinuteOver(int64_t now) const
{
    return now < m_StormMinuteStart || now - m_StormMinuteStart >= kStormMilliseconds;
}

void poBurstLog::EndStormMinute(int64_t now)
{
    // In a storm no window is open, so this counter covers the whole storm minute. Lines that were
    // named or held back are not in it, and a minute with only those is quiet.
    const bool quiet = m_CountedInWindow == 0;
    if (SayUnsaid())
        m_StormSaidAt = now;
    m_CountedInWindow = 0;
    if (quiet)
    {
        m_InStorm = false;
        m_Overflowed = false;
    }
    else
        m_StormMinuteStart = now;
}

void poBurstLog::CloseWindow(int64_t now)
{
    // Taken from this counter rather than from m_Unsaid, which may have been said already or may
    // hold older lines.
    const bool overflowed = m_CountedInWindow > 0;
    SayUnsaid();
    m_InWindow = false;
    m_CountedInWindow = 0;
    if (!overflowed)
        return;
    // One burst is no storm: the next window names its first few again.
    // A second window that counts more than it names within a minute of
    // the first is one.
    if (m_Overflowed && now >= m_LastOverflow && now - m_LastOverflow < kStormMilliseconds)
    {
        // Overflowing windows closed at 10000 and 69999 start a storm. Closed at 10000 and 70000
        // they do not, and the later one becomes the new first.
        m_InStorm = true;
        m_StormMinuteStart = now;
        m_StormSaidAt = now;
        return;
    }
    m_Overflowed = true;
    m_LastOverflow = now;
}

void poBurstLog::FollowLog()
{
    const uint64_t serial = CurrentLogSerial();
    if (serial == m_LogSerial)
        return;
    Reset();
    m_LogSerial = serial;
}

void poBurstLog::FollowMinute(int64_t now)
{
    if (m_MinuteStarted && now >= m_MinuteStart && now - m_MinuteStart < kStormMilliseconds)
        return;
    m_MinuteStarted = true;
    m_MinuteStart = now;
    m_NamedThisMinute.clear();
}

size_t poBurstLog::NamedBefore(const luObjectWithProperties* sender, int64_t now, bool* earlier) const
{
    *earlier = false;
    if (!sender)
        return 0;
    const auto found = m_NamedThisMinute.find(sender);
    if (found == m_NamedThisMinute.end())
        return 0;
    // The lines of one report (a switch's eight ports) are one naming.
    *earlier = now - found->second.m_FirstAt >= kWindowMilliseconds;
    return found->second.m_Times;
}

void poBurstLog::NoteNamed(const luObjectWithProperties* sender, int64_t now)
{
    if (!sender)
        return;
    // m_FirstAt stays at the first naming, so that repeats do not make the object look new. Once
    // kObjectsRemembered are stored, a further object is not: NamedBefore gives 0 for it, and the
    // limit per object does not hold it back.
    auto found = m_NamedThisMinute.find(sender);
    if (found != m_NamedThisMinute.end())
        ++found->second.m_Times;
    else if (m_NamedThisMinute.size() < kObjectsRemembered)
        m_NamedThisMinute.emplace(sender, Named{1, now});
}

bool poBurstLog::TakeOwn(int64_t now, bool namedBefore)
{
    // The technician's objects have a window of their own, which a storm
    // does not close.
    if (!m_OwnStarted || now < m_OwnSecondStart || now - m_OwnSecondStart >= kWindowMilliseconds)
    {
        m_OwnStarted = true;
        m_OwnSecondStart = now;
        m_OwnNamed = 0;
    }
    // The kind's own limit is tested first, so the throttle is asked only when the kind can still
    // use the place.
    if (m_OwnNamed >= m_Options.m_NamedPerWindow || !poLogThrottle::Get().TakeOwn(namedBefore, this))
        return false;
    ++m_OwnNamed;
    return true;
}

void poBurstLog::Count(const wxString& message, luObjectWithProperties* sender, bool beforeFlood)
{
    poLogThrottle::Get().NoteCounted();
    // A count line that names all it can is said at once when the second
    // has room for it, so that the next one names this warning.
    if (beforeFlood && sender && m_UnsaidBeforeFlood.size() >= kNamedInCount)
        SayUnsaid();
    if (m_Unsaid == 0)
    {
        m_UnsaidMessage = message;
        m_UnsaidFrom = sender;
        m_UnsaidFromMany = sender == nullptr;
        if (sender)
        {
            m_UnsaidName = sender->GetDisplayString("GenericName");
            m_UnsaidType = poLog::TypeOf(*sender);
        }
    }
    else if (sender != m_UnsaidFrom)
        m_UnsaidFromMany = true;
    if (beforeFlood && sender)
    {
        // A line that could not be said this second names more, so that
        // none of these warnings, raised once, goes unnamed.
        if (m_UnsaidBeforeFlood.size() < kNamedInCountMost)
            m_UnsaidBeforeFlood.push_back(sender->GetDisplayString("GenericName"));
        else
            m_UnsaidBeforeFloodMore = true;
    }
    ++m_Unsaid;
    ++m_CountedInWindow;
}

void poBurstLog::Add(const wxString& message, luObjectWithProperties* sender, const std::vector<uint32_t>& cause)
{
    FollowLog();
    const int64_t now = poCreationBound::Now();
    FollowMinute(now);
    // When this ends the storm, the test further down opens a window for this very line.
    if (m_InStorm && StormMinuteOver(now))
        EndStormMinute(now);
    // Closing comes first so that the old window's count, if there is room for it, stands before
    // this line in the log. It may start a storm, which is why m_InStorm is tested again below.
    if (!m_InStorm && m_InWindow && WindowOver(now))
        CloseWindow(now);
    if (!m_InStorm && !m_InWindow)
    {
        m_InWindow = true;
        m_WindowStart = now;
        m_Named = 0;
    }
    poLogThrottle& throttle = poLogThrottle::Get();
    const poLogThrottle::Cause known = throttle.NoteCause(sender, cause, m_Options.m_NewSendersInBurst);
    // A warning on what was there before the flood began: raised once, so
    // never lost to the flood.
    bool beforeFlood = m_Options.m_NewSendersInBurst && known.m_BeforeFlood;
    bool earlier = false;
    const size_t before = NamedBefore(sender, now, &earlier);
    bool named = false;
    // An object at its limit skips all the lanes and the hold, and is counted.
    if (m_Options.m_PerObjectPerMinute == 0 || !sender || before < m_Options.m_PerObjectPerMinute)
    {
        // A technician's object turned away by TakeOwn does not fall back on the others' lane.
        if (!m_Options.m_FromPeers && poLogThrottle::IsTechniciansObject(sender))
            named = TakeOwn(now, earlier);
        else if (!m_InStorm && m_Named < m_Options.m_NamedPerWindow && throttle.TakeOther())
        {
            named = true;
            ++m_Named;
        }
        // Warnings on what was there before the flood are left out here, because they first have
        // to queue behind those already held, as tested below.
        if (!named && !beforeFlood && (m_InStorm || m_Options.m_NewSendersInBurst))
            named = throttle.TakeNewSenders(known.m_Novelty);
        if (!named && m_Options.m_NewSendersInBurst && !throttle.IsInFlood())
        {
            // The first warning a flood would count begins it, and may
            // itself be on what was there before.
            throttle.NoteCounted();
            beforeFlood = throttle.LendBeforeFlood(sender, cause);
        }
        // A held line returns without being counted or noted as named. One that the throttle
        // cannot hold goes on to Count, which puts its object's name in the count line.
        if (!named && beforeFlood)
        {
            // Behind those held back before it, else in its lane or in the
            // new senders' when that has room, else held back.
            if (!throttle.HasHeld() && (throttle.TakeBeforeFlood() || throttle.TakeNewSenders(known.m_Novelty)))
                named = true;
            else if (Hold(message, sender))
                return;
        }
    }
    if (!named)
    {
        Count(message, sender, beforeFlood);
        return;
    }
    NoteNamed(sender, now);
    throttle.Write(message, sender, m_Alert);
}

bool poBurstLog::Hold(const wxString& message, luObjectWithProperties* sender)
{
    // Handed over as text, with the kind's own name and type for a line without a sender, so that
    // the line can wait without the object.
    const wxString name = sender ? sender->GetDisplayString("GenericName") : m_Options.m_SummaryName;
    const wxString type = sender ? poLog::TypeOf(*sender) : m_Options.m_SummaryType;
    return poLogThrottle::Get().Hold(message, name, type, m_Alert);
}

void poBurstLog::Tick()
{
    FollowLog();
    const int64_t now = poCreationBound::Now();
    // A count that found the throttle's second full is said at the next.
    if (m_SayPending)
        SayUnsaid();
    if (m_InStorm)
    {
        if (StormMinuteOver(now))
            EndStormMinute(now);
        else
            SayStormCount(now);
        return;
    }
    if (m_InWindow && WindowOver(now))
        CloseWindow(now);
}

void poBurstLog::Reset()
{
    // The start times not cleared here are read only behind m_InWindow, m_InStorm, m_Overflowed,
    // m_OwnStarted or m_MinuteStarted, so old values have no effect.
    m_InWindow = false;
    m_Named = 0;
    m_CountedInWindow = 0;
    ForgetUnsaid();
    m_SayPending = false;
    m_StormSaidAt = 0;
    m_InStorm = false;
    m_Overflowed = false;
    m_OwnStarted = false;
    m_OwnNamed = 0;
    m_MinuteStarted = false;
    m_NamedThisMinute.clear();
}
