#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/scrolwin.h>

#include <vector>

class wxButton;

// The tool-bar pane: a scrolled column of command buttons. Each button
// keeps its enabled state and two colours (shown while enabled and while
// disabled). A click is a button command event with the tool's id, which
// reaches the main frame. Changes of label or colour show after the next
// rebuild (MarkDirty, UpdateIfDirty). GUI thread.
class poToolBar : public wxScrolledWindow
{
public:
    struct Tool
    {
        int m_Id = 0;
        wxString m_Label;
        wxBitmap m_Bitmap;
        bool m_Enabled = true;
        wxColour m_EnabledColour;
        wxColour m_DisabledColour;
        wxButton* m_Button = nullptr;
    };

    poToolBar(wxWindow* parent, wxWindowID id);

    // Adds a built-in tool with its image at the position (past the end:
    // at the end).
    void AddTool(int id, const wxString& label, const wxBitmap& bitmap, bool enabled,
                 const wxColour& enabledColour, const wxColour& disabledColour, size_t position);
    void EnableTool(int id, bool enabled);
    Tool* FindTool(int id);
    bool IsToolEnabled(int id) const;
    size_t GetToolCount() const { return m_Tools.size(); }
    const Tool& GetTool(size_t index) const { return m_Tools[index]; }

    // The room every tool needs, without scrolling.
    wxSize GetFullSize() const;

    void MarkDirty() { m_Dirty = true; }
    bool IsDirty() const { return m_Dirty; }
    void UpdateIfDirty();

private:
    void Rebuild();
    void Paint(Tool& tool);

    std::vector<Tool> m_Tools;
    bool m_Dirty = false;
};
