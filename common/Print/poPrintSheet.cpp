/*
 * Turns a list of show objects into a print sheet and sends it to the preview or the printer.
 * PrintListRows collects the objects behind a list's rows and passes them to PrintObjects, which
 * has BuildSheet make the text and m_Printing show or print it. BuildSheet parts the objects by
 * kind, sorts each group if asked, and writes one table section for each kind that has objects.
 * BuildDocument takes the same sheet as one joined string.
 */
#include "common/Print/poPrintSheet.h"

#include "common/Print/poHtmlPrinting.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luSortedPool.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/cmndata.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/html/htmprint.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <memory>

namespace
{
typedef std::vector<luObjectWithProperties*> Objects;

// The objects ordered by the keys' texts (numbers by value), each text
// read once.
void SortByKeys(Objects& objects, const std::vector<wxString>& keys)
{
    // Pairs an object with its key texts, so that the sort compares stored strings and does not
    // read properties again at each comparison.
    struct Keyed
    {
        std::vector<wxString> m_Texts;
        luObjectWithProperties* m_Object;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(objects.size());
    for (luObjectWithProperties* object : objects)
    {
        Keyed entry{{}, object};
        for (const wxString& key : keys)
            entry.m_Texts.push_back(object->GetValueString(key));
        keyed.push_back(std::move(entry));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b)
                     {
                         // The first key that differs decides: two items with the same ID are
                         // ordered by their item type. When all the keys are equal the answer is
                         // false both ways, and the stable sort keeps the order the objects came
                         // in.
                         for (size_t i = 0; i < a.m_Texts.size(); ++i)
                         {
                             const int order = luSortedPool::CompareValueTexts(a.m_Texts[i], b.m_Texts[i]);
                             if (order != 0)
                                 return order < 0;
                         }
                         return false;
                     });
    for (size_t i = 0; i < keyed.size(); ++i)
        objects[i] = keyed[i].m_Object;
}

// Orders by type first and by ID within a type, so type 1 with ID 7 comes before type 2 with ID 1.
// The casts are unchecked: the list may hold poUniverse objects only, which BuildSheet ensures
// when it fills it.
void SortUniverses(Objects& objects)
{
    std::stable_sort(objects.begin(), objects.end(),
                     [](luObjectWithProperties* a, luObjectWithProperties* b)
                     {
                         const poUniverse* x = static_cast<poUniverse*>(a);
                         const poUniverse* y = static_cast<poUniverse*>(b);
                         if (x->GetUniverseType() != y->GetUniverseType())
                             return x->GetUniverseType() < y->GetUniverseType();
                         return x->GetUniverseId() < y->GetUniverseId();
                     });
}

// The escaped texts of the object's properties of those labels.
void AppendCells(std::vector<wxString>& cells, luObjectWithProperties* object, const std::vector<wxString>& labels)
{
    for (const wxString& label : labels)
        cells.push_back(poPrintSheet::Escape(object->GetValueStringByLabel(label)));
}

// Adds a section and writes its heading and table header; the caller adds the rows. Finish with
// the returned reference before opening the next section, since adding to m_Sections may move the
// earlier ones.
poSheetText::Section& OpenSection(poSheetText& sheet, const char* heading, const char* header)
{
    sheet.m_Sections.emplace_back();
    poSheetText::Section& section = sheet.m_Sections.back();
    section.m_Open << heading << "<p lign=\"center\">\n" << "<table width=\"100%\">\n" << header;
    return section;
}
} // namespace

poPrintSheet::poPrintSheet(const wxString& title, wxWindow* parent)
    : m_Title(title), m_Parent(parent), m_Printing(new poHtmlPrinting("Printing", parent))
{
}

poPrintSheet::~poPrintSheet() = default;

// The object stays owned by m_Printing; callers must not delete it.
wxHtmlEasyPrinting* poPrintSheet::GetPrinting() const
{
    return m_Printing.get();
}

// Goes through the text once, character by character, so the ampersand of an entity just written
// is not escaped again. "R&B" grows from 3 characters to 7. Single quotes pass unchanged.
wxString poPrintSheet::Escape(const wxString& text)
{
    wxString escaped;
    escaped.reserve(text.length());
    for (const wxUniChar c : text)
    {
        switch (c.GetValue())
        {
        case '&': escaped << "&amp;"; break;
        case '<': escaped << "&lt;"; break;
        case '>': escaped << "&gt;"; break;
        case '"': escaped << "&quot;"; break;
        default: escaped << c;
        }
    }
    return escaped;
}

