#include "Library/PropertyGridBaseClasses/luSpinTextEditor.h"

#include "Library/PropertyGridBaseClasses/luIntProperty.h"
#include "Library/PropertyGridBaseClasses/luSpinArrows.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "Platform/luScrollBars.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luGridTestFrame.h"
#include "tests/support/luGridTestObject.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luToolkitMessages.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <climits>
#include <memory>
#include <string>

TEST(SpinTextStep, ClampsWithinTheRangeWithoutOverflow)
{
    struct Case
    {
        const char* text;
        long fallback;
        long min;
        long max;
        long steps;
        long expected;
    };
    const Case cases[] = {
        {"208", 0, 1, 10000, 1, 209},
        {"208", 0, 1, 10000, -10, 198},
        {"10000", 0, 1, 10000, 1, 10000},
        {"1", 0, 1, 10000, -1, 1},
        {"", 17, 1, 10000, 1, 18},
        {"abc", 17, 1, 10000, -1, 16},
        {"600", 0, 0, 512, 1, 512},
        // The ends of a 64-bit long: the sum would overflow.
        {"9223372036854775807", 0, LONG_MIN, LONG_MAX, 1, LONG_MAX},
        {"9223372036854775807", 0, LONG_MIN, LONG_MAX, 10, LONG_MAX},
        {"9223372036854775806", 0, LONG_MIN, LONG_MAX, 10, LONG_MAX},
        {"-9223372036854775808", 0, LONG_MIN, LONG_MAX, -1, LONG_MIN},
        {"-9223372036854775808", 0, LONG_MIN, LONG_MAX, -10, LONG_MIN},
        {"-9223372036854775807", 0, LONG_MIN, LONG_MAX, -10, LONG_MIN},
        {"9223372036854775807", 0, LONG_MIN, LONG_MAX, -1, LONG_MAX - 1},
        {"-9223372036854775808", 0, LONG_MIN, LONG_MAX, 1, LONG_MIN + 1},
        {"", LONG_MAX, LONG_MIN, LONG_MAX, 10, LONG_MAX},
        {"", LONG_MIN, LONG_MIN, LONG_MAX, -10, LONG_MIN},
        // Past what a long long holds: the row's number is stepped.
        {"99999999999999999999", 5, 0, 100, 1, 6},
        // A range given the wrong way round is taken the right way.
        {"50", 0, 100, 0, 1, 51},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " steps " + std::to_string(c.steps));
        EXPECT_EQ(c.expected, luSpinTextEditor::StepFrom(c.text, c.fallback, c.min, c.max, c.steps));
    }
}

namespace
{
// An object with a fixture's decimal number and a universe's hexadecimal
// one, shown in a grid; a notifying property tells its owner of every edit,
// which then tells the grid of a change made elsewhere, as a device does.
class NumberObject : public luGridTestObject
{
public:
    explicit NumberObject(luPropertyGrid* grid) : luGridTestObject(grid) {}

    void OnPropertyChanged(const wxString& key) override
    {
        luGridTestObject::OnPropertyChanged(key);
        Send(luEVT_PROPERTY_CHANGED);
    }
};

struct NumberEditing : ::testing::Test, luGridTestFrame
{
    NumberEditing() : luGridTestFrame("Numbers", wxSize(380, 300))
    {
        object = std::make_unique<NumberObject>(grid);
        object->SetUndoController(&undo);
        fixture = object->Adopt(new luUIntProperty);
        fixture->Init(object.get(), "Fixture ID", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, 208);
        fixture->SetRange(1, 10000);
        universe = object->Adopt(new luUIntProperty);
        universe->Init(object.get(), "Universe ID", wxPG_LABEL, 0, 0x10);
        universe->SetRange(0, 0x7FFF);
        universe->SetBase(16);
        level = object->Adopt(new luIntProperty);
        level->Init(object.get(), "Level", wxPG_LABEL, 0, 5);
        object->SetSelected(true, false, 0);
    }

    ~NumberEditing() override { object->SetSelected(false, false, 0); }

    // Opens the row's editor as a user does: a click on the value, then one
    // in the text. Null when it does not open.
    wxTextCtrl* Open(const wxString& name)
    {
        wxPGProperty* row = grid->GetPropertyByName(name);
        if (!row)
            return nullptr;
        const wxRect rect = grid->GetPropertyRect(row, row);
        const wxPoint value(grid->GetSplitterPosition() + 12,
                            grid->CalcScrolledPosition(rect.GetPosition()).y + rect.height / 2);
        if (!luGdkClick(grid, value))
            return nullptr;
        if (!luRunEventLoopUntil(
                [&]
                {
                    return grid->GetSelection() == row && grid->GetEditorControl() &&
                           grid->GetEditorControl()->IsShownOnScreen();
                },
                2000))
            return nullptr;
        wxTextCtrl* text = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
        if (text && !luGdkClick(text))
            return nullptr;
        // The click hands the text the focus as the grid settles; once more
        // as Tab would, when the grid took it back meanwhile.
        const auto focused = [&] { return wxWindow::FindFocus() == text; };
        if (text && !luRunEventLoopUntil(focused, 1000) &&
            (!luGdkFocus(text) || !luRunEventLoopUntil(focused, 1000)))
            return nullptr;
        return text;
    }

