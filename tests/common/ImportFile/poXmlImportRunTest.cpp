/*
 * Runs whole XML imports from a string into the test show. Learn fills the settings with attribute
 * locations; Run loads the tree, lets the import find the element that stands for one fixture, and
 * then imports its records. Pick answers must be registered before Run. Tests check the number of
 * records, the element found and the patched fixtures.
 */
#include "common/ImportFile/poXmlImportRun.h"
#include "common/ImportFile/poXmlPatchTree.h"

#include "tests/common/ImportFile/poImportRunTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct XmlImportRun : poImportRunFixture
{
    XmlImportRun() : m_Settings(poAdjustmentFile::Xml) {}

    // Adds to the field and does not replace it, so learning First and then Last gives Name two
    // locations.
    void Learn(poAdjustmentFile::Field field, const wxString& location)
    {
        m_Settings.m_Attributes[field].Add(location);
    }

    // Returns what the import returns, or -2 when no fixture element is found; in that case the
    // reason goes to message and nothing is imported.
    int Run(const std::string& xml, wxString* message = nullptr)
    {
        EXPECT_TRUE(m_Tree.LoadBytes(xml.data(), xml.size())) << m_Tree.GetError();
        poXmlImportRun run(m_Tree, m_Settings, &m_Pool, m_Library.get(), &m_UniverseList.GetList());
        wxString why;
        if (!run.FindFixtureElement(&why))
        {
            if (message)
                *message = why;
            return -2;
        }
        // The import object is local, so what it found is copied to members for the tests to read
        // later.
        m_ElementName = run.GetFixtureElementName();
        m_ElementDepth = run.GetFixtureElementDepth();
        m_ElementPath = run.GetFixtureElementPath();
        // Counts how often the import asks for the settings to be saved; no file is written here.
        return run.Run(nullptr, [this] { ++m_Saves; });
    }

    poXmlPatchTree m_Tree;
    poAdjustmentFile m_Settings;
    int m_Saves = 0;
    wxString m_ElementName;
    int m_ElementDepth = -1;
    wxString m_ElementPath;
};

// Three records sit directly under the root and a fourth inside a group, one level deeper. The
// patches use three spellings: a running channel number, a dot and a dash. The third record has no
// Mode and an ID without digits.
const char* const kPatch =
    "<Patch>\n"
    " <Fixture ID=\"1\" Manufacturer=\"Acme\" Type=\"Spot\" Mode=\"Basic\" Patch=\"513\" First=\"Front\" "
    "Last=\"Left\"/>\n"
    " <Fixture ID=\"2\" Manufacturer=\"Acme\" Type=\"Spot\" Mode=\"Basic\" Patch=\"1.10\" First=\"Front\" "
    "Last=\"Right\"/>\n"
    " <Fixture ID=\"x\" Manufacturer=\"Acme\" Type=\"Twin\" Patch=\"2-1\" First=\"Side\"/>\n"
    " <Group><Fixture ID=\"9\" Manufacturer=\"Acme\" Type=\"Spot\"/></Group>\n"
    "</Patch>\n";
} // namespace

