/*
 * Follows a button press from a row of the property grid to the property that owns the row. A
 * port-like property hangs two button rows below its own item and records what reaches its
 * OnEvent; the tests send events to the editor controls or straight to the rows and then read that
 * record. The grid builds its rows later, from the event loop, so the fixture runs the loop until
 * no rebuild is pending before a test looks for a row. Rows without an owner and rows whose object
 * has gone are covered too.
 */
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/poButtonEnumProperty.h"
#include "Library/PropertyGridBaseClasses/poButtonProperty.h"
#include "tests/Library/PropertyGridBaseClasses/luAssertRecorder.h"
#include "tests/support/luGridTestObject.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/propgrid/editors.h>
#include <wx/sizer.h>

#include <memory>
#include <vector>

namespace
{
// The wxWidgets assertions recorded so far, one per line.
wxString AssertMessages()
{
    // Joined into one text so that a failing comparison prints the messages themselves, not just
    // their number.
    wxString all;
    for (const wxString& message : luAssertRecorder::Messages())
        all += message + "\n";
    return all;
}
// Kept outside the property so that it can still be read when the object and its port are gone.
// The fixture sets it back to 0 for each test.
int s_PortEvents = 0;

// A port-like property: its grid item carries a "Softpatch" button row and
// a "Dual Custom" button row, and it counts what reaches its OnEvent.
class PortProperty : public luGridTestProperty
{
public:
    PortProperty() : luGridTestProperty("Port 1", "Output") {}
    // Keeps the type of the event instead of the event, which is only valid while it is being
    // handled. The pointers serve for comparison.
    struct Call
    {
        luPropertyGrid* m_Grid;
        wxWindow* m_Control;
        wxEventType m_Type;
    };
    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override
    {
        wxPGProperty* item = luGridTestProperty::AddPropertyToPropertyGrid(grid);
        if (grid)
        {
            // The grid takes over the new rows, and "this" becomes the owner they forward to. The
            // label comes first, then the name used for look-up, so "Dual Custom" is found as
            // "Dual_Custom".
            grid->AppendIn(item, new poButtonProperty(this, "Softpatch", "Softpatch"));
            grid->AppendIn(item, new poButtonEnumProperty(this, "Dual Custom", "Dual_Custom"));
        }
        return item;
    }
    bool OnEvent(luPropertyGrid* grid, wxWindow* control, wxEvent& event) override
    {
        m_Calls.push_back(Call{grid, control, event.GetEventType()});
        ++s_PortEvents;
        // The row answers true whatever the owner says.
        return false;
    }
    std::vector<Call> m_Calls;
};

struct ButtonFixture : ::testing::Test
{
    ButtonFixture()
    {
        s_PortEvents = 0;
        frame = new wxFrame(nullptr, wxID_ANY, "Buttons", wxDefaultPosition, wxSize(400, 300));
        grid = new luPropertyGrid(frame, wxID_ANY);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grid, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        object.reset(new luGridTestObject(grid));
        port = object->Adopt(new PortProperty);
        // Selecting the object only asks for its rows; they are there once the rebuild has run,
        // hence the wait below. EXPECT is used because a googletest ASSERT cannot stand in a
        // constructor.
        object->SetSelected(true, false, 0);
        luProcessPendingEvents();
        EXPECT_TRUE(luRunEventLoopUntil([this] { return !grid->IsRebuildPending(); }, 2000));
    }
    // The object goes first, while the grid it was made with still exists. Destroying a frame is
    // deferred by wxWidgets, so pending events are processed before the assertions are read; that
    // way those raised during the teardown count too.
    ~ButtonFixture() override
    {
        object.reset();
        frame->Destroy();
        luProcessPendingEvents();
        EXPECT_EQ(AssertMessages(), "");
    }
    // Child rows are found by their full name, parent and child joined by a dot, as in "Port
    // 1.Softpatch". The result is null when there is no such row.
    wxPGProperty* Row(const char* child) { return grid->GetPropertyByName(wxString("Port 1.") + child); }

