// The web remote's five pages against a small show: the XML each page
// writes, what the commands do to the fixtures and what they log, and the
// requests that must find nothing. Requests are handed to the controller as
// the server hands them, without any network.
#include "common/WebServer/poWebServerController.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"

#include "Library/Web/luWebServerConnection.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Show/poShowHooks.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "common/Program/poBurstLog.h"
#include "common/Program/poGlobals.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/poScopedCreationClock.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <functional>

namespace
{
// Each expected page starts with this declaration, its line break included, so the expected texts
// below can begin straight at the root element.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char* const kNoPage = "";

// Each test gets a fresh show, so a test may rename, release or rewrite its objects freely. The
// IDs, names, notes and pool order set up here are spelled out in the expected XML, so an object
// added or moved in the constructor changes the list tests and the log tests that name it. The
// pointers below are set in the constructor's body and are never deleted here.
struct WebServerController : poShowContentFixture
{
    WebServerController() : m_Controller(nullptr, 6006, 0)
    {
        // The show is open and talking (a main frame closed earlier in
        // this process leaves communication paused).
        g_CommunicationPaused = false;
        // A fixture with a macro whose name holds a blank, and a test of
        // that kind.
        m_Folder.Put("fixture.txt", std::string(kLibrary) +
                                        "fixture = Wash, Zoom\nparameter = Intensity\n"
                                        "macro = Slow Fade\nstep = set, Intensity, 10\n");
        // The added test comes after those of kTests, which are Sweep and Nothing, so Step Through
        // has index 2. The start_test command is checked against that index, and the tests page
        // against that order.
        m_Folder.Put("test.txt", std::string(kTests) + "macro = Step Through\nstep = set, Intensity, 255\n");
        // The order matters here: both files are in the folder before the library is made, and the
        // global pointer is set before a fixture asks for a mode such as Wash, Zoom. The global
        // only borrows the object, since m_Library keeps it.
        m_Library.reset(new poFixtureLibrary(nullptr));
        g_FixtureLibrary = m_Library.get();

        // Each universe status, in this pool order.
        poUniverse* lost = AddUniverse(poUNIVERSE_TYPE_ARTNET, 2, "Truss B");
        SendArtNet(lost, kNodeA, 1);
        // The packet is the same as the one Truss A gets below. Only the 7 differs: with it the
        // universe ends as lost, with the default it ends as online.
        Pass(lost, 7);
        // No packet is sent to this universe here, so it is listed as offline until a test feeds
        // it. It shares the number 1 with Truss A, which uses the other protocol, so the list
        // shows two universes with object_id 1 and only their names tell them apart.
        m_DimmerRack = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Dimmer Rack");
        poUniverse* online = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Truss A");
        SendArtNet(online, kNodeA, 1);
        Pass(online);
        poUniverse* twice = AddUniverse(poUNIVERSE_TYPE_ARTNET, 3, "Truss C");
        SendArtNet(twice, kNodeA, 1);
        // A second node sending to the same universe gives the status for multiple senders, which
        // the page words as double.
        SendArtNet(twice, kNodeB, 1);
        Pass(twice);
        poUniverse* count = AddUniverse(poUNIVERSE_TYPE_SACN, 7, "Floor");
        // One sender is expected and two send, so this universe has the status for a wrong sender
        // count. The page has no word of its own for it and writes double, as for Truss C.
        count->SetExpectedSenders(1);
        SendSacn(count, kNodeA, 100, 1);
        SendSacn(count, kNodeB, 50, 1);
        Pass(count);

        // Pool order 12, 3, 4.
        m_Spot = AddFixture("Spot", "Basic", 12, "s1.1");
        m_Spot->SetName("Spot 1");
        SetNote(m_Spot, "stage left");
        m_Hostile = AddFixture("Trio", "Plain", 3);
        // The name is markup on purpose: a page that wrote it unescaped would carry an img element
        // in place of text.
        m_Hostile->SetName("<img src=x onerror=alert(1)>");
        m_Wash = AddFixture("Wash", "Zoom", 4, "s1.20");
        // A fixture of the type Wash bears a name starting with Spot, so a search for the word
        // spot has to find 4 through its name, next to 12.
        m_Wash->SetName("Spot 2");

        // The members are listed as 4, 12 while the pool holds 12 before 4, and 99 is in no pool.
        // This shows which order a page follows (macros come from 4, the first listed) and that a
        // missing member is passed over: a release counts 2 fixtures, not 3.
        AddGroup(5, {4, 12, 99}, "Front Wash");
        AddGroup(6, {}, "Empty");

        m_Tool = AddReleaseTool(1, "Black Out", 12);
        // With confirmation on, running this tool would normally ask first. The tool test relies
        // on it to show that a request from the web runs the tool without a question and leaves no
        // confirmation pending.
        m_Tool->m_Confirmation.SetValue(true);

        poNetworkItem* node = new poNetworkItem;
        // This item gets no ID, so it is listed with object_id 0 and its text starts with a dash,
        // as in "- Node A", where the rack below reads "7. Rack Switch".
        node->SetName("Node A");
        node->SetStatus(poITEM_STATUS_ONLINE);
        m_Pool.Add(node, true);
        poNetworkItem* rack = new poNetworkItem;
        rack->SetId(7);
        rack->SetName("Rack Switch");
        rack->SetStatus(poITEM_STATUS_LOST);
        SetNote(rack, "FOH");
        m_Pool.Add(rack, true);

        // Setting up the show may have logged something. Clearing comes last, so that Logged()
        // returns only what the test itself caused.
        m_Log.Clear();
    }

