/*
 * Turns counted drops into spaced log lines: Add collects counts and senders, and Tick builds the
 * text through m_Line, appends the senders and hands it to poLogThrottle.
 */
#include "common/Program/poDropCount.h"

#include "Platform/luIpv4Address.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poLogThrottle.h"

#include <wx/intl.h>

#include <utility>

poDropCount::poDropCount(const wxString& format)
    : m_Line([format](uint64_t count) { return wxString::Format(format, static_cast<unsigned long long>(count)); })
{
}

poDropCount::poDropCount(std::function<wxString(uint64_t count)> line) : m_Line(std::move(line))
{
}

void poDropCount::Tick()
{
    if (m_Unsaid == 0)
        return;
    // The clock that poCreationBound::SetClock can replace, so a test can move time forward.
    const int64_t now = poCreationBound::Now();
    if (!m_Log.IsDue(now))
        return;
    poLogThrottle& throttle = poLogThrottle::Get();
    // A second full of lines: said at the next Tick.
    if (!throttle.TakeSummary())
        return;
    const uint32_t busiest = m_Senders.GetBusiest();
    throttle.Write(m_Line(m_Unsaid) + m_Senders.Describe(),
                   busiest != 0 ? luIpv4Address::ToText(busiest) : wxString(_("Network")), _("Sender"), false);
    // Cleared only once written: an earlier return keeps count and senders for a later line.
    // m_Total stays.
    m_Unsaid = 0;
    m_Senders.Clear();
    m_Log.Written(now);
}

void poDropCount::Reset()
{
    m_Total = 0;
    m_Unsaid = 0;
    m_Log.Reset();
    m_Senders.Clear();
}
