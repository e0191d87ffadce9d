#pragma once

class poMainFrame;
class wxCommandEvent;
class wxMenu;
class wxString;
class wxXmlNode;

// The Layout menu of the main frame and the window arrangement as a file:
// the default-layout file and the "CurrentLayout" section of a show.
class poLayoutCommands
{
public:
    explicit poLayoutCommands(poMainFrame& frame);

    // The "&Layout" menu; its commands are bound on the frame.
    wxMenu* BuildMenu();
    void Bind();

    // The current arrangement as a "Layout" element named "Current" under
    // the parent; and a default-layout file applied to the window.
    bool SaveCurrentLayout(wxXmlNode* parent);
    bool LoadCurrentLayoutFile(const wxString& path);
    // The "Layout" of a "CurrentLayout" element applied to the window.
    bool ApplyCurrentLayout(wxXmlNode* section);

private:
    void OnLoadDefaultLayout(wxCommandEvent& event);

    poMainFrame& m_Frame;
};
