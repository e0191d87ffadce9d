/*
 * Turns the import settings of a patch list into a small XML document and back, and keeps the
 * alias lists that go with them. Both save methods write what BuildDocument makes. Both load
 * methods pass their bytes to ReadBytes, which checks the XML and the root name; ReadDocument then
 * checks version, kind and separators before ReadChild changes a setting. Loading adds to the
 * lists already held, so the settings of one file alone need a fresh object. Free text goes out
 * through EncodeText and comes in through DecodeText.
 */
#include "common/ImportFile/poAdjustmentFile.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/ffile.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// Written as the root element and compared on loading: with another text here, files saved before
// would be refused.
const char* const kRoot = "Poltrav4_Adjustment_File";

// The leading decimal number of a text (an optional sign, then digits); 0
// when there are no digits.
long LeadingNumber(const wxString& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.length() && (text[i] == '-' || text[i] == '+'))
    {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        // A digit is taken only while the value is below 100000000, so the result never exceeds
        // 999999999 and fits a 32-bit long. The digits after that are passed over.
        if (value < 100000000L)
            value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// A whole decimal number; false for anything else ("3a", "", "-").
bool WholeNumber(const wxString& text, long* value)
{
    if (text.empty())
        return false;
    // Only a minus is taken as a sign, so "+3" fails at the digit check below. A lone "-" ends
    // here, because no digit follows it.
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.length() || text.length() > 10)
        return false;
    for (size_t k = i; k < text.length(); ++k)
    {
        if (text[k] < '0' || text[k] > '9')
            return false;
    }
    *value = LeadingNumber(text);
    return true;
}

// Why expat refuses the bytes, with the line; empty when it takes them.
wxString XmlError(const std::string& bytes)
{
    // This second parse serves only the message: the wxXml loader reports its errors to the log,
    // which the caller has silenced.
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return _("it cannot be read");
    // The text must be built before the parser is freed, since the error code and the line are
    // read from it.
    wxString reason;
    if (bytes.size() > 0x7fffffffu ||
        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) != XML_STATUS_OK)
        reason = wxString::Format(_("%s (line %lu)"), wxString::FromUTF8(XML_ErrorString(XML_GetErrorCode(parser))),
                                  static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)));
    XML_ParserFree(parser);
    return reason;
}

