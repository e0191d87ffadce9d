#pragma once

#include "common/RDM/poRdmLibManSpecific.h"

#include <cstddef>
#include <memory>

// Reads one manufacturer's entry from the manufacturer-specific PID library
// ("ManufacturerSpecificPIDs.xml", root "ManufacturerPIDs", in the folder of
// the fixture library file). The file is read only when it is a regular
// file of at most kMaxFileBytes; a file it cannot use gives no entry and a
// console trace, never more. Every trace line also goes to *trace when one
// is given.
class poRdmManSpecificLoader
{
public:
    static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;
    // Deeper than any file the library needs (six levels); a deeper one is
    // refused before it is parsed.
    static constexpr int kMaxDepth = 64;
    static const char* const kFileName;

    // The library file's path for the fixture-library path given (made
    // absolute against the working directory, its file name replaced).
    static wxString GetLibraryPath(const wxString& fixtureLibraryLocation);
    // The entry of the manufacturer from the file at path, or none.
    static std::unique_ptr<poRdmLibManSpecific> Load(const wxString& path, int manufacturerId,
                                                     wxString* trace = nullptr);
    // The same from the file's bytes.
    static std::unique_ptr<poRdmLibManSpecific> Parse(const void* bytes, size_t size, int manufacturerId,
                                                      wxString* trace = nullptr);

    // "_" to blanks, then the first character upper case, the rest lower.
    static wxString MakeDisplayName(const wxString& text);
    // A decimal number read leniently: leading blanks and a sign, then the
    // digits up to the first other character; 0 when there are none.
    // Beyond 32 bits the value stops at the nearest bound.
    static int32_t ReadNumber(const wxString& text);
    // True when the text's elements nest deeper than maxDepth (comments,
    // CDATA, processing instructions and quoted values skipped). A text
    // with a document type declaration counts as too deep: its entities
    // could nest elements the scan does not see.
    static bool NestsTooDeep(const char* text, size_t size, int maxDepth);
    // One trace line to the console and, when given, to *copy.
    static void Trace(wxString* copy, const wxString& line);
};

// The entry of the manufacturer from the library file beside the fixture
// library (the program's settings); the caller owns it.
std::unique_ptr<poRdmLibManSpecific> LoadManufacturerSpecificPIDs(int manufacturerId,
                                                                  wxString* trace = nullptr);
