/*
 * Exercises luPropertyGrid in a real window: objects are selected into it, its items are rebuilt
 * or updated on a refresh timer, and edits go back to the objects. GridFixture drives most tests
 * with simple text properties, a shared undo controller and scripted dialog answers, while
 * EveryTypeFixture shows one object holding each of the property types. Changes made outside the
 * grid become visible at a timer tick, so a test has to wait for a rebuild, run the event loop or
 * send a tick before it looks at the items. Item pointers serve as markers: the same pointer means
 * a value was written in place, a different one means the items were rebuilt.
 */
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"

#include "Library/Canvas/luCanvasPositionProperty.h"
#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luEditEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luFileProperty.h"
#include "Library/PropertyGridBaseClasses/luFloatProperty.h"
#include "Library/PropertyGridBaseClasses/luIntProperty.h"
#include "Library/PropertyGridBaseClasses/luMultiFloatProperty.h"
#include "Library/PropertyGridBaseClasses/luMultiIntProperty.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"
#include "tests/Library/PropertyGridBaseClasses/luAssertRecorder.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luGridTestObject.h"
#include "tests/support/luGridTestFrame.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <memory>
#include <vector>

namespace
{
// The wxWidgets assertions recorded so far, one per line.
wxString AssertMessages()
{
    // Stays empty when nothing was recorded, which is what the EveryTypeFixture destructor
    // compares against; otherwise the texts end up in the failure output.
    wxString all;
    for (const wxString& message : luAssertRecorder::Messages())
        all += message + "\n";
    return all;
}
// A text property that records how the grid hands it an edit.
class RecordingProperty : public luGridTestProperty
{
public:
    using luGridTestProperty::luGridTestProperty;
    // What the grid had set up at the moment of one hand-over: the position of the object in the
    // edit, counted from 0, and the property handled just before, which is null for the first
    // object.
    struct Call
    {
        int m_EditIndex;
        luProperty* m_Previous;
    };
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override
    {
        // Recorded before the base class stores the value, so the entry shows the state in which
        // the call arrived.
        m_Calls.push_back(Call{m_EditIndex, previous});
        return luGridTestProperty::SetValueFromGrid(item, previous);
    }
    std::vector<Call> m_Calls;
};

// A whole number kept between 0 and 100: larger entries are clamped.
class ClampedProperty : public luGridTestProperty
{
public:
    using luGridTestProperty::luGridTestProperty;
    bool SetValueFromGrid(wxPGProperty* item, luProperty*) override
    {
        // The item already holds what the user typed, so the entry is read from it as text and
        // compared as text further down.
        const wxString entered = item->GetValueAsString();
        // The inner min caps at 100 and the outer max lifts to 0: 250 becomes 100, -3 becomes 0
        // and 42 passes unchanged.
        const long value = std::max(0L, std::min(100L, luValueText::ReadLeadingInt(entered)));
        m_Value = wxString::Format("%ld", value);
        // True reports that the stored text differs from the entry, as for 250 stored as 100; the
        // grid must then show the stored value in place of what was typed.
        return m_Value != entered;
    }
};

// The grid, its pane and frame, and the undo controller come from luGridTestFrame. Being a base
// class, it is constructed before the members below and destroyed after them.
struct GridFixture : ::testing::Test, luGridTestFrame
{
    GridFixture() : luGridTestFrame("Property grid", wxSize(380, 480)) {}

    // An object of the show: Generic category with Name and ID, selected
    // into the grid.
    luGridTestObject* MakeGeneric(const wxString& name, const wxString& id, unsigned nameFlags = 0)
    {
        luGridTestObject* object = Make();
        // The category comes first because it becomes part of the keys that follow: "Name" under
        // "Generic" is looked up as "GenericName". The object is not in the grid yet when this
        // returns; the caller adds it with Select, SetSelected or AddObject.
        object->AddCategory("Generic");
        object->AddText("Name", name, nameFlags);
        object->AddText("ID", id);
        return object;
    }
    // That many objects named "a" with ID "1", selected into the grid.
    std::vector<luGridTestObject*> SelectMany(size_t count)
    {
        std::vector<luGridTestObject*> made;
        for (size_t i = 0; i < count; ++i)
        {
            // Equal values in each object, so the merged items show "a" and "1" and not the
            // unspecified text.
            made.push_back(MakeGeneric("a", "1"));
            made.back()->SetSelected(true, false, 0);
        }
        return made;
    }
    luGridTestObject* Make()
    {
        // The object gets the fixture's grid, which is where a later SetSelected puts it. The
        // fixture keeps ownership, and callers get a plain pointer that is good for as long as the
        // entry stays in the list.
        objects.emplace_back(new luGridTestObject(grid));
        // One controller for all objects of a test, so an edit that reaches several of them can be
        // counted as a single undo step.
        objects.back()->SetUndoController(&undo);
        return objects.back().get();
    }
    void Select(std::initializer_list<luObjectWithProperties*> list)
    {
        for (luObjectWithProperties* object : list)
            object->SetSelected(true, false, 0);
    }
    // Null when the grid has no such item. Look the item up again after a rebuild, because the old
    // pointer is then good for comparison at most.
    wxPGProperty* Item(const wxString& key) { return grid->GetPropertyByName(key); }
    // One tick of the grid's refresh timer, now.
    void Tick()
    {
        // This timer is never started; it lends its id to the event, by which the grid recognises
        // its own refresh timer. ProcessEvent runs the handler before it returns and no event loop
        // runs in between, so a test can count ticks exactly.
        wxTimer timer(grid, luID_PROPERTY_GRID_TIMER);
        wxTimerEvent tick(timer);
        grid->GetEventHandler()->ProcessEvent(tick);
    }
    wxString Text(const wxString& key)
    {
        wxPGProperty* item = Item(key);
        // A missing item gives a readable text that fails the comparison, where a null pointer
        // would end the whole test run.
        return item ? item->GetValueAsString() : wxString("<no item>");
    }
    // An edit as the user makes it: the grid takes the new value and sends
    // its change event.
    void Edit(const wxString& key, const wxString& value)
    {
        wxPGProperty* item = Item(key);
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // an Edit still run.
        ASSERT_NE(item, nullptr) << key;
        EXPECT_TRUE(grid->ChangePropertyValue(item, wxVariant(value)));
    }

    luScriptedPrompt prompt;
    // Declared last and so destroyed first, before the prompt and before the base class with its
    // window.
    std::vector<std::unique_ptr<luGridTestObject>> objects;
};
} // namespace

TEST_F(GridFixture, ConstructionSetsUnspecifiedAppearanceAndStartsTheTimer)
{
    // A grid of its own, checked before any event is processed: the
    // fixture's grid may already have ticked while its frame was shown.
    luPropertyGrid* fresh = new luPropertyGrid(pane, wxID_ANY);
    EXPECT_EQ(fresh->GetUnspecifiedValueAppearance().GetText(), "<..>");
    // A new grid starts with the rebuild mark set, although it has no objects, and the first tick
    // is what clears it.
    EXPECT_TRUE(fresh->IsRebuildPending());
    EXPECT_TRUE(fresh->HasFlag(wxPG_NO_INTERNAL_BORDER));
    EXPECT_TRUE(fresh->HasExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS));
    // With nothing shown the first tick still clears the mark.
    EXPECT_TRUE(luRunEventLoopUntil([fresh] { return !fresh->IsRebuildPending(); }, 2000));
    EXPECT_EQ(fresh->GetRoot()->GetChildCount(), 0u);
}

