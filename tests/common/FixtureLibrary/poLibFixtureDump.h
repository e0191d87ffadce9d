#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <initializer_list>

class poLibFixture;

// A library fixture as text, one line per fact: parts, roles, colour,
// parameters with offsets, levels, options, cells and ranges, macros with
// their steps, and the matrix. The reader tests and the golden file of the
// starter library compare these.
wxString DumpLibFixture(const poLibFixture& fixture);

// A list of names written as UTF-8.
wxArrayString NameList(std::initializer_list<const char*> names);
