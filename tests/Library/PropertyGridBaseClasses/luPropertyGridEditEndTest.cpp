#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"

#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luEditEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luGridTestFrame.h"
#include "tests/support/luGridTestObject.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luToolkitMessages.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combo.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A fixture-like object: a note, an ID, a mode and a colour, as the
// property pane shows them.
struct EditedObject
{
    EditedObject(luPropertyGrid* grid, unsigned id, const wxString& note) : object(grid)
    {
        this->note = object.Adopt(new luStringProperty);
        this->note->Init(&object, "Note", wxPG_LABEL, 0, note);
        this->id = object.Adopt(new luUIntProperty);
        this->id->Init(&object, "ID", wxPG_LABEL, 0, id);
        this->id->SetRange(1, 10000);
        wxPGChoices modes;
        modes.Add("Dimmer", 0);
        modes.Add("RGB", 1);
        mode = object.Adopt(new luEditEnumProperty);
        mode->Init(&object, "Mode", modes, wxPG_LABEL, 0, 0);
        colour = object.Adopt(new luColorProperty);
        colour->Init(&object, "Color", wxPG_LABEL, 0, wxColour(10, 20, 30));
        question = object.Adopt(new luStringProperty);
        question->Init(&object, "Password", wxPG_LABEL, luPROPERTY_CONFIRM, "secret");
    }

    wxString Text(const wxString& row) const
    {
        luProperty* property = const_cast<luGridTestObject&>(object).FindProperty(row);
        return property ? property->GetValueAsString() : wxString("<none>");
    }

    luGridTestObject object;
    luStringProperty* note = nullptr;
    luUIntProperty* id = nullptr;
    luEditEnumProperty* mode = nullptr;
    luColorProperty* colour = nullptr;
    luStringProperty* question = nullptr;
};

struct EditEnd : ::testing::Test, luGridTestFrame
{
    EditEnd() : luGridTestFrame("Edit end", wxSize(380, 260))
    {
        // Something outside the grid that takes the keyboard, as the plan
        // view or a list does on a click.
        elsewhere = new wxButton(pane, wxID_ANY, "Elsewhere");
        // A press on it changes the selection inside the user's own click,
        // as a click on the plan or on a list row does.
        elsewhere->Bind(wxEVT_LEFT_DOWN,
                        [this](wxMouseEvent& event)
                        {
                            const std::function<void()> change = std::move(onPress);
                            onPress = nullptr;
                            if (change)
                                change();
                            event.Skip();
                        });
        pane->GetSizer()->Add(elsewhere, 0, wxEXPAND);
        pane->Layout();
        first = std::make_unique<EditedObject>(grid, 206, "first note");
        second = std::make_unique<EditedObject>(grid, 205, "second note");
        first->object.SetSelected(true, false, 0);
    }

    ~EditEnd() override
    {
        for (EditedObject* object : {first.get(), second.get()})
        {
            if (object)
                object->object.SetSelected(false, false, 0);
        }
        // The undo steps name the objects' properties, which go first.
        undo.Clear();
    }

    // Opens the row's editor as a user does: a click on its value. The
    // editor's text control, null when none takes the keyboard.
    wxTextCtrl* Open(const wxString& name)
    {
        wxPGProperty* row = grid->GetPropertyByName(name);
        if (!row)
            return nullptr;
        grid->EnsureVisible(row);
        const wxRect rect = grid->GetPropertyRect(row, row);
        const wxPoint value(grid->GetSplitterPosition() + 12,
                            grid->CalcScrolledPosition(rect.GetPosition()).y + rect.height / 2);
        if (!luGdkClick(grid, value))
            return nullptr;
        wxTextCtrl* text = nullptr;
        luRunEventLoopUntil(
            [&]
            {
                text = EditorText();
                return grid->GetSelection() == row && text && text->IsShownOnScreen();
            },
            2000);
        if (!text)
            return nullptr;
        if (!luGdkHasKeyboardFocus(text))
            luGdkFocus(text);
        return luRunEventLoopUntil([&] { return luGdkHasKeyboardFocus(text); }, 1000) ? text : nullptr;
    }

    // The text of the open editor: the control itself, or the text inside
    // a combo box.
    wxTextCtrl* EditorText() const
    {
        wxWindow* editor = grid->GetEditorControl();
        if (!editor)
            return nullptr;
        if (wxComboCtrl* combo = dynamic_cast<wxComboCtrl*>(editor))
            return combo->GetTextCtrl();
        return dynamic_cast<wxTextCtrl*>(editor);
    }

    // Replaces the editor's text by keys, as a user does: all selected,
    // then typed over.
    void TypeOver(wxTextCtrl* text, const std::string& keys)
    {
        text->SelectAll();
        for (const char key : keys)
            ASSERT_TRUE(luGdkKey(text, key));
        ASSERT_TRUE(grid->IsEditorsValueModified());
    }

