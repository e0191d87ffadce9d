#pragma once

#include <cstdint>

class poUniverse;
class wxGraphicsContext;

// How a universe draws itself on the plan view. The caller has moved the
// context's origin to the universe's box (world units) and saves and
// restores the context's state around each call. GUI thread.
class poUniverseDrawing
{
public:
    // The symbol: a rounded box in the universe's colour (outlined in grey
    // while selected) with the type letter and number in white ("S 12").
    static void DrawObject(poUniverse& universe, wxGraphicsContext* gc, float scale);
    // The detail layer at the plan view's zoom (world units per pixel,
    // smaller is closer): controlled channels marked in red; fully zoomed
    // in the name, senders, info and every level as a bar; closer than 5
    // the status lamp, closer than 0.3 with the name.
    static void DrawObjectDetails(poUniverse& universe, wxGraphicsContext* gc, float scale);
    // A stamp of what the detail layer at that zoom shows that can change
    // without a property notice (status, controlled channels, levels,
    // senders), so the plan view repaints only when it differs.
    static uint64_t DrawnState(const poUniverse& universe, float scale);

private:
    static void DrawLevels(poUniverse& universe, wxGraphicsContext* gc);
};