    // As a member it is ready before the constructor body runs, so assertions raised while the
    // windows are built are recorded as well.
    luAssertRecorder asserts;
    wxFrame* frame = nullptr;
    luPropertyGrid* grid = nullptr;
    std::unique_ptr<luGridTestObject> object;
    PortProperty* port = nullptr;
};
} // namespace

TEST_F(ButtonFixture, RowsUseTheEditorWithAButton)
{
    for (const char* child : {"Softpatch", "Dual_Custom"})
    {
        wxPGProperty* row = Row(child);
        ASSERT_NE(row, nullptr) << child;
        EXPECT_EQ(row->GetEditorClass(), wxPGEditor_TextCtrlAndButton) << child;
    }
    poButtonProperty* softpatch = wxDynamicCast(Row("Softpatch"), poButtonProperty);
    ASSERT_NE(softpatch, nullptr);
    EXPECT_EQ(softpatch->GetOwnerProperty(), port);
    EXPECT_EQ(softpatch->GetLabel(), "Softpatch");
    EXPECT_TRUE(softpatch->GetValueAsString().empty());
    poButtonEnumProperty* dual = wxDynamicCast(Row("Dual_Custom"), poButtonEnumProperty);
    ASSERT_NE(dual, nullptr);
    EXPECT_EQ(dual->GetOwnerProperty(), port);
    // The row has the enum type but offers no choices; its button is what it is there for.
    EXPECT_EQ(dual->GetChoices().GetCount(), 0u);
}

TEST_F(ButtonFixture, PressingTheButtonReachesTheOwnerOnceTypingDoesNot)
{
    for (const char* child : {"Softpatch", "Dual_Custom"})
    {
        port->m_Calls.clear();
        wxPGProperty* row = Row(child);
        ASSERT_NE(row, nullptr) << child;
        // The text field and its button exist only for the selected row, so the row must be
        // selected before the controls are fetched.
        ASSERT_TRUE(grid->SelectProperty(row, true)) << child;
        luProcessPendingEvents();
        wxWindow* text = grid->GetEditorControl();
        wxWindow* button = grid->GetEditorControlSecondary();
        ASSERT_NE(text, nullptr) << child;
        ASSERT_NE(button, nullptr) << child;

        // The events are made by hand but carry the id and the object of the real control and go
        // through its event handler, so they reach the grid the way a user's input does.
        wxCommandEvent typed(wxEVT_TEXT, text->GetId());
        typed.SetEventObject(text);
        typed.SetString("typed");
        text->GetEventHandler()->ProcessEvent(typed);
        luProcessPendingEvents();
        EXPECT_TRUE(port->m_Calls.empty()) << child;

        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        luProcessPendingEvents();
        ASSERT_EQ(port->m_Calls.size(), 1u) << child;
        EXPECT_EQ(port->m_Calls[0].m_Grid, grid) << child;
        EXPECT_EQ(port->m_Calls[0].m_Type, wxEVT_BUTTON) << child;
        // Closes this editor before the next row opens its own.
        grid->ClearSelection(false);
    }
}

TEST_F(ButtonFixture, RowsAnswerTrueAndForwardOnlyClicks)
{
    struct Case
    {
        wxEventType type;
        // The number of calls the owner must see for one event of this type.
        size_t forwarded;
    };
    const Case kCases[] = {
        {wxEVT_BUTTON, 1},
        {wxEVT_TEXT, 0},
        {wxEVT_TEXT_ENTER, 0},
    };
    // Any window will do, since the test only checks that the same pointer arrives at the owner.
    wxWindow* control = frame;
    for (const char* child : {"Softpatch", "Dual_Custom"})
    {
        wxPGProperty* row = Row(child);
        ASSERT_NE(row, nullptr);
        for (const Case& c : kCases)
        {
            port->m_Calls.clear();
            wxCommandEvent event(c.type, wxID_ANY);
            // Calls the row directly, without the grid's own event routing. The owner answers
            // false, so a true here must come from the row.
            EXPECT_TRUE(row->OnEvent(grid, control, event)) << child;
            ASSERT_EQ(port->m_Calls.size(), c.forwarded) << child;
            if (c.forwarded)
            {
                EXPECT_EQ(port->m_Calls[0].m_Grid, grid);
                EXPECT_EQ(port->m_Calls[0].m_Control, control);
            }
        }
    }
}

