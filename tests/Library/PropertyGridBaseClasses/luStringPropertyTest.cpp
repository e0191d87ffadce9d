/*
 * Checks the text property and the file property built on it, first as plain objects and then
 * through items of a property grid. A text comes in through Init, SetValue, SetVariant,
 * AssignValue, an undo copy or a grid item, and the tests pin which of these ways cut it to the
 * maximum length and which set the changed mark. File properties take the same ways with a base
 * folder and a relative mode, which decide whether the full path or its relative form is shown and
 * saved. Where the changed mark is checked, it is cleared after the setup, so the check sees only
 * the calls under test.
 */
#include "Library/PropertyGridBaseClasses/luFileProperty.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "tests/Library/PropertyGridBaseClasses/luPropertyGridFixture.h"
#include "Library/object/luTrace.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Saves into a throwaway element and reads the attribute back under the name the property itself
// gives, so callers need not know that name. A missing attribute also reads as an empty text.
wxString XmlText(luProperty& property)
{
    wxXmlNode element(wxXML_ELEMENT_NODE, "Generic");
    property.SaveToXml(&element);
    return element.GetAttribute(property.GetXmlName());
}

// Runs the working directory elsewhere for the time of a test.
class WorkingDirectory
{
public:
    // The old directory is stored in the initialiser list, before the body moves away from it.
    // wxMkdir makes a single level, so the parent folder must exist. The folder is left in place
    // afterwards, and a later run finds it and skips the creation.
    explicit WorkingDirectory(const wxString& folder) : m_Saved(wxGetCwd())
    {
        if (!wxDirExists(folder))
            wxMkdir(folder);
        wxSetWorkingDirectory(folder);
    }
    // Runs on each way out of the test, a failed ASSERT included, so later tests in the same
    // process start from the original directory.
    ~WorkingDirectory() { wxSetWorkingDirectory(m_Saved); }

private:
    wxString m_Saved;
};
} // namespace

// ---------------------------------------------------------------- text ordering

TEST(StringProperty, SortsNumbersFirstByValueThenTextsByCharacterCode)
{
    // By value 9 comes before 10, though by characters "10" would be first. "Node 10" comes before
    // "Node 2" because the sixth characters are compared as '1' and '2', not as numbers. "abc" is
    // last since 'a' (97) has a higher code than 'N' (78).
    const char* texts[] = {"10", "9", "abc", "Node 2", "Node 10"};
    std::vector<std::unique_ptr<luStringProperty>> properties;
    for (const char* text : texts)
    {
        properties.push_back(std::make_unique<luStringProperty>());
        properties.back()->Init(nullptr, "Name", wxPG_LABEL, 0, text);
    }
    // Sorting plain pointers leaves the properties where they are; the vector of unique_ptr goes
    // on owning them.
    std::vector<luStringProperty*> sorted;
    for (auto& p : properties)
        sorted.push_back(p.get());
    // The test must be "< 0": std::sort needs a strict order, and "<= 0" would claim that equal
    // texts come before each other.
    std::sort(sorted.begin(), sorted.end(),
              [](const luStringProperty* a, const luStringProperty* b) { return a->Compare(b) < 0; });

    std::vector<wxString> order;
    for (luStringProperty* p : sorted)
        order.push_back(p->GetValue());
    EXPECT_EQ(order, (std::vector<wxString>{"9", "10", "Node 10", "Node 2", "abc"}));
}

TEST(StringProperty, CompareCases)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // "1e1" counts as the number 10, so it equals "10" although the texts differ. A number comes
    // before a text in both directions of the call, a text before its own extension ("Node" before
    // "Node 1"), and "B" (66) before "a" (97) because case is not folded.
    const Case cases[] = {
        {"Node", "Node", 0}, {"Node", "Node 1", -1}, {"Node 1", "Node", 1}, {"2.5", "10", -1},
        {"10", "2.5", 1},    {"1e1", "10", 0},       {"5", "abc", -1},      {"abc", "5", 1},
        {"B", "a", -1},      {"", "a", -1},          {"", "1", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        luStringProperty a, b;
        a.Init(nullptr, "T", wxPG_LABEL, 0, c.a);
        b.Init(nullptr, "T", wxPG_LABEL, 0, c.b);
        // The exact values -1, 0 and 1 are expected; a result with merely the right sign would
        // fail.
        EXPECT_EQ(a.Compare(&b), c.expected);
    }
}

// ---------------------------------------------------------------- maximum length

