/*
 * Reads one manufacturer's entry from the PID library, an XML file beside the fixture library.
 * Load fetches the bytes; Parse checks their size and nesting, hands them to wxXmlDocument, finds
 * the manufacturer by its ID and builds the result through ReadManufacturer, ReadParameter and
 * ReadField. These walk the tree from sibling to sibling and skip nodes that are not elements.
 * Numbers in attributes go through ReadNumber, and the names of PIDs, fields and labels through
 * MakeDisplayName. A file that cannot be used gives null and a trace line.
 */
#include "common/RDM/poRdmManSpecificLoader.h"

#include "Library/object/luTrace.h"
#include "Platform/luRegularFile.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cctype>
#include <cstring>
#include <limits>
#include <string>

const char* const poRdmManSpecificLoader::kFileName = "ManufacturerSpecificPIDs.xml";

namespace
{
const char* const kRootName = "ManufacturerPIDs";
const char* const kManufacturerName = "Manufacturer";

void Trace(wxString* copy, const wxString& line)
{
    poRdmManSpecificLoader::Trace(copy, line);
}

// Comments are nodes too and can stand among an element's children, so the walks below test each
// node before reading it.
bool IsElement(const wxXmlNode* node)
{
    return node->GetType() == wxXML_ELEMENT_NODE;
}

// Looks for elements rather than any child, so a message that holds just a comment counts as empty
// in ReadParameter.
bool HasChildElement(const wxXmlNode* node)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (IsElement(child))
            return true;
    }
    return false;
}

// The number of an attribute when the element has it.
void ReadOptionalNumber(const wxXmlNode* element, const char* name, int32_t* value)
{
    wxString text;
    // A missing attribute leaves *value alone, so the field keeps its default: kNone for sizes and
    // bounds, 0 for the multiplier.
    if (element->GetAttribute(name, &text))
        *value = poRdmManSpecificLoader::ReadNumber(text);
}

poRdmManSpecificFieldType ReadFieldType(const wxString& keyword)
{
    static const struct
    {
        const char* m_Keyword;
        poRdmManSpecificFieldType m_Type;
    } kTypes[] = {
        {"BOOL", poRDM_FIELD_BOOL},     {"STRING", poRDM_FIELD_STRING}, {"UINT8", poRDM_FIELD_UINT8},
        {"INT8", poRDM_FIELD_INT8},     {"UINT16", poRDM_FIELD_UINT16}, {"INT16", poRDM_FIELD_INT16},
        {"UINT32", poRDM_FIELD_UINT32}, {"INT32", poRDM_FIELD_INT32},
    };
    for (const auto& entry : kTypes)
    {
        // The comparison minds case, so "uint8" is an unknown type.
        if (keyword == entry.m_Keyword)
            return entry.m_Type;
    }
    return poRDM_FIELD_NONE;
}

poRdmSubDeviceRange ReadSubDeviceRange(const wxString& keyword)
{
    if (keyword == "ROOT_OR_SUBDEVICE")
        return ROOT_OR_SUBDEVICE;
    if (keyword == "ROOT_OR_ALL_SUBDEVICE")
        return ROOT_OR_ALL_SUBDEVICE;
    if (keyword == "ONLY_SUBDEVICES")
        return ONLY_SUBDEVICES;
    // A missing attribute and an unknown keyword end here as well.
    return ROOT_DEVICE;
}

