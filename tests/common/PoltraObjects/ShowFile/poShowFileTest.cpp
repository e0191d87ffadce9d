// The show file's document: its shell, its round trip, the files it
// refuses, and a save that is killed half-way.
#include "common/PoltraObjects/ShowFile/poShowFile.h"

#include "Platform/luAtomicFile.h"
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "tests/support/luFileBytes.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/xml/xml.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::string ReadAll(const wxString& path)
{
    return luFileBytes::Read(path);
}

void WriteAll(const wxString& path, const std::string& text)
{
    luFileBytes::Write(path, text);
}

// A fresh folder for the test's files, removed afterwards.
struct TempFolder
{
    TempFolder()
    {
        // mkdtemp() replaces the six X in place with a unique ending, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/poShowFileXXXXXX";
        m_Path = mkdtemp(pattern);
    }
    // Recursive, because a killed save may leave its temporary file beside the show.
    ~TempFolder() { wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE); }
    wxString File(const wxString& name) const { return m_Path + "/" + name; }
    wxString m_Path;
};

// Adds saving and reading to the network item fixture, whose pool stands for the open show. A test
// fills m_Pool, takes the text with Saved(), may edit it, and brings it back with ReadInto();
// comparing two results of Saved() shows whether anything was lost.
struct ShowFile : poNetworkItemFixture
{
    // Builds the document from the pool's present contents and returns the bytes a file would
    // hold. There is no read-only mark, and with no callback nothing is filled in for the current
    // layout.
    std::string Saved()
    {
        wxXmlDocument document;
        poShowFile::BuildShow(&document, &m_Pool, false, nullptr);
        return poShowFile::ToBytes(document);
    }

    // Type, number and name are set and the type applied before the pool gets the universe, so the
    // pool never holds a half-set one.
    poUniverse* AddUniverse(int id, poUniverseType type, const wxString& name)
    {
        poUniverse* universe = new poUniverse;
        universe->SetUniverseType(type);
        universe->SetUniverseId(static_cast<uint32_t>(id));
        universe->SetName(name);
        universe->ApplyType();
        m_Pool.Add(universe, true);
        return universe;
    }

    // Makes a node with two ports. The ports have to be added before GetPort() can return them,
    // and their settings go in as text in the form the port property takes.
    poVRKNode* AddNode(uint32_t id, const wxString& name, const wxString& port0, const wxString& port1)
    {
        poVRKNode* node = new poVRKNode;
        node->SetName(name);
        node->SetId(id);
        node->AddPort("Port 1");
        node->AddPort("Port 2");
        dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(0))->SetConfigString(port0);
        dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(1))->SetConfigString(port1);
        m_Pool.Add(node, true);
        return node;
    }

    // Reads the bytes as a show into the (emptied) pool.
    void ReadInto(const std::string& bytes)
    {
        // Emptied first, so that what the pool holds afterwards comes from the bytes alone and the
        // counts in the tests are exact.
        m_Pool.Clear(true, true, false);
        wxXmlDocument document;
        // A fatal failure returns from this helper only, not from the test that called it; the
        // pool is then left empty and the checks after the call fail as well.
        ASSERT_EQ(poShowFile::LOAD_OK, poShowFile::Parse(bytes.data(), bytes.size(), true, &document));
        // FindReader gives the reader for each section's name, so this takes the same path for
        // known and unknown sections.
        poShowFile::ReadSections(document.GetRoot(), poShowFile::FindReader);
    }

    TempFolder m_Folder;
};
} // namespace

