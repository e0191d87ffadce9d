/*
 * Drives filter boxes with synthetic keys, mouse events and clicks, and checks the text they show,
 * the query they build and the notices they send. The fixture fills a pool with four objects and
 * binds both notice types on the panel that parents the box. A notice is recorded with its time,
 * and an apply then refills the list from the box's filtered objects before the handler returns.
 * Tests act on the box, run the event loop until the total of applies reaches a number, and then
 * read the box, the list or the pool. The last test checks the history popup's list on its own.
 */
#include "Library/Controls/luFilterComboCtrl.h"
#include "Library/Controls/wxListViewComboPopup.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestObject.h"
#include "tests/support/luTestObjectList.h"
#include "tests/support/luToolkitMessages.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combo.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <vector>

#include <gtk/gtk.h>

namespace
{
// The window that owns a filter box: it records the box's notices and, like
// the workspace's filter lists, shows the filtered objects in a list.
struct FilterFixture : ::testing::Test
{
    // A copy of what a notice carried, because the event itself is gone once the handler returns.
    // The sender is kept as a bare pointer and only compared by address.
    struct Notice
    {
        wxEventType m_Type;
        wxObject* m_Object;
        int m_Id;
        wxString m_Text;
        // Milliseconds on the fixture's stopwatch. Tests time their text changes on the same
        // watch, so the two can be subtracted.
        long m_Time;
    };

    // The frame stays hidden until Build, so a test that creates its own box works in an unshown
    // window and without a list.
    FilterFixture()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Filter", wxPoint(40, 40), wxSize(480, 320));
        owner = new wxPanel(frame);
        owner->Bind(luEVT_FILTER_APPLY, &FilterFixture::OnNotice, this);
        owner->Bind(luEVT_FILTER_OPEN_NEW, &FilterFixture::OnNotice, this);
        // "Spot" occurs in two fixtures and in the universe, so the base filter shows: the word
        // alone finds three objects, with GenericDescription==Fixture it finds two. The IDs 1 to 4
        // serve the numeric conditions.
        pool.Add(luTestObject::MakeGeneric("Fixture", "Spot 1", "1"), false);
        pool.Add(luTestObject::MakeGeneric("Fixture", "Spot 2", "2"), false);
        pool.Add(luTestObject::MakeGeneric("Fixture", "Dimmer 1", "3"), false);
        pool.Add(luTestObject::MakeGeneric("Universe", "Spot universe", "4"), false);
        for (luObjectWithProperties* object : *pool.GetList())
        {
            for (luProperty* property : object->GetPropertyList())
            {
                // Two properties of an object get the column flag, which is where the two list
                // columns checked later come from.
                if (property->GetLabel() == "Name" || property->GetLabel() == "ID")
                    property->SetFlags(luPROPERTY_LIST_COLUMN);
            }
        }
        watch.Start();
    }
    ~FilterFixture() override
    {
        // Destroying a frame is put off until the event loop is idle, so pending events are run
        // here. The box and the list work on the pool's objects and have to be gone before the
        // pool is cleared.
        frame->Destroy();
        luProcessPendingEvents();
        pool.Clear(false, true, false);
    }

    // Shows a box above a result list. The box gets the id 77, which tests look for in the
    // notices. A second call in one test needs the earlier children destroyed first, since both
    // pointers are overwritten.
    void Build(const wxString& baseFilter, bool autoComplete, bool withRefresh = false)
    {
        filter = new luFilterComboCtrl(owner, 77, pool.GetList(), baseFilter, autoComplete, withRefresh);
        list = new luTestObjectList(owner, &pool);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(filter, 0, wxEXPAND);
        sizer->Add(list, 1, wxEXPAND);
        owner->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        luRunEventLoopFor(50);
    }
    // Runs while the box is still sending, so the query made here is part of the same key or
    // click. Alt+Enter relies on that: the selection it asks for is made by this call of
    // GetFilteredList.
    void OnNotice(wxCommandEvent& event)
    {
        notices.push_back(
            {event.GetEventType(), event.GetEventObject(), event.GetId(), event.GetString(), watch.Time()});
        // The list is null in tests that create the box themselves; their applies are only
        // recorded.
        if (event.GetEventType() == luEVT_FILTER_APPLY && showResults && list)
        {
            list->SetShown(filter->GetFilteredList());
            list->Refill();
        }
    }
    size_t Count(wxEventType type) const
    {
        size_t count = 0;
        for (const Notice& notice : notices)
            count += notice.m_Type == type;
        return count;
    }
    // The count is a total since the notices were last cleared, not a number of further applies.
    // More than the total also passes, so a test that wants an exact number compares Count
    // afterwards.
    bool WaitForApplies(size_t count, int timeout = 2000)
    {
        return luRunEventLoopUntil([&] { return Count(luEVT_FILTER_APPLY) >= count; }, timeout);
    }
    wxTextCtrl* Text() { return filter->GetTextCtrl(); }
    wxString Value() { return Text()->GetValue(); }
    // Sorted, so that expected names can be written in alphabetical order whatever order the list
    // has its rows in.
    std::vector<wxString> ShownNames()
    {
        std::vector<wxString> names;
        for (long row = 0; row < list->GetItemCount(); ++row)
            names.push_back(list->GetRowObject(row)->GetDisplayString("GenericName"));
        std::sort(names.begin(), names.end());
        return names;
    }
    // Hands the click straight to the button's handler, so the apply is done when this returns and
    // no event loop or visible window is needed. The box must have been built with a refresh
    // button; otherwise the pointer is null.
    void ClickRefresh()
    {
        wxCommandEvent click(wxEVT_BUTTON, luID_FILTER_REFRESH);
        click.SetEventObject(filter->GetRefreshButton());
        filter->GetRefreshButton()->GetEventHandler()->ProcessEvent(click);
    }