std::unique_ptr<poRdmLibManSpecificParameterField> ReadField(const wxXmlNode* element)
{
    auto field = std::make_unique<poRdmLibManSpecificParameterField>();
    // A field of unknown type is still returned, bare, so that it takes a place in the list and
    // the fields after it keep their index.
    field->m_Type = ReadFieldType(element->GetAttribute("Type"));
    // A type the program does not know describes nothing it could use.
    if (field->m_Type == poRDM_FIELD_NONE)
        return field;
    field->m_Name = poRdmManSpecificLoader::MakeDisplayName(element->GetAttribute("Name"));
    ReadOptionalNumber(element, "Max_Size", &field->m_MaxSize);
    ReadOptionalNumber(element, "Min_Size", &field->m_MinSize);
    ReadOptionalNumber(element, "Multiplier", &field->m_Multiplier);
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (!IsElement(child))
            continue;
        if (child->GetName() == "Label")
        {
            // Value and name are added together, one pair for each Label, which keeps the two
            // lists in step. A label without a Value counts as 0.
            field->m_LabelValues.push_back(poRdmManSpecificLoader::ReadNumber(child->GetAttribute("Value")));
            field->m_LabelNames.Add(poRdmManSpecificLoader::MakeDisplayName(child->GetAttribute("Name")));
        }
        else if (child->GetName() == "Range")
        {
            // Of several Range elements, the last one to state a bound decides it.
            ReadOptionalNumber(child, "Min", &field->m_RangeMin);
            ReadOptionalNumber(child, "Max", &field->m_RangeMax);
        }
    }
    return field;
}

poRdmLibManSpecificParameterFieldList* SelectFieldList(poRdmLibManSpecificParameter* parameter,
                                                       const wxString& name)
{
    if (name == "GetRequest")
        return &parameter->m_GetRequest;
    if (name == "GetResponse")
        return &parameter->m_GetResponse;
    if (name == "SetRequest")
        return &parameter->m_SetRequest;
    if (name == "SetResponse")
        return &parameter->m_SetResponse;
    // Null makes ReadParameter skip an element of any other name.
    return nullptr;
}

std::unique_ptr<poRdmLibManSpecificParameter> ReadParameter(const wxXmlNode* element, wxString* trace)
{
    auto parameter = std::make_unique<poRdmLibManSpecificParameter>();
    parameter->m_Pid = poRdmManSpecificLoader::ReadNumber(element->GetAttribute("Value"));
    parameter->m_Name = poRdmManSpecificLoader::MakeDisplayName(element->GetAttribute("Name"));
    parameter->m_GetSubDeviceRange = ReadSubDeviceRange(element->GetAttribute("GetSubDeviceRange"));
    parameter->m_SetSubDeviceRange = ReadSubDeviceRange(element->GetAttribute("SetSubDeviceRange"));
    for (const wxXmlNode* message = element->GetChildren(); message; message = message->GetNext())
    {
        if (!IsElement(message))
            continue;
        // Two message elements of the same name add to the same list, one after the other.
        poRdmLibManSpecificParameterFieldList* list = SelectFieldList(parameter.get(), message->GetName());
        if (!list)
            continue;
        // An empty message element declares a message without data.
        if (!HasChildElement(message))
        {
            // A default field has type poRDM_FIELD_NONE. Leaving the list empty instead would say
            // that the file does not describe the message.
            list->push_back(std::make_unique<poRdmLibManSpecificParameterField>());
            continue;
        }
        for (const wxXmlNode* fieldElement = message->GetChildren(); fieldElement;
             fieldElement = fieldElement->GetNext())
        {
            if (!IsElement(fieldElement))
                continue;
            list->push_back(ReadField(fieldElement));
            Trace(trace, "Added Field\n");
        }
    }
    return parameter;
}

std::unique_ptr<poRdmLibManSpecific> ReadManufacturer(const wxXmlNode* element, wxString* trace)
{
    auto manufacturer = std::make_unique<poRdmLibManSpecific>();
    // Kept as written, unlike the names of PIDs and fields.
    manufacturer->m_Name = element->GetAttribute("Name");
    manufacturer->m_ManufacturerID = poRdmManSpecificLoader::ReadNumber(element->GetAttribute("ID"));
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (!IsElement(child))
            continue;
        // Any child element is read as a PID, whatever its name.
        manufacturer->m_Parameters.push_back(ReadParameter(child, trace));
        Trace(trace, wxString::Format("Added PID: %d\n", manufacturer->m_Parameters.back()->m_Pid));
    }
    return manufacturer;
}

bool StartsWith(const char* text, size_t size, size_t at, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    // The length is tested first, so memcmp does not read beyond size; the text need not end in a
    // NUL.
    return at + length <= size && std::memcmp(text + at, prefix, length) == 0;
}