    void Type(wxTextCtrl* text, const std::string& keys)
    {
        for (const char key : keys)
            ASSERT_TRUE(luGdkKey(text, key));
    }

    std::unique_ptr<NumberObject> object;
    luUIntProperty* fixture = nullptr;
    luUIntProperty* universe = nullptr;
    luIntProperty* level = nullptr;
};
} // namespace

// Up, Down and the arrows change the text only, and the editor stays open
// with the keyboard focus: three Ups from 208 and Return give 211. Escape
// puts the row's number back.
TEST_F(NumberEditing, KeysAndArrowsStepTheTextUntilReturn)
{
    ASSERT_TRUE(WaitForRebuild());
    wxTextCtrl* text = Open("Fixture ID");
    ASSERT_NE(nullptr, text);
    wxPGProperty* row = grid->GetPropertyByName("Fixture ID");
    const char* expected[] = {"209", "210", "211"};
    for (const char* step : expected)
    {
        SCOPED_TRACE(step);
        ASSERT_TRUE(luGdkKey(text, WXK_UP));
        // A few ticks of the grid pass between two keys.
        ASSERT_TRUE(WaitForTicks(2));
        ASSERT_EQ(row, grid->GetSelection());
        ASSERT_EQ(text, grid->GetEditorControl()) << "the editor stays open";
        EXPECT_TRUE(grid->IsEditorFocused());
        EXPECT_EQ(step, text->GetValue());
        EXPECT_EQ(208u, fixture->GetValue()) << "nothing is taken before Return";
    }
    ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return fixture->GetValue() == 211u; }, 2000))
        << fixture->GetValue();
    EXPECT_EQ(std::vector<wxString>{"Fixture ID"}, object->m_NotifiedKeys) << "one edit, told once";

    // The arrows step on and keep the editor open; Escape takes nothing.
    ASSERT_TRUE(WaitForRebuild());
    text = Open("Fixture ID");
    ASSERT_NE(nullptr, text);
    wxWindow* arrows = grid->GetEditorControlSecondary();
    ASSERT_NE(nullptr, arrows);
    const wxPoint up(arrows->GetClientSize().x / 2, arrows->GetClientSize().y / 4);
    const wxPoint down(arrows->GetClientSize().x / 2, arrows->GetClientSize().y * 3 / 4);
    ASSERT_TRUE(luGdkClick(arrows, up));
    ASSERT_TRUE(luGdkClick(arrows, up));
    ASSERT_TRUE(luGdkKey(text, WXK_DOWN));
    ASSERT_TRUE(luGdkClick(arrows, up));
    ASSERT_TRUE(WaitForTicks(2));
    ASSERT_EQ(text, grid->GetEditorControl());
    EXPECT_EQ("213", text->GetValue());
    EXPECT_EQ(211u, fixture->GetValue());
    ASSERT_TRUE(luGdkClick(arrows, down));
    EXPECT_EQ("212", text->GetValue());
    ASSERT_TRUE(luGdkKey(text, WXK_ESCAPE));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !grid->GetEditedItem(); }, luWaitDeadlineMs))
        << "Escape ends the edit";
    ASSERT_TRUE(WaitForTicks(2));
    EXPECT_EQ(211u, fixture->GetValue());
    EXPECT_EQ("211", grid->GetPropertyByName("Fixture ID")->GetValueAsString());
}

