#pragma once

#include "common/Views/poToolButton.h"

#include <wx/dynarray.h>
#include <wx/scrolwin.h>

#include <functional>
#include <memory>
#include <vector>

class wxContextMenuEvent;
class wxMenu;

// The tool-bar pane: a scrolled grid of big buttons, each an image with a
// caption below it. The built-in commands come first (a click is a button
// command event with their id, which reaches the main frame), then one
// button per user tool of the show (a click runs the tool). The context
// menu adds, edits and deletes user tools and shows or hides each built-in
// button. The grid is rebuilt at once when the pane is resized and, after
// any other change, at the next UpdateIfDirty (the main timer's second).
// GUI thread.
class poToolBar : public wxScrolledWindow
{
public:
    // Kept for the callers that name a record the older way.
    using Tool = poToolButton;

    enum
    {
        ID_DELETE_TOOL = 6000,
        ID_EDIT_TOOL = 6001,
        ID_ADD_TOOL = 6002,
    };

    // An empty window, not yet created.
    poToolBar();
    poToolBar(wxWindow* parent, wxWindowID id);
    ~poToolBar() override;

    // Appends a built-in button (shown, no tool); number is what a layout
    // stores while it is hidden.
    void AddTool(int id, const wxString& label, const wxBitmap& bitmap, bool enabled,
                 const wxColour& enabledColour, const wxColour& disabledColour, int number);
    // Appends a button for a user tool of the pool (not owned).
    void AddToolObject(poToolObject* tool);
    // Drops the buttons of user tools, leaving the built-in ones; the tools
    // are left to their pool.
    void RemoveToolObjects();

    // Stores the state and, when the button is in the grid, shows it.
    void EnableTool(int id, bool enabled);
    poToolButton* FindTool(int id);
    bool IsToolEnabled(int id) const;
    size_t GetToolCount() const { return m_ToolList.size(); }
    const poToolButton& GetTool(size_t index) const { return *m_ToolList[index]; }
    // The button of a tool, or none.
    poToolButton* FindToolObject(const poToolObject* tool);

    // The numbers of the hidden built-in buttons, in button order.
    wxArrayInt GetHiddenTools() const;
    // Hides every built-in button of that number; the caller marks the bar
    // dirty.
    void HideTool(int number);
    void ShowAllBuiltInTools();

    // The room the shown built-in buttons need in the bar's two columns,
    // without scrolling; the buttons of user tools scroll below them.
    wxSize GetFullSize() const;

    void MarkDirty() { m_Dirty = true; }
    bool IsDirty() const { return m_Dirty; }
    void UpdateIfDirty();

    // Runs the tool wizard for a new tool; on OK the tool joins the pool
    // (with notice) and gets a button. The tool, or none.
    poToolObject* AddToolWithWizard(wxWindow* parent);
    // Makes the show file's "Tools" reader (opening a show, importing its
    // tools) give every tool read a button of this bar, until the bar goes.
    void RegisterToolsReader();

    // The number of columns a bar of that width shows.
    static int ColumnsForWidth(int width);
    // Builds the grid from the records now.
    void Rebuild();
    // The tool under the last context menu, or none.
    poToolObject* GetContextTool() const { return m_ContextTool; }
    // The image of a user tool's button ("Bitmap", image 0 when out of
    // range).
    static wxBitmap ToolBitmap(const poToolObject* tool);

    // When set, shows the context menu instead of the toolkit's popup
    // (tests answer it).
    static std::function<void(wxWindow* view, wxMenu& menu)> s_PopupMenu;

private:
    void OnSize(wxSizeEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenu(wxCommandEvent& event);
    void DeleteContextTool();
    void EditContextTool();
    void AddNewTool();
    void Paint(poToolButton& record);

    void Watch(poToolObject* tool);
    void Unwatch(poToolObject* tool);
    // A tool of a button was deleted: its buttons go.
    void OnToolDeleted(wxObject* tool);
    // A property of a tool of a button changed: its caption and image follow.
    void OnToolChanged(wxObject* tool);

    class Listener;

    std::vector<std::unique_ptr<poToolButton>> m_ToolList;
    std::unique_ptr<Listener> m_Listener;
    bool m_ReaderRegistered = false;
    poToolObject* m_ContextTool = nullptr;
    bool m_Dirty = false;
    // Set while a button's click is handled: a rebuild then waits until the
    // handler has returned, so that the button is not destroyed under it.
    int m_InClick = 0;
    bool m_RebuildPending = false;
    bool m_Rebuilding = false;
    // The client size of the last grid.
    wxSize m_BuiltSize;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poToolBar);
};
