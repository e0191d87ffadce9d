/*
 * Turns a text file into a stream of keyword lines with typed items. The constructor opens the
 * file, which reads its bytes, decodes them and splits them into lines; after that ReadLine copies
 * one line at a time into a fixed buffer and ParseLine cuts it up in place, so the keyword and
 * item texts are pointers into that buffer. An "#include" line makes a child parser owned by its
 * including file, and ReadLine hands over to the child until it has no more to give. The getters
 * follow the chain of children down to the innermost one, while errors, folders and depth are
 * worked out along the parent pointers.
 */
#include "Library/ConfigFile/poConfigFile.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/Text/luUtf8.h"
#include "Library/Text/luWindows1252.h"
#include "Platform/luRegularFile.h"

#include <wx/convauto.h>
#include <wx/defs.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <climits>
#include <cwchar>

namespace
{
// Where the parser stands on a line.
enum class State
{
    Start,
    Keyword,
    AfterKeyword,
    ItemStart,
    AfterItem,
    Number,
    Fraction,
    Bare,
    Quoted,
    Comment,
};

// Only the space is a blank: a TAB is an ordinary character of the format.
const wchar_t kBlank = L' ';

// A blank or a comma ends a number (integer or fraction) in place: the
// text stops there and the item is followed by blanks or the next item.
bool EndsNumber(wchar_t c, wchar_t* line, int i, State& state)
{
    if (c != kBlank && c != L',')
        return false;
    // The separator itself is overwritten, so the item's text ends after its last character. The
    // caller keeps its own copy of the character in c.
    line[i] = 0;
    // A comma leads straight to the next item, so in "1,,2" the second comma is met in ItemStart
    // and gives an empty item; after a blank the separating comma is still awaited.
    state = c == kBlank ? State::AfterItem : State::ItemStart;
    return true;
}

const wchar_t kEmptyString[] = L"";

// ASCII only, whatever the locale: a digit, an underscore or an accented letter inside a keyword
// is a syntax error.
bool IsLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Relative paths are resolved against the working folder and "." and ".." are folded, so
// "a/../b.cfg" and "b.cfg" come out the same for SamePath.
wxString AbsolutePath(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath();
}

bool SamePath(const wxString& a, const wxString& b)
{
    return wxFileName::IsCaseSensitive() ? a == b : a.CmpNoCase(b) == 0;
}

bool StartsWith(const std::string& bytes, const char* mark, size_t length)
{
    return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

bool HasByteOrderMark(const std::string& bytes)
{
    // The lengths are passed because the last mark begins with zero bytes, at which a C string
    // would end. The two-byte FF FE also catches the little-endian UTF-32 mark, which starts with
    // the same bytes.
    return StartsWith(bytes, "\xEF\xBB\xBF", 3) || StartsWith(bytes, "\xFF\xFE", 2) ||
           StartsWith(bytes, "\xFE\xFF", 2) || StartsWith(bytes, "\0\0\xFE\xFF", 4);
}

// Files with a byte-order mark are read in the encoding it names; others
// as UTF-8 when they are valid UTF-8, else as Windows-1252, in which the
// files made on Windows are written.
bool DecodeText(const std::string& bytes, const wxMBConv& withMark, wxString* text)
{
    // Handled first because further down an empty text stands for a failed conversion.
    if (bytes.empty())
    {
        text->clear();
        return true;
    }
    if (HasByteOrderMark(bytes))
    {
        *text = wxString(bytes.data(), withMark, bytes.size());
        return !text->empty();
    }
    *text = luUtf8::Decode(bytes.data(), bytes.size());
    if (text->empty())
        *text = luWindows1252::Decode(bytes.data(), bytes.size());
    return true;
}
} // namespace

poConfigFile::poConfigFile(const wxString& path) : poConfigFile(path, nullptr) {}

poConfigFile::poConfigFile(const wxString& path, const poConfigFile* parent)
    : wxTextFile(path), m_Path(path), m_Parent(parent), m_Depth(parent ? parent->m_Depth + 1 : 0)
{
    // The folder, the absolute path and a cleared line are set before the early return, so an
    // object without a file still has a terminated buffer and answers the getters with no items.
    m_Folder = GetFolder(path);
    m_AbsolutePath = AbsolutePath(path);
    ResetLine();
    if (path.empty())
        return;
    // A file that cannot be opened or decoded simply has no lines; the
    // include line that named it reports it, and a caller asks IsOpened.
    wxLogNull quiet;
    // Open calls OnOpen, OnRead and OnClose. Called from this constructor, they resolve to the
    // overrides of this class.
    Open(wxConvAuto());
}

poConfigFile::~poConfigFile() = default;

bool poConfigFile::OnOpen(const wxString& path, wxTextBufferOpenMode mode)
{
    if (mode != ReadAccess)
        return false;
    // The status is kept because OpenInclude picks its message by it after the open has failed.
    m_OpenStatus = luRegularFile::Read(path, kMaxFileSize, &m_Bytes);
    return m_OpenStatus == luRegularFile::READ_OK;
}

bool poConfigFile::OnRead(const wxMBConv& conv)
{
    wxString text;
    const bool decoded = DecodeText(m_Bytes, conv, &text);
    // Swapping with a temporary gives the memory back, which clear() need not do; the file's bytes
    // are no longer needed once decoded.
    std::string().swap(m_Bytes);
    if (!decoded)
        return false;
    // "\n", "\r\n" and a lone "\r" each end a line; an unterminated last
    // line counts, an empty rest after the last line end does not.
    wxString::const_iterator start = text.begin();
    // For example "a\r\nb\rc" becomes "a" (Dos), "b" (Mac) and "c" (None).
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        if (*it == '\n')
        {
            AddLine(wxString(start, it), wxTextFileType_Unix);
            start = it + 1;
        }
        else if (*it == '\r')
        {
            // Looking one character ahead keeps "\r\n" a single line end; were the "\n" not
            // stepped over, it would add an empty line and shift the line numbers in messages and
            // positions.
            const bool dos = it + 1 != text.end() && *(it + 1) == '\n';
            AddLine(wxString(start, it), dos ? wxTextFileType_Dos : wxTextFileType_Mac);
            if (dos)
                ++it;
            start = it + 1;
        }
    }
    if (start != text.end())
        AddLine(wxString(start, text.end()), wxTextFileType_None);
    return true;
}