// Return takes the number and leaves the editor drawn open, with the
// keyboard on the grid. A click on its arrows steps the text and hands the
// keyboard back to it, as a spin button does: Escape then puts the row's
// number back, and digits go into the text. Before, the stepped text stayed
// on screen, Escape and digits went to the grid, and the stepped number was
// taken later when the row was left.
TEST_F(NumberEditing, ArrowsAfterReturnHandTheKeyboardBackToTheText)
{
    ASSERT_TRUE(WaitForRebuild());
    wxTextCtrl* text = Open("Level");
    ASSERT_NE(nullptr, text);
    ASSERT_TRUE(luGdkKey(text, WXK_UP));
    ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return level->GetValue() == 6; }, 2000)) << level->GetValue();
    ASSERT_TRUE(WaitForTicks(2));
    ASSERT_EQ(text, grid->GetEditorControl()) << "the editor stays drawn open after Return";
    wxWindow* arrows = grid->GetEditorControlSecondary();
    ASSERT_NE(nullptr, arrows);
    const wxPoint up(arrows->GetClientSize().x / 2, arrows->GetClientSize().y / 4);
    ASSERT_TRUE(luGdkClick(arrows, up));
    luProcessPendingEvents();
    EXPECT_EQ("7", text->GetValue());
    EXPECT_TRUE(luGdkHasKeyboardFocus(text)) << "the keyboard is back in the text";
    // Keys go where the keyboard is, as a user's do.
    ASSERT_TRUE(luGdkKey(grid, WXK_ESCAPE));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !grid->GetEditedItem(); }, luWaitDeadlineMs))
        << "Escape ends the edit";
    ASSERT_TRUE(WaitForTicks(2));
    EXPECT_EQ(6, level->GetValue());
    EXPECT_EQ("6", grid->GetPropertyByName("Level")->GetValueAsString());
    ASSERT_EQ(text, grid->GetEditorControl()) << "the editor stays drawn open";
    EXPECT_EQ("6", text->GetValue()) << "Escape puts the row's number back";
    // The row is left: the stepped number that was cancelled is not taken.
    grid->SelectProperty("Fixture ID", true);
    ASSERT_EQ(grid->GetPropertyByName("Fixture ID"), grid->GetSelection());
    ASSERT_TRUE(WaitForTicks(2));
    EXPECT_EQ(6, level->GetValue());
    // The arrows, then digits: they go into the text.
    text = Open("Level");
    ASSERT_NE(nullptr, text);
    ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
    ASSERT_TRUE(WaitForTicks(2));
    ASSERT_TRUE(luGdkClick(grid->GetEditorControlSecondary(), up));
    ASSERT_TRUE(luGdkKey(grid, '3'));
    EXPECT_EQ("73", text->GetValue());
}

// Changes made elsewhere while a number is typed (received data) leave the
// row being edited, its text and its caret alone and take nothing from it;
// the other rows show the new values; the toolkit does not complain.
TEST_F(NumberEditing, ChangesFromElsewhereLeaveTheEditedRowAlone)
{
    ASSERT_TRUE(WaitForRebuild());
    wxTextCtrl* text = Open("Fixture ID");
    ASSERT_NE(nullptr, text);
    text->SelectAll();
    luToolkitMessages messages;
    Type(text, "30");
    for (int i = 1; i <= 6; ++i)
    {
        SCOPED_TRACE(i);
        // A notice as received data sends it, and a value that changed.
        level->SetValue(100 + i);
        object->Send(luEVT_PROPERTY_CHANGED);
        // The tick that would rebuild the grid shows the new value in the
        // other rows instead.
        const wxString shown = std::to_string(100 + i);
        ASSERT_TRUE(luRunEventLoopUntil([&] { return RowText("Level") == shown; }, luWaitDeadlineMs))
            << RowText("Level");
        ASSERT_EQ(text, grid->GetEditorControl()) << "the editor stays open";
        EXPECT_EQ("30", text->GetValue());
        EXPECT_EQ(2, text->GetInsertionPoint());
        EXPECT_EQ(208u, fixture->GetValue()) << "nothing is taken before Return";
        EXPECT_TRUE(object->m_NotifiedKeys.empty());
    }
    EXPECT_EQ("106", grid->GetPropertyByName("Level")->GetValueAsString()) << "the other rows refresh";
    // The row's own value changed elsewhere does not overwrite the text.
    fixture->SetValue(400);
    object->Send(luEVT_PROPERTY_CHANGED);
    ASSERT_TRUE(WaitForTicks(2));
    EXPECT_EQ("30", text->GetValue());
    Type(text, "0");
    EXPECT_EQ("300", text->GetValue()) << "the next digit is not lost";
    ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return fixture->GetValue() == 300u; }, 2000))
        << fixture->GetValue();
    ASSERT_TRUE(WaitForRebuild()) << "the rebuild that waited runs once the edit is over";
    const std::string said = messages.Stop();
    EXPECT_EQ("", luToolkitMessages::Complaints(said));
    EXPECT_EQ(std::string::npos, said.find("Gtk-CRITICAL")) << said;
}

