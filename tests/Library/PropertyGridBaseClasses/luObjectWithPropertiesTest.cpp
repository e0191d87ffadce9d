/*
 * Checks how an object keeps an ordered list of properties grouped under categories, and how that
 * list drives key lookup, column selection, change events, the property grid, copying and the XML
 * form. A property joins the category added last before it, so the order of the Add calls decides
 * keys and XML nesting. Tests build their own objects and often keep the returned property
 * pointers, to see whether a later load, copy or rename reached that same entry. Those that create
 * a wxFrame need an initialised wxWidgets GUI.
 */
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luTestObject.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

namespace
{
// Takes over the tree: SetRoot makes the local document the owner, and its destructor deletes the
// nodes on return. Callers must neither use nor delete root afterwards.
wxString ToXmlText(wxXmlNode* root)
{
    wxXmlDocument doc;
    doc.SetRoot(root);
    wxStringOutputStream out;
    doc.Save(out, wxXML_NO_INDENTATION);
    return out.GetString();
}

// The returned node belongs to doc, so the caller must keep doc alive while using it. EXPECT_TRUE
// records a failed parse but does not stop the test.
wxXmlNode* ParseXml(const wxString& text, wxXmlDocument& doc)
{
    wxStringInputStream in(text);
    EXPECT_TRUE(doc.Load(in));
    return doc.GetRoot();
}

// An object with extra content after its categories.
class ExtraObject : public luTestObject
{
public:
    void SaveExtraToXml(wxXmlNode* element) override
    {
        element->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Members"));
    }
    // Records only that an element was passed in, so a load can show that the hook ran without
    // needing any extra content in the file.
    void LoadExtraFromXml(wxXmlNode* element) override { m_ExtraSeen = element != nullptr; }
    bool m_ExtraSeen = false;
};
} // namespace

// A category keeps its label as its name, while its key swaps spaces for underscores: "Plan view"
// gives "Plan_view". A property key is that category key plus the unchanged label, with no
// separator, hence "Plan_viewFill Color"; only the XML name turns the label into "Fill_Color".
TEST(ObjectWithProperties, KeysCategoriesAndXmlNamesFollowTheCategory)
{
    luTestObject object;
    // Added before any category, so its category is empty and its key is the bare label.
    luTestProperty* loose = object.AddText("Loose", "1");
    luTestProperty* category = object.AddCategory("Plan view");
    luTestProperty* fill = object.AddText("Fill Color", "red");
    EXPECT_EQ(loose->GetName(), "Loose");
    EXPECT_EQ(loose->GetCategory(), "");
    EXPECT_EQ(category->GetName(), "Plan view");
    EXPECT_EQ(category->GetCategory(), "Plan_view");
    EXPECT_EQ(fill->GetName(), "Plan_viewFill Color");
    EXPECT_EQ(fill->GetCategory(), "Plan_view");
    EXPECT_EQ(fill->GetXmlName(), "Fill_Color");
    EXPECT_EQ(object.GetCurrentCategory(), "Plan_view");
}

TEST(ObjectWithProperties, SameKeyReplacesTheOlderEntryAtTheEnd)
{
    luTestObject object;
    object.AddCategory("Generic");
    luTestProperty* first = object.AddText("Name", "a");
    object.AddText("ID", "1");
    luTestProperty* second = object.AddText("Name", "b");
    const luPropertyList& list = object.GetPropertyList();
    // Four additions leave three entries: the category, ID and the second Name. The assertion
    // stops the test here on a wrong size, before back() is used.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back(), second);
    EXPECT_EQ(object.FindProperty("GenericName"), second);
    // The older pointer is only compared, never dereferenced, so the check does not depend on the
    // replaced property still existing.
    EXPECT_NE(object.FindProperty("GenericName"), first);
}

