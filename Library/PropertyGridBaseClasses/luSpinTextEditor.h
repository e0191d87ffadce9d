#pragma once

#include <wx/propgrid/advprops.h>
#include <wx/valtext.h>

class wxKeyEvent;

// The editor of whole numbers in the property grid: the number's text with
// small arrows beside it (luSpinArrows) in place of GTK's spin button, which
// is taller than a row and, squeezed into one, writes size warnings
// ("for_size smaller than min-size ... GtkSpinButton") whenever it is drawn.
// The arrows and Up and Down step by one (Page Up and Page Down by ten
// where the grid passes them on to the editor), and stop at the item's
// lowest and highest number (SetRange): a step never wraps round, and a
// step at an end changes nothing. A step changes the text only, as typing
// does: the number is taken on Return or when the row is left, and Escape
// puts the row's number back. The text takes digits only, and a minus
// sign where the lowest number is negative (SetTextRules); a number typed
// outside the range goes through the property's own rules.
class luSpinTextEditor : public wxPGSpinCtrlEditor
{
public:
    wxString GetName() const override;
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& position,
                                  const wxSize& size) const override;
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* primary, wxEvent& event) const override;
    void OnFocus(wxPGProperty* property, wxWindow* window) const override;

    // The numbers the steps of the item stay within (the whole range of a
    // long when not given).
    static void SetRange(wxPGProperty* item, long min, long max);
    // The number one step (or ten) from the text, kept within the range;
    // the text's value when it holds no number.
    static long StepFrom(const wxString& text, long fallback, long min, long max, long steps);

    // The steps a key asks for (0: not a step key).
    static long StepsOfKey(const wxKeyEvent& key);

    // The characters a number's text takes: digits of the base (10 or 16)
    // and, when negative, a minus sign.
    static wxTextValidator TextRules(int base, bool negative);
    // Gives the item those rules as its own: the grid hands them to the
    // text each time the row's editor opens. Every number row needs them,
    // whatever its editor.
    static void SetTextRules(wxPGProperty* item, int base, bool negative);

    // The one editor, registered with the grids on first use.
    static wxPGEditor* Get();
    // The arrows' width beside a text of that row size.
    static int ArrowsWidth(const wxSize& size);
};
