#pragma once

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class luObjectWithPropertiesPool;
class luPool;
class wxXmlDocument;
class wxXmlNode;

// The show file: an XML document with the root "Poltra", "version" "4.0",
// an optional "read-only" mark, and nine sections in a fixed order, each
// holding the elements of one kind of show object. This class builds and
// writes the document and reads it back by its rules; the objects write
// and read their own elements. It needs no window.
//
// Reading: a document that does not parse, whose root is not "Poltra", or
// (when asked) whose version is not exactly "4.0" is refused before any
// object is touched. The root's children are then visited in file order
// and each one whose name has a reader is handed to it, however often and
// wherever it occurs; other children are skipped.
class poShowFile
{
public:
    enum Status
    {
        LOAD_OK,
        CANNOT_READ,   // missing, not a regular file, too large, or not XML
        NOT_A_SHOW,    // another root element
        WRONG_VERSION, // "version" is not exactly "4.0"
    };

    static const char* const kRoot;
    static const char* const kVersion;
    static const char* const kExtension;
    // The largest show file read (the whole file is held in memory).
    static constexpr size_t kMaxBytes = 256u * 1024u * 1024u;

    // The sections in file order, with the pool query of their objects and
    // the sort keys (empty: pool order). The last, "CurrentLayout", holds
    // the window arrangement rather than pool objects. Each also says how
    // the import offers it (the check box's label and place; null and -1:
    // not offered) and what opening a show shows while it is read (the
    // progress in percent and the message; -1 and null: nothing).
    struct Section
    {
        const char* m_Name;
        const char* m_Query;
        const char* m_SortKeys;
        const char* m_ImportLabel;
        int m_ImportPlace;
        int m_LoadingPercentage;
        const char* m_LoadingMessage;
    };
    static const Section kSections[9];
    // The section of that name; null for another name.
    static const Section* FindSection(const wxString& name);
    // The sections the import offers, in the order of its check boxes.
    static std::vector<const Section*> ImportChoices();

    typedef std::function<void(wxXmlNode* section)> SectionReader;
    typedef std::function<void(wxXmlNode* section)> SectionWriter;
    // The reader of a section element by its name (null: skipped).
    typedef std::function<SectionReader(const wxString& name)> ReaderLookup;

    // The readers of the show objects' sections. Those of the model's
    // kinds (universes, network items not merging, fixtures, groups,
    // scenes, drawings, layouts) are there from the start; others
    // register theirs where they are made. Registering again
    // replaces; a null reader removes.
    static void RegisterReader(const wxString& section, SectionReader reader);
    static SectionReader FindReader(const wxString& section);

    // The name with ".pqm" appended unless it ends in it (case-sensitive).
    static wxString WithExtension(const wxString& name);
    // The file's own name without folder and extension ("" for none).
    static wxString ShowName(const wxString& path);

    // A full show of the pool's objects. currentLayout fills the
    // "CurrentLayout" element (may be null: the element stays empty).
    static void BuildShow(wxXmlDocument* document, luPool* pool, bool readOnly,
                          const SectionWriter& currentLayout);
    // A partial file: one "NetworkItems" section holding the objects.
    static void BuildPartial(wxXmlDocument* document, luObjectWithPropertiesPool* items);
    // The document as UTF-8 text, indented by two blanks per level.
    static std::string ToBytes(const wxXmlDocument& document);
    // Writes the document over the file so that a failure or a crash on
    // the way leaves the old file whole. False when it was not written.
    static bool Save(const wxXmlDocument& document, const wxString& path);

    // Reads and checks a file. When it cannot be read, *parseError says why
    // (missing, not a regular file, too large, empty, or the XML parser's
    // complaint). The document is filled only when LOAD_OK.
    static Status Load(const wxString& path, bool checkVersion, wxXmlDocument* document,
                       wxString* parseError = nullptr);
    static Status Parse(const void* bytes, size_t size, bool checkVersion, wxXmlDocument* document,
                        wxString* parseError = nullptr);
    static bool IsReadOnly(const wxXmlDocument& document);

    // The objects' elements appended to the section, in the list's order.
    static void AppendObjects(wxXmlNode* section, const luObjectWithPropertiesPool& objects);

    // Hands the root's children to their readers in file order; returns
    // how many were read. before(name) runs before each reader.
    static int ReadSections(wxXmlNode* root, const ReaderLookup& lookup,
                            const std::function<void(const wxString& name)>& before = nullptr);
};