    static wxString Note(luObjectWithProperties* object) { return object->GetValueString("GenericNote"); }

    // The request handed to the controller through its event table, as the
    // server hands it; the connection as the controller left it.
    luWebServerConnection Request(const wxString& target)
    {
        // The event carries only a pointer to this local connection. That works because
        // ProcessEvent runs the handler before it returns, so the connection is complete when it
        // is handed back by value.
        luWebServerConnection connection(target);
        wxCommandEvent event(luEVT_WEB_REQUEST, poWebServerController::kServerId);
        event.SetEventObject(&connection);
        m_Controller.ProcessEvent(event);
        return connection;
    }

    // The body of the page the controller made; empty when it made none.
    std::string Page(const wxString& target) { return Utf8(Request(target).GetBody()); }

    static std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

    // The log's messages and senders, oldest first.
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> texts;
        // The log keeps its newest entry first, so it is walked backwards to give the order in
        // which things happened.
        for (auto it = m_Log.GetEntries().rbegin(); it != m_Log.GetEntries().rend(); ++it)
        {
            // This check applies to each entry read through this method: what the web remote logs
            // must not be marked as an alert. A test that puts an alert in the log itself has to
            // read the entries directly.
            EXPECT_FALSE(it->m_Alert) << it->m_Message;
            texts.push_back(Utf8(it->m_Message + " | " + it->m_SenderName));
        }
        return texts;
    }

    // Intensity up in the control layer of the three fixtures.
    void LevelsUp()
    {
        // Spot, hostile, wash is also the order in which ActiveLayers() answers. The level goes to
        // the first parameter, so a later 0 in that list means the fixture was released, and
        // LayerControl means it was left alone.
        for (poFixture* fixture : {m_Spot, m_Hostile, m_Wash})
            fixture->GetParameterAt(0)->SetLevel(200, 0);
    }

    std::vector<int> ActiveLayers() const
    {
        return {m_Spot->GetParameterAt(0)->GetActiveLayers(), m_Hostile->GetParameterAt(0)->GetActiveLayers(),
                m_Wash->GetParameterAt(0)->GetActiveLayers()};
    }

    poWebServerController m_Controller;
    poUniverse* m_DimmerRack;
    poFixture* m_Spot;
    poFixture* m_Hostile;
    poFixture* m_Wash;
    poToolObject* m_Tool;
};
} // namespace

// --- Pages -------------------------------------------------------------------

TEST_F(WebServerController, FilteredListOfFixturesEscapesMarkupAndKeepsBlanksInTheText)
{
    // The whole connection is kept because two results count: the body, and the path, which the
    // controller has turned into the file's place in the web folder. The text is made of ID, name
    // and note, so fixture 12 gives "12. Spot 1 (stage left)", and a fixture without a note gets
    // no brackets.
    const luWebServerConnection page = Request("/filteredlist.xml?filter=GenericDescription==Fixture");
    EXPECT_EQ(poWebServerController::GetWebFolder() + "/filteredlist.xml", page.m_Path);
    EXPECT_EQ(std::string(kDeclaration) +
                  "<objects>\n"
                  "  <object object_type=\"Fixture\" object_id=\"12\">12. Spot 1 (stage left)</object>\n"
                  "  <object object_type=\"Fixture\" object_id=\"3\">3. &lt;img src=x onerror=alert(1)&gt;</object>\n"
                  "  <object object_type=\"Fixture\" object_id=\"4\">4. Spot 2</object>\n"
                  "</objects>\n",
              Utf8(page.GetBody()));
}

TEST_F(WebServerController, FilteredListOfNetworkItemsAndUniversesCarriesTheirStatus)
{
    // The plus joins two filters so that objects matching either are listed, in pool order. It
    // survives because unescaping leaves a plus as it is and does not make it a blank. In the
    // answer the type is written as Network%20Item, so a page can put it into its next query
    // unchanged, while the visible text keeps its blanks.
    EXPECT_EQ(
        std::string(kDeclaration) +
            "<objects>\n"
            "  <object object_type=\"Universe\" object_id=\"2\" object_status=\"lost\">2. Truss B</object>\n"
            "  <object object_type=\"Universe\" object_id=\"1\" object_status=\"offline\">1. Dimmer Rack</object>\n"
            "  <object object_type=\"Universe\" object_id=\"1\" object_status=\"online\">1. Truss A</object>\n"
            "  <object object_type=\"Universe\" object_id=\"3\" object_status=\"double\">3. Truss C</object>\n"
            "  <object object_type=\"Universe\" object_id=\"7\" object_status=\"double\">7. Floor</object>\n"
            "  <object object_type=\"Network%20Item\" object_id=\"0\" object_status=\"online\">- Node A</object>\n"
            "  <object object_type=\"Network%20Item\" object_id=\"7\" object_status=\"lost\">7. Rack Switch "
            "(FOH)</object>\n"
            "</objects>\n",
        Page("/filteredlist.xml?filter=GenericDescription==Universe+GenericDescription==Network%20Item"));
}

TEST_F(WebServerController, FilteredListOfGroupsAndTools)
{
    EXPECT_EQ(std::string(kDeclaration) +
                  "<objects>\n"
                  "  <object object_type=\"Group\" object_id=\"5\">5. Front Wash</object>\n"
                  "  <object object_type=\"Group\" object_id=\"6\">6. Empty</object>\n"
                  "  <object object_type=\"Tool\" object_id=\"1\">1. Black Out</object>\n"
                  "</objects>\n",
              Page("/filteredlist.xml?filter=GenericDescription==Group+GenericDescription==Tool"));
}

