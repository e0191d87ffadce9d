/*
 * Drives the undo controller through a small object with three properties whose value copies are
 * counted. BeginStep opens a step and AddChange fills it, taking over a copy of the value; Undo
 * puts the copies of the newest step back and leaves a redo step, which Redo replays. A copy has
 * to be made before the edit, since a later one would already hold the new value, so the tests
 * record first and change afterwards. The shared count of living copies shows whether the
 * controller releases what it was handed.
 */
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luTestObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A property whose copies are counted, so released copies can be checked.
class CountingProperty : public luTestProperty
{
public:
    CountingProperty(const wxString& label, const wxString& value, unsigned flags = 0)
        : luTestProperty(label, value, flags)
    {
    }
    // Counts up when made from a text and down when destroyed. The destructor overrides a virtual
    // one, so deleting through the base type is counted too.
    struct Copy : luValueCopyOf<wxString>
    {
        explicit Copy(const wxString& v) : luValueCopyOf<wxString>(v) { ++s_Alive; }
        ~Copy() override { --s_Alive; }
    };
    void* CloneValue() override { return new Copy(m_Value); }
    // Shared by the copies of all properties, so a test compares it with zero or with a value
    // taken beforehand.
    static int s_Alive;
};
int CountingProperty::s_Alive = 0;

struct UndoObject : luObjectWithProperties
{
    // "fixed" carries the no-undo flag and stands for the changes the controller must refuse.
    explicit UndoObject(luUndoController* controller)
        : name("Name", "a"), id("ID", "1"), fixed("Fixed", "f", luPROPERTY_NO_UNDO)
    {
        SetUndoController(controller);
        for (CountingProperty* p : {&name, &id, &fixed})
        {
            p->SetOwner(this);
            AddProperty(p);
        }
    }
    ~UndoObject() override
    {
        // members go before the base; nothing else to do
    }
    CountingProperty name, id, fixed;
};

// Makes one step out of however many properties are given. Each copy belongs to the controller
// once it is passed to AddChange, so nothing is freed here.
void Record(luUndoController& undo, std::initializer_list<luProperty*> properties)
{
    undo.BeginStep();
    for (luProperty* p : properties)
        undo.AddChange(p, p->CloneValue());
}
} // namespace

TEST(UndoController, ThirtyOneStepsKeepTheNewestThirty)
{
    {
        // The inner block destroys object and controller before the count is checked for zero. The
        // controller is declared first and therefore outlives the object registered with it.
        luUndoController undo;
        UndoObject object(&undo);
        // Each step holds the value before its edit: "a", "v0" and so on up to "v29", while the
        // property ends at "v30". Dropping "a" leaves 30 steps with one copy each.
        for (int i = 0; i < 31; ++i)
        {
            Record(undo, {&object.name});
            object.name.m_Value = wxString::Format("v%d", i);
        }
        EXPECT_EQ(undo.GetUndoCount(), 30u);
        EXPECT_EQ(CountingProperty::s_Alive, 30);
        for (int i = 0; i < 30; ++i)
            undo.Undo();
        // The oldest step (value "a") is gone: undo stops at "v0".
        EXPECT_EQ(object.name.m_Value, "v0");
        // With no step left, undo changes nothing.
        undo.Undo();
        EXPECT_EQ(object.name.m_Value, "v0");
    }
    EXPECT_EQ(CountingProperty::s_Alive, 0);
}

TEST(UndoController, UndoThenRedoRestoresAndNotifiesPerEntry)
{
    luUndoController undo;
    UndoObject object(&undo);
    luEventRecorder events;
    object.AddReference(&events);
    Record(undo, {&object.name, &object.id});
    object.name.m_Value = "b";
    object.id.m_Value = "2";
    undo.Undo();
    EXPECT_EQ(object.name.m_Value, "a");
    EXPECT_EQ(object.id.m_Value, "1");
    // One event per entry, not per step: two entries give 2 events on undo and 2 more on redo, 4
    // in all.
    EXPECT_EQ(events.Count(luEVT_PROPERTY_CHANGED), 2u);
    EXPECT_EQ(events.m_Records[0].m_ClientData, nullptr);
    EXPECT_EQ(events.m_Records[0].m_Int, -1);
    EXPECT_EQ(undo.GetUndoCount(), 0u);
    EXPECT_EQ(undo.GetRedoCount(), 1u);
    undo.Redo();
    EXPECT_EQ(object.name.m_Value, "b");
    EXPECT_EQ(object.id.m_Value, "2");
    EXPECT_EQ(events.Count(luEVT_PROPERTY_CHANGED), 4u);
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetRedoCount(), 0u);
    // The recorder is declared after the object and so is destroyed before it; the reference to it
    // must be gone by then.
    object.ClearReferences();
}

