/*
 * Builds one fixture mode from its block of library lines, then answers lookups about it. The
 * constructor does the whole build: it reads the lines into owned parameters and macros, finds the
 * parameters that play roles, and rewrites macro names to common ones. Reading gives each
 * parameter its index, part and offset; the role table stores those indexes, and the part and
 * footprint queries are worked out from the other two. The queries scan the lists in file order,
 * so the first match wins, and the category query also consults the global fixture library.
 */
#include "common/FixtureLibrary/poLibFixture.h"

#include "Library/ConfigFile/poConfigFile.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/FixtureLibrary/poLibMacro.h"
#include "common/FixtureLibrary/poLibParameter.h"

#include <algorithm>

namespace
{
// The values are positions in kKeywords, so both lists must keep the same order: "step" stands at
// position 9 and KeyStep is 9.
enum Keyword
{
    KeyManufacturer,
    KeyFixture,
    KeyParameter,
    KeyMacro,
    KeyHighlight,
    KeyDefault,
    KeyRange,
    KeyOption,
    KeyLimit,
    KeyStep,
    KeyColor,
    KeyMatrix,
    KeyMatrixPos,
};

// The closing null marks the end of the list, as the lookup is given no count.
const wchar_t* const kKeywords[] = {L"manufacturer", L"fixture", L"parameter", L"macro", L"highlight",
                                    L"default",      L"range",   L"option",    L"limit", L"step",
                                    L"color",        L"matrix",  L"matrixpos", nullptr};

struct MacroAlias
{
    const char* m_Name;
    const char* m_Common;
};

// Names are matched exactly, case included, which is why each spelling has its own entry: "Lamp
// Strike" becomes "Lamp On", but "LAMP STRIKE" stays as it is.
const MacroAlias kMacroAliases[] = {
    {"Reset", "Reset"},           {"reset", "Reset"},           {"Reset All", "Reset"},
    {"Reset all", "Reset"},       {"reset all", "Reset"},       {"Recalibrate", "Reset"},
    {"recalibrate", "Reset"},     {"Recalibrate All", "Reset"}, {"Recalibrate all", "Reset"},
    {"recalibrate all", "Reset"}, {"Lamp On", "Lamp On"},       {"Lamp on", "Lamp On"},
    {"lamp on", "Lamp On"},       {"Lamp Strike", "Lamp On"},   {"Lamp strike", "Lamp On"},
    {"lamp strike", "Lamp On"},   {"Lamp Start", "Lamp On"},    {"Lamp start", "Lamp On"},
    {"lamp start", "Lamp On"},    {"Lamp Off", "Lamp Off"},     {"Lamp off", "Lamp Off"},
    {"lamp off", "Lamp Off"},     {"Lamp Douse", "Lamp Off"},   {"Lamp douse", "Lamp Off"},
    {"lamp douse", "Lamp Off"},
};

// Null stands for "no such list", both when no library is loaded and for a category outside 0 to
// 2; InList treats it as an empty list.
const wxArrayString* CategoryList(int category)
{
    if (!g_FixtureLibrary)
        return nullptr;
    switch (category)
    {
    case 0:
        return &g_FixtureLibrary->m_BasicParameters;
    case 1:
        return &g_FixtureLibrary->m_ColourParameters;
    case 2:
        return &g_FixtureLibrary->m_BeamParameters;
    default:
        return nullptr;
    }
}

bool InList(const wxArrayString* list, const wxString& name)
{
    return list && list->Index(name) != wxNOT_FOUND;
}
} // namespace

// The grey 150, 150, 150 stays as the colour unless the block holds a "color" line.
poLibFixture::poLibFixture(poConfigFile& file, const wxString& manufacturer, const wxString& fixture,
                           const wxString& mode)
    : m_Manufacturer(manufacturer), m_Fixture(fixture), m_Mode(mode), m_Colour(150, 150, 150)
{
    // Must come before the roles are looked for: a negative index means the role is not filled,
    // and the red, green and blue tests rely on it.
    std::fill(std::begin(m_RoleIndex), std::end(m_RoleIndex), -1);
    ReadBlock(file);
    FindRoleParameters();
    NormaliseMacroNames();
}