    bool ShowsSecond()
    {
        return luRunEventLoopUntil(
            [&]
            {
                const luObjectList& shown = grid->GetShownObjects();
                return !grid->IsRebuildPending() &&
                       std::find(shown.begin(), shown.end(), &second->object) != shown.end() &&
                       grid->AreItemsCurrent();
            },
            2000);
    }

    // Clicks the other window, which changes the selection as it is
    // pressed.
    void ClickElsewhere(std::function<void()> change)
    {
        onPress = std::move(change);
        ASSERT_TRUE(luGdkClick(elsewhere));
        EXPECT_FALSE(onPress) << "the press changed the selection";
    }

    std::unique_ptr<EditedObject> first;
    std::unique_ptr<EditedObject> second;
    wxButton* elsewhere = nullptr;
    std::function<void()> onPress;
};

struct RowCase
{
    const char* row;
    std::string typed;
    // What the first object holds after the edit ended: the typed value,
    // or its own for a row that asks first.
    const char* firstAfter;
};

struct WayCase
{
    const char* name;
    // Changes the selection from the first object to the second.
    std::function<void(EditEnd&)> change;
    // Whether the first object stays selected (a Ctrl+click adds).
    bool firstStays;
    // Whether the user left the row, so that the text is taken; a change
    // made while the keyboard is still in the row drops it.
    bool leftTheRow;
};

const RowCase kRows[] = {
    {"Note", "abc", "abc"},
    {"ID", "160", "160"},
    {"Mode", "42", "42"},
    {"Color", "(1,2,3)", "(1,2,3)"},
    // A row that asks before it changes is not asked by a click elsewhere:
    // its text is put back.
    {"Password", "typed", "secret"},
};

const WayCase kWays[] = {
    // A click elsewhere: the old object goes, the new one comes.
    {"click elsewhere",
     [](EditEnd& t)
     {
         t.ClickElsewhere(
             [&t]
             {
                 t.first->object.SetSelected(false, false, 0);
                 t.second->object.SetSelected(true, false, 0);
             });
     },
     false, true},
    // The new object is selected before the old one leaves.
    {"new one first",
     [](EditEnd& t)
     {
         t.ClickElsewhere(
             [&t]
             {
                 t.second->object.SetSelected(true, false, 0);
                 t.first->object.SetSelected(false, false, 0);
             });
     },
     false, true},
    // Ctrl+click: the new object joins the selection.
    {"added",
     [](EditEnd& t) { t.ClickElsewhere([&t] { t.second->object.SetSelected(true, false, 0); }); },
     true, true},
    // A peer selects another object, no click of the user's: a half-typed
    // text is not taken (171 half typed is 17).
    {"selected by a peer",
     [](EditEnd& t)
     {
         t.first->object.SetSelected(false, false, 0);
         t.second->object.SetSelected(true, false, 0);
     },
     false, false},
};
} // namespace

// A text typed for one object and not yet taken goes to that object when
// the selection changes, however it changes, or nowhere for a row that
// asks first; the object selected next never takes it, and once the grid
// shows it, every row holds its own values.
TEST_F(EditEnd, AHalfTypedValueLandsOnlyOnTheObjectItWasTypedFor)
{
    for (const WayCase& way : kWays)
    {
        for (const RowCase& row : kRows)
        {
            SCOPED_TRACE(std::string(way.name) + ", row " + row.row);
            undo.Clear();
            first = std::make_unique<EditedObject>(grid, 206, "first note");
            second = std::make_unique<EditedObject>(grid, 205, "second note");
            first->object.SetSelected(true, false, 0);
            ASSERT_TRUE(WaitForRebuild());
            const wxString firstBefore = first->Text(row.row);
            const wxString secondBefore = second->Text(row.row);
            wxTextCtrl* text = Open(row.row);
            ASSERT_NE(nullptr, text);
            TypeOver(text, row.typed);
            way.change(*this);
            ASSERT_TRUE(ShowsSecond());
            luProcessPendingEvents();

            EXPECT_EQ(way.leftTheRow ? wxString(row.firstAfter) : firstBefore, first->Text(row.row));
            EXPECT_EQ(secondBefore, second->Text(row.row)) << "the object selected next keeps its value";
            if (!way.firstStays)
            {
                for (const char* name : {"Note", "ID", "Mode", "Color"})
                    EXPECT_EQ(second->Text(name), RowText(name)) << name;
            }
            // Nothing is taken later either, when the keyboard moves on.
            ASSERT_TRUE(luGdkFocus(elsewhere));
            luProcessPendingEvents();
            EXPECT_EQ(secondBefore, second->Text(row.row));
            first->object.SetSelected(false, false, 0);
            second->object.SetSelected(false, false, 0);
            ASSERT_TRUE(WaitForRebuild());
        }
    }
}