// Codes an attribute can carry unchanged. Tab and line ends are legal in XML but left out here,
// because a parser turns literal ones inside an attribute value into spaces.
bool Holdable(wxUint32 code)
{
    return (code >= 0x20 && code < 0xD800) || (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
}

bool IsHex(wxUniChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// True when text holds a backslash, "u" and four hex digits at i.
bool EscapeAt(const wxString& text, size_t i)
{
    // The length is tested first, so the indexing here and in the loop stays inside the text.
    if (i + 6 > text.length() || text[i] != '\\' || text[i + 1] != 'u')
        return false;
    for (size_t k = i + 2; k < i + 6; ++k)
    {
        if (!IsHex(text[k]))
            return false;
    }
    return true;
}

// The parent owns the new element; the returned pointer is only for adding attributes and
// children. Elements appear in the file in the order of these calls.
wxXmlNode* AddElement(wxXmlNode* parent, const wxString& name)
{
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(element);
    return element;
}

void AddAliases(wxXmlNode* root, const wxString& name, const poAdjustmentFile::AliasList& aliases)
{
    // The list element is written even when there are no aliases.
    wxXmlNode* list = AddElement(root, name);
    for (const poAdjustmentFile::Alias& alias : aliases)
    {
        wxXmlNode* element = AddElement(list, "Alias");
        element->AddAttribute("Import_Name", poAdjustmentFile::EncodeText(alias.first));
        element->AddAttribute("Poltra_Name", poAdjustmentFile::EncodeText(alias.second));
    }
}

void ReadAliases(const wxXmlNode* list, poAdjustmentFile::AliasList* aliases)
{
    for (const wxXmlNode* child = list->GetChildren(); child; child = child->GetNext())
    {
        // Comments between the aliases are nodes too and are passed over. The names of the
        // elements are not compared, so each child element counts as an alias.
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        aliases->emplace_back(poAdjustmentFile::DecodeText(child->GetAttribute("Import_Name", wxString())),
                              poAdjustmentFile::DecodeText(child->GetAttribute("Poltra_Name", wxString())));
    }
}
} // namespace

poAdjustmentFile::poAdjustmentFile(Kind kind) : m_Kind(kind)
{
}

wxString poAdjustmentFile::GetFieldName(Field field)
{
    // In the order of the Field enum, which indexes this table. The names are also parts of the
    // element names in the file, so changing one makes the lists of existing files unknown to
    // ReadChild.
    static const char* const kNames[FieldCount] = {"ID",       "Manufacturer", "Type", "Mode",
                                                    "Universe", "Address",      "Name", "Location",
                                                    "Info"};
    return field >= 0 && field < FieldCount ? wxString(kNames[field]) : wxString();
}

wxString poAdjustmentFile::GetListElement(Kind kind, Field field)
{
    // The info field is the exception: "Note_Columns" in a CSV file but "Info_Attributes" in an
    // XML one. Writing and reading both ask here, so the two stay in step.
    if (kind == Csv)
        return (field == FieldInfo ? wxString("Note") : GetFieldName(field)) + "_Columns";
    return GetFieldName(field) + "_Attributes";
}

wxString poAdjustmentFile::GetOtherKindMessage() const
{
    if (m_Kind == Csv)
        return "This adjustment file is not compatible with the .csv patch files. Please create a new one.";
    return "This adjustment file is not compatible the .xml patch files. Please create a new one.";
}

// The caller owns the document, and the document owns the root and all below it.
wxXmlDocument* poAdjustmentFile::BuildDocument() const
{
    wxXmlDocument* document = new wxXmlDocument;
    document->SetVersion("1.0");
    document->SetFileEncoding("UTF-8");
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRoot);
    document->SetRoot(root);
    root->AddAttribute("version", "1.0");
    root->AddAttribute("type", m_Kind == Csv ? "csv" : "xml");
    AddAliases(root, "Universe_Aliases", m_UniverseAliases);
    AddAliases(root, "Fixture_Aliases", m_FixtureAliases);
    // The fields from the last to the first, as the files have always
    // been written.
    for (int f = FieldCount - 1; f >= 0; --f)
    {
        wxXmlNode* list = AddElement(root, GetListElement(m_Kind, Field(f)));
        if (m_Kind == Csv)
        {
            // The list order is kept, as it carries meaning: the CSV run joins cells in this order
            // and takes the first column for fields that use a single cell.
            for (int column : m_Columns[f])
                AddElement(list, "Column")->AddAttribute("ID", wxString::Format("%d", column));
        }
        else
        {
            for (const wxString& location : m_Attributes[f])
                AddElement(list, "Attributes")->AddAttribute("Attribute_Location", EncodeText(location));
        }
    }
    if (m_Kind == Csv)
    {
        wxXmlNode* skip = AddElement(root, "Skip_Info");
        skip->AddAttribute("skip_first", wxString::Format("%d", m_SkipFirst));
        skip->AddAttribute("skip_last", wxString::Format("%d", m_SkipLast));
        // The separator is stored as its decimal character code, a comma as "44" and a tab as "9",
        // so that no blank character has to survive in an attribute.
        AddElement(root, "Separator")->AddAttribute("Char", wxString::Format("%d", int(m_Separator)));
    }
    return document;
}

bool poAdjustmentFile::Save(const wxString& path) const
{
    std::unique_ptr<wxXmlDocument> document(BuildDocument());
    // Silences the messages of wxWidgets; the caller learns of a failure from the result alone.
    wxLogNull quiet;
    wxFileOutputStream out(path);
    if (!out.IsOk())
        return false;
    // Close is part of the result, so that an error which shows only when the file is closed also
    // counts as a failed save.
    return document->Save(out, 2) && out.Close();
}

wxString poAdjustmentFile::SaveToString() const
{
    std::unique_ptr<wxXmlDocument> document(BuildDocument());
    wxStringOutputStream out;
    document->Save(out, 2);
    return out.GetString();
}

// Keeps the reason and gives the matching result, so that each refusal is a single return
// statement.
poAdjustmentFile::LoadResult poAdjustmentFile::Unread(const wxString& reason)
{
    m_LoadError = reason;
    return Unreadable;
}

poAdjustmentFile::LoadResult poAdjustmentFile::Load(const wxString& path)
{
    // Cleared first, so that NotRead or OtherKind never comes with the reason of an earlier load.
    m_LoadError.clear();
    if (path.empty() || !wxFileExists(path))
        return NotRead;
    wxLogNull quiet;
    wxFFile file;
    if (!file.Open(path, "rb"))
        return Unread(wxString::Format(_("The adjustment file \"%s\" cannot be opened."), path));
    const wxFileOffset length = file.Length();
    // Far beyond any layout's settings; a file this large is no adjustment.
    if (length < 0 || length > 16 * 1024 * 1024)
        return Unread(wxString::Format(_("The adjustment file \"%s\" cannot be read."), path));
    std::string bytes(static_cast<size_t>(length), '\0');
    // An empty file skips the read and goes on with no bytes; the XML loader then refuses it.
    if (length > 0 && file.Read(&bytes[0], bytes.size()) != bytes.size())
        return Unread(wxString::Format(_("The adjustment file \"%s\" cannot be read."), path));
    return ReadBytes(bytes, path);
}

