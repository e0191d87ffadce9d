#include "common/Program/poReceivePass.h"

#include <chrono>

poReceivePass::poReceivePass(const wxString& dropFormat, size_t mostHandled)
    : m_Drops(dropFormat), m_MostHandled(mostHandled)
{
}

int64_t poReceivePass::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool poReceivePass::IsResting() const
{
    if (!m_Resting)
        return false;
    const int64_t now = Now();
    // A clock set back ends the rest.
    return now >= m_RestFrom && now - m_RestFrom < kRestMilliseconds;
}

poReceivePass::Outcome poReceivePass::Run(const Read& read, const Handle& handle, const Sender& sender)
{
    m_Drops.Tick();
    Outcome outcome;
    if (IsResting())
    {
        outcome.m_Done = false;
        m_LastPassDone = false;
        return outcome;
    }
    m_Resting = false;
    m_LastPassDone = false;
    const int64_t start = Now();
    bool outOfTime = false;
    for (;;)
    {
        if (outcome.m_Handled >= m_MostHandled)
            break;
        if (Now() - start >= kHandleMilliseconds)
        {
            outOfTime = true;
            break;
        }
        if (!read())
        {
            m_LastPassDone = true;
            return outcome;
        }
        handle();
        ++outcome.m_Handled;
    }
    // What still waits came faster than it could be handled: a flood. A
    // pass that a few dear datagrams (or a stalled machine) cut short drops
    // nothing; what waits is handled by the next pass.
    outcome.m_Done = false;
    // A pass that reached its count with time left drops nothing either:
    // what waits could be handled, and is, by the next pass.
    if (!outOfTime || outcome.m_Handled < kFewestForAFlood)
        return outcome;
    while (Now() - start < kPassMilliseconds && read())
    {
        ++outcome.m_Dropped;
        if (sender)
            m_Drops.Add(1, sender());
        else
            m_Drops.Add(1);
    }
    m_Drops.Tick();
    // Only a flood rests the reader: after a pass that a slow handler (a
    // question put to the user) cut short, the next one reads at once.
    m_Resting = true;
    m_RestFrom = Now();
    return outcome;
}
