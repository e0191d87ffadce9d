/*
 * Chooses the generation once, at construction: a preference of 3 gives 3, and every other value
 * gives 2.
 */
#include "common/PoltraObjects/Network/poVRKNodeV2.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/Program/poGlobals.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNodeV2, poVRKNode);

poVRKNodeV2::poVRKNodeV2()
{
    SetGeneration(g_SoftpatchGeneration == 3 ? 3 : 2);
}

void poVRKNodeV2::FinishQuillonModel()
{
    m_Color.SetValue(GetSelectionBlueColour());
    SetBacklight(4);
    SetOrbalisCapable(true);
}
