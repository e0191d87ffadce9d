/*
 * Adds timer intervals up to a fraction of the duration and hands it to Apply; the duration falls
 * back to 0 at the end, marking idle.
 */
#include "Library/Canvas/luAnimatedValue.h"

#include <wx/timer.h>

void luAnimatedValue::Start(int duration)
{
    m_Elapsed = 0;
    m_Duration = duration;
    m_Running = true;
}

bool luAnimatedValue::OnTimer(wxTimerEvent& event)
{
    if (m_Duration == 0)
        return false;
    m_Elapsed += event.GetInterval();
    Apply(static_cast<float>(m_Elapsed) / static_cast<float>(m_Duration));
    if (m_Elapsed >= m_Duration)
    {
        m_Duration = 0;
        m_Elapsed = 0;
        m_Running = false;
    }
    return true;
}
