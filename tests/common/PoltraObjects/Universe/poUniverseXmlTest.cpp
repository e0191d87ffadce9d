#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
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

namespace
{
// A "Universe" element as a file holds it.
void AddUniverseElement(wxXmlNode* section, const char* name, uint32_t id, poUniverseType type)
{
    poUniverse universe;
    universe.SetName(name);
    universe.SetUniverseId(id);
    universe.SetUniverseType(type);
    universe.SaveToXml(section);
}
} // namespace

// An ID moved on load goes to one that no universe of the file has, also
// one further down the file, so two universes never share an ID.
TEST_F(poUniverseXmlTest, AnIdMovedOnLoadIsFreeAmongAllUniversesOfTheFile)
{
    struct Case
    {
        std::vector<uint32_t> file; // sACN IDs in file order
        std::vector<uint32_t> loaded;
    };
    const Case kCases[] = {
        {{64000, 63999}, {63998, 63999}},
        {{64000, 64001, 63999}, {63998, 63997, 63999}},
        {{0, 1, 2}, {3, 1, 2}},
        {{63999, 64000}, {63999, 63998}},
    };
    for (const Case& c : kCases)
    {
        wxXmlNode section(wxXML_ELEMENT_NODE, "Universes");
        for (uint32_t id : c.file)
            AddUniverseElement(&section, "Universe", id, poUNIVERSE_TYPE_SACN);
        LoadUniversesFromXml(&section);
        std::vector<uint32_t> loaded;
        for (luObjectWithProperties* object : *m_Pool.GetList())
            loaded.push_back(dynamic_cast<poUniverse*>(object)->GetUniverseId());
        EXPECT_EQ(c.loaded, loaded) << ::testing::PrintToString(c.file);
        m_Pool.Clear(true, true, false);
    }
}

// Imported into a show that holds other objects than universes, the IDs
// already used are gathered from the universes among them alone.
TEST_F(poUniverseXmlTest, AnImportIntoAShowWithOtherObjectsMovesIdsPastItsUniverses)
{
    AddUniverse(poUNIVERSE_TYPE_SACN, 63999, "Show");
    m_Pool.Add(new poNetworkItem, true);
    wxXmlNode section(wxXML_ELEMENT_NODE, "Universes");
    AddUniverseElement(&section, "Imported", 64000, poUNIVERSE_TYPE_SACN);
    LoadUniversesFromXml(&section);
    poUniverse* imported = nullptr;
    for (luObjectWithProperties* object : *m_Pool.GetList())
    {
        poUniverse* universe = dynamic_cast<poUniverse*>(object);
        if (universe && universe->GetName() == "Imported")
            imported = universe;
    }
    ASSERT_NE(nullptr, imported);
    EXPECT_EQ(63998u, imported->GetUniverseId());
}
