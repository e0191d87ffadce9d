#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The fuzz targets as plain functions, so that the libFuzzer programs and
// the replay test of the normal suite run the same code. A target takes
// any bytes, must neither crash nor hang on them, and aborts through
// poFuzzCheck when what it can check beyond memory safety does not hold
// (a round trip that changes its text, a counter that does not add up).
// Each returns 0.
#define POLTRA_FUZZ_TARGET(name, function, maxLength) int function(const uint8_t* data, size_t size);
#include "fuzz/poFuzzTargetList.h"
#undef POLTRA_FUZZ_TARGET

struct poFuzzTarget
{
    const char* m_Name;
    int (*m_Function)(const uint8_t* data, size_t size);
    size_t m_MaxLength;
};

// Every target of poFuzzTargetList.h, in its order.
const std::vector<poFuzzTarget>& poFuzzTargets();

// Aborts with the message (and the input being replayed, when one was
// named) unless the condition holds.
void poFuzzCheck(bool condition, const char* message);
// Names the input file that the replay runs now, for poFuzzCheck's message;
// null when none.
void poFuzzSetCurrentInput(const char* path);
const char* poFuzzGetCurrentInput();

// Input helpers shared by the targets.
// The bytes as text: UTF-8 when they are valid UTF-8, else one character
// per byte, so that every input gives some text.
wxString poFuzzText(const uint8_t* data, size_t size);
// Takes one byte from the front of the input; 0 when it is empty.
uint8_t poFuzzTakeByte(const uint8_t** data, size_t* size);