poLibFixture::~poLibFixture()
{
    // The matrix is destroyed after this body and still holds pointers to the deleted parameters;
    // it frees only its own lists and does not follow them.
    for (poLibMacro* macro : m_Macros)
        delete macro;
    for (poLibParameter* parameter : m_Parameters)
        delete parameter;
}

// Handles one line per turn until the file ends or the next mode begins. Lines that describe a
// parameter or a macro carry no name of their owner, so they apply to the one read last, and their
// order in the file matters.
void poLibFixture::ReadBlock(poConfigFile& file)
{
    int part = 0;
    int nextOffset = 0;
    poLibParameter* last = nullptr;
    poLibMacro* lastMacro = nullptr;
    while (file.ReadLine())
    {
        const int keyword = file.GetStringIndex(kKeywords, -1);
        if (keyword < 0)
            continue;
        if (keyword == KeyManufacturer || keyword == KeyFixture)
        {
            // A mode line before any parameter takes the parameters of
            // the block that follows it.
            if (!m_Parameters.empty())
                break;
            continue;
        }
        if (keyword == KeyParameter)
        {
            poLibParameter* parameter = new poLibParameter(file, this);
            // Taken before the parameter is appended, so the index equals its position in the list
            // and GetParameterAt finds it again.
            parameter->m_Index = static_cast<int>(m_Parameters.size());
            // A break on the first parameter would leave an empty part
            // before it: the first part always begins with the first
            // parameter.
            if (parameter->m_Break && !m_Parameters.empty())
            {
                // A break starts a new part and counts its offsets from 0 again. Four parameters
                // with a break on the third get parts 0, 0, 1, 1 and offsets 0, 1, 0, 1.
                ++part;
                parameter->m_Offset = 0;
            }
            else
                parameter->m_Offset = nextOffset;
            parameter->m_Part = part;
            nextOffset = parameter->m_Offset + 1;
            // The cell kind is worked out only when a second or later cell begins, because only
            // then is the first cell's name pattern complete.
            if (m_Matrix.Place(parameter))
                m_CellKind = m_Matrix.GetPatternKind();
            m_Parameters.push_back(parameter);
            last = parameter;
            continue;
        }
        if (keyword == KeyMacro)
        {
            lastMacro = new poLibMacro(file, this);
            m_Macros.push_back(lastMacro);
            continue;
        }
        if (keyword == KeyStep)
        {
            // A step before the first macro has no owner and is dropped. A parameter line in
            // between does not change the owner.
            if (lastMacro)
                lastMacro->AddStep(file);
            continue;
        }
        if (keyword == KeyColor)
        {
            // Each component is reduced to one byte, so 300 becomes 44.
            m_Colour.Set(static_cast<unsigned char>(file.GetInt(0) % 256),
                         static_cast<unsigned char>(file.GetInt(1) % 256),
                         static_cast<unsigned char>(file.GetInt(2) % 256), wxALPHA_OPAQUE);
            continue;
        }
        if (keyword == KeyMatrix)
        {
            m_Matrix.Define(file);
            continue;
        }
        // The remaining keywords change the parameter read last; before the first parameter there
        // is nothing to change and the line is skipped.
        if (!last)
            continue;
        switch (keyword)
        {
        case KeyHighlight:
            last->m_Highlight = file.GetInt(0);
            break;
        case KeyDefault:
            last->m_Default = file.GetInt(0);
            break;
        case KeyRange:
            last->AddRange(file);
            break;
        case KeyOption:
            last->SetOption(file.GetText(0));
            break;
        case KeyLimit:
            last->m_Limit = file.GetInt(0);
            break;
        case KeyMatrixPos:
            m_Matrix.SetExplicitPosition(last, file.GetReal(0), file.GetReal(1));
            break;
        default:
            break;
        }
    }
}

