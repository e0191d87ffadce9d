#pragma once

#include <wx/string.h>

class luCanvasObjectWithProperties;

// Gives new fixtures, universes and network items their first place on the
// plan view, so that new objects do not pile up on one spot: each kind
// fills its own area, row by row, ten to a row, 50 units apart. Anything
// else goes to the origin and counts nothing. The counts start again when a
// show is opened.
class poNewObjectPlacer
{
public:
    enum Kind
    {
        KIND_FIXTURE,
        KIND_UNIVERSE,
        KIND_NETWORK_ITEM,
        KIND_OTHER,
    };

    struct Place
    {
        float m_X;
        float m_Y;
    };

    // By the run-time class: the exact class names "poFixture" and
    // "poUniverse", then any class derived from poNetworkItem.
    static Kind GetKind(const wxString& className, bool isNetworkItem);

    // The next place for the kind; counts it.
    Place Next(Kind kind);
    // Sets the object's position to the next place for its kind.
    void PlaceNewObject(luCanvasObjectWithProperties* object);
    void Reset();

    int GetCount(Kind kind) const;
    // For a show that already placed this many of the kind.
    void SetCount(Kind kind, int count);

private:
    int* Counter(Kind kind);

    int m_NewFixtureCount = 0;
    int m_NewUniverseCount = 0;
    int m_NewNetworkItemCount = 0;
};
