/*
 * Turns a library fixture's parameter list into the ordered rows of one panel page. Plan fetches
 * the page's names and, on page 0, lets intensity and pan/tilt claim theirs first; a claimed name
 * is struck from the list, so PlanNamed sees only what remains. The row-shown marks live in the
 * library fixture's parameters, not in the returned rows, so they outlast a call and have to be
 * cleared before the same page is planned again.
 */
#include "common/Views/ControlPanel/poFixtureRowPlan.h"

#include "common/FixtureLibrary/poLibFixture.h"
#include "common/FixtureLibrary/poLibParameter.h"

#include <algorithm>

namespace
{
void RemoveAll(wxArrayString* names, const wxString& name)
{
    // wxArrayString::Remove drops only the first match and asserts when there is none, so each
    // pass checks Index first.
    while (names->Index(name) != wxNOT_FOUND)
        names->Remove(name);
}

// The fine parameter that directly follows a coarse one of its name.
poLibParameter* FineOf(const poLibFixture* libFixture, const poLibParameter* coarse)
{
    const std::vector<poLibParameter*>& parameters = libFixture->m_Parameters;
    for (size_t i = 0; i + 1 < parameters.size(); ++i)
    {
        if (parameters[i] != coarse)
            continue;
        poLibParameter* next = parameters[i + 1];
        // The name must match as well, so a fine Pan standing after a coarse Intensity is not
        // taken for its fine half.
        return next->m_Fine && next->m_Name == coarse->m_Name ? next : nullptr;
    }
    return nullptr;
}

int Count(const wxArrayString& names, const wxString& name)
{
    int count = 0;
    for (const wxString& entry : names)
        count += entry == name ? 1 : 0;
    return count;
}
} // namespace

// The marks survive the rows made from them. Left standing, they make PlanNamed pass over the
// marked parameters, and rows of cell names would be missing from the next plan.
void poFixtureRowPlan::ClearMarks(poLibFixture* libFixture)
{
    if (!libFixture)
        return;
    for (poLibParameter* parameter : libFixture->m_Parameters)
        parameter->m_RowShown = false;
}

void poFixtureRowPlan::PlanIntensity(poLibFixture* libFixture, wxArrayString* names, std::vector<Row>* rows)
{
    const wxString intensity = "Intensity";
    const int count = Count(*names, intensity);
    if (count == 0)
        return;
    const wxArrayString cells = libFixture->GetCellNames();
    const bool cellName = cells.Index(intensity) != wxNOT_FOUND;
    // A single listing leaves nothing to group, even when a cell bears the name; only several
    // listings together with such a cell reach the other branch.
    if (count == 1 || !cellName)
    {
        // No cell is named "Intensity": nothing to group. Each plain
        // "Intensity" gets its own row (numbered when there are several),
        // so that every one of them stays controllable.
        std::vector<poLibParameter*> plain;
        for (poLibParameter* parameter : libFixture->m_Parameters)
        {
            if (!parameter->m_Fine && !parameter->m_IsCellParameter && parameter->m_Name == intensity)
                plain.push_back(parameter);
        }
        if (plain.size() <= 1)
        {
            Row row;
            row.m_Kind = Row::Intensity;
            row.m_Parameter = libFixture->FindParameter(intensity);
            row.m_Fine = libFixture->FindFineParameter(intensity);
            if (row.m_Parameter)
                rows->push_back(row);
        }
        else
        {
            const size_t first = rows->size();
            std::vector<poLibParameter*> taken;
            int number = 1;
            for (poLibParameter* parameter : plain)
            {
                Row row;
                row.m_Kind = Row::Intensity;
                row.m_Parameter = parameter;
                row.m_Fine = FineOf(libFixture, parameter);
                // Numbers start at 1: Intensity, its fine, Intensity, its fine gives rows 1 and 2,
                // each with the fine that follows it.
                row.m_Index = number++;
                if (row.m_Fine)
                    taken.push_back(row.m_Fine);
                rows->push_back(row);
            }
            // A fine channel that does not directly follow its coarse one
            // (all coarse channels first, then the fines) goes, in order,
            // to the next dimmer still without a fine, so that no channel
            // is left without a row.
            size_t next = first;
            for (poLibParameter* parameter : libFixture->m_Parameters)
            {
                // Skips fines already paired in the first pass, which would otherwise be given to
                // a second dimmer.
                if (!parameter->m_Fine || parameter->m_IsCellParameter || parameter->m_Name != intensity ||
                    std::find(taken.begin(), taken.end(), parameter) != taken.end())
                    continue;
                while (next < rows->size() && (*rows)[next].m_Fine)
                    ++next;
                if (next == rows->size())
                    break;
                (*rows)[next].m_Fine = parameter;
            }
        }
    }
    else
    {
        // A master row for each "Intensity" outside the cells, and one
        // grouped row for the cells, where the first cell stands.
        bool grouped = false;
        // A master followed by three cells gives two rows: Intensity with index -1, then one
        // Grouped. The later cells add nothing and stay unmarked.
        for (poLibParameter* parameter : libFixture->m_Parameters)
        {
            if (parameter->m_Fine || parameter->m_Name != intensity)
                continue;
            Row row;
            if (!parameter->m_IsCellParameter)
            {
                row.m_Kind = Row::Intensity;
                row.m_Parameter = parameter;
                row.m_Index = -1;
                parameter->m_RowShown = true;
                rows->push_back(row);
            }
            else if (!grouped)
            {
                grouped = true;
                row.m_Kind = Row::Grouped;
                row.m_Group = intensity;
                parameter->m_RowShown = true;
                rows->push_back(row);
            }
        }
    }
    // The branches above have dealt with the name; left in the list, it would get rows from
    // PlanNamed a second time.
    RemoveAll(names, intensity);
}