TEST_F(ShowFile, EmptyShowIsTheRootWithNineSectionsInOrder)
{
    // The exact text, including the indent of two blanks, the order of the sections and the short
    // form of empty ones. A change to any of these changes the file format and fails here.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<Poltra version=\"4.0\">\n"
                                 "  <Universes/>\n"
                                 "  <NetworkItems/>\n"
                                 "  <Fixtures/>\n"
                                 "  <Groups/>\n"
                                 "  <Scenes/>\n"
                                 "  <DrawObjects/>\n"
                                 "  <Tools/>\n"
                                 "  <Layouts/>\n"
                                 "  <CurrentLayout>\n"
                                 "    <Layout>\n"
                                 "      <Generic Name=\"Current\"/>\n"
                                 "    </Layout>\n"
                                 "  </CurrentLayout>\n"
                                 "</Poltra>\n";
    wxXmlDocument document;
    // The callback receives the CurrentLayout element and fills it. A wxXmlNode built with a
    // parent attaches itself to that parent, and the document deletes the whole tree, so the plain
    // "new" needs no matching delete.
    poShowFile::BuildShow(&document, &m_Pool, false,
                          [](wxXmlNode* section)
                          {
                              wxXmlNode* layout = new wxXmlNode(section, wxXML_ELEMENT_NODE, "Layout");
                              new wxXmlNode(layout, wxXML_ELEMENT_NODE, "Generic", wxEmptyString,
                                            new wxXmlAttribute("Name", "Current"));
                          });
    EXPECT_EQ(expected, poShowFile::ToBytes(document));

    // The read-only mark follows the version.
    wxXmlDocument marked;
    poShowFile::BuildShow(&marked, &m_Pool, true, nullptr);
    EXPECT_NE(std::string::npos,
              poShowFile::ToBytes(marked).find("<Poltra version=\"4.0\" read-only=\"yes\">\n  <Universes/>"));
    // The mark is read back from the document as well, so writing and recognising it are tested
    // together.
    EXPECT_TRUE(poShowFile::IsReadOnly(marked));
}

TEST_F(ShowFile, UniversesAndNodesWithPortsSurviveSaveOpenSaveByteForByte)
{
    AddUniverse(5, poUNIVERSE_TYPE_SACN, "Stage");
    AddUniverse(0, poUNIVERSE_TYPE_ARTNET, "Hall");
    AddUniverse(3, poUNIVERSE_TYPE_BREVANT, "Desk");
    AddNode(17, "Truss", "o,sp,s5,s5", "i,n,s5");
    AddNode(3, "Floor", "o,h,s5,s5,s5", "-");
    const std::string first = Saved();
    // Makes sure that the nodes and their ports were written at all; without this, a save that
    // dropped them would pass the comparison of the two texts.
    ASSERT_NE(std::string::npos, first.find("Truss"));
    ASSERT_NE(std::string::npos, first.find("Port_2"));

    ReadInto(first);
    // Three universes and two nodes. The universes are read first, since their section comes
    // first, and take the places 0 to 2.
    ASSERT_EQ(5u, m_Pool.GetCount());
    EXPECT_EQ(3u, m_UniverseList.GetCount());
    EXPECT_EQ(2u, m_NetworkItemList.GetCount());
    // Truss is at place 3 because it was added before Floor, although its id of 17 is the higher
    // one: the order of adding is kept, not the order of the ids.
    poVRKNode* truss = dynamic_cast<poVRKNode*>(m_Pool.GetList()->Item(3));
    ASSERT_NE(nullptr, truss);
    EXPECT_EQ(2, truss->GetPortCount());
    // Comparing the whole text catches any lost or changed value, including the port settings,
    // without naming each one.
    EXPECT_EQ(first, Saved());
}

TEST_F(ShowFile, ExtensionIsAddedUnlessTheNameEndsInIt)
{
    EXPECT_EQ("/s/Gala.pqm", poShowFile::WithExtension("/s/Gala"));
    EXPECT_EQ("/s/Gala.pqm", poShowFile::WithExtension("/s/Gala.pqm"));
    // The comparison is case-sensitive, so ".PQM" does not count as the extension and a second one
    // is added.
    EXPECT_EQ("/s/Gala.PQM.pqm", poShowFile::WithExtension("/s/Gala.PQM"));
}

