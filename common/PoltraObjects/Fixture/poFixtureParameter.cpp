/*
 * Holds competing levels for one fixture parameter, one per layer, and sends the winning one to a
 * universe channel or a node port. The setters change a layer's level and its bit in
 * m_ActiveLayers, then call Output, which takes the top layer's level and hands it to WriteTarget.
 * StepFade moves the running fades and outputs in the same way. A level of -1 means none, and
 * writing it releases the channel. m_Written remembers where the last level went, so that it can
 * be released there after the patch moves. UpdatePatch must follow a patch change, as it refreshes
 * m_Universe and m_Channel.
 */
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/CustomProperties/Patch/poPatchRegistrar.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/poNodeIdIndex.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(poFixtureParameter, luObjectWithReference);

namespace
{
// The "none" level -1 fails this test, so callers that accept it as a release check for it
// separately.
bool IsLevel(int level)
{
    return level >= 0 && level <= 255;
}

int ClampLevel(int level)
{
    return std::min(255, std::max(0, level));
}

// Levels are kept in 16 bits; a library value beyond that range (it is
// not checked when read) stays out of range instead of wrapping into a
// level or into "none".
int16_t StoredLevel(int level)
{
    // For example 65535 is stored as 32767, where a plain cast would give -1, and 70000 would wrap
    // to 4464.
    return static_cast<int16_t>(std::min(32767, std::max(-32768, level)));
}

// start + (target - start) * elapsed / duration, truncated toward zero.
int FadeLevel(int start, int target, int elapsed, int duration)
{
    // The product is formed in 64 bits so that a long fade cannot overflow it. From 10 to 0 with
    // 250 of 1000 elapsed, delta is -2 (from -2.5) and the level 8. The duration must not be zero:
    // StepFade calls this only while the elapsed time is still below it.
    const long long delta = static_cast<long long>(target - start) * elapsed / duration;
    return ClampLevel(start + static_cast<int>(delta));
}
} // namespace

poFixtureParameter::poFixtureParameter() : poFixtureParameter(nullptr, nullptr) {}

poFixtureParameter::poFixtureParameter(poFixture* fixture, poLibParameter* libParameter)
    : m_LibParameter(libParameter), m_Fixture(fixture), m_ControlFadeRunning(false),
      m_ControlFadeReleases(false), m_TestFadeRunning(false)
{
    static_assert(sizeof(poFixtureParameter) <= 128, "a parameter is two cache lines (see the members)");
}

poFixtureParameter::~poFixtureParameter()
{
    // Release ends in Output, which writes -1 where the last level went and clears m_Written. The
    // write below therefore acts only when no layer was active here.
    if (m_ActiveLayers != 0)
        Release(-1, 0);
    // A level written before the target moved without output since.
    if (m_Written.m_Mode != -1)
        WriteTarget(m_Written, -1);
}

// ---------------------------------------------------------------------------
// Readers

int poFixtureParameter::GetTopLayer(int mask) const
{
    // Highest priority first: a macro covers a highlight, which covers a test level, then the
    // controlled level, and the lock comes last. With control and lock both active, GetLayerLevel
    // returns the controlled level, and the locked one shows again once control is released.
    static const int kOrder[] = {LayerMacro, LayerHighlight, LayerTest, LayerControl, LayerLock};
    const int active = m_ActiveLayers & mask;
    for (int layer : kOrder)
    {
        if (active & layer)
            return layer;
    }
    return LayerNone;
}

int poFixtureParameter::GetLayerLevel(int mask) const
{
    switch (GetTopLayer(mask))
    {
    case LayerMacro:
        return m_MacroLevel;
    case LayerHighlight:
        return m_HighlightLevel;
    case LayerTest:
        return m_TestLevel;
    case LayerControl:
        return m_ControlLevel;
    case LayerLock:
        return m_LockLevel;
    default:
        return -1;
    }
}

poPatchProperty* poFixtureParameter::GetPatchItem() const
{
    // A non-null item also proves that m_LibParameter is set; GetUniverseLevel, CurrentTarget and
    // IsCurrentTarget rely on this when they read the offset.
    if (!m_Fixture || !m_LibParameter)
        return nullptr;
    return m_Fixture->GetPatch()->GetPartItem(m_LibParameter->m_Part);
}

