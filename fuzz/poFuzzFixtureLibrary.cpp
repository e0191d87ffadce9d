/*
 * Feeds arbitrary bytes to the fixture library reader as a text file and checks what comes back.
 * Each call overwrites one file in a temporary folder, points the global library location at it
 * and builds a fresh library. The manufacturer, type and mode lists are walked first, then
 * fixtures are opened through the search list and their layout is checked. The globals are shared
 * with the rest of the process, so they are saved before and restored after.
 */
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "common/Program/poGlobals.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luScriptedPrompt.h"

#include <wx/log.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// A folder of this process's own for the library file, removed at exit.
class LibraryFolder
{
public:
    LibraryFolder()
    {
        // mkdtemp replaces the six X characters in place, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/poltra-fuzz-library-XXXXXX";
        if (mkdtemp(pattern))
            m_Path = pattern;
        poFuzzCheck(!m_Path.empty(), "fixture library: no temporary folder");
    }
    ~LibraryFolder()
    {
        // rmdir removes only an empty folder, so the file has to go first.
        std::remove(File().c_str());
        rmdir(m_Path.c_str());
    }
    std::string File() const { return m_Path + "/fixture.txt"; }

private:
    std::string m_Path;
};

// Writes the bytes with every "#" made "_": the reader's includes are the
// config file target's; here nothing may name a file outside the folder.
void WriteWithoutIncludes(const std::string& path, const uint8_t* data, size_t size)
{
    // The explicit size keeps zero bytes that would otherwise end the text early.
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text)
    {
        if (c == '#')
            c = '_';
    }
    // Mode "wb" truncates, so no tail of a longer earlier input remains.
    FILE* file = std::fopen(path.c_str(), "wb");
    poFuzzCheck(file != nullptr, "fixture library: cannot write the input");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void CheckMode(const poLibFixture& fixture)
{
    const int parts = fixture.GetPartCount();
    // With 3 parameters, 1 to 4 parts are accepted.
    poFuzzCheck(parts >= 1 && parts <= fixture.GetParameterCount() + 1, "fixture library: part count");
    for (int part = 0; part < parts; ++part)
        poFuzzCheck(fixture.GetPartFootprint(part) >= 1, "fixture library: empty footprint");
    for (const poLibParameter* parameter : fixture.m_Parameters)
    {
        // Offsets count from zero within their own part: a footprint of 4 allows 3 at most.
        poFuzzCheck(parameter->m_Offset < fixture.GetPartFootprint(parameter->m_Part),
                    "fixture library: offset");
        poFuzzCheck(std::isfinite(parameter->m_X) && std::isfinite(parameter->m_Y),
                    "fixture library: position");
        // The name is dropped; the call only runs the lookup with the default value.
        parameter->GetRangeName(parameter->m_Default);
    }
    for (int role : fixture.m_RoleIndex)
        poFuzzCheck(role >= -1 && role < fixture.GetParameterCount(), "fixture library: role index");
    poFuzzCheck(fixture.m_CellKind >= -1 && fixture.m_CellKind <= 2, "fixture library: cell kind");
}
} // namespace

// A library file read through every list and every mode its search list
// names.
int poFuzzFixtureLibrary(const uint8_t* data, size_t size)
{
    // Static, so the folder is made on the first call and removed at exit.
    static LibraryFolder folder;
    WriteWithoutIncludes(folder.File(), data, size);
    luScriptedPrompt prompt;
    wxLogNull quiet;
    const wxString saved = g_FixtureLibraryLocation;
    const wxString savedCustom = g_CustomFixtureLibraryLocation;
    g_FixtureLibraryLocation = wxString::FromUTF8(folder.File().c_str());
    g_CustomFixtureLibraryLocation.clear();
    {
        // The inner block destroys the library before the global locations change back.
        poFixtureLibrary library(nullptr);
        const wxArrayString manufacturers = library.GetManufacturers();
        for (const wxString& manufacturer : manufacturers)
        {
            for (const wxString& type : library.GetFixtureTypes(manufacturer))
            {
                for (const wxString& label : library.GetModeLabels(manufacturer, type))
                    poFuzzCheck(label.EndsWith(")"), "fixture library: label without its counts");
            }
            library.GetFixtureNames(manufacturer);
        }
        const wxArrayString entries = library.GetSearchList();
        // The cap of 64 entries bounds the work one input can cause.
        for (size_t i = 0; i < entries.size() && i < 64; ++i)
        {
            // An entry that yields no fixture is skipped.
            if (poLibFixture* fixture = library.GetLibFixtureByEntry(entries[i]))
                CheckMode(*fixture);
        }
    }
    g_FixtureLibraryLocation = saved;
    g_CustomFixtureLibraryLocation = savedCustom;
    return 0;
}
