/*
 * Sets up a visible frame with a property grid and its undo controller, and gives tests helpers to
 * wait for the grid, read its rows and edit them. The helpers look rows up through ExpectRow,
 * which records a test failure for a missing name. The waits run the event loop, because the grid
 * does its rebuilds on a timer.
 */
#include "tests/support/luGridTestFrame.h"

#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/sizer.h>
#include <wx/timer.h>

luGridTestFrame::luGridTestFrame(const wxString& title, const wxSize& gridSize)
{
    frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, gridSize + wxSize(20, 20));
    pane = new wxPanel(frame);
    grid = new luPropertyGrid(pane, wxID_ANY, wxDefaultPosition, gridSize);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    pane->SetSizer(sizer);
    grid->SetUndoController(&undo);
    // Counted before the grid's own handler runs the tick.
    grid->Bind(
        wxEVT_TIMER,
        [ticks = m_Ticks](wxTimerEvent& event)
        {
            ++*ticks;
            event.Skip();
        },
        luID_PROPERTY_GRID_TIMER);
    frame->Show();
    luProcessPendingEvents();
}

luGridTestFrame::~luGridTestFrame()
{
    // A test may have closed the frame itself.
    if (frame)
        frame->Destroy();
    // Destroy only schedules the deletion of a top-level window. Handling it here lets assertions
    // raised during the deletion be reported below.
    luProcessPendingEvents();
    for (const wxString& message : luAssertRecorder::Messages())
        ADD_FAILURE() << "wxWidgets assertion: " << message;
}

bool luGridTestFrame::WaitForRebuild()
{
    return luRunEventLoopUntil([this] { return !grid->IsRebuildPending(); }, 2000);
}

bool luGridTestFrame::WaitForTicks(int ticks)
{
    // Counts from now: after 7 ticks, a call for 2 more waits for 9.
    const int until = *m_Ticks + ticks;
    return luRunEventLoopUntil([this, until] { return *m_Ticks >= until; }, luWaitDeadlineMs);
}

wxPGProperty* luGridTestFrame::ExpectRow(const wxString& name)
{
    wxPGProperty* row = grid->GetPropertyByName(name);
    EXPECT_NE(nullptr, row) << name;
    return row;
}

wxString luGridTestFrame::RowText(const wxString& name)
{
    wxPGProperty* row = ExpectRow(name);
    if (!row)
        return "<no row>";
    return row->IsValueUnspecified() ? wxString("<blank>") : row->GetValueAsString();
}

wxString luGridTestFrame::ShownChildren(const wxString& name)
{
    wxString names;
    wxPGProperty* row = ExpectRow(name);
    // A missing row gives an empty string, besides the failure already recorded.
    for (unsigned i = 0; row && i < row->GetChildCount(); ++i)
    {
        if (!row->Item(i)->HasFlag(wxPG_PROP_HIDDEN))
            names += (names.empty() ? "" : ",") + row->Item(i)->GetBaseName();
    }
    return names;
}

void luGridTestFrame::EditRow(const wxString& name, const wxVariant& value)
{
    wxPGProperty* row = ExpectRow(name);
    // Leaves this function when the row is missing, but not the calling test.
    ASSERT_NE(nullptr, row) << name;
    EXPECT_TRUE(grid->ChangePropertyValue(row, value)) << name;
}