poAdjustmentFile::LoadResult poAdjustmentFile::LoadFromString(const wxString& text)
{
    m_LoadError.clear();
    // Converted to UTF-8 bytes so that a text takes the same path and the same checks as a file.
    // The empty name keeps a path out of the messages.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return ReadBytes(std::string(utf8.data(), utf8.length()), wxString());
}

poAdjustmentFile::LoadResult poAdjustmentFile::ReadBytes(const std::string& bytes, const wxString& path)
{
    // Carries its own leading blank and quotes, so that "file%s" in the messages reads well with a
    // name and without one.
    const wxString name = path.empty() ? wxString() : " \"" + path + "\"";
    wxLogNull quiet;
    // The stream reads from the caller's bytes without copying them, so they must stay unchanged
    // until the document is loaded.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxXmlDocument document;
    if (!document.Load(in) || !document.GetRoot())
    {
        wxString reason = XmlError(bytes);
        // Expat may accept bytes from which wxXmlDocument made no document; a general reason then
        // stands in.
        if (reason.empty())
            reason = _("it is no readable XML");
        return Unread(wxString::Format(_("The adjustment file%s cannot be read: %s."), name, reason));
    }
    if (document.GetRoot()->GetName() != kRoot)
        return Unread(wxString::Format(_("The file%s is no adjustment file."), name));
    return ReadDocument(document, name);
}

poAdjustmentFile::LoadResult poAdjustmentFile::ReadDocument(const wxXmlDocument& document, const wxString& name)
{
    const wxXmlNode* root = document.GetRoot();
    // A file of another version may hold settings this program would lose
    // by writing its own over them: it is reported, not read, and kept.
    wxString version;
    if (!root->GetAttribute("version", &version))
        return Unread(wxString::Format(_("The adjustment file%s has no version."), name));
    if (version != "1.0")
        return Unread(wxString::Format(_("The adjustment file%s is of version \"%s\"; this program reads version "
                                         "1.0 only."),
                                       name, version));
    // A missing type gives an empty text, which matches neither kind, so such a file also counts
    // as one of the other kind.
    if (root->GetAttribute("type", wxString()) != (m_Kind == Csv ? "csv" : "xml"))
        return OtherKind;
    // Checked before anything is read, so that a refused file leaves the
    // settings as they were.
    for (const wxXmlNode* child = root->GetChildren(); m_Kind == Csv && child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "Separator")
            continue;
        // For example "124" passes as "|", while "10", a line feed, refuses the whole file.
        const unsigned char separator = ReadSeparator(child);
        if (!IsSeparator(separator))
            return Unread(wxString::Format(_("The adjustment file%s names the separator code %d; a separator is a "
                                             "tab or a printable ASCII character."),
                                           name, int(separator)));
    }
    // Elements are taken in file order. If one occurs twice, aliases, columns and locations add
    // up, while the later separator or skip counts replace the earlier.
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE)
            ReadChild(child);
    }
    return Loaded;
}

// Takes over one child of the root. An element whose name is not known for this kind is ignored.
void poAdjustmentFile::ReadChild(const wxXmlNode* child)
{
    const wxString& name = child->GetName();
    if (name == "Fixture_Aliases")
        return ReadAliases(child, &m_FixtureAliases);
    if (name == "Universe_Aliases")
        return ReadAliases(child, &m_UniverseAliases);
    if (m_Kind == Csv && name == "Separator")
    {
        m_Separator = ReadSeparator(child);
        return;
    }
    if (m_Kind == Csv && name == "Skip_Info")
    {
        // Negative counts become 0, because the CSV run uses the first one directly as its
        // starting row. A missing attribute also means 0, and text after the digits is ignored: "2
        // rows" gives 2.
        m_SkipFirst = static_cast<int>(std::max(0L, LeadingNumber(child->GetAttribute("skip_first", "0"))));
        m_SkipLast = static_cast<int>(std::max(0L, LeadingNumber(child->GetAttribute("skip_last", "0"))));
        return;
    }
    for (int f = 0; f < FieldCount; ++f)
    {
        if (name != GetListElement(m_Kind, Field(f)))
            continue;
        for (const wxXmlNode* item = child->GetChildren(); item; item = item->GetNext())
        {
            if (item->GetType() != wxXML_ELEMENT_NODE)
                continue;
            if (m_Kind == Xml)
            {
                m_Attributes[f].Add(DecodeText(item->GetAttribute("Attribute_Location", wxString())));
                continue;
            }
            // A column that is no whole number, or a negative one, names no
            // column of any grid: it is skipped like a missing one.
            long column = 0;
            // Stricter than the skip counts: "3a" is dropped rather than read as column 3, which
            // could fill a field from the wrong cells.
            if (WholeNumber(item->GetAttribute("ID", wxString()), &column) && column >= 0)
                m_Columns[f].push_back(static_cast<int>(column));
        }
        return;
    }
}

