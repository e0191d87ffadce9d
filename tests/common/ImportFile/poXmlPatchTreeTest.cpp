/*
 * Loads small XML texts into the patch tree and checks what it shows, how places in it are named,
 * and what it refuses. A location is a path of names joined by tildes, starting at the root;
 * lookups turn it back into an item or a value. The later tests cover encodings and the limits on
 * depth, item count and entity growth. A failed load must leave no root and give a reason.
 */
#include "common/ImportFile/poXmlPatchTree.h"

#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The tree as indented lines "kind text" (R, E, A, C).
std::string Dump(const poXmlTreeItem* item, int depth = 0)
{
    // Indexed by the kind's numeric value, so the letters must stay in the order of the enum.
    static const char kKinds[] = "REAC";
    std::string text = std::string(depth * 2, ' ') + kKinds[item->GetKind()] + " " +
                       std::string(item->GetText().utf8_str()) + "\n";
    for (const auto& child : item->GetChildren())
        text += Dump(child.get(), depth + 1);
    return text;
}

bool Load(poXmlPatchTree& tree, const std::string& xml)
{
    // Passing the size keeps bytes after a NUL, which the PNG case below relies on.
    return tree.LoadBytes(xml.data(), xml.size());
}
} // namespace

TEST(XmlPatchTree, ShowsElementsAttributesAndContentAsTheDialogDoes)
{
    poXmlPatchTree tree;
    // Note has both an attribute and text: only the text is expected in the tree, so its attribute
    // cannot be learned. Empty has neither and still appears as an element.
    ASSERT_TRUE(Load(tree, "<Patch v=\"2\"><Fixture Manufacturer=\"Acme\" Type=\"Spot\"/>"
                           "<Fixture Manufacturer=\"Acme\"><Name>Front: left</Name></Fixture>"
                           "<Note a=\"1\">text hides the attribute</Note><Empty/></Patch>"));
    EXPECT_EQ("R Patch\n"
              "  A v: 2\n"
              "  E Fixture\n"
              "    A Manufacturer: Acme\n"
              "    A Type: Spot\n"
              "  E Fixture\n"
              "    A Manufacturer: Acme\n"
              "    E Name\n"
              "      C Front: left\n"
              "  E Note\n"
              "    C text hides the attribute\n"
              "  E Empty\n",
              Dump(tree.GetRoot()));
}

TEST(XmlPatchTree, LocationsComeFromKindsAndNamesNotFromShownText)
{
    // The names and values hold colons on purpose. Shown text has the form "name: value", so
    // cutting it at a colon would damage both ns:a and "x: y".
    poXmlPatchTree tree;
    ASSERT_TRUE(Load(tree, "<Patch xmlns:ns=\"urn:x\"><Fixture ns:a=\"x: y\"><Name>Front: left</Name></Fixture>"
                           "<Empty/></Patch>"));
    const poXmlTreeItem* fixture = poXmlPatchTree::FindChild(tree.GetRoot(), "Fixture");
    ASSERT_NE(nullptr, fixture);
    const poXmlTreeItem* attribute = poXmlPatchTree::FindChild(fixture, "ns:a");
    ASSERT_NE(nullptr, attribute);
    EXPECT_EQ("~Patch~Fixture~ns:a", poXmlPatchTree::GetLocation(attribute));
    // Text has no name of its own, so its location is that of the element around it.
    const poXmlTreeItem* content = poXmlPatchTree::FindChild(fixture, "Name")->GetChildren()[0].get();
    EXPECT_EQ("~Patch~Fixture~Name", poXmlPatchTree::GetLocation(content));
    // An element without children gives the location of its parent, not its own.
    EXPECT_EQ("~Patch", poXmlPatchTree::GetLocation(poXmlPatchTree::FindChild(tree.GetRoot(), "Empty")));

    // Here the location is relative: it starts with a child of the given item, not with the root.
    // A name that is not there gives an empty string, the same as an empty value would.
    EXPECT_EQ("x: y", poXmlPatchTree::GetLocationValue(fixture, "~ns:a"));
    EXPECT_EQ("Front: left", poXmlPatchTree::GetLocationValue(fixture, "~Name"));
    EXPECT_EQ("", poXmlPatchTree::GetLocationValue(fixture, "~Missing"));
    EXPECT_EQ(attribute, tree.FindItem("~Patch~Fixture~ns:a"));
    // The first name must match the root; finding Fixture below a different root is not enough.
    EXPECT_EQ(nullptr, tree.FindItem("~Other~Fixture"));
}