    wxFrame* frame;
    wxPanel* owner;
    luPool pool;
    // The box and the list are children of the panel, which deletes them with itself; the fixture
    // only borrows them.
    luFilterComboCtrl* filter = nullptr;
    luTestObjectList* list = nullptr;
    std::vector<Notice> notices;
    // Switched off, the handler leaves the results unasked for, and the test itself can make the
    // first query after a key.
    bool showResults = true;
    wxStopWatch watch;
};

struct QueryCase
{
    const char* base;
    const char* typed;
    const char* query;
};
// Typed text comes first, then a comma, then the base filter; the comma appears only when both
// have text. Blanks around the typed text are dropped, so "  Name=spot  " joins as
// "Name=spot,GenericDescription==Fixture".
const QueryCase kQueries[] = {
    {"GenericDescription==Fixture", "Dim", "Dim,GenericDescription==Fixture"},
    {"GenericDescription==Fixture", "", "GenericDescription==Fixture"},
    {"", "Dim", "Dim"},
    {"", "", ""},
    {"GenericDescription==Fixture", "  Name=spot  ", "Name=spot,GenericDescription==Fixture"},
};
} // namespace

TEST_F(FilterFixture, TheQueryJoinsTheTypedTextAndTheBaseFilter)
{
    for (const QueryCase& query : kQueries)
    {
        SCOPED_TRACE(query.typed);
        filter = new luFilterComboCtrl(owner, wxID_ANY, pool.GetList(), query.base, false, true);
        // ChangeValue sends no text event, so it sets off no delayed apply; the click on Refresh
        // applies the text at once.
        filter->GetTextCtrl()->ChangeValue(query.typed);
        ClickRefresh();
        EXPECT_EQ(filter->GetQueryText(), query.query);
        EXPECT_EQ(filter->GetBaseFilter(), query.base);
        filter->Destroy();
    }
}

TEST_F(FilterFixture, AppliesThreeHundredMillisecondsAfterTheLastKeyAndNotBefore)
{
    Build("", false);
    long lastChange = 0;
    // Notes when the text last changed. Skip passes the event on to the handlers bound earlier and
    // to the parent windows; without it the change would stop here and the box could miss it.
    Text()->Bind(wxEVT_TEXT,
                 [&](wxCommandEvent& event)
                 {
                     lastChange = watch.Time();
                     event.Skip();
                 });
    luTypeText(Text(), "Spo");
    EXPECT_EQ(Value(), "Spo");
    EXPECT_EQ(Count(luEVT_FILTER_APPLY), 0u);
    ASSERT_TRUE(WaitForApplies(1));
    // Ten milliseconds of slack for the timer: with a delay of 300 a gap of 290 still passes.
    EXPECT_GE(notices[0].m_Time - lastChange, luFilterComboCtrl::ApplyDelay - 10);
    EXPECT_EQ(notices[0].m_Object, filter);
    EXPECT_EQ(notices[0].m_Id, 77);
    // Long enough for a second apply to arrive if a key before the last one had left its own delay
    // running.
    luRunEventLoopFor(600);
    EXPECT_EQ(Count(luEVT_FILTER_APPLY), 1u); // one apply for the three keys
    EXPECT_FALSE(filter->IsTimerRunning());
    EXPECT_EQ(filter->GetQueryText(), "Spo");
    // The field takes the focus back (seen only while this window has the
    // display's focus; tests running side by side may hold it).
    if (frame->IsActive())
    {
        EXPECT_EQ(wxWindow::FindFocus(), Text());
    }
}