// Fills the role table in one pass over the finished list, then derives the flags from it. Fine
// parameters never take a role, so an index always points at the coarse one.
void poLibFixture::FindRoleParameters()
{
    bool cyanInverted = false;
    bool magentaInverted = false;
    bool yellowInverted = false;
    for (const poLibParameter* parameter : m_Parameters)
    {
        const wxString& name = parameter->m_Name;
        const int index = parameter->m_Index;
        const bool fine = parameter->m_Fine;
        // Red, green and blue match by prefix and the first one found keeps the role, so in a mode
        // with several cells the indexes stay with the earliest.
        if (!fine && name.StartsWith("Red") && m_RoleIndex[RoleRed] < 0)
            m_RoleIndex[RoleRed] = index;
        else if (!fine && name.StartsWith("Green") && m_RoleIndex[RoleGreen] < 0)
            m_RoleIndex[RoleGreen] = index;
        else if (!fine && name.StartsWith("Blue") && m_RoleIndex[RoleBlue] < 0)
            m_RoleIndex[RoleBlue] = index;
        else if (!fine && name == "Cyan")
        {
            // Cyan, magenta, yellow, pan and tilt need the exact name, and a later duplicate
            // replaces the earlier index. The inverted mark is kept if one of the duplicates has a
            // highlight of 255.
            m_RoleIndex[RoleCyan] = index;
            cyanInverted = cyanInverted || parameter->m_Highlight == 255;
        }
        else if (!fine && name == "Magenta")
        {
            m_RoleIndex[RoleMagenta] = index;
            magentaInverted = magentaInverted || parameter->m_Highlight == 255;
        }
        else if (!fine && name == "Yellow")
        {
            m_RoleIndex[RoleYellow] = index;
            yellowInverted = yellowInverted || parameter->m_Highlight == 255;
        }
        else if (!fine && name == "Intensity" && !parameter->m_IsCellParameter)
        {
            // Cell intensities are passed over, so a mode with intensity only in its cells leaves
            // m_HasIntensity false.
            m_RoleIndex[RoleIntensity] = index;
            m_HasIntensity = true;
        }
        else if (!fine && name == "Pan")
            m_RoleIndex[RolePan] = index;
        else if (!fine && name == "Tilt")
            m_RoleIndex[RoleTilt] = index;
    }
    // A colour system counts only when its three parameters are all present; red and green without
    // blue leave it false.
    m_HasRgb = m_RoleIndex[RoleRed] >= 0 && m_RoleIndex[RoleGreen] >= 0 && m_RoleIndex[RoleBlue] >= 0;
    m_HasCmy = m_RoleIndex[RoleCyan] >= 0 && m_RoleIndex[RoleMagenta] >= 0 && m_RoleIndex[RoleYellow] >= 0;
    // One cyan, magenta or yellow without a 255 highlight is enough to make the whole mixing not
    // inverted.
    m_CmyInverted = cyanInverted && magentaInverted && yellowInverted;
    m_HasPanTilt = m_RoleIndex[RolePan] >= 0 && m_RoleIndex[RoleTilt] >= 0;
}

// Lets callers ask for a macro by its common name whatever the library calls it. Afterwards the
// old name finds nothing: a "Recalibrate" macro answers only to "Reset".
void poLibFixture::NormaliseMacroNames()
{
    for (poLibMacro* macro : m_Macros)
    {
        for (const MacroAlias& alias : kMacroAliases)
        {
            if (macro->m_Name == alias.m_Name)
            {
                macro->m_Name = alias.m_Common;
                // The name has just changed, so the remaining aliases must not be compared with
                // it.
                break;
            }
        }
    }
}

// Shared search behind both public lookups. A match that is a cell parameter does not end the
// search when cells are not allowed; a later one outside the cells can still be returned.
poLibParameter* poLibFixture::FindIn(const wxString& name, bool allowCell, bool fineOnly) const
{
    for (poLibParameter* parameter : m_Parameters)
    {
        if (parameter->m_Name != name || (fineOnly && !parameter->m_Fine))
            continue;
        if (allowCell || !parameter->m_IsCellParameter)
            return parameter;
    }
    return nullptr;
}

