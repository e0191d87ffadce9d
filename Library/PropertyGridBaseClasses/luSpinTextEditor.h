#pragma once

#include <wx/propgrid/advprops.h>

// The editor of whole numbers in the property grid: the number's text with
// small arrows beside it (luSpinArrows) in place of GTK's spin button, which
// is taller than a row and, squeezed into one, writes size warnings
// ("for_size smaller than min-size ... GtkSpinButton") whenever it is drawn.
// Stepping is the stock spin editor's: the arrows, Up and Down one step,
// Page Up and Page Down ten, within the item's minimum and maximum.
class luSpinTextEditor : public wxPGSpinCtrlEditor
{
public:
    wxString GetName() const override;
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& position,
                                  const wxSize& size) const override;

    // The one editor, registered with the grids on first use.
    static wxPGEditor* Get();
    // The arrows' width beside a text of that row size.
    static int ArrowsWidth(const wxSize& size);
};
