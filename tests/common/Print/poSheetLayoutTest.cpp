#include "common/Print/poSheetLayout.h"

#include "common/Print/poSheetPrintout.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmprint.h>
#include <wx/html/winpars.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
const int kSizes[7] = {2, 4, 6, 8, 10, 12, 14};

// A sheet of the print sheet's shape: a universe, a network item, a fixture
// and a device table of those row counts (a table of no rows is left out),
// the rows' texts as such tables hold them.
poSheetText MakeSheet(const std::vector<size_t>& rows, const wxString& note = wxString())
{
    poSheetText sheet;
    sheet.m_Head = "<html><body>\n<h1>Main Stage</h1\n><h4>Poltra Print Sheet, Printed On 17/12/26 09:00:00</h4>\n"
                   "\n<hr/>\n";
    const char* const kOpen[] = {
        "<b>Universes</b>\n<p lign=\"center\">\n<table width=\"100%\">\n"
        "<tr><td><b>Name</b></td><td><b>Type<b></td><td><b>ID</b></td></tr>\n",
        "<b>Network Items</b>\n<p lign=\"center\">\n<table width=\"100%\">\n"
        "<tr><td><b>ID</b></td><td><b>Name<b></td><td><b>IP Address<b></td><td><b>Type<b></td><td><b>Note</b></td>"
        "</tr>\n",
        "<b>Fixtures</b>\n<p lign=\"center\">\n<table width=\"100%\">\n"
        "<tr><td><b>ID</b></td><td><b>Name</b></td><td><b>Manufacturer<b></td><td><b>Type<b></td><td><b>Mode<b>"
        "</td><td><b>Patch<b></td><td><b>Location<b></td><td><b>Note</b></td></tr>\n",
        "<b>RDM Devices</b>\n<p lign=\"center\">\n<table width=\"100%\">\n"
        "<tr><td><b>UID</b></td><td><b>Manufacturer<b></td><td><b>Type<b></td><td><b>Label<b></td><td><b>Version<b>"
        "</td><td><b>Node<b></td><td><b>Port</b></td><td><b>Address<b></td><td><b>Mode<b></td><td><b>Fixture ID<b>"
        "</td></tr>\n",
    };
    for (size_t s = 0; s < rows.size() && s < 4; ++s)
    {
        if (!rows[s])
            continue;
        poSheetText::Section section;
        section.m_Open = kOpen[s];
        for (size_t i = 0; i < rows[s]; ++i)
        {
            const wxString n = wxString::Format("%zu", i + 1);
            switch (s)
            {
            case 0: section.m_Rows.push_back({"Stage " + n, i % 2 ? "sACN" : "Art-Net", n}); break;
            case 1:
                section.m_Rows.push_back({n, "Node " + n, "10.0.1." + n, "Poltra Node", ""});
                if (i % 3 == 0)
                    section.m_Rows.push_back({"", "Port 1: Disabled"});
                break;
            case 2:
                section.m_Rows.push_back({n, "Wash &amp; Spot " + n, "Acme", "Trio", "Plain", "s1." + n, "",
                                          i == 1 ? note : wxString()});
                break;
            default:
                section.m_Rows.push_back({wxString::Format("7D70-%08zX", i + 1), "N/A", "N/A", "N/A", "N/A",
                                          "Gateway", "1", "1", "N/A", "0"});
                break;
            }
        }
        sheet.m_Sections.push_back(section);
    }
    sheet.m_Tail = "</html></body>\n";
    return sheet;
}

// A word of a laid-out sheet: its line top and its text.
typedef std::tuple<int, int, std::string> Word;

void CollectWords(const wxHtmlCell* cell, const wxHtmlCell* root, std::vector<Word>& words)
{
    for (; cell; cell = cell->GetNext())
    {
        if (cell->IsTerminalCell())
        {
            const wxString text = cell->ConvertToText(nullptr).Strip(wxString::both);
            if (!text.empty())
            {
                const wxPoint at = cell->GetAbsPos(const_cast<wxHtmlCell*>(root));
                words.emplace_back(at.y, at.x, std::string(text.utf8_str()));
            }
        }
        else
            CollectWords(cell->GetFirstChild(), root, words);
    }
}

// The device and scales both layouts are made on: a memory device, at the
// screen's scale or at a printer's.
struct Device
{
    double m_PixelScale;
    double m_FontScale;
    int m_Width;
    int m_Height;
};

class Layout
{
public:
    explicit Layout(const Device& device) : m_Device(device), m_Bitmap(200, 200), m_DC(m_Bitmap) {}

    // The page breaks HTML printing finds in the whole sheet.
    std::vector<int> WholeSheetBreaks(const poSheetText& sheet)
    {
        wxHtmlDCRenderer renderer;
        renderer.SetDC(&m_DC, m_Device.m_PixelScale, m_Device.m_FontScale);
        renderer.SetFonts(wxString(), wxString(), kSizes);
        renderer.SetSize(m_Device.m_Width, m_Device.m_Height);
        renderer.SetHtmlText(sheet.Join());
        std::vector<int> breaks;
        for (int pos = 0; pos != wxNOT_FOUND;)
        {
            breaks.push_back(pos);
            pos = renderer.FindNextPageBreak(pos);
        }
        return breaks;
    }

