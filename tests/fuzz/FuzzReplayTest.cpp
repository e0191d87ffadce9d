#include "fuzz/poFuzzTargets.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// A sanitizer ends the process without the test's trace: name the input.
void PrintCurrentInput()
{
    if (poFuzzGetCurrentInput())
        std::fprintf(stderr, "while replaying %s\n", poFuzzGetCurrentInput());
}
#endif

// The files of a folder, sorted; none when it does not exist.
std::vector<wxString> FilesIn(const wxString& folder)
{
    wxArrayString files;
    if (wxDirExists(folder))
        wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES);
    files.Sort();
    return std::vector<wxString>(files.begin(), files.end());
}

// The file's bytes in a block of exactly their size, so that a read one
// byte too far is caught as it is under the fuzzer.
bool ReadExact(const wxString& path, std::unique_ptr<uint8_t[]>* bytes, size_t* size)
{
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0)
        return false;
    *size = size_t(length);
    bytes->reset(new uint8_t[*size ? *size : 1]);
    return file.Read(bytes->get(), *size) == *size;
}
} // namespace

// Every fuzz target over its seeds and the inputs that once made it fail:
// a target that aborts or trips a sanitizer on one of them fails the run
// and names the file.
TEST(FuzzReplay, EveryTargetTakesItsSeedsAndRegressions)
{
    ASSERT_FALSE(poFuzzTargets().empty());
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(&PrintCurrentInput);
#endif
    for (const poFuzzTarget& target : poFuzzTargets())
    {
        // The empty input first, in a block of its own.
        std::unique_ptr<uint8_t[]> nothing(new uint8_t[1]);
        EXPECT_EQ(target.m_Function(nothing.get(), 0), 0) << target.m_Name;
        size_t seeds = 0;
        for (const char* kind : {"corpus", "regressions"})
        {
            const wxString folder = wxString(POLTRA_FUZZ_DIR) + "/" + kind + "/" + target.m_Name;
            for (const wxString& path : FilesIn(folder))
            {
                if (wxFileName(path).GetFullName().StartsWith("."))
                    continue;
                SCOPED_TRACE(path.ToStdString());
                std::unique_ptr<uint8_t[]> bytes;
                size_t size = 0;
                ASSERT_TRUE(ReadExact(path, &bytes, &size));
                const wxScopedCharBuffer name = path.utf8_str();
                poFuzzSetCurrentInput(name.data());
                EXPECT_EQ(target.m_Function(bytes.get(), size), 0);
                poFuzzSetCurrentInput(nullptr);
                if (std::string(kind) == "corpus")
                    ++seeds;
            }
        }
        // A target without seeds would only be fuzzed from nothing.
        EXPECT_GT(seeds, 0u) << target.m_Name;
    }
}
