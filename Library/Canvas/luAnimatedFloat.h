#pragma once

#include "Library/Canvas/luAnimatedValue.h"

#include <wx/list.h>

// A float that moves in a straight line from where it was to a target, one
// step per timer tick; the owner reads the current value when it paints.
class luAnimatedFloat : public luAnimatedValue
{
public:
    luAnimatedFloat() = default;
    ~luAnimatedFloat() override = default;

    // Sets the value at once; a running movement is not stopped.
    void SetValue(float value);
    // Moves from the current value to the target over the duration; a
    // duration of 0 or less sets the target at once.
    void AnimateTo(float target, int durationMs);
    float GetValue() const { return m_Value; }
    // Where the value ends: the target while moving, else the value. A new
    // step is chained onto the end of a running movement with it.
    float GetTarget() const;
    void Apply(float fraction) override;

protected:
    float m_Value = 0;
    float m_Start = 0;
    float m_Delta = 0;
    float m_Target = 0;
};

// The animated values of a view; the list does not own them.
WX_DECLARE_LIST(luAnimatedFloat, luAnimatedFloatList);