TEST_F(FilterFixture, EachKeyRestartsTheDelay)
{
    Build("", false);
    std::vector<long> changes;
    Text()->Bind(wxEVT_TEXT,
                 [&](wxCommandEvent& event)
                 {
                     changes.push_back(watch.Time());
                     event.Skip();
                 });
    // The keys are about 150 milliseconds apart, so a delay counted from the first key alone would
    // run out around the third one.
    for (const char* key : {"S", "p", "o"})
    {
        luTypeText(Text(), key);
        luRunEventLoopFor(150);
    }
    ASSERT_TRUE(WaitForApplies(1));
    luRunEventLoopFor(400);
    ASSERT_EQ(changes.size(), 3u);
    // Every apply comes a full delay after the change before it.
    for (const Notice& notice : notices)
    {
        // Changes are stored in time order, so the last one not later than the notice wins. With
        // changes at 0, 150 and 300 and a notice at 610, before ends at 300 and the gap is 310.
        long before = -1;
        for (long change : changes)
        {
            if (change <= notice.m_Time)
                before = change;
        }
        EXPECT_GE(notice.m_Time - before, luFilterComboCtrl::ApplyDelay - 10);
    }
    // Keys closer together than the delay give one apply, after the last.
    if (changes[1] - changes[0] < luFilterComboCtrl::ApplyDelay &&
        changes[2] - changes[1] < luFilterComboCtrl::ApplyDelay)
    {
        EXPECT_EQ(Count(luEVT_FILTER_APPLY), 1u);
    }
    EXPECT_GT(notices.back().m_Time, changes[2]);
}

TEST_F(FilterFixture, TheTypedFilterAndTheBaseFilterFilterTheList)
{
    Build("GenericDescription==Fixture", false);
    filter->AddAlias("Name", "GenericName");
    // Lower case on purpose: the word still finds "Spot 1" and "Spot 2".
    luTypeText(Text(), "spot");
    ASSERT_TRUE(WaitForApplies(1));
    // A plain word searches the aliased properties; the base filter keeps
    // the universe out.
    EXPECT_EQ(ShownNames(), (std::vector<wxString>{"Spot 1", "Spot 2"}));
    EXPECT_EQ(list->GetColumnCount(), 2);

    // SetValue sends a text event, unlike ChangeValue, so it starts the delayed apply just as a
    // key does.
    Text()->SetValue("name==Dimmer 1"); // the alias stands for the key in a condition
    ASSERT_TRUE(WaitForApplies(2));
    EXPECT_EQ(ShownNames(), (std::vector<wxString>{"Dimmer 1"}));

    // With its only alias gone a plain word has no property left to search, so the result is empty
    // although three objects still pass the base filter.
    filter->RemoveAlias("Name", "GenericName");
    Text()->SetValue("spot");
    ASSERT_TRUE(WaitForApplies(3));
    EXPECT_TRUE(ShownNames().empty());
    EXPECT_NE(filter->GetCompletions().Index("Name"), wxNOT_FOUND); // the word stays
}

TEST_F(FilterFixture, AMalformedQueryMatchesWhatTheRulesSayAndAsksNothing)
{
    luScriptedPrompt prompt;
    Build("", false);
    // IDs run from 1 to 4, so a working "at most 5" would show all four objects. The empty list
    // shows that <= is not taken as a comparison, while > below is: it keeps the IDs 3 and 4.
    luTypeText(Text(), "GenericID<=5");
    ASSERT_TRUE(WaitForApplies(1));
    EXPECT_TRUE(ShownNames().empty());
    Text()->SetValue("GenericID>2");
    ASSERT_TRUE(WaitForApplies(2));
    EXPECT_EQ(ShownNames(), (std::vector<wxString>{"Dimmer 1", "Spot universe"}));
    EXPECT_TRUE(prompt.GetQuestions().empty());
}

