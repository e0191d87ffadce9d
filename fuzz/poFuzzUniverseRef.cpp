#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "fuzz/poFuzzTargets.h"

namespace
{
// Sets the two settings the texts depend on while it lives.
class Settings
{
public:
    Settings(bool artNetHex, int defaultType) : m_ArtNetHex(g_ArtNetHex), m_DefaultType(g_DefaultUniverseType)
    {
        g_ArtNetHex = artNetHex;
        g_DefaultUniverseType = defaultType;
    }
    ~Settings()
    {
        g_ArtNetHex = m_ArtNetHex;
        g_DefaultUniverseType = m_DefaultType;
    }

private:
    bool m_ArtNetHex;
    int m_DefaultType;
};
} // namespace

// A universe designation as the user types it. The first byte chooses hex
// or decimal Art-Net numbers and the default type; the rest is the text.
// What reads as a universe must give a text that reads as the same one,
// and that text must come back unchanged.
int poFuzzUniverseRef(const uint8_t* data, size_t size)
{
    const uint8_t options = poFuzzTakeByte(&data, &size);
    Settings settings((options & 1) != 0, int((options >> 1) % 3));
    const wxString text = poFuzzText(data, size);

    poUniverseRef ref(text);
    poUniverseType type = poUNIVERSE_TYPE_NONE;
    int number = -1;
    const bool parsed = ref.GetTypeAndNumber(&type, &number);
    poUniverseType staticType = poUNIVERSE_TYPE_NONE;
    int staticNumber = -1;
    poFuzzCheck(poUniverseRef::Parse(text, &staticType, &staticNumber) == parsed,
                "universe text: the object and the function read differently");
    poUniverseRef::GetDisplayNameForText(nullptr, text);
    if (!parsed)
        return 0;
    poFuzzCheck(staticType == type && staticNumber == number, "universe text: two reads differ");
    poFuzzCheck(type >= poUNIVERSE_TYPE_NONE && type <= poUNIVERSE_TYPE_BREVANT,
                "universe text: unknown type");

    const wxString formatted = poUniverseRef::Format(type, number);
    poFuzzCheck(formatted == ref.GetText(), "universe text: the object formats differently");
    poUniverseType again = poUNIVERSE_TYPE_NONE;
    int againNumber = -1;
    poFuzzCheck(poUniverseRef::Parse(formatted, &again, &againNumber),
                "universe text: its own text does not read");
    if (type != poUNIVERSE_TYPE_NONE)
        poFuzzCheck(again == type && againNumber == number,
                    "universe text: its own text reads as another universe");
    poFuzzCheck(poUniverseRef::Format(again, againNumber) == formatted,
                "universe text: text changes on a second round");
    return 0;
}