int poFixtureParameter::GetUniverseLevel() const
{
    const poPatchProperty* item = GetPatchItem();
    if (!item || item->GetAddress() == -1 || item->GetPatchMode() != poPATCH_UNIVERSE || !m_Universe)
        return -1;
    // The address counts from 1 and is passed on that way, whereas m_Channel, used by
    // GetLiveLevel, counts from 0.
    return m_Universe->GetDataLevel(item->GetAddress() + m_LibParameter->m_Offset);
}

int poFixtureParameter::GetLiveUniverseLevel() const
{
    // Data of a universe whose status is not OK counts as no level, so fades and locks do not take
    // a stale value for a live one.
    if (!m_Universe || m_Universe->GetStatus() != poUNIVERSE_STATUS_OK)
        return -1;
    return GetUniverseLevel();
}

int poFixtureParameter::GetLiveLevel() const
{
    if (!m_Universe || m_Channel < 0 || m_Channel >= poUniverse::ChannelCount)
        return -1;
    return m_Universe->GetLiveLevel(m_Channel);
}

// ---------------------------------------------------------------------------
// Setters

void poFixtureParameter::RaiseFixtureFadeTime(int fade)
{
    if (m_Fixture)
        m_Fixture->RaiseFadeTime(fade);
}

void poFixtureParameter::StartControlFade(int start, int target, int fade, bool releaseAtEnd)
{
    // The start level is in force at once, so the Output that follows in the caller already sends
    // it, before the first StepFade. With releaseAtEnd the control layer is dropped when the time
    // is up instead of staying at the target.
    m_ControlLevel = StoredLevel(start);
    m_ActiveLayers |= LayerControl;
    m_ControlFade.m_Start = StoredLevel(start);
    m_ControlFade.m_Target = StoredLevel(target);
    m_ControlFade.m_Duration = fade;
    m_ControlFade.m_Elapsed = 0;
    m_ControlFadeRunning = true;
    m_ControlFadeReleases = releaseAtEnd;
}

void poFixtureParameter::SetLevel(int level, int fade)
{
    if (fade != 0)
    {
        m_ControlFadeRunning = false;
        // The fade starts from what is showing now, whichever layer that comes from, then from the
        // universe's data, then from 0, so that the output does not jump.
        int start = GetLayerLevel(LayerAll);
        if (start == -1)
            start = GetUniverseLevel();
        if (start == -1)
            start = 0;
        // When the start already equals the level there is nothing to fade, and the code below
        // sets it directly. A level outside -1..255 changes no layer. Releasing from 200 with a
        // live level of 80 fades 200 to 80 and then drops the control layer; without a live level
        // it heads for 0.
        if (start != level && (IsLevel(level) || level == -1))
        {
            // A fade toward "released" heads for the live level.
            const int target = level == -1 ? std::max(0, GetLiveUniverseLevel()) : level;
            StartControlFade(start, target, fade, level == -1);
            RaiseFixtureFadeTime(fade);
            Output();
            return;
        }
    }
    if (level == -1)
    {
        m_ControlLevel = -1;
        m_ActiveLayers &= ~LayerControl;
    }
    else if (IsLevel(level))
    {
        m_ControlLevel = level;
        m_ActiveLayers |= LayerControl;
    }
    Output();
}

void poFixtureParameter::SetDefault(int layer, int fade)
{
    // Without a library parameter the default is 0.
    const int value = m_LibParameter ? m_LibParameter->m_Default : 0;
    if (layer == LayerTest)
    {
        m_TestLevel = StoredLevel(value);
        m_ActiveLayers |= LayerTest;
    }
    else if (layer == LayerControl)
    {
        m_ControlFadeRunning = false;
        m_ActiveLayers |= LayerControl;
        // Only the control layer or the live level counts as a start here. If both are missing,
        // start is -1, IsLevel fails and the default is set at once, without a fade.
        const int start = m_ControlLevel != -1 ? m_ControlLevel : GetLiveUniverseLevel();
        if (fade == 0 || start == value || !IsLevel(start))
            m_ControlLevel = StoredLevel(value);
        else
            StartControlFade(start, value, fade, false);
    }
    Output();
}

void poFixtureParameter::SetHighlight(int layer, int)
{
    const int value = m_LibParameter ? m_LibParameter->m_Highlight : -1;
    // A missing or out-of-range highlight value leaves the layers untouched and sends nothing.
    if (!IsLevel(value))
        return;
    if (layer == LayerControl)
        m_ControlLevel = value;
    else if (layer == LayerTest)
        m_TestLevel = value;
    else if (layer == LayerHighlight)
        m_HighlightLevel = value;
    if (layer == LayerControl || layer == LayerTest || layer == LayerHighlight)
        m_ActiveLayers |= layer;
    Output();
}

