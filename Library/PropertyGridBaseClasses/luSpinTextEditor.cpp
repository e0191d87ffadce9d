#include "Library/PropertyGridBaseClasses/luSpinTextEditor.h"

#include "Library/PropertyGridBaseClasses/luSpinArrows.h"

#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <climits>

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
    long long number = 0;
    if (!text.Strip(wxString::both).ToLongLong(&number, 10))
        number = fallback;
    number += steps;
    return static_cast<long>(std::clamp<long long>(number, min, max));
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
    {
        auto& key = static_cast<wxKeyEvent&>(event);
        if (key.GetModifiers() == wxMOD_NONE)
        {
            switch (key.GetKeyCode())
            {
            case WXK_UP:
            case WXK_NUMPAD_UP:
                steps = 1;
                break;
            case WXK_DOWN:
            case WXK_NUMPAD_DOWN:
                steps = -1;
                break;
            case WXK_PAGEUP:
            case WXK_NUMPAD_PAGEUP:
                steps = 10;
                break;
            case WXK_PAGEDOWN:
            case WXK_NUMPAD_PAGEDOWN:
                steps = -10;
                break;
            default:
                break;
            }
        }
    }
    // The stock spin editor's own handling is not used: it would ask the
    // arrows for a spin button's count of steps, and wraps past the ends
    // of an item without a range.
    if (steps == 0 || !grid || !property)
        return wxPGTextCtrlEditor::OnEvent(grid, property, primary, event);
    wxTextCtrl* text = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
    const long min = RangeEnd(property, kMinAttribute, LONG_MIN);
    const long max = RangeEnd(property, kMaxAttribute, LONG_MAX);
    const wxString shown = text ? text->GetValue() : property->GetValueAsString(wxPG_FULL_VALUE);
    const long fallback = property->GetValue().IsNull() ? min : property->GetValue().GetLong();
    long long before = 0;
    const bool hadNumber = shown.Strip(wxString::both).ToLongLong(&before, 10);
    const long value = StepFrom(shown, fallback, min, max, steps);
    // At an end: nothing changes and nothing is sent.
    if (hadNumber && value == before)
        return false;
    if (text)
    {
        text->ChangeValue(wxString::Format("%ld", value));
        text->SetInsertionPointEnd();
    }
    return true;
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
    const int arrowsWidth = ArrowsWidth(size);
    const wxSize textSize(std::max(1, size.x - arrowsWidth - kGap), size.y);
    wxWindow* text = wxPGTextCtrlEditor::CreateControls(grid, property, position, textSize).m_primary;
    if (text)
    {
        // Digits only, and a minus sign where the range goes below zero.
        wxTextValidator digits(wxFILTER_INCLUDE_CHAR_LIST);
        digits.SetCharIncludes(RangeEnd(property, kMinAttribute, LONG_MIN) < 0 ? "0123456789-" : "0123456789");
        text->SetValidator(digits);
    }
    if (!text || arrowsWidth == 0)
        return wxPGWindowList(text);
    luSpinArrows* arrows = new luSpinArrows(grid->GetPanel(), wxPoint(position.x + size.x - arrowsWidth, position.y),
                                            wxSize(arrowsWidth, size.y));
    arrows->Enable(property->IsEnabled());
    return wxPGWindowList(text, arrows);
}

wxPGEditor* luSpinTextEditor::Get()
{
    static wxPGEditor* editor = nullptr;
    if (!editor)
        editor = wxPropertyGrid::RegisterEditorClass(new luSpinTextEditor, true);
    return editor;
}