TEST(StringProperty, SettersCutToTheMaximumLengthButAssigningKeepsTheWholeText)
{
    const wxString twenty = "ABCDEFGHIJKLMNOPQRST";
    luStringProperty name;
    name.Init(nullptr, "Name", wxPG_LABEL, 0, "Node");
    // With a limit of 16 the twenty letters A to T are cut after P.
    name.SetMaxLength(16);
    name.SetChanged(false);

    name.SetValue(twenty);
    EXPECT_EQ(name.GetValue(), "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(name.IsChanged());

    name.SetChanged(false);
    // AssignValue passes by both the limit and the changed mark, so a stored text can be longer
    // than the maximum length: 20 characters here against 16.
    name.AssignValue(twenty);
    EXPECT_EQ(name.GetValue(), twenty);
    EXPECT_FALSE(name.IsChanged());

    // The 23 characters are cut to 16. That differs from the 20 stored by AssignValue, so the mark
    // is set.
    name.SetVariant(wxVariant(twenty + "XYZ"));
    EXPECT_EQ(name.GetValue(), "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(name.IsChanged());

    // Init stores the text whole as well.
    luStringProperty initialised;
    // The limit is in place before Init runs. The check covers the stored text only, not whether
    // the limit of 4 outlives Init.
    initialised.SetMaxLength(4);
    initialised.Init(nullptr, "Name", wxPG_LABEL, 0, twenty);
    EXPECT_EQ(initialised.GetValue(), twenty);
}

TEST(StringProperty, SettingTheMaximumLengthCutsTheStoredText)
{
    luStringProperty p;
    p.Init(nullptr, "Name", wxPG_LABEL, 0, "Universe");
    // -1 means no limit, while 0 is a limit like the others. "Universe" has 8 letters, so 8 cuts
    // nothing and 4 leaves "Univ"; the cut happens at once, without a new value being set.
    p.SetMaxLength(-1);
    EXPECT_EQ(p.GetValue(), "Universe");
    p.SetMaxLength(8);
    EXPECT_EQ(p.GetValue(), "Universe");
    p.SetMaxLength(4);
    EXPECT_EQ(p.GetValue(), "Univ");
    p.SetMaxLength(0);
    EXPECT_EQ(p.GetValue(), "");
    // Lifts the limit of 0 first; with it still in place the 35 characters would be cut away.
    p.SetMaxLength(-1);
    p.SetValue("A very long text that nobody limits");
    EXPECT_EQ(p.GetValue(), "A very long text that nobody limits");
}

// The mark depends on a difference between the new text and the stored one, not on the call.
// "Stage right" at the end is the counter-check that SetVariant can set it.
TEST(StringProperty, TheSameTextSetsNoChangedMark)
{
    luStringProperty p;
    p.Init(nullptr, "Name", wxPG_LABEL, 0, "Stage left");
    p.SetChanged(false);
    p.SetVariant(wxVariant(wxString("Stage left")));
    EXPECT_FALSE(p.IsChanged());
    p.SetValue("Stage left");
    EXPECT_FALSE(p.IsChanged());
    p.SetVariant(wxVariant(wxString("Stage right")));
    EXPECT_TRUE(p.IsChanged());
}

TEST(StringProperty, TextsAndUndoCopies)
{
    luStringProperty p;
    // The characters & < > must come back raw from the element as well: wxWidgets escapes them
    // when a document is written out, not in the attribute held in memory.
    p.Init(nullptr, "Location", wxPG_LABEL, 0, "Truss 1 & <2>");
    EXPECT_EQ(p.GetValueAsString(), "Truss 1 & <2>");
    EXPECT_EQ(p.GetDisplayString(), "Truss 1 & <2>");
    EXPECT_EQ(p.GetVariant().GetString(), "Truss 1 & <2>");
    EXPECT_EQ(p.GetValueAsInt(), 0);
    EXPECT_EQ(XmlText(p), "Truss 1 & <2>");

    // Cuts the stored text to "Tru" before the copy is made, so an ordinary copy would fit the
    // limit. Hence the longer text written into the copy by hand below.
    p.SetMaxLength(3);
    void* copy = p.CloneValue();
    p.AssignValue("Other");
    p.SetChanged(false);
    // The void pointer goes back to luValueCopy first and from there down to the copy type that
    // holds a wxString. The 17 characters exceed the limit of 3, so a restore that went through a
    // cutting setter would show.
    static_cast<luValueCopyOf<wxString>*>(static_cast<luValueCopy*>(copy))->m_Value = "Longer than three";
    // Restoring does not use the copy up; the caller still has to release it with FreeValue, once.
    p.RestoreValue(copy);
    p.FreeValue(copy);
    // Restoring writes the copy back as it is.
    EXPECT_EQ(p.GetValue(), "Longer than three");
    EXPECT_FALSE(p.IsChanged());
}

// Objects are made by class name, so this checks what is registered with wxWidgets rather than the
// C++ types. The base names catch a wrong base in the registration, and the fresh objects show the
// defaults: no length limit and relative mode off.
TEST(StringProperty, RegistersItsClass)
{
    std::unique_ptr<wxObject> text(wxCreateDynamicObject("luStringProperty"));
    ASSERT_TRUE(wxDynamicCast(text.get(), luStringProperty));
    EXPECT_EQ(text->GetClassInfo()->GetBaseClassName1(), wxString("luObject"));
    EXPECT_EQ(static_cast<luStringProperty*>(text.get())->GetMaxLength(), -1);

    std::unique_ptr<wxObject> file(wxCreateDynamicObject("luFileProperty"));
    ASSERT_TRUE(wxDynamicCast(file.get(), luFileProperty));
    EXPECT_EQ(file->GetClassInfo()->GetBaseClassName1(), wxString("luStringProperty"));
    EXPECT_TRUE(file->IsKindOf(wxCLASSINFO(luStringProperty)));
    EXPECT_FALSE(static_cast<luFileProperty*>(file.get())->GetUseRelativePath());
}

// ---------------------------------------------------------------- grid

using TextGridTest = luPropertyGridFixture;

TEST_F(TextGridTest, GridEditsCutTheTextAndAskForARewriteWhenCut)
{
    luStringProperty p;
    // The label "Name" is what the user sees, while "GenericName" is the key under which the grid
    // finds the item.
    p.Init(nullptr, "Name", "GenericName", 0, "Node");
    p.SetMaxLength(6);
    p.SetChanged(false);
    wxPGProperty* item = p.AddPropertyToPropertyGrid(m_Grid);
    ASSERT_TRUE(wxDynamicCast(item, wxStringProperty));
    EXPECT_EQ(m_Grid->GetPropertyByName("GenericName"), item);
    EXPECT_EQ(item->GetLabel(), "Name");
    EXPECT_EQ(item->GetValueAsString(), "Node");

    // "Dimmer" has exactly 6 letters and fits. The false answer says that the item already shows
    // what was stored.
    item->SetValueFromString("Dimmer");
    EXPECT_FALSE(p.SetValueFromGrid(item, nullptr));
    EXPECT_EQ(p.GetValue(), "Dimmer");

    // Only "Dimmer" of the 11 characters is stored while the item still holds them all, so the
    // answer is true: the item has to be rewritten. The grid way leaves the changed mark alone,
    // cut or not.
    item->SetValueFromString("Dimmer rack");
    EXPECT_TRUE(p.SetValueFromGrid(item, nullptr));
    EXPECT_EQ(p.GetValue(), "Dimmer");
    EXPECT_FALSE(p.IsChanged());

    // The item holds "Dimmer rack" against the stored "Dimmer", and the update turns this mismatch
    // into an unspecified value. Once both texts agree, an update leaves the item specified.
    p.UpdateGridProperty(item);
    EXPECT_TRUE(item->IsValueUnspecified());
    item->SetValueFromString("Dimmer");
    p.UpdateGridProperty(item);
    EXPECT_FALSE(item->IsValueUnspecified());
}

// ---------------------------------------------------------------- file paths

TEST(FileProperty, RelativeModeShowsSavesAndAnswersThePathRelativeToTheBaseFolder)
{
    luFileProperty file;
    file.Init(nullptr, "File", wxPG_LABEL, 0, "");
    // Has to come before the path is read: the relative form is computed while reading, not when
    // the folder is set.
    file.SetBaseFolder("/tmp/shows");
    // Read without relative mode: kept as given, relative form computed.
    file.SetVariant(wxVariant(wxString("/tmp/shows/img/a.bmp")));
    EXPECT_EQ(file.GetValue(), "/tmp/shows/img/a.bmp");
    EXPECT_EQ(file.GetPath(), "/tmp/shows/img/a.bmp");
    EXPECT_EQ(file.GetRelativePath(), "img/a.bmp");

    // Switching the mode changes the answers at once, with no new path read.
    file.SetUseRelativePath(true);
    EXPECT_EQ(file.GetPath(), "img/a.bmp");
    EXPECT_EQ(file.GetValueAsString(), "img/a.bmp");
    EXPECT_EQ(file.GetDisplayString(), "img/a.bmp");
    EXPECT_EQ(file.GetVariant().GetString(), "img/a.bmp");
    EXPECT_EQ(XmlText(file), "img/a.bmp");
    // The full path still serves ordering.
    luFileProperty other;
    // Full paths give -1, as 'a' is below 'b'. Comparing "img/a.bmp" with the other full path
    // would give 1, since 'i' (105) is above '/' (47).
    other.Init(nullptr, "File", wxPG_LABEL, 0, "/tmp/shows/img/b.bmp");
    EXPECT_EQ(file.Compare(&other), -1);
}

TEST(FileProperty, ARelativePathReadsAgainstTheBaseFolderNotTheWorkingDirectory)
{
    // The working directory differs from the base folders below, so a path read against the wrong
    // one shows up.
    WorkingDirectory cwd("/tmp/poltra-file-cwd");
    struct Case
    {
        const char* base;
        const char* text;
        const char* full;
    };
    // Joining also tidies the path: a trailing slash on the base is not doubled, "./img/../img"
    // becomes "img", and ".." may climb out of the base, so "/tmp/shows" with "../other/b.bmp"
    // gives "/tmp/other/b.bmp". An absolute path ignores the base.
    const Case cases[] = {
        {"/tmp/shows", "img/a.bmp", "/tmp/shows/img/a.bmp"},
        {"/tmp/shows/", "./img/../img/a.bmp", "/tmp/shows/img/a.bmp"},
        {"/tmp/shows", "../other/b.bmp", "/tmp/other/b.bmp"},
        {"/tmp/shows", "/opt/absolute.bmp", "/opt/absolute.bmp"},
        // Without a base folder the working directory is the base.
        {"", "img/a.bmp", "/tmp/poltra-file-cwd/img/a.bmp"},
        // No file stays no file.
        {"/tmp/shows", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.base) + " + " + c.text);
        luFileProperty file;
        file.Init(nullptr, "File", wxPG_LABEL, 0, "/somewhere/else.bmp");
        file.SetBaseFolder(c.base);
        file.SetUseRelativePath(true);
        file.SetChanged(false);
        file.SetVariant(wxVariant(wxString(c.text)));
        EXPECT_EQ(file.GetValue(), c.full);
        // The relative form is exactly the text read.
        EXPECT_EQ(file.GetRelativePath(), c.text);
        EXPECT_EQ(XmlText(file), c.text);
        EXPECT_EQ(file.IsChanged(), wxString(c.text) != wxString());
    }
}

TEST(FileProperty, WithoutRelativeModeThePathIsKeptAsGiven)
{
    WorkingDirectory cwd("/tmp/poltra-file-cwd");
    luFileProperty file;
    file.Init(nullptr, "File", wxPG_LABEL, 0, "");
    file.SetBaseFolder("/tmp/shows");
    file.SetChanged(false);
    file.SetVariant(wxVariant(wxString("/tmp/pictures/logo.png")));
    EXPECT_EQ(file.GetValue(), "/tmp/pictures/logo.png");
    // Computed although relative mode is off: one step up from "/tmp/shows", then down into
    // "pictures". What is stored and saved stays the full path.
    EXPECT_EQ(file.GetRelativePath(), "../pictures/logo.png");
    EXPECT_TRUE(file.IsChanged());
    EXPECT_EQ(XmlText(file), "/tmp/pictures/logo.png");

    // A relative path is kept as it is; its relative form is taken from the
    // base folder too.
    file.SetVariant(wxVariant(wxString("img/a.bmp")));
    EXPECT_EQ(file.GetValue(), "img/a.bmp");
    EXPECT_EQ(file.GetRelativePath(), "img/a.bmp");

    file.SetVariant(wxVariant(wxString("")));
    EXPECT_EQ(file.GetValue(), "");
    EXPECT_EQ(file.GetRelativePath(), "");
}

TEST(FileProperty, InitDoesNotComputeTheRelativeForm)
{
    luFileProperty file;
    // Init switches the mode off again, which is why the other tests turn it on after Init.
    // Nothing is read after the base folder is set here, so no relative form comes about.
    file.SetUseRelativePath(true);
    file.Init(nullptr, "File", wxPG_LABEL, 0, "/tmp/shows/img/a.bmp");
    file.SetBaseFolder("/tmp/shows");
    EXPECT_FALSE(file.GetUseRelativePath());
    EXPECT_EQ(file.GetRelativePath(), "");
}

TEST(FileProperty, UndoKeepsTheFullPathAndRecomputesTheRelativeForm)
{
    luFileProperty file;
    file.Init(nullptr, "File", wxPG_LABEL, 0, "/tmp/shows/img/a.bmp");
    file.SetBaseFolder("/tmp/shows");
    file.SetUseRelativePath(true);
    void* copy = file.CloneValue();
    EXPECT_EQ(file.GetPath(), "img/a.bmp");

    file.SetVariant(wxVariant(wxString("img/b.bmp")));
    EXPECT_EQ(file.GetValue(), "/tmp/shows/img/b.bmp");
    // Clears the mark set by SetVariant, so that the last check speaks for RestoreValue alone.
    file.SetChanged(false);
    // The copy brings back the full path, and the relative form has to follow it; otherwise
    // GetPath would still answer "img/b.bmp".
    file.RestoreValue(copy);
    file.FreeValue(copy);
    EXPECT_EQ(file.GetValue(), "/tmp/shows/img/a.bmp");
    EXPECT_EQ(file.GetPath(), "img/a.bmp");
    EXPECT_FALSE(file.IsChanged());
}

TEST(FileProperty, TracesThePathBeforeAndAfterMakingItRelative)
{
    luFileProperty file;
    file.Init(nullptr, "File", wxPG_LABEL, 0, "");
    file.SetBaseFolder("/tmp/shows");
    luTraceEnable(true);
    testing::internal::CaptureStdout();
    // Only this call lies between start and end of the capture, so the output must match exactly.
    // The trace is switched off afterwards to keep later tests from writing to it.
    file.SetVariant(wxVariant(wxString("/tmp/shows/img/a.bmp")));
    const std::string output = testing::internal::GetCapturedStdout();
    luTraceEnable(false);
    EXPECT_EQ(output, "/tmp/shows/img/a.bmp [Before]\nimg/a.bmp [After]\n");
}

TEST_F(TextGridTest, FileItemsShowThePathAndGridEditsKeepTheFullPath)
{
    luFileProperty file;
    file.Init(nullptr, "File", "DrawFile", 0, "");
    file.SetBaseFolder("/tmp/shows");
    file.SetVariant(wxVariant(wxString("/tmp/shows/img/a.bmp")));
    file.SetUseRelativePath(true);
    file.SetChanged(false);

    wxPGProperty* item = file.AddPropertyToPropertyGrid(m_Grid);
    ASSERT_TRUE(wxDynamicCast(item, wxFileProperty));
    EXPECT_EQ(m_Grid->GetPropertyByName("DrawFile"), item);
    EXPECT_EQ(item->GetValue().GetString(), "img/a.bmp");
    // The item shows what the property shows: it stays specified.
    file.UpdateGridProperty(item);
    EXPECT_FALSE(item->IsValueUnspecified());

    // A full path picked in the dialog: kept whole, shown relative.
    item->SetValue(wxVariant(wxString("/tmp/shows/img/b.bmp")));
    // True because the item still holds the full path while the property now shows "img/b.bmp", so
    // the item must be rewritten.
    EXPECT_TRUE(file.SetValueFromGrid(item, nullptr));
    EXPECT_EQ(file.GetValue(), "/tmp/shows/img/b.bmp");
    EXPECT_EQ(file.GetPath(), "img/b.bmp");
    EXPECT_FALSE(file.IsChanged());

    // A relative path typed in: taken against the base folder.
    item->SetValue(wxVariant(wxString("img/c.bmp")));
    // False because the typed text already equals the relative form the property shows, although
    // the full path is what gets stored.
    EXPECT_FALSE(file.SetValueFromGrid(item, nullptr));
    EXPECT_EQ(file.GetValue(), "/tmp/shows/img/c.bmp");

    // Without relative mode the text is stored as entered.
    file.SetUseRelativePath(false);
    item->SetValue(wxVariant(wxString("/tmp/x/d.bmp")));
    EXPECT_FALSE(file.SetValueFromGrid(item, nullptr));
    EXPECT_EQ(file.GetValue(), "/tmp/x/d.bmp");
    EXPECT_EQ(file.GetRelativePath(), "../x/d.bmp");
    file.UpdateGridProperty(item);
    EXPECT_FALSE(item->IsValueUnspecified());
}