// The position just after the first terminator at or after from; size
// when there is none.
size_t SkipPast(const char* text, size_t size, size_t from, const char* terminator)
{
    const size_t length = std::strlen(terminator);
    for (size_t i = from; i + length <= size; ++i)
    {
        if (std::memcmp(text + i, terminator, length) == 0)
            return i + length;
    }
    // For an unterminated comment or tag this ends the scan in NestsTooDeep, whose loop runs while
    // i is below size.
    return size;
}
} // namespace

wxString poRdmManSpecificLoader::GetLibraryPath(const wxString& fixtureLibraryLocation)
{
    wxFileName library(poFixtureLibrary::MakeAbsolute(fixtureLibraryLocation));
    library.MakeAbsolute();
    library.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // GetPath drops the last part of the location, so "/data/fixtures.xml" leads to
    // "/data/ManufacturerSpecificPIDs.xml".
    return library.GetPath() + wxFileName::GetPathSeparator() + kFileName;
}

std::unique_ptr<poRdmLibManSpecific> poRdmManSpecificLoader::Load(const wxString& path, int manufacturerId,
                                                                  wxString* trace)
{
    if (!wxFileName::Exists(path))
    {
        Trace(trace, "Could not find ManufacturerSpecificPIDs.xml\n");
        return nullptr;
    }
    std::string bytes;
    // Traced in other words than a missing file, so the trace tells the two cases apart.
    if (luRegularFile::Read(path, kMaxFileBytes, &bytes) != luRegularFile::READ_OK)
    {
        Trace(trace, "Could not load ManufacturerSpecificPIDs.xml\n");
        return nullptr;
    }
    return Parse(bytes.data(), bytes.size(), manufacturerId, trace);
}

std::unique_ptr<poRdmLibManSpecific> poRdmManSpecificLoader::Parse(const void* bytes, size_t size,
                                                                   int manufacturerId, wxString* trace)
{
    wxXmlDocument document;
    bool loaded = false;
    // Depth is measured on the raw bytes because it must be known before the parser builds a tree
    // from them. Null, empty, oversized or too deeply nested input skips the parser and ends in
    // the same trace line as a parse error.
    if (bytes && size > 0 && size <= kMaxFileBytes &&
        !NestsTooDeep(static_cast<const char*>(bytes), size, kMaxDepth))
    {
        // The parser's complaints would open message boxes; the trace
        // below is all that is said.
        wxLogNull quiet;
        // The stream reads the caller's bytes in place, so they must stay alive until Load
        // returns.
        wxMemoryInputStream in(bytes, size);
        loaded = document.Load(in, "UTF-8") && document.GetRoot();
    }
    if (!loaded)
    {
        Trace(trace, "Could not load ManufacturerSpecificPIDs.xml\n");
        return nullptr;
    }
    const wxXmlNode* root = document.GetRoot();
    if (root->GetName() != kRootName)
    {
        Trace(trace, "Incorrect Root name\n");
        return nullptr;
    }
    // The version is traced and compared with nothing, so it does not decide whether the file is
    // read.
    Trace(trace, "Manufacturer Specific PIDs version: " + root->GetAttribute("version") + "\n");
    // The ID is compared as written: an ID with a leading zero, a sign or
    // a blank is not the manufacturer's.
    const wxString wanted = wxString::Format("%d", manufacturerId);
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        if (!IsElement(child) || child->GetName() != kManufacturerName)
            continue;
        if (child->GetAttribute("ID") != wanted)
            continue;
        Trace(trace, "Found Manufacturer: " + child->GetAttribute("Name") + "\n");
        // The first match ends the search; a later entry with the same ID is neither read nor
        // merged.
        return ReadManufacturer(child, trace);
    }
    // Null without a trace line of its own; poRdmManSpecificLibrary::FindManufacturer adds one
    // when its loader comes back with nothing.
    return nullptr;
}