TEST_F(WebServerController, ObjectElementsFollowTheParentsChildren)
{
    // The root sits on the stack and owns the children made with new, which it deletes with
    // itself. The element named first is there to show that AddObjectElement appends: were new
    // elements put in front, the list would come out in reverse. It has no object_type, so its
    // entry below ends in a blank.
    wxXmlNode root(wxXML_ELEMENT_NODE, "objects");
    root.AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "first"));
    poWebServerController::AddObjectElement(m_Wash, &root);
    poWebServerController::AddObjectElement(m_Tool, &root);
    std::vector<std::string> order;
    for (wxXmlNode* child = root.GetChildren(); child; child = child->GetNext())
    {
        EXPECT_EQ(&root, child->GetParent());
        order.push_back(Utf8(child->GetName() + " " + child->GetAttribute("object_type")));
    }
    EXPECT_EQ((std::vector<std::string>{"first ", "object Fixture", "object Tool"}), order);
}

TEST_F(WebServerController, FilterNamesColumnsByTheirLabelsOnlyForTheKindItNames)
{
    struct Case
    {
        const char* filter;
        std::vector<wxString> ids;
    };
    // Within one filter a comma means that both parts must hold, and words are compared without
    // regard to case: STAGE finds the note "stage left". The expected IDs are in pool order, so 12
    // comes before 4.
    const Case kCases[] = {
        // Plain words search the kind's list columns (Name, Note...).
        {"GenericDescription==Fixture,spot", {"12", "4"}},
        {"GenericDescription==Fixture,STAGE", {"12"}},
        {"GenericDescription==Fixture,Name==Spot%202", {"4"}},
        {"GenericDescription==Group,wash", {"5"}},
        {"GenericDescription==Tool,GenericName==Black%20Out", {"1"}},
        // Without a kind the filter runs without labels: nothing matches.
        {"spot", {}},
        {"Name==Spot%202", {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.filter);
        const std::string page = Page(wxString("/filteredlist.xml?filter=") + c.filter);
        std::vector<wxString> ids;
        wxString rest = wxString::FromUTF8(page);
        for (int at = rest.Find("object_id=\""); at != wxNOT_FOUND; at = rest.Find("object_id=\""))
        {
            // The 11 is the length of object_id=" including the quote, so the rest begins at the
            // ID itself and the next search cannot find the same place again.
            rest = rest.Mid(static_cast<size_t>(at) + 11);
            ids.push_back(rest.BeforeFirst('"'));
        }
        EXPECT_EQ(c.ids, ids) << page;
        if (c.ids.empty())
        {
            // A filter that matches nothing still gets a page, with an empty root element. That
            // differs from a request without a filter, which gets none.
            EXPECT_EQ(std::string(kDeclaration) + "<objects/>\n", page);
        }
    }
}

TEST_F(WebServerController, FilteredListWithoutFilterClearsThePath)
{
    // There is a query here, but no filter in it. The path is emptied as well as the body left
    // out, whereas a path the controller does not handle keeps its value for the server.
    const luWebServerConnection page = Request("/filteredlist.xml?other=1");
    EXPECT_FALSE(page.HasResponse());
    EXPECT_EQ("", page.m_Path);
}

TEST_F(WebServerController, MacrosOfAFixtureAndOfAGroupsFirstFixture)
{
    EXPECT_EQ(std::string(kDeclaration) +
                  "<macros>\n"
                  "  <macro macro_name=\"Three\">Three</macro>\n"
                  "  <macro macro_name=\"Delayed\">Delayed</macro>\n"
                  "  <macro macro_name=\"Looping\">Looping</macro>\n"
                  "  <macro macro_name=\"Markers\">Markers</macro>\n"
                  "  <macro macro_name=\"Everything\">Everything</macro>\n"
                  "</macros>\n",
              Page("/macros.xml?object_type=Fixture&object_id=12"));
    // The blank in the name is written as %20 in the attribute, the form a run_macro command sends
    // back, and as a plain blank in the text people read.
    const std::string wash = std::string(kDeclaration) +
                          "<macros>\n"
                          "  <macro macro_name=\"Slow%20Fade\">Slow Fade</macro>\n"
                          "</macros>\n";
    EXPECT_EQ(wash, Page("/macros.xml?object_type=Fixture&object_id=4"));
    // Group 5 holds 4, 12 and 99: its first fixture speaks for it.
    EXPECT_EQ(wash, Page("/macros.xml?object_type=Group&object_id=5"));
}

TEST_F(WebServerController, MacrosWithoutFixtureOrLibraryModeGiveAnEmptyListOrNoPage)
{
    // Two results are told apart here. An empty list means the object was found but has no macros
    // to offer, and no page means the request led to no fixture or group that could answer.
    const std::string empty = std::string(kDeclaration) + "<macros/>\n";
    EXPECT_EQ(empty, Page("/macros.xml?object_type=Group&object_id=6")) << "a group without fixtures";
    // This fixture is made by hand and not through AddFixture, so it has an ID but no mode from
    // the library.
    poFixture* bare = new poFixture;
    bare->SetFixtureId(40);
    m_Pool.Add(bare, true);
    EXPECT_EQ(empty, Page("/macros.xml?object_type=Fixture&object_id=40")) << "no library mode";
    // The absent fixture 41 is listed first and the existing 40 second. The macros page looks only
    // at the first member and does not move on to the next, so this gives no page, although 40
    // alone gave an empty list.
    AddGroup(7, {41, 40});
    EXPECT_EQ(kNoPage, Page("/macros.xml?object_type=Group&object_id=7")) << "first fixture missing";
    EXPECT_EQ(kNoPage, Page("/macros.xml?object_type=Fixture&object_id=41"));
    EXPECT_EQ(kNoPage, Page("/macros.xml?object_type=Tool&object_id=1"));
    // This page needs the type as well as the ID. The note page is more lenient: it takes an
    // object_id of 12 without a type as the fixture.
    EXPECT_EQ(kNoPage, Page("/macros.xml?object_id=12"));
    EXPECT_EQ(kNoPage, Page("/macros.xml?object_type=Fixture&object_id="));
}

TEST_F(WebServerController, TestsListAllParametersFirst)
{
    // All Parameters is no test from the library. It is put in front of the library's own, and
    // starting it gives the test index -1, while Sweep, Nothing and Step Through keep 0, 1 and 2.
    EXPECT_EQ(std::string(kDeclaration) +
                  "<tests>\n"
                  "  <test test_name=\"All%20Parameters\">All Parameters</test>\n"
                  "  <test test_name=\"Sweep\">Sweep</test>\n"
                  "  <test test_name=\"Nothing\">Nothing</test>\n"
                  "  <test test_name=\"Step%20Through\">Step Through</test>\n"
                  "</tests>\n",
              Page("/tests.xml"));
}

TEST_F(WebServerController, CommandPageIsEmpty)
{
    const luWebServerConnection page = Request("/command.xml?object_type=Fixture&object_id=12&action=none");
    EXPECT_EQ(std::string(kDeclaration) + "<commands/>\n", Utf8(page.GetBody()));
    EXPECT_EQ(poWebServerController::GetWebFolder() + "/command.xml", page.m_Path);
}

TEST_F(WebServerController, OtherPathsAreLeftToTheServer)
{
    // The path must match in full and in case. A capital letter or anything after the file name
    // makes it a foreign path, and then only the query is cut off, with the path kept as
    // requested.
    for (const char* target : {"/index.htm", "/FilteredList.xml?filter=x", "/filteredlist.xml/x?filter=x"})
    {
        SCOPED_TRACE(target);
        const luWebServerConnection page = Request(target);
        EXPECT_FALSE(page.HasResponse());
        EXPECT_EQ(wxString(target).BeforeFirst('?'), page.m_Path);
    }
}

// --- Notes -------------------------------------------------------------------

TEST_F(WebServerController, NoteIsReadWithItsBlanksEscapedOnlyInTheAttribute)
{
    EXPECT_EQ(std::string(kDeclaration) +
                  "<notes>\n"
                  "  <note note_name=\"stage%20left\">stage left</note>\n"
                  "</notes>\n",
              Page("/note.xml?object_type=Fixture&object_id=12&command_type=get"));
    EXPECT_EQ("stage left", Note(m_Spot));
    EXPECT_TRUE(Logged().empty());
}

TEST_F(WebServerController, NoteIsWrittenOnlyWhenTheRequestBringsOne)
{
    // The recorder is told of the fixture's changes through the reference added below. It lives
    // only in this test while the fixture lives on, so the reference has to be removed before the
    // end.
    luEventRecorder recorder;
    m_Spot->AddReference(&recorder);
    struct Case
    {
        const char* query;
        const char* note;   // afterwards
        const char* logged; // empty: nothing
        const char* answer; // the note element of the page a write is answered with
    };
    // The cases build on each other and must keep their order. The second stores <b>, and each
    // refused request after it must leave exactly that note. An empty new_note counts as bringing
    // a note and clears it, while a request without new_note writes nothing. A type of Group is
    // respected even when it comes after the new note, and command_type=get prevents the write.
    const Case kCases[] = {
        {"object_type=Fixture&object_id=12&new_note=hang%20higher", "hang higher",
         "Webserver Changed Note: hang higher", "  <note note_name=\"hang%20higher\">hang higher</note>\n"},
        {"object_id=12&command_type=set&new_note=%3Cb%3E", "<b>", "Webserver Changed Note: <b>",
         "  <note note_name=\"&lt;b&gt;\">&lt;b&gt;</note>\n"},
        {"object_type=Fixture&object_id=12", "<b>", "", ""},
        {"object_type=Group&object_id=12&new_note=gone", "<b>", "", ""},
        {"object_id=12&new_note=gone&object_type=Group", "<b>", "", ""},
        {"object_type=Fixture&object_id=12&command_type=get&new_note=gone", "<b>", "", ""},
        {"object_type=Fixture&object_id=99&new_note=gone", "<b>", "", ""},
        {"object_type=Fixture&object_id=12&new_note=", "", "Webserver Changed Note: ", "  <note note_name=\"\"/>\n"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.query);
        // The log and the recorder are emptied for each case, so the counts below belong to this
        // one request and not to an earlier write.
        m_Log.Clear();
        recorder.Clear();
        const std::string page = Page(wxString("/note.xml?") + c.query);
        // A write is answered with the note as stored, so that the page
        // that sent it learns it arrived; a refused one gets no page.
        if (wxString(c.query).Contains("command_type=get"))
            EXPECT_NE(kNoPage, page);
        else if (*c.answer)
            EXPECT_EQ(std::string(kDeclaration) + "<notes>\n" + c.answer + "</notes>\n", page);
        else
            EXPECT_EQ(kNoPage, page);
        EXPECT_EQ(c.note, Utf8(Note(m_Spot)));
        if (*c.logged)
        {
            EXPECT_EQ(std::vector<std::string>{std::string(c.logged) + " | Spot 1"}, Logged());
            EXPECT_EQ(1u, recorder.Count(luEVT_PROPERTY_CHANGED)) << "lists and the grid show the new note";
        }
        else
        {
            EXPECT_TRUE(Logged().empty());
            EXPECT_EQ(0u, recorder.Count(luEVT_PROPERTY_CHANGED));
        }
    }
    m_Spot->RemoveReference(&recorder);
}

// --- Commands ----------------------------------------------------------------

TEST_F(WebServerController, GroupCommandReachesEveryFixtureOfTheGroupInPoolOrder)
{
    LevelsUp();
    EXPECT_EQ(std::string(kDeclaration) + "<commands/>\n",
              Page("/command.xml?object_type=Group&object_id=5&action=release"));
    // The values stand for fixtures 12, 3 and 4. Fixture 3 is not in group 5, so its control layer
    // staying up shows that the release did not reach the whole show.
    EXPECT_EQ((std::vector<int>{0, LayerControl, 0}), ActiveLayers()) << "12 and 4 released, 3 kept";
    EXPECT_EQ(std::vector<std::string>{"Webserver Release on 2 Fixtures | Front Wash"}, Logged())
        << "one command, one line";

    m_Log.Clear();
    // Nothing is released and nothing is logged, yet the answer is the same as for a group that
    // had fixtures, because the group itself was found.
    EXPECT_EQ(std::string(kDeclaration) + "<commands/>\n",
              Page("/command.xml?object_type=Group&object_id=6&action=release"))
        << "a group without fixtures still gets its page";
    EXPECT_TRUE(Logged().empty());
}

// Any host may send commands, and the web remote has no login: ten
// releases of a group of 1,000 fixtures within a second write a few lines
// and count the rest, and the technician's earlier warning stays.
TEST_F(WebServerController, RepeatedGroupCommandsFromAnyHostAreBoundedInTheLog)
{
    int64_t now = 100000;
    // The clock reads the variable by reference, so time stands still through all ten requests and
    // moves only where now is changed.
    poScopedCreationClock clock([&] { return now; });
    std::vector<int32_t> ids;
    for (unsigned id = 1000; id < 2000; ++id)
    {
        AddFixture("Spot", "Basic", id);
        ids.push_back(static_cast<int32_t>(id));
    }
    AddGroup(8, ids, "Everything");
    m_Log.AddEntry("Earlier warning", m_Spot, true);
    for (int request = 0; request < 10; ++request)
        EXPECT_EQ(std::string(kDeclaration) + "<commands/>\n",
                  Page("/command.xml?object_type=Group&object_id=8&action=release"));
    // The count of the held back commands is written once their window is over, so the time moves
    // on by a full window and the tick then lets the burst log notice.
    now += poBurstLog::kWindowMilliseconds;
    poBurstLog::TickAll();

    std::vector<std::string> lines;
    // The entries are read directly because Logged() fails on an entry marked as an alert.
    for (auto it = m_Log.GetEntries().rbegin(); it != m_Log.GetEntries().rend(); ++it)
        lines.push_back(Utf8(it->m_Message + " | " + it->m_SenderName));
    // The seven lines are the earlier warning, five commands by name and one line for the rest: of
    // ten releases, 10 - 5 = 5 are only counted. Without one line for each command, the releases
    // would have logged 1,000 fixtures ten times.
    ASSERT_EQ(7u, lines.size()) << "one line a command, five a second, then their count";
    EXPECT_EQ("Earlier warning | Spot 1", lines[0]);
    for (size_t k = 1; k <= 5; ++k)
        EXPECT_EQ("Webserver Release on 1000 Fixtures | Everything", lines[k]);
    EXPECT_EQ("5 more Webserver commands | Everything", lines[6]) << "all from one group";
}

TEST_F(WebServerController, EachActionActsOnTheFixtureAndLogsIt)
{
    poFixtureParameter* intensity = m_Spot->GetParameterAt(0);
    poFixtureParameter* pan = m_Spot->GetParameterAt(1);
    // What the lock takes: the level the spot's universe receives.
    SendSacn(m_DimmerRack, kNodeA, 100, 77);
    Pass(m_DimmerRack);
    struct Case
    {
        const char* query;
        const char* logged; // empty: nothing
        std::function<void()> check;
    };
    // These cases run in turn on the same fixture and rely on what went before: pausing needs the
    // test started just above it, and the final release is what takes away both the default level
    // of 128 and the lock on pan. Action names are compared in exact case, so Release does
    // nothing.
    const Case kCases[] = {
        {"action=run_macro&parameter=Three", "Webserver Run Macro: Three",
         [&] {
             EXPECT_TRUE(m_Spot->IsMacroRunning());
             EXPECT_EQ(10, intensity->GetMacroLevel());
         }},
        {"action=start_test&parameter=Step%20Through", "Webserver Start Test: Step Through",
         [&] {
             EXPECT_EQ(TestRunning, m_Spot->GetTestState());
             EXPECT_EQ(2, m_Spot->GetTestIndex());
         }},
        {"action=pause_test", "Webserver Pause Test", [&] { EXPECT_EQ(TestPaused, m_Spot->GetTestState()); }},
        {"action=stop_test", "Webserver Stop Test", [&] { EXPECT_EQ(TestIdle, m_Spot->GetTestState()); }},
        {"action=start_test&parameter=All%20Parameters", "Webserver Start Test: All Parameters",
         [&] {
             EXPECT_EQ(TestRunning, m_Spot->GetTestState());
             EXPECT_EQ(-1, m_Spot->GetTestIndex());
         }},
        {"action=stop_test", "Webserver Stop Test", [&] { EXPECT_EQ(TestIdle, m_Spot->GetTestState()); }},
        // A test the library lacks starts nothing: no step through all.
        {"action=start_test&parameter=No%20Such%20Test", "",
         [&] { EXPECT_EQ(TestIdle, m_Spot->GetTestState()); }},
        {"action=default", "Webserver Default On", [&] { EXPECT_EQ(128, pan->GetControlLevel()); }},
        {"action=lock", "Webserver Lock", [&] { EXPECT_EQ(LayerLock, pan->GetActiveLayers() & LayerLock); }},
        {"action=release", "Webserver Release", [&] { EXPECT_EQ(0, pan->GetActiveLayers()); }},
        {"action=Release", "", [] {}},
        {"parameter=x", "", [] {}},
    };
    // One command a second, as a technician taps: each is named.
    int64_t now = 100000;
    poScopedCreationClock clock([&] { return now; });
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.query);
        // Nine of the cases log a line. Within a single window the burst log would name only the
        // first five and count the others, so each request gets a window of its own.
        now += poBurstLog::kWindowMilliseconds;
        m_Log.Clear();
        // The page is the same whether the action ran, was unknown or was absent. Only the log and
        // the fixture's state show which it was.
        EXPECT_EQ(std::string(kDeclaration) + "<commands/>\n",
                  Page(wxString("/command.xml?object_type=Fixture&object_id=12&") + c.query));
        if (*c.logged)
        {
            EXPECT_EQ(std::vector<std::string>{std::string(c.logged) + " | Spot 1"}, Logged());
        }
        else
        {
            EXPECT_TRUE(Logged().empty());
        }
        c.check();
    }
}