// An object that goes while its value is typed takes nothing, and nor does
// the one shown with it.
TEST_F(EditEnd, AnObjectDestroyedDuringTheEditTakesNothingAndNorDoesAnother)
{
    second->object.SetSelected(true, false, 0);
    ASSERT_TRUE(WaitForRebuild());
    wxTextCtrl* text = Open("Note");
    ASSERT_NE(nullptr, text);
    TypeOver(text, "gone");
    undo.Clear();
    first.reset();
    ASSERT_TRUE(luGdkFocus(elsewhere));
    ASSERT_TRUE(WaitForRebuild());
    luProcessPendingEvents();
    EXPECT_EQ("second note", second->Text("Note"));
    EXPECT_EQ("second note", RowText("Note"));
}

// An editor that merely has the keyboard is no edit: a value changed
// elsewhere shows in its row at once, and a change of the selection
// rebuilds the rows without waiting for a click elsewhere.
TEST_F(EditEnd, FocusAloneIsNoEdit)
{
    ASSERT_TRUE(WaitForRebuild());
    wxTextCtrl* text = Open("Note");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(nullptr, grid->GetEditedItem());
    first->note->SetValue("changed by a peer");
    first->object.SetModified(nullptr, true);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return RowText("Note") == "changed by a peer"; }, 2000))
        << RowText("Note");
    EXPECT_TRUE(luRunEventLoopUntil([&] { return EditorText() && EditorText()->GetValue() == "changed by a peer"; },
                                    2000));

    first->object.SetSelected(false, false, 0);
    second->object.SetSelected(true, false, 0);
    ASSERT_TRUE(ShowsSecond());
    EXPECT_EQ("second note", RowText("Note"));
    EXPECT_EQ("205", RowText("ID"));
}

// Tab takes a changed text and opens the next row with the keyboard in it;
// Shift+Tab the row before. A second Tab takes its row too, and the toolkit
// does not complain.
TEST_F(EditEnd, TabTakesTheTextAndMovesToTheNextRow)
{
    ASSERT_TRUE(WaitForRebuild());
    luToolkitMessages messages;
    wxTextCtrl* text = Open("Note");
    ASSERT_NE(nullptr, text);
    TypeOver(text, "n1");
    ASSERT_TRUE(luGdkKey(text, WXK_TAB));
    ASSERT_TRUE(luRunEventLoopUntil(
        [&] { return grid->GetSelection() == grid->GetPropertyByName("ID") && EditorText(); }, 2000));
    EXPECT_EQ("n1", first->note->GetValue());
    text = EditorText();
    ASSERT_TRUE(luRunEventLoopUntil([&] { return luGdkHasKeyboardFocus(text); }, 2000))
        << "the keyboard is in the next row's editor";
    TypeOver(text, "82");
    ASSERT_TRUE(luGdkKey(text, WXK_TAB));
    ASSERT_TRUE(
        luRunEventLoopUntil([&] { return grid->GetSelection() == grid->GetPropertyByName("Mode"); }, 2000));
    EXPECT_EQ(82u, first->id->GetValue()) << "a second Tab takes its row too";

    text = EditorText();
    ASSERT_NE(nullptr, text);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return luGdkHasKeyboardFocus(text); }, 2000));
    ASSERT_TRUE(luGdkKey(text, WXK_TAB, wxMOD_SHIFT));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return grid->GetSelection() == grid->GetPropertyByName("ID"); }, 2000));
    text = EditorText();
    ASSERT_NE(nullptr, text);
    EXPECT_TRUE(luRunEventLoopUntil([&] { return luGdkHasKeyboardFocus(text); }, 2000));
    TypeOver(text, "83");
    ASSERT_TRUE(luGdkKey(text, WXK_TAB, wxMOD_SHIFT));
    ASSERT_TRUE(
        luRunEventLoopUntil([&] { return grid->GetSelection() == grid->GetPropertyByName("Note"); }, 2000));
    EXPECT_EQ(83u, first->id->GetValue());
    EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
}

// A click on a row's label gives the grid the keyboard: Down then moves in
// the grid, not in the window the user came from.
TEST_F(EditEnd, AClickOnALabelGivesTheGridTheKeyboard)
{
    ASSERT_TRUE(WaitForRebuild());
    ASSERT_TRUE(luGdkFocus(elsewhere));
    wxPGProperty* note = grid->GetPropertyByName("Note");
    const wxRect rect = grid->GetPropertyRect(note, note);
    ASSERT_TRUE(luGdkClick(grid, wxPoint(20, grid->CalcScrolledPosition(rect.GetPosition()).y + rect.height / 2)));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return grid->GetSelection() == note; }, 2000));
    EXPECT_TRUE(luRunEventLoopUntil([&] { return luGdkHasKeyboardFocus(grid); }, 2000));
    ASSERT_TRUE(luGdkKey(grid, WXK_DOWN));
    EXPECT_TRUE(
        luRunEventLoopUntil([&] { return grid->GetSelection() == grid->GetPropertyByName("ID"); }, 2000));
}

