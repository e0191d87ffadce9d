#pragma once

class poLayout;
class poMainFrame;
class wxCommandEvent;
class wxMenu;
class wxString;
class wxXmlNode;

// The Layout menu of the main frame and the window arrangement as a file:
// the default-layout file and the "CurrentLayout" section of a show. It
// installs the layouts' services (capturing and applying the frame's
// arrangement) while it lives.
class poLayoutCommands
{
public:
    explicit poLayoutCommands(poMainFrame& frame);
    ~poLayoutCommands();

    // The "&Layout" menu; its commands are bound on the frame.
    wxMenu* BuildMenu();
    void Bind();

    // The current arrangement (tab panels with their views, panes, the
    // window's place, hidden tools) as a "Layout" element named "Current"
    // under the parent; and a default-layout file applied to the window (a
    // file that cannot be read changes nothing, without a word).
    bool SaveCurrentLayout(wxXmlNode* parent);
    bool LoadCurrentLayoutFile(const wxString& path);
    // The "Layout" of a "CurrentLayout" element applied to the window.
    bool ApplyCurrentLayout(wxXmlNode* section);

    // Ctrl+digit: the pool's first layout with that shortcut applied, or
    // captured again; nothing when none has it. True when one was found.
    bool LoadLayout(int shortcut);
    bool UpdateLayout(int shortcut);

private:
    void OnLoadDefaultLayout(wxCommandEvent& event);
    void OnSaveLayout(wxCommandEvent& event);
    void OnLoadLayout(wxCommandEvent& event);
    void OnUpdateLayout(wxCommandEvent& event);
    // Applies a layout and fits the tool pane to the tools it shows.
    bool Apply(const poLayout& layout);

    poMainFrame& m_Frame;
};
