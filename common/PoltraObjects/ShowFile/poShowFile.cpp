/*
 * Turns the objects of a pool into a show document and that into XML bytes on disk, and takes such
 * a file back in. The section table drives both the saved order and the list of import choices.
 * Saving runs from BuildShow or BuildPartial through Save, which makes the bytes in memory before
 * it writes. Loading runs from Load through Parse, after which ReadSections gives each section to
 * the reader its lookup returns. The registered readers are the one changeable state shared here,
 * and they are used without a lock.
 */
#include "common/PoltraObjects/ShowFile/poShowFile.h"

#include "Library/Dialogs/luSavePath.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luSortedPool.h"
#include "Platform/luAtomicFile.h"
#include "Platform/luRegularFile.h"
#include "common/PoltraObjects/Drawing/poDrawObjectLoader.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Show/poShowObjectXml.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <map>

const char* const poShowFile::kRoot = "Poltra";
const char* const poShowFile::kVersion = "4.0";
const char* const poShowFile::kExtension = ".pqm";

// The order here is the order of the sections in a saved file, and so the order in which
// ReadSections meets them. A null query marks a section that a callback fills, and a null label
// keeps a section out of the import choices. Where there is a query the sort keys must not be
// null, because BuildShow looks at their first character; an empty text means unsorted.
const poShowFile::Section poShowFile::kSections[9] = {
    {"Universes", "GenericDescription==Universe", "", "Universes", 0, 10, "Loading Universes"},
    {"NetworkItems", "GenericDescription==Network Item", "", "Network Items", 1, 20, "Loading Network Items"},
    {"Fixtures", "GenericDescription==Fixture", "GenericDescription,GenericFixtureID", "Fixtures", 2, 30,
     "Loading Fixtures"},
    {"Groups", "GenericDescription==Group", "GenericDescription,GenericGroupID", "Groups", 3, 60,
     "Loading Groups"},
    {"Scenes", "GenericDescription==Scene", "", "Scenes", 6, 70, "Loading Scenes"},
    {"DrawObjects", "GenericDescription==Draw Object", "", "DrawObjects", 7, -1, nullptr},
    {"Tools", "GenericDescription==Tool", "", "Tools", 5, 75, "Loading Tools"},
    {"Layouts", "GenericDescription==Layout", "", "Layouts", 4, 80, "Loading Layouts"},
    {"CurrentLayout", nullptr, nullptr, nullptr, -1, 90, "Loading Current Layout"},
};

// The result points into the static table, so it stays valid and is not to be freed. An unknown
// name gives null.
const poShowFile::Section* poShowFile::FindSection(const wxString& name)
{
    for (const Section& section : kSections)
    {
        if (name == section.m_Name)
            return &section;
    }
    return nullptr;
}

// Sorted by import place, not by file order: Layouts (4), Tools (5) and Scenes (6) come out in
// that order although the table lists them the other way round. The places are distinct, so the
// result does not depend on how the sort treats equals.
std::vector<const poShowFile::Section*> poShowFile::ImportChoices()
{
    std::vector<const Section*> choices;
    for (const Section& section : kSections)
    {
        if (section.m_ImportLabel)
            choices.push_back(&section);
    }
    std::sort(choices.begin(), choices.end(),
              [](const Section* a, const Section* b) { return a->m_ImportPlace < b->m_ImportPlace; });
    return choices;
}