// The timer's cycle: it runs from construction, stops at a tick that finds nothing to show, starts
// again with AddObject, keeps running while an object is shown and stops once the last one is
// removed.
TEST_F(GridFixture, GridThatShowsNothingLetsItsTimerRestUntilAnObjectIsShown)
{
    luPropertyGrid* fresh = new luPropertyGrid(pane, wxID_ANY);
    EXPECT_TRUE(fresh->IsWatching());
    EXPECT_TRUE(luRunEventLoopUntil([fresh] { return !fresh->IsWatching(); }, 2000));
    EXPECT_FALSE(fresh->IsRebuildPending());

    luGridTestObject* object = Make();
    object->AddCategory("Generic");
    object->AddText("Name", "a");
    // Make ties the object to the fixture's grid, so it is put into the fresh one directly and not
    // by selection.
    fresh->AddObject(object);
    // No event has been processed since the call, so AddObject itself must have restarted the
    // timer.
    EXPECT_TRUE(fresh->IsWatching());
    EXPECT_TRUE(luRunEventLoopUntil([fresh] { return fresh->GetPropertyByName("GenericName") != nullptr; }, 2000));
    // Shown objects are watched for changes made elsewhere.
    luRunEventLoopFor(250);
    EXPECT_TRUE(fresh->IsWatching());

    // Taken out by hand because the fresh grid is not the one a selection change of this object
    // would reach.
    fresh->RemoveObject(object, true);
    EXPECT_TRUE(luRunEventLoopUntil([fresh] { return !fresh->IsWatching(); }, 2000));
    EXPECT_EQ(fresh->GetRoot()->GetChildCount(), 0u);
}

// The basic case: the items appear under their category in the order the properties were added,
// with the full key as name and the short text as label.
TEST_F(GridFixture, OneObjectShowsAllItsPropertiesInOrder)
{
    luGridTestObject* a = MakeGeneric("Node 1", "7");
    Select({a});
    ASSERT_TRUE(WaitForRebuild());
    wxPGProperty* category = Item("Generic");
    ASSERT_NE(category, nullptr);
    EXPECT_TRUE(category->IsCategory());
    ASSERT_EQ(category->GetChildCount(), 2u);
    EXPECT_EQ(category->Item(0)->GetName(), "GenericName");
    EXPECT_EQ(category->Item(0)->GetLabel(), "Name");
    EXPECT_EQ(Text("GenericName"), "Node 1");
    EXPECT_EQ(Text("GenericID"), "7");
    EXPECT_TRUE(grid->IsShown());
}

TEST_F(GridFixture, DifferingValuesShowUnspecifiedAndAnEditSetsEveryObject)
{
    luGridTestObject* a = Make();
    luGridTestObject* b = Make();
    // Adopt hands back the pointer with its own type, which gives the test access to the recorded
    // calls after the object has taken the property.
    RecordingProperty* pa = a->Adopt(new RecordingProperty("Name", "Node 1"));
    RecordingProperty* pb = b->Adopt(new RecordingProperty("Name", "Node 2"));
    luEventRecorder ra, rb;
    a->AddReference(&ra);
    b->AddReference(&rb);
    Select({a, b});
    ASSERT_TRUE(WaitForRebuild());
    ASSERT_NE(Item("Name"), nullptr);
    EXPECT_TRUE(Item("Name")->IsValueUnspecified());

    // One edit walks through the objects in the order they were selected. The second property is
    // told of the first, so a chain of index 0 with null and index 1 with pa is expected below.
    Edit("Name", "Stage");
    EXPECT_EQ(pa->m_Value, "Stage");
    EXPECT_EQ(pb->m_Value, "Stage");
    ASSERT_EQ(pa->m_Calls.size(), 1u);
    ASSERT_EQ(pb->m_Calls.size(), 1u);
    EXPECT_EQ(pa->m_Calls[0].m_EditIndex, 0);
    EXPECT_EQ(pa->m_Calls[0].m_Previous, nullptr);
    EXPECT_EQ(pb->m_Calls[0].m_EditIndex, 1);
    EXPECT_EQ(pb->m_Calls[0].m_Previous, pa);
    EXPECT_FALSE(Item("Name")->IsValueUnspecified());
    EXPECT_EQ(Text("Name"), "Stage");

    // The notices are posted, one per object, with the grid as source.
    EXPECT_EQ(ra.Count(luEVT_PROPERTY_CHANGED), 0u);
    // The notices were queued during the edit and are delivered here; before this call the count
    // is still 0.
    luProcessPendingEvents();
    ASSERT_EQ(ra.Count(luEVT_PROPERTY_CHANGED), 1u);
    ASSERT_EQ(rb.Count(luEVT_PROPERTY_CHANGED), 1u);
    // The client data names the source of a change. This is how the grid tells its own notices
    // from those of others and avoids a rebuild after each edit.
    EXPECT_EQ(ra.m_Records[0].m_ClientData, static_cast<void*>(grid));
    EXPECT_EQ(ra.m_Records[0].m_Int, -1);
    EXPECT_TRUE(ra.m_Records[0].m_Text.empty());
    EXPECT_EQ(ra.m_Records[0].m_Object, static_cast<wxObject*>(a));
    // The grid's own notices do not make it rebuild.
    EXPECT_FALSE(grid->IsRebuildPending());

    // One undo step holds both values.
    ASSERT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetUndoSteps().front().size(), 2u);
    // Undo brings back a different old value for each object, so the step must have kept them
    // separately and not one common value.
    undo.Undo();
    EXPECT_EQ(pa->m_Value, "Node 1");
    EXPECT_EQ(pb->m_Value, "Node 2");
    // The recorders are locals while the objects belong to the fixture and live longer, so the
    // registration has to end before this function does.
    a->RemoveReference(&ra);
    b->RemoveReference(&rb);
}

// With several objects the grid shows the intersection. A property missing in one object loses its
// item, while a category missing in one object keeps an item that is not visible.
TEST_F(GridFixture, SeveralObjectsShowOnlyWhatAllOfThemHave)
{
    luGridTestObject* a = MakeGeneric("a", "1");
    a->AddCategory("Extra");
    a->AddText("Note", "n");
    luGridTestObject* b = Make();
    b->AddCategory("Generic");
    b->AddText("Name", "a");
    Select({a, b});
    ASSERT_TRUE(WaitForRebuild());
    EXPECT_EQ(Text("GenericName"), "a");
    // Both objects hold "a", so the value is shown as usual; "<..>" is for values that differ.
    EXPECT_FALSE(Item("GenericName")->IsValueUnspecified());
    EXPECT_EQ(Item("GenericID"), nullptr);
    ASSERT_NE(Item("Extra"), nullptr);
    EXPECT_FALSE(Item("Extra")->IsVisible());
    // Inside it, what the second object lacks is removed as well.
    EXPECT_EQ(Item("ExtraNote"), nullptr);
}

