/*
 * Turns a parsed fixture into plain text, so that a test can compare one string instead of walking
 * the object. DumpLibFixture writes parts, roles and colour first, then parameters, macros and the
 * matrix in their stored order, and the matrix cells refer back to parameters by index. Optional
 * facts appear only when they apply. Expected texts depend on the exact wording and order, so a
 * change here means changing them too.
 */
#include "tests/common/FixtureLibrary/poLibFixtureDump.h"

#include "common/FixtureLibrary/poLibFixture.h"
#include "common/FixtureLibrary/poLibMacro.h"
#include "common/FixtureLibrary/poLibMacroStep.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "common/FixtureLibrary/poLibParameterRange.h"

namespace
{
// The separator goes before each name but the first, so an empty list gives an empty text and two
// names give "a,b".
wxString Join(const wxArrayString& names, const char* separator)
{
    wxString text;
    for (size_t i = 0; i < names.size(); ++i)
        text << (i ? separator : "") << names[i];
    return text;
}
} // namespace

wxString DumpLibFixture(const poLibFixture& fixture)
{
    wxString text;
    const wxArrayInt footprints = fixture.GetPartFootprints();
    // Footprints of 4 and 1 channels come out as "parts 4+1".
    text << "parts";
    for (size_t i = 0; i < footprints.size(); ++i)
        text << (i ? "+" : " ") << footprints[i];
    text << " names " << Join(fixture.GetPartNames(), ",") << "\n";
    text << "roles";
    for (int role : fixture.m_RoleIndex)
        text << " " << role;
    text << " rgb " << fixture.m_HasRgb << " cmy " << fixture.m_HasCmy << " inverted "
         << fixture.m_CmyInverted << " pantilt " << fixture.m_HasPanTilt << " intensity "
         << fixture.m_HasIntensity << "\n";
    text << wxString::Format("colour %d,%d,%d\n", fixture.m_Colour.Red(), fixture.m_Colour.Green(),
                             fixture.m_Colour.Blue());
    for (const poLibParameter* p : fixture.m_Parameters)
    {
        text << wxString::Format("%d %s part %d offset %d highlight %d default %d limit %d", p->m_Index,
                                 p->m_Name, p->m_Part, p->m_Offset, p->m_Highlight, p->m_Default, p->m_Limit);
        // Only set flags are written, in this fixed order; a parameter without flags or cell ends
        // right after its limit.
        for (const auto& flag : {std::make_pair(p->m_Fine, " fine"), std::make_pair(p->m_Break, " break"),
                                 std::make_pair(p->m_Skip, " skip"), std::make_pair(p->m_Htp, " htp"),
                                 std::make_pair(p->m_Snap, " snap")})
        {
            if (flag.first)
                text << flag.second;
        }
        if (p->m_IsCellParameter)
            text << wxString::Format(" cell %d,%d at %g,%g", p->m_Column, p->m_Row, p->m_X, p->m_Y);
        text << "\n";
        for (const poLibParameterRange* r : p->m_Ranges)
        {
            text << wxString::Format("  range \"%s\" %d..%d middle %d", r->m_Name, r->m_From, r->m_To,
                                     r->m_Middle)
                 << (r->m_Centre ? " centre" : "") << (r->m_NoAuto ? " noauto" : "") << "\n";
        }
    }
    for (const poLibMacro* macro : fixture.m_Macros)
    {
        text << "macro \"" << macro->m_Name << "\"\n";
        for (const poLibMacroStep* s : macro->m_Steps)
            text << wxString::Format("  %d: kind %d level %d fade %d \"%s\"\n", s->m_StepIndex,
                                     int(s->m_Kind), s->m_Level, s->m_FadeTime, s->m_ParameterName);
    }
    const poLibMatrix& m = fixture.m_Matrix;
    // A grid or explicit positions are each enough for this section. With neither, nothing is
    // written, which is how a test sees that a grid was ignored.
    if (m.defined || m.explicitPositions)
    {
        text << wxString::Format(
            "matrix %dx%d corner %d direction %d fixed %d explicit %d kind %d pattern %s\n", m.columns,
            m.rows, m.corner, m.direction, int(m.autoAdvanceOff), int(m.explicitPositions),
            fixture.m_CellKind, Join(m.pattern, ","));
        // Each entry is dereferenced, so it must point to a list, even an empty one.
        for (size_t i = 0; i < m.cells.size(); ++i)
        {
            text << "  cell " << i << ":";
            for (const poLibParameter* p : *m.cells[i])
                text << " " << p->m_Index;
            text << "\n";
        }
    }
    return text;
}

wxArrayString NameList(std::initializer_list<const char*> names)
{
    wxArrayString list;
    for (const char* name : names)
        list.Add(wxString::FromUTF8(name));
    return list;
}
