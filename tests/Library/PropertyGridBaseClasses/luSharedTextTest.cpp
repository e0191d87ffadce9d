/*
 * Checks that equal texts are stored once and that sharing them has no visible effect on their
 * users. The first two tests work on luSharedText directly, comparing addresses for sharing and
 * contents for correctness. The last one goes through two string properties that begin with the
 * same label and name, then changes one and checks that the other stays as it was.
 */
#include "Library/PropertyGridBaseClasses/luKeyAtoms.h"
#include "Library/PropertyGridBaseClasses/luSharedText.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"

#include <gtest/gtest.h>

TEST(luSharedText, EqualTextsShareOneCopyAndKeepTheirValue)
{
    // Joined at run time, so sharing has to come from comparing the contents and not from one
    // literal being used twice.
    const wxString built = wxString("Generic") + "Fixture" + "ID";
    const luSharedText first(wxString("GenericFixtureID"));
    luSharedText second;
    second = built;
    EXPECT_EQ("GenericFixtureID", first.Get());
    // Compares addresses, since equal contents alone would not prove that there is one copy.
    EXPECT_EQ(&first.Get(), &second.Get());

    luSharedText other(wxString("Name"));
    EXPECT_NE(&first.Get(), &other.Get());
    other = wxString("Na\u00efve \u00e9t\u00e9");
    EXPECT_EQ(wxString("Na\u00efve \u00e9t\u00e9"), other.Get());
}

TEST(luSharedText, EmptyTextIsEmptyEitherWay)
{
    const luSharedText unset;
    luSharedText cleared(wxString("Category"));
    cleared = wxString();
    // The cast gives both pointers the same const type, without which the type of the braced list
    // cannot be deduced.
    for (const luSharedText* text : {&unset, static_cast<const luSharedText*>(&cleared)})
    {
        EXPECT_TRUE(text->empty());
        EXPECT_EQ(0u, text->length());
        EXPECT_EQ(wxString(), text->Get());
    }
}

// Many objects of one class repeat their properties' texts; a rename or a
// new label of one property leaves the others as they were.
TEST(luSharedText, PropertiesWithTheSameTextsStayIndependent)
{
    luStringProperty a;
    luStringProperty b;
    // With wxPG_LABEL as the name, the property takes its label as its name, so both start out as
    // "Location Name".
    a.Init(nullptr, "Location Name", wxPG_LABEL, 0, "here");
    b.Init(nullptr, "Location Name", wxPG_LABEL, 0, "there");
    EXPECT_EQ(&a.GetNameRef(), &b.GetNameRef());
    EXPECT_EQ("Location_Name", a.GetXmlName());

    b.SetLabel("Place");
    b.SetName("GenericPlace");
    b.SetCategory("Generic");
    EXPECT_EQ("Location Name", a.GetLabel());
    EXPECT_EQ("Location Name", a.GetName());
    EXPECT_EQ("", a.GetCategory());
    EXPECT_EQ("Place", b.GetLabel());
    EXPECT_EQ("GenericPlace", b.GetName());
    EXPECT_EQ("Generic", b.GetCategory());
    // The key atom must follow the rename, or lookups by atom would still use the old name.
    EXPECT_EQ(luKeyAtoms::Find("GenericPlace"), b.GetKeyAtom());
}
