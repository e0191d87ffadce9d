/*
 * Checks a property that holds a number, the index of the matching choice and a text. The text is
 * the label when the number belongs to a choice, and otherwise the number as typed. Values go in
 * through Init, SetVariant, SetValue, loading, copying, undo and the grid, and the tests check
 * that the three parts stay in step. A luScriptedPrompt, created before the property is used,
 * records the message shown for a number out of range so that it can be counted and read.
 */
#include "Library/PropertyGridBaseClasses/luEditEnumProperty.h"

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "tests/Library/PropertyGridBaseClasses/luAssertRecorder.h"
#include "tests/Library/PropertyGridBaseClasses/luPropertyGridFixture.h"
#include "tests/support/luScriptedPrompt.h"

#include <gtest/gtest.h>

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// The two choices sit at the ends of the range, so every number between them has no choice. Index
// 1 stands for 255, which keeps index and value from being confused.
wxPGChoices Levels()
{
    wxPGChoices choices;
    choices.Add("Min", 0);
    choices.Add("Max", 255);
    return choices;
}

// An RDM-device-like object with a "Display Level" of 0 to 255.
class LevelOwner : public luObjectWithProperties
{
public:
    // The argument is a position in the choices, not a level: 1 starts the owner at 255.
    explicit LevelOwner(int index = 0)
    {
        SetXmlName("RdmDevice");
        m_Category.Init(this, "Settings");
        AddProperty(&m_Category);
        m_Level.Init(this, "Display Level", Levels(), wxPG_LABEL, 0, index);
        m_Level.SetRange(0, 255);
        AddProperty(&m_Level);
    }

    // Saves into a temporary tree and steps from root to the object element and on to its
    // category. The returned string is a copy, so it outlives the tree.
    wxString SavedText()
    {
        wxXmlNode root(wxXML_ELEMENT_NODE, "Devices");
        SaveToXml(&root);
        return root.GetChildren()->GetChildren()->GetAttribute("Display_Level");
    }

    luCategoryProperty m_Category;
    luEditEnumProperty m_Level;
};

using luEditEnumPropertyGrid = luPropertyGridFixture;
} // namespace

TEST(luEditEnumProperty, InitTakesTheChoiceAtTheIndex)
{
    LevelOwner owner(1);
    EXPECT_EQ(owner.m_Level.GetName(), "SettingsDisplay Level");
    EXPECT_EQ(owner.m_Level.GetValue(), 255);
    EXPECT_EQ(owner.m_Level.GetIndex(), 1);
    EXPECT_EQ(owner.m_Level.GetValueAsString(), "Max");
    EXPECT_EQ(owner.m_Level.GetDisplayString(), "Max");
    EXPECT_EQ(owner.m_Level.GetVariant().GetString(), "Max");
    // The file gets the number, not the label, although GetValueAsString returns the label.
    EXPECT_EQ(owner.SavedText(), "255");
}

TEST(luEditEnumProperty, ReadsTypedTextsAndRefusesNumbersOutOfRange)
{
    // Typed texts end in one of three ways. A number in range is taken, and picks a choice if one
    // has that number. A number out of range asks and keeps 100. The text 12x keeps 100 without
    // asking. An empty text reads as 0 and so picks Min.
    struct Case
    {
        const char* typed;
        int value;
        // Is -1 when no choice has the number.
        int index;
        const char* text;
        const char* saved;
        bool asked;
    };
    // Every case starts from a typed 100.
    const Case kCases[] = {
        {"Max", 255, 1, "Max", "255", false},  {"128", 128, -1, "128", "128", false},
        {"300", 100, -1, "100", "100", true},  {"-1", 100, -1, "100", "100", true},
        {"abc", 0, 0, "Min", "0", false}, // abc reads 0, the value of "Min"
        {"12x", 100, -1, "100", "100", false}, {"255", 255, 1, "Max", "255", false},
        {"", 0, 0, "Min", "0", false},
    };
    for (const Case& c : kCases)
    {
        // A fresh prompt for each row starts the count at zero, and it has to exist before the
        // property can ask anything.
        luScriptedPrompt prompt;
        LevelOwner owner;
        // No choice has 100, so a refused text is told apart from one that fell back to Min.
        owner.m_Level.SetVariant(wxVariant(wxString("100")));
        owner.m_Level.SetVariant(wxVariant(wxString(c.typed)));
        EXPECT_EQ(owner.m_Level.GetValue(), c.value) << c.typed;
        EXPECT_EQ(owner.m_Level.GetIndex(), c.index) << c.typed;
        EXPECT_EQ(owner.m_Level.GetValueAsString(), c.text) << c.typed;
        EXPECT_EQ(owner.SavedText(), c.saved) << c.typed;
        ASSERT_EQ(prompt.CountKind("message"), c.asked ? 1u : 0u) << c.typed;
        if (c.asked)
        {
            const luScriptedPrompt::Question& q = prompt.GetQuestions()[0];
            // The wording differs from the message of SetValue, which says value where this one
            // says number.
            EXPECT_EQ(q.m_Message, "Please fill in a number between 0 and 255");
            EXPECT_EQ(q.m_Caption, "Message");
            EXPECT_EQ(q.m_Style, wxOK | wxCENTRE);
        }
    }
}

