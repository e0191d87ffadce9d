#pragma once

#include "Library/object/luObjectWithReference.h"

#include <cstdint>

class poFixture;
class poLibParameter;
class poPatchProperty;
class poUniverse;

// The layers of a parameter's level, as bits; a fixture's Status uses the
// same numbers. Output priority, highest first: macro, highlight, test,
// control, lock.
enum poFixtureLayer
{
    LayerNone = 0,
    LayerControl = 1,
    LayerLock = 2,
    LayerTest = 4,
    LayerHighlight = 8,
    LayerMacro = 16,
    LayerAll = 255,
};

// One DMX channel of a fixture, made from one parameter of its library
// fixture. It holds a level per layer, outputs the level of the highest
// active layer to its channel (the universe's output buffer or the fixture
// source of a node port) and releases the channel when no layer is active
// or when the channel it wrote moves. Two linear fades, one on the control
// layer and one on the test layer, are stepped by the fixture's tick.
//
// Levels are 0..255, -1 for none; times are milliseconds. GUI thread only:
// the buffers it writes are handed to the take-over thread by their owners.
class poFixtureParameter : public luObjectWithReference
{
public:
    poFixtureParameter();
    poFixtureParameter(poFixture* fixture, poLibParameter* libParameter);
    // Releases the channel when a layer is still active.
    ~poFixtureParameter() override;

    // --- Level setters (each outputs) ---
    // The control layer; a fade starts from the level output now.
    void SetLevel(int level, int fade);
    // The library default on the control (1) or test (4) layer.
    void SetDefault(int layer, int fade);
    // The library highlight value on the control, test or highlight layer;
    // nothing at all without a highlight value.
    void SetHighlight(int layer, int unused = 0);
    // The live level into the lock layer; active only when there is one.
    void Lock();
    // One layer, or -1 for all.
    void Release(int layer, int fade);
    void SetMacroLevel(int level);
    void SetTestLevel(int level, int fade);
    void ActivateLayer(int layer) { m_ActiveLayers |= layer; }

    // --- Readers ---
    int GetTopLayer(int mask) const;
    int GetLayerLevel(int mask) const;
    // The level the network delivers on the channel; -1 unless patched to
    // an existing universe.
    int GetUniverseLevel() const;
    // The same, -1 unless the universe's status is OK.
    int GetLiveUniverseLevel() const;
    // The universe's controlled level, else its received level while OK;
    // -1 without a universe.
    int GetLiveLevel() const;
    int GetActiveLayers() const { return m_ActiveLayers; }
    int GetControlLevel() const { return m_ControlLevel; }
    int GetLockLevel() const { return m_LockLevel; }
    int GetTestLevel() const { return m_TestLevel; }
    int GetHighlightLevel() const { return m_HighlightLevel; }
    int GetMacroLevel() const { return m_MacroLevel; }
    bool IsControlFadeRunning() const { return m_ControlFadeRunning; }
    // The level the control fade heads for (meaningful while it runs).
    int GetControlFadeTarget() const { return m_ControlFade.m_Target; }
    bool IsTestFadeRunning() const { return m_TestFadeRunning; }
    // Ends the test fade without touching the test level.
    void EndTestFade() { m_TestFadeRunning = false; }

    // --- Engine ---
    // Asks for the line a tick reads and writes (see the members below).
    void PrefetchForStep() const { __builtin_prefetch(&m_Universe, 1); }
    void StepFade(int elapsed);
    // Writes the current level to the channel; releases the channel written
    // before when the target has moved.
    void Output();
    // Recomputes the universe and channel from the fixture's patch.
    void UpdatePatch();
    // The universe is going away: forget it (the channel number stays).
    void DetachUniverse(poUniverse* universe);

    poFixture* GetFixture() const { return m_Fixture; }
    poLibParameter* GetLibParameter() const { return m_LibParameter; }
    poUniverse* GetUniverse() const { return m_Universe; }
    int GetChannel() const { return m_Channel; }
    // The patch item of the parameter's part; null when there is none.
    poPatchProperty* GetPatchItem() const;

    // The members the drawing reads; named as the design names them.
    //
    // A big show's tick steps every parameter of every fixture, so the
    // layout is part of the engine (bench_fixtures, every parameter
    // fading): 128 bytes, parameters side by side in their fixture's block,
    // the first line what the tick does not touch (the base object's data,
    // then these, m_Channel in the base's tail padding) and the second line
    // all it reads and writes, from m_Universe on.
    int m_Channel = 0;
    poLibParameter* m_LibParameter = nullptr;
    poFixture* m_Fixture = nullptr;
    poUniverse* m_Universe = nullptr;

private:
    // A linear fade of one layer; levels 0..255, times in milliseconds.
    struct Fade
    {
        int32_t m_Duration = 0;
        int32_t m_Elapsed = 0;
        int16_t m_Start = 0;
        int16_t m_Target = 0;
    };
    // Where the parameter last wrote a level; released when it moves.
    struct Target
    {
        poUniverse* m_Universe = nullptr;
        int32_t m_NodeId = -1;
        int16_t m_Channel = -1;
        int8_t m_Port = -1;
        int8_t m_Mode = -1; // -1 none, 0 universe, 1 node
        bool operator==(const Target& other) const
        {
            return m_Mode == other.m_Mode && m_Universe == other.m_Universe && m_NodeId == other.m_NodeId &&
                   m_Port == other.m_Port && m_Channel == other.m_Channel;
        }
    };

    void StartControlFade(int start, int target, int fade, bool releaseAtEnd);
    void RaiseFixtureFadeTime(int fade);
    Target CurrentTarget() const;
    // Whether the target is the one CurrentTarget would give (it is a
    // written one: mode universe or node).
    bool IsCurrentTarget(const Target& target) const;
    static void WriteTarget(const Target& target, int level);

    Target m_Written;
    // The patch items' change count when m_Written was last found current:
    // while it holds, only the universe can have moved.
    uint32_t m_WrittenChangeCount = 0;
    Fade m_ControlFade;
    Fade m_TestFade;
    // Levels 0..255, -1 for none.
    int16_t m_ControlLevel = -1;
    int16_t m_LockLevel = -1;
    int16_t m_TestLevel = -1;
    int16_t m_HighlightLevel = -1;
    int16_t m_MacroLevel = -1;
    uint8_t m_ActiveLayers = 0;
    bool m_ControlFadeRunning : 1;
    // The control fade heads for the live level and releases at its end.
    bool m_ControlFadeReleases : 1;
    bool m_TestFadeRunning : 1;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poFixtureParameter);
};
