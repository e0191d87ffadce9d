/*
 * Checks that property values survive being written as XML text and read back, and that they can
 * be copied straight from one object to another. A test object holds value properties under two
 * categories, and saving it gives one child element per category with the values as attributes.
 * The first test sets values that are hard to carry as text, saves them, parses the text again,
 * inspects the raw attributes and then loads a second object from them. The second test skips the
 * XML and uses CopyFrom between two objects.
 */
#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luFileProperty.h"
#include "Library/PropertyGridBaseClasses/luFloatProperty.h"
#include "Library/PropertyGridBaseClasses/luIntProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// Opens a category: the properties added after it are saved in an element
// of that name.
class TestCategory : public luProperty
{
public:
    explicit TestCategory(const wxString& label) { Init(nullptr, label); }
    bool IsCategory() const override { return true; }
    // A category has no value of its own, so this writes nothing, yet the test still finds an
    // element named after each category.
    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, luProperty*) override { return false; }
    void SetVariant(const wxVariant&, int) override {}
    void UpdateGridProperty(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return wxString(); }
    int Compare(const luProperty*) const override { return 0; }
    wxVariant GetVariant() const override { return wxVariant(); }
};

// One property of each type, in two categories.
class TestObject : public luObjectWithProperties
{
public:
    // The order of the AddProperty calls matters: a category takes the properties added after it,
    // up to the next category. Moving m_Plan above m_Enabled, for example, would put "Enabled"
    // under "Plan_view" and break the attribute checks.
    TestObject() : m_Generic("Generic"), m_Plan("Plan view")
    {
        AddProperty(&m_Generic);
        m_Name.Init(this, "Name", wxPG_LABEL, 0, "Wash 1");
        AddProperty(&m_Name);
        m_Number.Init(this, "Fixture ID", wxPG_LABEL, 0, 1);
        m_Number.SetRange(1, 10000);
        AddProperty(&m_Number);
        m_Universe.Init(this, "Universe", wxPG_LABEL, 0, 0);
        AddProperty(&m_Universe);
        m_Enabled.Init(this, "Enabled", wxPG_LABEL, 0, false);
        AddProperty(&m_Enabled);
        // The flag keeps this value out of the XML, so a loaded object still has the default 0.
        m_Secret.Init(this, "Secret", wxPG_LABEL, luPROPERTY_NOT_SAVED, 0);
        AddProperty(&m_Secret);
        AddProperty(&m_Plan);
        m_Scale.Init(this, "Scale", wxPG_LABEL, 0, 1.0f);
        AddProperty(&m_Scale);
        m_Image.Init(this, "Image File", wxPG_LABEL, 0, "");
        // A relative path is joined to this folder when the full value is asked for:
        // "img/logo.png" becomes "/tmp/shows/img/logo.png". m_Original gets no base folder and
        // holds an absolute path.
        m_Image.SetBaseFolder("/tmp/shows");
        m_Image.SetUseRelativePath(true);
        AddProperty(&m_Image);
        m_Original.Init(this, "Original", wxPG_LABEL, 0, "");
        AddProperty(&m_Original);
        SetXmlName("TestObject");
    }

    TestCategory m_Generic;
    luStringProperty m_Name;
    luIntProperty m_Number;
    luUIntProperty m_Universe;
    luBoolProperty m_Enabled;
    luIntProperty m_Secret;
    TestCategory m_Plan;
    luFloatProperty m_Scale;
    luFileProperty m_Image;
    luFileProperty m_Original;
};
} // namespace

