#pragma once

#include "common/Print/poSheetText.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class luObjectWithProperties;
class poHtmlPrinting;
class wxHtmlEasyPrinting;
class wxListCtrl;
class wxWindow;

// The HTML print sheet of the show: headed by the name of the show file,
// one table each for the universes, network items, fixtures and RDM
// devices given (other objects are left out, and so are empty tables),
// previewed or printed through wx's HTML printing. Cell values are
// escaped, so a name such as "A & <B>" prints as typed. GUI thread.
class poPrintSheet
{
public:
    poPrintSheet(const wxString& title, wxWindow* parent);
    ~poPrintSheet();

    void SetTitle(const wxString& title) { m_Title = title; }
    const wxString& GetTitle() const { return m_Title; }

    // The sheet of the objects, each kind sorted by its keys when asked,
    // else in the order given. The date line uses the time given ("%c").
    wxString BuildDocument(const std::vector<luObjectWithProperties*>& objects, bool sorted,
                           const wxString& printedOn) const;
    // The same sheet in its parts, as it is printed.
    poSheetText BuildSheet(const std::vector<luObjectWithProperties*>& objects, bool sorted,
                           const wxString& printedOn) const;
    // Builds the sheet of the objects and previews or prints it; false,
    // opening nothing, for an empty list.
    bool PrintObjects(const std::vector<luObjectWithProperties*>& objects, bool preview, bool sorted);
    // The objects of every row of a list whose rows carry them, in row
    // order, as a preview.
    bool PrintListRows(wxListCtrl* list, bool preview);

    wxHtmlEasyPrinting* GetPrinting() const;
    static wxString Escape(const wxString& text);

private:
    wxString m_Title;
    wxWindow* m_Parent;
    std::unique_ptr<poHtmlPrinting> m_Printing;
};