TEST_F(ShowFile, RefusedFilesLeaveTheCallersDocumentAlone)
{
    struct Case
    {
        const char* m_Text;
        bool m_CheckVersion;
        poShowFile::Status m_Status;
    };
    // The version is compared as text: "4.00" is refused although it is the same number as "4.0",
    // and so is a missing version. With the check switched off "3.0" loads. Another root element
    // is no show even with the right version, and text that breaks off or is empty cannot be read.
    const Case kCases[] = {
        {"<Poltra version=\"4.0\"><Universes/></Poltra>", true, poShowFile::LOAD_OK},
        {"<Poltra version=\"4.00\"><Universes/></Poltra>", true, poShowFile::WRONG_VERSION},
        {"<Poltra><Universes/></Poltra>", true, poShowFile::WRONG_VERSION},
        {"<Poltra version=\"5.0\"/>", true, poShowFile::WRONG_VERSION},
        {"<Poltra version=\"3.0\"/>", false, poShowFile::LOAD_OK},
        {"<Poltra_Node_Template version=\"4.0\"/>", true, poShowFile::NOT_A_SHOW},
        {"<Poltra version=\"4.0\"><Universes><Univ", true, poShowFile::CANNOT_READ},
        {"", true, poShowFile::CANNOT_READ},
    };
    for (const Case& c : kCases)
    {
        wxXmlDocument document;
        // A document already in use by the caller. Its root must still be "Before" after a refusal
        // and may be replaced only when the file is accepted.
        document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Before"));
        const std::string text = c.m_Text;
        wxString error;
        EXPECT_EQ(c.m_Status,
                  poShowFile::Parse(text.data(), text.size(), c.m_CheckVersion, &document, &error))
            << c.m_Text;
        EXPECT_EQ(c.m_Status == poShowFile::LOAD_OK ? "Poltra" : "Before", document.GetRoot()->GetName())
            << c.m_Text;
        // An error text is given just for contents that are there but cannot be read. Empty input
        // has the same status without a text, and for a wrong version or root the status says
        // enough.
        EXPECT_EQ(c.m_Status == poShowFile::CANNOT_READ && !text.empty(), !error.empty()) << c.m_Text;
    }
    wxXmlDocument document;
    // A missing file and a folder in place of a file both end in the same status as damaged
    // contents.
    EXPECT_EQ(poShowFile::CANNOT_READ, poShowFile::Load(m_Folder.File("missing.pqm"), true, &document));
    EXPECT_EQ(poShowFile::CANNOT_READ, poShowFile::Load(m_Folder.m_Path, true, &document));
}

TEST_F(ShowFile, SectionsAreReadInFileOrderAsOftenAsTheyOccur)
{
    const std::string text = "<Poltra version=\"4.0\">"
                             "<NetworkItems/><Extra/><Universes/><Fixtures/><Universes/></Poltra>";
    wxXmlDocument document;
    ASSERT_EQ(poShowFile::LOAD_OK, poShowFile::Parse(text.data(), text.size(), true, &document));
    std::vector<wxString> read;
    // Stands in for FindReader: it is asked for a reader by section name and answers null for a
    // section it does not know. The name is captured by value, as the reader runs after this call
    // has returned; the list is captured by reference and outlives both.
    auto recorder = [&read](const wxString& name) -> poShowFile::SectionReader
    {
        if (name == "Extra")
            return nullptr;
        return [&read, name](wxXmlNode*) { read.push_back(name); };
    };
    // Five sections are in the file, but "Extra" has no reader and is not counted. "Universes"
    // occurs twice and is read twice, and the file's order holds even though it differs from the
    // order in which shows are saved.
    EXPECT_EQ(4, poShowFile::ReadSections(document.GetRoot(), recorder));
    EXPECT_EQ((std::vector<wxString>{"NetworkItems", "Universes", "Fixtures", "Universes"}), read);
}

TEST_F(ShowFile, UnknownItemTypeBecomesAPlainItemAndTheRestIsRead)
{
    AddUniverse(9, poUNIVERSE_TYPE_SACN, "Kept");
    std::string text = Saved();
    const std::string item =
        "<NetworkItems>\n"
        "    <NetworkItem><Generic Item_Type=\"Some Future Box\" Name=\"Box\"/></NetworkItem>\n"
        "  </NetworkItems>";
    // The 15 is the length of "<NetworkItems/>", the short form of the empty section, which is
    // replaced by one with an item of an unknown type.
    text.replace(text.find("<NetworkItems/>"), 15, item);
    ReadInto(text);
    ASSERT_EQ(2u, m_Pool.GetCount());
    EXPECT_EQ("Kept", m_Pool.GetList()->Item(0)->GetValueString("GenericName"));
    // An unknown type falls back to the base class and keeps its name, so the item is not dropped
    // and does not stop the reading.
    EXPECT_EQ("poNetworkItem", wxString(m_Pool.GetList()->Item(1)->GetClassInfo()->GetClassName()));
    EXPECT_EQ("Box", m_Pool.GetList()->Item(1)->GetValueString("GenericName"));
}

