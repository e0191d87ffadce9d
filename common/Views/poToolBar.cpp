#include "common/Views/poToolBar.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "common/Views/poToolIcons.h"

#include <wx/bmpbuttn.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(poToolBar, wxScrolledWindow);

namespace
{
// A cell is this wide plus a border of CellBorder on each side.
constexpr int CellWidth = 70;
constexpr int CellBorder = 5;
constexpr int CellPitch = CellWidth + 2 * CellBorder;

// Counts a handler that a button's event is passing through; a rebuild
// asked for meanwhile waits until the last one returned.
class ClickScope
{
public:
    explicit ClickScope(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~ClickScope() { --m_Depth; }
    ClickScope(const ClickScope&) = delete;
    ClickScope& operator=(const ClickScope&) = delete;

private:
    int& m_Depth;
};
} // namespace

poToolBar::poToolBar() = default;

poToolBar::poToolBar(wxWindow* parent, wxWindowID id)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel")
{
    SetDarkBackground(this);
    SetLightForeground(this);
    Bind(wxEVT_SIZE, &poToolBar::OnSize, this);
    Bind(wxEVT_BUTTON, &poToolBar::OnButton, this);
    Bind(wxEVT_CONTEXT_MENU, &poToolBar::OnContextMenu, this);
    Bind(wxEVT_MENU, &poToolBar::OnMenu, this);
}

poToolBar::~poToolBar()
{
    m_ToolList.clear();
}

void poToolBar::AddTool(int id, const wxString& label, const wxBitmap& bitmap, bool enabled,
                        const wxColour& enabledColour, const wxColour& disabledColour, int number)
{
    auto record = std::make_unique<poToolButton>();
    record->m_Id = id;
    record->m_Label = label;
    record->m_Bitmap = bitmap;
    record->m_Enabled = enabled;
    record->m_EnabledColour = enabledColour;
    record->m_DisabledColour = disabledColour;
    record->m_Number = number;
    m_ToolList.push_back(std::move(record));
    MarkDirty();
}

void poToolBar::AddToolObject(poToolObject* tool)
{
    if (!tool)
        return;
    auto record = std::make_unique<poToolButton>();
    record->m_Id = -1;
    record->m_Label = tool->GetName();
    record->m_Bitmap = ToolBitmap(tool);
    record->m_EnabledColour = GetLightGreyColour();
    record->m_DisabledColour = GetLightGreyColour();
    record->m_Tool = tool;
    m_ToolList.push_back(std::move(record));
    MarkDirty();
}

void poToolBar::RemoveToolObjects()
{
    while (!m_ToolList.empty() && m_ToolList.back()->m_Tool)
    {
        // Its windows go with the next grid; until then they must not lead
        // back to the record.
        m_ToolList.pop_back();
    }
    if (m_ContextTool && !FindToolObject(m_ContextTool))
        m_ContextTool = nullptr;
}

void poToolBar::EnableTool(int id, bool enabled)
{
    for (auto& record : m_ToolList)
    {
        if (record->m_Id != id)
            continue;
        // The state is kept even while the button is not in the grid, so
        // that it shows when the button is built again.
        record->m_Enabled = enabled;
        Paint(*record);
    }
}

poToolButton* poToolBar::FindTool(int id)
{
    for (auto& record : m_ToolList)
    {
        if (record->m_Id == id)
            return record.get();
    }
    return nullptr;
}

poToolButton* poToolBar::FindToolObject(const poToolObject* tool)
{
    for (auto& record : m_ToolList)
    {
        if (tool && record->m_Tool == tool)
            return record.get();
    }
    return nullptr;
}

bool poToolBar::IsToolEnabled(int id) const
{
    for (const auto& record : m_ToolList)
    {
        if (record->m_Id == id)
            return record->m_Enabled;
    }
    return false;
}

wxArrayInt poToolBar::GetHiddenTools() const
{
    wxArrayInt hidden;
    for (const auto& record : m_ToolList)
    {
        if (!record->m_Tool && !record->m_Shown && record->m_Number != -1)
            hidden.Add(record->m_Number);
    }
    return hidden;
}

void poToolBar::HideTool(int number)
{
    for (auto& record : m_ToolList)
    {
        if (!record->m_Tool && record->m_Number == number)
            record->m_Shown = false;
    }
}

void poToolBar::ShowAllBuiltInTools()
{
    for (auto& record : m_ToolList)
    {
        if (!record->m_Tool && !record->m_Shown)
        {
            record->m_Shown = true;
            MarkDirty();
        }
    }
}

wxSize poToolBar::GetFullSize() const
{
    // One column: every shown cell stacked, each an image above a caption
    // of up to three lines.
    int height = 0;
    const int line = GetBoldFont(8).GetPixelSize().GetHeight();
    for (const auto& record : m_ToolList)
    {
        if (!record->m_Shown)
            continue;
        const int image = record->m_Bitmap.IsOk() ? record->m_Bitmap.GetHeight() : 0;
        height += image + 12 + 3 * std::max(line, 10) + 2 * CellBorder;
    }
    return wxSize(CellPitch, height);
}

void poToolBar::UpdateIfDirty()
{
    if (!m_Dirty)
        return;
    m_Dirty = false;
    Rebuild();
}

int poToolBar::ColumnsForWidth(int width)
{
    if (width <= 0)
        return 0;
    int columns = width / CellPitch;
    if (width - CellPitch * columns >= CellWidth)
        ++columns;
    return columns;
}

wxBitmap poToolBar::ToolBitmap(const poToolObject* tool)
{
    (void)tool;
    return poToolIcons::Create(poTOOL_ICON_COUNT);
}

void poToolBar::Paint(poToolButton& record)
{
    if (!record.m_Button || !record.m_Text)
        return;
    if (record.m_Button->IsThisEnabled() != record.m_Enabled)
        record.m_Button->Enable(record.m_Enabled);
    const wxColour& colour = record.m_Enabled ? record.m_EnabledColour : record.m_DisabledColour;
    if (record.m_Text->GetForegroundColour() != colour)
    {
        record.m_Text->SetForegroundColour(colour);
        record.m_Text->Refresh();
    }
}

void poToolBar::Rebuild()
{
    if (m_InClick > 0)
    {
        // A button of this grid is inside its own handler: the grid goes
        // after that handler has returned.
        m_RebuildPending = true;
        return;
    }
    m_RebuildPending = false;
    const wxSize size = GetClientSize();
    for (auto& record : m_ToolList)
    {
        record->m_Button = nullptr;
        record->m_Text = nullptr;
    }
    SetSizer(nullptr);
    DestroyChildren();

    wxScrolledWindow* inner =
        new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, "panel");
    inner->SetBackgroundColour(GetBackgroundColour());
    inner->SetForegroundColour(GetForegroundColour());

