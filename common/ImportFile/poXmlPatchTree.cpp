#include "common/ImportFile/poXmlPatchTree.h"

#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
const size_t kEntityAllowance = 1024 * 1024;

// The nesting of a document, measured before wx builds its tree: the tree
// is built and freed by recursion, so a deep document must not reach it.
struct DepthCheck
{
    XML_Parser m_Parser = nullptr;
    int m_Depth = 0;
    bool m_TooDeep = false;
    size_t m_Items = 0;
    bool m_TooMany = false;
    // The bytes of content and attribute values with every entity expanded,
    // and how many the file may come to.
    size_t m_Text = 0;
    size_t m_TextLimit = 0;
    bool m_TooMuchText = false;

    // False, with the parser stopped, once the expanded text passes its
    // limit.
    bool AddText(size_t bytes)
    {
        m_Text += bytes;
        if (m_Text <= m_TextLimit)
            return true;
        m_TooMuchText = true;
        XML_StopParser(m_Parser, XML_FALSE);
        return false;
    }

    static void OnText(void* data, const XML_Char*, int length)
    {
        DepthCheck* check = static_cast<DepthCheck*>(data);
        if (!check->m_TooMuchText && length > 0)
            check->AddText(static_cast<size_t>(length));
    }

    static void OnStart(void* data, const XML_Char*, const XML_Char** attributes)
    {
        DepthCheck* check = static_cast<DepthCheck*>(data);
        // The element and each of its attributes become an item.
        ++check->m_Items;
        for (const XML_Char** a = attributes; a && *a; a += 2)
        {
            ++check->m_Items;
            if (!check->AddText(std::strlen(a[1])))
                return;
        }
        if (check->m_Items > poXmlPatchTree::MaxItems)
        {
            check->m_TooMany = true;
            XML_StopParser(check->m_Parser, XML_FALSE);
        }
        else if (++check->m_Depth > poXmlPatchTree::MaxDepth)
        {
            check->m_TooDeep = true;
            XML_StopParser(check->m_Parser, XML_FALSE);
        }
    }

    // The 8-bit encodings the toolkit's reader knows (Windows-1252,
    // ISO-8859-15 ...), mapped as that reader maps them.
    static int OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
    {
        wxCSConv conv(wxString::FromUTF8(name));
        if (!conv.IsOk())
            return XML_STATUS_ERROR;
        info->map[0] = 0;
        for (int i = 1; i < 256; ++i)
        {
            const char bytes[2] = {static_cast<char>(i), 0};
            wchar_t wide[4] = {0};
            if (conv.ToWChar(wide, 4, bytes, 1) == wxCONV_FAILED || wide[0] == 0)
                info->map[i] = -1;
            else
                info->map[i] = static_cast<int>(wide[0]);
        }
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return XML_STATUS_OK;
    }
    static void OnEnd(void* data, const XML_Char*)
    {
        --static_cast<DepthCheck*>(data)->m_Depth;
    }
};

// Empty when the bytes parse and nest no deeper than the limit, else why.
wxString CheckDocument(const char* data, size_t size)
{
    DepthCheck check;
    check.m_Parser = XML_ParserCreate(nullptr);
    if (!check.m_Parser)
        return _("The patch file cannot be read.");
    // Entities may make the text no larger than a plain file of this size
    // could hold: up to three bytes of UTF-8 per byte of an 8-bit or
    // UTF-16 file, and 1 MiB beside, however often they are named.
    check.m_TextLimit = 3 * size + kEntityAllowance;
    XML_SetUserData(check.m_Parser, &check);
    XML_SetElementHandler(check.m_Parser, DepthCheck::OnStart, DepthCheck::OnEnd);
    XML_SetCharacterDataHandler(check.m_Parser, DepthCheck::OnText);
    XML_SetUnknownEncodingHandler(check.m_Parser, DepthCheck::OnUnknownEncoding, nullptr);
    wxString reason;
    const size_t kBlock = 1 << 20;
    size_t offset = 0;
    bool ok = true;
    do
    {
        const size_t length = std::min(kBlock, size - offset);
        const bool last = offset + length >= size;
        ok = XML_Parse(check.m_Parser, data + offset, static_cast<int>(length), last ? XML_TRUE : XML_FALSE) ==
             XML_STATUS_OK;
        offset += length;
    } while (ok && offset < size);
    if (check.m_TooMany)
        reason = wxString::Format(_("The patch file has more than %d elements and attributes."),
                                  int(poXmlPatchTree::MaxItems));
    else if (check.m_TooDeep)
        reason = wxString::Format(_("The patch file nests its elements deeper than %d levels."),
                                  poXmlPatchTree::MaxDepth);
    else if (check.m_TooMuchText)
        reason = wxString::Format(_("The patch file's entities expand it to more than %d MiB of text."),
                                  int(check.m_TextLimit / (1024 * 1024)));
    else if (!ok)
        reason = wxString::Format(_("The patch file is no readable XML: %s (line %lu)."),
                                  wxString::FromUTF8(XML_ErrorString(XML_GetErrorCode(check.m_Parser))),
                                  static_cast<unsigned long>(XML_GetCurrentLineNumber(check.m_Parser)));
    XML_ParserFree(check.m_Parser);
    return reason;
}

