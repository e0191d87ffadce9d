#pragma once

#include <wx/strconv.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Windows-1252, the 8-bit code page of the maker's nodes (names and
// passwords in node-protocol messages), of the fixture-library files made
// on Windows and of the entry names in published zip files. It is
// ISO 8859-1 except in the bytes 0x80 to 0x9F, which carry "€", "‚", "„",
// "…", "–", "—", the curly quotes and others. The five bytes the code page
// leaves free (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their ISO 8859-1
// meaning, so every byte decodes and decoding then encoding gives the
// bytes back.
//
// The static functions serve texts of fixed fields (a character the code
// page lacks becomes '?'); as a wxMBConv the class serves streams that
// take a conversion, where such a character makes the conversion fail, so
// that a name is refused rather than stored changed.
class luWindows1252 : public wxMBConv
{
public:
    // The byte of a character; -1 when the code page has none.
    static int ToByte(uint32_t character);
    // The character of a byte; every byte has one.
    static uint32_t FromByte(uint8_t byte);
    // One byte per character, '?' for those the code page lacks.
    static std::string Encode(const wxString& text);
    // True when every character of the text has a byte.
    static bool CanEncode(const wxString& text);
    // One character per byte; zero bytes are kept as characters.
    static wxString Decode(const char* bytes, size_t size);

    size_t ToWChar(wchar_t* destination, size_t destinationLength, const char* source,
                   size_t sourceLength = wxNO_LEN) const override;
    size_t FromWChar(char* destination, size_t destinationLength, const wchar_t* source,
                     size_t sourceLength = wxNO_LEN) const override;
    wxMBConv* Clone() const override { return new luWindows1252; }
};
