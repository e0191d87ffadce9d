#pragma once

#include "Library/object/luObject.h"

class wxTimerEvent;

// The clock of a smooth movement of the plan view: a duration and the time
// advanced so far by timer ticks. The derived class sets its value for the
// fraction of the movement that has passed.
class luAnimatedValue : public luObject
{
public:
    luAnimatedValue() = default;
    ~luAnimatedValue() override = default;

    void Start(int duration);
    // Advances by the interval set on the event's timer (not the measured
    // time, so a late tick does not skip a step). False when idle; true when
    // the value moved, and the owner repaints.
    bool OnTimer(wxTimerEvent& event);
    // Sets the value for the fraction of the movement: 0 at the start, 1 or
    // more at the end.
    virtual void Apply(float fraction) = 0;

    bool IsRunning() const { return m_Running; }
    int GetDuration() const { return m_Duration; }
    int GetElapsed() const { return m_Elapsed; }

protected:
    int m_Duration = 0;
    int m_Elapsed = 0;
    bool m_Running = false;
};