TEST_F(FilterFixture, CompletesFromAliasesCyclesWithUpAndAcceptsWithRight)
{
    Build("", true);
    // Both words begin with d. The first one added is offered first, Up goes on to the next and
    // Down goes back, which is how the steps below are ordered.
    filter->AddAlias("Description", "GenericDescription");
    filter->AddAlias("Dimmer", "GenericName");
    luTypeText(Text(), "d");
    ASSERT_TRUE(WaitForApplies(1));
    // The completion is shown in lower case though the alias was added as "Description". One typed
    // letter and ten suggested ones make up the value, with the caret between them.
    EXPECT_EQ(Value(), "description");
    EXPECT_EQ(filter->GetSuggestion(), "escription");
    EXPECT_EQ(filter->GetTypedLength(), 1);
    EXPECT_EQ(Text()->GetInsertionPoint(), 1);
    wxTextAttr style;
    // Position 3 lies in the suggested part and position 0 in the typed part, so the two reads
    // compare the two colourings.
    ASSERT_TRUE(Text()->GetStyle(3, style));
    EXPECT_EQ(style.GetTextColour(), *wxRED);
    EXPECT_EQ(style.GetBackgroundColour(), *wxYELLOW);
    ASSERT_TRUE(Text()->GetStyle(0, style));
    EXPECT_EQ(style.GetTextColour(), *wxBLACK);
    EXPECT_EQ(filter->GetQueryText(), "d"); // the completion is not part of the filter

    luTypeKey(Text(), WXK_UP);
    ASSERT_TRUE(WaitForApplies(2));
    EXPECT_EQ(Value(), "dimmer");
    EXPECT_EQ(filter->GetSuggestion(), "immer");

    luTypeKey(Text(), WXK_DOWN);
    ASSERT_TRUE(WaitForApplies(3));
    EXPECT_EQ(Value(), "description");
    luTypeKey(Text(), WXK_DOWN); // below the first: the last match
    ASSERT_TRUE(WaitForApplies(4));
    EXPECT_EQ(Value(), "dimmer");

    luTypeKey(Text(), WXK_RIGHT); // accepts and applies at once
    // Checked without waiting, because accepting does not go through the delay. Such an apply
    // names the text field as sender and has the id -1; a delayed one names the box and has its
    // id.
    ASSERT_EQ(Count(luEVT_FILTER_APPLY), 5u);
    EXPECT_EQ(notices.back().m_Object, Text());
    EXPECT_EQ(notices.back().m_Id, -1);
    EXPECT_EQ(filter->GetQueryText(), "dimmer");
    EXPECT_TRUE(filter->GetSuggestion().empty());
    ASSERT_TRUE(Text()->GetStyle(3, style));
    EXPECT_EQ(style.GetTextColour(), *wxBLACK);
    EXPECT_EQ(ShownNames(), (std::vector<wxString>{"Dimmer 1"}));
}

TEST_F(FilterFixture, LeftRejectsTheCompletionAndAppliesTheTypedText)
{
    Build("", true);
    filter->AddAlias("Description", "GenericDescription");
    luTypeText(Text(), "de");
    ASSERT_TRUE(WaitForApplies(1));
    ASSERT_EQ(Value(), "description");
    luTypeKey(Text(), WXK_LEFT);
    EXPECT_EQ(Count(luEVT_FILTER_APPLY), 2u);
    EXPECT_EQ(Value(), "de");
    // The caret stood at 2, after "de". The key that rejects the completion also moves it one
    // place to the left, and the next Left takes it to 0.
    EXPECT_EQ(Text()->GetInsertionPoint(), 1);
    EXPECT_TRUE(filter->GetSuggestion().empty());
    EXPECT_EQ(filter->GetQueryText(), "de");
    // Without a completion shown the arrows reach the field.
    luTypeKey(Text(), WXK_LEFT);
    EXPECT_EQ(Text()->GetInsertionPoint(), 0);
    EXPECT_EQ(Count(luEVT_FILTER_APPLY), 2u);
}

TEST_F(FilterFixture, EditingInsideTheTextKeepsWhatFollowsTheCaret)
{
    for (bool autoComplete : {true, false})
    {
        SCOPED_TRACE(autoComplete ? "with completion" : "without completion");
        filter = new luFilterComboCtrl(owner, wxID_ANY, pool.GetList(), "", autoComplete, false);
        filter->AddAlias("Name", "GenericName");
        // Clearing makes the totals start again for the second box, so both passes wait for 1 and
        // then 2.
        notices.clear();
        luTypeText(filter->GetTextCtrl(), "GenericName==Spot 1");
        ASSERT_TRUE(WaitForApplies(1));
        // Position 5 is between "Gener" and "icName", so the letter lands there and the caret goes
        // to 6. Text rebuilt from the part before the caret alone would lose the rest.
        filter->GetTextCtrl()->SetInsertionPoint(5);
        luTypeText(filter->GetTextCtrl(), "x");
        ASSERT_TRUE(WaitForApplies(2));
        EXPECT_EQ(filter->GetTextCtrl()->GetValue(), "GenerxicName==Spot 1");
        EXPECT_EQ(filter->GetQueryText(), "GenerxicName==Spot 1");
        EXPECT_EQ(filter->GetTextCtrl()->GetInsertionPoint(), 6); // the caret stays
        filter->Destroy();
        luProcessPendingEvents();
    }
}