bool poConfigFile::OnClose()
{
    std::string().swap(m_Bytes);
    return true;
}

const wchar_t* poConfigFile::GetEmptyString()
{
    return kEmptyString;
}

void poConfigFile::ResetLine()
{
    m_Line[0] = 0;
    m_Keyword = nullptr;
    m_ItemCount = 0;
    // NewItem sets just the kind and the text, so values left from the previous line would
    // otherwise show up in texts and empty items.
    for (poConfigItem& item : m_Items)
        item = poConfigItem();
}

bool poConfigFile::ReadLine()
{
    for (;;)
    {
        // An open include comes first. When it ends, or stops on an error, it is dropped and this
        // file goes on after its "#include" line, so an error in an include does not end the
        // including file.
        if (m_Include)
        {
            if (m_Include->ReadLine())
                return true;
            m_Include.reset();
        }
        if (static_cast<size_t>(m_LineNumber) >= GetLineCount())
            return false;
        if (!ParseNextLine())
            return false;
        // Blank lines, comment lines and others without a keyword are passed over.
        if (!m_Keyword)
            continue;
        // The comparison is exact, so "#Include" is returned to the caller like an ordinary
        // keyword.
        if (std::wcscmp(m_Keyword, L"#include") == 0)
        {
            OpenInclude();
            continue;
        }
        return true;
    }
}

// The caller must have checked that m_LineNumber is within the file, as ReadLine and SeekFrom do.
bool poConfigFile::ParseNextLine()
{
    ResetLine();
    const wxString& line = GetLine(m_LineNumber);
    // Moved on before parsing, so from here m_LineNumber is the 1-based number of the current
    // line: ShowError prints it as it is and GetPosition subtracts one.
    ++m_LineNumber;
    // Cutting the line would silently change what it says.
    if (line.length() > static_cast<size_t>(kLineLength))
    {
        ShowError(kLineLength + 1, "Line too long");
        return false;
    }
    const int length = static_cast<int>(line.length());
    for (int i = 0; i < length; ++i)
    {
        // A zero character is no text (a binary file, or one in an
        // encoding without its mark); it would also end the item early.
        if (line[i] == 0)
        {
            ShowError(i + 1, "Illegal character");
            return false;
        }
        m_Line[i] = line[i];
    }
    // A line of exactly kLineLength characters fits, as the buffer has one place more for this
    // terminator.
    m_Line[length] = 0;
    return ParseLine(length);
}

// With the "#include" on the third line of the outer file and the include at its first line, the
// result is {2, 0}. Before the first ReadLine it is {-1}, which Seek turns down.
std::vector<int> poConfigFile::GetPosition() const
{
    std::vector<int> position;
    for (const poConfigFile* file = this; file; file = file->m_Include.get())
        position.push_back(file->m_LineNumber - 1);
    return position;
}

