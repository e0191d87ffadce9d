#include "Platform/luIdleEventFilter.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/aui/floatpane.h>
#include <wx/combo.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

// The filter changes the idle mode of the whole test program: each test of
// this suite runs in a process of its own.
namespace
{
struct IdleCounter
{
    int m_Count = 0;
    void OnIdle(wxIdleEvent& event)
    {
        ++m_Count;
        event.Skip();
    }
};
} // namespace

TEST(luIdleEventFilterAlone, OnlyWindowsThatActOnIdleEventsGetThem)
{
    luIdleEventFilter::Install();
    luIdleEventFilter::Install(); // a second call adds no second filter

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Idle", wxPoint(40, 40), wxSize(480, 320));
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxPanel* plain = new wxPanel(frame);
    wxPropertyGrid* grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 120));
    wxComboCtrl* combo = new wxComboCtrl(frame, wxID_ANY);
    wxPanel* asking = new wxPanel(frame);
    asking->SetExtraStyle(asking->GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    for (wxWindow* window : {static_cast<wxWindow*>(plain), static_cast<wxWindow*>(grid),
                             static_cast<wxWindow*>(combo), static_cast<wxWindow*>(asking)})
        sizer->Add(window, 1, wxEXPAND);
    frame->SetSizer(sizer);

    IdleCounter plainIdle, gridIdle, comboIdle, askingIdle;
    plain->Bind(wxEVT_IDLE, &IdleCounter::OnIdle, &plainIdle);
    grid->Bind(wxEVT_IDLE, &IdleCounter::OnIdle, &gridIdle);
    combo->Bind(wxEVT_IDLE, &IdleCounter::OnIdle, &comboIdle);
    asking->Bind(wxEVT_IDLE, &IdleCounter::OnIdle, &askingIdle);

    frame->Show();
    ASSERT_TRUE(luRunEventLoopUntil([&] { return gridIdle.m_Count > 0 && askingIdle.m_Count > 0; }, 3000));
    luRunEventLoopFor(50);

    // The property grid and the combo box were marked when they were made
    // real; the plain panel was not, and gets no idle event.
    EXPECT_TRUE(grid->HasExtraStyle(wxWS_EX_PROCESS_IDLE));
    EXPECT_TRUE(combo->HasExtraStyle(wxWS_EX_PROCESS_IDLE));
    EXPECT_FALSE(plain->HasExtraStyle(wxWS_EX_PROCESS_IDLE));
    EXPECT_GT(comboIdle.m_Count, 0);
    EXPECT_EQ(0, plainIdle.m_Count);

    frame->Destroy();
    luProcessPendingEvents();
}

TEST(luIdleEventFilterAlone, KnowsTheToolkitClassesThatNeedIdleEvents)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Idle");
    wxAuiManager manager(frame);
    wxPanel* pane = new wxPanel(frame);
    // A program's own property grid is one by its base class.
    luPropertyGrid* grid = new luPropertyGrid(frame, wxID_ANY);
    wxAuiFloatingFrame* floating = new wxAuiFloatingFrame(frame, &manager, wxAuiPaneInfo().Name("p"));

    EXPECT_TRUE(luIdleEventFilter::NeedsIdleEvents(grid));
    EXPECT_TRUE(luIdleEventFilter::NeedsIdleEvents(floating));
    EXPECT_FALSE(luIdleEventFilter::NeedsIdleEvents(pane));
    EXPECT_FALSE(luIdleEventFilter::NeedsIdleEvents(frame));
    EXPECT_FALSE(luIdleEventFilter::NeedsIdleEvents(nullptr));

    floating->Destroy();
    manager.UnInit();
    frame->Destroy();
    luProcessPendingEvents();
}