TEST_F(WebServerController, ToolRunsWithoutAskingAndIsAnsweredWithTheEmptyCommandsPage)
{
    LevelsUp();
    // While it exists, this prompt takes the questions and messages that would open a window and
    // records them, so the count at the end covers all the requests of this test.
    luScriptedPrompt prompt;
    EXPECT_EQ(std::string(kDeclaration) + "<commands/>\n",
              Page("/command.xml?object_type=Tool&object_id=1&action=ignored"));
    EXPECT_EQ(0, m_Spot->GetParameterAt(0)->GetActiveLayers()) << "the tool released fixture 12";
    EXPECT_EQ(LayerControl, m_Wash->GetParameterAt(0)->GetActiveLayers());
    EXPECT_FALSE(m_Tool->IsConfirmPending());
    EXPECT_EQ(std::vector<std::string>{"Webserver Execute Tool | Black Out"}, Logged());

    m_Log.Clear();
    // There is no tool 2, so there is neither a page nor a log line. This differs from tool 3
    // below, which exists but cannot run and is answered with an error.
    EXPECT_EQ(kNoPage, Page("/command.xml?object_type=Tool&object_id=2"));
    EXPECT_TRUE(Logged().empty());

    // A tool that cannot run (its universe is not in the show) is neither
    // answered nor logged as run: the page and the log say why.
    poToolObject* orphan = new poToolObject;
    orphan->SetToolId(3);
    orphan->SetName("Missing Universe");
    orphan->m_ToolType.SetValue(ToolTypeUniverse);
    orphan->m_UniverseId.SetValue(999);
    m_Pool.Add(orphan, true);
    EXPECT_EQ(std::string(kDeclaration) +
                  "<commands>\n  <error>The tool's universe is not in the show.</error>\n</commands>\n",
              Page("/command.xml?object_type=Tool&object_id=3"));
    EXPECT_EQ(
        std::vector<std::string>{
            "Webserver Tool Not Run: The tool's universe is not in the show. | Missing Universe"},
        Logged());
    EXPECT_EQ(0u, prompt.GetQuestions().size());
}