TEST(PropertyTypesXml, WritingAndReadingBackGivesTheSameValues)
{
    TestObject written;
    // The angle brackets, ampersand and quotes must be escaped in an XML attribute, so this text
    // only comes back intact if saving and parsing agree.
    written.m_Name.SetValue("Spot <left> & \"right\"");
    written.m_Number.SetValue(742);
    // The largest 32-bit unsigned value. Its bits read as a signed int are -1, which is the text
    // expected in the attribute below, and loading must turn that back into 4294967295.
    written.m_Universe.SetValue(4294967295u);
    written.m_Enabled.SetValue(true);
    written.m_Secret.SetValue(99);
    // -2.125 has an exact binary form and fits in six decimals, so it can be compared for equality
    // after the round trip.
    written.m_Scale.SetValue(-2.125);
    written.m_Image.SetVariant(wxVariant(wxString("img/logo.png")));
    written.m_Original.SetVariant(wxVariant(wxString("/tmp/other/ö picture.png")));

    // Through a document text, as in a show file.
    wxXmlDocument document;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Show");
    // The document owns the root node from here on and deletes it.
    document.SetRoot(root);
    written.SaveToXml(root);
    wxStringOutputStream out;
    ASSERT_TRUE(document.Save(out));
    wxStringInputStream in(out.GetString());
    wxXmlDocument read;
    ASSERT_TRUE(read.Load(in));
    wxXmlNode* element = read.GetRoot()->GetChildren();
    // ASSERT ends the test here, so a missing node is not dereferenced below.
    ASSERT_TRUE(element);
    ASSERT_EQ(element->GetName(), "TestObject");

    wxXmlNode* generic = element->GetChildren();
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->GetName(), "Generic");
    EXPECT_EQ(generic->GetAttribute("Fixture_ID"), "742");
    EXPECT_EQ(generic->GetAttribute("Universe"), "-1");
    EXPECT_EQ(generic->GetAttribute("Enabled"), "True");
    EXPECT_FALSE(generic->HasAttribute("Secret"));
    wxXmlNode* plan = generic->GetNext();
    ASSERT_TRUE(plan);
    // XML names cannot contain spaces, so "Plan view" is saved as "Plan_view", just as "Fixture
    // ID" becomes "Fixture_ID".
    EXPECT_EQ(plan->GetName(), "Plan_view");
    EXPECT_EQ(plan->GetAttribute("Scale"), "-2.125000");
    EXPECT_EQ(plan->GetAttribute("Image_File"), "img/logo.png");

    TestObject loaded;
    loaded.LoadFromXml(element);
    EXPECT_EQ(loaded.m_Name.GetValue(), written.m_Name.GetValue());
    EXPECT_EQ(loaded.m_Number.GetValue(), 742);
    EXPECT_EQ(loaded.m_Universe.GetValue(), 4294967295u);
    EXPECT_TRUE(loaded.m_Enabled.GetValue());
    EXPECT_EQ(loaded.m_Secret.GetValue(), 0);
    EXPECT_EQ(loaded.m_Scale.GetValue(), -2.125f);
    EXPECT_EQ(loaded.m_Image.GetPath(), "img/logo.png");
    EXPECT_EQ(loaded.m_Image.GetValue(), "/tmp/shows/img/logo.png");
    EXPECT_EQ(loaded.m_Original.GetValue(), written.m_Original.GetValue());

    // Every value text matches, so copies between objects agree as well.
    for (luProperty* property : written.GetPropertyList())
    {
        // m_Secret would differ here, 99 against 0, because it was not saved.
        if (property->IsCategory() || property->HasFlag(luPROPERTY_NOT_SAVED))
            continue;
        EXPECT_EQ(loaded.GetValueString(property->GetName()), property->GetValueAsString())
            << property->GetName();
    }
}

TEST(PropertyTypesXml, CopyingFromAnotherObjectTakesTheValueTexts)
{
    TestObject source, target;
    // This is 2^31, one more than a signed 32-bit int can hold, so the copy must not clamp it or
    // lose the top bit.
    source.m_Universe.SetValue(2147483648u);
    source.m_Scale.SetValue(0.5);
    source.m_Enabled.SetValue(true);
    source.m_Number.SetValue(17);
    source.m_Name.SetValue("Profile");
    target.CopyFrom(&source);
    EXPECT_EQ(target.m_Universe.GetValue(), 2147483648u);
    EXPECT_EQ(target.m_Scale.GetValue(), 0.5f);
    EXPECT_TRUE(target.m_Enabled.GetValue());
    EXPECT_EQ(target.m_Number.GetValue(), 17);
    EXPECT_EQ(target.m_Name.GetValue(), "Profile");
}
