/*
 * Keeps a macro's name and its owned steps in file order, leaving each step to parse its own line.
 */
#include "common/FixtureLibrary/poLibMacro.h"

#include "Library/ConfigFile/poConfigFile.h"
#include "common/FixtureLibrary/poLibMacroStep.h"

poLibMacro::poLibMacro(const poConfigFile& file) : m_Name(file.GetText(0)) {}

poLibMacro::poLibMacro(const poConfigFile& file, poLibFixture*) : m_Name(file.GetText(0)) {}

poLibMacro::~poLibMacro()
{
    for (poLibMacroStep* step : m_Steps)
        delete step;
}

void poLibMacro::AddStep(const poConfigFile& file)
{
    // The step reads the list's size before it is appended, so steps number themselves 0, 1, 2.
    m_Steps.push_back(new poLibMacroStep(file, this));
}

poLibMacroStep* poLibMacro::GetStep(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Steps.size())
        return nullptr;
    return m_Steps[index];
}