bool poConfigFile::Seek(const std::vector<int>& position)
{
    if (position.empty())
        return true;
    if (SeekFrom(position, 0))
        return true;
    // A failed attempt may have stopped halfway with an include open; dropping it and moving to
    // the end makes the next ReadLine return false.
    m_Include.reset();
    m_LineNumber = static_cast<int>(GetLineCount());
    return false;
}

bool poConfigFile::SeekFrom(const std::vector<int>& position, size_t depth)
{
    const int line = position[depth];
    if (line < 0 || static_cast<size_t>(line) >= GetLineCount())
        return false;
    m_LineNumber = line;
    if (depth + 1 == position.size())
    {
        // The last line is stepped over without being parsed, so no keyword or items are available
        // until the next ReadLine.
        ++m_LineNumber;
        return true;
    }
    if (!ParseNextLine() || !m_Keyword || std::wcscmp(m_Keyword, L"#include") != 0)
        return false;
    OpenInclude();
    // OpenInclude leaves no child when the include is refused, and an unopened one when the file
    // cannot be read.
    return m_Include && m_Include->IsOpened() && m_Include->SeekFrom(position, depth + 1);
}

poConfigFile* poConfigFile::Root()
{
    poConfigFile* root = this;
    // The cast is sound because a parent is always the object whose non-const OpenInclude made the
    // child.
    while (root->m_Parent)
        root = const_cast<poConfigFile*>(root->m_Parent);
    return root;
}

// The caller must make sure that m_ItemCount is below kMaxItems. The number values stay 0 as
// ResetLine left them.
poConfigItem& poConfigFile::NewItem(int kind, const wchar_t* text)
{
    poConfigItem& item = m_Items[m_ItemCount++];
    item.m_Kind = kind;
    item.m_Text = text;
    return item;
}