TEST_F(WebServerController, AToolRunFromTheWebOpensNoWindowAndLogsWhatItHadToSay)
{
    // The window's partial-file loading reports an unreadable file in a
    // message box, as the frame does.
    bool readable = false;
    // The hook is static and holds a reference to the local variable readable, so it has to be
    // reset before the test ends. The reference is also what lets the test switch from failing to
    // loading without a new hook.
    poShowHooks::s_LoadPartialFile = [&](const wxString& path)
    {
        if (!readable)
        {
            // The line break in this message comes out as a blank in both the page's error element
            // and the log, so that each stays on one line.
            luPrompt::Get().ShowMessage(nullptr, path + " cannot be opened.\nNo such file", "Error",
                                        wxOK | wxICON_ERROR);
            return false;
        }
        luPrompt::Get().ShowMessage(nullptr, "Node 3 is offline.", "Load Partial File", wxOK);
        return true;
    };
    poToolObject* tool = new poToolObject;
    tool->SetToolId(4);
    tool->SetName("Stage B");
    tool->m_ToolType.SetValue(ToolTypeSwitchNodeConfig);
    tool->m_PartialFile.SetValue("/shows/stage-b.pqm");
    m_Pool.Add(tool, true);
    luScriptedPrompt prompt;

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(kDeclaration) +
                      "<commands>\n  <error>/shows/stage-b.pqm cannot be opened. No such file</error>\n"
                      "</commands>\n",
                  Page("/command.xml?object_type=Tool&object_id=4"));
    readable = true;
    // The load succeeds but still has something to say. The page stays the plain empty one, and
    // the message about Node 3 goes to the log as a second line after the one for the run itself.
    EXPECT_EQ(std::string(kDeclaration) + "<commands/>\n", Page("/command.xml?object_type=Tool&object_id=4"));
    EXPECT_EQ(0u, prompt.GetQuestions().size()) << "a window opened for a request from the network";
    const std::string notRun =
        "Webserver Tool Not Run: /shows/stage-b.pqm cannot be opened. No such file | Stage B";
    EXPECT_EQ((std::vector<std::string>{notRun, notRun, notRun, "Webserver Execute Tool | Stage B",
                                        "Webserver Execute Tool: Node 3 is offline. | Stage B"}),
              Logged());
    // Run from the program's own window, the same tool reports on the
    // screen as before.
    readable = false;
    // Called directly and not through a request, the tool's message reaches the prompt again. So
    // the redirection of messages into the log ends with each web request.
    EXPECT_FALSE(tool->Execute(nullptr));
    EXPECT_EQ(1u, prompt.CountKind("message"));
    poShowHooks::s_LoadPartialFile = nullptr;
}

