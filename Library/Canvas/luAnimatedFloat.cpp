#include "Library/Canvas/luAnimatedFloat.h"

#include <wx/listimpl.cpp>

WX_DEFINE_LIST(luAnimatedFloatList);

void luAnimatedFloat::SetValue(float value)
{
    m_Value = value;
    m_Start = value;
    m_Target = value;
}

void luAnimatedFloat::AnimateTo(float target, int durationMs)
{
    m_Start = m_Value;
    m_Target = target;
    // A negative duration would run the movement backwards, away from the
    // target, before it jumps there: it counts as no duration.
    if (durationMs <= 0)
    {
        m_Value = target;
        return;
    }
    Start(durationMs);
    m_Delta = target - m_Start;
}

float luAnimatedFloat::GetTarget() const
{
    return m_Duration != 0 ? m_Target : m_Value;
}

void luAnimatedFloat::Apply(float fraction)
{
    if (fraction >= 1.0f)
        m_Value = m_Target;
    else
        m_Value = m_Delta * fraction + m_Start;
}