TEST_F(ShowFile, SaveKeepsTheOldFileWhenTheFolderCannotTakeTheNewOne)
{
    const wxString path = m_Folder.File("show.pqm");
    WriteAll(path, "old");
    AddUniverse(1, poUNIVERSE_TYPE_SACN, "One");
    wxXmlDocument document;
    poShowFile::BuildShow(&document, &m_Pool, false, nullptr);
    // Two ways to fail: the folder does not exist, or the target is itself a folder. The good save
    // afterwards shows that neither attempt stands in the way of a later one.
    EXPECT_FALSE(poShowFile::Save(document, m_Folder.File("no-such-folder/show.pqm")));
    EXPECT_FALSE(poShowFile::Save(document, m_Folder.m_Path));
    EXPECT_TRUE(poShowFile::Save(document, path));
    EXPECT_EQ(poShowFile::ToBytes(document), ReadAll(path));
    wxArrayString files;
    // Hidden files are included so that a leftover temporary file whose name starts with a dot
    // would be counted too.
    wxDir::GetAllFiles(m_Folder.m_Path, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(1u, files.GetCount()) << "no temporary file is left";
}

// A child process saves a large show over an old one and is killed at a
// given point of the save: the file holds the old show or the new one,
// whole, never a mixture or a part.
TEST_F(ShowFile, SaveKilledAtAnyPointLeavesTheOldOrTheNewFileWhole)
{
    // This many universes make the text longer than four chunks, so the kill after three chunks
    // falls inside the writing. The size check below guards this if the format gets shorter or the
    // chunks larger.
    for (int i = 0; i < 1500; ++i)
        AddUniverse(1 + i, poUNIVERSE_TYPE_SACN, wxString::Format("Universe %d", i));
    wxXmlDocument document;
    poShowFile::BuildShow(&document, &m_Pool, false, nullptr);
    const std::string bytes = poShowFile::ToBytes(document);
    ASSERT_GT(bytes.size(), 4 * luAtomicFile::kChunk);
    // Path and contents are prepared before the fork, so the child has nothing to do but write.
    const std::string path = m_Folder.File("large.pqm").ToStdString();
    const std::string old = "<?xml version=\"1.0\"?>\n<Poltra version=\"4.0\"/>\n";

    // Kill points: after that many bytes; the whole size is the moment
    // after the flush, before the rename; -1 kills after the save.
    const long kPoints[] = {0, static_cast<long>(luAtomicFile::kChunk),
                            static_cast<long>(3 * luAtomicFile::kChunk), static_cast<long>(bytes.size()), -1};
    for (long point : kPoints)
    {
        // Put back for each point, so every round starts from the old show, whatever the round
        // before left in the file.
        WriteAll(path, old);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // Dies before the save has begun, so the old file must be untouched.
            if (point == 0)
                raise(SIGKILL);
            // The hook is told how many bytes have been written so far and kills the child once
            // the point is reached. For -1 it does nothing, and the save runs to its end.
            luAtomicFile::SetProgressHook(
                [point](size_t written)
                {
                    if (point > 0 && written >= static_cast<size_t>(point))
                        raise(SIGKILL);
                });
            luAtomicFile::Write(path, bytes.data(), bytes.size());
            // Ends the child after a complete save, and also if the save returns early. If it went
            // on, it would run the rest of the loop as a second test process and delete the folder
            // that the parent is still using. SIGKILL runs no destructors.
            raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // Waiting for the child first makes sure that nothing is still writing when the file is
        // read.
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string now = ReadAll(path);
        // The new show may appear only after the rename. Even with all bytes written and flushed,
        // the point equal to the full size, the path still holds the old one.
        if (point == -1)
            EXPECT_EQ(bytes, now);
        else
            EXPECT_EQ(old, now) << "killed at " << point;
        // A killed save may leave its temporary file, never a broken show.
        wxArrayString files;
        // The pattern leaves out the temporary file, which does not end in ".pqm", so the one
        // match is the show itself.
        wxDir::GetAllFiles(m_Folder.m_Path, &files, "*.pqm", wxDIR_FILES);
        EXPECT_EQ(1u, files.GetCount());
    }
}

TEST_F(ShowFile, LayoutsSectionGivesTheLayoutObjectsAndSavesThemAgain)
{
    AddUniverse(1, poUNIVERSE_TYPE_SACN, "U");
    std::string text = Saved();
    // Written exactly as a save would write it, blanks and number formats included, because the
    // text is later compared byte for byte with a new save.
    const std::string layouts =
        "<Layouts>\n"
        "    <Layout>\n"
        "      <Generic Name=\"Front\" Description=\"Layout\" Shortcut=\"2\"/>\n"
        "      <TabbedPanel>\n"
        "        <AuiInfo Name=\"5\" SelectedTab=\"0\" Floating=\"1\" DisplayNr=\"0\" PositionX=\"3\" "
        "PositionY=\"4\" SizeX=\"300\" SizeY=\"200\"/>\n"
        "        <Tabs/>\n"
        "      </TabbedPanel>\n"
        "      <TabbedPanel>\n"
        "        <AuiInfo Name=\"0\" SelectedTab=\"1\" Floating=\"0\" DisplayNr=\"0\" PositionX=\"0\" "
        "PositionY=\"0\" SizeX=\"1024\" SizeY=\"768\"/>\n"
        "        <Tabs>\n"
        "          <TabInfo Name=\"Plan\" Filter=\"\" Type=\"poFilterCanvas\" PositionX=\"1.00\" "
        "PositionY=\"2.00\" Zoom=\"1.00\" GridSize=\"50.00\" Options=\"0\"/>\n"
        "        </Tabs>\n"
        "      </TabbedPanel>\n"
        "      <Perspective Info=\"layout2|\"/>\n"
        "      <Toolbar>\n"
        "        <HiddenTool ToolNr=\"3\"/>\n"
        "      </Toolbar>\n"
        "    </Layout>\n"
        "    <Layout>\n"
        "      <Generic Name=\"Back\" Description=\"Layout\" Shortcut=\"-1\"/>\n"
        "      <Perspective Info=\"\"/>\n"
        "    </Layout>\n"
        "  </Layouts>";
    const size_t at = text.find("<Layouts/>");
    ASSERT_NE(std::string::npos, at);
    std::string withLayouts = text;
    // The 10 is the length of "<Layouts/>", the short form of the empty section in the saved text.
    withLayouts.replace(at, 10, layouts);
    // A stray element and a layout with a damaged panel do not stop the
    // reading of the others.
    std::string damaged = withLayouts;
    // Inserted right behind the 9 characters of "<Layouts>", so the stray element and the damaged
    // layout come before the good ones and would be the first to stop the reading.
    damaged.replace(damaged.find("<Layouts>") + 9, 0,
                    "<Tool/><Layout><Generic Name=\"Odd\" Shortcut=\"x9\"/><TabbedPanel><AuiInfo "
                    "SizeX=\"big\"/><Tabs><TabInfo Type=\"poFilterCanvas\" Zoom=\"nan\"/></Tabs>"
                    "</TabbedPanel></Layout>");

    ReadInto(withLayouts);
    luObjectWithPropertiesPool read;
    // Picks the layouts out of the pool by their description, which leaves out the universe that
    // was saved with them.
    m_Pool.QueryInto(&read, "GenericDescription==Layout");
    ASSERT_EQ(2u, read.GetCount());
    poLayout* front = dynamic_cast<poLayout*>(read.Item(0));
    ASSERT_NE(nullptr, front);
    EXPECT_EQ("Front", front->GetName());
    EXPECT_EQ(2, front->GetShortcut());
    ASSERT_EQ(2u, front->m_TabPanels.size());
    // Captured order: the file lists the panels last first.
    EXPECT_EQ("0", front->m_TabPanels[0]->Name);
    EXPECT_EQ("5", front->m_TabPanels[1]->Name);
    EXPECT_EQ((std::vector<int>{3}), front->GetHiddenTools());
    EXPECT_EQ("Back", read.Item(1)->GetValueString("GenericName"));
    EXPECT_TRUE(dynamic_cast<poLayout*>(read.Item(1))->GetHiddenTools().empty());
    // Saving turns the panels round again, so the file has them last first as before and the whole
    // text matches.
    EXPECT_EQ(withLayouts, Saved());

    ReadInto(damaged);
    // Emptied before the second query, so that the count covers the layouts of the damaged file
    // and none from the first.
    read.Clear();
    m_Pool.QueryInto(&read, "GenericDescription==Layout");
    // Odd, Front and Back; the stray Tool element adds nothing.
    ASSERT_EQ(3u, read.GetCount());
    poLayout* odd = dynamic_cast<poLayout*>(read.Item(0));
    ASSERT_NE(nullptr, odd);
    EXPECT_EQ("Odd", odd->GetName());
    // Values that cannot be read fall back to a default instead of losing the layout: the shortcut
    // "x9" becomes 0, the size "big" becomes 0 and the zoom "nan" becomes 1. The panel and its tab
    // are kept.
    EXPECT_EQ(0, odd->GetShortcut());
    ASSERT_EQ(1u, odd->m_TabPanels.size());
    EXPECT_EQ(0, odd->m_TabPanels[0]->SizeX);
    ASSERT_EQ(1u, odd->m_TabPanels[0]->Tabs.size());
    EXPECT_FLOAT_EQ(1.0f, odd->m_TabPanels[0]->Tabs[0]->Zoom);
    // The layout after the damaged one is read as usual.
    EXPECT_EQ("Front", read.Item(1)->GetValueString("GenericName"));
}
