/*
 * Turns one "step" line into a kind and the values that kind needs. The first word picks the kind,
 * and times are converted digit by digit into milliseconds; an unknown word leaves the defaults,
 * so the kind stays StepNone.
 */
#include "common/FixtureLibrary/poLibMacroStep.h"

#include "Library/ConfigFile/poConfigFile.h"
#include "common/FixtureLibrary/poLibMacro.h"

#include <climits>

poLibMacroStep::poLibMacroStep(const poConfigFile& file, poLibMacro* macro)
    : m_StepIndex(macro ? static_cast<int>(macro->m_Steps.size()) : 0), m_Macro(macro)
{
    const wxString word(file.GetText(0));
    if (word == "set")
    {
        m_Kind = StepSet;
        m_ParameterName = file.GetText(1);
        const wxString level(file.GetText(2));
        // The two words become negative markers, resolved by whoever uses the level.
        if (level == "highlight")
            m_Level = -2;
        else if (level == "default")
            m_Level = -3;
        else
            m_Level = file.GetInt(2);
        m_FadeTime = MillisecondsFromItem(file, 3);
    }
    else if (word == "delay")
    {
        m_Kind = StepDelay;
        m_Level = MillisecondsFromItem(file, 1);
    }
    else if (word == "release")
    {
        const wxString name(file.GetText(1));
        if (name == "all")
            m_Kind = StepReleaseAll;
        else
        {
            m_Kind = StepRelease;
            m_ParameterName = name;
        }
    }
    else if (word == "loop")
        m_Kind = StepLoop;
}

int poLibMacroStep::MillisecondsFromItem(const poConfigFile& file, int n)
{
    if (!file.IsNumber(n))
        return 0;
    const wchar_t* text = file.GetString(n);
    long long value = 0;
    int i = 0;
    // Traced for "2.5": value is 2, fraction is 5 with one digit, padding makes it 500, and the
    // result is 2500.
    for (; text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = value * 10 + (text[i] - L'0');
    long long fraction = 0;
    int digits = 0;
    if (text[i] == L'.')
    {
        // Digits after the third are ignored, so "0.1239" gives 123.
        for (++i; text[i] >= L'0' && text[i] <= L'9' && digits < 3; ++i, ++digits)
            fraction = fraction * 10 + (text[i] - L'0');
    }
    for (; digits < 3; ++digits)
        fraction *= 10;
    // The parser keeps integers within 32 bits; their thousandfold may not be.
    const long long milliseconds = value * 1000 + fraction;
    // Large times are capped: 3000000 seconds would be 3000000000 milliseconds, above INT_MAX.
    return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}
