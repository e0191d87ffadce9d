#pragma once

class poFixture;
class poLibParameter;
class wxGraphicsContext;

// How a fixture draws itself: its symbol and detail layer on the plan view,
// and its block header and row of levels in the fixture view. GUI thread.
class poFixtureDrawing
{
public:
    static void DrawObject(poFixture& fixture, wxGraphicsContext* gc, float scale);
    static void DrawObjectDetails(poFixture& fixture, wxGraphicsContext* gc, float scale, int extra);
    static void DrawTypeHeader(poFixture& fixture, wxGraphicsContext* gc, int firstColumn);
    static void DrawValueRow(poFixture& fixture, wxGraphicsContext* gc, int firstColumn, int viewMode);
    static void DrawLevelText(wxGraphicsContext* gc, int level, int viewMode, const poLibParameter* parameter,
                              int column, double xOffset);
};