namespace
{
// Built on first use, so a reader can be registered during static initialisation in whatever order
// that happens. "CurrentLayout" has no reader at the start, and FindReader returns an empty one
// for it until one is registered.
std::map<wxString, poShowFile::SectionReader>& Readers()
{
    static std::map<wxString, poShowFile::SectionReader> readers = {
        {"Universes", [](wxXmlNode* section) { LoadUniversesFromXml(section); }},
        {"NetworkItems", [](wxXmlNode* section) { LoadNetworkItemsFromXml(section, false); }},
        {"Fixtures", [](wxXmlNode* section) { LoadFixturesFromXml(section); }},
        {"Groups", [](wxXmlNode* section) { LoadGroupsFromXml(section); }},
        {"Scenes", [](wxXmlNode* section) { LoadScenesFromXml(section); }},
        {"DrawObjects", [](wxXmlNode* section) { LoadDrawObjects(section); }},
        {"Layouts", [](wxXmlNode* section) { poLayout::LoadLayoutsFromXml(section); }},
        // A tool bar showing the tools registers its own reader, which also
        // adds their buttons.
        {"Tools", [](wxXmlNode* section) { LoadToolsFromXml(section); }},
    };
    return readers;
}

// Collects what the XML parser reports while it is alive, instead of
// showing it: the caller decides how the user hears of it.
class ParseErrorCollector : public wxLog
{
public:
    // Takes over as the active log target and puts the former one back on destruction, so
    // collectors have to end in the reverse order of their creation.
    ParseErrorCollector() : m_Before(wxLog::SetActiveTarget(this)) {}
    ~ParseErrorCollector() override { wxLog::SetActiveTarget(m_Before); }
    wxString m_Text;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override
    {
        // A higher level means less severe: errors and warnings are kept, plain messages and debug
        // output are dropped.
        if (level > wxLOG_Warning)
            return;
        if (!m_Text.empty())
            m_Text += "\n";
        m_Text += message;
    }

private:
    wxLog* m_Before;
};

// The writer's many small pieces appended to one string, which grows by
// doubling (the framework's memory stream grows by copying itself).
class StringOutput : public wxOutputStream
{
public:
    explicit StringOutput(std::string* bytes) : m_Bytes(bytes) {}

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        m_Bytes->append(static_cast<const char*>(buffer), size);
        return size;
    }
    // Output is only ever appended, so the position equals the length.
    wxFileOffset OnSysTell() const override { return static_cast<wxFileOffset>(m_Bytes->size()); }

private:
    std::string* m_Bytes;
};
} // namespace

// An empty reader removes the entry, after which FindReader finds nothing for that section.
// Removing a replacement does not bring the built-in reader back.
void poShowFile::RegisterReader(const wxString& section, SectionReader reader)
{
    if (reader)
        Readers()[section] = std::move(reader);
    else
        Readers().erase(section);
}

// Returns a copy, so a reader stays whole while it runs even if it is replaced or removed
// meanwhile.
poShowFile::SectionReader poShowFile::FindReader(const wxString& section)
{
    const auto found = Readers().find(section);
    return found == Readers().end() ? SectionReader() : found->second;
}

wxString poShowFile::WithExtension(const wxString& name)
{
    return luSavePath::WithExtension(name, kExtension);
}

wxString poShowFile::ShowName(const wxString& path)
{
    return wxFileName(path).GetName();
}

// Each section gets its element even when there is nothing to put in it: a null pool gives empty
// sections, and without currentLayout that section stays empty too.
void poShowFile::BuildShow(wxXmlDocument* document, luPool* pool, bool readOnly,
                           const SectionWriter& currentLayout)
{
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRoot);
    root->AddAttribute("version", kVersion);
    // Written only when set; IsReadOnly takes a missing attribute as false.
    if (readOnly)
        root->AddAttribute("read-only", "yes");
    document->SetRoot(root);
    // Each section is appended after the one before, so the file keeps the
    // table's order; the appending walks no sibling list.
    wxXmlNode* last = nullptr;
    for (const Section& section : kSections)
    {
        wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, section.m_Name);
        poShowObjectXml::Append(root, element, &last);
        if (!section.m_Query)
        {
            if (currentLayout)
                currentLayout(element);
            continue;
        }
        if (!pool)
            continue;
        luObjectWithPropertiesPool objects;
        pool->QueryInto(&objects, section.m_Query);
        // Only fixtures and groups have sort keys. The objects of one query share the same
        // description, so their ID decides the order; the other sections keep the order the query
        // returned.
        if (*section.m_SortKeys && !objects.IsEmpty())
        {
            // The sorted list belongs to this object, so it is written out before the object goes
            // out of scope.
            luSortedPool sorted(section.m_SortKeys, luPool::MaxCapacity);
            for (luObjectWithProperties* object : objects)
                sorted.Add(object, true, false, true);
            AppendObjects(element, *sorted.GetList());
        }
        else
            AppendObjects(element, objects);
    }
}

void poShowFile::AppendObjects(wxXmlNode* section, const luObjectWithPropertiesPool& objects)
{
    // Appending to an element walks its children; with ten thousand
    // objects that walk is most of a save. Each object writes itself into
    // an empty holder instead, and its element is linked after the last.
    wxXmlNode holder(wxXML_ELEMENT_NODE, "holder");
    // Starts at the present last child, so a section that already has elements is continued.
    wxXmlNode* last = poShowObjectXml::LastChild(section);
    for (luObjectWithProperties* object : objects)
    {
        object->SaveToXml(&holder);
        // Loops because an object may write no element or several. RemoveChild only unlinks, and
        // the section owns the element afterwards; one left behind would be deleted with the
        // holder.
        while (wxXmlNode* element = holder.GetChildren())
        {
            holder.RemoveChild(element);
            poShowObjectXml::Append(section, element, &last);
        }
    }
}

