// The libFuzzer entry of one target: built once per target, with
// POLTRA_FUZZ_FUNCTION naming its function.
#include "Library/object/luTrace.h"
#include "fuzz/poFuzzTargets.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

#ifndef POLTRA_FUZZ_FUNCTION
#error "POLTRA_FUZZ_FUNCTION names the target's function"
#endif

namespace
{
// A failed assertion of the framework is a fault the input found.
void AbortOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                   const wxString& message)
{
    std::fprintf(stderr, "assertion failed: %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()),
                 line, static_cast<const char*>(function.utf8_str()),
                 static_cast<const char*>(condition.utf8_str()),
                 static_cast<const char*>(message.utf8_str()));
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static wxInitializer initializer(*argc, *argv);
    if (!initializer.IsOk())
    {
        std::fprintf(stderr, "Could not start wxWidgets\n");
        std::exit(2);
    }
    luTraceEnable(false);
    wxLog::EnableLogging(false);
    wxSetAssertHandler(&AbortOnAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return POLTRA_FUZZ_FUNCTION(data, size);
}
