/*
 * Reads numbers from texts and variants, prints them, and orders texts. There are two ways to
 * read: the leading readers take the number at the front and fall back to 0, while the whole-text
 * readers refuse a text with anything left over. The numeric variant converters choose by type
 * name and hand texts, and types they have no case for, to the leading readers. CompareTexts rests
 * on the whole-text reader, so "12 m" sorts as a text although its leading number is 12.
 */
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>

namespace
{
bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}
} // namespace

long luValueText::ReadLeadingInt(const wxString& text)
{
    size_t i = 0;
    const size_t n = text.length();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+'))
    {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps where signed overflow would be undefined: "4294967295" ends as -1
    // and "4294967296" as 0.
    uint32_t value = 0;
    bool any = false;
    for (; i < n && IsDigit(text[i]); ++i)
    {
        value = value * 10u + static_cast<uint32_t>(text[i].GetValue() - '0');
        any = true;
    }
    if (!any)
        return 0;
    if (negative)
        value = 0u - value;
    // The step through int32_t turns bit 31 into the sign even where long has 64 bits.
    return static_cast<long>(static_cast<int32_t>(value));
}

double luValueText::ReadLeadingDouble(const wxString& text)
{
    // A number is ASCII: anything else only ends it. (Converting to UTF-8
    // would stop at a character that has no encoding, such as a lone
    // surrogate in pasted or damaged text.)
    const wxScopedCharBuffer buffer = text.ToAscii('_');
    const char* start = buffer.data();
    // strtod follows LC_NUMERIC; build the number in the C locale instead.
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    char* end = nullptr;
    // Parsing stops at the first character that does not fit, so "1.5 m" gives 1.5. Without a C
    // locale object the process locale decides the decimal sign.
    double value = c ? strtod_l(start, &end, c) : std::strtod(start, &end);
    if (c)
        freelocale(c);
    if (end == start)
        return 0;
    return value;
}

namespace
{
// A plain decimal integer of at most nine digits, the common case of value
// texts, read without the locale-independent double parser.
bool ReadSmallInteger(const wxString& text, double* value)
{
    const size_t n = text.length();
    // Ten characters leave room for a sign and nine digits.
    if (n == 0 || n > 10)
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-')
    {
        negative = true;
        i = 1;
    }
    // Refuses a lone "-" and ten digits without a sign. Nine digits reach 999999999 at most, which
    // fits a long of 32 bits.
    if (i == n || n - i > 9)
        return false;
    long v = 0;
    for (; i < n; ++i)
    {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<long>(c.GetValue() - '0');
    }
    // The sign is applied after the conversion to double, so "-0" gives a negative zero, as a
    // floating-point parser would.
    if (value)
        *value = negative ? -static_cast<double>(v) : static_cast<double>(v);
    return true;
}
} // namespace

bool luValueText::ReadsAsNumber(const wxString& text, double* value)
{
    // False here only means that the short path does not apply: "+5", "1.5" and longer numbers go
    // on to the full parser.
    if (ReadSmallInteger(text, value))
        return true;
    double v = 0;
    if (text.empty() || !text.ToCDouble(&v))
        return false;
    if (value)
        *value = v;
    return true;
}

bool luValueText::ReadsAsInt(const wxString& text, long* value)
{
    long v = 0;
    if (text.empty() || !text.ToLong(&v, 10))
        return false;
    // Where long has 64 bits, ToLong also accepts numbers beyond the 32-bit range.
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    if (value)
        *value = v;
    return true;
}

long luValueText::VariantToLong(const wxVariant& value)
{
    if (value.IsNull())
        return 0;
    const wxString type = value.GetType();
    if (type == "string")
        return ReadLeadingInt(value.GetString());
    if (type == "long")
        return value.GetLong();
    if (type == "bool")
        return value.GetBool() ? 1 : 0;
    if (type == "double")
    {
        const double d = value.GetDouble();
        // The limits admit each value whose whole part fits 32 bits: 2147483647.9 gives 2147483647
        // and -2147483648.5 gives -2147483648. Converting a NaN, an infinity or a number too large
        // for long would be undefined, so everything outside gives 0.
        if (!std::isfinite(d) || d >= 2147483648.0 || d <= -2147483649.0)
            return 0;
        return static_cast<long>(d);
    }
    // Wide integers keep their low 32 bits, as long digit texts do: 4294967297 gives 1.
    if (type == "longlong")
        return static_cast<long>(static_cast<int32_t>(value.GetLongLong().GetValue()));
    if (type == "ulonglong")
        return static_cast<long>(static_cast<int32_t>(value.GetULongLong().GetValue()));
    return ReadLeadingInt(value.MakeString());
}

double luValueText::VariantToDouble(const wxVariant& value)
{
    if (value.IsNull())
        return 0;
    const wxString type = value.GetType();
    if (type == "string")
        return ReadLeadingDouble(value.GetString());
    if (type == "double")
        return value.GetDouble();
    if (type == "long")
        return value.GetLong();
    if (type == "bool")
        return value.GetBool() ? 1 : 0;
    if (type == "longlong")
        return static_cast<double>(value.GetLongLong().GetValue());
    if (type == "ulonglong")
        return static_cast<double>(value.GetULongLong().GetValue());
    return ReadLeadingDouble(value.MakeString());
}

wxString luValueText::VariantToText(const wxVariant& value)
{
    if (value.IsNull())
        return wxString();
    if (value.GetType() == "string")
        return value.GetString();
    return value.MakeString();
}

wxString luValueText::FormatInt(int32_t value)
{
    // The longest result, "-2147483648", takes 11 characters. The digits are written backwards
    // from the end, and no terminator is needed because the length is passed on.
    wchar_t buffer[16];
    wchar_t* end = buffer + 16;
    wchar_t* p = end;
    // Negating -2147483648 as an int32_t would overflow; the unsigned subtraction gives
    // 2147483648.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The body runs once even for zero, which therefore prints as "0".
    do
    {
        *--p = static_cast<wchar_t>(L'0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    if (value < 0)
        *--p = L'-';
    return wxString(p, static_cast<size_t>(end - p));
}

wxString luValueText::FormatFixed(double value, int decimals)
{
    return wxString::FromCDouble(value, decimals);
}

int luValueText::CompareTexts(const wxString& a, const wxString& b)
{
    if (a.length() == b.length() && a == b)
        return 0;
    double x = 0, y = 0;
    // "nan" reads as a number that is neither less nor greater than any
    // other; sorted as a number the order would depend on the side it
    // stands on. It sorts as text.
    const bool aNumber = ReadsAsNumber(a, &x) && !std::isnan(x);
    const bool bNumber = ReadsAsNumber(b, &y) && !std::isnan(y);
    if (aNumber && bNumber)
    {
        // Different texts can tie here, such as "1" and "1.0", so a result of 0 does not mean
        // identical texts.
        if (x == y)
            return 0;
        return x < y ? -1 : 1;
    }
    if (aNumber)
        return -1;
    if (bNumber)
        return 1;
    // Equal texts have returned at the top, so c is not 0 here.
    const int c = a.compare(b);
    return c < 0 ? -1 : 1;
}
