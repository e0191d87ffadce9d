#include "common/Views/poToolBar.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/button.h>
#include <wx/sizer.h>

poToolBar::poToolBar(wxWindow* parent, wxWindowID id)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE, "ToolBar")
{
    SetDarkBackground(this);
    SetLightForeground(this);
    SetSizer(new wxBoxSizer(wxVERTICAL));
    SetScrollRate(0, 10);
}

void poToolBar::AddTool(int id, const wxString& label, const wxBitmap& bitmap, bool enabled,
                        const wxColour& enabledColour, const wxColour& disabledColour, size_t position)
{
    Tool tool;
    tool.m_Id = id;
    tool.m_Label = label;
    tool.m_Bitmap = bitmap;
    tool.m_Enabled = enabled;
    tool.m_EnabledColour = enabledColour;
    tool.m_DisabledColour = disabledColour;
    if (position > m_Tools.size())
        position = m_Tools.size();
    m_Tools.insert(m_Tools.begin() + static_cast<long>(position), tool);
    Rebuild();
}

void poToolBar::EnableTool(int id, bool enabled)
{
    Tool* tool = FindTool(id);
    if (!tool)
        return;
    tool->m_Enabled = enabled;
    Paint(*tool);
}

poToolBar::Tool* poToolBar::FindTool(int id)
{
    for (Tool& tool : m_Tools)
    {
        if (tool.m_Id == id)
            return &tool;
    }
    return nullptr;
}

bool poToolBar::IsToolEnabled(int id) const
{
    for (const Tool& tool : m_Tools)
    {
        if (tool.m_Id == id)
            return tool.m_Enabled;
    }
    return false;
}

wxSize poToolBar::GetFullSize() const
{
    return GetSizer()->CalcMin();
}

void poToolBar::UpdateIfDirty()
{
    if (!m_Dirty)
        return;
    m_Dirty = false;
    Rebuild();
}

void poToolBar::Paint(Tool& tool)
{
    wxButton* button = tool.m_Button;
    if (!button)
        return;
    // The main timer asks every second: only what differs is handed to the
    // toolkit, which lays out and repaints a button whose label is set even
    // to the same text.
    if (button->GetLabel() != tool.m_Label)
        button->SetLabel(tool.m_Label);
    if (button->IsThisEnabled() != tool.m_Enabled)
        button->Enable(tool.m_Enabled);
    const wxColour& background = tool.m_Enabled ? tool.m_EnabledColour : tool.m_DisabledColour;
    if (button->GetBackgroundColour() != background)
        button->SetBackgroundColour(background);
    // A disabled tool whose colour does not tell its state has its label
    // dimmed, so that it does not look like one that works.
    const bool dimmed = !tool.m_Enabled && tool.m_DisabledColour == tool.m_EnabledColour;
    const wxColour foreground = dimmed ? wxColour(100, 100, 100) : *wxBLACK;
    if (button->GetForegroundColour() != foreground)
        button->SetForegroundColour(foreground);
}

void poToolBar::Rebuild()
{
    wxSizer* sizer = GetSizer();
    sizer->Clear(true);
    for (Tool& tool : m_Tools)
    {
        tool.m_Button = new wxButton(this, tool.m_Id, tool.m_Label);
        if (tool.m_Bitmap.IsOk())
        {
            tool.m_Button->SetBitmap(tool.m_Bitmap);
            tool.m_Button->SetBitmapPosition(wxLEFT);
        }
        Paint(tool);
        sizer->Add(tool.m_Button, 0, wxEXPAND | wxALL, 2);
    }
    FitInside();
    Layout();
}