    // The words of a document laid out as HTML printing lays it out, whose
    // line tops are in [from, to), each with its line top less from.
    std::vector<Word> WordsBetween(const wxString& html, int from, int to)
    {
        wxFileSystem files;
        wxHtmlWinParser parser;
        parser.SetFS(&files);
        parser.SetDC(&m_DC, m_Device.m_PixelScale, m_Device.m_FontScale);
        parser.SetStandardFonts(12);
        parser.SetFonts(wxString(), wxString(), kSizes);
        std::unique_ptr<wxHtmlContainerCell> cells(static_cast<wxHtmlContainerCell*>(parser.Parse(html)));
        cells->SetIndent(0, wxHTML_INDENT_ALL, wxHTML_UNITS_PIXELS);
        cells->Layout(m_Device.m_Width);
        std::vector<Word> all, page;
        CollectWords(cells->GetFirstChild(), cells.get(), all);
        for (const Word& word : all)
        {
            if (std::get<0>(word) >= from && std::get<0>(word) < to)
                page.emplace_back(std::get<0>(word) - from, 0, std::get<2>(word));
        }
        std::stable_sort(page.begin(), page.end());
        return page;
    }

    std::unique_ptr<poSheetLayout> Make(const poSheetText& sheet)
    {
        return std::unique_ptr<poSheetLayout>(new poSheetLayout(sheet, &m_DC, m_Device.m_PixelScale,
                                                                m_Device.m_FontScale, kSizes, m_Device.m_Width,
                                                                m_Device.m_Height));
    }

private:
    Device m_Device;
    wxBitmap m_Bitmap;
    wxMemoryDC m_DC;
};

// The words in document order: by line, then from left to right (the
// columns' places may differ, their order may not).
std::vector<std::string> InOrder(std::vector<Word> words)
{
    std::vector<std::string> texts;
    for (const Word& word : words)
        texts.push_back(std::to_string(std::get<0>(word)) + " " + std::get<2>(word));
    return texts;
}
} // namespace

// The pages counted without laying the whole sheet out are those HTML
// printing finds in the whole sheet, and each page shows the same rows at
// the same heights: tables of no, one, two and three rows (kept whole),
// rows that end just at or just past a page, and a page height on which a
// page ends inside a table's header.
TEST(PrintSheetLayout, PagesBreakAndHoldTheRowsTheWholeSheetHas)
{
    const Device kDevices[] = {{1.0, 1.0, 640, 300}, {1.0, 1.0, 640, 433}, {600 / 96.0, 600 / 96.0, 4000, 5600}};
    const std::vector<size_t> kShows[] = {
        {1, 0, 0, 0}, {0, 0, 2, 0}, {3, 3, 3, 3}, {4, 1, 5, 2}, {40, 7, 97, 61}, {120, 40, 13, 150},
    };
    for (const Device& device : kDevices)
    {
        Layout layout(device);
        for (const std::vector<size_t>& rows : kShows)
        {
            const poSheetText sheet = MakeSheet(rows);
            const std::string name = "page height " + std::to_string(device.m_Height) + ", rows " +
                                     std::to_string(rows[0]) + "/" + std::to_string(rows[1]) + "/" +
                                     std::to_string(rows[2]) + "/" + std::to_string(rows[3]);
            const std::unique_ptr<poSheetLayout> paged = layout.Make(sheet);
            ASSERT_TRUE(paged->IsUniform()) << name;
            const std::vector<int> whole = layout.WholeSheetBreaks(sheet);
            ASSERT_EQ(whole, paged->GetPageBreaks()) << name;
            const wxString document = sheet.Join();
            for (size_t page = 1; page < whole.size(); ++page)
            {
                const int from = whole[page - 1], to = whole[page];
                int start = 0;
                const wxString part = paged->PageDocument(from, to, &start);
                EXPECT_EQ(InOrder(layout.WordsBetween(document, from, to)),
                          InOrder(layout.WordsBetween(part, start, start + (to - from))))
                    << name << ", page " << page << " of " << whole.size() - 1;
            }
        }
    }
}

// The page of a big table is made of the rows it shows, not of the whole
// table.
TEST(PrintSheetLayout, APageIsMadeOfTheRowsItShows)
{
    Layout layout({1.0, 1.0, 640, 300});
    const poSheetText sheet = MakeSheet({0, 0, 5000, 0});
    const std::unique_ptr<poSheetLayout> paged = layout.Make(sheet);
    ASSERT_TRUE(paged->IsUniform());
    const std::vector<int>& breaks = paged->GetPageBreaks();
    ASSERT_GT(breaks.size(), 100u);
    int start = 0;
    const size_t middle = breaks.size() / 2;
    const wxString part = paged->PageDocument(breaks[middle - 1], breaks[middle], &start);
    EXPECT_LT(part.length(), sheet.Join().length() / 50);
}

// A row that wraps is higher than one line: such a sheet is not paged by
// arithmetic, and its printout lays it out whole as HTML printing does.
TEST(PrintSheetLayout, ASheetWhoseRowsMayWrapIsLaidOutWhole)
{
    Layout layout({1.0, 1.0, 640, 300});
    wxString note;
    for (int word = 0; word < 40; ++word)
        note << "note ";
    const poSheetText sheet = MakeSheet({3, 0, 60, 0}, note);
    EXPECT_FALSE(layout.Make(sheet)->IsUniform());
    EXPECT_TRUE(layout.Make(MakeSheet({3, 0, 60, 0}, "short note"))->IsUniform());
}