TEST(UndoController, NoUndoPropertiesAndNullValuesAreNotKept)
{
    luUndoController undo;
    UndoObject object(&undo);
    const int before = CountingProperty::s_Alive;
    undo.AddChange(&object.name, object.name.CloneValue()); // no step yet: released
    // The step is opened, but the copy of "fixed" is refused and released, and the null value
    // after it is dropped as well, so the step stays empty.
    Record(undo, {&object.fixed});
    undo.AddChange(&object.name, nullptr);
    EXPECT_TRUE(undo.GetUndoSteps().front().empty());
    EXPECT_EQ(CountingProperty::s_Alive, before);
}

TEST(UndoController, DeletingAnObjectPurgesExactlyItsEntries)
{
    luUndoController undo;
    UndoObject keep(&undo);
    auto gone = std::make_unique<UndoObject>(&undo);
    Record(undo, {&keep.name, &gone->name});
    keep.name.m_Value = "k2";
    gone->name.m_Value = "g2";
    Record(undo, {&gone->id});
    gone.reset();
    // The steps were {keep, gone} and then {gone}. front() is the newest, now empty, and back()
    // the older one, left with the entry of "keep". An entry left for the deleted object would
    // make the undo below write to a dead property.
    ASSERT_EQ(undo.GetUndoCount(), 2u);
    EXPECT_TRUE(undo.GetUndoSteps().front().empty()); // empty steps stay
    EXPECT_EQ(undo.GetUndoSteps().back().size(), 1u);
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(keep.name.m_Value, "a");
}

TEST(UndoController, DiscardAndEmptyStepUndo)
{
    luUndoController undo;
    UndoObject object(&undo);
    Record(undo, {&object.name});
    Record(undo, {&object.id});
    // Drops the newest step, the one for "id", without restoring anything; the one for "name"
    // stays.
    undo.DiscardStep();
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    undo.BeginStep();
    undo.Undo(); // an empty step: nothing restored, an empty redo step
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetRedoCount(), 1u);
    EXPECT_TRUE(undo.GetRedoSteps().front().empty());
    undo.Clear();
    EXPECT_EQ(undo.GetUndoCount() + undo.GetRedoCount(), 0u);
    undo.Undo();
    undo.Redo();
}

TEST(UndoController, ANewEditAfterUndoEndsTheRedoHistory)
{
    // Redoing the undone step over a newer edit would wipe that edit out.
    luUndoController undo;
    UndoObject object(&undo);
    Record(undo, {&object.name});
    object.name.m_Value = "b";
    undo.Undo();
    ASSERT_EQ(object.name.m_Value, "a");
    ASSERT_EQ(undo.GetRedoCount(), 1u);

    // Opening a step that records nothing (a cancelled edit) keeps it.
    undo.BeginStep();
    // The redo history ends when a change is kept, not when a step is opened. "fixed" is refused,
    // so nothing is kept here.
    undo.AddChange(&object.fixed, object.fixed.CloneValue());
    undo.DiscardStep();
    EXPECT_EQ(undo.GetRedoCount(), 1u);

    Record(undo, {&object.name});
    object.name.m_Value = "c";
    EXPECT_EQ(undo.GetRedoCount(), 0u);

    undo.Redo();
    EXPECT_EQ(object.name.m_Value, "c");
    // Takes "c" back to "a". The next undo finds no step and leaves "a" alone.
    undo.Undo();
    EXPECT_EQ(object.name.m_Value, "a");
    undo.Undo();
    EXPECT_EQ(object.name.m_Value, "a");

    // Redo's own step does not end the rest of the redo history.
    Record(undo, {&object.name});
    object.name.m_Value = "d";
    Record(undo, {&object.id});
    object.id.m_Value = "9";
    undo.Undo();
    undo.Undo();
    // Just the two steps recorded last: the earlier redo step ended when "d" was recorded.
    ASSERT_EQ(undo.GetRedoCount(), 2u);
    // Redo replays in the order of the edits, "d" before "9". It refills the undo history while
    // doing so, yet the second redo step must survive.
    undo.Redo();
    EXPECT_EQ(object.name.m_Value, "d");
    EXPECT_EQ(undo.GetRedoCount(), 1u);
    undo.Redo();
    EXPECT_EQ(object.id.m_Value, "9");
}