TEST_F(FilterFixture, EnterKeepsTheTypedTextInTheHistoryAndItsCompletions)
{
    Build("", true);
    luTypeText(Text(), "Spot 1");
    luTypeKey(Text(), WXK_RETURN); // right away, before the delayed apply
    EXPECT_EQ(Value(), "Spot 1");
    ASSERT_EQ(filter->GetFilterHistory().GetCount(), 1u);
    // The history keeps the capitals as typed, while the completion made from it further down is
    // in lower case.
    EXPECT_EQ(filter->GetFilterHistory()[0], "Spot 1");
    EXPECT_EQ(filter->GetPopup()->GetItemCount(), 1);
    EXPECT_EQ(filter->GetPopup()->GetItemText(0), "Spot 1");

    Text()->SetValue("");
    luTypeText(Text(), "sp");
    // Waits for the text and not for a number of applies, since clearing the field may or may not
    // have caused one of its own by then.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return Value() == "spot 1"; }, 2000)) << Value();
    EXPECT_EQ(filter->GetSuggestion(), "ot 1");
    // Enter while the completion is shown enters only what was typed.
    luTypeKey(Text(), WXK_RETURN);
    EXPECT_EQ(filter->GetFilterHistory()[0], "sp");
    // The field goes on showing the completion although only "sp" was entered in the history.
    EXPECT_EQ(Value(), "spot 1");
}

// Return typed on the keyboard ends the filter: the text stays and stays in
// view in the one-line box, not scrolled away with the line break that
// Return put there for a moment; also with a font whose line is higher than
// the box (a large desktop font), where the view scrolled to the line's
// lower part and kept it there.
TEST_F(FilterFixture, TheTextStaysInViewAfterReturn)
{
    struct Case
    {
        bool m_AutoComplete;
        bool m_AppliedBeforeReturn; // the user paused before Return
    };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString::Format("%s, %s", c.m_AutoComplete ? "completing" : "plain",
                                      c.m_AppliedBeforeReturn ? "applied before Return" : "Return at once")
                         .ToStdString());
        Build("", c.m_AutoComplete);
        Text()->SetFont(wxFont(wxFontInfo(14)));
        notices.clear();
        // Here the keys come from GDK, so the text view handles Return itself and really inserts
        // the line break that the box has to take out again.
        ASSERT_TRUE(luGdkFocus(Text()));
        for (int key : {'s', 'p', 'o', 't'})
            ASSERT_TRUE(luGdkKey(Text(), key));
        if (c.m_AppliedBeforeReturn)
            ASSERT_TRUE(WaitForApplies(1));
        // Taken before Return, so that the wait below asks for one apply more than there were,
        // whichever case is running.
        const size_t applied = Count(luEVT_FILTER_APPLY);
        ASSERT_TRUE(luGdkKey(Text(), WXK_RETURN));
        // The text is equal to "spot" only once the line break is gone. A fresh box has no
        // completion words, so the completing cases end with the same text.
        ASSERT_TRUE(luRunEventLoopUntil([&] { return Value() == "spot"; }, 2000)) << Value();
        // The delayed apply that follows the key, then two frames laid out
        // and drawn: any scrolling they caused is done.
        if (!c.m_AppliedBeforeReturn)
            ASSERT_TRUE(WaitForApplies(applied + 1));
        ASSERT_TRUE(luWaitUntilLaidOut(Text(), Text()->GetSize()));
        ASSERT_TRUE(luWaitUntilLaidOut(Text(), Text()->GetSize()));
        GtkWidget* view = gtk_bin_get_child(GTK_BIN(Text()->GetHandle()));
        ASSERT_TRUE(view && GTK_IS_TEXT_VIEW(view));
        GdkRectangle visible;
        // The visible rectangle and the line's range are both in buffer coordinates, so they can
        // be compared directly.
        gtk_text_view_get_visible_rect(GTK_TEXT_VIEW(view), &visible);
        GtkTextIter start;
        gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), &start);
        int y = 0, height = 0;
        gtk_text_view_get_line_yrange(GTK_TEXT_VIEW(view), &start, &y, &height);
        // The top of the line and at least its upper half must show. For a line at 0 with height
        // 24 the view must start at 0 or above and reach down to 12; asking for the whole line
        // would fail with a font higher than the box.
        EXPECT_LE(visible.y, y) << "the line is scrolled down out of view";
        EXPECT_GE(visible.y + visible.height, y + height / 2) << "the line is scrolled up out of view";
        EXPECT_EQ(Value(), "spot");
        // Afresh for the next case.
        owner->DestroyChildren();
        owner->SetSizer(nullptr);
        filter = nullptr;
        list = nullptr;
        luProcessPendingEvents();
    }
}