poLibParameter* poLibFixture::FindParameter(const wxString& name, bool allowCell) const
{
    return FindIn(name, allowCell, false);
}

poLibParameter* poLibFixture::FindFineParameter(const wxString& name, bool allowCell) const
{
    return FindIn(name, allowCell, true);
}

poLibParameter* poLibFixture::GetParameterAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Parameters.size())
        return nullptr;
    return m_Parameters[index];
}

wxArrayString poLibFixture::GetParameterNames(int category) const
{
    wxArrayString names;
    for (const poLibParameter* parameter : m_Parameters)
    {
        if (parameter->m_Fine)
            continue;
        bool inCategory = false;
        // Category 3 is what the three lists leave over. Without a loaded library they count as
        // empty, so every coarse name lands here and categories 0 to 2 give nothing.
        if (category == 3)
            inCategory = !InList(CategoryList(0), parameter->m_Name) &&
                         !InList(CategoryList(1), parameter->m_Name) &&
                         !InList(CategoryList(2), parameter->m_Name);
        else
            inCategory = InList(CategoryList(category), parameter->m_Name);
        if (inCategory)
            names.Add(parameter->m_Name);
    }
    return names;
}

wxArrayString poLibFixture::GetPartParameterNames(int part) const
{
    wxArrayString names;
    for (const poLibParameter* parameter : m_Parameters)
    {
        if (parameter->m_Part == part)
            names.Add(parameter->m_Fine ? parameter->m_Name + " Fine" : parameter->m_Name);
    }
    return names;
}

// Parts are numbered from 0 without gaps, so the highest number plus one is the count. A mode
// without parameters still counts as one part.
int poLibFixture::GetPartCount() const
{
    int highest = 0;
    for (const poLibParameter* parameter : m_Parameters)
        highest = std::max(highest, parameter->m_Part);
    return highest + 1;
}

int poLibFixture::GetPartFootprint(int part) const
{
    if (part < 0 || part >= GetPartCount())
        return -1;
    // Offsets start at 0 in each part, so the highest plus one is the width: offsets 0, 1, 2 give
    // 3.
    int highest = 0;
    for (const poLibParameter* parameter : m_Parameters)
    {
        if (parameter->m_Part == part)
            highest = std::max(highest, parameter->m_Offset);
    }
    return highest + 1;
}

wxArrayInt poLibFixture::GetPartFootprints() const
{
    wxArrayInt footprints;
    const int count = GetPartCount();
    for (int part = 0; part < count; ++part)
        footprints.Add(GetPartFootprint(part));
    return footprints;
}

// With no parameters the result is empty although GetPartCount gives 1, so check its size before
// using a part number as an index.
wxArrayString poLibFixture::GetPartNames() const
{
    wxArrayString names;
    const int count = GetPartCount();
    for (int part = 0; part < count; ++part)
    {
        for (const poLibParameter* parameter : m_Parameters)
        {
            if (parameter->m_Part == part)
            {
                names.Add(parameter->m_Name);
                break;
            }
        }
    }
    return names;
}

wxArrayString poLibFixture::GetMacroNames() const
{
    wxArrayString names;
    for (const poLibMacro* macro : m_Macros)
        names.Add(macro->m_Name);
    return names;
}

// Two macros may share a name once aliases are replaced, such as "Reset" and "Recalibrate"; the
// one earlier in the file is returned.
poLibMacro* poLibFixture::FindMacro(const wxString& name) const
{
    for (poLibMacro* macro : m_Macros)
    {
        if (macro->m_Name == name)
            return macro;
    }
    return nullptr;
}

// Gives 0 for neither system, 1 or 2 for one of them, and 3 for both.
int poLibFixture::GetColourMixing() const
{
    return (m_HasRgb ? 1 : 0) | (m_HasCmy ? 2 : 0);
}

wxArrayString poLibFixture::GetCellNames() const
{
    return m_Matrix.pattern;
}
