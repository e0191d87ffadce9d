#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class poLibFixture;
class poLibParameter;

// Which rows a page of the fixture panel holds for a library fixture, and
// in which order, without a window: one intensity row, a pan/tilt row when
// the fixture has both, one row per other parameter name, and for matrix
// cells a master row for the parameter of that name outside the cells and
// one grouped row for all cells of the name (never a row per cell).
class poFixtureRowPlan
{
public:
    struct Row
    {
        enum Kind
        {
            Plain,
            Intensity,
            PanTilt,
            Grouped,
        };
        Kind m_Kind = Plain;
        poLibParameter* m_Parameter = nullptr;
        poLibParameter* m_Fine = nullptr;
        // -1 a master row, -2 a plain one.
        int m_Index = -2;
        // The name of a grouped row.
        wxString m_Group;
    };

    // The rows of a page: category 0 the Basic page, 1 Colour, 2 Beam, 3
    // Extra. Sets the row-shown mark of each parameter a master or grouped
    // row is made for; the panel clears the marks when it deletes its rows.
    static std::vector<Row> Plan(poLibFixture* libFixture, int category);
    // Clears the row-shown marks of every parameter of the fixture.
    static void ClearMarks(poLibFixture* libFixture);

private:
    static void PlanNamed(poLibFixture* libFixture, const wxArrayString& names, std::vector<Row>* rows);
    static void PlanIntensity(poLibFixture* libFixture, wxArrayString* names, std::vector<Row>* rows);
};