void poFixtureRowPlan::PlanNamed(poLibFixture* libFixture, const wxArrayString& names, std::vector<Row>* rows)
{
    const wxArrayString cells = libFixture->GetCellNames();
    wxArrayString groupedNames;
    for (const wxString& name : names)
    {
        Row row;
        if (cells.Index(name) == wxNOT_FOUND)
        {
            row.m_Parameter = libFixture->FindParameter(name);
            row.m_Fine = libFixture->FindFineParameter(name);
            if (row.m_Parameter)
                rows->push_back(row);
            continue;
        }
        // A cell name: the first parameter of the name without a row yet
        // decides. Outside the cells it gets a master row; a cell gives the
        // one grouped row of the name.
        for (poLibParameter* parameter : libFixture->m_Parameters)
        {
            // The mark lets a repeated name move on. With Red once outside the cells and then in
            // two cells, listed three times, the first pass gives the master row, the second the
            // grouped row, and the third meets an already grouped name and adds nothing.
            if (parameter->m_Fine || parameter->m_Name != name || parameter->m_RowShown)
                continue;
            if (!parameter->m_IsCellParameter)
            {
                row.m_Parameter = parameter;
                row.m_Index = -1;
                parameter->m_RowShown = true;
                rows->push_back(row);
            }
            else if (groupedNames.Index(name) == wxNOT_FOUND)
            {
                row.m_Kind = Row::Grouped;
                row.m_Group = name;
                groupedNames.Add(name);
                parameter->m_RowShown = true;
                rows->push_back(row);
            }
            // Ends the search at the first candidate, whether or not it gave a row; going on would
            // use up several parameters for one listing.
            break;
        }
    }
}

std::vector<poFixtureRowPlan::Row> poFixtureRowPlan::Plan(poLibFixture* libFixture, int category)
{
    std::vector<Row> rows;
    if (!libFixture)
        return rows;
    wxArrayString names = libFixture->GetParameterNames(category);
    if (category == 0)
    {
        PlanIntensity(libFixture, &names, &rows);
        // Both axes are looked up in the fixture, not in the page's names. The joint row carries
        // only Pan; neither Tilt nor a fine is stored in it.
        if (libFixture->FindParameter("Pan") && libFixture->FindParameter("Tilt"))
        {
            Row row;
            row.m_Kind = Row::PanTilt;
            row.m_Parameter = libFixture->FindParameter("Pan");
            rows.push_back(row);
            RemoveAll(&names, "Pan");
            RemoveAll(&names, "Tilt");
        }
        else
        {
            for (const char* axis : {"Pan", "Tilt"})
            {
                if (names.Index(axis) == wxNOT_FOUND)
                    continue;
                Row row;
                row.m_Parameter = libFixture->FindParameter(axis);
                row.m_Fine = libFixture->FindFineParameter(axis);
                if (row.m_Parameter)
                    rows.push_back(row);
                RemoveAll(&names, axis);
            }
        }
    }
    // Comes last, so on page 0 these rows follow intensity and pan/tilt.
    PlanNamed(libFixture, names, &rows);
    return rows;
}
