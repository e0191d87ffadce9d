#pragma once

#include "Platform/luRegularFile.h"

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <memory>
#include <unordered_map>
#include <vector>

class poConfigFile;

// What one library file (with everything it includes) holds, read in one
// pass: its "manufacturer" and "fixture" lines in file order, where each
// stands, and the channel counts of each mode. Lookups and lists of the
// fixture library are answered from here; only the block of a mode that
// is asked for is read again, from its recorded position. A syntax error
// is reported once, by the one pass.
class poFixtureLibraryIndex
{
public:
    // Seek results besides a line number.
    static constexpr int kTop = -1;
    static constexpr int kNotFound = -2;

    struct Line
    {
        bool m_IsFixture = false;
        // Item 0; item 1 of a "fixture" line; whether that line has more
        // than one item.
        wxString m_Name;
        wxString m_Mode;
        bool m_HasMode = false;
        // The manufacturer whose block the line is in.
        wxString m_Manufacturer;
        // For a "fixture" line: the "parameter" lines up to the next
        // "fixture" line, and the channel counts of its parts up to the
        // next "fixture" or "manufacturer" line, as " (4+1)".
        int m_SearchCount = 0;
        wxString m_PartCounts;
        // Where the line stands (poConfigFile::GetPosition) and which file
        // of m_Files holds it.
        std::vector<int> m_Position;
        int m_File = 0;
        // The block of a "fixture" line lies wholly in the file of that
        // line: it is read from that file alone, without the files that
        // include it.
        bool m_InOneFile = false;
    };

    // Reads the file at path (absolute). False when it cannot be opened.
    bool Build(const wxString& path);
    bool IsOpened() const { return m_Opened; }
    const wxString& GetPath() const { return m_Path; }
    const std::vector<Line>& GetLines() const { return m_Lines; }

    // Whether the file itself is unchanged since Build; whether it and the
    // file holding a line are; whether every file read is.
    bool IsRootCurrent() const;
    bool IsCurrentFor(int line) const;
    bool IsCurrent() const;

    // The line where the block of manufacturer, fixture and mode starts:
    // kTop for the top of the file (no manufacturer, or Generic without
    // fixture), kNotFound when there is none. For Generic the mode is not
    // compared; an empty mode matches the first mode of the type.
    int Seek(const wxString& manufacturer, const wxString& fixture, const wxString& mode) const;
    // The file, quiet, positioned just after the line (or at its top).
    std::unique_ptr<poConfigFile> OpenAfter(int line) const;

    // The mode labels of the type, added to the list unless there already.
    void ReadModeLabels(wxArrayString& list, const wxString& manufacturer, const wxString& fixture) const;
    // "Generic", then each manufacturer of the file, added unless there.
    void ReadManufacturers(wxArrayString& list) const;
    // The types of the manufacturer's first block, added unless there.
    void ReadFixtureTypes(wxArrayString& list, const wxString& manufacturer) const;
    // "~~~", type, its modes, ... of the manufacturer's first block.
    wxArrayString ReadFixtureTree(const wxString& manufacturer) const;
    // One search entry per "fixture" line of the file.
    void ReadSearchEntries(wxArrayString& list) const;

private:
    struct File
    {
        wxString m_Path;
        luRegularFile::Stamp m_Stamp;
    };

    int AddFile(const wxString& path);
    // The lines of the manufacturer's first block from its start, or of the
    // Generic lines before the first "manufacturer" line, until the next
    // "manufacturer" line; false when the manufacturer has no block.
    bool FirstBlock(const wxString& manufacturer, size_t* begin, size_t* end) const;

    wxString m_Path;
    bool m_Opened = false;
    std::vector<Line> m_Lines;
    std::vector<File> m_Files;
    std::unordered_map<wxString, int, wxStringHash, wxStringEqual> m_FileIndex;
    // The "fixture" lines of each manufacturer + "~~~" + type, in order,
    // and the first "manufacturer" line of each name.
    std::unordered_map<wxString, std::vector<int>, wxStringHash, wxStringEqual> m_Fixtures;
    std::unordered_map<wxString, int, wxStringHash, wxStringEqual> m_Manufacturers;
};