// A rebuild for the same objects (a device keeps replying) keeps the
// selected row and the keyboard: Down goes on from there.
TEST_F(EditEnd, ARebuildOfTheSameObjectsKeepsTheSelectedRowAndTheKeyboard)
{
    ASSERT_TRUE(WaitForRebuild());
    wxTextCtrl* text = Open("ID");
    ASSERT_NE(nullptr, text);
    TypeOver(text, "300");
    ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return first->id->GetValue() == 300u; }, 2000));
    // A change from elsewhere rebuilds the rows.
    first->object.Send(luEVT_PROPERTY_CHANGED);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !grid->IsRebuildPending(); }, 2000));
    luProcessPendingEvents();
    ASSERT_NE(nullptr, grid->GetSelection()) << "the selected row stays selected";
    EXPECT_EQ("ID", grid->GetSelection()->GetName());
    EXPECT_TRUE(luRunEventLoopUntil(
        [&]
        {
            for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
                if (w == grid)
                    return true;
            return false;
        },
        2000))
        << "the keyboard stays in the grid";
}

// A value outside the row's range is not taken silently: the technician is
// told what the row holds instead.
TEST_F(EditEnd, AValueOutsideTheRangeIsSaid)
{
    std::vector<wxString> said;
    luPropertyGrid::s_ValueRefused = [&](const wxString& message) { said.push_back(message); };
    ASSERT_TRUE(WaitForRebuild());
    wxTextCtrl* text = Open("ID");
    ASSERT_NE(nullptr, text);
    TypeOver(text, "20000");
    ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !said.empty(); }, 2000));
    luPropertyGrid::s_ValueRefused = nullptr;
    EXPECT_EQ(wxString::Format("ID: 20000 is outside 1 to 10000; the row holds %s.", first->Text("ID")), said[0]);
    EXPECT_EQ(1u, said.size());
}

// The open editor stays on its row when the pane grows and the rows scroll.
TEST_F(EditEnd, TheEditorFollowsItsRowWhenThePaneResizes)
{
    frame->SetClientSize(wxSize(400, 90));
    ASSERT_TRUE(WaitForRebuild());
    grid->Scroll(0, 3);
    wxTextCtrl* text = Open("Color");
    ASSERT_NE(nullptr, text);
    frame->SetClientSize(wxSize(400, 400));
    wxPGProperty* row = grid->GetPropertyByName("Color");
    const auto onRow = [&]
    {
        wxWindow* editor = grid->GetEditorControl();
        if (!editor)
            return false;
        const wxRect rect = grid->GetPropertyRect(row, row);
        const int rowTop = grid->CalcScrolledPosition(rect.GetPosition()).y;
        return std::abs(editor->GetPosition().y - rowTop) <= rect.height / 2;
    };
    EXPECT_TRUE(luRunEventLoopUntil(onRow, 2000));
}

// A text the user is still typing when a peer changes the selection is not
// taken (171 half typed would send 17), and the technician is told.
TEST_F(EditEnd, ATextDroppedByASelectionChangeIsSaid)
{
    std::vector<wxString> said;
    luPropertyGrid::s_ValueRefused = [&](const wxString& message) { said.push_back(message); };
    ASSERT_TRUE(WaitForRebuild());
    wxTextCtrl* text = Open("ID");
    ASSERT_NE(nullptr, text);
    TypeOver(text, "17");
    first->object.SetSelected(false, false, 0);
    second->object.SetSelected(true, false, 0);
    ASSERT_TRUE(ShowsSecond());
    luPropertyGrid::s_ValueRefused = nullptr;
    EXPECT_EQ(206u, first->id->GetValue());
    EXPECT_EQ(205u, second->id->GetValue());
    ASSERT_EQ(1u, said.size());
    EXPECT_EQ("ID: \"17\" was not taken: the selection changed while it was being typed.", said[0]);
}

// Rows left out of date while the pane was hidden are built anew once it
// shows again, without the owner asking.
TEST_F(EditEnd, RowsLeftOutOfDateWhileHiddenAreRebuiltWhenShown)
{
    grid->SetRefreshOnlyWhenShown(true);
    ASSERT_TRUE(WaitForRebuild());
    frame->Hide();
    second->object.SetSelected(true, false, 0);
    ASSERT_TRUE(WaitForRebuild());
    EXPECT_FALSE(grid->AreItemsCurrent());
    frame->Show();
    EXPECT_TRUE(luRunEventLoopUntil([&] { return grid->AreItemsCurrent(); }, 2000));
    EXPECT_EQ("<blank>", RowText("ID")) << "206 and 205 differ";
}
