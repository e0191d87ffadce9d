/*
 * Prints and previews either wx HTML text or a prepared sheet through the same wx calls.
 * PreviewSheet and PrintSheet hold the sheet in m_Sheet while wx runs; wx calls back
 * CreatePrintout, which picks the printout by whether m_Sheet is set, and for a preview then
 * DoPreview, which opens the frame.
 */
#include "common/Print/poHtmlPrinting.h"

#include "common/Print/poPreviewFrame.h"
#include "common/Print/poSheetPrintout.h"

#include <wx/display.h>
#include <wx/intl.h>
#include <wx/print.h>

#include <algorithm>

poHtmlPrinting::poHtmlPrinting(const wxString& name, wxWindow* parent) : wxHtmlEasyPrinting(name, parent) {}

wxRect poHtmlPrinting::PreviewRect(const wxRect& clientArea)
{
    // Multiplying before dividing keeps the integer arithmetic from ending at 0. A client area of
    // 1920 by 1040 at (0, 0) gives 1728 by 936 at (96, 52).
    const wxSize size(clientArea.width * 9 / 10, clientArea.height * 9 / 10);
    return wxRect(clientArea.x + (clientArea.width - size.x) / 2,
                  clientArea.y + (clientArea.height - size.y) / 2, size.x, size.y);
}

void poHtmlPrinting::SetFontSizes(const int* sizes)
{
    // The caller must pass at least seven values. The copy is also what CreatePrintout gives to a
    // sheet's printout.
    std::copy(sizes, sizes + 7, m_FontSizes);
    SetFonts(wxString(), wxString(), m_FontSizes);
}

bool poHtmlPrinting::PreviewSheet(std::shared_ptr<const poSheetText> sheet)
{
    m_Sheet = std::move(sheet);
    // The printouts take the sheet itself, not its text.
    const bool shown = PreviewText(wxString(), wxString());
    // Without this reset, a later plain HTML job would get a sheet printout.
    m_Sheet.reset();
    return shown;
}

bool poHtmlPrinting::PrintSheet(std::shared_ptr<const poSheetText> sheet)
{
    m_Sheet = std::move(sheet);
    const bool printed = PrintText(wxString(), wxString());
    m_Sheet.reset();
    return printed;
}

wxHtmlPrintout* poHtmlPrinting::CreatePrintout()
{
    if (!m_Sheet)
        return wxHtmlEasyPrinting::CreatePrintout();
    poSheetPrintout* printout = new poSheetPrintout(GetName(), m_Sheet, m_FontSizes);
    printout->SetPageMargins(*GetPageSetupData());
    return printout;
}

bool poHtmlPrinting::DoPreview(wxHtmlPrintout* printout1, wxHtmlPrintout* printout2)
{
    // The preview owns both printouts, also when it cannot be shown.
    wxPrintDialogData data(*GetPrintData());
    wxPrintPreview* preview = new wxPrintPreview(printout1, printout2, &data);
    if (!preview->IsOk())
    {
        delete preview;
        return false;
    }
    wxWindow* parent = GetParentWindow();
    const int number = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    // Without a parent, or with one that is on no display, the preview goes to display 0.
    const wxRect place =
        PreviewRect(wxDisplay(static_cast<unsigned>(number == wxNOT_FOUND ? 0 : number)).GetClientArea());
    poPreviewFrame* frame = new poPreviewFrame(preview, parent, GetName() + _(" Preview"), place);
    frame->Initialize();
    // Initialize fits the frame to its controls; the page needs the room.
    frame->SetSize(place);
    frame->Show(true);
    return true;
}