TEST_F(GridFixture, AddingTheSameObjectTwiceShowsItOnce)
{
    luGridTestObject* a = MakeGeneric("a", "1");
    grid->AddObject(a);
    grid->AddObject(a);
    EXPECT_EQ(grid->GetShownObjects().size(), 1u);
    // The second AddObject must not register the grid again, or the object would notify it twice
    // for one change.
    EXPECT_EQ(a->GetReferences().size(), 1u);
    luObjectList list;
    grid->GetObjects(list);
    EXPECT_EQ(list, luObjectList{a});
}

TEST_F(GridFixture, SelectionAddsAndDeselectionRemovesWithTheRegistration)
{
    luGridTestObject* a = MakeGeneric("a", "1");
    a->SetSelected(true, true, 0);
    EXPECT_TRUE(a->HasReference(grid));
    ASSERT_TRUE(WaitForRebuild());
    EXPECT_NE(Item("GenericName"), nullptr);
    a->SetSelected(false, false, 0);
    EXPECT_FALSE(a->HasReference(grid));
    EXPECT_TRUE(grid->GetShownObjects().empty());
    // Deselecting takes the object out at once but merely marks the items as out of date; they go
    // with the rebuild awaited below.
    EXPECT_TRUE(grid->IsRebuildPending());
    ASSERT_TRUE(WaitForRebuild());
    EXPECT_EQ(grid->GetRoot()->GetChildCount(), 0u);
    // Removing an object that is not shown reports false but still
    // unregisters the grid.
    luGridTestObject* b = MakeGeneric("b", "2");
    // Registers the grid by hand without showing the object, the one state in which RemoveObject
    // has a registration to end but nothing to take out.
    b->AddReference(grid);
    EXPECT_FALSE(grid->RemoveObject(b, true));
    EXPECT_FALSE(b->HasReference(grid));
}

TEST_F(GridFixture, ConfirmationIsAskedOnceAndOkAppliesToEveryObject)
{
    luGridTestObject* a = MakeGeneric("Node 1", "1", luPROPERTY_CONFIRM);
    luGridTestObject* b = MakeGeneric("Node 2", "2", luPROPERTY_CONFIRM);
    luGridTestObject* c = MakeGeneric("Node 3", "3", luPROPERTY_CONFIRM);
    Select({a, b, c});
    ASSERT_TRUE(WaitForRebuild());
    // The answer has to be queued before the edit, because the question comes up while the edit is
    // being applied.
    prompt.AnswerMessage(wxID_OK);
    Edit("GenericName", "Stage");
    // Three objects carry the confirm flag, yet one answer serves the whole edit.
    ASSERT_EQ(prompt.CountKind("message"), 1u);
    const luScriptedPrompt::Question& question = prompt.GetQuestions()[0];
    EXPECT_EQ(question.m_Caption, "Warning");
    EXPECT_EQ(question.m_Style, wxOK | wxCANCEL | wxICON_EXCLAMATION);
    // The question quotes the old value of the first object, although the three values differ and
    // the item itself showed "<..>".
    EXPECT_EQ(question.m_Message, "Are you sure you want to change the Name from 'Node 1' to 'Stage'?");
    for (luGridTestObject* object : {a, b, c})
        EXPECT_EQ(object->GetValueString("GenericName"), "Stage");
    EXPECT_EQ(undo.GetUndoCount(), 1u);
}

// The first object already asks, so a cancel stops the edit before anything is stored: no values,
// no undo step, no notices.
TEST_F(GridFixture, CancelledConfirmationChangesNothingAndLeavesNoUndoStep)
{
    luGridTestObject* a = MakeGeneric("Node 1", "1", luPROPERTY_CONFIRM);
    luGridTestObject* b = MakeGeneric("Node 2", "2", luPROPERTY_CONFIRM);
    luGridTestObject* c = MakeGeneric("Node 3", "3", luPROPERTY_CONFIRM);
    luEventRecorder recorder;
    for (luGridTestObject* object : {a, b, c})
        object->AddReference(&recorder);
    Select({a, b, c});
    ASSERT_TRUE(WaitForRebuild());
    prompt.AnswerMessage(wxID_CANCEL);
    Edit("GenericName", "Stage");
    EXPECT_EQ(prompt.CountKind("message"), 1u);
    EXPECT_EQ(a->GetValueString("GenericName"), "Node 1");
    EXPECT_EQ(b->GetValueString("GenericName"), "Node 2");
    EXPECT_EQ(c->GetValueString("GenericName"), "Node 3");
    EXPECT_EQ(undo.GetUndoCount(), 0u);
    // The mark for a running edit must also be cleared on the cancel path, not just after an edit
    // that went through.
    EXPECT_FALSE(grid->IsApplyingEdit());
    luProcessPendingEvents();
    EXPECT_EQ(recorder.Count(luEVT_PROPERTY_CHANGED), 0u);
    // The grid shows the stored values again.
    ASSERT_NE(Item("GenericName"), nullptr);
    // The three stored names still differ, so the entered "Stage" has to give way to the
    // unspecified state.
    EXPECT_TRUE(Item("GenericName")->IsValueUnspecified());
    for (luGridTestObject* object : {a, b, c})
        object->RemoveReference(&recorder);
}

// The objects are handled in order and the question comes up at the first one that needs it. The
// first object has no confirm flag and is changed before the question; the cancel then ends the
// loop, so the third is not reached although it would not have asked.
TEST_F(GridFixture, CancelOnALaterObjectKeepsTheEarlierOnesChanged)
{
    luGridTestObject* a = MakeGeneric("Node 1", "1");
    luGridTestObject* b = MakeGeneric("Node 2", "2", luPROPERTY_CONFIRM);
    luGridTestObject* c = MakeGeneric("Node 3", "3");
    Select({a, b, c});
    ASSERT_TRUE(WaitForRebuild());
    prompt.AnswerMessage(wxID_CANCEL);
    Edit("GenericName", "Stage");
    EXPECT_EQ(a->GetValueString("GenericName"), "Stage");
    EXPECT_EQ(b->GetValueString("GenericName"), "Node 2");
    EXPECT_EQ(c->GetValueString("GenericName"), "Node 3");
    EXPECT_EQ(undo.GetUndoCount(), 0u);
}

TEST_F(GridFixture, ClampedEntryShowsTheStoredValue)
{
    struct Case
    {
        const char* entered;
        const char* shown;
    };
    const Case kCases[] = {
        {"250", "100"},
        {"-3", "0"},
        {"42", "42"},
    };
    luGridTestObject* a = Make();
    // Starts at 50, which none of the cases enters, so each round is a real change of value.
    ClampedProperty* level = a->Adopt(new ClampedProperty("Level", "50"));
    Select({a});
    ASSERT_TRUE(WaitForRebuild());
    for (const Case& c : kCases)
    {
        Edit("Level", c.entered);
        EXPECT_EQ(level->m_Value, c.shown) << c.entered;
        // The item must show what the property kept: after entering 250 it reads "100". For 42 the
        // entry and the stored text agree and nothing has to be corrected.
        EXPECT_EQ(Text("Level"), c.shown) << c.entered;
    }
}

