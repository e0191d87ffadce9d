/*
 * Checks a property that holds no value but groups the properties added after it, both in the XML
 * and in the property grid. A small owner object with one category and one colour serves every
 * test that needs an owner. The first tests cover keys, saving and creation by class name; the
 * grid tests build rows from the same properties and check the heading, its expanded state and
 * that edits have no effect. In the grid, as in the owner, the category has to be added before the
 * properties that belong under it.
 */
#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"

#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "tests/Library/PropertyGridBaseClasses/luPropertyGridFixture.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

namespace
{
class PlanViewOwner : public luObjectWithProperties
{
public:
    PlanViewOwner()
    {
        SetXmlName("DrawObject");
        // Set up before the colour, which joins the category open at that time. That gives the
        // colour the name "Plan_viewFill Color", made of the category key and its own label.
        m_Category.Init(this, "Plan view");
        AddProperty(&m_Category);
        m_Fill.Init(this, "Fill Color");
        AddProperty(&m_Fill);
    }

    luCategoryProperty m_Category;
    luColorProperty m_Fill;
};

using luCategoryPropertyGrid = luPropertyGridFixture;
} // namespace

TEST(luCategoryProperty, OpensACategoryAndKeepsItsLabelAsKey)
{
    PlanViewOwner owner;
    EXPECT_TRUE(owner.m_Category.IsCategory());
    // The key has an underscore in place of the space, so it can serve as an XML element name; the
    // label keeps the space.
    EXPECT_EQ(owner.GetCurrentCategory(), "Plan_view");
    EXPECT_EQ(owner.m_Category.GetName(), "Plan view");
    EXPECT_EQ(owner.m_Category.GetCategory(), "Plan_view");
    EXPECT_EQ(owner.m_Fill.GetName(), "Plan_viewFill Color");
    EXPECT_EQ(owner.m_Fill.GetCategory(), "Plan_view");
    EXPECT_EQ(owner.m_Fill.GetXmlName(), "Fill_Color");
    EXPECT_EQ(owner.m_Category.GetFlags(), 0u);
}

TEST(luCategoryProperty, HoldsNoValueAndWritesNoAttribute)
{
    PlanViewOwner owner;
    EXPECT_EQ(owner.m_Category.GetValueAsString(), "");
    EXPECT_EQ(owner.m_Category.GetDisplayString(), "");
    EXPECT_TRUE(owner.m_Category.GetVariant().IsNull());
    EXPECT_EQ(owner.m_Category.CloneValue(), nullptr);
    EXPECT_EQ(owner.m_Category.Compare(&owner.m_Category), 0);

    wxXmlNode root(wxXML_ELEMENT_NODE, "Objects");
    owner.SaveToXml(&root);
    // Two steps down: the root's child is the owner's element, and its child is the category's.
    wxXmlNode* planView = root.GetChildren()->GetChildren();
    ASSERT_NE(planView, nullptr);
    EXPECT_EQ(planView->GetName(), "Plan_view");
    wxXmlAttribute* attribute = planView->GetAttributes();
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->GetName(), "Fill_Color");
    // The colour is the only attribute, so the category adds an element but writes nothing about
    // itself.
    EXPECT_EQ(attribute->GetNext(), nullptr);
}

TEST(luCategoryProperty, IsCreatedDynamicallyWithBaseObject)
{
    // Looks the class up by name in the wxWidgets class information and returns null if it is not
    // registered there. The caller owns the object, hence the delete below.
    wxObject* created = wxCreateDynamicObject("luCategoryProperty");
    ASSERT_NE(created, nullptr);
    auto* category = dynamic_cast<luCategoryProperty*>(created);
    ASSERT_NE(category, nullptr);
    EXPECT_TRUE(category->IsExpanded());
    EXPECT_STREQ(created->GetClassInfo()->GetBaseClassName1(), wxT("luObject"));
    delete created;
}

TEST_F(luCategoryPropertyGrid, ShowsAHeadingNamedByTheLabel)
{
    PlanViewOwner owner;
    wxPGProperty* heading = owner.m_Category.AddPropertyToPropertyGrid(m_Grid);
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->IsCategory());
    EXPECT_EQ(heading->GetLabel(), "Plan view");
    // The grid knows the heading by its label with the space, not by the key "Plan_view".
    EXPECT_EQ(m_Grid->GetPropertyByName("Plan view"), heading);
    owner.m_Fill.AddPropertyToPropertyGrid(m_Grid);
    EXPECT_TRUE(heading->IsExpanded());
}

TEST_F(luCategoryPropertyGrid, StaysCollapsedAfterTheUserCollapsedIt)
{
    PlanViewOwner owner;
    // Set before any row exists: the state is kept in the category and applied to each heading
    // made from it.
    owner.m_Category.SetExpanded(false);
    // The second pass stands for a rebuilt grid, where the heading is new but must be collapsed
    // again.
    for (int rebuild = 0; rebuild < 2; ++rebuild)
    {
        // Clear deletes the rows, so row pointers from an earlier pass must not be used after it.
        m_Grid->Clear();
        wxPGProperty* heading = owner.m_Category.AddPropertyToPropertyGrid(m_Grid);
        wxPGProperty* fill = owner.m_Fill.AddPropertyToPropertyGrid(m_Grid);
        EXPECT_FALSE(heading->IsExpanded());
        EXPECT_EQ(fill->GetParent(), heading);
        EXPECT_FALSE(fill->IsVisible()) << "the rows of a collapsed heading are hidden";
    }

    // The opposite state must also reach a rebuilt grid, so that a category once collapsed can be
    // opened again.
    owner.m_Category.SetExpanded(true);
    m_Grid->Clear();
    wxPGProperty* heading = owner.m_Category.AddPropertyToPropertyGrid(m_Grid);
    wxPGProperty* fill = owner.m_Fill.AddPropertyToPropertyGrid(m_Grid);
    EXPECT_TRUE(heading->IsExpanded());
    EXPECT_TRUE(fill->IsVisible());
}

TEST_F(luCategoryPropertyGrid, GridEditsChangeNothing)
{
    PlanViewOwner owner;
    wxPGProperty* heading = owner.m_Category.AddPropertyToPropertyGrid(m_Grid);
    // False reports that nothing changed, as there is no value to take from the row.
    EXPECT_FALSE(owner.m_Category.SetValueFromGrid(heading, nullptr));
    owner.m_Category.UpdateGridProperty(heading);
    // A variant holding text must not end up as the label or the name.
    owner.m_Category.SetVariant(wxVariant(wxString("x")));
    EXPECT_EQ(owner.m_Category.GetLabel(), "Plan view");
    EXPECT_EQ(owner.m_Category.GetName(), "Plan view");
}