TEST(luEditEnumProperty, SetValuePicksAChoiceKeepsANumberOrAsksWhenOutOfRange)
{
    struct Case
    {
        const char* what;
        int startIndex; // of the choices Min (0) and Max (255)
        int max;        // the range is 0..max
        int set;
        int value, index;
        const char* text;
        bool changed;
        const char* message; // null: no question
    };
    // The last row starts at 255 and narrows the range to 0..100. The stored 255 stays, though it
    // is now outside, but setting 101 is refused because it is above 100.
    const Case kCases[] = {
        {"a number between the choices is kept as typed", 0, 255, 128, 128, -1, "128", true, nullptr},
        {"the number of a choice picks the choice", 0, 255, 255, 255, 1, "Max", true, nullptr},
        {"the same value again is no change", 1, 255, 255, 255, 1, "Max", false, nullptr},
        {"above the range asks and keeps the value", 1, 255, 300, 255, 1, "Max", false,
         "Please fill in a value between 0 and 255"},
        {"below the range asks and keeps the value", 0, 255, -1, 0, 0, "Min", false,
         "Please fill in a value between 0 and 255"},
        {"a narrowed range leaves the value but holds the next", 1, 100, 101, 255, 1, "Max", false,
         "Please fill in a value between 0 and 100"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        luScriptedPrompt prompt;
        LevelOwner owner(c.startIndex);
        const int before = owner.m_Level.GetValue();
        owner.m_Level.SetRange(0, c.max);
        // SetRange neither clamps nor resets the current value; the limits apply to the next value
        // set.
        EXPECT_EQ(owner.m_Level.GetValue(), before);
        // Cleared after SetRange, so the mark checked below can only come from SetValue.
        owner.m_Level.SetChanged(false);
        owner.m_Level.SetValue(c.set);
        EXPECT_EQ(owner.m_Level.GetValue(), c.value);
        EXPECT_EQ(owner.m_Level.GetIndex(), c.index);
        EXPECT_EQ(owner.m_Level.GetValueAsString(), c.text);
        EXPECT_EQ(owner.m_Level.IsChanged(), c.changed);
        // Stops the test on a wrong count, because the lines below index the first question and
        // need it to exist.
        ASSERT_EQ(prompt.CountKind("message"), c.message ? 1u : 0u);
        if (c.message)
        {
            EXPECT_EQ(prompt.GetQuestions()[0].m_Message, c.message);
            EXPECT_EQ(prompt.GetQuestions()[0].m_Caption, "Message");
            EXPECT_EQ(prompt.GetQuestions()[0].m_Style, wxOK | wxCENTRE);
        }
    }
}

TEST(luEditEnumProperty, UnlimitedByDefault)
{
    luScriptedPrompt prompt;
    luEditEnumProperty level;
    level.Init(nullptr, "Level", Levels());
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    level.SetValue(-2147483647 - 1);
    EXPECT_EQ(level.GetValue(), -2147483647 - 1);
    // This property takes a variant without having an owner, which luEnumProperty does not.
    level.SetVariant(wxVariant(wxString("2147483647")));
    EXPECT_EQ(level.GetValue(), 2147483647);
    EXPECT_EQ(prompt.CountKind("message"), 0u);
}

TEST(luEditEnumProperty, ChangedMarkFollowsValueIndexAndText)
{
    luScriptedPrompt prompt;
    LevelOwner owner(0);
    owner.m_Level.SetChanged(false);
    // The number 0 leads back to Min, so value, index and text all stay the same and no mark is
    // set.
    owner.m_Level.SetVariant(wxVariant(0L));
    EXPECT_FALSE(owner.m_Level.IsChanged());
    owner.m_Level.SetVariant(wxVariant(wxString("7")));
    EXPECT_TRUE(owner.m_Level.IsChanged());
    owner.m_Level.SetChanged(false);
    // Reads as 7 again with index -1 as before, but the text goes from 7 to 007, and that alone
    // sets the mark.
    owner.m_Level.SetVariant(wxVariant(wxString("007")));
    EXPECT_EQ(owner.m_Level.GetValue(), 7);
    EXPECT_TRUE(owner.m_Level.IsChanged()) << "the text changed";
}

TEST(luEditEnumProperty, LoadsWhatItSaved)
{
    luScriptedPrompt prompt;
    const int kValues[] = {0, 17, 255};
    for (int v : kValues)
    {
        // The target starts at Max, so 0 and 17 have to replace it. For 17 the index must come
        // back as -1, and for 255 the label has to be found again from the saved number.
        LevelOwner from, to(1);
        from.m_Level.SetValue(v);
        wxXmlNode root(wxXML_ELEMENT_NODE, "Devices");
        from.SaveToXml(&root);
        to.LoadFromXml(root.GetChildren());
        EXPECT_EQ(to.m_Level.GetValue(), v);
        EXPECT_EQ(to.m_Level.GetIndex(), from.m_Level.GetIndex());
        EXPECT_EQ(to.m_Level.GetValueAsString(), from.m_Level.GetValueAsString());
    }
}

TEST(luEditEnumProperty, CopyFromKeepsANamedChoice)
{
    // The value text of a named choice is its label; copying it must not
    // read the label as the number 0.
    luScriptedPrompt prompt;
    LevelOwner from(1), to(0);
    to.CopyFrom(&from);
    EXPECT_EQ(to.m_Level.GetValue(), 255);
    EXPECT_EQ(to.m_Level.GetValueAsString(), "Max");

    // No choice has 99, so this copy also has to move the target's index from 1 back to -1.
    from.m_Level.SetValue(99);
    to.CopyFrom(&from);
    EXPECT_EQ(to.m_Level.GetValue(), 99);
    EXPECT_EQ(to.m_Level.GetIndex(), -1);
}

TEST(luEditEnumProperty, ComparesTheValueWithTheOthersTextAsNumber)
{
    luScriptedPrompt prompt;
    LevelOwner max1(1), max2(1), typed(0), low(0);
    typed.m_Level.SetValue(200);
    low.m_Level.SetValue(3);
    // "Max" reads 0: two equal named choices do not compare equal.
    EXPECT_EQ(max1.m_Level.Compare(&max2.m_Level), 1);
    // The left side counts with its number, the right side with the number its text reads as. Here
    // 200 meets Max, which reads as 0, giving 1; the reverse two lines down compares 255 with 200
    // and gives 1 as well. Swapping the sides need not flip the sign, so the result cannot be
    // relied on for sorting.
    EXPECT_EQ(typed.m_Level.Compare(&max1.m_Level), 1);
    EXPECT_EQ(low.m_Level.Compare(&max1.m_Level), 1);
    EXPECT_EQ(max1.m_Level.Compare(&typed.m_Level), 1);
    EXPECT_EQ(low.m_Level.Compare(&typed.m_Level), -1);
    EXPECT_EQ(typed.m_Level.Compare(&typed.m_Level), 0);
}

TEST(luEditEnumProperty, UndoCopyRestoresValueIndexAndText)
{
    luScriptedPrompt prompt;
    LevelOwner owner(1);
    void* copy = owner.m_Level.CloneValue();
    // Moves all three parts, to 12, index -1 and text 12, so each has to be restored.
    owner.m_Level.SetValue(12);
    // Cleared after the change, so the last check shows that RestoreValue itself sets no mark.
    owner.m_Level.SetChanged(false);
    owner.m_Level.RestoreValue(copy);
    owner.m_Level.FreeValue(copy);
    EXPECT_EQ(owner.m_Level.GetValue(), 255);
    EXPECT_EQ(owner.m_Level.GetIndex(), 1);
    EXPECT_EQ(owner.m_Level.GetValueAsString(), "Max");
    EXPECT_FALSE(owner.m_Level.IsChanged());
}

TEST(luEditEnumProperty, AnIndexBeyondTheChoicesAssertsAndStaysSafe)
{
    luAssertRecorder asserts;
    luEditEnumProperty level;
    // Two choices allow index 0 or 1, so 2 fails the check and the recorder keeps the message. The
    // unsigned casts in the condition make a negative index fail too, since it turns into a very
    // large number.
    level.Init(nullptr, "Level", Levels(), wxPG_LABEL, 0, 2);
    ASSERT_FALSE(luAssertRecorder::Messages().empty());
    // Matches the asserted expression literally, so renaming either member or rewording the check
    // means updating this text.
    EXPECT_EQ(luAssertRecorder::Messages()[0], "(unsigned int)m_Choices.GetCount() > (unsigned int)m_Index");
    EXPECT_EQ(level.GetIndex(), -1);
    wxXmlNode element(wxXML_ELEMENT_NODE, "Settings");
    level.SaveToXml(&element);
    // With no choice selected the number is 0, and that is what gets saved.
    EXPECT_EQ(element.GetAttribute("Level"), "0");
}

TEST(luEditEnumProperty, MadeByClassNameItStartsWithoutAssertingAndWorksOnceInitialised)
{
    luAssertRecorder asserts;
    std::unique_ptr<wxObject> created(wxCreateDynamicObject("luEditEnumProperty"));
    auto* property = dynamic_cast<luEditEnumProperty*>(created.get());
    ASSERT_NE(property, nullptr);
    // A property made by name has no choices until Init, so an index check at this stage would
    // fail even for index 0. Construction must therefore not run it.
    EXPECT_TRUE(luAssertRecorder::Messages().empty());
    property->Init(nullptr, "Level", Levels(), wxPG_LABEL, 0, 1);
    EXPECT_EQ(property->GetValueAsString(), "Max");
    property->SetValue(128);
    EXPECT_EQ(property->GetValueAsString(), "128");
}

TEST_F(luEditEnumPropertyGrid, ShowsAnEditableComboWithTheText)
{
    luScriptedPrompt prompt;
    LevelOwner named(1), typed(0);
    typed.m_Level.SetValue(128);
    wxPGProperty* item = named.m_Level.AddPropertyToPropertyGrid(m_Grid);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsKindOf(wxCLASSINFO(wxEditEnumProperty)));
    EXPECT_EQ(item->GetName(), "SettingsDisplay Level");
    EXPECT_EQ(item->GetValueAsString(), "Max");
    EXPECT_EQ(item->GetChoices().GetCount(), 2u);

    // Without a grid the item belongs to the caller, hence the delete below.
    wxPGProperty* other = typed.m_Level.AddPropertyToPropertyGrid(nullptr);
    wxVariant value = other->GetValue();
    EXPECT_EQ(other->ValueToString(value), "128");
    delete other;
}

