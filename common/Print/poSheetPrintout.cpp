/*
 * Prints a poSheetText either page by page or whole, the choice being made once in
 * OnPreparePrinting. If the layout finds every row to be one line, m_Layout stays set and supplies
 * the page breaks, and a page's HTML is built only when that page is drawn. Otherwise m_Layout is
 * dropped, m_Whole is set and the paging calls go to wxHtmlPrintout. Margins must be set before
 * preparation, since the breaks depend on the print area.
 */
#include "common/Print/poSheetPrintout.h"

#include "common/Print/poSheetLayout.h"

#include <wx/cmndata.h>
#include <wx/dc.h>

#include <algorithm>
#include <climits>

namespace
{
// HTML printing's pixels per inch of a typical screen, which its page
// layout is scaled from.
constexpr double kTypicalScreenDpi = 96.0;
} // namespace

poSheetPrintout::poSheetPrintout(const wxString& title, std::shared_ptr<const poSheetText> sheet,
                                 const int* fontSizes)
    : wxHtmlPrintout(title), m_Sheet(std::move(sheet))
{
    // Copied because the sizes are needed again for the layout and for each page's renderer, after
    // the caller's array may be gone.
    std::copy(fontSizes, fontSizes + 7, m_FontSizes);
    SetFonts(wxString(), wxString(), m_FontSizes);
}

poSheetPrintout::~poSheetPrintout() = default;

void poSheetPrintout::SetPageMargins(const wxPageSetupDialogData& setup)
{
    // Kept here for SetUpDevice; the base class gets the same margins for a sheet laid out whole.
    m_MarginTop = setup.GetMarginTopLeft().y;
    m_MarginBottom = setup.GetMarginBottomRight().y;
    m_MarginLeft = setup.GetMarginTopLeft().x;
    m_MarginRight = setup.GetMarginBottomRight().x;
    SetMargins(setup);
}

poSheetPrintout::Geometry poSheetPrintout::SetUpDevice(wxDC* dc)
{
    // As HTML printing places its page: the device scaled to the page's
    // pixels, the fonts to the printer's resolution, no header or footer.
    int pageWidth = 0, pageHeight = 0, mmWidth = 1, mmHeight = 1, dcWidth = 0, dcHeight = 0;
    GetPageSizePixels(&pageWidth, &pageHeight);
    GetPageSizeMM(&mmWidth, &mmHeight);
    // Pixels per millimetre: 2480 pixels over 210 mm give about 11.8, so a 25.2 mm margin becomes
    // 297 pixels.
    const float ppmmH = static_cast<float>(pageWidth) / std::max(mmWidth, 1);
    const float ppmmV = static_cast<float>(pageHeight) / std::max(mmHeight, 1);
    int ppiPrinterX = 0, ppiPrinterY = 0, ppiScreenX = 0, ppiScreenY = 0;
    GetPPIPrinter(&ppiPrinterX, &ppiPrinterY);
    GetPPIScreen(&ppiScreenX, &ppiScreenY);
    dc->GetSize(&dcWidth, &dcHeight);
    // Lets all later coordinates be page pixels: a 620 pixel wide preview of a 2480 pixel page
    // gets scale 0.25.
    if (pageWidth > 0 && pageHeight > 0)
        dc->SetUserScale(static_cast<double>(dcWidth) / pageWidth, static_cast<double>(dcHeight) / pageHeight);
    Geometry geometry;
    geometry.m_PixelScale = ppiPrinterY / kTypicalScreenDpi;
    geometry.m_FontScale = ppiScreenY ? static_cast<double>(ppiPrinterY) / ppiScreenY : 1.0;
    geometry.m_Left = static_cast<int>(ppmmH * m_MarginLeft);
    geometry.m_Top = static_cast<int>(ppmmV * m_MarginTop);
    geometry.m_Width = static_cast<int>(ppmmH * (mmWidth - m_MarginLeft - m_MarginRight));
    geometry.m_Height = static_cast<int>(ppmmV * (mmHeight - m_MarginTop - m_MarginBottom));
    return geometry;
}

void poSheetPrintout::OnPreparePrinting()
{
    wxDC* dc = GetDC();
    if (!dc || !m_Sheet)
        return;
    const Geometry geometry = SetUpDevice(dc);
    // The layout holds a reference to the sheet, which m_Sheet keeps alive.
    m_Layout.reset(new poSheetLayout(*m_Sheet, dc, geometry.m_PixelScale, geometry.m_FontScale, m_FontSizes,
                                     geometry.m_Width, geometry.m_Height));
    if (m_Layout->IsUniform())
        return;
    // Rows may wrap: laid out whole.
    m_Layout.reset();
    // The text must be set before the base class prepares, as it counts its pages from it.
    m_Whole = true;
    SetHtmlText(m_Sheet->Join());
    wxHtmlPrintout::OnPreparePrinting();
}

bool poSheetPrintout::HasPage(int page)
{
    if (!m_Layout)
        return m_Whole && wxHtmlPrintout::HasPage(page);
    // There is one break more than pages: 0, 900, 1800 means pages 1 and 2.
    return page > 0 && static_cast<size_t>(page) < m_Layout->GetPageBreaks().size();
}

void poSheetPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    if (!m_Layout)
    {
        wxHtmlPrintout::GetPageInfo(minPage, maxPage, selPageFrom, selPageTo);
        return;
    }
    const int pages = static_cast<int>(m_Layout->GetPageBreaks().size()) - 1;
    *minPage = 1;
    *maxPage = pages;
    *selPageFrom = 1;
    *selPageTo = pages;
}

bool poSheetPrintout::OnPrintPage(int page)
{
    if (!m_Layout)
        return wxHtmlPrintout::OnPrintPage(page);
    wxDC* dc = GetDC();
    if (!dc || !dc->IsOk())
        return false;
    // False would cancel the whole print job, so a page outside the range just draws nothing.
    if (!HasPage(page))
        return true;
    // Set up again because the device may differ from the one the pages were counted on.
    const Geometry geometry = SetUpDevice(dc);
    const std::vector<int>& breaks = m_Layout->GetPageBreaks();
    const int from = breaks[static_cast<size_t>(page) - 1];
    const int to = breaks[static_cast<size_t>(page)];
    int start = 0;
    const wxString html = m_Layout->PageDocument(from, to, &start);
    wxHtmlDCRenderer renderer;
    renderer.SetDC(dc, geometry.m_PixelScale, geometry.m_FontScale);
    renderer.SetFonts(wxString(), wxString(), m_FontSizes);
    renderer.SetSize(geometry.m_Width, geometry.m_Height);
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    renderer.SetHtmlText(html);
    // The breaks are positions in the whole sheet, start is one in the shortened document. With
    // 800 pixels of rows left out above, page 900 to 1800 is drawn from 100 to 1000.
    renderer.Render(geometry.m_Left, geometry.m_Top, start, start + (to - from));
    return true;
}
