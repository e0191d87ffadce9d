/*
 * Shows a grid of image buttons, some for fixed commands and some for user tools, and runs or
 * forwards their clicks. The list of records is the lasting state; the windows are thrown away and
 * built anew from it by Rebuild. Most changes only mark the bar dirty, so that several of them
 * cost one rebuild at the next UpdateIfDirty, while a resize rebuilds at once. Clicks and context
 * menus raise a shared counter that holds a rebuild back until they are over. A listener on the
 * tools keeps their records in step with changes and deletions.
 */
#include "common/Views/poToolBar.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/Views/poToolWizard.h"
#include "common/Views/poToolIcons.h"

#include <wx/arrstr.h>
#include <wx/bmpbuttn.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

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
    // A count rather than a flag: a handler may open a dialog whose events enter another handler,
    // and the outer one must still count when the inner one ends.
    explicit ClickScope(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~ClickScope() { --m_Depth; }
    ClickScope(const ClickScope&) = delete;
    ClickScope& operator=(const ClickScope&) = delete;

private:
    int& m_Depth;
};
} // namespace

// Hears of the deletion of a tool that has a button; a handler apart from
// the window, so that the tool's other notices do not travel up to the
// main frame as commands.
class poToolBar::Listener : public wxEvtHandler
{
public:
    explicit Listener(poToolBar* bar) : m_Bar(bar)
    {
        Bind(luEVT_OBJECT_DELETED,
             [this](wxCommandEvent& event) { m_Bar->OnToolDeleted(event.GetEventObject()); });
        Bind(luEVT_PROPERTY_CHANGED,
             [this](wxCommandEvent& event) { m_Bar->OnToolChanged(event.GetEventObject()); });
    }

private:
    poToolBar* m_Bar;
};

poToolBar::poToolBar() : m_Listener(new Listener(this)) {}

poToolBar::poToolBar(wxWindow* parent, wxWindowID id)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel"),
      m_Listener(new Listener(this))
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
    // The registered reader holds this bar's pointer. It is replaced by one without the callback,
    // since a show read after the bar is gone would otherwise call into a destroyed window.
    if (m_ReaderRegistered)
        poShowFile::RegisterReader("Tools", [](wxXmlNode* section) { LoadToolsFromXml(section); });
    for (auto& record : m_ToolList)
    {
        // The tools are not owned and can live on, so they must forget the listener before it is
        // destroyed with the members.
        if (record->m_Tool)
            record->m_Tool->RemoveReference(m_Listener.get());
    }
    m_ToolList.clear();
}

void poToolBar::RegisterToolsReader()
{
    m_ReaderRegistered = true;
    poShowFile::RegisterReader(
        "Tools", [this](wxXmlNode* section)
        { LoadToolsFromXml(section, [this](poToolObject* tool) { AddToolObject(tool); }); });
}

void poToolBar::Watch(poToolObject* tool)
{
    if (tool && !tool->HasReference(m_Listener.get()))
        tool->AddReference(m_Listener.get());
}

void poToolBar::Unwatch(poToolObject* tool)
{
    // Callers drop the record first. Watch registers the listener once per tool, so it stays while
    // another record still holds the tool and goes with the last one.
    if (tool && !FindToolObject(tool))
        tool->RemoveReference(m_Listener.get());
}

void poToolBar::OnToolChanged(wxObject* object)
{
    for (auto& record : m_ToolList)
    {
        poToolObject* tool = record->m_Tool;
        if (!tool || static_cast<wxObject*>(tool) != object)
            continue;
        // Renamed or given another image in the property grid; such edits
        // are few, so the grid is simply built again.
        record->m_Label = tool->GetName();
        record->m_Bitmap = ToolBitmap(tool);
        MarkDirty();
    }
}

void poToolBar::OnToolDeleted(wxObject* object)
{
    bool removed = false;
    // Walks backwards, so that an erase shifts only records already visited, and does not stop at
    // a match, as one tool may have several buttons.
    for (size_t i = m_ToolList.size(); i-- > 0;)
    {
        poToolObject* tool = m_ToolList[i]->m_Tool;
        if (tool && static_cast<wxObject*>(tool) == object)
        {
            m_ToolList.erase(m_ToolList.begin() + static_cast<long>(i));
            removed = true;
        }
    }
    // Delete Tool and Edit Tool use this pointer later, so it must not outlive the tool.
    if (m_ContextTool && static_cast<wxObject*>(m_ContextTool) == object)
        m_ContextTool = nullptr;
    if (removed)
        MarkDirty();
}

