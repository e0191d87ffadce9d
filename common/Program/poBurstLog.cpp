#include "common/Program/poBurstLog.h"

#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"

#include <wx/intl.h>

#include <algorithm>

poBurstLog::poBurstLog(const wxString& more, bool alert) : m_More(more), m_Alert(alert)
{
}

poBurstLog& poBurstLog::NetworkItemsLost()
{
    static poBurstLog log(_("Lost %llu more Network Items"), true);
    return log;
}

poBurstLog& poBurstLog::RdmDevicesLost()
{
    static poBurstLog log(_("Lost %llu more RDM Devices"), true);
    return log;
}

poBurstLog& poBurstLog::UniversesLost()
{
    static poBurstLog log(_("Lost %llu more Universes"), true);
    return log;
}

poBurstLog& poBurstLog::NetworkItemsBack()
{
    static poBurstLog log(_("%llu more Network Items back"), false);
    return log;
}

poBurstLog& poBurstLog::UniversesBack()
{
    static poBurstLog log(_("%llu more Universes back"), false);
    return log;
}

poBurstLog& poBurstLog::NetworkItemsDetected()
{
    static poBurstLog log(_("%llu more Network Items detected"), false);
    return log;
}

poBurstLog& poBurstLog::UniversesDetected()
{
    static poBurstLog log(_("%llu more Universes detected"), false);
    return log;
}

poBurstLog& poBurstLog::UniversesMultipleSenders()
{
    static poBurstLog log(_("WARNING! Multiple Senders on %llu more Universes"), true);
    return log;
}

poBurstLog& poBurstLog::UniversesSenderCount()
{
    static poBurstLog log(_("WARNING! sACN Number of Senders does not match on %llu more Universes"), true);
    return log;
}

poBurstLog& poBurstLog::UniversesSendersDropped()
{
    static poBurstLog log(_("%llu more Universes hear more senders than they keep track of"), true);
    return log;
}

poBurstLog& poBurstLog::UniversesBackNormal()
{
    static poBurstLog log(_("%llu more Universes back normal"), false);
    return log;
}

poBurstLog& poBurstLog::NetworkItemsDoubleIp()
{
    static poBurstLog log(_("Warning! Double IP addresses detected on %llu more Network Items"), false);
    return log;
}

poBurstLog& poBurstLog::NetworkItemsDoubleId()
{
    static poBurstLog log(_("Warning! Double ID's detected on %llu more Network Items"), false);
    return log;
}

namespace
{
poBurstLog& (*const kKinds[])() = {
    poBurstLog::NetworkItemsLost,        poBurstLog::RdmDevicesLost,       poBurstLog::UniversesLost,
    poBurstLog::NetworkItemsBack,        poBurstLog::UniversesBack,        poBurstLog::NetworkItemsDetected,
    poBurstLog::UniversesDetected,       poBurstLog::UniversesMultipleSenders,
    poBurstLog::UniversesSenderCount,    poBurstLog::UniversesSendersDropped,
    poBurstLog::UniversesBackNormal,     poBurstLog::NetworkItemsDoubleIp,
    poBurstLog::NetworkItemsDoubleId};
}

void poBurstLog::TickAll()
{
    for (auto kind : kKinds)
        kind().Tick();
}

void poBurstLog::ResetAll()
{
    for (auto kind : kKinds)
        kind().Reset();
}

bool poBurstLog::WindowOver(int64_t now) const
{
    // A clock set back ends the window.
    return now < m_WindowStart || now - m_WindowStart >= kWindowMilliseconds;
}

void poBurstLog::SayUnsaid()
{
    if (m_Unsaid > 0 && g_Log)
        g_Log->AddEntry(wxString::Format(m_More, static_cast<unsigned long long>(m_Unsaid)), nullptr, m_Alert);
    m_Unsaid = 0;
}

bool poBurstLog::StormMinuteOver(int64_t now) const
{
    return now < m_StormMinuteStart || now - m_StormMinuteStart >= kStormMilliseconds;
}

void poBurstLog::EndStormMinute(int64_t now)
{
    const bool quiet = m_Unsaid == 0;
    SayUnsaid();
    m_Causes.clear();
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
    const bool overflowed = m_Unsaid > 0;
    SayUnsaid();
    m_InWindow = false;
    if (!overflowed)
        return;
    // One burst is no storm: the next window names its first few again.
    // A second window that counts more than it names within a minute of
    // the first is one.
    if (m_Overflowed && now >= m_LastOverflow && now - m_LastOverflow < kStormMilliseconds)
    {
        m_InStorm = true;
        m_StormMinuteStart = now;
        m_Causes.clear();
        return;
    }
    m_Overflowed = true;
    m_LastOverflow = now;
}

bool poBurstLog::TakeNewCause(const wxString& cause)
{
    if (cause.empty() || m_Causes.size() >= kCausesPerWindow ||
        std::find(m_Causes.begin(), m_Causes.end(), cause) != m_Causes.end())
        return false;
    m_Causes.push_back(cause);
    return true;
}

void poBurstLog::Add(const wxString& message, luObjectWithProperties* sender, const wxString& cause)
{
    const int64_t now = poCreationBound::Now();
    if (m_InStorm && StormMinuteOver(now))
        EndStormMinute(now);
    if (!m_InStorm && m_InWindow && WindowOver(now))
        CloseWindow(now);
    if (!m_InStorm && !m_InWindow)
    {
        m_InWindow = true;
        m_WindowStart = now;
        m_Named = 0;
        m_Causes.clear();
    }
    const bool named = m_InStorm ? TakeNewCause(cause) : (m_Named < kNamedPerWindow || TakeNewCause(cause));
    if (!named)
    {
        ++m_Unsaid;
        return;
    }
    ++m_Named;
    if (!m_InStorm)
        TakeNewCause(cause);
    if (g_Log)
        g_Log->AddEntry(message, sender, m_Alert);
}

void poBurstLog::Tick()
{
    const int64_t now = poCreationBound::Now();
    if (m_InStorm)
    {
        if (StormMinuteOver(now))
            EndStormMinute(now);
        return;
    }
    if (m_InWindow && WindowOver(now))
        CloseWindow(now);
}

void poBurstLog::Reset()
{
    m_InWindow = false;
    m_Named = 0;
    m_Unsaid = 0;
    m_InStorm = false;
    m_Overflowed = false;
    m_Causes.clear();
}
