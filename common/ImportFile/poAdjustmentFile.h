#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <utility>
#include <vector>

class wxXmlDocument;
class wxXmlNode;

// How patch lists of one layout are read, kept in an ".adj" file so that
// the next list of that layout imports without teaching: for a CSV list
// the separator, the rows to skip and the columns of each of the nine
// fixture fields; for an XML list the attribute locations of each field;
// for both the aliases that map imported fixture types and universe names
// to the library fixtures and show universes they were matched with. No
// window: the import dialogs and runs hold one each.
class poAdjustmentFile
{
public:
    // The nine fixture fields, in the order used everywhere.
    enum Field
    {
        FieldId,
        FieldManufacturer,
        FieldType,
        FieldMode,
        FieldUniverse,
        FieldAddress,
        FieldName,
        FieldLocation,
        FieldInfo,
        FieldCount,
    };

    enum Kind
    {
        Csv,
        Xml,
    };

    // What Load found.
    enum LoadResult
    {
        Loaded,
        // No name or no file: nothing read.
        NotRead,
        // A file of the other kind: nothing read; the caller tells the
        // user and forgets the name.
        OtherKind,
        // A file that exists but cannot be read (unreadable, no XML, no
        // adjustment file, no version or another one, a separator that is
        // no printable ASCII character nor tab): nothing read; GetLoadError
        // says why. The caller tells the user and never writes over it.
        Unreadable,
    };

    // An import name and what it maps to, held apart so that a "~" in
    // either survives; the file keeps them as two attributes.
    typedef std::pair<wxString, wxString> Alias;
    typedef std::vector<Alias> AliasList;

    explicit poAdjustmentFile(Kind kind);

    Kind GetKind() const { return m_Kind; }

    // Reads a file into these settings; lists grow by what the file holds.
    LoadResult Load(const wxString& path);
    // Writes the settings; false when the file cannot be written.
    bool Save(const wxString& path) const;
    // The document Save writes, as text.
    wxString SaveToString() const;
    LoadResult LoadFromString(const wxString& text);

    // "Message" text for a file of the other kind.
    wxString GetOtherKindMessage() const;
    // Why the last Load or LoadFromString gave Unreadable.
    const wxString& GetLoadError() const { return m_LoadError; }

    // A text as an attribute holds it: characters XML cannot carry (control
    // characters such as the vertical tab some spreadsheets put for a line
    // break in a cell, tab, line ends, U+FFFE, U+FFFF) become a backslash,
    // "u" and four hex digits, and so does a backslash that would read as
    // the start of one. DecodeText gives the text back exactly.
    static wxString EncodeText(const wxString& text);
    static wxString DecodeText(const wxString& text);

    // True for a separator a file may name: tab or a printable ASCII
    // character. Any other byte could be part of a UTF-8 character or a
    // line end, and would split cells where the text has none.
    static bool IsSeparator(unsigned char separator);

    // Settings of a CSV list.
    unsigned char m_Separator = ',';
    int m_SkipFirst = 0;
    int m_SkipLast = 0;
    std::vector<int> m_Columns[FieldCount];
    // Settings of an XML list: absolute locations.
    wxArrayString m_Attributes[FieldCount];
    // Both.
    AliasList m_FixtureAliases;
    AliasList m_UniverseAliases;

    // The names of the fields as the labels and the file use them.
    static wxString GetFieldName(Field field);
    // The element of a field's list in a file of the kind.
    static wxString GetListElement(Kind kind, Field field);

    // The marker in front of an entry that an alias or the user matched.
    static wxString GetMatchedMarker();
    static bool HasMarker(const wxString& text);
    static wxString WithoutMarker(const wxString& text);
    // A fixture key as the user reads it (the pick dialog, the report):
    // no marker, and a space for each "?" between manufacturer, type and
    // mode.
    static wxString ShownKey(const wxString& key);
    // Marks each entry of the list that an alias names and sets its pick to
    // the alias's target (the first alias of that name).
    static void ApplyAliases(wxArrayString& entries, const AliasList& aliases, wxArrayString& picks);
    // For each entry whose pick changed from before to after: every alias of
    // its name (marker removed) takes the new target; without one, an alias
    // is appended. An emptied pick stores an empty target.
    static void UpdateAliases(AliasList& aliases, const wxArrayString& entries, const wxArrayString& before,
                              const wxArrayString& after);

private:
    wxXmlDocument* BuildDocument() const;
    LoadResult ReadDocument(const wxXmlDocument& document, const wxString& name);
    static unsigned char ReadSeparator(const wxXmlNode* element);
    void ReadChild(const wxXmlNode* child);
    LoadResult Unread(const wxString& reason);
    LoadResult ReadBytes(const std::string& bytes, const wxString& path);

    Kind m_Kind;
    wxString m_LoadError;
};
