// A fixture whose library mode is missing stays in the show: what the user
// changes on it is saved, what the program does not understand is saved
// with it, and a show saved again unchanged is the same text.
#include "common/PoltraObjects/Fixture/poKeptFixtureElement.h"

#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraObjects/Show/poFixtureCommands.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <string>
#include <vector>

namespace
{
// A mode the test library lacks, with what a newer program or another
// library may write: an unknown attribute, an unknown element with text
// beside a child element, and a two-part patch on sACN universe 3.
const char kKeptFixture[] =
    "<Fixture><Generic ID=\"7\" Name=\"Lost\" Location=\"\" Note=\"\" Info=\"\" Description=\"Fixture\" "
    "Manufacturer=\"Acme\" Type=\"Gone\" Mode=\"X\" Partner=\"\" Extra=\"kept\"/>"
    "<Plan_view Color=\"(1,2,3)\"><Position x=\"10\" y=\"20\"/></Plan_view>"
    "<Patch_Information><Patch><Beam Patch_Mode=\"0\" Universe=\"3\" Universe_Type=\"0\" Address=\"40\"/>"
    "<All Patch_Mode=\"0\" Universe=\"3\" Universe_Type=\"0\" Address=\"17\"/></Patch></Patch_Information>"
    "<Notes>first<Line n=\"1\"/>between<Line n=\"2\"/>last</Notes>"
    "</Fixture>";

struct KeptFixture : poFixtureFixture
{
    // The show of the pool as the show file writes it.
    std::string SaveShow()
    {
        wxXmlDocument document;
        poShowFile::BuildShow(&document, &m_Pool, false, nullptr);
        return poShowFile::ToBytes(document);
    }

    // Clears the pool and opens the show's fixtures again.
    void Open(const std::string& bytes)
    {
        m_Pool.Clear(true, true, false);
        wxXmlDocument document;
        ASSERT_EQ(poShowFile::LOAD_OK, poShowFile::Parse(bytes.data(), bytes.size(), false, &document));
        poShowFile::ReadSections(document.GetRoot(), [](const wxString& name)
                                 { return poShowFile::FindReader(name); });
    }

    std::string ShowWith(const std::string& fixtures)
    {
        return "<Poltra version=\"4.0\"><Fixtures>" + fixtures + "</Fixtures></Poltra>";
    }
    // The opening of a show, to go on with more sections.
    static std::string ShowStart(const char* sections) { return std::string("<Poltra version=\"4.0\">") + sections; }

    std::vector<poFixture*> Fixtures()
    {
        std::vector<poFixture*> list;
        for (luObjectWithProperties* object : *m_Pool.GetList())
        {
            if (poFixture* fixture = dynamic_cast<poFixture*>(object))
                list.push_back(fixture);
        }
        return list;
    }

    static void SetText(poFixture* fixture, const char* key, const char* text)
    {
        luStringProperty* property = dynamic_cast<luStringProperty*>(fixture->FindProperty(key));
        ASSERT_NE(nullptr, property) << key;
        property->SetValue(text);
    }

    poFixture* OnlyFixture()
    {
        const std::vector<poFixture*> list = Fixtures();
        return list.size() == 1 ? list[0] : nullptr;
    }
};
} // namespace

TEST_F(KeptFixture, EditsAreSavedWithWhatTheProgramDoesNotUnderstand)
{
    Open(ShowWith(kKeptFixture));
    poFixture* lost = OnlyFixture();
    ASSERT_NE(nullptr, lost);
    ASSERT_TRUE(lost->IsKeptElement());
    lost->SetName("Renamed Spot");
    lost->SetFixtureId(12);
    SetText(lost, "GenericLocation", "Truss 2");
    SetText(lost, "GenericNote", "check lamp");
    lost->SetPosition(-300, 150, false);

    const std::string saved = SaveShow();
    Open(saved);
    poFixture* reopened = OnlyFixture();
    ASSERT_NE(nullptr, reopened);
    EXPECT_EQ("Renamed Spot", reopened->GetName());
    EXPECT_EQ(12u, reopened->GetFixtureId());
    EXPECT_EQ("Truss 2", reopened->GetValueString("GenericLocation"));
    EXPECT_EQ("check lamp", reopened->GetValueString("GenericNote"));
    double x = 0;
    double y = 0;
    reopened->GetPosition(&x, &y);
    EXPECT_DOUBLE_EQ(-300, x);
    EXPECT_DOUBLE_EQ(150, y);
    EXPECT_EQ("Gone", reopened->GetType()) << "still the mode it was";
    EXPECT_NE(std::string::npos, saved.find("Extra=\"kept\"")) << saved;
    EXPECT_NE(std::string::npos, saved.find("<Beam Patch_Mode=\"0\" Universe=\"3\" Universe_Type=\"0\" "
                                            "Address=\"40\"/>"))
        << "the patch of the missing mode's parts stays";
    EXPECT_NE(std::string::npos, saved.find("<Line n=\"2\"/>last</Notes>")) << saved;
    EXPECT_EQ(std::string::npos, saved.find("Name=\"Lost\"")) << saved;
}

