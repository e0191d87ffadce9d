#include "fuzz/poFuzzTargets.h"

#include "Library/Text/luUtf8.h"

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
    // Read as the program reads outside bytes: strictly, so that no text
    // holds a character the toolkit cannot write back (its own FromUTF8
    // lets a character past U+10FFFF through, which no path of the program
    // ever hands on).
    const wxString utf8 = luUtf8::Decode(reinterpret_cast<const char*>(data), size);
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
