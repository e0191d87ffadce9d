#pragma once

#include <wx/string.h>

#include <cstddef>

// UTF-8 read strictly: a character is one to four bytes in the forms that
// encode U+0000 to U+10FFFF, no surrogate half (U+D800 to U+DFFF) and no
// longer form than a character needs. Bytes from outside are read with
// these checks before they become a text, so that no text holds a
// character that cannot be written back as UTF-8 (the toolkit asserts on
// one).
class luUtf8
{
public:
    // How many of the bytes, from the first, are whole valid characters.
    static size_t ValidLength(const char* bytes, size_t size);
    // True when the bytes are the first bytes of one valid character that
    // they do not complete (a character cut by the end of a field).
    static bool IsCutCharacter(const char* bytes, size_t size);
    // The characters of the first ValidLength bytes.
    static wxString DecodeValid(const char* bytes, size_t size);
    // The characters of the bytes when all of them are valid, else an
    // empty text: the toolkit's FromUTF8, which lets a surrogate half or a
    // character past U+10FFFF through.
    static wxString Decode(const char* bytes, size_t size);
};