    const int columns = ColumnsForWidth(size.GetWidth());
    wxBoxSizer* grid = new wxBoxSizer(wxVERTICAL);
    if (columns > 0)
    {
        wxBoxSizer* row = nullptr;
        int cells = 0;
        const wxFont font = GetBoldFont(8);
        for (auto& record : m_ToolList)
        {
            if (!record->m_Shown)
                continue;
            if (!row || cells == columns)
            {
                row = new wxBoxSizer(wxHORIZONTAL);
                grid->Add(row, 0, wxEXPAND, 0);
                cells = 0;
            }
            wxBoxSizer* cell = new wxBoxSizer(wxVERTICAL);
            wxBitmapButton* button = new wxBitmapButton(inner, record->m_Id, record->m_Bitmap, wxDefaultPosition,
                                                        wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "button");
            cell->Add(button, 0, wxALIGN_CENTER_HORIZONTAL, 0);
            wxStaticText* text = new wxStaticText(inner, wxID_ANY, record->m_Label, wxDefaultPosition,
                                                  wxSize(CellWidth, -1),
                                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, "staticText");
            text->SetFont(font);
            text->Wrap(CellWidth);
            cell->Add(text, 0, wxEXPAND, 0);
            record->m_Button = button;
            record->m_Text = text;
            if (record->m_Enabled)
            {
                text->SetForegroundColour(record->m_EnabledColour);
            }
            else
            {
                text->SetForegroundColour(record->m_DisabledColour);
                button->Disable();
            }
            row->Add(cell, 0, wxEXPAND | wxALL, CellBorder);
            ++cells;
        }
    }
    inner->SetSizer(grid);
    const wxSize minimum = grid->GetMinSize();
    if (size.GetHeight() < minimum.GetHeight())
    {
        inner->SetVirtualSize(minimum);
        inner->SetScrollbars(0, 5, 0, minimum.GetHeight() / 5 + (minimum.GetHeight() % 5 ? 1 : 0));
    }
    FitInside();
    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 1, wxEXPAND);
    SetSizer(outer);
    Layout();
    inner->Layout();
    Refresh(true);
}