TEST_F(GridFixture, OwnerIsToldAboutEditsOfNotifyingProperties)
{
    luGridTestObject* a = Make();
    a->AddText("Plain", "p");
    a->AddText("Told", "t", luPROPERTY_NOTIFY_OWNER);
    Select({a});
    ASSERT_TRUE(WaitForRebuild());
    Edit("Plain", "q");
    // Checked without processing events, so a notified key would have to arrive during the edit
    // itself, as it does for "Told" below.
    EXPECT_TRUE(a->m_NotifiedKeys.empty());
    Edit("Told", "u");
    EXPECT_EQ(a->m_NotifiedKeys, std::vector<wxString>{"Told"});
}

// The step is opened for the edit as a whole, before it is known whether a property will add to
// it. A property without undo therefore leaves a step with no entries in it.
TEST_F(GridFixture, NoUndoPropertyLeavesAnEmptyStep)
{
    luGridTestObject* a = Make();
    a->AddText("Fixed", "f", luPROPERTY_NO_UNDO);
    Select({a});
    ASSERT_TRUE(WaitForRebuild());
    Edit("Fixed", "g");
    ASSERT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_TRUE(undo.GetUndoSteps().front().empty());
}

TEST_F(GridFixture, ChangeNoticesFromElsewhereRebuildAtTheNextTick)
{
    struct Case
    {
        const char* what;
        bool fromGrid;
        const char* text;
        bool rebuilds;
    };
    // Two things decide: the source and the text. A rebuild is asked for when the source is not
    // the grid and the text is empty; a text means a detail changed and the rows can stay.
    const Case kCases[] = {
        {"another source, empty text", false, "", true},
        {"the grid itself", true, "", false},
        {"a detail in the text", false, "detail", false},
    };
    luGridTestObject* a = MakeGeneric("a", "1");
    Select({a});
    ASSERT_TRUE(WaitForRebuild());
    for (const Case& c : kCases)
    {
        // Looked up anew in each round, because the first case replaces the items.
        wxPGProperty* before = Item("GenericName");
        a->Send(luEVT_PROPERTY_CHANGED, c.fromGrid ? static_cast<void*>(grid) : nullptr, -1, c.text);
        EXPECT_EQ(grid->IsRebuildPending(), c.rebuilds) << c.what;
        // Not inside the notice: the items are those of before.
        EXPECT_EQ(Item("GenericName"), before) << c.what;
        ASSERT_TRUE(WaitForRebuild());
        EXPECT_EQ(Item("GenericName") != before, c.rebuilds) << c.what;
        // Whatever the notice, a later tick takes the change over once.
        luRunEventLoopUntil([a] { return !a->IsModified(); }, 1000);
        // The modified mark may remain if the grid itself was the source; a change from elsewhere
        // must have been taken over by now.
        EXPECT_FALSE(a->IsModified() && a->GetChangeSource() != grid) << c.what;
    }
}

// The light path of a refresh: the property carries a changed mark, the tick writes its value into
// the existing item and then clears the property's mark, the object's modified state and the
// change source.
TEST_F(GridFixture, ValuesChangedElsewhereAreWrittenWithoutARebuild)
{
    luGridTestObject* a = MakeGeneric("a", "1");
    Select({a});
    ASSERT_TRUE(WaitForRebuild());
    wxPGProperty* item = Item("GenericName");
    luProperty* name = a->FindProperty("GenericName");
    // Goes past the grid: the property is set directly and marks itself as changed, which is what
    // the next tick looks for.
    name->SetVariant(wxVariant("renamed"));
    ASSERT_TRUE(name->IsChanged());
    // A notice with a detail marks the object modified but asks for no
    // rebuild: the value alone is written at the next tick.
    a->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, "detail");
    ASSERT_TRUE(luRunEventLoopUntil([a] { return !a->IsModified(); }, 2000));
    EXPECT_EQ(Item("GenericName"), item);
    EXPECT_EQ(Text("GenericName"), "renamed");
    EXPECT_FALSE(name->IsChanged());
    EXPECT_EQ(a->GetChangeSource(), nullptr);
}

// Hundreds of selected objects whose values all changed (just made by a
// peer, or changed by a command): the grid is drawn once for the tick, not
// once per object and item, which held the window for seconds.
TEST_F(GridFixture, ValuesOfManyObjectsChangedElsewhereDrawTheGridOnce)
{
    const std::vector<luGridTestObject*> made = SelectMany(200);
    ASSERT_TRUE(WaitForRebuild());
    // Works off what the rebuild left waiting, so that its painting is not counted below.
    luProcessPendingEvents();
    int paints = 0;
    grid->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        // Skip lets the grid's own paint handler run as well; the lambda is there to count.
        event.Skip();
    });
    for (luGridTestObject* object : made)
    {
        object->FindProperty("GenericName")->SetVariant(wxVariant("renamed"));
        object->FindProperty("GenericID")->SetVariant(wxVariant("2"));
        object->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, "detail");
    }
    // Waits for the last object, since the tick has to get through all 200 before the values can
    // be judged.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !made.back()->IsModified(); }, 5000));
    luProcessPendingEvents();
    EXPECT_EQ("renamed", Text("GenericName"));
    EXPECT_EQ("2", Text("GenericID"));
    // The bound leaves room for a few paints with other causes while staying far below the 200
    // objects and 400 values that changed.
    EXPECT_LE(paints, 4);
}

// Hundreds of selected objects whose rows a peer keeps changing: the items
// are rebuilt once every kLayoutTicksWhenMany ticks, not at every tick
// (each rebuild of 500 switches held the window for a second); with few
// objects shown the next tick rebuilds as before.
TEST_F(GridFixture, RowChangesOfManyShownObjectsRebuildTheItemsSeldom)
{
    // A small number and the first one past the limit: the slower rhythm applies to more than
    // kManyObjects objects, not to exactly that many.
    for (const size_t count : {size_t(2), luPropertyGrid::kManyObjects + 1})
    {
        SCOPED_TRACE(count);
        // Objects of the earlier round stay alive in the fixture, so they are deselected to leave
        // the grid with the new ones alone.
        for (auto& object : objects)
            object->SetSelected(false, false, 0);
        const std::vector<luGridTestObject*> made = SelectMany(count);
        ASSERT_TRUE(WaitForRebuild());
        luProcessPendingEvents();
        wxPGProperty* before = Item("GenericName");
        made.front()->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
        wxTimerEvent tick;
        // The id alone is enough for the grid to take this as its refresh tick; no timer has to
        // exist.
        tick.SetId(luID_PROPERTY_GRID_TIMER);
        grid->GetEventHandler()->ProcessEvent(tick);
        if (count > luPropertyGrid::kManyObjects)
        {
            EXPECT_EQ(before, Item("GenericName")) << "rebuilt at the first tick";
            // Starts at 1 because one tick has already been sent above. Were the constant 4, n
            // would run from 1 to 3 and the rebuild would be due with the fourth tick.
            for (int n = 1; n < luPropertyGrid::kLayoutTicksWhenMany; ++n)
                grid->GetEventHandler()->ProcessEvent(tick);
        }
        EXPECT_NE(before, Item("GenericName")) << "not rebuilt";
        EXPECT_EQ("a", Text("GenericName"));
    }
}

