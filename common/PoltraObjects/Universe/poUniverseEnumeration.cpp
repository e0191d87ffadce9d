/*
 * Turns a 0-based index into a name suffix, building the letters from the last to the first.
 */
#include "common/PoltraObjects/Universe/poUniverseEnumeration.h"

wxString poUniverseEnumeration::Suffix(int index, int style)
{
    if (index < 0)
        return wxString();
    if (style != 1)
        return wxString::Format(" %d", index + 1);
    // A, ..., Z, AA, ..., AZ, BA, ..., ZZ, AAA, ...
    wxString letters;
    long long n = static_cast<long long>(index) + 1;
    while (n > 0)
    {
        // There is no zero digit, so each step first shifts 1..26 to 0..25. Index 27: n = 28 gives
        // 'B', then n = 1 gives 'A', so " AB".
        --n;
        letters.Prepend(wxUniChar(static_cast<char>('A' + n % 26)));
        n /= 26;
    }
    return " " + letters;
}