TEST_F(ButtonFixture, RowsOfARemovedObjectForwardNothingUntilTheRebuild)
{
    wxPGProperty* row = Row("Softpatch");
    ASSERT_NE(row, nullptr);
    // The object goes away; its rows stay until the next tick.
    object.reset();
    // No events are processed between the reset and the click, or the rebuild would take the row
    // away. The same pointer coming back shows that the old row is still in the grid.
    ASSERT_EQ(Row("Softpatch"), row);
    EXPECT_FALSE(grid->AreItemsCurrent());
    wxCommandEvent click(wxEVT_BUTTON, wxID_ANY);
    // The row's owner was part of the deleted object, so forwarding would call a dead property.
    // The row still answers true, and the counter stays at 0.
    EXPECT_TRUE(row->OnEvent(grid, nullptr, click));
    EXPECT_EQ(s_PortEvents, 0);
    // Runs the postponed rebuild, which removes the row; the old pointer is not used after this.
    ASSERT_TRUE(luRunEventLoopUntil([this] { return !grid->IsRebuildPending(); }, 2000));
    EXPECT_TRUE(grid->AreItemsCurrent());
    EXPECT_EQ(Row("Softpatch"), nullptr);
}

TEST(ButtonProperty, DefaultRowsHaveNoOwnerAndIgnoreClicks)
{
    luAssertRecorder asserts;
    poButtonProperty text;
    poButtonEnumProperty choice;
    EXPECT_EQ(text.GetOwnerProperty(), nullptr);
    EXPECT_EQ(choice.GetOwnerProperty(), nullptr);
    EXPECT_TRUE(text.GetLabel().empty());
    EXPECT_TRUE(choice.GetLabel().empty());
    wxCommandEvent click(wxEVT_BUTTON, wxID_ANY);
    // With no owner there is nobody to forward to, so the null grid and control do no harm and the
    // answer is still true.
    EXPECT_TRUE(text.OnEvent(nullptr, nullptr, click));
    EXPECT_TRUE(choice.OnEvent(nullptr, nullptr, click));
    // The button editor comes with the constructor that takes an owner; a default row keeps
    // another editor.
    EXPECT_NE(text.GetEditorClass(), poButtonProperty::ButtonEditor());
    EXPECT_EQ(AssertMessages(), "");
}

TEST(ButtonProperty, RowMadeBeforeAnyGridStillGetsTheButton)
{
    // Run on its own, this test makes the first row of the program.
    luAssertRecorder asserts;
    PortProperty owner;
    poButtonProperty text(&owner, "Softpatch", "Softpatch");
    poButtonEnumProperty choice(&owner, "Dual Custom", "Dual_Custom");
    // wxWidgets fills this global pointer when its editors are registered, usually by the first
    // grid, so making a row has to see to that itself. Null is ruled out first, because two null
    // pointers would pass the comparisons below.
    ASSERT_NE(wxPGEditor_TextCtrlAndButton, nullptr);
    EXPECT_EQ(text.GetEditorClass(), wxPGEditor_TextCtrlAndButton);
    EXPECT_EQ(choice.GetEditorClass(), wxPGEditor_TextCtrlAndButton);
    EXPECT_EQ(AssertMessages(), "");
}

TEST(ButtonProperty, ClassInformationNamesTheRows)
{
    for (const char* name : {"poButtonProperty", "poButtonEnumProperty"})
    {
        // Made by class name through the default constructor. No grid takes these rows over, so
        // the unique_ptr deletes them.
        std::unique_ptr<wxObject> row(wxCreateDynamicObject(name));
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(wxString(row->GetClassInfo()->GetClassName()), name);
        EXPECT_TRUE(row->IsKindOf(wxCLASSINFO(wxPGProperty))) << name;
    }
}
