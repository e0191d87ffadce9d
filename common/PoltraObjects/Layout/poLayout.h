#pragma once

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "common/PoltraObjects/Layout/poTabPanelInfo.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class wxAuiManager;
class wxMenu;
class wxWindow;
class wxXmlDocument;
class wxXmlNode;

// The panel records of a layout, in the order they were captured, owned.
typedef std::vector<std::unique_ptr<poTabPanelInfo>> poTabPanelInfoList;

// A saved arrangement of the main window, a show object of the type
// "Layout": the frame manager's perspective, one record per tab panel with
// its tabs (the centre panel "0" also holding the main window's place and
// size), the built-in tools the tool bar hid, a name and an optional
// Ctrl+digit shortcut. The layout is data only: the windows capture into
// it and apply it. Saved in the show file's "Layouts" section, and as the
// layout "Current" in its "CurrentLayout" section and the default-layout
// file.
//
// Reading a layout never touches the tool bar: its hidden tools take
// effect only when the layout is applied. Capturing and applying touch
// windows: they are services the window room installs (poLayoutHooks); a
// layout without a frame manager, or without those services, neither
// captures nor applies. GUI thread only.
class poLayout : public luObjectWithProperties
{
public:
    // The commands of the layout's context menu.
    enum
    {
        poID_LAYOUT_LOAD = 6099,
        poID_LAYOUT_UPDATE = 6100,
    };

    // The element name and the "Description" queries pick layouts by.
    static const char* const kType;
    // The tool numbers a layout may hide: the tool bar's built-in tools.
    static constexpr int kBuiltInToolCount = 8;
    // Shortcut value of a layout without one.
    static constexpr int kNoShortcut = -1;

    poLayout();
    explicit poLayout(const wxString& name);
    // A layout of the frame manager's window, named as given, that captures
    // the arrangement at once.
    poLayout(wxAuiManager* frameManager, const wxString& name);
    ~poLayout() override;

    // Appends the records of the window's arrangement (existing records
    // stay); nothing without a frame manager.
    void Capture();
    // Arranges the frame manager's window as recorded. False, with nothing
    // changed, without a manager or without panel records.
    bool Apply(wxAuiManager* frameManager);
    // Forgets the records and captures the arrangement again; nothing
    // without a frame manager.
    void Update();
    wxAuiManager* GetFrameManager() const { return m_FrameManager; }
    void SetFrameManager(wxAuiManager* frameManager) { m_FrameManager = frameManager; }

    // "Load Layout" and "Update Layout".
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenuCommand(wxCommandEvent& command, wxWindow* window) override;

    wxString GetName() const { return m_Name.GetValue(); }
    void SetName(const wxString& name) { m_Name.SetValue(name); }
    // -1 (none) or the digit of its Ctrl+digit shortcut.
    int GetShortcut() const { return m_Shortcut.GetValue(); }
    // A value outside -1 to 9 gives no shortcut.
    void SetShortcut(int shortcut);

    // Copies name, shortcut, perspective, panel records and hidden tools.
    void CopyFrom(luObjectWithProperties* source) override;
    luObjectWithProperties* CreateEmpty() override;

    // Appends a copy of the panel record.
    void AddTabPanel(const poTabPanelInfo& panel);
    // Forgets every panel record, the perspective and the hidden tools
    // (before capturing again).
    void Clear();
    // Hidden built-in tools in the tool bar's order; numbers outside 0 to
    // 7 and repeats are left out.
    void SetHiddenTools(const std::vector<int>& tools);
    const std::vector<int>& GetHiddenTools() const { return m_HiddenTools; }

    // After "Generic": one "TabbedPanel" per record, the last record
    // first; "Perspective"; and, when tools are hidden, "Toolbar" with
    // one "HiddenTool" per tool, the last first.
    void SaveExtraToXml(wxXmlNode* objectElement) override;
    // Reads the children written above; the panels and hidden tools come
    // back in the order they had when written. A missing perspective
    // reads "None.." (which the frame manager refuses). Other children are
    // skipped.
    void LoadExtraFromXml(wxXmlNode* objectElement) override;

    // The pool's first layout (pool order) with that shortcut; null when
    // none has it or the shortcut is -1.
    static poLayout* FindByShortcut(int shortcut);
    // The choices for a new layout's shortcut: "No shortcut" (-1), then
    // "Ctrl + d" for each digit d no layout of the pool holds.
    static void FreeShortcutChoices(wxArrayString* labels, std::vector<int>* values);

    // Every "Layout" child of the show file's "Layouts" section, in file
    // order, read into a new layout of the main window's frame manager (when
    // the window room names one) and added to the pool without notice;
    // returns how many were added. Other children are skipped.
    static int LoadLayoutsFromXml(wxXmlNode* section);
    // The "Layout" children of a "CurrentLayout" element, read into new
    // layouts that the caller owns.
    static std::vector<std::unique_ptr<poLayout>> ReadLayouts(const wxXmlNode* section);

    // The default-layout file: the root "Poltra" with "version" "4.0" and
    // one "CurrentLayout" holding the layout, renamed "Current".
    static void BuildCurrentLayoutFile(wxXmlDocument* document, const poLayout& current);
    // The layouts of a default-layout file (of its first "CurrentLayout").
    // False, with *layouts empty, when the file is missing, unreadable,
    // not XML, has another root or version, or no "CurrentLayout"; *reason
    // (when given) then says which, for a trace: the user is not asked.
    static bool ReadCurrentLayoutFile(const wxString& path, std::vector<std::unique_ptr<poLayout>>* layouts,
                                      wxString* reason = nullptr);
    static bool ReadCurrentLayoutDocument(const wxXmlDocument& document,
                                          std::vector<std::unique_ptr<poLayout>>* layouts,
                                          wxString* reason = nullptr);

    // The panel records, in captured order.
    poTabPanelInfoList m_TabPanels;
    // The frame manager's saved perspective ("layout2|...").
    wxString m_Perspective;

private:
    void BuildProperties(const wxString& name);

    std::vector<int> m_HiddenTools;
    // Not owned: the main window's, which outlives the show's objects.
    wxAuiManager* m_FrameManager = nullptr;
    luCategoryProperty m_GenericCategory;
    luStringProperty m_Name;
    luStringProperty m_Description;
    luEnumProperty m_Shortcut;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poLayout);
};