// Uses the same root name and version as a full show, so Parse accepts both alike. Without items
// the section is written empty.
void poShowFile::BuildPartial(wxXmlDocument* document, luObjectWithPropertiesPool* items)
{
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRoot);
    root->AddAttribute("version", kVersion);
    document->SetRoot(root);
    wxXmlNode* section = new wxXmlNode(root, wxXML_ELEMENT_NODE, "NetworkItems");
    if (items)
        AppendObjects(section, *items);
}

// An empty string means failure, which is how Save recognises it.
std::string poShowFile::ToBytes(const wxXmlDocument& document)
{
    std::string bytes;
    StringOutput out(&bytes);
    if (!document.Save(out, 2))
        return std::string();
    return bytes;
}

// The whole text is made before the disk is touched, so a document that cannot be written out
// leaves an existing file alone.
bool poShowFile::Save(const wxXmlDocument& document, const wxString& path)
{
    const std::string bytes = ToBytes(document);
    if (bytes.empty())
        return false;
    const wxCharBuffer name = path.fn_str();
    if (!name.data())
        return false;
    return luAtomicFile::Write(name.data(), bytes.data(), bytes.size());
}

// A file that cannot be read never reaches Parse, and document stays untouched. A reason is given
// for each CANNOT_READ; with other results parseError holds just what the parser reported, which
// may be nothing.
poShowFile::Status poShowFile::Load(const wxString& path, bool checkVersion, wxXmlDocument* document,
                                    wxString* parseError)
{
    std::string bytes;
    wxString reason;
    switch (luRegularFile::Read(path, kMaxBytes, &bytes))
    {
    case luRegularFile::READ_OK:
        break;
    case luRegularFile::CANNOT_OPEN:
        reason = _("The file is missing or cannot be read.");
        break;
    case luRegularFile::NOT_REGULAR:
        reason = _("It is not a regular file.");
        break;
    case luRegularFile::TOO_LARGE:
        reason = wxString::Format(_("It is larger than %zu MB."), kMaxBytes / (1024u * 1024u));
        break;
    }
    if (!reason.empty())
    {
        if (parseError)
            *parseError = reason;
        return CANNOT_READ;
    }
    const Status status = Parse(bytes.data(), bytes.size(), checkVersion, document, parseError);
    // Fills in only where the parser was silent, as with an empty file, which Parse turns down
    // without starting the parser.
    if (status == CANNOT_READ && parseError && parseError->empty())
        *parseError = bytes.empty() ? _("The file is empty.") : _("The file holds no readable XML.");
    return status;
}

// Checks in turn for readable XML, the root name and, if asked, the version. A null document makes
// it a mere test.
poShowFile::Status poShowFile::Parse(const void* bytes, size_t size, bool checkVersion,
                                     wxXmlDocument* document, wxString* parseError)
{
    // The text is parsed into a document of its own: the caller's stays as
    // it was unless the file is accepted.
    wxXmlDocument parsed;
    {
        // The inner scope gives logging back to the former target as soon as parsing is done; the
        // text has to be copied out before that.
        ParseErrorCollector errors;
        wxMemoryInputStream in(bytes, size);
        const bool ok = size > 0 && parsed.Load(in, "UTF-8") && parsed.GetRoot();
        if (parseError)
            *parseError = errors.m_Text;
        if (!ok)
            return CANNOT_READ;
    }
    if (parsed.GetRoot()->GetName() != kRoot)
        return NOT_A_SHOW;
    // Compared as text, so "4" or "4.1" is a wrong version just as a missing attribute is.
    if (checkVersion && parsed.GetRoot()->GetAttribute("version") != kVersion)
        return WRONG_VERSION;
    // The tree moves over; a copy would cost as much as the parse.
    if (document)
        document->SetRoot(parsed.DetachRoot());
    return LOAD_OK;
}

bool poShowFile::IsReadOnly(const wxXmlDocument& document)
{
    return document.GetRoot() && document.GetRoot()->GetAttribute("read-only") == "yes";
}

// Follows the order of the file, not of the table. Elements for which lookup returns nothing are
// passed over, neither announced through before nor counted.
int poShowFile::ReadSections(wxXmlNode* root, const ReaderLookup& lookup,
                             const std::function<void(const wxString&)>& before)
{
    if (!root || !lookup)
        return 0;
    int read = 0;
    // The next sibling is fetched after the reader has run, so a reader must not unlink or delete
    // the section it is given.
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const SectionReader reader = lookup(child->GetName());
        if (!reader)
            continue;
        if (before)
            before(child->GetName());
        reader(child);
        ++read;
    }
    return read;
}
