#pragma once

#include "Library/object/luObject.h"
#include "common/FixtureLibrary/poLibLists.h"
#include "common/FixtureLibrary/poLibMatrix.h"

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class poConfigFile;

// One fixture mode of the library: its parameters, macros, parts, colour,
// matrix layout and the parameters that play known roles. Built once by
// the fixture library and shared by every fixture of the mode; only the
// four panel marks of its parameters change afterwards.
class poLibFixture : public luObject
{
public:
    // The roles, in the order of m_RoleIndex.
    enum Role
    {
        RoleIntensity,
        RolePan,
        RoleTilt,
        RoleCyan,
        RoleMagenta,
        RoleYellow,
        RoleRed,
        RoleGreen,
        RoleBlue,
        RoleCount,
    };

    // Reads the block of the mode from a file positioned just after its
    // "fixture" line, and keeps the names it was asked for as its own.
    poLibFixture(poConfigFile& file, const wxString& manufacturer, const wxString& fixture,
                 const wxString& mode);
    ~poLibFixture() override;

    // The first parameter of that name (fine or not) that is not a cell
    // parameter, or any when allowCell; null when none.
    poLibParameter* FindParameter(const wxString& name, bool allowCell = true) const;
    // The same among the fine parameters.
    poLibParameter* FindFineParameter(const wxString& name, bool allowCell = true) const;
    poLibParameter* GetParameterAt(int index) const;
    int GetParameterCount() const { return static_cast<int>(m_Parameters.size()); }
    // The names of the non-fine parameters of a category (0 basic, 1
    // colour, 2 beam, 3 none of these), one entry per parameter.
    wxArrayString GetParameterNames(int category) const;
    // The names of the part's parameters, a fine one with " Fine".
    wxArrayString GetPartParameterNames(int part) const;
    int GetPartCount() const;
    // The channels of a part (1 for a part without parameters), -1 for a
    // part that does not exist.
    int GetPartFootprint(int part) const;
    wxArrayInt GetPartFootprints() const;
    // The name of the first parameter of each part that has one.
    wxArrayString GetPartNames() const;
    wxArrayString GetMacroNames() const;
    poLibMacro* FindMacro(const wxString& name) const;
    // Bit 0 red-green-blue, bit 1 cyan-magenta-yellow.
    int GetColourMixing() const;
    wxArrayString GetCellNames() const;

    wxString m_Manufacturer;
    wxString m_Fixture;
    wxString m_Mode;
    wxColour m_Colour;
    poParameterList m_Parameters; // owned
    poMacroList m_Macros;         // owned
    poLibMatrix m_Matrix;
    int m_CellKind = 0;
    bool m_HasRgb = false;
    bool m_HasCmy = false;
    bool m_HasPanTilt = false;
    bool m_HasIntensity = false;
    bool m_CmyInverted = false;
    int m_RoleIndex[RoleCount];

private:
    void ReadBlock(poConfigFile& file);
    void FindRoleParameters();
    void NormaliseMacroNames();
    poLibParameter* FindIn(const wxString& name, bool allowCell, bool fineOnly) const;

    wxDECLARE_NO_COPY_CLASS(poLibFixture);
};
