#include "fuzz/poFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace
{
const char* g_CurrentInput = nullptr;
} // namespace

const std::vector<poFuzzTarget>& poFuzzTargets()
{
    static const std::vector<poFuzzTarget> targets = {
#define POLTRA_FUZZ_TARGET(name, function, maxLength) {#name, &function, maxLength},
#include "fuzz/poFuzzTargetList.h"
#undef POLTRA_FUZZ_TARGET
    };
    return targets;
}

void poFuzzCheck(bool condition, const char* message)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", message);
    if (g_CurrentInput)
        std::fprintf(stderr, "input: %s\n", g_CurrentInput);
    std::fflush(stderr);
    std::abort();
}

void poFuzzSetCurrentInput(const char* path)
{
    g_CurrentInput = path;
}

const char* poFuzzGetCurrentInput()
{
    return g_CurrentInput;
}

wxString poFuzzText(const uint8_t* data, size_t size)
{
    if (size == 0)
        return wxString();
    const wxString utf8 = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    if (!utf8.empty())
        return utf8;
    return wxString(reinterpret_cast<const char*>(data), wxConvISO8859_1, size);
}

uint8_t poFuzzTakeByte(const uint8_t** data, size_t* size)
{
    if (*size == 0)
        return 0;
    const uint8_t byte = **data;
    ++*data;
    --*size;
    return byte;
}
