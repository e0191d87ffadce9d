#include "tests/support/luEveryTypeObject.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

namespace
{
wxString SaveText(luObjectWithProperties& object)
{
    wxXmlDocument doc;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Poltra");
    doc.SetRoot(root);
    object.SaveToXml(root);
    wxStringOutputStream out;
    doc.Save(out);
    return out.GetString();
}
} // namespace

TEST(AllPropertyTypesXml, WriteReadWriteGivesIdenticalText)
{
    luEveryTypeObject original;
    const wxString first = SaveText(original);

    wxXmlDocument doc;
    wxStringInputStream in(first);
    ASSERT_TRUE(doc.Load(in));
    luEveryTypeObject copy;
    // Give the copy other values everywhere, so that reading must set them.
    copy.m_Name.SetValue("other");
    copy.m_ID.SetValue(99);
    copy.m_Universe.SetValue(7);
    copy.m_Level.SetValue(0.75f);
    copy.m_Enabled.SetValue(false);
    copy.m_Type.SetValue(2);
    copy.m_Display.SetValue(3);
    copy.m_File.SetValue("/elsewhere.bmp");
    copy.m_Color.SetValue(wxColour(1, 1, 1));
    copy.SetPosition(0, 0, false);
    ASSERT_NE(SaveText(copy), first);

    copy.LoadFromXml(doc.GetRoot()->GetChildren());
    EXPECT_EQ(SaveText(copy), first);
    EXPECT_EQ(copy.m_Name.GetValue(), "Spot & <Wash>");
    EXPECT_EQ(copy.m_Universe.GetValue(), 4294967295u);
    EXPECT_EQ(copy.m_Display.GetValueAsString(), "Max");
    EXPECT_EQ(copy.m_Color.GetValueAsString(), "(10,20,30)Alpha: 40");
    EXPECT_EQ(copy.GetDisplayString("Plan_viewPosition"), "x=12.00, y=34.50");
}

TEST(AllPropertyTypesXml, ElementsAndAttributesFollowTheKeys)
{
    luEveryTypeObject object;
    const wxString text = SaveText(object);
    EXPECT_NE(text.Find("<Every_Type>"), wxNOT_FOUND);
    EXPECT_NE(text.Find("Universe_Type=\"1\""), wxNOT_FOUND);
    EXPECT_NE(text.Find("Display_Level=\"255\""), wxNOT_FOUND);
    EXPECT_NE(text.Find("Enabled=\"True\""), wxNOT_FOUND);
    EXPECT_NE(text.Find("Universe=\"-1\""), wxNOT_FOUND);
    EXPECT_NE(text.Find("<Plan_view Fill_Color=\"(10,20,30)Alpha: 40\">"), wxNOT_FOUND);
    EXPECT_NE(text.Find("<Position x=\"12.00\" y=\"34.50\"/>"), wxNOT_FOUND);
    EXPECT_EQ(object.FindProperty("GenericUniverse Type"), &object.m_Type);
    EXPECT_EQ(object.FindProperty("Plan_viewPosition.y"), object.FindProperty("Plan_viewPosition"));
}
