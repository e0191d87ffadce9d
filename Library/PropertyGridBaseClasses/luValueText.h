#pragma once

#include <wx/string.h>
#include <wx/variant.h>

#include <cstdint>

// How the property types read and order their value texts. Numbers are
// always written and read in the C locale: show files travel between
// machines.
class luValueText
{
public:
    // The leading decimal integer with an optional sign; 0 when the text
    // does not start with one. Values beyond 32 bits keep their low 32 bits.
    static long ReadLeadingInt(const wxString& text);
    // The leading decimal number; 0 when the text does not start with one.
    static double ReadLeadingDouble(const wxString& text);
    // True when the whole text converts to a number.
    static bool ReadsAsNumber(const wxString& text, double* value = nullptr);
    // True when the whole text is a decimal integer that fits 32 bits.
    static bool ReadsAsInt(const wxString& text, long* value = nullptr);

    // The number of a variant: a text variant reads its leading number.
    static long VariantToLong(const wxVariant& value);
    static double VariantToDouble(const wxVariant& value);
    static wxString VariantToText(const wxVariant& value);

    // "%d" of a 32-bit value, without going through printf.
    static wxString FormatInt(int32_t value);
    // "%f" style with the given number of decimals, always with a '.'.
    static wxString FormatFixed(double value, int decimals);

    // The text ordering of properties and lists: equal texts 0; numbers
    // before texts; numbers by value; texts by character code, a shorter
    // prefix first. Returns -1 when a sorts first, 1 when b does.
    static int CompareTexts(const wxString& a, const wxString& b);
};