TEST_F(FilterFixture, EnterInsideTheTextLeavesALineBreakThere)
{
    Build("", false);
    luTypeText(Text(), "abcd");
    luTypeKey(Text(), WXK_LEFT);
    luTypeKey(Text(), WXK_LEFT);
    // Two steps left from the end put the caret at 2, between b and c. Return counts as entering a
    // filter only at the end of the text; here it is an ordinary key and the history stays empty.
    luTypeKey(Text(), WXK_RETURN);
    EXPECT_EQ(Value(), "ab\ncd");
    EXPECT_TRUE(filter->GetFilterHistory().IsEmpty());
}

TEST_F(FilterFixture, TheHistoryKeepsTwentyDistinctEntriesMostRecentFirst)
{
    Build("", false);
    // One entry more than the history holds, each with blanks around it that must be trimmed away.
    for (int i = 1; i <= 21; ++i)
        filter->AddToHistory(wxString::Format(" filter %d ", i));
    wxArrayString history = filter->GetFilterHistory();
    ASSERT_EQ(history.GetCount(), 20u);
    EXPECT_EQ(history[0], "filter 21");
    EXPECT_EQ(history[19], "filter 2"); // the oldest was dropped
    filter->AddToHistory("filter 5");
    history = filter->GetFilterHistory();
    ASSERT_EQ(history.GetCount(), 20u);
    EXPECT_EQ(history[0], "filter 5");
    EXPECT_EQ(history[1], "filter 21");
    // The search runs from the end, so it finds the last occurrence; index 0 means there is no
    // second one further down.
    EXPECT_EQ(history.Index("filter 5", true, true), 0); // no duplicate
    // Blanks alone trim to nothing and are not entered.
    filter->AddToHistory("   ");
    EXPECT_EQ(filter->GetFilterHistory().GetCount(), 20u);
    wxListViewComboPopup* popup = filter->GetPopup();
    ASSERT_EQ(popup->GetItemCount(), 20);
    for (int row = 0; row < 20; ++row)
        EXPECT_EQ(popup->GetItemText(row), history[row]);
    // Entered texts are completion words, each once.
    filter->AddToHistory("filter 1");
    EXPECT_EQ(filter->GetCompletions().GetCount(), 21u);
}

TEST_F(FilterFixture, ChoosingFromTheHistoryPopupAppliesTheFilter)
{
    Build("", true);
    // The latest entry is on top, so this first one ends up in row 1 and the next in row 0.
    filter->AddToHistory("Name=spot");
    filter->AddToHistory("GenericID>2");
    filter->AddAlias("Name", "GenericName");
    wxButton* button = filter->GetHistoryButton();
    wxCommandEvent click(wxEVT_BUTTON, luID_FILTER_HISTORY);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    luRunEventLoopFor(100);
    ASSERT_TRUE(filter->GetCombo()->IsPopupShown());
    EXPECT_EQ(filter->GetCombo()->GetSize().GetHeight(), 40);

    wxListViewComboPopup* popup = filter->GetPopup();
    ASSERT_EQ(popup->GetItemText(1), "Name=spot");
    wxRect rect;
    popup->GetItemRect(1, rect);
    const wxPoint point(rect.x + 5, rect.y + rect.height / 2);
    // Moving the pointer over a row already selects it; the press of the button then chooses it.
    luSendMouse(luListRowWindow(popup), wxEVT_MOTION, point);
    EXPECT_TRUE(popup->IsSelected(1));
    EXPECT_FALSE(popup->IsSelected(0));
    luSendMouse(luListRowWindow(popup), wxEVT_LEFT_DOWN, point);
    luRunEventLoopFor(100);

    EXPECT_FALSE(filter->GetCombo()->IsPopupShown());
    // The popup keeps the row that was clicked, even though choosing has moved the text to the top
    // of the history.
    EXPECT_EQ(popup->GetValue(), 1);
    EXPECT_EQ(Value(), "Name=spot");
    ASSERT_EQ(Count(luEVT_FILTER_APPLY), 1u);
    EXPECT_EQ(notices[0].m_Object, filter);
    EXPECT_EQ(notices[0].m_Id, -1);
    EXPECT_EQ(filter->GetFilterHistory()[0], "Name=spot");
    // No base filter is set, so the universe is listed too. A single equals sign is satisfied by a
    // part of the name, in either case of letters.
    EXPECT_EQ(ShownNames(), (std::vector<wxString>{"Spot 1", "Spot 2", "Spot universe"}));
    // The chosen text counts as typed: the next apply keeps it whole.
    luRunEventLoopFor(500);
    EXPECT_EQ(Count(luEVT_FILTER_APPLY), 1u);
    EXPECT_EQ(filter->GetQueryText(), "Name=spot");
}

