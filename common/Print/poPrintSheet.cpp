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

namespace
{
typedef std::vector<luObjectWithProperties*> Objects;

// The objects ordered by the keys' texts (numbers by value).
void SortByKeys(Objects& objects, const std::vector<wxString>& keys)
{
    std::stable_sort(objects.begin(), objects.end(),
                     [&keys](luObjectWithProperties* a, luObjectWithProperties* b)
                     {
                         for (const wxString& key : keys)
                         {
                             const int order =
                                 luSortedPool::CompareValueTexts(a->GetValueString(key), b->GetValueString(key));
                             if (order != 0)
                                 return order < 0;
                         }
                         return false;
                     });
}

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

wxString Cells(luObjectWithProperties* object, const std::vector<const char*>& labels)
{
    wxString row;
    for (size_t i = 0; i < labels.size(); ++i)
        row << (i ? "</td><td>" : "") << poPrintSheet::Escape(object->GetValueStringByLabel(labels[i]));
    return row;
}

void OpenSection(wxString& html, const char* heading, const char* header)
{
    html << heading << "<p lign=\"center\">\n" << "<table width=\"100%\">\n" << header;
}

void CloseSection(wxString& html)
{
    html << "</table></p>\n" << "\n<hr/>\n";
}
} // namespace

poPrintSheet::poPrintSheet(const wxString& title, wxWindow* parent)
    : m_Title(title), m_Parent(parent), m_Printing(new poHtmlPrinting("Printing", parent))
{
}

poPrintSheet::~poPrintSheet() = default;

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
    Objects universes, items, fixtures, devices;
    for (luObjectWithProperties* object : objects)
    {
        const wxString kind = object->GetValueString("GenericDescription");
        if (kind == "Universe" && dynamic_cast<poUniverse*>(object))
            universes.push_back(object);
        else if (kind == "Network Item")
            items.push_back(object);
        else if (kind == "Fixture" && dynamic_cast<poFixture*>(object))
            fixtures.push_back(object);
        else if (kind == "RDM Device")
            devices.push_back(object);
    }
    if (sorted)
    {
        SortUniverses(universes);
        SortByKeys(items, {"GenericID", "GenericItem Type"});
        std::stable_sort(fixtures.begin(), fixtures.end(),
                         [](luObjectWithProperties* a, luObjectWithProperties* b)
                         { return static_cast<poFixture*>(a)->GetFixtureId() < static_cast<poFixture*>(b)->GetFixtureId(); });
        SortByKeys(devices, {"GenericUID"});
    }

    wxString html;
    html << "<html><body>\n<h1>" << Escape(m_Title.empty() ? wxString() : wxFileName(m_Title).GetName())
         << "</h1\n>" << "<h4>Poltra Print Sheet, Printed On " << Escape(printedOn) << "</h4>\n" << "\n<hr/>\n";
    if (!universes.empty())
    {
        OpenSection(html, "<b>Universes</b>\n",
                    "<tr><td><b>Name</b></td><td><b>Type<b></td><td><b>ID</b></td></tr>\n");
        for (luObjectWithProperties* object : universes)
        {
            const poUniverse* universe = static_cast<poUniverse*>(object);
            html << "<tr><td>" << Escape(universe->GetName());
            const unsigned id = universe->GetUniverseId();
            switch (universe->GetUniverseType())
            {
            case 1: html << wxString::Format("</td><td>Art-Net</td><td>%02X</td></tr>\n", id); break;
            case 2: html << wxString::Format("</td><td>Brevant</td><td>%u</td></tr>\n", id); break;
            default: html << wxString::Format("</td><td>sACN</td><td>%u</td></tr>\n", id); break;
            }
        }
        CloseSection(html);
    }
    if (!items.empty())
    {
        OpenSection(html, "<b>Network Items</b>\n",
                    "<tr><td><b>ID</b></td><td><b>Name<b></td><td><b>IP Address<b></td><td><b>Type<b></td><td><b>"
                    "Note</b></td></tr>\n");
        for (luObjectWithProperties* object : items)
        {
            const wxString id = object->GetValueString("GenericID");
            html << "<tr><td>" << (id.empty() || id == "0" ? wxString("-") : Escape(id)) << "</td><td>"
                 << Cells(object, {"Name", "IP Address", "Item Type", "Note"}) << "</td></tr>\n";
            if (const poVRKNode* node = dynamic_cast<const poVRKNode*>(object))
            {
                for (const wxString& line : node->GetPortSummary())
                    html << "<tr><td></td><td>" << Escape(line) << "</td></tr>\n";
            }
        }
        CloseSection(html);
    }
    if (!fixtures.empty())
    {
        OpenSection(html, "<b>Fixtures</b>\n",
                    "<tr><td><b>ID</b></td><td><b>Name</b></td><td><b>Manufacturer<b></td><td><b>Type<b></td><td><b>"
                    "Mode<b></td><td><b>Patch<b></td><td><b>Location<b></td><td><b>Note</b></td></tr>\n");
        for (luObjectWithProperties* object : fixtures)
        {
            poFixture* fixture = static_cast<poFixture*>(object);
            html << wxString::Format("<tr><td>%u</td><td>", fixture->GetFixtureId())
                 << Cells(object, {"Name", "Manufacturer", "Type", "Mode"}) << "</td><td>"
                 << Escape(fixture->GetPatchDisplayText()) << "</td><td>" << Cells(object, {"Location", "Note"})
                 << "</td></tr>\n";
        }
        CloseSection(html);
    }
    if (!devices.empty())
    {
        OpenSection(html, "<b>RDM Devices</b>\n",
                    "<tr><td><b>UID</b></td><td><b>Manufacturer<b></td><td><b>Type<b></td><td><b>Label<b></td><td><b>"
                    "Version<b></td><td><b>Node<b></td><td><b>Port</b></td><td><b>Address<b></td><td><b>Mode<b></td>"
                    "<td><b>Fixture ID<b></td></tr>\n");
        for (luObjectWithProperties* object : devices)
            html << "<tr><td>"
                 << Cells(object, {"UID", "Manufacturer", "Type", "Label", "Version", "Node", "Port", "Address",
                                   "Mode", "Fixture ID"})
                 << "</td></tr>\n";
        CloseSection(html);
    }
    html << "</html></body>\n";
    return html;
}

bool poPrintSheet::PrintObjects(const Objects& objects, bool preview, bool sorted)
{
    if (objects.empty())
        return false;
    const wxString html = BuildDocument(objects, sorted, wxDateTime::Now().Format("%c"));
    static const int kSizes[7] = {2, 4, 6, 8, 10, 12, 14};
    m_Printing->SetFonts(wxString(), wxString(), kSizes);
    return preview ? m_Printing->PreviewText(html, wxString()) : m_Printing->PrintText(html, wxString());
}

bool poPrintSheet::PrintListRows(wxListCtrl* list, bool preview)
{
    Objects objects;
    for (long row = 0; list && row < list->GetItemCount(); ++row)
    {
        if (luObjectWithProperties* object = reinterpret_cast<luObjectWithProperties*>(list->GetItemData(row)))
            objects.push_back(object);
    }
    return PrintObjects(objects, preview, false);
}
