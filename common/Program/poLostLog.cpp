/*
 * Logs losses as alerts: the first few of a time window by their own message, the rest as one
 * count. Each of the three logs keeps its own window. Lost closes a window that has run out before
 * it opens the next; when no further loss comes, only Tick gets the last count said, so TickAll
 * has to be called regularly.
 */
#include "common/Program/poLostLog.h"

#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"

#include <wx/intl.h>

poLostLog::poLostLog(const wxString& more) : m_More(more)
{
}

poLostLog& poLostLog::NetworkItems()
{
    // Translated once, at the first call, so the language must be set by then.
    static poLostLog log(_("Lost %llu more Network Items"));
    return log;
}

poLostLog& poLostLog::RdmDevices()
{
    static poLostLog log(_("Lost %llu more RDM Devices"));
    return log;
}

poLostLog& poLostLog::Universes()
{
    static poLostLog log(_("Lost %llu more Universes"));
    return log;
}

void poLostLog::TickAll()
{
    NetworkItems().Tick();
    RdmDevices().Tick();
    Universes().Tick();
}

void poLostLog::ResetAll()
{
    NetworkItems().Reset();
    RdmDevices().Reset();
    Universes().Reset();
}

bool poLostLog::WindowOver(int64_t now) const
{
    // A clock set back ends the window.
    return now < m_WindowStart || now - m_WindowStart >= kWindowMilliseconds;
}

void poLostLog::SayUnsaid()
{
    if (m_Unsaid > 0 && g_Log)
        g_Log->AddEntry(wxString::Format(m_More, static_cast<unsigned long long>(m_Unsaid)), nullptr, true);
    // Cleared even without a log: the count is dropped, not carried into a later window.
    m_Unsaid = 0;
}

void poLostLog::Lost(const wxString& message, luObjectWithProperties* sender)
{
    const int64_t now = poCreationBound::Now();
    if (!m_InWindow || WindowOver(now))
    {
        // Said before the new window's first named line, so that the log keeps the order of the
        // losses.
        SayUnsaid();
        m_InWindow = true;
        m_WindowStart = now;
        m_Named = 0;
    }
    if (m_Named < kNamedPerWindow)
    {
        ++m_Named;
        if (g_Log)
            g_Log->AddEntry(message, sender, true);
        return;
    }
    ++m_Unsaid;
}

void poLostLog::Tick()
{
    if (!m_InWindow || !WindowOver(poCreationBound::Now()))
        return;
    SayUnsaid();
    m_InWindow = false;
}

void poLostLog::Reset()
{
    m_InWindow = false;
    m_Named = 0;
    m_Unsaid = 0;
}