unsigned char poAdjustmentFile::ReadSeparator(const wxXmlNode* element)
{
    // A missing attribute means 44, the comma. One without leading digits gives 0, which
    // ReadDocument refuses.
    return static_cast<unsigned char>(LeadingNumber(element->GetAttribute("Char", "44")) & 0xff);
}

bool poAdjustmentFile::IsSeparator(unsigned char separator)
{
    return separator == '\t' || (separator >= 0x20 && separator < 0x7f);
}

wxString poAdjustmentFile::EncodeText(const wxString& text)
{
    wxString encoded;
    encoded.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i)
    {
        const wxUint32 code = text[i].GetValue();
        if (!Holdable(code) || (code == '\\' && EscapeAt(text, i)))
            encoded << wxString::Format("\\u%04X", static_cast<unsigned>(code));
        else
            encoded << text[i];
    }
    return encoded;
}

wxString poAdjustmentFile::DecodeText(const wxString& text)
{
    // Without a backslash there can be no escape, so the text is returned as it is.
    if (text.Find('\\') == wxNOT_FOUND)
        return text;
    wxString decoded;
    decoded.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i)
    {
        if (!EscapeAt(text, i))
        {
            decoded << text[i];
            continue;
        }
        unsigned long code = 0;
        // The conversion cannot fail, since EscapeAt has just found four hex digits.
        text.Mid(i + 2, 4).ToULong(&code, 16);
        decoded << wxUniChar(static_cast<wxUint32>(code));
        i += 5;
    }
    return decoded;
}

wxString poAdjustmentFile::GetMatchedMarker()
{
    // Two characters long; WithoutMarker cuts exactly that many, so the two must change together.
    return wxString(wxUniChar(0x00C2)) + wxUniChar(0x00A7);
}

bool poAdjustmentFile::HasMarker(const wxString& text)
{
    return text.StartsWith(GetMatchedMarker());
}

wxString poAdjustmentFile::WithoutMarker(const wxString& text)
{
    return HasMarker(text) ? text.Mid(2) : text;
}

wxString poAdjustmentFile::ShownKey(const wxString& key)
{
    // For display only: a "?" that belongs to a name becomes a space as well, so the key cannot be
    // rebuilt from the result.
    wxString text = WithoutMarker(key);
    text.Replace("?", " ");
    return text;
}

void poAdjustmentFile::ApplyAliases(wxArrayString& entries, const AliasList& aliases, wxArrayString& picks)
{
    // The entry and its pick share an index; the loop stops at the end of the shorter list.
    for (size_t k = 0; k < entries.GetCount() && k < picks.GetCount(); ++k)
    {
        // A marked entry is already matched. Passing it over keeps a second call from doubling the
        // marker or replacing the user's pick.
        if (HasMarker(entries[k]))
            continue;
        for (const Alias& alias : aliases)
        {
            if (alias.first == entries[k])
            {
                picks[k] = alias.second;
                // The comparison above needs the bare name, so the marker is added only after the
                // match.
                entries[k] = GetMatchedMarker() + entries[k];
                break;
            }
        }
    }
}

void poAdjustmentFile::UpdateAliases(AliasList& aliases, const wxArrayString& entries, const wxArrayString& before,
                                     const wxArrayString& after)
{
    for (size_t i = 0; i < entries.GetCount() && i < before.GetCount() && i < after.GetCount(); ++i)
    {
        if (before[i] == after[i])
            continue;
        // Aliases are stored under the bare name, because ApplyAliases compares them with entries
        // that have no marker yet.
        const wxString name = WithoutMarker(entries[i]);
        bool found = false;
        // The loop runs on after a match, so that duplicates of a name cannot keep different
        // targets.
        for (Alias& alias : aliases)
        {
            if (alias.first == name)
            {
                alias.second = after[i];
                found = true;
            }
        }
        // If two changed entries share a name, the second finds the alias appended for the first
        // and overwrites its target, so the later pick stays.
        if (!found)
            aliases.emplace_back(name, after[i]);
    }
}