// m_Tool stays null, which is what marks a record as built-in throughout the class. Built-in
// records have to be added before those of user tools, as RemoveToolObjects relies on that order.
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
    // User tools share the id -1, so they are told apart by their object or their button, not by
    // FindTool or EnableTool.
    record->m_Id = -1;
    record->m_Label = tool->GetName();
    record->m_Bitmap = ToolBitmap(tool);
    record->m_EnabledColour = GetLightGreyColour();
    record->m_DisabledColour = GetLightGreyColour();
    record->m_Tool = tool;
    m_ToolList.push_back(std::move(record));
    Watch(tool);
    MarkDirty();
}

void poToolBar::RemoveToolObjects()
{
    // Works from the end up to the first record without a tool: with A, B, tool 1, tool 2 it
    // removes tool 2, then tool 1, and stops at B.
    while (!m_ToolList.empty() && m_ToolList.back()->m_Tool)
    {
        // Its windows go with the next grid; a click on one of them meanwhile
        // finds no record and runs nothing.
        poToolObject* tool = m_ToolList.back()->m_Tool;
        // The record has to be gone before Unwatch, which keeps the listener as long as it finds
        // one for this tool.
        m_ToolList.pop_back();
        Unwatch(tool);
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
        // Without the null test an empty argument would match the first built-in record, whose
        // m_Tool is null as well.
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
    // Two columns: the pane beside the property grid stays short enough to
    // leave that its room. Each cell is an image button above a caption
    // wrapped at the cell's width.
    const int columns = 2;
    const wxFont font = GetBoldFont(8);
    int height = 0;
    int row = 0;
    int cells = 0;
    for (const auto& record : m_ToolList)
    {
        // User tools can be any number: they scroll, and never take the
        // room of the panes beside the bar.
        if (!record->m_Shown || record->m_Tool)
            continue;
        int lines = 1;
        int lineHeight = 0;
        int used = 0;
        int space = 0;
        GetTextExtent(" ", &space, &lineHeight, nullptr, nullptr, &font);
        // Fills each line greedily to count the caption's lines. With words 30, 35 and 40 wide and
        // a space of 3, the first two need 30 + 3 + 35 = 68 and share a line of 70; the third
        // would need 68 + 3 + 40 = 111, so lines becomes 2.
        for (const wxString& word : wxSplit(record->m_Label, ' ', '\0'))
        {
            int width = 0;
            GetTextExtent(word, &width, nullptr, nullptr, nullptr, &font);
            if (used > 0 && used + space + width > CellWidth)
            {
                ++lines;
                used = width;
            }
            else
                used += (used > 0 ? space : 0) + width;
        }
        const int image = record->m_Bitmap.IsOk() ? record->m_Bitmap.GetHeight() : 0;
        // A row is as high as its highest cell. An image 24 high above two lines of 13 needs 24 +
        // 14 + 26 + 10 = 74.
        row = std::max(row, image + 14 + lines * std::max(lineHeight, 1) + 2 * CellBorder);
        if (++cells == columns)
        {
            height += row;
            row = 0;
            cells = 0;
        }
    }
    // A last row that was not filled is still to be added; after a full one this adds 0.
    height += row;
    return wxSize(columns * CellPitch, height);
}

void poToolBar::UpdateIfDirty()
{
    if (!m_Dirty)
        return;
    // Cleared first: if Rebuild has to wait for a click, m_RebuildPending carries the request on.
    m_Dirty = false;
    Rebuild();
}

int poToolBar::ColumnsForWidth(int width)
{
    if (width <= 0)
        return 0;
    // The last column needs only the cell's own 70 pixels, not the pitch of 80. At width 150 the
    // division gives 1 with 70 left, so a second column fits; at 149 only 69 are left and it stays
    // at 1.
    int columns = width / CellPitch;
    if (width - CellPitch * columns >= CellWidth)
        ++columns;
    return columns;
}

wxBitmap poToolBar::ToolBitmap(const poToolObject* tool)
{
    return poToolIcons::CreateUserImage(tool ? tool->m_Bitmap.GetValue() : 0);
}

void poToolBar::Paint(poToolButton& record)
{
    if (!record.m_Button || !record.m_Text)
        return;
    // IsThisEnabled asks for the button's own state. IsEnabled is also false while a parent is
    // disabled, so a button switched off at that time would be passed over and come back active
    // with its parent.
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
    // Laying out the windows below can send size events that lead back here through OnSize; the
    // inner call must not destroy the half-built grid.
    if (m_Rebuilding)
        return;
    // The grid built now shows every change marked so far.
    m_RebuildPending = false;
    m_Dirty = false;
    m_Rebuilding = true;
    const wxSize size = GetClientSize();
    m_BuiltSize = size;
    // The old windows are about to be destroyed. Paint, OnButton and OnContextMenu test these
    // pointers, which stay null for hidden records.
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
            // Hidden records take no cell, so the grid closes up: five shown records in two
            // columns give rows of 2, 2 and 1.
            if (!row || cells == columns)
            {
                row = new wxBoxSizer(wxHORIZONTAL);
                grid->Add(row, 0, wxEXPAND, 0);
                cells = 0;
            }
            wxBoxSizer* cell = new wxBoxSizer(wxVERTICAL);
            // A built-in button's id goes with the click to the parent's handlers. For a user tool
            // -1 is wxID_ANY, so wxWidgets picks an id and OnButton compares windows instead.
            wxBitmapButton* button =
                new wxBitmapButton(inner, record->m_Id, record->m_Bitmap, wxDefaultPosition, wxDefaultSize,
                                   wxBU_AUTODRAW, wxDefaultValidator, "button");
            // On the bar's dark ground the white drawings read.
            button->SetBackgroundColour(GetBackgroundColour());
            cell->Add(button, 0, wxALIGN_CENTER_HORIZONTAL, 0);
            wxStaticText* text =
                new wxStaticText(inner, wxID_ANY, wxControl::EscapeMnemonics(record->m_Label), wxDefaultPosition, wxSize(CellWidth, -1),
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
        // Scrolls in steps of 5 pixels, rounded up so that the bottom can be reached: a height of
        // 412 gives 82 + 1 = 83 steps, 410 gives 82.
        inner->SetScrollbars(0, 5, 0, minimum.GetHeight() / 5 + (minimum.GetHeight() % 5 ? 1 : 0));
    }
    FitInside();
    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 1, wxEXPAND);
    SetSizer(outer);
    // The bar goes first, as this gives inner the size in which it then arranges the grid.
    Layout();
    inner->Layout();
    Refresh(true);
    m_Rebuilding = false;
}