TEST(ObjectWithProperties, DisplayStringUsesTheKeyUpToTheFirstDot)
{
    std::unique_ptr<luTestObject> object(luTestObject::MakeGeneric("Fixture", "Spot 1", "5"));
    EXPECT_EQ(object->GetDisplayString("GenericName"), "Spot 1");
    EXPECT_EQ(object->GetDisplayString("GenericName.anything"), "Spot 1");
    // An unknown key gives empty text, so a caller cannot tell it from a property whose value is
    // empty.
    EXPECT_EQ(object->GetDisplayString("GenericMissing"), "");
    EXPECT_EQ(object->GetValueString("GenericID"), "5");
    EXPECT_EQ(object->GetValueStringByLabel("Description"), "Fixture");
    EXPECT_EQ(object->FindPropertyByLabel("Name"), object->FindProperty("GenericName"));
    EXPECT_EQ(object->FindProperty("genericname"), nullptr); // case matters
    const wxArrayString names = object->GetPropertyNames("Generic");
    ASSERT_EQ(names.GetCount(), 3u);
    EXPECT_EQ(names[0], "GenericDescription");
}

TEST(ObjectWithProperties, ListColumnsAreTheFlaggedProperties)
{
    luTestObject object;
    object.AddCategory("Generic");
    object.AddText("ID", "1", luPROPERTY_LIST_COLUMN);
    object.AddText("Notes", "");
    object.AddText("Name", "n", luPROPERTY_LIST_COLUMN | luPROPERTY_READONLY);
    // Starts with four null entries so that the final size of 2 proves the list is cleared first;
    // plain appending would give 6.
    luPropertyList list{nullptr, nullptr, nullptr, nullptr};
    object.GetListColumnProperties(&list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->GetName(), "GenericID");
    EXPECT_EQ(list[1]->GetName(), "GenericName");
    luPropertyList all;
    // Four entries because the category counts as one beside its three properties. With an
    // argument the call fills and returns that list; without one it returns the object's own list,
    // not a copy.
    EXPECT_EQ(object.GetProperties(&all)->size(), 4u);
    EXPECT_EQ(object.GetProperties(), &object.GetPropertyList());
}

TEST(ObjectWithProperties, SelectingTwiceNotifiesOnceAndFeedsTheGrid)
{
    wxFrame frame(nullptr, wxID_ANY, "grid");
    // The frame is the parent and deletes the grid, so the test must not.
    luPropertyGrid* grid = new luPropertyGrid(&frame);
    luEventRecorder recorder;
    {
        luTestObject object("TestObject", grid);
        object.AddReference(&recorder);
        object.SetSelected(true, true, 0);
        // Repeating the same selection changes nothing: one event is counted and the grid shows
        // the object once.
        object.SetSelected(true, true, 0);
        EXPECT_EQ(recorder.Count(luEVT_OBJECT_SELECTED), 1u);
        EXPECT_EQ(grid->GetShownObjects().size(), 1u);
        // The second argument controls the event only. With false no deselect event is recorded,
        // yet the grid still drops the object.
        object.SetSelected(false, false, 0);
        EXPECT_EQ(recorder.Count(luEVT_OBJECT_DESELECTED), 0u);
        EXPECT_TRUE(grid->GetShownObjects().empty());
        object.SetSelected(true, false, 0);
        EXPECT_EQ(grid->GetShownObjects().size(), 1u);
    }
    // The object left the grid when it was destroyed.
    EXPECT_TRUE(grid->GetShownObjects().empty());
}

TEST(ObjectWithProperties, ObjectOutlivingItsGridDoesNotTouchIt)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "grid");
    luPropertyGrid* grid = new luPropertyGrid(frame);
    luTestObject object("TestObject", grid);
    object.SetSelected(true, false, 0);
    // Deletes the frame, and the grid with it, at once. Destroy() would defer the deletion of a
    // top-level window, leaving the grid alive during the calls below.
    delete frame;
    object.SetSelected(false, false, 0); // grid is gone: no call through it
    object.SetSelected(true, false, 0);
    // Checks nothing by itself; the test passes by getting here without a crash.
    SUCCEED();
}

// Only a sent property change sets the modified flag and records the source. The same event
// posted, or another event sent, leaves the flag clear.
TEST(ObjectWithProperties, PropertyChangedSendMarksTheObjectModified)
{
    luTestObject object;
    int source = 0;
    object.Send(luEVT_PROPERTY_CHANGED, &source, -1, wxEmptyString);
    EXPECT_TRUE(object.IsModified());
    EXPECT_EQ(object.GetChangeSource(), &source);
    // Clears the flag left by the first Send, otherwise the checks below could not show that Post
    // leaves it alone.
    object.SetModified(nullptr, false);
    object.Post(luEVT_PROPERTY_CHANGED, &source, -1, wxEmptyString);
    EXPECT_FALSE(object.IsModified());
    object.Send(luEVT_OBJECT_UPDATED, &source, -1, wxEmptyString);
    EXPECT_FALSE(object.IsModified());
}