// A state machine that takes one character at a time and writes zeros over the separators. For
// Size = 12, ab ,"x" it leaves the keyword "Size", the integer 12 and the texts "ab" and "x".
bool poConfigFile::ParseLine(int length)
{
    State state = State::Start;
    // The item being filled; it is set on entering Number, Bare or Quoted, and Fraction takes it
    // over from Number.
    poConfigItem* item = nullptr;
    float weight = 0.0f;

    for (int i = 0; i < length && state != State::Comment; ++i)
    {
        const wchar_t c = m_Line[i];
        const int column = i + 1;
        switch (state)
        {
        // Other characters before the keyword are ignored: "3ab = 4" has the keyword "ab", and "12
        // = 4" has none, so ReadLine skips it.
        case State::Start:
            if (IsLetter(c) || c == L'#')
            {
                m_Keyword = &m_Line[i];
                state = State::Keyword;
            }
            else if (c == L'/')
                state = State::Comment;
            break;

        case State::Keyword:
            if (IsLetter(c))
                break;
            if (c == kBlank)
                state = State::AfterKeyword;
            else if (c == L'=')
                state = State::ItemStart;
            else
            {
                ShowError(column, wxString());
                return false;
            }
            // Ends the keyword in the buffer: in "Width=5" the "=" is overwritten. A keyword that
            // runs to the end of the line is ended by the line's own terminator and has no items.
            m_Line[i] = 0;
            break;

        case State::AfterKeyword:
            if (c == L'=')
                state = State::ItemStart;
            else if (c != kBlank)
            {
                ShowError(column, wxString());
                return false;
            }
            break;

        // A comma met here has no item before it and counts as an empty one: "= ,5" gives an empty
        // item and 5. A comma that ends the line adds nothing, so "1," is one item.
        case State::ItemStart:
            // Checked for every character here, blanks and commas included.
            if (m_ItemCount == kMaxItems)
            {
                ShowError(column, "Too many items in line");
                return false;
            }
            // A number must begin with a digit; "-5" and ".5" become bare texts with the value 0.
            if (IsDigit(c))
            {
                item = &NewItem(poCONFIG_ITEM_INT, &m_Line[i]);
                item->m_Int = c - L'0';
                item->m_Real = static_cast<float>(item->m_Int);
                state = State::Number;
            }
            else if (c == L'/')
                state = State::Comment;
            else if (c == L'"')
            {
                // The terminator after the buffer's last character is
                // always there, so the text may begin on it.
                item = &NewItem(poCONFIG_ITEM_TEXT, &m_Line[i + 1]);
                state = State::Quoted;
            }
            else if (c == L',')
                NewItem(poCONFIG_ITEM_EMPTY, nullptr);
            else if (c != kBlank)
            {
                item = &NewItem(poCONFIG_ITEM_TEXT, &m_Line[i]);
                state = State::Bare;
            }
            break;

        case State::AfterItem:
            if (c == L',')
                state = State::ItemStart;
            else if (c != kBlank)
            {
                ShowError(column, wxString());
                return false;
            }
            break;

        case State::Number:
            if (IsDigit(c))
            {
                // The limit is tested before multiplying, since signed overflow is undefined. With
                // a 32-bit int, 214748364 may still take a 7 (2147483647), but an 8 is refused.
                const int digit = c - L'0';
                // A value beyond 32 bits would wrap into a wrong number.
                if (item->m_Int > (INT_MAX - digit) / 10)
                {
                    ShowError(column, "Number too large");
                    return false;
                }
                item->m_Int = item->m_Int * 10 + digit;
                item->m_Real = static_cast<float>(item->m_Int);
            }
            else if (c == L'.')
            {
                // m_Int keeps the integer part while m_Real grows by the digits: "3.25" is 3 + 2 *
                // 0.1 + 5 * 0.01. The point stays in the text, and "7." is a real of value 7.
                item->m_Kind = poCONFIG_ITEM_REAL;
                weight = 0.1f;
                state = State::Fraction;
            }
            else if (!EndsNumber(c, m_Line, i, state))
                ShowError(column, wxString()); // skipped; the number goes on
            break;

        // A second point is reported and passed over like any other stray character, so "1.2.5"
        // gets a value of about 1.25 while its text stays as written.
        case State::Fraction:
            if (IsDigit(c))
            {
                item->m_Real = item->m_Real + static_cast<float>(c - L'0') * weight;
                weight = weight / 10.0f;
            }
            else if (!EndsNumber(c, m_Line, i, state))
                ShowError(column, wxString()); // skipped; the number goes on
            break;

        case State::Bare:
            if (c == L',')
            {
                // Blanks before the comma are cut off, those between words stay. The text begins
                // with a non-blank, so the cutting stops there at the latest.
                m_Line[i] = 0;
                const int start = static_cast<int>(item->m_Text - m_Line);
                for (int k = i - 1; k >= start && m_Line[k] == kBlank; --k)
                    m_Line[k] = 0;
                state = State::ItemStart;
            }
            break;

        // Commas and slashes are plain text here, and there is no escape for a quote. Blanks
        // before the closing quote are kept.
        case State::Quoted:
            if (c == L'"')
            {
                m_Line[i] = 0;
                state = State::AfterItem;
            }
            break;

        case State::Comment:
            break;
        }
    }

    // A text still open at the end of the line keeps no trailing blanks.
    if (state == State::Bare || state == State::Quoted)
    {
        // The lower bound matters for an open quote followed by blanks alone: the text becomes
        // empty and nothing before it is touched.
        const int start = static_cast<int>(item->m_Text - m_Line);
        for (int k = length - 1; k >= start && m_Line[k] == kBlank; --k)
            m_Line[k] = 0;
    }
    return true;
}

void poConfigFile::OpenInclude()
{
    // Without a text as first item no child is made and nothing is shown; ReadLine goes on with
    // the next line.
    if (m_ItemCount < 1 || m_Items[0].m_Kind != poCONFIG_ITEM_TEXT)
        return;
    const wxString path = FindInclude(m_Items[0].m_Text, m_Folder, Root()->m_Folder);
    // Recorded before the checks, so that refused and unreadable includes are listed too.
    Root()->m_IncludePaths.push_back(path);

    const wxString refusal = CheckInclude(path);
    if (!refusal.empty())
    {
        ShowError(1, refusal);
        return;
    }
    // The child holds a pointer to this file, which owns it and so outlives it. If it fails to
    // open it stays in place with no lines, and ReadLine drops it on its next pass.
    m_Include.reset(new poConfigFile(path, this));
    m_Include->m_Quiet = m_Quiet;
    if (m_Include->IsOpened())
        return;
    switch (m_Include->m_OpenStatus)
    {
    case luRegularFile::NOT_REGULAR:
        ShowError(1, "Include is not a file");
        break;
    case luRegularFile::TOO_LARGE:
        ShowError(1, "Include file too large");
        break;
    // Also reached when the bytes were read but could not be decoded; the status is then READ_OK.
    default:
        ShowError(1, "Unable to open include file");
        break;
    }
}

