#pragma once

#include "Library/Hooks/luHook.h"

#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>

#include <unordered_set>
#include <vector>

class luObjectWithProperties;
class luProperty;
class luUndoController;

// The shown objects of a grid, in the order they were added; not owned.
typedef std::vector<luObjectWithProperties*> luObjectList;

// The id of the grid's refresh timer.
enum
{
    luID_PROPERTY_GRID_TIMER = 6000,
};

// The editor of objects with properties: shows the properties of the
// selected objects (the common ones when several are shown, "<..>" where
// their values differ) and applies edits to all of them, with confirmation
// and undo where the property asks for it.
//
// Notices from the shown objects only mark the grid; a 100 ms timer does the
// rebuilding, so a burst of notices costs one rebuild.
class luPropertyGrid : public wxPropertyGrid
{
public:
    luPropertyGrid();
    luPropertyGrid(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxPG_DEFAULT_STYLE,
                   const wxString& name = wxASCII_STR(wxPropertyGridNameStr));
    ~luPropertyGrid() override;

    // Shows the object too (once) and listens to its notices.
    virtual void AddObject(luObjectWithProperties* object);
    // With removeReference the grid also leaves the object's handler list,
    // shown or not. True when the object was shown.
    virtual bool RemoveObject(luObjectWithProperties* object, bool removeReference);

    // An object in its destructor leaves the grid and its handler list: an
    // edit of it is dropped, and none of its properties is asked for.
    void RemoveDestroyedObject(luObjectWithProperties* object);

    void GetObjects(luObjectList& list) const;
    const luObjectList& GetShownObjects() const { return m_Objects; }
    // Removes every item and forgets the shown objects.
    void ClearObjects();

    // Rebuild the items at once: from one object, or from the common
    // properties of all shown objects.
    void ShowObject(luObjectWithProperties* object);
    void ShowObjects();
    // Brings the items up to date with one object at once.
    void UpdateValues(luObjectWithProperties* object);
    // Brings every item's value and flags up to what the shown objects
    // hold now (compared, not taken from the properties' changed marks,
    // which a value put back by undo or set by other code may not carry),
    // and draws the grid once.
    void RefreshChangedValues();

    // The program's pane look: every row in the pane's dark grey with
    // light text, only the selected row in the selection's blue, and
    // read-only text that stays readable on both.
    void ApplyPaneLook();

    luUndoController* GetUndoController() const { return m_UndoController; }
    void SetUndoController(luUndoController* controller) { m_UndoController = controller; }
    bool GetRefreshOnlyWhenShown() const { return m_RefreshOnlyWhenShown; }
    void SetRefreshOnlyWhenShown(bool onlyWhenShown) { m_RefreshOnlyWhenShown = onlyWhenShown; }
    bool IsRebuildPending() const { return m_RebuildPending; }
    // More shown objects than this: a change of an object's rows (not of
    // the selection) rebuilds the items at the next tick only when the
    // last rebuild is kLayoutTicksWhenMany ticks old, and otherwise once it
    // is, so that hundreds of selected objects a peer keeps changing
    // rebuild the grid at most every two seconds. The values are written
    // at every tick whatever the number of objects.
    static constexpr size_t kManyObjects = 64;
    static constexpr int kLayoutTicksWhenMany = 20;
    // The timer that rebuilds and refreshes the items runs: while objects
    // are shown or a rebuild is pending.
    bool IsWatching() const { return m_RefreshTimer.IsRunning(); }
    bool IsApplyingEdit() const { return m_ApplyingEdit; }
    // The row the user is editing: the selected row while its editor holds
    // a text the user changed and the grid has not taken yet. Null when
    // there is none; an editor that merely has the keyboard is no edit.
    // Received data never takes that row, its text or its caret away: a
    // rebuild waits until the edit ends, and the values of the other rows
    // are written meanwhile.
    wxPGProperty* GetEditedItem() const;

    // False from a change of the shown objects to the next rebuild: the
    // items belong to the objects shown before, which may be gone, so rows
    // that call back into their property (button rows) must not do so, and
    // no edit of them reaches the objects shown now.
    bool AreItemsCurrent() const { return !m_ItemsStale; }

    // Told, with a line for the technician, when the value typed into a row
    // is not one its property takes (out of its range) and the row shows
    // what the objects hold instead, or when a typed text is not taken
    // because the shown objects changed while it was being typed.
    static luHook<void(const wxString& message)> s_ValueRefused;