TEST(XmlPatchTree, ALocationKeepsTheKindOfWhatItNames)
{
    poXmlPatchTree tree;
    // The same path fits an element F in the first A and an attribute F in the second, so only the
    // kind tells them apart.
    ASSERT_TRUE(Load(tree, "<P><A><F x=\"1\"/></A><A F=\"2\"/></P>"));
    // The search must pass over the element, although it comes first in the document, and go on to
    // the attribute with the value 2.
    const poXmlTreeItem* found = tree.FindItem("~P~A~F");
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(poXmlTreeItem::Attribute, found->GetKind());
    EXPECT_EQ("2", found->GetValue());
    const poXmlTreeItem* first = tree.GetRoot()->GetChildren()[0].get();
    const poXmlTreeItem* second = tree.GetRoot()->GetChildren()[1].get();
    // The element F of the first A is no value of the attribute F.
    EXPECT_EQ("", poXmlPatchTree::GetLocationValue(first, "~F"));
    EXPECT_EQ("2", poXmlPatchTree::GetLocationValue(second, "~F"));
    // The same text asked for as an element gives the other item.
    const poXmlTreeItem* element = tree.FindElement("~P~A~F");
    ASSERT_NE(nullptr, element);
    EXPECT_EQ(poXmlTreeItem::Element, element->GetKind());
}

TEST(XmlPatchTree, ReadsTheEightBitEncodingsOfTheToolkit)
{
    struct Case
    {
        const char* encoding;
        std::string value;
        const char* utf8;
    };
    // Byte FC is U+00FC in all three encodings, C3 BC in UTF-8. The euro sign differs: 80 in
    // windows-1252 and A4 in ISO-8859-15, both becoming E2 82 AC. Reading one encoding as another
    // would fail on that byte.
    const Case kCases[] = {
        {"windows-1252", "Z\xFCrich \x80", "Z\xC3\xBCrich \xE2\x82\xAC"},
        {"ISO-8859-15", "Z\xFCrich \xA4", "Z\xC3\xBCrich \xE2\x82\xAC"},
        {"ISO-8859-1", "Z\xFCrich", "Z\xC3\xBCrich"},
    };
    for (const Case& c : kCases)
    {
        poXmlPatchTree tree;
        ASSERT_TRUE(Load(tree, std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>\n"
                                   "<Patch><Fixture Name=\"" + c.value + "\"/></Patch>\n"))
            << c.encoding << ": " << tree.GetError();
        EXPECT_EQ(c.utf8, std::string(tree.FindItem("~Patch~Fixture~Name")->GetValue().utf8_str())) << c.encoding;
    }
}

TEST(XmlPatchTree, SplitsLocationsIntoTheirNames)
{
    struct Case
    {
        const char* location;
        const char* joined;
    };
    const Case kCases[] = {{"~Patch~Fixture~Manufacturer", "Patch|Fixture|Manufacturer"},
                           {"~Manufacturer", "Manufacturer"},
                           {"Plain", "Plain"},
                           {"", ""}};
    // The 0 turns off wxJoin's escape character, so the names are compared as they are. The empty
    // name before a leading tilde must not show up in the result.
    for (const Case& c : kCases)
        EXPECT_EQ(c.joined, wxJoin(poXmlPatchTree::SplitLocation(c.location), '|', 0)) << c.location;
}

