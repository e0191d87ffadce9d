#pragma once

#include <atomic>
#include <utility>
#include <vector>

class luObjectWithProperties;
class poPatchProperty;

// Keeps a fixture's universe registrations in step with its patch and tells
// the universes whose patched parts changed, once per change.
//
// A change of the patch runs between Begin and End; changes may nest (a
// patch text sets the universe and then the address of every part), and only
// the outermost End acts: the fixture is then registered with exactly the
// universes that one of its parts is patched to (patch mode 0), universes
// missing for such a part are created, and every universe the fixture joined
// or left, or whose part addresses changed (NoteUniverse), receives one
// poEVT_UNIVERSE_PATCH_CHANGED. GUI thread.
class poPatchRegistrar
{
public:
    void Begin()
    {
        ++m_Depth;
        s_ChangeCount.fetch_add(1, std::memory_order_relaxed);
    }
    // The parts of the fixture's whole patch, after the change.
    void End(luObjectWithProperties* fixture, const std::vector<poPatchProperty*>& parts);
    // A universe whose patched parts changed without the fixture joining
    // or leaving it.
    void NoteUniverse(int type, int number);

    // A universe a part can be patched to: one of the three types and a
    // number that type can carry.
    static bool IsRegistrable(int type, int number);

    // Takes the fixture off every universe that holds it (a patch that is
    // going away), telling each of them.
    static void Unregister(luObjectWithProperties* fixture);

    // Counts every change of any patch item (at its Begin and its End), so
    // that what was worked out from the items stays valid while the count
    // is the same.
    static unsigned GetChangeCount() { return s_ChangeCount.load(std::memory_order_relaxed); }

private:
    static std::atomic<unsigned> s_ChangeCount;
    int m_Depth = 0;
    // Type and number of each universe to tell, once each.
    std::vector<std::pair<int, int>> m_Notices;
};