void poFixtureParameter::Lock()
{
    // Freezes the live level of this moment. Without one there is nothing to hold, so the method
    // leaves before setting the layer bit.
    m_LockLevel = GetLiveUniverseLevel();
    if (m_LockLevel == -1)
        return;
    m_ActiveLayers |= LayerLock;
    Output();
}

void poFixtureParameter::Release(int layer, int fade)
{
    switch (layer)
    {
    // Layer -1 stands for the whole parameter, not for a single layer.
    case -1:
        m_ControlFadeRunning = false;
        if (fade == 0)
        {
            m_ControlLevel = m_LockLevel = m_TestLevel = m_HighlightLevel = m_MacroLevel = -1;
            m_ActiveLayers = 0;
            break;
        }
        {
            const int target = GetLiveUniverseLevel();
            // The shown level must be read before the layers are cleared below, or the fade would
            // lose its start. With a macro at 255 and a live level of 55, the control layer takes
            // over at 255 and fades to 55, so clearing the macro causes no jump.
            int start = GetLayerLevel(LayerAll);
            m_LockLevel = m_TestLevel = m_MacroLevel = -1;
            m_ActiveLayers &= ~(LayerLock | LayerTest | LayerMacro);
            // With nothing showing, start takes the target's value, so the next test finds them
            // equal and drops control without a fade.
            if (start == -1)
                start = target;
            if (start == target)
            {
                m_ControlLevel = -1;
                m_ActiveLayers &= ~LayerControl;
            }
            else
            {
                // A target of -1, no live level, becomes 0, as a fade needs a real level to head
                // for.
                StartControlFade(start, std::max(0, target), fade, true);
                RaiseFixtureFadeTime(fade);
            }
        }
        break;
    case LayerControl:
        m_ControlFadeRunning = false;
        if (fade != 0)
        {
            const int target = GetLiveUniverseLevel();
            int start = GetLayerLevel(LayerAll);
            if (start == -1)
                start = target;
            // When the shown level already equals the live one, the fade is skipped and control
            // falls through to the immediate release below.
            if (start != target)
            {
                StartControlFade(start, std::max(0, target), fade, true);
                RaiseFixtureFadeTime(fade);
                break;
            }
        }
        m_ControlLevel = -1;
        m_ActiveLayers &= ~LayerControl;
        break;
    case LayerTest:
        m_TestLevel = -1;
        m_ActiveLayers &= ~LayerTest;
        break;
    case LayerHighlight:
        m_HighlightLevel = -1;
        m_ActiveLayers &= ~LayerHighlight;
        break;
    // A macro level is withdrawn with SetMacroLevel(-1), and the lock goes with layer -1; passing
    // either layer here only repeats the output.
    default:
        break;
    }
    Output();
}

void poFixtureParameter::SetMacroLevel(int level)
{
    // Being the top layer, a macro level hides the others without changing them, so -1 brings back
    // whatever lies beneath. Other values outside 0..255 leave the macro as it was.
    if (level == -1)
    {
        m_MacroLevel = -1;
        m_ActiveLayers &= ~LayerMacro;
    }
    else if (IsLevel(level))
    {
        m_MacroLevel = level;
        m_ActiveLayers |= LayerMacro;
    }
    Output();
}

void poFixtureParameter::SetTestLevel(int level, int fade)
{
    if (level == -1)
    {
        m_TestLevel = -1;
        m_ActiveLayers &= ~LayerTest;
    }
    else if (IsLevel(level))
    {
        if (fade != 0)
        {
            // Read before the test bit is set, so the fade begins at the level showing now. If
            // neither a layer nor the live universe gives one, clamping turns -1 into 0.
            int start = GetLayerLevel(LayerAll);
            if (start == -1)
                start = GetLiveUniverseLevel();
            start = ClampLevel(start);
            m_TestFade.m_Start = static_cast<int16_t>(start);
            m_TestFade.m_Target = static_cast<int16_t>(level);
            m_TestFade.m_Duration = fade;
            m_TestFade.m_Elapsed = 0;
            m_TestFadeRunning = true;
            m_TestLevel = start;
        }
        else
        {
            m_TestLevel = level;
        }
        m_ActiveLayers |= LayerTest;
    }
    Output();
}