TEST_F(FilterFixture, TheHistoryPopupAnswersTheKeyboard)
{
    struct Case
    {
        const char* what;
        std::vector<int> keys;
        const char* chosen; // nullptr: closed without a choice
    };
    const Case kCases[] = {
        {"Escape closes it", {WXK_ESCAPE}, nullptr},
        {"Down twice and Return take the second entry", {WXK_DOWN, WXK_DOWN, WXK_RETURN}, "Name=spot"},
        {"Up moves back", {WXK_DOWN, WXK_DOWN, WXK_UP, WXK_RETURN}, "GenericID>2"},
        {"Down stops at the last entry", {WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN}, "Name=spot"},
    };
    Build("", true);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        filter->GetTextCtrl()->ChangeValue("");
        // A choice in the case before moved its entry to the top. Adding both again restores the
        // order that the keys count on.
        filter->AddToHistory("Name=spot");
        filter->AddToHistory("GenericID>2");
        notices.clear();
        ASSERT_TRUE(luGdkFocus(Text()));
        ASSERT_TRUE(luGdkClick(filter->GetHistoryButton()));
        ASSERT_TRUE(
            luRunEventLoopUntil([&] { return filter->GetCombo()->IsPopupShown(); }, luWaitDeadlineMs));
        luRunEventLoopFor(100);
        // The keys are sent to the text field while the popup is open; the box has to pass them on
        // to the list.
        for (int key : c.keys)
            ASSERT_TRUE(luGdkKey(Text(), key));
        ASSERT_TRUE(
            luRunEventLoopUntil([&] { return !filter->GetCombo()->IsPopupShown(); }, luWaitDeadlineMs));
        // The keyboard is back in the field for the next word.
        EXPECT_TRUE(luRunEventLoopUntil([&] { return luGdkHasKeyboardFocus(Text()); }, luWaitDeadlineMs));
        if (c.chosen)
        {
            EXPECT_EQ(Value(), c.chosen);
            EXPECT_EQ(filter->GetFilterHistory()[0], c.chosen);
            EXPECT_EQ(Count(luEVT_FILTER_APPLY), 1u);
        }
        else
        {
            EXPECT_EQ(Value(), "");
            EXPECT_EQ(Count(luEVT_FILTER_APPLY), 0u);
        }
        // Typing goes on in the field, and applies.
        const size_t applies = Count(luEVT_FILTER_APPLY);
        ASSERT_TRUE(luGdkKey(Text(), 'x'));
        EXPECT_TRUE(Value().EndsWith("x")) << Value();
        EXPECT_TRUE(WaitForApplies(applies + 1));
    }
}

TEST_F(FilterFixture, AltEnterSelectsTheResultsOnceAtTheOwnersNextQuery)
{
    Build("GenericDescription==Fixture", false);
    filter->AddAlias("Name", "GenericName");
    luTypeText(Text(), "Spot");
    ASSERT_TRUE(WaitForApplies(1));
    EXPECT_EQ(ShownNames().size(), 2u);
    EXPECT_TRUE(pool.QuerySelected("")->IsEmpty());
    luTypeKey(Text(), WXK_RETURN, wxMOD_ALT);
    ASSERT_EQ(Count(luEVT_FILTER_APPLY), 2u);
    EXPECT_EQ(notices.back().m_Object, Text());
    EXPECT_EQ(Value(), "Spot"); // the key did not reach the field
    luObjectWithPropertiesPool* selected = pool.QuerySelected("");
    ASSERT_EQ(selected->GetCount(), 2u);
    EXPECT_EQ(selected->Item(0)->GetDisplayString("GenericName"), "Spot 1");
    EXPECT_EQ(list->GetSelectedItemCount(), 2);
    pool.DeselectAll(true);
    // The request to select was used up by the query the panel made during the apply, so a further
    // query leaves the pool unselected.
    filter->GetFilteredList();
    EXPECT_TRUE(pool.QuerySelected("")->IsEmpty());

    // The panel makes no query this time, so the request stays open until FilterInto, which
    // honours it in the same way.
    showResults = false;
    luTypeKey(Text(), WXK_RETURN, wxMOD_ALT);
    luObjectWithPropertiesPool into;
    filter->FilterInto(&into);
    EXPECT_EQ(into.GetCount(), 2u);
    EXPECT_EQ(pool.QuerySelected("")->GetCount(), 2u);
}

TEST_F(FilterFixture, ShiftEnterOpensTheTextUpToTheCaretAsANewView)
{
    Build("", false);
    luTypeText(Text(), "Dimmer");
    Text()->SetInsertionPoint(3);
    luTypeKey(Text(), WXK_RETURN, wxMOD_SHIFT);
    ASSERT_EQ(Count(luEVT_FILTER_OPEN_NEW), 1u);
    const Notice& open = notices.back();
    EXPECT_EQ(open.m_Text, "Dim");
    // The panel is named as sender here, not the box or the field as in an apply.
    EXPECT_EQ(open.m_Object, owner);
    EXPECT_EQ(open.m_Id, -1);
    EXPECT_EQ(Value(), "Dimmer");
}