wxString poPrintSheet::BuildDocument(const Objects& objects, bool sorted, const wxString& printedOn) const
{
    return BuildSheet(objects, sorted, printedOn).Join();
}

// The objects must not be null. Those of a kind not tested for below are left out, and an empty
// list gives a sheet with head and tail but no sections.
poSheetText poPrintSheet::BuildSheet(const Objects& objects, bool sorted, const wxString& printedOn) const
{
    // The keys and labels read of every object, made once.
    static const wxString kDescription("GenericDescription");
    static const std::vector<wxString> kItemLabels{"Name", "IP Address", "Item Type", "Note"};
    static const std::vector<wxString> kFixtureLabels{"Name", "Manufacturer", "Type", "Mode"};
    static const std::vector<wxString> kFixtureEndLabels{"Location", "Note"};
    static const std::vector<wxString> kDeviceLabels{"UID",     "Manufacturer", "Type", "Label", "Version",
                                                     "Node",    "Port",         "Address", "Mode", "Fixture ID"};
    Objects universes, items, fixtures, devices;
    for (luObjectWithProperties* object : objects)
    {
        const wxString kind = object->GetValueString(kDescription);
        // The class is checked as well as the description because the sorting and row code below
        // casts without a check. An object that only claims to be a universe is dropped here.
        if (kind == "Universe" && dynamic_cast<poUniverse*>(object))
            universes.push_back(object);
        else if (kind == "Network Item")
            items.push_back(object);
        else if (kind == "Fixture" && dynamic_cast<poFixture*>(object))
            fixtures.push_back(object);
        else if (kind == "RDM Device")
            devices.push_back(object);
    }
    // Unsorted, each group keeps the order of the objects passed in; the grouping by kind happens
    // either way.
    if (sorted)
    {
        SortUniverses(universes);
        SortByKeys(items, {"GenericID", "GenericItem Type"});
        // Compares the numeric IDs, so fixture 9 comes before fixture 10; equal IDs keep their
        // order.
        std::stable_sort(fixtures.begin(), fixtures.end(),
                         [](luObjectWithProperties* a, luObjectWithProperties* b)
                         { return static_cast<poFixture*>(a)->GetFixtureId() < static_cast<poFixture*>(b)->GetFixtureId(); });
        SortByKeys(devices, {"GenericUID"});
    }

    poSheetText sheet;
    // The title is read as a file path, and only the name without folder and extension is printed:
    // "shows/Tour.dat" gives "Tour". An empty title gives an empty heading.
    sheet.m_Head << "<html><body>\n<h1>" << Escape(m_Title.empty() ? wxString() : wxFileName(m_Title).GetName())
                 << "</h1\n>" << "<h4>Poltra Print Sheet, Printed On " << Escape(printedOn) << "</h4>\n"
                 << "\n<hr/>\n";
    if (!universes.empty())
    {
        poSheetText::Section& section = OpenSection(
            sheet, "<b>Universes</b>\n", "<tr><td><b>Name</b></td><td><b>Type<b></td><td><b>ID</b></td></tr>\n");
        section.m_Rows.reserve(universes.size());
        for (luObjectWithProperties* object : universes)
        {
            const poUniverse* universe = static_cast<poUniverse*>(object);
            const unsigned id = universe->GetUniverseId();
            switch (universe->GetUniverseType())
            {
            // Type 1 shows its ID in hexadecimal with at least two digits: 5 prints as 05 and 26
            // as 1A. The other types print it in decimal.
            case 1: section.m_Rows.push_back({Escape(universe->GetName()), "Art-Net", wxString::Format("%02X", id)}); break;
            case 2: section.m_Rows.push_back({Escape(universe->GetName()), "Brevant", wxString::Format("%u", id)}); break;
            // Any type other than 1 and 2 lands here and is labelled sACN.
            default: section.m_Rows.push_back({Escape(universe->GetName()), "sACN", wxString::Format("%u", id)}); break;
            }
        }
    }
    if (!items.empty())
    {
        poSheetText::Section& section =
            OpenSection(sheet, "<b>Network Items</b>\n",
                        "<tr><td><b>ID</b></td><td><b>Name<b></td><td><b>IP Address<b></td><td><b>Type<b></td><td><b>"
                        "Note</b></td></tr>\n");
        for (luObjectWithProperties* object : items)
        {
            const wxString id = object->GetValueString("GenericID");
            // An item without an ID, or with ID 0, shows a dash.
            std::vector<wxString> cells{id.empty() || id == "0" ? wxString("-") : Escape(id)};
            // The cells follow the order of the labels, which must match the header above: Name,
            // IP Address, Type, Note.
            AppendCells(cells, object, kItemLabels);
            section.m_Rows.push_back(std::move(cells));
            // Not every network item is a node; only nodes add lines about their ports.
            if (const poVRKNode* node = dynamic_cast<const poVRKNode*>(object))
            {
                // Each line becomes a row of its own below the item, with an empty ID cell so that
                // the text starts in the Name column.
                for (const wxString& line : node->GetPortSummary())
                    section.m_Rows.push_back({wxString(), Escape(line)});
            }
        }
    }
    if (!fixtures.empty())
    {
        poSheetText::Section& section = OpenSection(
            sheet, "<b>Fixtures</b>\n",
            "<tr><td><b>ID</b></td><td><b>Name</b></td><td><b>Manufacturer<b></td><td><b>Type<b></td><td><b>"
            "Mode<b></td><td><b>Patch<b></td><td><b>Location<b></td><td><b>Note</b></td></tr>\n");
        section.m_Rows.reserve(fixtures.size());
        for (luObjectWithProperties* object : fixtures)
        {
            poFixture* fixture = static_cast<poFixture*>(object);
            // The number needs no escaping, unlike the texts that follow.
            std::vector<wxString> cells{wxString::Format("%u", fixture->GetFixtureId())};
            AppendCells(cells, object, kFixtureLabels);
            // The patch text comes from the fixture and not from a labelled property, which is why
            // the labels are split into two lists around it. ID, four labels, patch and two labels
            // fill the eight header columns.
            cells.push_back(Escape(fixture->GetPatchDisplayText()));
            AppendCells(cells, object, kFixtureEndLabels);
            section.m_Rows.push_back(std::move(cells));
        }
    }
    if (!devices.empty())
    {
        poSheetText::Section& section = OpenSection(
            sheet, "<b>RDM Devices</b>\n",
            "<tr><td><b>UID</b></td><td><b>Manufacturer<b></td><td><b>Type<b></td><td><b>Label<b></td><td><b>"
            "Version<b></td><td><b>Node<b></td><td><b>Port</b></td><td><b>Address<b></td><td><b>Mode<b></td>"
            "<td><b>Fixture ID<b></td></tr>\n");
        section.m_Rows.reserve(devices.size());
        for (luObjectWithProperties* object : devices)
        {
            std::vector<wxString> cells;
            // Ten labels for ten header columns; a change to one needs the same change to the
            // other.
            AppendCells(cells, object, kDeviceLabels);
            section.m_Rows.push_back(std::move(cells));
        }
    }
    sheet.m_Tail = "</html></body>\n";
    return sheet;
}

