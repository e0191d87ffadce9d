/*
 * Supplies empty bodies for the drawing calls of a fixture: each returns at once, draws nothing
 * and touches neither the fixture nor the graphics context, so a null pointer does no harm here.
 */
#include "common/PoltraObjects/poFixtureDrawing.h"

#include "common/FixtureLibrary/poLibParameter.h"
#include "common/PoltraObjects/poFixture.h"

#include <wx/graphics.h>

void poFixtureDrawing::DrawObject(poFixture&, wxGraphicsContext*, float) {}

void poFixtureDrawing::DrawObjectDetails(poFixture&, wxGraphicsContext*, float, int) {}

void poFixtureDrawing::DrawTypeHeader(poFixture&, wxGraphicsContext*, int) {}

void poFixtureDrawing::DrawValueRow(poFixture&, wxGraphicsContext*, int, int) {}

void poFixtureDrawing::DrawLevelText(wxGraphicsContext*, int, int, const poLibParameter*, int, double) {}