    // Objects keep a pointer to the grid that shows them; they ask here
    // before they call it, so a grid destroyed first is never reached.
    static bool IsAlive(const luPropertyGrid* grid);

protected:
    void OnPropertyGridChanged(wxPropertyGridEvent& event);
    void OnItemExpanded(wxPropertyGridEvent& event);
    void OnItemCollapsed(wxPropertyGridEvent& event);
    virtual void OnObjectDeleted(wxCommandEvent& event);
    void OnObjectPropertyChanged(wxCommandEvent& event);
    virtual void OnTimer(wxTimerEvent& event);

    // Drops a shown object that is being destroyed, without touching its
    // handler list.
    void ForgetObject(wxObject* object);
    bool IsObjectShown(const luObjectWithProperties* object) const;
    // The objects an edit of the items reaches: the shown ones, or while the
    // items are out of date those they were built for that are still shown.
    luObjectList EditedObjects() const;
    // Whether the item is still in the grid (compares pointers only).
    bool HoldsItem(const wxPGProperty* item) const;

    luObjectList m_Objects;
    // The same objects, for asking whether one is shown without a search
    // (a selection of thousands adds them one by one).
    std::unordered_set<const luObjectWithProperties*> m_ShownSet;
    luUndoController* m_UndoController = nullptr;
    bool m_RefreshOnlyWhenShown = false;
    bool m_RebuildPending = true;
    // A change of rows noted with many objects shown, waiting for the last
    // rebuild to be kLayoutTicksWhenMany ticks old; the ticks since that
    // rebuild (counted up to there).
    bool m_LayoutRebuildPending = false;
    int m_TicksSinceRebuild = kLayoutTicksWhenMany;
    bool m_ApplyingEdit = false;
    wxTimer m_RefreshTimer;
    // The grid watches its objects on its timer (the full constructor).
    bool m_RefreshEnabled = false;
    wxString m_EditableState;
    bool m_ItemsStale = false;
    // The objects the items were built for. While the items are out of
    // date an edit of them reaches only those of these objects that are
    // still shown.
    luObjectList m_ItemObjects;
    // A refresh passed over the row being edited: once the edit ends, the
    // row is compared with the objects again.
    bool m_EditedRowBehind = false;

    // Marks the items for a rebuild on the next timer event and wakes the
    // timer.
    void RequestRebuild();
    // The one place where an edit ends before the shown objects change, so
    // that a value typed for some objects never reaches others: a text the
    // user changed is taken for the objects shown now, as leaving the row
    // does, unless take is false (an object is being destroyed) or the row
    // asks before it changes (a question raised by a click elsewhere would
    // be a surprise); then the text is put back. Either way
    // the items are out of date afterwards and the next tick rebuilds them.
    void EndEditBeforeObjectsChange(bool take = true);

private:
    void Register();
    // Puts the editor's text back to its row's value.
    void DropEditorText();
    // The open editor's text; empty where it has none.
    wxString EditorText() const;
    // Whether the editor's text is one the row's character rules take.
    bool TextPassesRules(wxPGProperty* row) const;
    // Tab and Shift+Tab in an editor take its text and open the next or the
    // previous row that can be edited.
    void OnCharHook(wxKeyEvent& event);
    // A press anywhere in the grid (a row's label too) gives it the keyboard.
    void OnLeftDown(wxMouseEvent& event);
    // The open editor stays on its row when the grid's size changes.
    void OnSize(wxSizeEvent& event);
    // Whether the keyboard is with the grid or one of its editors.
    bool HasKeyboard() const;
    // What a rebuild of the same objects keeps: the selected row, and the
    // keyboard where it was.
    struct KeptSelection
    {
        wxString row;
        bool hadKeyboard = false;
        bool editorHadKeyboard = false;
    };
    KeptSelection m_Kept;
    void SetExpandedState(wxPropertyGridEvent& event, bool expanded);
    // Creates the item of one property and applies its flags; null when the
    // property makes no item.
    wxPGProperty* AddItem(luProperty* property);
    // Has the object compare the child rows of the item that its property
    // matched with its values.
    void UpdateChildItems(luObjectWithProperties* object, luProperty* property, wxPGProperty* item);
    // Common start and end of a rebuild; BeginRebuild is false when the
    // rebuild is skipped.
    bool BeginRebuild(bool& wasShown);
    void EndRebuild(bool wasShown);
    // Writes the common value of the shown objects (the reference's) into
    // the item, with its read-only and hidden flags; true when what the
    // item shows changed.
    bool ShowCommonValue(wxPGProperty* item, luProperty* reference);
    // Whether the item is the edited row, one of its parents or children.
    static bool TouchesEditedItem(const wxPGProperty* item, const wxPGProperty* edited);

    wxDECLARE_DYNAMIC_CLASS(luPropertyGrid);
    wxDECLARE_EVENT_TABLE();
};
