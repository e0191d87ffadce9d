#pragma once

#include <vector>

class poLibFixture;
class poLibParameter;
class poLibParameterRange;
class poLibMacro;
class poLibMacroStep;

// Plain typed pointer lists of the library model. Whether a list owns its
// items is said where it is a member.
using poFixtureList = std::vector<poLibFixture*>;
using poParameterList = std::vector<poLibParameter*>;
using poParameterListList = std::vector<poParameterList*>;
using poParameterRangeList = std::vector<poLibParameterRange*>;
using poMacroList = std::vector<poLibMacro*>;
using poMacroStepList = std::vector<poLibMacroStep*>;
