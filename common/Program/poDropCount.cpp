#include "common/Program/poDropCount.h"

#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"

void poDropCount::Tick()
{
    if (m_Unsaid == 0)
        return;
    const int64_t now = poCreationBound::Now();
    if (!m_Log.IsDue(now))
        return;
    if (g_Log)
        g_Log->AddEntry(wxString::Format(m_Format, static_cast<unsigned long long>(m_Unsaid)) +
                            m_Senders.Describe(),
                        nullptr, false);
    m_Unsaid = 0;
    m_Senders.Clear();
    m_Log.Written(now);
}