// Each number row keeps its own rules whichever row was edited first: the
// hexadecimal universe takes A to F, the decimal fixture number refuses
// them.
TEST_F(NumberEditing, EachRowKeepsItsOwnRules)
{
    ASSERT_TRUE(WaitForRebuild());
    for (const bool decimalFirst : {true, false})
    {
        SCOPED_TRACE(decimalFirst ? "decimal first" : "hexadecimal first");
        for (int round = 0; round < 2; ++round)
        {
            const bool decimal = (round == 0) == decimalFirst;
            ASSERT_TRUE(WaitForRebuild());
            wxTextCtrl* text = Open(decimal ? "Fixture ID" : "Universe ID");
            ASSERT_NE(nullptr, text);
            text->SelectAll();
            if (decimal)
            {
                Type(text, "2b");
                EXPECT_EQ("2", text->GetValue()) << "a letter is refused";
                ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
                ASSERT_TRUE(luRunEventLoopUntil([&] { return fixture->GetValue() == 2u; }, 2000))
                    << fixture->GetValue();
                fixture->SetValue(208);
            }
            else
            {
                Type(text, "0x1c");
                EXPECT_EQ("01C", text->GetValue().Upper());
                ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
                ASSERT_TRUE(luRunEventLoopUntil([&] { return universe->GetValue() == 0x1Cu; }, 2000))
                    << universe->GetValue();
                ASSERT_TRUE(WaitForRebuild());
                text = Open("Universe ID");
                ASSERT_NE(nullptr, text);
                text->SelectAll();
                Type(text, "7e");
                EXPECT_EQ("7E", text->GetValue().Upper());
                ASSERT_TRUE(luGdkKey(text, WXK_RETURN));
                ASSERT_TRUE(luRunEventLoopUntil([&] { return universe->GetValue() == 0x7Eu; }, 2000))
                    << universe->GetValue();
                universe->SetValue(0x10);
            }
            object->Send(luEVT_PROPERTY_CHANGED);
        }
    }
}

// The step arrows lie clear of the grid's overlay scroll bar, also after the
// grid changed its width with the editor open; a click on the blank strip
// under the bar steps nothing.
TEST_F(NumberEditing, ArrowsStayClearOfTheOverlayScrollBar)
{
    ASSERT_TRUE(WaitForRebuild());
    wxTextCtrl* text = Open("Fixture ID");
    ASSERT_NE(nullptr, text);
    const int overlay = luScrollBars::OverlayWidth(grid);
    RecordProperty("OverlayWidth", overlay);
    for (const int wider : {0, 60})
    {
        SCOPED_TRACE(wider);
        if (wider)
        {
            frame->SetSize(frame->GetSize() + wxSize(wider, 0));
            ASSERT_TRUE(luRunEventLoopUntil([&] { return grid->GetClientSize().x >= 380 + wider; }, 2000));
            luProcessPendingEvents();
        }
        luSpinArrows* arrows = dynamic_cast<luSpinArrows*>(grid->GetEditorControlSecondary());
        ASSERT_NE(nullptr, arrows);
        const wxRect drawn = arrows->GetArrowsRect();
        EXPECT_GT(drawn.width, 4);
        const int rightEnd = arrows->GetPosition().x + drawn.GetRight();
        EXPECT_LT(rightEnd, grid->GetClientSize().x - overlay)
            << "arrows end at " << rightEnd << ", the bar covers from " << grid->GetClientSize().x - overlay;
        if (overlay > 0)
        {
            const wxPoint underBar(arrows->GetClientSize().x - 2, arrows->GetClientSize().y / 4);
            ASSERT_TRUE(luGdkClick(arrows, underBar));
            EXPECT_EQ("208", text->GetValue());
        }
        const wxPoint up(drawn.width / 2, arrows->GetClientSize().y / 4);
        ASSERT_TRUE(luGdkClick(arrows, up));
        EXPECT_EQ("209", text->GetValue());
        ASSERT_TRUE(luGdkKey(text, WXK_DOWN));
        EXPECT_EQ("208", text->GetValue());
    }
    ASSERT_TRUE(luGdkKey(text, WXK_ESCAPE));
}

// A value written elsewhere while its row is edited, with no rebuild asked
// for, shows in the row once Escape ends the edit.
TEST_F(NumberEditing, ValueChangedDuringAnEditShowsWhenTheEditIsCancelled)
{
    ASSERT_TRUE(WaitForRebuild());
    wxTextCtrl* text = Open("Level");
    ASSERT_NE(nullptr, text);
    text->SelectAll();
    Type(text, "7");
    level->SetValue(42);
    object->SetModified(nullptr, true);
    ASSERT_TRUE(WaitForTicks(2));
    EXPECT_EQ("7", text->GetValue());
    EXPECT_EQ(5, grid->GetPropertyByName("Level")->GetValue().GetLong()) << "the row waits while edited";
    ASSERT_TRUE(luGdkKey(text, WXK_ESCAPE));
    EXPECT_TRUE(luRunEventLoopUntil(
        [&] { return grid->GetPropertyByName("Level")->GetValue().GetLong() == 42; }, 2000))
        << grid->GetPropertyByName("Level")->GetValueAsString();
    EXPECT_EQ(42, level->GetValue());
}