TEST_F(luEditEnumPropertyGrid, TakesAPickedChoiceAndATypedNumberFromTheGrid)
{
    luScriptedPrompt prompt;
    LevelOwner owner(0);
    wxPGProperty* item = owner.m_Level.AddPropertyToPropertyGrid(m_Grid);

    // What the combo box hands over when the user picks "Max".
    wxVariant picked;
    ASSERT_TRUE(item->StringToValue(picked, "Max", 0));
    item->SetValue(picked);
    // False does not mean refused: the checks below find the picked value in place.
    EXPECT_FALSE(owner.m_Level.SetValueFromGrid(item, nullptr));
    EXPECT_EQ(owner.m_Level.GetValue(), 255);
    EXPECT_EQ(owner.m_Level.GetIndex(), 1);
    EXPECT_EQ(owner.m_Level.GetValueAsString(), "Max");
    EXPECT_EQ(owner.SavedText(), "255");

    wxVariant typed;
    item->StringToValue(typed, "128", 0);
    item->SetValue(typed);
    owner.m_Level.SetValueFromGrid(item, nullptr);
    EXPECT_EQ(owner.m_Level.GetValue(), 128);
    EXPECT_EQ(owner.m_Level.GetIndex(), -1);
    EXPECT_EQ(owner.SavedText(), "128");

    // The range also holds for numbers typed in the grid. The 128 stays, and the single message
    // counted shows that the two earlier entries asked nothing.
    wxVariant tooHigh;
    item->StringToValue(tooHigh, "300", 0);
    item->SetValue(tooHigh);
    owner.m_Level.SetValueFromGrid(item, nullptr);
    EXPECT_EQ(owner.m_Level.GetValue(), 128);
    EXPECT_EQ(prompt.CountKind("message"), 1u);
}

TEST_F(luEditEnumPropertyGrid, ShowsUnspecifiedWhenSelectedObjectsDiffer)
{
    luScriptedPrompt prompt;
    LevelOwner first(1), same(1), other(0);
    wxPGProperty* item = first.m_Level.AddPropertyToPropertyGrid(m_Grid);
    // The first object creates the item and each further selected object is compared with it
    // through UpdateGridProperty.
    same.m_Level.UpdateGridProperty(item);
    EXPECT_FALSE(item->IsValueUnspecified());
    other.m_Level.UpdateGridProperty(item);
    EXPECT_TRUE(item->IsValueUnspecified());
}