void poToolBar::OnSize(wxSizeEvent& event)
{
    Rebuild();
    event.Skip();
}

void poToolBar::OnButton(wxCommandEvent& event)
{
    {
        ClickScope scope(m_InClick);
        poToolObject* tool = nullptr;
        for (auto& record : m_ToolList)
        {
            if (record->m_Tool && record->m_Button && event.GetEventObject() == record->m_Button)
            {
                tool = record->m_Tool;
                break;
            }
        }
        if (tool)
            tool->Execute(this);
        // The main frame's commands see the click while its button is still
        // protected from a rebuild.
        if (wxWindow* parent = GetParent())
            parent->GetEventHandler()->ProcessEvent(event);
    }
    if (m_InClick == 0 && m_RebuildPending)
        CallAfter([this] { Rebuild(); });
}

std::function<void(wxWindow* view, wxMenu& menu)> poToolBar::s_PopupMenu;

void poToolBar::OnContextMenu(wxContextMenuEvent& event)
{
    {
        ClickScope scope(m_InClick);
        wxPoint at = event.GetPosition();
        if (at == wxDefaultPosition)
            at = wxGetMousePosition();
        m_ContextTool = nullptr;
        wxMenu menu;
        menu.Append(ID_ADD_TOOL, _("Add Tool"));
        for (auto& record : m_ToolList)
        {
            if (!record->m_Shown || !record->m_Tool || !record->m_Button)
                continue;
            if (record->m_Button->GetScreenRect().Contains(at))
            {
                m_ContextTool = record->m_Tool;
                menu.Append(ID_DELETE_TOOL, _("Delete Tool"));
                menu.Append(ID_EDIT_TOOL, _("Edit Tool"));
                break;
            }
        }
        menu.AppendSeparator();
        for (auto& record : m_ToolList)
        {
            if (record->m_Tool)
                continue;
            wxMenuItem* item = menu.AppendCheckItem(record->m_Id, "Show " + record->m_Label);
            item->Check(record->m_Shown);
        }
        if (s_PopupMenu)
            s_PopupMenu(this, menu);
        else
            PopupMenu(&menu);
    }
    if (m_InClick == 0 && m_RebuildPending)
        CallAfter([this] { Rebuild(); });
}

void poToolBar::OnMenu(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_DELETE_TOOL:
        DeleteContextTool();
        return;
    case ID_EDIT_TOOL:
        EditContextTool();
        return;
    case ID_ADD_TOOL:
        AddNewTool();
        return;
    default:
        break;
    }
    bool found = false;
    for (auto& record : m_ToolList)
    {
        if (!record->m_Tool && record->m_Id == event.GetId())
        {
            record->m_Shown = !record->m_Shown;
            found = true;
        }
    }
    if (found)
        MarkDirty();
    else
        event.Skip();
}

void poToolBar::DeleteContextTool()
{
}

void poToolBar::EditContextTool()
{
}

void poToolBar::AddNewTool()
{
}