void poToolBar::OnSize(wxSizeEvent& event)
{
    // Laying the new grid out may report the same size again; that needs
    // no second grid.
    if (GetClientSize() != m_BuiltSize)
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
        // Runs after the search loop has ended, so that a change of m_ToolList during Execute
        // meets no iterator or record in use.
        if (tool)
            tool->Execute(this);
        // The main frame's commands see the click while its button is still
        // protected from a rebuild.
        if (wxWindow* parent = GetParent())
            parent->GetEventHandler()->ProcessEvent(event);
    }
    // Only the outermost handler sees 0 here and asks for the waiting rebuild. CallAfter leaves it
    // to the event loop, as the button's own code still has to finish after this handler returns.
    if (m_InClick == 0 && m_RebuildPending)
        CallAfter([this] { Rebuild(); });
}

std::function<void(wxWindow* view, wxMenu& menu)> poToolBar::s_PopupMenu;

void poToolBar::OnContextMenu(wxContextMenuEvent& event)
{
    {
        // Counted like a click: UpdateIfDirty can be called while the menu is open, and the button
        // it was opened on must not be destroyed meanwhile.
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
            // The item carries the button's own id, by which OnMenu finds the record to show or
            // hide.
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
    // These ids are taken before the records are searched, so a built-in button must not use 6000
    // to 6002.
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
    poToolObject* tool = m_ContextTool;
    m_ContextTool = nullptr;
    if (!tool)
        return;
    if (g_Pool && g_Pool->Contains(tool))
    {
        // With notice, so that every list drops it; the deletion takes its
        // buttons (OnToolDeleted), and a question it has open runs nothing.
        g_Pool->Remove(tool, true, true, true);
    }
    else
    {
        // Nothing is deleted on this path, so no notice drops the records and the loop does it.
        // Unwatch follows, as it would keep the listener while a record remains.
        for (size_t i = m_ToolList.size(); i-- > 0;)
        {
            if (m_ToolList[i]->m_Tool == tool)
                m_ToolList.erase(m_ToolList.begin() + static_cast<long>(i));
        }
        Unwatch(tool);
    }
    MarkDirty();
}

void poToolBar::EditContextTool()
{
    poToolObject* tool = m_ContextTool;
    if (!tool)
        return;
    poToolWizard::RunEdit(GetParent(), tool);
    // The tool may have gone while the wizard was open.
    for (auto& record : m_ToolList)
    {
        // Until a record matches, the pointer is only compared, not followed. OnToolDeleted drops
        // the records of a deleted tool, so a match means that the tool is still there.
        if (record->m_Tool == tool)
        {
            record->m_Label = tool->GetName();
            record->m_Bitmap = ToolBitmap(tool);
        }
    }
    MarkDirty();
}

void poToolBar::AddNewTool()
{
    AddToolWithWizard(GetParent());
}

poToolObject* poToolBar::AddToolWithWizard(wxWindow* parent)
{
    poToolObject* tool = poToolWizard::RunAdd(parent);
    if (!tool)
        return nullptr;
    // The tool belongs to this method until the pool accepts it. Without a pool, or when Add
    // fails, it is deleted here and gets no button.
    if (!g_Pool || !g_Pool->Add(tool, true))
    {
        delete tool;
        return nullptr;
    }
    AddToolObject(tool);
    return tool;
}