// Undo, redo and a value another part of the program sets without the
// property's changed mark: what the objects hold shows at the next tick,
// with few objects shown (whose rows the tick rebuilds) and with more than
// kManyObjects (whose rows wait), the latter checked twice in a row
// within one rebuild's wait.
TEST_F(GridFixture, UndoRedoAndChangesElsewhereShowAtTheNextTickWhateverTheNumberOfObjects)
{
    for (const size_t count : {size_t(2), luPropertyGrid::kManyObjects + 36})
    {
        SCOPED_TRACE(count);
        for (auto& object : objects)
            object->SetSelected(false, false, 0);
        std::vector<luStringProperty*> locations;
        for (size_t i = 0; i < count; ++i)
        {
            luGridTestObject* object = Make();
            luStringProperty* location = new luStringProperty;
            // Without a category in front the key is plain "Location", and wxPG_LABEL makes the
            // name the same as the label.
            location->Init(nullptr, "Location", wxPG_LABEL, 0, "A");
            locations.push_back(object->Adopt(location));
            object->SetSelected(true, false, 0);
        }
        ASSERT_TRUE(WaitForRebuild());
        // The grid has taken over what the objects hold: no mark is left.
        for (luStringProperty* location : locations)
            location->GetOwner()->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, "detail");
        ASSERT_TRUE(luRunEventLoopUntil([&] { return !locations.back()->GetOwner()->IsModified(); }, 2000));
        // A precondition for what follows: a mark left over here could make the tick write the
        // value for the wrong reason.
        ASSERT_FALSE(locations.front()->IsChanged());
        Edit("Location", "B");
        luProcessPendingEvents();
        // The last object stands for the rest: the edit reached the end of the list.
        ASSERT_EQ("B", locations.back()->GetValue());

        undo.Undo();
        ASSERT_EQ("A", locations.back()->GetValue());
        // One tick must be enough even above the limit. The rows may wait for their turn, but the
        // values may not.
        Tick();
        EXPECT_EQ("A", Text("Location")) << "undo";
        undo.Redo();
        ASSERT_EQ("B", locations.back()->GetValue());
        Tick();
        EXPECT_EQ("B", Text("Location")) << "redo";
        for (luStringProperty* location : locations)
        {
            // Sets the value without the changed mark, so the tick has to compare what the objects
            // hold and cannot rely on marks.
            location->AssignValue("C");
            location->GetOwner()->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
        }
        Tick();
        EXPECT_EQ("C", Text("Location")) << "set elsewhere";
        // Values that differ again show as such at once as well.
        locations.front()->AssignValue("D");
        // One object now holds "D" and the others "C", so the item has to go back from a common
        // value to "<..>".
        locations.front()->GetOwner()->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
        Tick();
        ASSERT_NE(nullptr, Item("Location"));
        EXPECT_TRUE(Item("Location")->IsValueUnspecified());
    }
}

// With many objects shown, a change of rows after a quiet spell (an undo
// that brings rows back, a command) rebuilds at the next tick; the next
// change within kLayoutTicksWhenMany ticks of that rebuild waits for them.
TEST_F(GridFixture, ARowChangeOfManyShownObjectsAfterAQuietSpellRebuildsAtTheNextTick)
{
    const std::vector<luGridTestObject*> made = SelectMany(luPropertyGrid::kManyObjects + 1);
    ASSERT_TRUE(WaitForRebuild());
    luProcessPendingEvents();
    // The quiet spell: as many ticks without a change as the grid waits between two rebuilds,
    // after which the next change need not wait.
    for (int n = 0; n < luPropertyGrid::kLayoutTicksWhenMany; ++n)
        Tick();
    wxPGProperty* before = Item("GenericName");
    made.front()->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    Tick();
    EXPECT_NE(before, Item("GenericName")) << "the first change waited";

    before = Item("GenericName");
    made.back()->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    // Ticks 1 to kLayoutTicksWhenMany - 1 must leave the items alone; the single tick after the
    // loop completes the count and brings the rebuild.
    for (int n = 1; n < luPropertyGrid::kLayoutTicksWhenMany; ++n)
    {
        Tick();
        ASSERT_EQ(before, Item("GenericName")) << "rebuilt again after " << n << " ticks";
    }
    Tick();
    EXPECT_NE(before, Item("GenericName")) << "the second change never rebuilt";
}

TEST_F(GridFixture, FlagChangesElsewhereEnableAndHideItems)
{
    luGridTestObject* a = MakeGeneric("a", "1");
    Select({a});
    ASSERT_TRUE(WaitForRebuild());
    luProperty* name = a->FindProperty("GenericName");
    name->SetFlags(luPROPERTY_READONLY | luPROPERTY_HIDDEN);
    // Marked by hand so that the tick looks at this property again; the text sent with the notice
    // keeps it from asking for a rebuild, so the flags have to reach the existing item.
    name->SetChanged(true);
    a->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, "flags");
    ASSERT_TRUE(luRunEventLoopUntil([a] { return !a->IsModified(); }, 2000));
    EXPECT_FALSE(Item("GenericName")->IsEnabled());
    EXPECT_TRUE(Item("GenericName")->HasFlag(wxPG_PROP_HIDDEN) != 0);
    // The way back matters as well: cleared flags must enable and reveal the same item again.
    name->SetFlags(0);
    name->SetChanged(true);
    a->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, "flags");
    ASSERT_TRUE(luRunEventLoopUntil([a] { return !a->IsModified(); }, 2000));
    EXPECT_TRUE(Item("GenericName")->IsEnabled());
    EXPECT_FALSE(Item("GenericName")->HasFlag(wxPG_PROP_HIDDEN) != 0);
}

// Both objects change at once, and the grid has to judge the new values against each other, not
// against what the item showed before.
TEST_F(GridFixture, DifferingValuesChangedElsewhere)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool unspecified;
        const char* shown;
    };
    const Case kCases[] = {
        {"x", "y", true, ""},   // still different: stays "<..>"
        {"z", "z", false, "z"}, // now equal: the common value is written
    };
    for (const Case& c : kCases)
    {
        luGridTestObject* a = MakeGeneric("a", "1");
        luGridTestObject* b = MakeGeneric("b", "1");
        Select({a, b});
        ASSERT_TRUE(WaitForRebuild());
        ASSERT_TRUE(Item("GenericName")->IsValueUnspecified());
        a->FindProperty("GenericName")->SetVariant(wxVariant(c.a));
        b->FindProperty("GenericName")->SetVariant(wxVariant(c.b));
        a->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, "detail");
        b->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, "detail");
        ASSERT_TRUE(luRunEventLoopUntil([a, b] { return !a->IsModified() && !b->IsModified(); }, 2000));
        EXPECT_EQ(Item("GenericName")->IsValueUnspecified(), c.unspecified) << c.a << c.b;
        if (!c.unspecified)
        {
            EXPECT_EQ(Text("GenericName"), c.shown);
        }
        // Empties the grid before the next case, which brings its own two objects; the wait makes
        // sure the old items are gone.
        a->SetSelected(false, false, 0);
        b->SetSelected(false, false, 0);
        ASSERT_TRUE(WaitForRebuild());
    }
}