// ---------------------------------------------------------------------------
// Engine

void poFixtureParameter::StepFade(int elapsed)
{
    // Both fades advance on each call, even when a higher layer hides them, because Output picks
    // the top layer anyway. The elapsed time must be in the same unit as the fade durations.
    if (m_ControlFadeRunning)
    {
        Fade& fade = m_ControlFade;
        fade.m_Elapsed += elapsed;
        if (fade.m_Elapsed >= fade.m_Duration)
        {
            m_ControlFadeRunning = false;
            if (m_ControlFadeReleases)
            {
                // From here the parameter no longer holds a control level, which is why the
                // fixture works out its status again.
                m_ControlLevel = -1;
                m_ActiveLayers &= ~LayerControl;
                if (m_Fixture)
                    m_Fixture->UpdateStatus();
            }
            else
            {
                // Set to the target itself, so the end does not depend on the rounding in
                // FadeLevel or on how far the last step overshot the duration.
                m_ControlLevel = fade.m_Target;
            }
        }
        else
        {
            if (m_ControlFadeReleases)
            {
                // The fade follows the live level as it changes.
                const int live = GetLiveUniverseLevel();
                // If the live level is lost, the last target stays. Each step is computed afresh
                // from m_Start, so a moved target acts at once: halfway from 200 to 100 the level
                // is 150, but 125 if the live level has just become 50.
                if (live != -1)
                    fade.m_Target = static_cast<int16_t>(live);
            }
            m_ControlLevel =
                static_cast<int16_t>(FadeLevel(fade.m_Start, fade.m_Target, fade.m_Elapsed, fade.m_Duration));
        }
        Output();
    }
    if (m_TestFadeRunning)
    {
        Fade& fade = m_TestFade;
        fade.m_Elapsed += elapsed;
        if (fade.m_Elapsed >= fade.m_Duration)
        {
            m_TestFadeRunning = false;
            m_TestLevel = fade.m_Target;
        }
        else
        {
            m_TestLevel =
                static_cast<int16_t>(FadeLevel(fade.m_Start, fade.m_Target, fade.m_Elapsed, fade.m_Duration));
        }
        Output();
    }
}

poFixtureParameter::Target poFixtureParameter::CurrentTarget() const
{
    // The mode is filled in last, so a return before that point yields a target that Output treats
    // as nowhere to write.
    Target target;
    const poPatchProperty* item = GetPatchItem();
    if (!item || item->GetAddress() < 1 || item->GetPatchMode() == poPATCH_UNPATCHED)
        return target;
    // Addresses count from 1 and channels from 0: address 10 with offset 2 is channel 11.
    const int channel = item->GetAddress() + m_LibParameter->m_Offset - 1;
    // Whatever the address and offset, nothing outside the universe.
    if (channel < 0 || channel >= poUniverse::ChannelCount)
        return target;
    if (item->GetPatchMode() == poPATCH_UNIVERSE)
    {
        if (!m_Universe)
            return target;
        target.m_Universe = m_Universe;
    }
    else if (item->GetPatchMode() == poPATCH_NODE)
    {
        // No node has a port number beyond a byte's range.
        if (item->GetPort() < 0 || item->GetPort() > INT8_MAX)
            return Target();
        target.m_NodeId = item->GetNodeId();
        target.m_Port = static_cast<int8_t>(item->GetPort());
    }
    else
    {
        return target;
    }
    target.m_Mode = static_cast<int8_t>(item->GetPatchMode());
    target.m_Channel = static_cast<int16_t>(channel);
    return target;
}

void poFixtureParameter::WriteTarget(const Target& target, int level)
{
    if (target.m_Mode == poPATCH_UNIVERSE && target.m_Universe)
    {
        target.m_Universe->SetOutputLevel(target.m_Channel, level);
    }
    else if (target.m_Mode == poPATCH_NODE && level >= -1 && level <= 255)
    {
        // A written target's channel is 0..511 and its port not negative
        // (CurrentTarget), the level was checked just now: the port takes it
        // without checking again.
        for (poNetworkItem* item : poNodeIdIndex::FindNodes(target.m_NodeId))
        {
            poVRKNode* node = item->SpeaksNodeProtocol() ? dynamic_cast<poVRKNode*>(item) : nullptr;
            if (poBasePortProperty* port = node ? node->GetPort(target.m_Port) : nullptr)
                port->SetHeldChannelLevel(target.m_Channel, level, poVRKNode::kFixtureLevelSource);
        }
    }
}

