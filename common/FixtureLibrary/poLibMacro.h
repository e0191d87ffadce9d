#pragma once

#include "Library/object/luObject.h"
#include "common/FixtureLibrary/poLibLists.h"

#include <wx/string.h>

class poConfigFile;

// A macro of a library fixture, or a test of "test.txt": a name and its
// steps.
class poLibMacro : public luObject
{
public:
    // A test: item 0 of the current "macro" line is its name.
    explicit poLibMacro(const poConfigFile& file);
    // A macro of a library fixture; it keeps no link to the fixture.
    poLibMacro(const poConfigFile& file, poLibFixture* fixture);
    ~poLibMacro() override;

    // Appends a step read from the current "step" line.
    void AddStep(const poConfigFile& file);
    // The step at that position, null past the end.
    poLibMacroStep* GetStep(int index) const;

    wxString m_Name;
    poMacroStepList m_Steps; // owned

private:
    wxDECLARE_NO_COPY_CLASS(poLibMacro);
};