TEST_F(WebServerController, AHeadRequestOrAPausedShowChangesNothing)
{
    LevelsUp();
    // One target for each way a request can change the show: a group, a single fixture, a tool and
    // a note. Each would work as a GET on a show that is talking, so an unchanged state below is
    // due to the method or the pause alone.
    const wxString targets[] = {"/command.xml?object_type=Group&object_id=5&action=release",
                                "/command.xml?object_type=Fixture&object_id=12&action=lock",
                                "/command.xml?object_type=Tool&object_id=1",
                                "/note.xml?object_type=Fixture&object_id=12&new_note=gone"};
    for (const wxString& target : targets)
    {
        SCOPED_TRACE(target.ToStdString());
        // Request() cannot set the method, so the connection and its event are made by hand here
        // and again at the end of the test.
        luWebServerConnection connection(target);
        connection.m_Method = "HEAD";
        wxCommandEvent event(luEVT_WEB_REQUEST, poWebServerController::kServerId);
        event.SetEventObject(&connection);
        m_Controller.ProcessEvent(event);
        EXPECT_EQ(kNoPage, Utf8(connection.GetBody()));
    }
    EXPECT_EQ((std::vector<int>{LayerControl, LayerControl, LayerControl}), ActiveLayers());
    EXPECT_EQ("stage left", Note(m_Spot));
    EXPECT_TRUE(Logged().empty());
    // Nor does a GET while communication is paused (a show being opened).
    g_CommunicationPaused = true;
    for (const wxString& target : targets)
        EXPECT_EQ(kNoPage, Page(target)) << target.ToStdString();
    // The flag is global and would otherwise hold for what follows, including the reading request
    // below.
    g_CommunicationPaused = false;
    EXPECT_EQ((std::vector<int>{LayerControl, LayerControl, LayerControl}), ActiveLayers());
    EXPECT_EQ("stage left", Note(m_Spot));
    EXPECT_TRUE(Logged().empty());
    // Reading pages answer a HEAD as they answer a GET.
    luWebServerConnection read("/note.xml?object_type=Fixture&object_id=12&command_type=get");
    read.m_Method = "HEAD";
    wxCommandEvent event(luEVT_WEB_REQUEST, poWebServerController::kServerId);
    event.SetEventObject(&read);
    m_Controller.ProcessEvent(event);
    EXPECT_TRUE(read.HasResponse());
}