TEST_F(GridFixture, HiddenPaneKeepsItsItemsUntilShowObjects)
{
    // With this set, a rebuild that falls due while the pane is hidden is dropped: the pending
    // mark is cleared and the old items stay until ShowObjects is called.
    grid->SetRefreshOnlyWhenShown(true);
    luGridTestObject* a = MakeGeneric("a", "1");
    luGridTestObject* b = Make();
    b->AddCategory("Other");
    b->AddText("Thing", "t");
    Select({a});
    ASSERT_TRUE(WaitForRebuild());
    ASSERT_NE(Item("GenericName"), nullptr);

    pane->Hide();
    a->SetSelected(false, false, 0);
    Select({b});
    ASSERT_TRUE(WaitForRebuild());
    // Gives further ticks the chance to run, so a delayed rebuild would be noticed.
    luRunEventLoopFor(250);
    EXPECT_NE(Item("GenericName"), nullptr);
    EXPECT_EQ(Item("OtherThing"), nullptr);
    // The timer does not try again.
    EXPECT_FALSE(grid->IsRebuildPending());

    pane->Show();
    // Rebuilds within the call, so the items can be checked without waiting. The owner of the pane
    // has to call it after showing the pane again.
    grid->ShowObjects();
    EXPECT_EQ(Item("GenericName"), nullptr);
    EXPECT_EQ(Text("OtherThing"), "t");
}

// A rebuild goes ahead in a hidden grid unless it was told to refresh when shown, and it must not
// make the grid visible on its way.
TEST_F(GridFixture, AGridItsOwnerHidStaysHiddenAfterARebuild)
{
    luGridTestObject* a = MakeGeneric("a", "1");
    grid->Hide();
    Select({a});
    ASSERT_TRUE(WaitForRebuild());
    EXPECT_NE(Item("GenericName"), nullptr);
    EXPECT_FALSE(grid->IsShown());
}

TEST_F(GridFixture, DeletedObjectLeavesTheGridWhichLeavesItsHandlerListAlone)
{
    // Without a grid of its own the object does not take itself out; the
    // deletion notice does it.
    objects.emplace_back(new luGridTestObject(nullptr));
    luGridTestObject* a = objects.back().get();
    a->AddCategory("Generic");
    a->AddText("Name", "a");
    // Added directly, because an object made without a grid has none to be selected into.
    grid->AddObject(a);
    ASSERT_TRUE(WaitForRebuild());
    luEventRecorder after;
    // Registered after the grid, so its callback looks at the list once the grid has dealt with
    // the deletion notice.
    a->AddReference(&after);
    bool gridStillListed = false;
    after.m_OnEvent = [&](const luEventRecorder::Record& record)
    {
        if (record.m_Type == luEVT_OBJECT_DELETED)
            gridStillListed = static_cast<luObjectWithReference*>(record.m_Object)->HasReference(grid);
    };
    objects.pop_back();
    EXPECT_EQ(after.Count(luEVT_OBJECT_DELETED), 1u);
    // The grid forgets the object but stays in its list: the object is walking that list to send
    // the notice, and removing an entry meanwhile would disturb the walk.
    EXPECT_TRUE(gridStillListed);
    EXPECT_TRUE(grid->GetShownObjects().empty());
    EXPECT_TRUE(grid->IsRebuildPending());
    ASSERT_TRUE(WaitForRebuild());
    EXPECT_EQ(grid->GetRoot()->GetChildCount(), 0u);
}

