#pragma once

#include <wx/string.h>
#include <wx/textfile.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The kinds of a configuration item.
enum
{
    poCONFIG_ITEM_EMPTY = 0,
    poCONFIG_ITEM_INT = 1,
    poCONFIG_ITEM_REAL = 2,
    poCONFIG_ITEM_TEXT = 3,
};

// One item of a configuration line. The text points into the line buffer of
// the file that parsed it and stays valid until that file's next ReadLine.
struct poConfigItem
{
    int m_Kind = poCONFIG_ITEM_EMPTY;
    // An integer's value, a real's integer part; 0 for texts and empty items.
    int m_Int = 0;
    // A number's value (an integer's too); 0 for texts and empty items.
    float m_Real = 0.0f;
    // The characters as written (a number's digits, a text without its
    // quotes); null for an empty item.
    const wchar_t* m_Text = nullptr;
};

// A pull parser over a line-oriented file of keywords and comma-separated
// items:
//
//     Keyword = 12, 3.25, "quoted, text", bare text , , 7   // comment
//
// Construct it on a path, call ReadLine until it returns false, and after
// each true result ask for the keyword and the items. A line whose keyword
// is "#include" splices in the file its first item names, relative to this
// file's folder; a name that finds nothing there is looked for by its file
// name alone in the folder of the file the caller opened. Syntax errors
// are shown to the user at once, naming the file, the line and the column.
// GUI thread only.
class poConfigFile : public wxTextFile
{
public:
    // The longest line the parser takes, and the most items on a line.
    static constexpr int kLineLength = 130;
    static constexpr int kMaxItems = 32;
    // How deep includes may nest below the file opened by the caller.
    static constexpr int kMaxIncludeDepth = 16;
    // The largest file read. The biggest library files hold a few thousand
    // lines of at most 130 characters (well under 1 MiB); decoded to wide
    // characters a 16 MiB file takes 64 MiB, which every machine can spare.
    // Anything larger is not a configuration file.
    static constexpr size_t kMaxFileSize = 16 * 1024 * 1024;

    // Opens the file; one that cannot be opened reads as empty (IsOpened
    // tells which). Only a regular file of at most kMaxFileSize bytes is
    // opened: a folder, a device, a FIFO (which is never waited on) or a
    // larger file reads as one that cannot be opened.
    explicit poConfigFile(const wxString& path);
    ~poConfigFile() override;

    poConfigFile(const poConfigFile&) = delete;
    poConfigFile& operator=(const poConfigFile&) = delete;

    // Advances to the next line with a keyword, following includes. False
    // at the end of the file or after an error that stops reading; callers
    // treat both as the end.
    bool ReadLine();

    // These answer for the current line of the innermost open include. An
    // item number counts from 0; numbers outside the line give 0, or the
    // shared empty string.
    int GetItemCount() const;
    int GetItemType(int n) const;
    int GetInt(int n) const;
    float GetReal(int n) const;
    // The item's text, null for an empty item, or GetEmptyString() when the
    // line has no item n.
    const wchar_t* GetString(int n) const;
    // The same as a string: empty for an empty or missing item.
    wxString GetText(int n) const;
    // True for a number item, with or without a fraction.
    bool IsNumber(int n) const;
    // The index in list (ended by a null entry) of the first entry equal to
    // the keyword (n = -1) or to item n's text; -1 when no entry is, -2 when
    // there is no such item or it has no text.
    int GetStringIndex(const wchar_t* const* list, int n) const;

    // The one string GetString returns for an item that does not exist.
    static const wchar_t* GetEmptyString();

    // Quiet: syntax errors are not shown, for a second reading of files
    // whose errors were already reported. Set before the first ReadLine;
    // the includes opened later are quiet too.
    void SetQuiet(bool quiet) { m_Quiet = quiet; }

    // Where the current line stands: for this file and each include open
    // below it, the 0-based number of its current line (in an including
    // file the line of its "#include").
    std::vector<int> GetPosition() const;
    // Before the first ReadLine: goes to a position GetPosition gave on the
    // same files, so that ReadLine goes on after that line (and after the
    // include, in the including files). False, and nothing more to read,
    // when the files no longer hold the lines of that position.
    bool Seek(const std::vector<int>& position);
    // The path of the file the current line comes from.
    const wxString& GetCurrentPath() const { return Current()->m_Path; }
    // Where the file an "#include" line names is read from, for a line of
    // a file in folder (GetFolder) below the file the caller opened in
    // rootFolder: the name with its backslashes turned into slashes, in
    // folder; when nothing is there, the name's last part in rootFolder,
    // if that file exists.
    static wxString FindInclude(const wxString& name, const wxString& folder, const wxString& rootFolder);
    // The folder includes are found in for a file at path: the path's
    // folder with its volume, without a trailing separator; empty for a
    // bare name (the working folder).
    static wxString GetFolder(const wxString& path);
    // Every file an "#include" line named so far, opened or not, in order;
    // where it was found, when it was found by its file name alone.
    const std::vector<wxString>& GetIncludePaths() const { return m_IncludePaths; }

protected:
    // The file's bytes are read here through luRegularFile instead of the
    // base's open, which would wait on a FIFO and size a folder as 2^63.
    bool OnOpen(const wxString& path, wxTextBufferOpenMode mode) override;
    bool OnRead(const wxMBConv& conv) override;
    bool OnClose() override;

private:
    poConfigFile(const wxString& path, const poConfigFile* parent);

    const poConfigFile* Current() const;
    const poConfigItem* Item(int n) const;

    void ResetLine();
    // Parses the line at m_LineNumber and moves past it; false when
    // reading must stop.
    bool ParseNextLine();
    bool SeekFrom(const std::vector<int>& position, size_t depth);
    poConfigFile* Root();
    // Parses m_Line of the given length; false when reading must stop.
    bool ParseLine(int length);
    poConfigItem& NewItem(int kind, const wchar_t* text);
    void OpenInclude();
    // Why the file at path may not be included from here; empty when it may.
    wxString CheckInclude(const wxString& path) const;
    void ShowError(int column, const wxString& detail) const;

    std::unique_ptr<poConfigFile> m_Include;
    // The bytes between OnOpen and OnRead, and why the last open failed
    // (luRegularFile::Status).
    std::string m_Bytes;
    int m_OpenStatus = 0;
    wxString m_Path;
    wxString m_Folder;
    int m_LineNumber = 0;
    wchar_t m_Line[kLineLength + 1];
    const wchar_t* m_Keyword = nullptr;
    int m_ItemCount = 0;
    poConfigItem m_Items[kMaxItems];

    // The file whose "#include" line opened this one, null for the file the
    // caller opened; it outlives this one.
    const poConfigFile* m_Parent = nullptr;
    int m_Depth = 0;
    // The normalized absolute path, to refuse includes of a file that is
    // already being read.
    wxString m_AbsolutePath;
    bool m_Quiet = false;
    // Kept by the file the caller opened, for all of its includes.
    std::vector<wxString> m_IncludePaths;
};