TEST(XmlPatchTree, HostileFilesAreRefusedWithTheReason)
{
    std::string deep;
    // The tags are not closed either, yet the reason must be the depth, so the limit has to apply
    // before the parser reaches the end.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // Each entity repeats the one before ten times: a has 10 characters, b 100, and i a billion,
    // from a file of under a kilobyte.
    const std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                             "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                             "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
                             "<l>&i;</l>";
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string manyElements = "<a>";
    // The <= makes one element more than the limit, not counting the root.
    for (size_t i = 0; i <= poXmlPatchTree::MaxItems; ++i)
        manyElements += "<b/>";
    manyElements += "</a>";
    std::string manyAttributes = "<a>";
    // With the limit of 200000 that the message names, this makes 50001 elements, far below it.
    // Their four attributes each add 200004, so the load is refused only if attributes are counted
    // too.
    for (size_t i = 0; i <= poXmlPatchTree::MaxItems / 4; ++i)
        manyAttributes += "<b p=\"\" q=\"\" r=\"\" s=\"\"/>";
    manyAttributes += "</a>";
    // One entity of 1,000 characters named 10,000 times: a file of some
    // 130 KB that would grow to 10 MB of text.
    const std::string entity = "<?xml version=\"1.0\"?><!DOCTYPE P [<!ENTITY e \"" + std::string(1000, 'x') + "\">]>";
    std::string inAttributes = entity + "<P>";
    std::string inContent = entity + "<P>";
    // The same expansion is tried in attribute values and in element text, since a limit on one
    // alone would let the other grow.
    for (int i = 0; i < 10000; ++i)
    {
        inAttributes += "<F a=\"&e;\"/>";
        inContent += "<F>&e;</F>";
    }
    inAttributes += "</P>";
    inContent += "</P>";
    const Case kCases[] = {
        {"deeply nested", deep, "deeper than"},
        {"an entity repeated in attributes", inAttributes, "entities expand"},
        {"an entity repeated in content", inContent, "entities expand"},
        {"too many empty elements", manyElements, "more than 200000 elements"},
        {"too many attributes", manyAttributes, "more than 200000 elements"},
        {"entity bomb", bomb, "entities expand"},
        {"truncated", "<Patch><Fixture a=\"1\"/>", "no readable XML"},
        {"not XML", "ID,Name\n1,Spot\n", "no readable XML"},
        {"a PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "no readable XML"},
    };
    for (const Case& c : kCases)
    {
        poXmlPatchTree tree;
        EXPECT_FALSE(Load(tree, c.bytes)) << c.name;
        // No half-built tree may remain after a refusal, so a null root goes with each failed
        // load.
        EXPECT_EQ(nullptr, tree.GetRoot()) << c.name;
        EXPECT_NE(wxNOT_FOUND, tree.GetError().Find(c.reason)) << c.name << ": " << tree.GetError();
    }

    // An entity that names the maker is no threat.
    const std::string maker = "<!DOCTYPE P [<!ENTITY m \"Acme Lighting\">]><P><F Manufacturer=\"&m; &amp; Co\"/></P>";
    poXmlPatchTree withEntity;
    ASSERT_TRUE(Load(withEntity, maker)) << withEntity.GetError();
    const poXmlTreeItem* manufacturer = withEntity.FindItem("~P~F~Manufacturer");
    ASSERT_NE(nullptr, manufacturer);
    EXPECT_EQ("Acme Lighting & Co", manufacturer->GetValue());

    luTemporaryFolder folder;
    poXmlPatchTree tree;
    EXPECT_FALSE(tree.LoadFile(folder.Path("missing.xml")));
    EXPECT_NE(wxNOT_FOUND, tree.GetError().Find("cannot be opened"));
    // An empty path succeeds without a tree, so success alone does not mean that there is a root
    // to use.
    EXPECT_TRUE(tree.LoadFile(""));
    EXPECT_EQ(nullptr, tree.GetRoot());
}
