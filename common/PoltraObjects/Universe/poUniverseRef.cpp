/*
 * Turns universe designations into text and back, and finds the universe objects they stand for.
 * Parse is the way in: it tries the show's universe names first, then the written forms, and
 * yields a type and number. FindInList takes these to an object, and the display, long and
 * configuration names build on it, falling back to Format when no universe matches. Lookups in the
 * show's list go through its index before any walk; other lists are walked. Parse and FormatNumber
 * both depend on g_ArtNetHex.
 */
#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <climits>

namespace
{
// The whole text as a number: leading blanks, then (decimal) an optional
// sign and digits or (hexadecimal) "0x" and hex digits, and nothing after.
bool ConvertNumber(const wxString& text, bool hexadecimal, long* value)
{
    size_t i = 0;
    const size_t length = text.length();
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (hexadecimal)
    {
        if (i + 1 >= length || text[i] != '0' || (text[i + 1] != 'x' && text[i + 1] != 'X'))
            return false;
        i += 2;
    }
    else if (i < length && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    // A sign or "0x" with nothing behind it ends here; without this check it would pass as 0.
    if (i >= length)
        return false;
    long long result = 0;
    for (; i < length; ++i)
    {
        const wxUniChar c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hexadecimal && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hexadecimal && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        result = result * (hexadecimal ? 16 : 10) + digit;
        // Checked after each digit, so the long long cannot overflow on a long text. The limit is
        // one above INT_MAX because the sign is applied later: "-2147483648" must get through the
        // loop.
        if (result > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        result = -result;
    // Drops 2147483648 without a minus, which the loop let through.
    if (result > INT_MAX || result < INT_MIN)
        return false;
    *value = static_cast<long>(result);
    return true;
}
} // namespace

poUniverseRef::poUniverseRef(poUniverseType type, int number) : m_Type(type), m_Number(number) {}

poUniverseRef::poUniverseRef(const wxString& text) : m_Text(text), m_Type(poUNIVERSE_TYPE_NONE), m_Number(-1)
{
}

wxString poUniverseRef::Format(poUniverseType type, int number)
{
    switch (type)
    {
    case poUNIVERSE_TYPE_SACN:
        return FormatNumber(type, number) + " sACN";
    case poUNIVERSE_TYPE_ARTNET:
        return FormatNumber(type, number) + " Art-Net";
    case poUNIVERSE_TYPE_BREVANT:
        return FormatNumber(type, number) + " Brevant";
    default:
        return "-";
    }
}

// Art-Net 10 gives "0A" or "11". The text must be read under the setting it was written with: "11"
// written for 10 would come back as 17 in hexadecimal.
wxString poUniverseRef::FormatNumber(poUniverseType type, int number)
{
    if (type == poUNIVERSE_TYPE_ARTNET)
        return g_ArtNetHex ? wxString::Format("%02X", number) : wxString::Format("%d", number + 1);
    return wxString::Format("%d", number);
}

wxString poUniverseRef::FormatShort(poUniverseType type, int number)
{
    switch (type)
    {
    case poUNIVERSE_TYPE_SACN:
        return "s" + FormatNumber(type, number);
    case poUNIVERSE_TYPE_ARTNET:
        return "a" + FormatNumber(type, number);
    case poUNIVERSE_TYPE_BREVANT:
        return "n" + FormatNumber(type, number);
    default:
        return wxString();
    }
}

bool poUniverseRef::Parse(const wxString& source, poUniverseType* typeOut, int* numberOut)
{
    // Either output pointer may be null; the references then bind to these locals, so the code
    // below writes without checks.
    poUniverseType typeLocal = poUNIVERSE_TYPE_NONE;
    int numberLocal = -1;
    poUniverseType& type = typeOut ? *typeOut : typeLocal;
    int& number = numberOut ? *numberOut : numberLocal;

    wxString text = source;
    text.Trim(true).Trim(false);
    // Empty text resets both outputs; the failures further down return with the number untouched.
    if (text.empty())
    {
        type = poUNIVERSE_TYPE_NONE;
        number = -1;
        return false;
    }

    // A name wins over a designation: a universe named "s5" that is Brevant 3 is read as Brevant
    // 3, not as sACN 5.
    if (const poUniverse* universe = FindByName(g_UniverseList ? &g_UniverseList->GetList() : nullptr, text))
    {
        type = universe->GetUniverseType();
        number = static_cast<int>(universe->GetUniverseId());
        return true;
    }

    wxString numberText;
    const bool hasWord = text.Contains("sACN") || text.Contains("Brevant") || text.Contains("Art-Net");
    if (hasWord)
    {
        if (text.Contains("sACN"))
            type = poUNIVERSE_TYPE_SACN;
        else if (text.Contains("Brevant"))
            type = poUNIVERSE_TYPE_BREVANT;
        else
            type = poUNIVERSE_TYPE_ARTNET;
        // Cuts the number out from the right: "Front (5 sACN)" becomes "Front (5" at the last
        // blank, then "5" after the last bracket. "5 sACN" has no bracket and gives "5" at once.
        // Without a blank the number text stays empty and the conversion fails.
        const int blank = text.Find(' ', true);
        if (blank != wxNOT_FOUND)
        {
            numberText = text.Left(blank);
            const int bracket = numberText.Find('(', true);
            if (bracket != wxNOT_FOUND)
                numberText = numberText.Mid(bracket + 1);
        }
    }
    else
    {
        const wxUniChar first = text[0];
        if (first == 's' || first == 'S')
            type = poUNIVERSE_TYPE_SACN;
        else if (first == 'n' || first == 'N')
            type = poUNIVERSE_TYPE_BREVANT;
        else if (first == 'a' || first == 'A')
            type = poUNIVERSE_TYPE_ARTNET;
        else if (first == '-')
        {
            // In this branch a leading minus means no universe, whatever follows it, and counts as
            // parsed.
            type = poUNIVERSE_TYPE_NONE;
            number = -1;
            return true;
        }
        else
            type = g_DefaultUniverseType;

        // A bare number has no letter to cut: "12" goes on whole, under the default type set
        // above.
        if (first == 's' || first == 'S' || first == 'n' || first == 'N' || first == 'a' || first == 'A')
            numberText = text.Mid(1);
        else
            numberText = text;
    }

    long value = 0;
    if (type == poUNIVERSE_TYPE_ARTNET)
    {
        if (g_ArtNetHex)
        {
            // The prefix is added because ConvertNumber demands it in hexadecimal: "a0A" arrives
            // as "0A", becomes "0x0A" and gives 10.
            if (!ConvertNumber("0x" + numberText, true, &value))
                return false;
            number = static_cast<int>(value);
            return true;
        }
        // The decimal form counts from 1, so 0 is refused and "a11" gives 10.
        if (!ConvertNumber(numberText, false, &value) || value < 1)
            return false;
        number = static_cast<int>(value - 1);
        return true;
    }
    if (!ConvertNumber(numberText, false, &value))
        return false;
    number = static_cast<int>(value);
    return true;
}

poUniverse* poUniverseRef::FindByName(const luObjectWithPropertiesPool* list, const wxString& name)
{
    if (!list || name.empty())
        return nullptr;
    // The show's list answers through its index by name: a text is read
    // as a name first, and a switch's poll reply brings many.
    if (g_UniverseList && list == &g_UniverseList->GetList())
        return g_UniverseList->FindUniverseNamed(name);
    // The cast gives null for an object of another class, which is passed over.
    for (luObjectWithProperties* object : *list)
    {
        poUniverse* universe = dynamic_cast<poUniverse*>(object);
        if (universe && universe->GetNameRef() == name)
            return universe;
    }
    return nullptr;
}

wxString poUniverseRef::GetConfigText(const luObjectWithPropertiesPool* list, poUniverseType type, int number)
{
    const poUniverse* universe = FindInList(list, type, number);
    if (universe)
    {
        const wxString& name = universe->GetNameRef();
        // Parse trims its text before it looks for a name, so a name with blanks around it would
        // not be found again.
        wxString trimmed = name;
        trimmed.Trim(true).Trim(false);
        // Two universes both named "Universe" (the wizard's default), an
        // empty name or one the string's commas would cut: the name alone
        // would read back as another universe or as none.
        if (!name.empty() && trimmed == name && !name.Contains(",") && FindByName(list, name) == universe)
            return name;
    }
    return Format(type, number);
}

namespace
{
// Null is a plain no, so a failed cast or an index miss can be passed straight in. The ID is
// widened so that a negative number is compared as a signed value.
bool Carries(const poUniverse* universe, poUniverseType type, int number)
{
    return universe && universe->GetUniverseType() == type &&
           static_cast<long long>(universe->GetUniverseId()) == number;
}

// The show's universe list, when that is the list asked: its index knows
// every universe by type and number.
const poSingleTypeList* IndexedList(const luObjectWithPropertiesPool* list)
{
    return g_UniverseList && list == &g_UniverseList->GetList() ? g_UniverseList : nullptr;
}
} // namespace

poUniverse* poUniverseRef::FindInList(const luObjectWithPropertiesPool* list, poUniverseType type, int number)
{
    if (!list)
        return nullptr;
    // The index keeps a copy of each universe's type and number that may
    // lag behind a change not yet announced: what it finds is checked, and
    // what it does not find is looked for the long way.
    if (const poSingleTypeList* indexed = IndexedList(list))
    {
        poUniverse* found = indexed->FindUniverse(number, type);
        if (Carries(found, type, number))
            return found;
        // A number its type cannot carry (sACN 0, Brevant 200) is found
        // through the index alone: the index holds every key, such numbers
        // too, and only one just given and not yet announced is missed
        // until the next tick files it. A node's port that names one on
        // every answer then costs no walk of the show.
        if (!poUniverse::FitsIdRange(number, type))
            return nullptr;
        // Reached when the index missed, or gave a stale hit, for a number in range; the walk
        // below then decides.
        ++s_LongLooks;
    }
    for (luObjectWithProperties* object : *list)
    {
        poUniverse* universe = dynamic_cast<poUniverse*>(object);
        if (Carries(universe, type, number))
            return universe;
    }
    return nullptr;
}

std::atomic<size_t> poUniverseRef::s_LongLooks{0};

// Stale index hits are filtered out, and the walk runs only if none is left. Unlike FindInList,
// this neither tests the number's range nor counts its walk.
std::vector<poUniverse*> poUniverseRef::FindAllInList(const luObjectWithPropertiesPool* list, poUniverseType type,
                                                      int number)
{
    std::vector<poUniverse*> universes;
    if (!list)
        return universes;
    if (const poSingleTypeList* indexed = IndexedList(list))
    {
        for (poUniverse* universe : indexed->GetIndex().FindAll(number, type))
        {
            if (Carries(universe, type, number))
                universes.push_back(universe);
        }
        if (!universes.empty())
            return universes;
    }
    for (luObjectWithProperties* object : *list)
    {
        poUniverse* universe = dynamic_cast<poUniverse*>(object);
        if (Carries(universe, type, number))
            universes.push_back(universe);
    }
    return universes;
}

// Parse resolves a name against the show's list, but the lookup then runs by type and number in
// the list given, so the two lists may differ.
poUniverse* poUniverseRef::FindUniverseByText(const luObjectWithPropertiesPool* list, const wxString& text)
{
    poUniverseType type = poUNIVERSE_TYPE_NONE;
    int number = -1;
    if (!Parse(text, &type, &number))
        return nullptr;
    return FindInList(list, type, number);
}

wxString poUniverseRef::GetDisplayName(const luObjectWithPropertiesPool* list, poUniverseType type,
                                       int number)
{
    poUniverse* universe = FindInList(list, type, number);
    return universe ? universe->GetName() : Format(type, number);
}

// A text that parses but matches no universe still gives a text: "s5" becomes "5 sACN".
wxString poUniverseRef::GetDisplayNameForText(const luObjectWithPropertiesPool* list, const wxString& text)
{
    poUniverseType type = poUNIVERSE_TYPE_NONE;
    int number = -1;
    if (!Parse(text, &type, &number))
        return wxString();
    return GetDisplayName(list, type, number);
}

wxString poUniverseRef::GetLongName(const luObjectWithPropertiesPool* list, poUniverseType type, int number)
{
    poUniverse* universe = FindInList(list, type, number);
    if (!universe)
        return Format(type, number);
    return universe->GetName() + " (" + Format(type, number) + ")";
}

wxString poUniverseRef::GetText() const
{
    return Format(m_Type, m_Number);
}

// Parses anew at each call, so a renamed universe or a changed setting shows in the result. The
// outputs are filled on failure too. An object built from type and number has no text: the call
// then resets both to -1 and returns false.
bool poUniverseRef::GetTypeAndNumber(poUniverseType* type, int* number)
{
    const bool ok = Parse(m_Text, &m_Type, &m_Number);
    if (type)
        *type = m_Type;
    if (number)
        *number = m_Number;
    return ok;
}