// The text of the first text or CDATA child.
wxString ContentOf(const wxXmlNode* node)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    }
    return wxString();
}
} // namespace

bool poXmlPatchTree::Refuse(const wxString& reason)
{
    m_Root.reset();
    m_Error = reason;
    return false;
}

bool poXmlPatchTree::LoadFile(const wxString& path)
{
    m_Root.reset();
    m_Error.clear();
    if (path.empty())
        return true;
    wxFFile file;
    {
        wxLogNull quiet;
        if (!file.Open(path, "rb"))
            return Refuse(wxString::Format(_("The patch file \"%s\" cannot be opened."), path));
    }
    const wxFileOffset length = file.Length();
    if (length < 0)
        return Refuse(wxString::Format(_("The patch file \"%s\" cannot be read."), path));
    if (static_cast<unsigned long long>(length) > MaxFileSize)
        return Refuse(wxString::Format(_("The patch file is larger than %d MiB."), int(MaxFileSize / (1024 * 1024))));
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0 && file.Read(&bytes[0], bytes.size()) != bytes.size())
        return Refuse(wxString::Format(_("The patch file \"%s\" cannot be read."), path));
    return LoadBytes(bytes.data(), bytes.size());
}

bool poXmlPatchTree::LoadBytes(const char* data, size_t size)
{
    m_Root.reset();
    m_Error.clear();
    if (size > MaxFileSize)
        return Refuse(wxString::Format(_("The patch file is larger than %d MiB."), int(MaxFileSize / (1024 * 1024))));
    const wxString reason = CheckDocument(data, size);
    if (!reason.empty())
        return Refuse(reason);

    wxLogNull quiet;
    wxMemoryInputStream in(data, size);
    wxXmlDocument document;
    if (!document.Load(in, "UTF-8") || !document.GetRoot())
        return Refuse(_("The patch file is no readable XML."));
    const wxXmlNode* root = document.GetRoot();
    m_Root = std::make_unique<poXmlTreeItem>(poXmlTreeItem::Root, root->GetName(), wxString(), nullptr);
    for (const wxXmlAttribute* attribute = root->GetAttributes(); attribute; attribute = attribute->GetNext())
        m_Root->AddChild(poXmlTreeItem::Attribute, attribute->GetName(), attribute->GetValue());
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        AddNode(m_Root.get(), child);
    return true;
}

void poXmlPatchTree::AddNode(poXmlTreeItem* parent, const wxXmlNode* node)
{
    // Text beside elements, comments and processing instructions are not
    // items of their own; an element's content is shown under it.
    if (node->GetType() != wxXML_ELEMENT_NODE)
        return;
    poXmlTreeItem* item = parent->AddChild(poXmlTreeItem::Element, node->GetName(), wxString());
    const wxString content = ContentOf(node);
    if (!content.empty())
    {
        item->AddChild(poXmlTreeItem::Content, wxString(), content);
        return;
    }
    AddChildren(item, node);
}