// A property without a category becomes an attribute of the object's own element, and each
// category becomes a child element in list order.
TEST(ObjectWithProperties, XmlFormHasCategoriesInOrderAndSkipsUnsaved)
{
    ExtraObject object;
    object.SetXmlName("Network Item");
    object.AddText("Loose", "L");
    object.AddCategory("Generic");
    object.AddText("Name", "Node 1");
    object.AddText("Secret", "x", luPROPERTY_NOT_SAVED);
    object.AddCategory("Plan view");
    object.AddText("Fill Color", "(1,2,3)");
    // Its only property is not saved, but the category is still written, as an element without
    // attributes.
    object.AddCategory("Empty Category");
    object.AddText("Runtime", "r", luPROPERTY_NOT_SAVED);
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Root");
    object.SaveToXml(root);
    // Spaces in the object's XML name become underscores too. Members comes last because the extra
    // content is added after the categories.
    EXPECT_EQ(ToXmlText(root), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Root><Network_Item Loose=\"L\"><Generic Name=\"Node 1\"/>"
                               "<Plan_view Fill_Color=\"(1,2,3)\"/><Empty_Category/><Members/>"
                               "</Network_Item></Root>\n");
}

TEST(ObjectWithProperties, LoadingSetsKnownPropertiesAndIgnoresTheRest)
{
    ExtraObject object;
    object.AddCategory("Generic");
    luTestProperty* name = object.AddText("Name", "old");
    luTestProperty* id = object.AddText("ID", "7");
    luTestProperty* secret = object.AddText("Secret", "keep", luPROPERTY_NOT_SAVED);
    object.AddCategory("Other");
    luTestProperty* other = object.AddText("Value", "stays");
    wxXmlDocument doc;
    wxXmlNode* root = ParseXml("<TestObject><Generic Name=\"new\" Secret=\"x\" Unknown=\"u\"/>"
                               "<Stranger A=\"1\"/></TestObject>",
                               doc);
    // The file carries a Secret attribute, an Unknown attribute and a Stranger element. The first
    // is skipped because of its flag, the others because nothing in the object matches them.
    object.LoadFromXml(root);
    EXPECT_EQ(name->m_Value, "new");
    EXPECT_EQ(id->m_Value, "7");        // attribute missing: the value is kept
    EXPECT_EQ(secret->m_Value, "keep"); // not saved, not read
    EXPECT_EQ(other->m_Value, "stays"); // category element missing
    EXPECT_TRUE(object.m_ExtraSeen);
}

// The read-only object type is fixed by the class: a file cannot turn the
// object into another kind. Every other property, read-only or not, is
// stored data and comes back from the file.
TEST(ObjectWithProperties, ReadOnlyObjectTypeKeepsItsConstructorValue)
{
    struct Case
    {
        const char* category;
        const char* label;
        unsigned flags;
        const char* read;
    };
    // The constructor value survives only when category Generic, label Description and the
    // read-only flag all coincide. Extra flags such as hidden make no difference, and the other
    // rows each break one of the three conditions.
    const Case cases[] = {
        {"Generic", "Description", luPROPERTY_READONLY, "constructor"},
        {"Generic", "Description", luPROPERTY_READONLY | luPROPERTY_HIDDEN, "constructor"},
        {"Generic", "Description", 0, "file"},
        {"Generic", "Name", luPROPERTY_READONLY, "file"},
        {"Generic", "IP Address", luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN, "file"},
        {"Generic", "ID", luPROPERTY_READONLY | luPROPERTY_UNIQUE, "file"},
        {"Other", "Description", luPROPERTY_READONLY, "file"},
    };
    for (const Case& c : cases)
    {
        luTestObject object;
        object.AddCategory(c.category);
        luTestProperty* property = object.AddText(c.label, "constructor", c.flags);
        // Uses the property's own category key and XML name, since a label such as "IP Address" is
        // not a valid attribute name.
        const wxString text = wxString::Format("<TestObject><%s %s=\"file\"/></TestObject>",
                                               property->GetCategory(), property->GetXmlName());
        wxXmlDocument doc;
        object.LoadFromXml(ParseXml(text, doc));
        EXPECT_EQ(property->m_Value, c.read) << c.category << " " << c.label << ", flags " << c.flags;
    }
}

