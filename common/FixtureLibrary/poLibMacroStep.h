#pragma once

#include "Library/object/luObject.h"

#include <wx/string.h>

class poConfigFile;
class poLibMacro;

// What a step of a macro or a test does.
enum poMacroStepKind
{
    StepNone = 0,
    StepSet = 1,
    StepDelay = 2,
    StepRelease = 3,
    StepReleaseAll = 4,
    StepLoop = 5,
};

// One "step" line of a macro of the library or a test of "test.txt".
class poLibMacroStep : public luObject
{
public:
    // Reads the current "step" line of the file; the step's index is the
    // number of steps the macro holds before it.
    poLibMacroStep(const poConfigFile& file, poLibMacro* macro);
    ~poLibMacroStep() override = default;

    poMacroStepKind m_Kind = StepNone;
    // A set step's level (-2 the highlight, -3 the default); a delay
    // step's wait in milliseconds.
    int m_Level = 0;
    // A set step's fade in milliseconds.
    int m_FadeTime = 0;
    // The parameter of a set or release step; empty otherwise.
    wxString m_ParameterName;
    int m_StepIndex = 0;
    poLibMacro* m_Macro = nullptr;

    // Item n of the current line read as seconds, in whole milliseconds
    // truncated toward zero; counted from the digits as written, so 0.3
    // gives exactly 300. A text or missing item gives 0.
    static int MillisecondsFromItem(const poConfigFile& file, int n);

private:
    wxDECLARE_NO_COPY_CLASS(poLibMacroStep);
};
