#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class luObjectWithPropertiesPool;
class poUniverse;

// How a universe is carried: sACN, Art-Net or Brevant; -1 stands for no
// universe. The same codes as a universe's Universe Type choice and the
// DefaultUniverseType setting.
typedef int poUniverseType;
enum
{
    poUNIVERSE_TYPE_NONE = -1,
    poUNIVERSE_TYPE_SACN = 0,
    poUNIVERSE_TYPE_ARTNET = 1,
    poUNIVERSE_TYPE_BREVANT = 2,
};

// A universe designated by type and number, without a universe object, and
// its texts: "5 sACN", "0A Art-Net" (or "11 Art-Net" with decimal Art-Net
// numbers, counted from 1), "3 Brevant". What the user types wherever a
// universe is chosen, and the name of universes made automatically.
class poUniverseRef
{
public:
    // Type and number given; no text.
    poUniverseRef(poUniverseType type, int number);
    // A text; type and number stay -1 until GetTypeAndNumber.
    explicit poUniverseRef(const wxString& text);

    // The designation text; "-" for a type that is none of the three.
    static wxString Format(poUniverseType type, int number);
    // The number part alone: Art-Net "%02X" while ArtNetHex is on, else
    // number + 1; the other types their number.
    static wxString FormatNumber(poUniverseType type, int number);
    // The short form that a patch text reads back as this universe under
    // the current ArtNetHex setting: "s5", "a0A" (with the setting off
    // "a11", the decimal count from 1), "n3"; empty for a type that is none
    // of the three. Unlike the universe's own short name, which is always
    // hexadecimal, it does not name another universe when the setting is
    // off.
    static wxString FormatShort(poUniverseType type, int number);
    // Reads a designation, a long form "Name (5 sACN)", a short form "a0A",
    // a universe Name of the "Universe" list, "-" (no universe) or a bare
    // number of the default type. False when the text designates nothing;
    // the number is then left as it was (the type may already be set).
    static bool Parse(const wxString& text, poUniverseType* type, int* number);

    // The universe a name designates: the first of the list that carries
    // exactly that Name. Null for an empty name, no list or no such one.
    static poUniverse* FindByName(const luObjectWithPropertiesPool* list, const wxString& name);
    // How a configuration string names a universe so that Parse reads it
    // back as that same universe: its Name when the name designates it
    // (not empty, no blanks around it, no comma, no universe before it in
    // the list with the same name), else its designation by type and
    // number; "-" for no universe.
    static wxString GetConfigText(const luObjectWithPropertiesPool* list, poUniverseType type, int number);
    // The first universe of the list with that Universe Type and ID. The
    // show's "Universe" list answers through its index rather than a walk.
    static poUniverse* FindInList(const luObjectWithPropertiesPool* list, poUniverseType type, int number);
    // How often the show's list was walked because its index did not know
    // the universe asked for (a test sees that a reply costs no walk).
    static size_t GetLongLookCount() { return s_LongLooks.load(); }
    // Every universe of the list with that Universe Type and ID, in list
    // order (the user may give two the same number).
    static std::vector<poUniverse*> FindAllInList(const luObjectWithPropertiesPool* list, poUniverseType type,
                                                  int number);
    static poUniverse* FindUniverseByText(const luObjectWithPropertiesPool* list, const wxString& text);
    // The Name of the matching universe, else the designation text.
    static wxString GetDisplayName(const luObjectWithPropertiesPool* list, poUniverseType type, int number);
    // The same for a text; empty when the text does not parse.
    static wxString GetDisplayNameForText(const luObjectWithPropertiesPool* list, const wxString& text);
    // "Name (designation)" of the matching universe, else the designation.
    static wxString GetLongName(const luObjectWithPropertiesPool* list, poUniverseType type, int number);

    // Type and number as one integer, for sets of universes asked for
    // (every type's numbers fit in 16 bits).
    static uint32_t Key(poUniverseType type, int number)
    {
        return (static_cast<uint32_t>(type) << 16) | (static_cast<uint32_t>(number) & 0xFFFFu);
    }

    // Format of its own type and number.
    wxString GetText() const;
    // Parse of its own text; what it reads is kept as its type and number.
    bool GetTypeAndNumber(poUniverseType* type, int* number);

    const wxString& GetSourceText() const { return m_Text; }
    poUniverseType GetType() const { return m_Type; }
    int GetNumber() const { return m_Number; }

private:
    static std::atomic<size_t> s_LongLooks;

    wxString m_Text;
    poUniverseType m_Type;
    int m_Number;
};
