#include "Library/PropertyGridBaseClasses/luSpinTextEditor.h"

#include "Library/PropertyGridBaseClasses/luSpinArrows.h"
#include "Platform/luScrollBars.h"

#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace
{
constexpr int kArrowsWidth = 16;
// Between the text and the arrows.
constexpr int kGap = 1;
// Where an item keeps the range its steps stay within: names of our own,
// for the toolkit's minimum and maximum would refuse a typed number with
// a message box instead of leaving it to the property's rules.
const char kMinAttribute[] = "luStepMin";
const char kMaxAttribute[] = "luStepMax";

long RangeEnd(wxPGProperty* property, const char* name, long fallback)
{
    const wxVariant value = property->GetAttribute(name);
    return value.IsNull() ? fallback : value.GetLong();
}
} // namespace

void luSpinTextEditor::SetRange(wxPGProperty* item, long min, long max)
{
    if (!item)
        return;
    item->SetAttribute(kMinAttribute, min);
    item->SetAttribute(kMaxAttribute, max);
}

long luSpinTextEditor::StepFrom(const wxString& text, long fallback, long min, long max, long steps)
{
    if (min > max)
        std::swap(min, max);
    long long number = 0;
    if (!text.Strip(wxString::both).ToLongLong(&number, 10))
        number = fallback;
    // A step past the ends of a long long stops there: the range clamps it
    // all the same, and the sum must not overflow.
    if (steps > 0 && number > LLONG_MAX - steps)
        number = LLONG_MAX;
    else if (steps < 0 && number < LLONG_MIN - steps)
        number = LLONG_MIN;
    else
        number += steps;
    return static_cast<long>(std::clamp<long long>(number, min, max));
}

long luSpinTextEditor::StepsOfKey(const wxKeyEvent& key)
{
    if (key.GetModifiers() != wxMOD_NONE)
        return 0;
    switch (key.GetKeyCode())
    {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return 1;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return -1;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return 10;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return -10;
    default:
        return 0;
    }
}

bool luSpinTextEditor::OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* primary,
                               wxEvent& event) const
{
    const wxEventType type = event.GetEventType();
    long steps = 0;
    if (type == wxEVT_SCROLL_LINEUP)
        steps = 1;
    else if (type == wxEVT_SCROLL_LINEDOWN)
        steps = -1;
    else if (type == wxEVT_KEY_DOWN)
        steps = StepsOfKey(static_cast<wxKeyEvent&>(event));
    // The stock spin editor's own handling is not used: it would ask the
    // arrows for a spin button's count of steps, and wraps past the ends
    // of an item without a range.
    if (steps == 0 || !grid || !property)
        return wxPGTextCtrlEditor::OnEvent(grid, property, primary, event);
    wxTextCtrl* text = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
    if (!text)
        return false;
    // A click on the arrows hands the keyboard to the text, as a spin
    // button does. After Return the grid holds it while the editor stays
    // drawn open: a stepped text then took neither Escape nor digits, and
    // was taken unasked when the row was left.
    if (type != wxEVT_KEY_DOWN && wxWindow::FindFocus() != text)
        text->SetFocus();
    const long min = RangeEnd(property, kMinAttribute, LONG_MIN);
    const long max = RangeEnd(property, kMaxAttribute, LONG_MAX);
    const wxString shown = text->GetValue();
    const long fallback = property->GetValue().IsNull() ? min : property->GetValue().GetLong();
    long long before = 0;
    const bool hadNumber = shown.Strip(wxString::both).ToLongLong(&before, 10);
    const long value = StepFrom(shown, fallback, min, max, steps);
    // At an end: nothing changes.
    if (hadNumber && value == before)
        return false;
    // A step changes the text only, as typing does: the number is taken on
    // Return or when the row is left, and Escape puts the row's number back.
    // Taking each step at once sent every number on the way to the device,
    // and the rebuild that followed closed the editor under the next key.
    text->ChangeValue(wxString::Format("%ld", value));
    text->SetInsertionPointEnd();
    grid->EditorsValueWasModified();
    return false;
}

void luSpinTextEditor::OnFocus(wxPGProperty* property, wxWindow* window) const
{
    // The grid's text editor writes the row's number into a text that gets
    // the focus and selects it all. A text that was stepped or typed in and
    // not yet taken keeps what it holds and its caret: the toolkit reports
    // the focus the arrows hand over more than once, the later reports
    // after the step.
    const wxPropertyGrid* grid = property ? property->GetGrid() : nullptr;
    if (grid && grid->IsEditorsValueModified())
        return;
    wxPGSpinCtrlEditor::OnFocus(property, window);
}

wxString luSpinTextEditor::GetName() const
{
    return "luSpinText";
}

int luSpinTextEditor::ArrowsWidth(const wxSize& size)
{
    return std::max(0, std::min(kArrowsWidth, size.x / 3));
}

wxPGWindowList luSpinTextEditor::CreateControls(wxPropertyGrid* grid, wxPGProperty* property,
                                                const wxPoint& position, const wxSize& size) const
{
    // The arrows stay clear of the grid's overlay scroll bar, which lies
    // over the right end of the rows once it shows.
    const int clearRight = std::min(luScrollBars::OverlayWidth(grid), size.x / 3);
    const int arrowsWidth = ArrowsWidth(wxSize(size.x - clearRight, size.y));
    const int secondaryWidth = arrowsWidth + clearRight;
    const wxSize textSize(std::max(1, size.x - secondaryWidth - kGap), size.y);
    wxWindow* text = wxPGTextCtrlEditor::CreateControls(grid, property, position, textSize).m_primary;
    if (text)
    {
        // The rules of the row being opened (the grid gives the text the
        // row's own validator after this, see SetTextRules). The keys that
        // step go no further than the grid: the text's own handling of Up
        // and Down would move the keyboard focus out of the editor.
        text->SetValidator(TextRules(10, RangeEnd(property, kMinAttribute, LONG_MIN) < 0));
        text->Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& key) { key.Skip(StepsOfKey(key) == 0); });
    }
    if (!text || arrowsWidth == 0)
        return wxPGWindowList(text);
    luSpinArrows* arrows =
        new luSpinArrows(grid->GetPanel(), wxPoint(position.x + size.x - secondaryWidth, position.y),
                         wxSize(secondaryWidth, size.y), clearRight, grid->GetCellBackgroundColour());
    arrows->Enable(property->IsEnabled());
    return wxPGWindowList(text, arrows);
}

wxTextValidator luSpinTextEditor::TextRules(int base, bool negative)
{
    wxString characters = "0123456789";
    if (base == 16)
        characters += "ABCDEFabcdef";
    if (negative)
        characters += "-";
    wxTextValidator rules(wxFILTER_INCLUDE_CHAR_LIST);
    rules.SetCharIncludes(characters);
    return rules;
}

void luSpinTextEditor::SetTextRules(wxPGProperty* item, int base, bool negative)
{
    // An item without a validator of its own gets the one its class
    // shares among all its items, made for the base of the first item
    // that asked: the hexadecimal rows then took decimal digits only, or
    // the decimal rows hexadecimal ones, whichever row was edited first.
    if (item)
        item->SetValidator(TextRules(base, negative));
}

wxPGEditor* luSpinTextEditor::Get()
{
    static wxPGEditor* editor = nullptr;
    if (!editor)
        editor = wxPropertyGrid::RegisterEditorClass(new luSpinTextEditor, true);
    return editor;
}