// An empty attribute differs from a missing one: it overwrites "old" with empty text, whereas a
// missing attribute keeps the value.
TEST(ObjectWithProperties, EmptyAttributeInPresentCategoryIsReadAsEmptyText)
{
    luTestObject object;
    object.AddCategory("Generic");
    luTestProperty* name = object.AddText("Name", "old");
    wxXmlDocument doc;
    object.LoadFromXml(ParseXml("<TestObject><Generic Name=\"\"/></TestObject>", doc));
    EXPECT_EQ(name->m_Value, "");
}

TEST(ObjectWithProperties, SaveObjectsKeepsListOrderAndRoundTrips)
{
    luObjectWithPropertiesPool list;
    // The unique_ptrs own the objects; the pool receives raw pointers to them.
    std::vector<std::unique_ptr<luTestObject>> objects;
    for (const char* name : {"A", "B", "C"})
    {
        objects.emplace_back(luTestObject::MakeGeneric("Fixture", name, "1"));
        // The XML name becomes the element name, so the saved order can be read back as "ABC".
        objects.back()->SetXmlName(name);
        list.Append(objects.back().get());
    }
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Fixtures");
    luObjectWithProperties::SaveObjectsToXml(root, &list);
    wxString order;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        order += child->GetName();
    EXPECT_EQ(order, "ABC");
    // Must follow the loop over the children, because this call destroys root.
    const wxString first = ToXmlText(root);

    // Reading the text back into fresh objects and writing them again
    // gives the same text.
    wxXmlDocument doc;
    wxXmlNode* parsed = ParseXml(first, doc);
    luObjectWithPropertiesPool again;
    std::vector<std::unique_ptr<luTestObject>> copies;
    for (wxXmlNode* child = parsed->GetChildren(); child; child = child->GetNext())
    {
        // The copies start with empty text, so matching output has to come from the loaded values
        // and not from the constructor.
        copies.emplace_back(luTestObject::MakeGeneric("", "", ""));
        copies.back()->SetXmlName(child->GetName());
        copies.back()->LoadFromXml(child);
        again.Append(copies.back().get());
    }
    wxXmlNode* root2 = new wxXmlNode(wxXML_ELEMENT_NODE, "Fixtures");
    luObjectWithProperties::SaveObjectsToXml(root2, &again);
    EXPECT_EQ(ToXmlText(root2), first);
}

// Copying matches properties by key and updates the target's entry in place, flags as well as
// value. That is why the pointers taken before the copy can still be checked.
TEST(ObjectWithProperties, CopyFromLeavesKeysTheSourceLacks)
{
    luTestObject target;
    target.AddCategory("Generic");
    luTestProperty* name = target.AddText("Name", "target");
    luTestProperty* only = target.AddText("OnlyHere", "mine");
    luTestObject source;
    source.AddCategory("Generic");
    source.AddText("Name", "source", luPROPERTY_READONLY);
    target.CopyFrom(&source);
    EXPECT_EQ(name->m_Value, "source");
    EXPECT_EQ(name->GetFlags(), static_cast<unsigned>(luPROPERTY_READONLY));
    EXPECT_EQ(only->m_Value, "mine");
}

// A lookup must reflect the list and the names as they are now, even after a rename through the
// property or an edit through GetProperties() that bypasses the object's Add methods.
TEST(ObjectWithProperties, LookupsFollowRenamesAndDirectListChanges)
{
    luTestObject object;
    object.AddCategory("Generic");
    luTestProperty* name = object.AddText("Name", "n");
    name->SetName("GenericTitle");
    EXPECT_EQ(object.FindProperty("GenericTitle"), name);
    EXPECT_EQ(object.FindProperty("GenericName"), nullptr);
    luTestProperty extra("Extra", "e");
    extra.SetName("GenericExtra");
    object.GetProperties()->push_back(&extra);
    EXPECT_EQ(object.FindProperty("GenericExtra"), &extra);
    EXPECT_EQ(object.GetDisplayString("GenericExtra"), "e");
    // Takes the local property out again, so the object does not keep a pointer to it; extra is
    // destroyed before object.
    object.GetProperties()->pop_back();
    EXPECT_EQ(object.FindProperty("GenericExtra"), nullptr);
}