TEST_F(WebServerController, ControlCharactersInNamesAndNotesLeaveThePagesReadable)
{
    // Written from a phone, or in a name an import brought.
    EXPECT_NE(kNoPage, Page("/note.xml?object_type=Fixture&object_id=12&new_note=a%01b"));
    EXPECT_EQ("ab", Note(m_Spot));
    // The name is set directly and so does not pass through a request. The character therefore has
    // to be left out when the page is written, which gives "Spot2" with no blank in its place.
    m_Wash->SetName(wxString("Spot") + wxUniChar(0x0B) + "2");
    const std::string page = Page("/filteredlist.xml?filter=GenericDescription==Fixture");
    wxXmlDocument document;
    wxStringInputStream in(wxString::FromUTF8(page.c_str()));
    EXPECT_TRUE(document.Load(in)) << page;
    EXPECT_NE(std::string::npos, page.find(">4. Spot2</object>")) << page;
}

TEST_F(WebServerController, EscapedTypeCountsAndTheLastActionWins)
{
    LevelsUp();
    // After unescaping, the type reads Fixture and the ID 12. With two actions given, only the
    // last is carried out: had the lock run as well, the log would hold a second line.
    EXPECT_NE(kNoPage, Page("/command.xml?object_type=Fix%74ure&object_id=%31%32&action=lock&action=release"));
    EXPECT_EQ((std::vector<int>{0, LayerControl, LayerControl}), ActiveLayers());
    EXPECT_EQ(std::vector<std::string>{"Webserver Release | Spot 1"}, Logged());
}