wxString poConfigFile::FindInclude(const wxString& written, const wxString& folder,
                                   const wxString& rootFolder)
{
    wxString name(written);
    name.Replace("\\", "/");
    // A file opened by a bare name has no folder; its includes are found
    // where it was, not at the root that a leading "//" would name.
    const wxString path = folder.empty() ? name : folder + "//" + name;
    // Exists accepts a folder as well, which is then reported as not being a file instead of being
    // looked for elsewhere.
    if (wxFileName::Exists(path))
        return path;
    // A library fetched from another machine arrives as one flat folder:
    // an include kept in a sub-folder there lies beside the first file
    // here, under its own name.
    const wxString baseName = name.AfterLast('/');
    // For "sub\x.cfg" in the folder "lib" of the first file, "lib//sub/x.cfg" is tried first and
    // then "lib/x.cfg".
    const wxString flat = rootFolder.empty() ? baseName : rootFolder + "/" + baseName;
    if (!baseName.empty() && luRegularFile::IsRegular(flat))
        return flat;
    // With neither found, the path as written is returned, and opening it gives the error.
    return path;
}

wxString poConfigFile::GetFolder(const wxString& path)
{
    return wxFileName(path).GetPath(wxPATH_GET_VOLUME);
}

wxString poConfigFile::CheckInclude(const wxString& path) const
{
    const wxString absolute = AbsolutePath(path);
    // Just the chain of files being read is compared, so a file may be included twice one after
    // the other, but not from within itself.
    for (const poConfigFile* file = this; file; file = file->m_Parent)
    {
        if (SamePath(file->m_AbsolutePath, absolute))
            return "Recursive include";
    }
    // The caller's file has depth 0, so files down to depth 16 are read and one at depth 16 may
    // include no further.
    if (m_Depth >= kMaxIncludeDepth)
        return "Include nested too deeply";
    return wxString();
}

void poConfigFile::ShowError(int column, const wxString& detail) const
{
    if (m_Quiet)
        return;
    const wxString title =
        wxString::Format("Config File Error on Line %d:%d\n%s", m_LineNumber, column, detail);
    luPrompt::Get().ShowMessage(nullptr, m_Path, title, wxOK | wxCENTRE);
}

const poConfigFile* poConfigFile::Current() const
{
    const poConfigFile* file = this;
    while (file->m_Include)
        file = file->m_Include.get();
    return file;
}

// The range check the item getters share: a null result becomes their default value.
const poConfigItem* poConfigFile::Item(int n) const
{
    const poConfigFile* file = Current();
    if (n < 0 || n >= file->m_ItemCount)
        return nullptr;
    return &file->m_Items[n];
}

int poConfigFile::GetItemCount() const
{
    return Current()->m_ItemCount;
}

int poConfigFile::GetItemType(int n) const
{
    const poConfigItem* item = Item(n);
    return item ? item->m_Kind : poCONFIG_ITEM_EMPTY;
}

int poConfigFile::GetInt(int n) const
{
    const poConfigItem* item = Item(n);
    return item ? item->m_Int : 0;
}

float poConfigFile::GetReal(int n) const
{
    const poConfigItem* item = Item(n);
    return item ? item->m_Real : 0.0f;
}

const wchar_t* poConfigFile::GetString(int n) const
{
    const poConfigItem* item = Item(n);
    return item ? item->m_Text : kEmptyString;
}

wxString poConfigFile::GetText(int n) const
{
    const wchar_t* text = GetString(n);
    return text ? wxString(text) : wxString();
}

bool poConfigFile::IsNumber(int n) const
{
    const int type = GetItemType(n);
    return type == poCONFIG_ITEM_INT || type == poCONFIG_ITEM_REAL;
}

int poConfigFile::GetStringIndex(const wchar_t* const* list, int n) const
{
    wxASSERT(list != 0);
    // wxASSERT does nothing in builds without assertions, so a null list is also turned away here.
    if (!list)
        return -2;
    const wchar_t* text = nullptr;
    if (n == -1)
        text = Current()->m_Keyword;
    else
    {
        const poConfigItem* item = Item(n);
        // Numbers are compared by their written digits, so an item 12 matches the entry "12" but
        // not "012". A negative n other than -1 finds no item and gives -2.
        text = item ? item->m_Text : nullptr;
    }
    if (!text)
        return -2;
    for (int i = 0; list[i]; ++i)
    {
        if (std::wcscmp(list[i], text) == 0)
            return i;
    }
    return -1;
}