TEST_F(GridFixture, ItemFlagsFollowThePropertyFlags)
{
    struct Case
    {
        unsigned flags;
        bool enabled;
        bool hidden;
        bool password;
    };
    const Case kCases[] = {
        {0, true, false, false},
        {luPROPERTY_READONLY, false, false, false},
        {luPROPERTY_HIDDEN, true, true, false},
        {luPROPERTY_PASSWORD, true, false, true},
    };
    luGridTestObject* a = Make();
    // No category here, so the keys are the bare labels P0 to P3 and the index leads back to the
    // case.
    for (size_t i = 0; i < sizeof(kCases) / sizeof(kCases[0]); ++i)
        a->AddText(wxString::Format("P%zu", i), "v", kCases[i].flags);
    Select({a});
    ASSERT_TRUE(WaitForRebuild());
    for (size_t i = 0; i < sizeof(kCases) / sizeof(kCases[0]); ++i)
    {
        wxPGProperty* item = Item(wxString::Format("P%zu", i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->IsEnabled(), kCases[i].enabled) << i;
        EXPECT_EQ(item->HasFlag(wxPG_PROP_HIDDEN) != 0, kCases[i].hidden) << i;
        // The text item keeps the "Password" attribute as its masking flag.
        EXPECT_EQ(item->HasFlag(wxPG_PROP_PASSWORD) != 0, kCases[i].password) << i;
    }
}

TEST_F(GridFixture, ExpandingAndCollapsingIsKeptByTheProperties)
{
    luGridTestObject* a = MakeGeneric("a", "1");
    luGridTestObject* b = MakeGeneric("b", "2");
    Select({a, b});
    ASSERT_TRUE(WaitForRebuild());
    // Stands in for the event a user's click would send. It carries the item but does not collapse
    // it, so the state checked below has to come from the properties.
    wxPropertyGridEvent collapsed(wxEVT_PG_ITEM_COLLAPSED, grid->GetId());
    collapsed.SetPropertyGrid(grid);
    collapsed.SetProperty(Item("Generic"));
    grid->GetEventHandler()->ProcessEvent(collapsed);
    // The state is written to the category of each shown object, so it does not depend on which of
    // them the next rebuild reads.
    for (luGridTestObject* object : {a, b})
        EXPECT_FALSE(static_cast<luGridTestProperty*>(object->FindProperty("Generic"))->m_Expanded);
    // Makes the items anew from the properties; a category still collapsed afterwards proves that
    // the state was kept outside the items.
    grid->ShowObjects();
    EXPECT_FALSE(Item("Generic")->IsExpanded());

    wxPropertyGridEvent expanded(wxEVT_PG_ITEM_EXPANDED, grid->GetId());
    expanded.SetPropertyGrid(grid);
    expanded.SetProperty(Item("Generic"));
    grid->GetEventHandler()->ProcessEvent(expanded);
    EXPECT_TRUE(static_cast<luGridTestProperty*>(a->FindProperty("Generic"))->m_Expanded);
}

TEST_F(GridFixture, EventsWithoutObjectsOrItemsDoNothing)
{
    luGridTestObject* a = MakeGeneric("a", "1");
    Select({a});
    ASSERT_TRUE(WaitForRebuild());
    // An event without an item must be left before an undo step is opened, hence the count of 0
    // below.
    wxPropertyGridEvent noItem(wxEVT_PG_CHANGED, grid->GetId());
    noItem.SetPropertyGrid(grid);
    grid->GetEventHandler()->ProcessEvent(noItem);
    EXPECT_EQ(undo.GetUndoCount(), 0u);

    // An object without the edited property is skipped.
    luGridTestObject* b = Make();
    b->AddText("Other", "o");
    grid->ShowObject(a);
    // No rebuild runs between this and the edit, so the item "GenericName" still exists although
    // the second object has no such property.
    grid->AddObject(b);
    Edit("GenericName", "x");
    EXPECT_EQ(a->GetValueString("GenericName"), "x");
    EXPECT_EQ(b->GetValueString("Other"), "o");
}

TEST_F(GridFixture, UpdateValuesRemovesItemsTheObjectLacks)
{
    luGridTestObject* a = MakeGeneric("a", "1");
    luGridTestObject* b = Make();
    b->AddCategory("Generic");
    b->AddText("Name", "other");
    grid->ShowObject(a);
    ASSERT_NE(Item("GenericID"), nullptr);
    // Merges one more object into the items on display: what it lacks is removed, and "a" against
    // "other" turns the name unspecified. The category stays because both objects have it.
    grid->UpdateValues(b);
    EXPECT_EQ(Item("GenericID"), nullptr);
    ASSERT_NE(Item("GenericName"), nullptr);
    EXPECT_TRUE(Item("GenericName")->IsValueUnspecified());
    EXPECT_NE(Item("Generic"), nullptr);
}

TEST_F(GridFixture, DestroyedGridIsReachedByNoObject)
{
    luGridTestObject* a = MakeGeneric("a", "1");
    luGridTestObject* b = MakeGeneric("b", "2");
    Select({a, b});
    ASSERT_TRUE(WaitForRebuild());
    // Leaves change notices in the queue that name the grid as their source, so they are still
    // waiting when the grid goes away.
    Edit("GenericName", "posted");
    frame->Destroy();
    frame = nullptr;
    // Destroy merely schedules the deletion of a frame; the frame and the grid in it are gone
    // after the events have been processed.
    luProcessPendingEvents();
    // IsAlive is static and can therefore be asked about a pointer whose grid no longer exists.
    EXPECT_FALSE(luPropertyGrid::IsAlive(grid));
    EXPECT_FALSE(a->HasReference(grid));
    EXPECT_FALSE(b->HasReference(grid));
    // Notices and selection changes after the grid is gone reach nothing.
    a->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    a->SetSelected(false, true, 0);
    b->SetSelected(false, true, 0);
    // The object was made with this grid, so selecting it again leads back to the old pointer and
    // must end without touching it.
    a->SetSelected(true, true, 0);
}

// The default constructor makes no window, as usual for two-step creation in wxWidgets. Without a
// parent to own it, the grid is held and deleted here.
TEST(PropertyGrid, DefaultConstructedGridSetsTheAppearanceOnly)
{
    std::unique_ptr<luPropertyGrid> grid(new luPropertyGrid);
    EXPECT_EQ(grid->GetUnspecifiedValueAppearance().GetText(), "<..>");
    EXPECT_TRUE(grid->IsRebuildPending());
    EXPECT_TRUE(luPropertyGrid::IsAlive(grid.get()));
    EXPECT_TRUE(grid->IsKindOf(wxCLASSINFO(wxPropertyGrid)));
    EXPECT_EQ(wxString(grid->GetClassInfo()->GetClassName()), "luPropertyGrid");
}

namespace
{
wxArrayString Names(std::initializer_list<const char*> names)
{
    wxArrayString list;
    for (const char* name : names)
        list.Add(name);
    return list;
}

wxPGChoices Choices(std::initializer_list<const char*> labels)
{
    wxPGChoices choices;
    // No values are given, so wxPropertyGrid numbers the choices by position, starting at 0.
    for (const char* label : labels)
        choices.Add(label);
    return choices;
}

// The grid of the pictures: it can also draw its rows straight into a
// bitmap.
class PicturedGrid : public luPropertyGrid
{
public:
    using luPropertyGrid::luPropertyGrid;
    wxImage DrawRows()
    {
        const wxSize size = GetClientSize();
        wxBitmap bitmap(size.x, size.y);
        {
            // The inner block ends the life of the memory DC, which releases the bitmap before it
            // is converted to an image.
            wxMemoryDC memory(bitmap);
            memory.SetBackground(*wxWHITE_BRUSH);
            // A new bitmap has undefined content, so it is cleared to white in case the rows do
            // not fill it.
            memory.Clear();
            DrawItems(memory, 0, size.y);
        }
        return bitmap.ConvertToImage();
    }
};

// A picture of the frame as the screen shows it. Windows of tests running
// side by side on the same display may cover it; when the screen keeps
// giving a covered picture, the grid draws its rows into a bitmap instead.
wxImage Picture(wxWindow* frame, PicturedGrid* grid)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        frame->Refresh();
        const wxImage picture = luCaptureWindow(frame);
        // More than 20 colours counts as a picture with real content, the same limit the tests
        // apply to the result.
        if (luCountColours(picture) > 20)
            return picture;
    }
    return grid->DrawRows();
}

// One property of every type, with values that tell the objects apart by
// their number.
class EveryTypeObject : public luObjectWithProperties
{
public:
    // The values are chosen so that objects 1 and 2 differ in each property that is not a
    // category: Enabled is false and true, Count 11 and 12, Universe Type 1 and 2, Mode 2 and 0.
    // In the composite ones just the first part depends on n.
    EveryTypeObject(luPropertyGrid* grid, int n) : luObjectWithProperties(grid)
    {
        SetXmlName("EveryType");
        m_Generic.Init(this, "Generic");
        m_Enabled.Init(this, "Enabled", wxPG_LABEL, 0, n % 2 == 0);
        m_Count.Init(this, "Count", wxPG_LABEL, 0, 10 + n);
        m_Address.Init(this, "Address", wxPG_LABEL, 0, 200u + n);
        m_Level.Init(this, "Level", wxPG_LABEL, 0, 0.5f + n);
        m_Name.Init(this, "Name", wxPG_LABEL, 0, wxString::Format("Fixture %d", n));
        m_File.Init(this, "Image", wxPG_LABEL, 0, wxString::Format("/shows/plan%d.png", n));
        m_Kind.Init(this, "Universe Type", Choices({"sACN", "Art-Net", "Brevant"}), wxPG_LABEL, 0, n % 3);
        m_Mode.Init(this, "Mode", Choices({"Normal", "Fast", "Slow"}), wxPG_LABEL, 0, (n + 1) % 3);
        // A second category: the properties after it get its name in their keys, with the space
        // turned into an underscore, as in "Plan_viewChannels".
        m_Look.Init(this, "Plan view");
        m_Color.Init(this, "Fill Color", wxPG_LABEL, 0, wxColour(10 * n, 125, 191));
        m_Offset.Init(this, "Offset", wxPG_LABEL, 0, "Offset", Names({"x", "y"}), {0.5f * n, 1.5f});
        m_Channels.Init(this, "Channels", wxPG_LABEL, 0, "Channels", Names({"Start", "Count"}), {n, 12});
        m_Position.Init(this, "Position", false, 0);
        // Index 0 is x and index 1 is y: x is 12 for object 1 and 24 for object 2, while y is 34.5
        // for both.
        m_Position.SetValue(12.0f * n, 0);
        m_Position.SetValue(34.5f, 1);
        // Runs after all properties have their values; the order of the list is the order in which
        // they are added to the object.
        for (luProperty* property : Properties())
        {
            property->SetOwner(this);
            AddProperty(property);
        }
    }
    // Both the constructor and the tests walk this list, so a new member that is not entered here
    // is neither added to the object nor checked.
    std::vector<luProperty*> Properties()
    {
        return {&m_Generic, &m_Enabled, &m_Count, &m_Address, &m_Level,  &m_Name,     &m_File,
                &m_Kind,    &m_Mode,    &m_Look,  &m_Color,   &m_Offset, &m_Channels, &m_Position};
    }

