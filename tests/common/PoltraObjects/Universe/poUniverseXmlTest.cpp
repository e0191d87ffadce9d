#include "common/PoltraObjects/Universe/poUniverse.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

namespace
{
// The universe's element with its "Description" attribute set to the text.
wxXmlNode* SavedWithDescription(poUniverse& universe, const wxString& description, wxXmlNode* root)
{
    universe.SaveToXml(root);
    wxXmlNode* element = root->GetChildren();
    for (wxXmlNode* category = element ? element->GetChildren() : nullptr; category;
         category = category->GetNext())
    {
        if (category->GetName() == "Generic")
        {
            category->DeleteAttribute("Description");
            category->AddAttribute("Description", description);
        }
    }
    return element;
}
} // namespace

using poUniverseXmlTest = poUniverseFixture;

// Whatever a file says its type is, a universe read from it is a universe:
// it joins the "Universe" list, so the receive threads find it and the
// main frame creates no second universe for its frames.
TEST_F(poUniverseXmlTest, UniverseReadFromAFileStaysInTheUniverseList)
{
    for (const char* description : {"Universe", "Fixture", "universe", ""})
    {
        poUniverse original;
        original.SetName("Stage Left");
        original.SetUniverseId(7);
        original.SetUniverseType(poUNIVERSE_TYPE_ARTNET);
        wxXmlDocument doc;
        doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Universes"));
        wxXmlNode* element = SavedWithDescription(original, description, doc.GetRoot());
        ASSERT_NE(element, nullptr);

        poUniverse* loaded = new poUniverse;
        loaded->LoadFromXml(element);
        m_Pool.Add(loaded, true);
        const size_t poolCount = m_Pool.GetList()->GetCount();

        EXPECT_EQ(loaded->GetValueString("GenericDescription"), "Universe") << "file said: " << description;
        EXPECT_EQ(loaded->GetName(), "Stage Left");
        EXPECT_EQ(loaded->GetUniverseId(), 7u);
        EXPECT_TRUE(m_UniverseList.Contains(loaded)) << "file said: " << description;
        EXPECT_EQ(poUniverse::FindUniverseForThread(7, poUNIVERSE_TYPE_ARTNET), loaded);
        EXPECT_EQ(FindOrCreateUniverse(7, poUNIVERSE_TYPE_ARTNET), loaded);
        EXPECT_EQ(m_Pool.GetList()->GetCount(), poolCount);
        m_Pool.Clear(true, true, false);
    }
}