TEST_F(FilterFixture, RefreshAppliesEvenWhenNothingChanged)
{
    Build("", false, true);
    ASSERT_NE(filter->GetRefreshButton(), nullptr);
    EXPECT_EQ(filter->GetRefreshButton()->GetLabel(), "Refresh");
    EXPECT_EQ(filter->GetRefreshButton()->GetToolTipText(), "Reapply the filter");
    luTypeText(Text(), "Spot");
    ASSERT_TRUE(WaitForApplies(1));
    ClickRefresh();
    ClickRefresh();
    // One delayed apply and one for each click, counted without waiting because a click applies at
    // once. These carry the box and its id, as the delayed one does.
    EXPECT_EQ(Count(luEVT_FILTER_APPLY), 3u);
    EXPECT_EQ(notices.back().m_Object, filter);
    EXPECT_EQ(notices.back().m_Id, 77);
}

TEST_F(FilterFixture, LayoutAndLooks)
{
    Build("", false);
    EXPECT_EQ(filter->GetRefreshButton(), nullptr);
    EXPECT_EQ(filter->GetName(), "panel");
    EXPECT_EQ(Text()->GetId(), luID_FILTER_TEXT);
    EXPECT_EQ(Text()->GetName(), "text");
    EXPECT_TRUE(Text()->IsMultiLine());
    EXPECT_EQ(filter->GetHistoryButton()->GetLabel(), "v");
    EXPECT_FALSE(filter->GetCombo()->IsShown());
    EXPECT_EQ(filter->GetPopup()->GetColumnCount(), 1);
    // The colour also reaches the history button, whose label takes it as its text colour.
    filter->SetBackgroundColour(wxColour(40, 40, 40));
    EXPECT_EQ(filter->GetBackgroundColour(), wxColour(40, 40, 40));
    EXPECT_EQ(filter->GetHistoryButton()->GetForegroundColour(), wxColour(40, 40, 40));
}

// A filter wider than the box stays one line that scrolls sideways: wrapped,
// it hid its start above the single visible line, and each key made the
// toolkit complain about a scroll bar with no room.
TEST_F(FilterFixture, ALongFilterStaysOneLineWithoutToolkitComplaints)
{
    Build("", false);
    // Collecting starts before the typing, because a complaint could come with any single key.
    luToolkitMessages messages;
    // This local hides the fixture's box of the same name; Text() still reaches the box.
    const wxString filter = "Name==" + wxString('x', 200) + ",GenericDescription==Fixture";
    luTypeText(Text(), filter);
    luRunEventLoopFor(100);
    EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
    EXPECT_EQ(Value(), filter);
    GtkAdjustment* vertical =
        gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(Text()->GetHandle()));
    ASSERT_NE(vertical, nullptr);
    // Nothing scrolled out of sight above or below the one line.
    EXPECT_LE(gtk_adjustment_get_upper(vertical) - gtk_adjustment_get_lower(vertical),
              gtk_adjustment_get_page_size(vertical) + 1.0);
    EXPECT_EQ(Text()->GetSize().y, 22);
}

TEST_F(FilterFixture, DestroyingTheBoxWhileAnApplyIsPendingIsQuiet)
{
    Build("", false);
    luTypeText(Text(), "Sp");
    filter->Destroy();
    filter = nullptr;
    // Longer than the delay, so a timer that outlived the box would have fired by now.
    luRunEventLoopFor(500);
    EXPECT_EQ(Count(luEVT_FILTER_APPLY), 0u);
}

TEST(ListViewComboPopup, ValueTextsFollowTheChosenRow)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Popup");
    wxListViewComboPopup* popup = new wxListViewComboPopup;
    // Init and then Create, the order in which a combo control sets up its popup. The frame is the
    // parent and deletes the popup.
    popup->Init();
    ASSERT_TRUE(popup->Create(frame));
    EXPECT_EQ(popup->GetControl(), popup);
    EXPECT_EQ(popup->GetName(), "listCtrl");
    popup->InsertColumn(0, "");
    popup->InsertItem(0, "a");
    popup->InsertItem(1, "b");
    EXPECT_EQ(popup->GetValue(), -1);
    EXPECT_TRUE(popup->GetStringValue().empty());
    popup->SetStringValue("b");
    EXPECT_TRUE(popup->IsSelected(1));
    // A text that no row has leaves the selection where it was.
    popup->SetStringValue("missing");
    EXPECT_TRUE(popup->IsSelected(1));
    frame->Destroy();
    luProcessPendingEvents();
}
