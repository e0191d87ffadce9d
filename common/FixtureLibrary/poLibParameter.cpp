/*
 * Holds one parameter's options and owned ranges, and finds the range that fits a level. Ranges
 * are kept in file order, and the index FindRange returns is the one GetRangeCentre takes.
 */
#include "common/FixtureLibrary/poLibParameter.h"

#include "Library/ConfigFile/poConfigFile.h"
#include "common/FixtureLibrary/poLibParameterRange.h"

#include <cstdlib>

poLibParameter::poLibParameter(const poConfigFile& file, poLibFixture* fixture)
    : m_Name(file.GetText(0)), m_LibFixture(fixture)
{
    SetOption(file.GetText(1));
}

poLibParameter::~poLibParameter()
{
    for (poLibParameterRange* range : m_Ranges)
        delete range;
}

// Options add up over several calls, as a word only sets its flag and clears none; unknown words
// are ignored.
void poLibParameter::SetOption(const wxString& word)
{
    if (word == "fine")
        m_Fine = true;
    else if (word == "break")
        m_Break = true;
    else if (word == "skip")
        m_Skip = true;
    else if (word == "htp")
        m_Htp = true;
    else if (word == "snap")
        m_Snap = true;
}

void poLibParameter::AddRange(const poConfigFile& file)
{
    m_Ranges.push_back(new poLibParameterRange(file, this));
}

wxArrayString poLibParameter::GetRangeNames() const
{
    wxArrayString names;
    for (const poLibParameterRange* range : m_Ranges)
        names.Add(range->m_Name);
    return names;
}

// Returns the first range that contains the level, or else the one with the nearest end. For
// ranges 0-10 and 20-30, level 13 is 3 from the first and 7 from the second, so 0 is returned. On
// a tie, as at level 15, the earlier range stays; with no ranges the result is -1.
int poLibParameter::FindRange(int level) const
{
    int best = 65535;
    int bestIndex = -1;
    for (size_t i = 0; i < m_Ranges.size(); ++i)
    {
        const poLibParameterRange* range = m_Ranges[i];
        const int fromDistance = std::abs(level - range->m_From);
        const int toDistance = std::abs(level - range->m_To);
        if (fromDistance < toDistance)
        {
            if (fromDistance < best)
            {
                best = fromDistance;
                bestIndex = static_cast<int>(i);
            }
        }
        else if (toDistance < best)
        {
            best = toDistance;
            bestIndex = static_cast<int>(i);
        }
        if (range->m_From <= level && level <= range->m_To)
            return static_cast<int>(i);
    }
    return bestIndex;
}

wxString poLibParameter::GetRangeName(int level) const
{
    const int index = FindRange(level);
    return index < 0 ? wxString() : m_Ranges[index]->m_Name;
}

int poLibParameter::GetRangeCentre(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Ranges.size())
        return -1;
    return m_Ranges[index]->m_Middle;
}
