#pragma once

#include "Library/Hooks/luHook.h"

#include <wx/string.h>

#include <cstdint>

class luCanvasObjectWithProperties;
class luObjectWithProperties;
class poUniverse;
class wxWindow;
struct poUniverseOutputBlock;

// What universes ask of their neighbours: network items and nodes, fixtures,
// the sACN socket, the universe view, the control panel and the main frame.
// Each neighbour installs its service at start-up; a service that is not
// installed does nothing (and finds nothing). GUI thread only.
// A new service is a luHook defined with luDEFINE_HOOK, so that it is
// listed: the main frame's test names every one left uninstalled.
class poUniverseHooks
{
public:
    // The network item with this IP address (first octet most significant),
    // or null. A universe asks again for an address it found nothing for
    // only after luPool::GetSearchGeneration() moved: the service reports
    // a change of what it finds through the pools or NoteSearchKeyChanged.
    static luHook<luObjectWithProperties*(uint32_t address)> s_FindNetworkItem;
    // Called when a universe's output changed; the node code hands the block
    // to the node ports that output the universe.
    static luHook<void(const poUniverseOutputBlock& block)> s_HandOutput;
    // Joining and leaving the sACN multicast group of a universe number.
    static luHook<bool(int universe)> s_JoinAcnUniverse;
    static luHook<void(int universe)> s_LeaveAcnUniverse;
    // The highest DMX channel (1-based) that the fixture's patch parts use
    // in the universe; 0 when none is patched there.
    static luHook<int(luObjectWithProperties* fixture, poUniverse* universe)> s_GetPatchEnd;
    // Runs a keypad control string such as "1 > 24 @ 50" on the universe.
    static luHook<void(poUniverse* universe, const wxString& text)> s_ExecuteControlString;
    // Opens the universe view as a tab of the panel that holds the window.
    static luHook<void(poUniverse* universe, wxWindow* window)> s_OpenUniverseView;
    // Gives a new object its plan-view position.
    static luHook<void(luCanvasObjectWithProperties* object)> s_PlaceNewObject;

    // Removes every service (tests).
    static void Reset();
};