    luCategoryProperty m_Generic;
    luBoolProperty m_Enabled;
    luIntProperty m_Count;
    luUIntProperty m_Address;
    luFloatProperty m_Level;
    luStringProperty m_Name;
    luFileProperty m_File;
    luEnumProperty m_Kind;
    luEditEnumProperty m_Mode;
    luCategoryProperty m_Look;
    luColorProperty m_Color;
    luMultiFloatProperty m_Offset;
    luMultiIntProperty m_Channels;
    luCanvasPositionProperty m_Position;
};

struct EveryTypeFixture : ::testing::Test
{
    EveryTypeFixture()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Property grid", wxPoint(0, 0), wxSize(500, 700));
        grid = new PicturedGrid(frame, wxID_ANY);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grid, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        luProcessPendingEvents();
    }
    ~EveryTypeFixture() override
    {
        // The objects go first, while the grid they are registered with still exists; then the
        // frame is deleted, and the assertions are read last so that those raised during the
        // teardown count too.
        objects.clear();
        frame->Destroy();
        luProcessPendingEvents();
        EXPECT_EQ(AssertMessages(), "");
    }
    EveryTypeObject* Make(int n)
    {
        objects.emplace_back(new EveryTypeObject(grid, n));
        // Selecting puts the object into the grid, so a test has nothing left to do but wait for
        // the rebuild.
        objects.back()->SetSelected(true, false, 0);
        return objects.back().get();
    }
    bool WaitForRebuild()
    {
        // Gives up after two seconds and returns false, so a rebuild that never comes fails the
        // test instead of hanging it.
        return luRunEventLoopUntil([this] { return !grid->IsRebuildPending(); }, 2000);
    }

    // The first member, so it is in place before the constructor body creates any window and is
    // the last to go.
    luAssertRecorder asserts;
    std::vector<std::unique_ptr<EveryTypeObject>> objects;
    wxFrame* frame = nullptr;
    PicturedGrid* grid = nullptr;
};
} // namespace

TEST_F(EveryTypeFixture, EveryTypeGetsAnItemAndThePictureShowsThem)
{
    EveryTypeObject* object = Make(1);
    ASSERT_TRUE(WaitForRebuild());
    for (luProperty* property : object->Properties())
    {
        wxPGProperty* item = grid->GetPropertyByName(property->GetName());
        EXPECT_NE(item, nullptr) << property->GetName();
        if (item && !property->IsCategory())
        {
            EXPECT_EQ(item->GetLabel(), property->GetLabel());
        }
    }
    // Object 1 holds 10 + 1 and "Fixture 1", so these two values show that the items are filled
    // and not just present.
    EXPECT_EQ(grid->GetPropertyByName("GenericCount")->GetValueAsString(), "11");
    EXPECT_EQ(grid->GetPropertyByName("GenericName")->GetValueAsString(), "Fixture 1");

    // A picture for a person to look at.
    const wxImage picture = Picture(frame, grid);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetWidth(), frame->GetSize().x);
    // Rows, texts, the colour swatch: far more than a blank window.
    EXPECT_GT(luCountColours(picture), 20u);
    EXPECT_TRUE(picture.SaveFile(luArtifactDir() + "/property_grid.png", wxBITMAP_TYPE_PNG));
}

TEST_F(EveryTypeFixture, DifferentValuesOfEveryTypeShowUnspecified)
{
    EveryTypeObject* a = Make(1);
    EveryTypeObject* b = Make(2);
    ASSERT_TRUE(WaitForRebuild());
    for (luProperty* property : a->Properties())
    {
        wxPGProperty* item = grid->GetPropertyByName(property->GetName());
        ASSERT_NE(item, nullptr) << property->GetName();
        // Categories have no value to compare. Both objects have the same ones, so they must
        // remain visible.
        if (property->IsCategory())
        {
            EXPECT_TRUE(item->IsVisible()) << property->GetName();
            continue;
        }
        // For a composite property one differing part is enough to make the whole item
        // unspecified.
        EXPECT_TRUE(item->IsValueUnspecified()) << property->GetName();
    }
    // The parts of composite values are compared one by one: "Start" and x
    // differ, "Count" and y do not.
    EXPECT_TRUE(grid->GetPropertyByName("Plan_viewChannels.ChannelsStart")->IsValueUnspecified());
    EXPECT_FALSE(grid->GetPropertyByName("Plan_viewChannels.ChannelsCount")->IsValueUnspecified());
    // The parts of a position are named plainly x and y, without the prefix that the parts of
    // "Channels" carry.
    EXPECT_TRUE(grid->GetPropertyByName("Plan_viewPosition.x")->IsValueUnspecified());
    EXPECT_FALSE(grid->GetPropertyByName("Plan_viewPosition.y")->IsValueUnspecified());
    // How "<..>" looks, for a person to check.
    const wxImage picture = Picture(frame, grid);
    EXPECT_GT(luCountColours(picture), 20u);
    EXPECT_TRUE(picture.SaveFile(luArtifactDir() + "/property_grid_two_objects.png", wxBITMAP_TYPE_PNG));
    // An edit of an unspecified item sets both objects, after which the item shows the common
    // value 42 again.
    grid->ChangePropertyValue(grid->GetPropertyByName("GenericCount"), wxVariant(42L));
    EXPECT_EQ(a->m_Count.GetValueAsString(), "42");
    EXPECT_EQ(b->m_Count.GetValueAsString(), "42");
    EXPECT_EQ(grid->GetPropertyByName("GenericCount")->GetValueAsString(), "42");
}

// The test leaves open what the property makes of 150 with a range of 0 to 100; it demands that
// 150 is not stored and that the item shows whatever was.
TEST_F(EveryTypeFixture, NumberOutsideItsRangeShowsTheStoredValue)
{
    EveryTypeObject* a = Make(1);
    a->m_Count.SetRange(0, 100);
    ASSERT_TRUE(WaitForRebuild());
    wxPGProperty* item = grid->GetPropertyByName("GenericCount");
    ASSERT_NE(item, nullptr);
    grid->ChangePropertyValue(item, wxVariant(150L));
    const wxString stored = a->m_Count.GetValueAsString();
    EXPECT_NE(stored, "150");
    EXPECT_EQ(grid->GetPropertyByName("GenericCount")->GetValueAsString(), stored);
}