TEST_F(XmlImportRun, RecordsOfTheFixtureElementBecomePatchedFixtures)
{
    Learn(poAdjustmentFile::FieldId, "~Patch~Fixture~ID");
    Learn(poAdjustmentFile::FieldManufacturer, "~Patch~Fixture~Manufacturer");
    Learn(poAdjustmentFile::FieldType, "~Patch~Fixture~Type");
    Learn(poAdjustmentFile::FieldMode, "~Patch~Fixture~Mode");
    // One attribute serves both fields, since each patch text carries universe and address
    // together.
    Learn(poAdjustmentFile::FieldUniverse, "~Patch~Fixture~Patch");
    Learn(poAdjustmentFile::FieldAddress, "~Patch~Fixture~Patch");
    Learn(poAdjustmentFile::FieldName, "~Patch~Fixture~First");
    Learn(poAdjustmentFile::FieldName, "~Patch~Fixture~Last");
    m_Settings.m_FixtureAliases = {{"Acme?Spot?Basic", "Acme?Spot?Basic"}};
    m_Settings.m_UniverseAliases = {{"Universe 2", "Side"}};
    // Only Twin needs a pick here, because the alias above already settles Spot.
    PickFixtures({{"Acme?Twin?", "Acme?Pair?Split"}});
    PickUniverses({{"1", 0}, {"2", 1}});

    EXPECT_EQ(3, Run(kPatch));
    EXPECT_EQ("Fixture", m_ElementName);
    // The root counts as depth 0.
    EXPECT_EQ(1, m_ElementDepth);
    EXPECT_EQ("~Patch~Fixture", m_ElementPath);
    EXPECT_EQ(1, m_Saves);
    const wxString marker = poAdjustmentFile::GetMatchedMarker();
    // Every key is asked, one row per key; the one in the group is no
    // record (another depth).
    EXPECT_EQ(wxSplit(marker + "Acme?Spot?Basic|Acme?Twin?", '|'), m_FixtureNames);

    poFixture* first = FixtureById(1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("Front Left", first->GetName());
    // A universe has 512 channels, so 513 - 512 leaves channel 1 of universe 2.
    EXPECT_EQ("0:2.1", Patch(first)) << "513 is channel 1 of the second universe";
    EXPECT_EQ("0:1.10", Patch(FixtureById(2)));
    // An ID without digits takes the next free one.
    poFixture* side = FixtureById(3);
    ASSERT_NE(nullptr, side);
    EXPECT_EQ("Side", side->GetName());
    EXPECT_EQ("Pair", side->GetType());
    // The mode has two parts, and the one address is expected on the second while the first stays
    // unpatched. Fixture 1 already sits at 2.1; the import does not refuse the overlap.
    EXPECT_EQ("-,0:2.1", Patch(side));
    EXPECT_EQ(nullptr, FixtureById(9));
    // The adjustment file keeps absolute locations.
    EXPECT_EQ("~Patch~Fixture~Manufacturer", m_Settings.m_Attributes[poAdjustmentFile::FieldManufacturer][0]);
}

TEST_F(XmlImportRun, TheManufacturerAloneFindsTheElementThatCarriesIt)
{
    Learn(poAdjustmentFile::FieldManufacturer, "~Patch~Fixture~Manufacturer");
    PickFixtures({{"Acme??", "Acme?Trio?Plain"}});
    EXPECT_EQ(3, Run(kPatch));
    EXPECT_EQ("Fixture", m_ElementName);
    EXPECT_EQ(3u, FixtureCount());
}

TEST_F(XmlImportRun, LocationsThatShareNoElementAreReported)
{
    struct Case
    {
        const char* name;
        const char* manufacturer;
        const char* type;
        const char* message;
    };
    const Case kCases[] = {
        {"no manufacturer", "", "~Patch~Fixture~Type",
         "At least the Manufacturer should be identified in the adjustment file. Please update the adjustment "
         "file."},
        {"no shared element", "~Patch~Fixture~Manufacturer", "~Other~Type",
         "Could not find the parent Node. Please update the adjustment file."},
    };
    for (const Case& c : kCases)
    {
        // Fresh settings for each case, since Learn would otherwise add to the locations of the
        // case before.
        m_Settings = poAdjustmentFile(poAdjustmentFile::Xml);
        // An empty text stands for a field that was not learned at all, not for an empty location.
        if (*c.manufacturer)
            Learn(poAdjustmentFile::FieldManufacturer, c.manufacturer);
        Learn(poAdjustmentFile::FieldType, c.type);
        wxString message;
        // The import stops before any dialog opens, so no picks are registered, and neither a save
        // nor a fixture may result.
        EXPECT_EQ(-2, Run(kPatch, &message)) << c.name;
        EXPECT_EQ(c.message, message) << c.name;
        EXPECT_EQ(0, m_Saves) << c.name;
        EXPECT_EQ(0u, FixtureCount()) << c.name;
    }
}
