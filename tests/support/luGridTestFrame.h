#pragma once

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "tests/Library/PropertyGridBaseClasses/luAssertRecorder.h"

#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>

// A shown frame whose panel one property grid fills, with the undo
// controller the grid works with; for a test fixture to derive from. The
// wxWidgets assertions raised while it lives fail the test when the frame
// goes. A fixture whose objects name the grid or the undo controller frees
// them in its own destructor, which runs before this one.
struct luGridTestFrame
{
    luGridTestFrame(const wxString& title, const wxSize& gridSize);
    virtual ~luGridTestFrame();

    luGridTestFrame(const luGridTestFrame&) = delete;
    luGridTestFrame& operator=(const luGridTestFrame&) = delete;

    // Waits (at most two seconds) until the grid shows the selection.
    bool WaitForRebuild();
    // Waits until the grid's refresh timer has ticked that many times
    // more: what a tick does (a rebuild, or the rows refreshed while one
    // is edited) has had its turn, and what was pending since is handled.
    bool WaitForTicks(int ticks);
    // The row of that full name; a missing one fails the test.
    wxPGProperty* ExpectRow(const wxString& name);
    // The row's text, "<blank>" where the selected objects differ.
    wxString RowText(const wxString& name);
    // The base names of the row's children that are shown, in order,
    // separated by commas.
    wxString ShownChildren(const wxString& name);
    // An edit as the user makes it: the grid takes the value and sends its
    // change event.
    void EditRow(const wxString& name, const wxVariant& value);

    luAssertRecorder asserts;
    luUndoController undo;
    wxFrame* frame = nullptr;
    wxPanel* pane = nullptr;
    luPropertyGrid* grid = nullptr;

private:
    // The grid's ticks so far; shared with the grid's handler, which may
    // outlive the fixture until the frame is deleted.
    std::shared_ptr<int> m_Ticks = std::make_shared<int>(0);
};