void poXmlPatchTree::AddChildren(poXmlTreeItem* item, const wxXmlNode* node)
{
    for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext())
        item->AddChild(poXmlTreeItem::Attribute, attribute->GetName(), attribute->GetValue());
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        AddNode(item, child);
}

wxString poXmlPatchTree::GetLocation(const poXmlTreeItem* item)
{
    if (!item)
        return wxString();
    wxString location;
    if (item->GetKind() == poXmlTreeItem::Attribute)
        location = "~" + item->GetName();
    for (const poXmlTreeItem* above = item->GetParent(); above; above = above->GetParent())
        location.Prepend("~" + above->GetName());
    return location;
}

wxArrayString poXmlPatchTree::SplitLocation(const wxString& location)
{
    wxArrayString components;
    if (location.empty())
        return components;
    wxString rest = location;
    while (true)
    {
        const int last = rest.Find('~', true);
        if (last == wxNOT_FOUND)
        {
            components.Insert(rest, 0);
            break;
        }
        components.Insert(rest.Mid(static_cast<size_t>(last) + 1), 0);
        rest.Truncate(static_cast<size_t>(last));
        if (rest.empty())
            break;
    }
    return components;
}

const poXmlTreeItem* poXmlPatchTree::FindChild(const poXmlTreeItem* item, const wxString& name)
{
    if (!item)
        return nullptr;
    for (const std::unique_ptr<poXmlTreeItem>& child : item->GetChildren())
    {
        if (child->GetKind() != poXmlTreeItem::Content && child->GetName() == name)
            return child.get();
    }
    return nullptr;
}

namespace
{
bool HoldsContent(const poXmlTreeItem* item)
{
    return item->GetKind() == poXmlTreeItem::Element && item->HasChildren() &&
           item->GetChildren().front()->GetKind() == poXmlTreeItem::Content;
}

// Below item, the first item in document order whose path is components
// from index on: elements down to the last name, which names an attribute
// or an element holding content (what a learned location can name), or
// with elementsOnly an element. Each branch of a repeated name is tried, so
// an attribute is never taken for an element of its name, nor the other
// way round, and a later branch answers where the first has no such item.
const poXmlTreeItem* FindPath(const poXmlTreeItem* item, const wxArrayString& components, size_t index,
                              bool elementsOnly)
{
    const bool last = index + 1 == components.GetCount();
    for (const std::unique_ptr<poXmlTreeItem>& child : item->GetChildren())
    {
        if (child->GetKind() == poXmlTreeItem::Content || child->GetName() != components[index])
            continue;
        if (last)
        {
            if (elementsOnly ? child->IsElement()
                             : child->GetKind() == poXmlTreeItem::Attribute || HoldsContent(child.get()))
                return child.get();
            continue;
        }
        if (!child->IsElement())
            continue;
        if (const poXmlTreeItem* found = FindPath(child.get(), components, index + 1, elementsOnly))
            return found;
    }
    return nullptr;
}
} // namespace

wxString poXmlPatchTree::GetLocationValue(const poXmlTreeItem* item, const wxString& location)
{
    if (!item)
        return wxString();
    const wxArrayString components = SplitLocation(location);
    if (!components.IsEmpty())
        item = FindPath(item, components, 0, false);
    if (!item)
        return wxString();
    if (!item->HasChildren())
        return item->GetValue().Strip(wxString::both);
    const poXmlTreeItem* first = item->GetChildren().front().get();
    return first->GetText();
}

const poXmlTreeItem* poXmlPatchTree::FindItem(const wxString& location) const
{
    return Find(location, false);
}

const poXmlTreeItem* poXmlPatchTree::FindElement(const wxString& path) const
{
    return Find(path, true);
}

const poXmlTreeItem* poXmlPatchTree::Find(const wxString& location, bool elementsOnly) const
{
    const wxArrayString components = SplitLocation(location);
    if (!m_Root || components.IsEmpty() || components[0] != m_Root->GetName())
        return nullptr;
    if (components.GetCount() == 1)
        return m_Root.get();
    return FindPath(m_Root.get(), components, 1, elementsOnly);
}
