#include "Library/PropertyGridBaseClasses/luSpinTextEditor.h"

#include "Library/PropertyGridBaseClasses/luSpinArrows.h"

#include <wx/propgrid/propgrid.h>

#include <algorithm>

namespace
{
constexpr int kArrowsWidth = 16;
// Between the text and the arrows.
constexpr int kGap = 1;
} // namespace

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