// Returns false without touching the printer when there are no objects; otherwise the result is
// that of the preview or print call.
bool poPrintSheet::PrintObjects(const Objects& objects, bool preview, bool sorted)
{
    if (objects.empty())
        return false;
    // The print time is taken once here, in the date and time format of the current locale.
    auto sheet = std::make_shared<const poSheetText>(BuildSheet(objects, sorted, wxDateTime::Now().Format("%c")));
    // SetFontSizes reads exactly seven values, so the array must keep that length. These sizes
    // replace the larger defaults of poHtmlPrinting.
    static const int kSizes[7] = {2, 4, 6, 8, 10, 12, 14};
    m_Printing->SetFontSizes(kSizes);
    return preview ? m_Printing->PreviewSheet(sheet) : m_Printing->PrintSheet(sheet);
}

bool poPrintSheet::PrintListRows(wxListCtrl* list, bool preview)
{
    Objects objects;
    // A null list ends the loop at once, so PrintObjects gets no objects and returns false.
    for (long row = 0; list && row < list->GetItemCount(); ++row)
    {
        // The item data of each row must be 0 or a pointer to a luObjectWithProperties, because
        // the cast cannot check it. Rows with 0 are skipped.
        if (luObjectWithProperties* object = reinterpret_cast<luObjectWithProperties*>(list->GetItemData(row)))
            objects.push_back(object);
    }
    // Not sorted, so that within each kind the sheet follows the order of the rows in the list.
    return PrintObjects(objects, preview, false);
}
