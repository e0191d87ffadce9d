#pragma once

#include "common/Print/poSheetText.h"

#include <wx/html/htmprint.h>

#include <memory>

class poSheetLayout;
class wxPageSetupDialogData;

// The printout of a print sheet, paged and drawn as HTML printing pages
// and draws the whole sheet, without laying the whole sheet out: its pages
// are counted by arithmetic over one small layout (poSheetLayout) and each
// page is laid out from the rows it shows when it is drawn. A sheet whose
// rows may wrap is printed as HTML printing prints it, laid out whole.
// GUI thread.
class poSheetPrintout : public wxHtmlPrintout
{
public:
    // The sheet in the seven font sizes of the HTML font sizes 1 to 7.
    poSheetPrintout(const wxString& title, std::shared_ptr<const poSheetText> sheet, const int* fontSizes);
    ~poSheetPrintout() override;

    // The page set-up's margins (mm), as HTML printing takes them.
    void SetPageMargins(const wxPageSetupDialogData& setup);

    void OnPreparePrinting() override;
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    // Laid out whole (rows may wrap), as HTML printing does.
    bool IsLaidOutWhole() const { return m_Whole; }

private:
    struct Geometry
    {
        double m_PixelScale = 1;
        double m_FontScale = 1;
        int m_Left = 0;
        int m_Top = 0;
        int m_Width = 0;
        int m_Height = 0;
    };
    // The scales and the print area on the printout's device as it is
    // now, the device's scale set to the page.
    Geometry SetUpDevice(wxDC* dc);

    std::shared_ptr<const poSheetText> m_Sheet;
    int m_FontSizes[7];
    float m_MarginTop = 25.2f, m_MarginBottom = 25.2f, m_MarginLeft = 25.2f, m_MarginRight = 25.2f;
    std::unique_ptr<poSheetLayout> m_Layout;
    bool m_Whole = false;
};