TEST_F(WebServerController, ObjectIdThatIsNoDecimalNumberSelectsNothing)
{
    LevelsUp();
    // A reader that is too lenient would take many of these for the existing fixture 12: 0x0C and
    // 012 by their value, 12.0 by its start, and 4294967308 by overflow, as it is 4294967296 + 12
    // and leaves 12 in 32 bits. Others are filter syntax, which would select more fixtures if the
    // ID were pasted into a filter unchecked.
    const char* const kIds[] = {
        "1+GenericFixtureID>0", "1%2BGenericFixtureID%3E0", "12,GenericDescription==Fixture", "12\\,x",
        "GenericFixtureID>0",   " 12",                      "12 ",                             "-12",
        "+12",                  "0x0C",                     "1e1",                             "12.0",
        "%EF%BC%91%EF%BC%92", // full-width digits
        // Decimal, but not how an ID reads, or past any ID.
        "012", "4294967308", "99999999999999999999",
    };
    for (const char* id : kIds)
    {
        SCOPED_TRACE(id);
        // The object_id comes last in each query, so that the bad value can simply be appended.
        // The list covers commands for all three types, the macros page, and both reading and
        // writing a note.
        for (const char* page : {"/command.xml?object_type=Fixture&action=release&object_id=",
                                 "/command.xml?object_type=Group&action=release&object_id=",
                                 "/command.xml?object_type=Tool&object_id=",
                                 "/macros.xml?object_type=Fixture&object_id=",
                                 "/note.xml?object_type=Fixture&new_note=gone&object_id=",
                                 "/note.xml?object_type=Fixture&command_type=get&object_id="})
        {
            EXPECT_EQ(kNoPage, Page(wxString(page) + id)) << page;
        }
    }
    EXPECT_EQ((std::vector<int>{LayerControl, LayerControl, LayerControl}), ActiveLayers());
    EXPECT_EQ("stage left", Note(m_Spot));
    EXPECT_TRUE(Logged().empty());
}

// --- Unescaping and status words ----------------------------------------------

TEST_F(WebServerController, QueryValuesAreUnescapedBeforeTheyAreRead)
{
    struct Case
    {
        const char* escaped;
        const wchar_t* text;
    };
    // An escape that is not complete stays as text: in %%41 the first sign is not followed by two
    // hex digits and is kept, and then %41 gives A. A zero byte ends the value, so a%00b becomes
    // a. If the bytes as a whole are not valid UTF-8, each becomes one character, so %C0%AF gives
    // two characters and never a slash.
    const Case kCases[] = {
        {"plain", L"plain"},
        {"%41+b", L"A+b"},
        {"a%20b", L"a b"},
        {"%C3%A9t%C3%A9", L"\u00e9t\u00e9"},
        {"%E9t%E9", L"\u00e9t\u00e9"}, // not UTF-8: one character per byte
        {"100%", L"100%"},
        {"%zz%4", L"%zz%4"},
        {"%%41", L"%A"},
        {"%3d%3D", L"=="},
        {"a%00b", L"a"},
        // What UTF-8 cannot carry (a surrogate half, a character past
        // U+10FFFF, an overlong form) is not UTF-8 either.
        {"%ED%A0%80", L"\u00ed\u00a0\u0080"},
        {"%F4%A9%A9%A7", L"\u00f4\u00a9\u00a9\u00a7"},
        {"%C0%AF", L"\u00c0\u00af"},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(Utf8(wxString(c.text)), Utf8(poWebServerController::Unescape(c.escaped))) << c.escaped;
    }

    // In place, values only.
    luWebServerConnection connection = Request("/nothing.htm?n%61me=%41&b=%3C");
    // The entries are read by index below, so the test must stop here if the query was split
    // differently.
    ASSERT_EQ(2u, connection.m_QueryNames.size());
    EXPECT_EQ("n%61me", Utf8(connection.m_QueryNames[0]));
    EXPECT_EQ("A", Utf8(connection.m_QueryValues[0]));
    EXPECT_EQ("<", Utf8(connection.m_QueryValues[1]));
}

TEST_F(WebServerController, StatusWords)
{
    // The last entry, 5, stands for a number outside the known statuses: it gives an empty word
    // and not a wrong one. Loaded and offline share a word, since neither means the item is
    // reachable.
    const std::pair<int, const char*> kItems[] = {
        {poITEM_STATUS_LOADED, "offline"}, {poITEM_STATUS_OFFLINE, "offline"},
        {poITEM_STATUS_LOST, "lost"},      {poITEM_STATUS_ONLINE, "online"},
        {poITEM_STATUS_MULTIPLE_SENDERS, "double"}, {5, ""},
    };
    for (const auto& item : kItems)
        EXPECT_EQ(item.second, poWebServerController::NetworkItemStatusText(item.first)) << item.first;
    // Five statuses share four words, because a wrong number of senders is worded like multiple
    // senders.
    const std::pair<int, const char*> kUniverses[] = {
        {poUNIVERSE_STATUS_NONE, "offline"},   {poUNIVERSE_STATUS_LOST, "lost"},
        {poUNIVERSE_STATUS_OK, "online"},      {poUNIVERSE_STATUS_MULTIPLE_SENDERS, "double"},
        {poUNIVERSE_STATUS_SENDER_COUNT, "double"}, {5, ""},
    };
    for (const auto& universe : kUniverses)
        EXPECT_EQ(universe.second, poWebServerController::UniverseStatusText(universe.first)) << universe.first;
}

TEST(WebServerControllerFolder, WebFolderIsInTheDataFolder)
{
    EXPECT_EQ(GetDataFolder() + "/Web", poWebServerController::GetWebFolder());
    // This test needs no show and so makes its own controller. The server must have the same root
    // as GetWebFolder(), because the paths the controller writes into a connection begin with that
    // folder.
    poWebServerController controller(nullptr, 6006, 0);
    EXPECT_EQ(poWebServerController::GetWebFolder(), controller.GetWebServer().GetRoot());
    EXPECT_FALSE(controller.IsListening()) << "port 0: no listening";
    EXPECT_EQ(6006, controller.GetId());
}