bool poFixtureParameter::IsCurrentTarget(const Target& target) const
{
    // Gives the answer of comparing with CurrentTarget without building one. Ranges need no check
    // here, because the written target passed them when it was built.
    const poPatchProperty* item = GetPatchItem();
    if (!item || item->GetAddress() < 1 || item->GetPatchMode() != target.m_Mode ||
        item->GetAddress() + m_LibParameter->m_Offset - 1 != target.m_Channel)
        return false;
    if (target.m_Mode == poPATCH_UNIVERSE)
        return m_Universe == target.m_Universe;
    return item->GetNodeId() == target.m_NodeId && item->GetPort() == target.m_Port;
}

void poFixtureParameter::Output()
{
    const int level = GetLayerLevel(LayerAll);
    // Mostly the level goes where the last one went. While no patch item
    // changed since that was checked, only the universe can have moved;
    // otherwise it is checked in place, as building and copying a target
    // costs a tick of a big show dearly (bench_fixtures, every parameter
    // fading).
    const unsigned changes = poPatchRegistrar::GetChangeCount();
    // An unchanged count proves that address, port and node are as before, so a node target needs
    // no further check, while a universe target still compares m_Universe, which UpdatePatch and
    // DetachUniverse can change.
    if (m_Written.m_Mode != -1 && (m_WrittenChangeCount == changes ? m_Written.m_Mode != poPATCH_UNIVERSE ||
                                                                         m_Universe == m_Written.m_Universe
                                                                   : IsCurrentTarget(m_Written)))
    {
        WriteTarget(m_Written, level);
        if (level == -1)
            m_Written = Target();
        m_WrittenChangeCount = changes;
        return;
    }
    const Target target = CurrentTarget();
    // The channel written before is released when the target has moved,
    // so that no channel stays controlled at an old address.
    if (m_Written.m_Mode != -1 && !(m_Written == target))
        WriteTarget(m_Written, -1);
    // With no place to write, the level stays in its layer; a later UpdatePatch calls Output again
    // while a layer is active and sends it then.
    if (target.m_Mode == -1)
    {
        m_Written = Target();
        return;
    }
    WriteTarget(target, level);
    // A released channel is not remembered, so m_Written names a target only while a level is held
    // there.
    m_Written = level == -1 ? Target() : target;
    m_WrittenChangeCount = changes;
}

void poFixtureParameter::UpdatePatch()
{
    if (!m_Fixture || !m_LibParameter)
        return;
    poMultiPatchProperty* patch = m_Fixture->GetPatch();
    const int part = m_LibParameter->m_Part;
    if (m_Universe)
    {
        // The universe lists the fixture as a whole, so it is taken off only when no other
        // parameter of the fixture still uses that universe. When all parameters move from one
        // universe to another, the last one to be updated removes it.
        bool shared = false;
        for (const poFixtureParameter* other : m_Fixture->GetParameters())
            shared = shared || (other != this && other->m_Universe == m_Universe);
        if (!shared)
        {
            m_Universe->RemovePatchedFixture(m_Fixture, true);
            std::vector<poUniverse*>& universes = m_Fixture->m_Universes;
            universes.erase(std::remove(universes.begin(), universes.end(), m_Universe), universes.end());
        }
    }
    // Looked up only after the old universe was left. If it is the same one, the fixture is simply
    // added again.
    m_Universe = patch->GetPartUniverse(part);
    if (m_Universe)
    {
        m_Universe->AddPatchedFixture(m_Fixture, true);
        std::vector<poUniverse*>& universes = m_Fixture->m_Universes;
        if (std::find(universes.begin(), universes.end(), m_Universe) == universes.end())
            universes.push_back(m_Universe);
    }
    m_Channel = patch->GetPartAddress(part) + m_LibParameter->m_Offset - 1;
    // A level held, or written at the old place, follows the new patch.
    if (m_ActiveLayers != 0 || m_Written.m_Mode != -1)
        Output();
}

void poFixtureParameter::DetachUniverse(poUniverse* universe)
{
    // Only pointers are dropped and nothing is written to the universe. Clearing m_Written as well
    // keeps a later Output or the destructor from releasing a channel through the old pointer.
    if (universe && m_Universe == universe)
        m_Universe = nullptr;
    if (universe && m_Written.m_Universe == universe)
        m_Written = Target();
}
