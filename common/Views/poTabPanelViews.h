#pragma once

#include <wx/cursor.h>
#include <wx/string.h>

class luPool;
class poFilterList;
class poTabInfo;
class wxWindow;

// What a tab panel does with its views, by their kind: the lists, plan
// views, fixture views and universe views are told apart by their class
// name, which is also the Type of a tab record. GUI thread.
class poTabPanelViews
{
public:
    // The view a record describes, made as a child of parent over the pool
    // (lists also over g_PropertyGrid); null for any other Type.
    static wxWindow* CreateView(wxWindow* parent, const poTabInfo& info, luPool* pool);
    // Type from the view's class name, the rest from the view itself.
    static void GetTabInfo(wxWindow* view, poTabInfo& info);
    // A list, plan or fixture view lets go of its pool; others are left
    // alone.
    static void DetachPool(wxWindow* view);
    // The filter of a list, plan or fixture view; false for other views.
    static bool GetFilter(wxWindow* view, wxString& filter);
    static void SetFilter(wxWindow* view, const wxString& filter);
    // Selects the objects of every row of the list.
    static void SelectAll(poFilterList* list);
    // Runs the tab wizard over parent; the view it made (a child of
    // parent), or null when cancelled or when the answers name no view.
    static wxWindow* RunWizard(wxWindow* parent);
    // The cursor shown over tab panels while a tab is dragged.
    static const wxCursor& GetDragCursor();
};