wxString poRdmManSpecificLoader::MakeDisplayName(const wxString& text)
{
    wxString name = text;
    name.Replace("_", " ");
    if (name.empty())
        return name;
    // Just the first letter of the whole text is a capital: "DMX_START_ADDRESS" becomes "Dmx start
    // address".
    return name.Left(1).Upper() + name.Mid(1).Lower();
}

int32_t poRdmManSpecificLoader::ReadNumber(const wxString& text)
{
    size_t i = 0;
    const size_t length = text.length();
    // The test against 128 comes first because isspace is undefined for values beyond an unsigned
    // char.
    while (i < length && text[i] < 128 && std::isspace(static_cast<int>(text[i].GetValue())))
        ++i;
    bool negative = false;
    // One sign at most: in "--5" the second one stops the reading before a digit, which gives 0.
    if (i < length && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    // Counted in 64 bits and held at the 32-bit bounds, so that no digit
    // string overflows.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    // Reading stops at the first character that is no digit: "12 bytes" gives 12 and "0x8000"
    // gives 0. An empty text gives 0 too, so a caller cannot tell it from a written 0.
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        // value is at most 2147483648 before this step, so ten times that plus 9 fits easily in 64
        // bits. "3000000000" is held at 2147483647, and "-3000000000" ends as -2147483648.
        value = value * 10 + (text[i].GetValue() - '0');
        if (value > limit)
            value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// Scans the bytes once and counts open elements without building a tree. With maxDepth 2, three
// elements opened inside one another give true at the third, while self-closing elements side by
// side add nothing to the depth.
bool poRdmManSpecificLoader::NestsTooDeep(const char* text, size_t size, int maxDepth)
{
    int depth = 0;
    size_t i = 0;
    while (i < size)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        // Comments and CDATA sections must be tested before the general declaration, which begins
        // with the same two characters and is refused. Their content is skipped whole, so tags
        // written inside them do not count.
        if (StartsWith(text, size, i, "<!--"))
        {
            i = SkipPast(text, size, i + 4, "-->");
        }
        else if (StartsWith(text, size, i, "<![CDATA["))
        {
            i = SkipPast(text, size, i + 9, "]]>");
        }
        else if (StartsWith(text, size, i, "<!"))
        {
            // Any other declaration, such as a DOCTYPE, is refused whatever the depth, since
            // entities declared there could bring in elements that this scan does not see.
            return true;
        }
        else if (StartsWith(text, size, i, "<?"))
        {
            i = SkipPast(text, size, i + 2, "?>");
        }
        else if (StartsWith(text, size, i, "</"))
        {
            // Held at 0, as stray end tags would otherwise drive the depth negative and give later
            // elements extra levels.
            if (depth > 0)
                --depth;
            i = SkipPast(text, size, i + 2, ">");
        }
        else
        {
            // A start tag: '>' inside a quoted value does not end it.
            char quote = 0;
            // The character before the closing bracket; a slash there marks a self-closing
            // element, which opens no level. A quoted value that ends in a slash is not mistaken
            // for one, because its closing quote comes after it.
            char last = 0;
            size_t j = i + 1;
            for (; j < size; ++j)
            {
                const char c = text[j];
                if (quote)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }
                last = c;
            }
            if (last != '/' && ++depth > maxDepth)
                return true;
            // j is at the closing bracket, or at size when the tag never ends; either way the scan
            // moves forward.
            i = j + 1;
        }
    }
    return false;
}

void poRdmManSpecificLoader::Trace(wxString* copy, const wxString& line)
{
    // The line is passed as an argument to "%s", so a percent sign in a name from the file is not
    // read as a format.
    luTrace("%s", static_cast<const char*>(line.utf8_str()));
    if (copy)
        *copy += line;
}

std::unique_ptr<poRdmLibManSpecific> LoadManufacturerSpecificPIDs(int manufacturerId, wxString* trace)
{
    // The path is worked out anew for each call, so a changed fixture library location counts from
    // the next load on.
    return poRdmManSpecificLoader::Load(poRdmManSpecificLoader::GetLibraryPath(g_FixtureLibraryLocation),
                                        manufacturerId, trace);
}