TEST_F(KeptFixture, AnUnchangedKeptFixtureIsSavedTheSameEveryTime)
{
    Open(ShowWith(kKeptFixture));
    const std::string first = SaveShow();
    Open(first);
    const std::string second = SaveShow();
    EXPECT_EQ(first, second);
    Open(second);
    EXPECT_EQ(first, SaveShow()) << "no line of indentation is added at any save";
    // What the user wrote beside the child elements is still there.
    poFixture* lost = OnlyFixture();
    ASSERT_NE(nullptr, lost);
    const wxXmlNode* kept = lost->GetKeptElement();
    ASSERT_NE(nullptr, kept);
    const wxXmlNode* notes = kept->GetChildren();
    while (notes && notes->GetName() != "Notes")
        notes = notes->GetNext();
    ASSERT_NE(nullptr, notes);
    EXPECT_EQ("first", notes->GetChildren()->GetContent());
}

TEST_F(KeptFixture, ReplacingBindsTheModeAndCarriesThePatchByPart)
{
    Open(ShowStart("<Universes><Universe><Generic ID=\"3\" Name=\"Universe\" Universe_Type=\"0\"/></Universe>"
                  "<Universe><Generic ID=\"4\" Name=\"Universe\" Universe_Type=\"0\"/></Universe>"
                  "</Universes><Fixtures>") +
         kKeptFixture + "</Fixtures></Poltra>");
    poFixture* lost = OnlyFixture();
    ASSERT_NE(nullptr, lost);
    lost->SetSelected(true, false, 0);
    poFixture pair;
    pair.SetLibFixture(Lib("Pair", "Split"));
    pair.SetName("Pair");
    ASSERT_EQ(1, poFixtureCommands::ReplaceSelected(lost, &pair, &m_Pool, nullptr));
    EXPECT_FALSE(lost->IsKeptElement()) << "a bound fixture writes itself";

    const std::string saved = SaveShow();
    EXPECT_EQ(std::string::npos, saved.find("Gone")) << saved;
    Open(saved);
    poFixture* reopened = OnlyFixture();
    ASSERT_NE(nullptr, reopened);
    EXPECT_EQ(Lib("Pair", "Split"), reopened->GetLibFixture());
    EXPECT_EQ("Pair 1", reopened->GetName());
    EXPECT_EQ(7u, reopened->GetFixtureId());
    // Part by part, in part order (the file lists the last part first), on
    // universe 3 of the two named "Universe".
    for (int part = 0; part < 2; ++part)
    {
        const poPatchProperty* item = reopened->GetPatchProperty().GetPartItem(part);
        EXPECT_EQ(poPATCH_UNIVERSE, item->GetPatchMode());
        EXPECT_TRUE(item->IsOnUniverse(3, poUNIVERSE_TYPE_SACN)) << item->GetUniverse();
        EXPECT_EQ(part == 0 ? 17 : 40, item->GetAddress());
    }
    ASSERT_EQ(1u, reopened->GetUniverses().size());
    EXPECT_EQ(3u, reopened->GetUniverses()[0]->GetUniverseId());
}

TEST_F(KeptFixture, WriterIndentationBesideChildElementsIsDropped)
{
    struct Case
    {
        const char* text;     // the content of <R> as read
        const char* expected; // the first child's content after
    };
    const Case kCases[] = {
        {"text\n    <C/>", "text"},
        {"text  \n  \n    <C/>", "text"},  // grown by earlier saves
        {"text   <C/>", "text"},          // the writer would add its own line break
        {"\n-   <C/>", "-"},              // blanks at the start the reader drops
        {"<C/>tail\n", ""},               // nothing follows the text: kept
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        wxXmlNode root(wxXML_ELEMENT_NODE, "R");
        const wxString text = c.text;
        const int child = text.Find("<C/>");
        if (child > 0)
            root.AddChild(new wxXmlNode(wxXML_TEXT_NODE, "", text.Left(child)));
        root.AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "C"));
        if (text.Mid(child + 4).length() > 0)
            root.AddChild(new wxXmlNode(wxXML_TEXT_NODE, "", text.Mid(child + 4)));
        poKeptFixtureElement::DropWriterIndentation(&root);
        const wxXmlNode* first = root.GetChildren();
        EXPECT_EQ(c.expected, first->GetType() == wxXML_TEXT_NODE ? first->GetContent() : wxString());
    }
}
