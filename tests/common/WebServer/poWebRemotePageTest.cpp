// The web remote's pages in headless Chromium against a stand-in server
// that answers the XML pages with canned text: what the page asks for, and
// how it shows what it gets.
#include "common/Program/poGlobals.h"
#include "tests/support/luCannedWebServer.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWebDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives the real page files in a browser while a local server gives fixed XML, then checks the
// requests the page sent and the text it drew. One browser serves the whole suite, but each test
// gets its own server, so the recorded targets belong to that test alone. A test sets its answers,
// loads the page, clicks, and waits for a request or a text, since the page works on its own time.
// Answers are set by path without the query, so a list comes back the same whatever filter was
// asked for.
const char kFixtures[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects>\n"
    "  <object object_type=\"Fixture\" object_id=\"12\">12. Spot 1 (stage left)</object>\n"
    "  <object object_type=\"Fixture\" object_id=\"13\">13. &lt;img src=x "
    "onerror=alert(1)&gt;</object>\n</objects>\n";
const char kGroups[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects>\n"
                       "  <object object_type=\"Group\" object_id=\"3\">3. Front wash</object>\n</objects>\n";
const char kTools[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects>\n"
                      "  <object object_type=\"Tool\" object_id=\"7\">7. All off</object>\n</objects>\n";
// The name attribute is percent-escaped and the element's text is plain. The page has to send the
// name escaped once: "Lamp%20On", not "Lamp%2520On".
const char kMacros[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<macros>\n"
                       "  <macro macro_name=\"Lamp%20On\">Lamp On</macro>\n</macros>\n";
const char kTests[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tests>\n"
                      "  <test test_name=\"All%20Parameters\">All Parameters</test>\n"
                      "  <test test_name=\"Pan%20Tilt\">Pan Tilt</test>\n</tests>\n";
const char kNote[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notes>\n"
                     "  <note note_name=\"stage%20left\">stage left</note>\n</notes>\n";
// A command answer without an error element stands for a command that was carried out.
const char kCommands[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<commands/>\n";

// Builds the network list with the given status in the attribute only. The element's text does not
// hold it, so a test that finds "online" in the list knows the page drew it from the attribute.
std::string Network(const char* status)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects>\n"
                       "  <object object_type=\"Network%20Item\" object_id=\"0\" object_status=\"") +
           status + "\">- Front node</object>\n</objects>\n";
}

// The browser is static and shared by the tests; the server is a member and new for each test.
// What a test leaves in the browser, such as its log or the open page, must therefore be cleared
// in SetUp() and TearDown().
class WebRemotePages : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_Driver = new luWebDriver(390, 844); }
    static void TearDownTestSuite()
    {
        delete s_Driver;
        s_Driver = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_Driver->IsReady()) << s_Driver->GetError();
        // The page's own files come from the data folder's Web directory, and only the XML answers
        // below are canned. A test may set a path again to replace its answer, before loading or
        // while the page is open.
        m_Server.reset(new luCannedWebServer((GetDataFolder() + "/Web").utf8_string()));
        m_Server->SetPage("/filteredlist.xml", kFixtures);
        m_Server->SetPage("/macros.xml", kMacros);
        m_Server->SetPage("/tests.xml", kTests);
        m_Server->SetPage("/note.xml", kNote);
        m_Server->SetPage("/command.xml", kCommands);
        // Nothing left from the test before.
        s_Driver->TakeBrowserLog();
    }

    // The page leaves before its server goes, so that its refresh asks a
    // server no more that the next test's console would hear of.
    void TearDown() override { s_Driver->Navigate("about:blank"); }

    luWebDriver& Driver() { return *s_Driver; }

    // Loads the page and waits until it listed what the server answered.
    void Open()
    {
        // The list must hold "Spot 1", so this helper suits only tests that keep kFixtures. Those
        // that serve another list navigate by themselves, or they would wait here until the time
        // runs out.
        ASSERT_TRUE(Driver().Navigate(m_Server->Url("/"))) << Driver().GetError();
        ASSERT_TRUE(WaitForList("Spot 1")) << ListText();
    }

    // One line for each list entry, with the text of its nested elements run together. An empty
    // list gives an empty string.
    std::string ListText()
    {
        return Driver().ExecuteScript("return Array.from(document.querySelectorAll('#list li'))"
                                      ".map(function (e) { return e.textContent; }).join('\\n');");
    }
    bool WaitForList(const std::string& part)
    {
        return luWebDriver::WaitUntil([&] { return ListText().find(part) != std::string::npos; }, 30000);
    }
    // Compares the whole target, query and escapes included, with those the server has seen. The
    // position in the list plays no part, so a match does not prove that the request came after
    // the last click.
    bool WaitForTarget(const std::string& target)
    {
        return luWebDriver::WaitUntil(
            [&]
            {
                for (const std::string& seen : m_Server->GetTargets())
                {
                    if (seen == target)
                        return true;
                }
                return false;
            },
            30000);
    }
    std::string Targets()
    {
        std::string all;
        for (const std::string& seen : m_Server->GetTargets())
            all += seen + "\n";
        return all;
    }
    // Tries again while the element is not ready to be clicked. Any other result ends the wait, so
    // a driver error fails at once instead of after 30 seconds.
    void ClickCss(const std::string& css)
    {
        luWebDriver::ClickResult result = luWebDriver::kNotYet;
        ASSERT_TRUE(luWebDriver::WaitUntil(
            [&]
            {
                result = Driver().ClickShown(css);
                return result != luWebDriver::kNotYet;
            },
            30000))
            << css;
        ASSERT_EQ(luWebDriver::kClicked, result) << Driver().GetError();
    }
    // Takes the entries out of the log as it reads them, so a second call reports only what came
    // since. Entries below SEVERE are let through.
    void ExpectNoConsoleErrors()
    {
        for (const luWebDriver::LogEntry& entry : Driver().TakeBrowserLog())
            EXPECT_NE(entry.m_Level, "SEVERE") << entry.m_Message;
    }

    static luWebDriver* s_Driver;
    std::unique_ptr<luCannedWebServer> m_Server;
};

luWebDriver* WebRemotePages::s_Driver = nullptr;

TEST_F(WebRemotePages, ListsTheFixturesAsTextWithoutConsoleErrors)
{
    Open();
    // The first list asked for is the fixtures'.
    EXPECT_TRUE(WaitForTarget("/filteredlist.xml?filter=GenericDescription%3D%3DFixture")) << Targets();
    // The server sent "&lt;img", which the XML parser turns into "<img"; the page must put that
    // into the list as text.
    EXPECT_EQ(ListText(), "12. Spot 1 (stage left)\n13. <img src=x onerror=alert(1)>");
    // The name that looks like markup stays text: no image, nothing ran.
    EXPECT_EQ(Driver().ExecuteScript("return document.querySelectorAll('img').length;"), "0");
    // The entry's single element is the page's own; a name parsed as markup would add an image to
    // it.
    EXPECT_EQ(
        Driver().ExecuteScript("return document.querySelectorAll('#list li[data-id=\"13\"] *').length;"),
        "1");
    // A "<" in text is written as "&lt;" in innerHTML, so "<img" could appear there only for a
    // real element.
    EXPECT_EQ(Driver().ExecuteScript("return document.body.innerHTML.indexOf('<img') < 0;"), "true");
    ExpectNoConsoleErrors();
    EXPECT_TRUE(Driver().SaveScreenshot((luArtifactDir() + "/WebRemotePages-fixtures.png").utf8_string()))
        << Driver().GetError();
}

TEST_F(WebRemotePages, TypedWordsJoinTheKindsFilterAsAFurtherTerm)
{
    Open();
    const std::string filter = Driver().FindElement("#filter");
    ASSERT_TRUE(Driver().SendKeys(filter, "spot")) << Driver().GetError();
    // Unescaped, the filter reads "GenericDescription==Fixture,spot": the comma joins the typed
    // word to the kind. Only the request with the whole word matches, whatever was sent while
    // typing.
    EXPECT_TRUE(WaitForTarget("/filteredlist.xml?filter=GenericDescription%3D%3DFixture%2Cspot"))
        << Targets();
}

TEST_F(WebRemotePages, ReleaseOnAGroupSendsTheGroupsCommand)
{
    m_Server->SetPage("/filteredlist.xml", kGroups);
    ASSERT_TRUE(Driver().Navigate(m_Server->Url("/"))) << Driver().GetError();
    ClickCss("#kinds button[data-kind=\"groups\"]");
    // The server gives the group list for the first request too, so the list's text alone would
    // not show that the click asked for groups.
    ASSERT_TRUE(WaitForTarget("/filteredlist.xml?filter=GenericDescription%3D%3DGroup")) << Targets();
    ASSERT_TRUE(WaitForList("Front wash")) << ListText();
    ClickCss("#list li[data-type=\"Group\"]");
    // The group's macros are those of its first fixture, asked for by group.
    ASSERT_TRUE(WaitForTarget("/macros.xml?object_type=Group&object_id=3")) << Targets();
    ClickCss("#release");
    // The parameter is sent even when empty.
    EXPECT_TRUE(WaitForTarget("/command.xml?object_type=Group&object_id=3&action=release&parameter="))
        << Targets();
    // A macro goes by its name, blanks and all.
    ClickCss("#macros button.macro");
    EXPECT_TRUE(
        WaitForTarget("/command.xml?object_type=Group&object_id=3&action=run_macro&parameter=Lamp%20On"))
        << Targets();
    // A test goes by the name chosen.
    ASSERT_TRUE(luWebDriver::WaitUntil(
        [&]
        { return Driver().ExecuteScript("return document.getElementById('tests').options.length;") == "2"; },
        30000));
    // A select takes a value only if it has that option, hence the wait for both options. Setting
    // it by script fires no change event, so the page has to read the choice when the test is
    // started.
    Driver().ExecuteScript("document.getElementById('tests').value = 'Pan Tilt';");
    ClickCss("#startTest");
    EXPECT_TRUE(
        WaitForTarget("/command.xml?object_type=Group&object_id=3&action=start_test&parameter=Pan%20Tilt"))
        << Targets();
    // A group has no note of its own to show.
    EXPECT_EQ(Driver().ExecuteScript("return document.getElementById('notePart').hidden;"), "true");
    ExpectNoConsoleErrors();
}

TEST_F(WebRemotePages, MacroNameThatIsNoValidEscapeIsSentAsItCame)
{
    // "%" alone begins no escape: the page must neither stop nor lose the
    // macro; the program unescapes what it is sent, so "100%" goes back as
    // "100%25".
    m_Server->SetPage("/macros.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<macros>\n"
                                     "  <macro macro_name=\"Dim%20100%\">Dim 100%</macro>\n</macros>\n");
    Open();
    ClickCss("#list li[data-id=\"12\"]");
    ClickCss("#macros button.macro");
    // The wanted value is the name "Dim 100%" escaped once: the blank becomes "%20" and the last
    // "%" becomes "%25". Escaping the attribute as it came would give "Dim%2520100%25".
    EXPECT_TRUE(WaitForTarget(
        "/command.xml?object_type=Fixture&object_id=12&action=run_macro&parameter=Dim%20100%25"))
        << Targets();
    EXPECT_EQ(Driver().ExecuteScript("return document.querySelector('#macros button.macro').textContent;"),
              "Dim 100%");
    ExpectNoConsoleErrors();
}

TEST_F(WebRemotePages, ToolButtonRunsTheTool)
{
    m_Server->SetPage("/filteredlist.xml", kTools);
    ASSERT_TRUE(Driver().Navigate(m_Server->Url("/"))) << Driver().GetError();
    ClickCss("#kinds button[data-kind=\"tools\"]");
    ASSERT_TRUE(WaitForList("All off")) << ListText();
    // The button lies inside the list entry, so the tool runs without being selected first.
    ClickCss("#list li[data-type=\"Tool\"] button.run-tool");
    EXPECT_TRUE(WaitForTarget("/command.xml?object_type=Tool&object_id=7&action=execute&parameter="))
        << Targets();
    ExpectNoConsoleErrors();
}

TEST_F(WebRemotePages, AToolThatDidNotRunShowsWhy)
{
    m_Server->SetPage("/filteredlist.xml", kTools);
    m_Server->SetPage("/command.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<commands>\n"
                      "  <error>The tool's universe is not in the show.</error>\n</commands>\n");
    ASSERT_TRUE(Driver().Navigate(m_Server->Url("/"))) << Driver().GetError();
    ClickCss("#kinds button[data-kind=\"tools\"]");
    ASSERT_TRUE(WaitForList("All off")) << ListText();
    ClickCss("#list li[data-type=\"Tool\"] button.run-tool");
    const auto status = [&]
    { return Driver().ExecuteScript("return document.getElementById('status').textContent;"); };
    // The line joins the entry's text from the list, "7. All off", with the text of the answer's
    // error element.
    EXPECT_TRUE(luWebDriver::WaitUntil(
        [&] { return status() == "7. All off did not run: The tool's universe is not in the show."; }, 30000))
        << status();
    EXPECT_EQ("error", Driver().ExecuteScript("return document.getElementById('status').className;"));
    ExpectNoConsoleErrors();
}

TEST_F(WebRemotePages, FixtureNoteIsReadAndWritten)
{
    Open();
    ClickCss("#list li[data-id=\"12\"]");
    ASSERT_TRUE(WaitForTarget("/note.xml?object_type=Fixture&object_id=12&command_type=get")) << Targets();
    // Waits for the stored note to fill the field, so that its late arrival cannot replace the
    // text typed next.
    ASSERT_TRUE(luWebDriver::WaitUntil(
        [&] {
            return Driver().ExecuteScript("return document.getElementById('noteText').value;") ==
                   "stage left";
        },
        30000));
    const std::string text = Driver().FindElement("#noteText");
    ASSERT_TRUE(Driver().Clear(text)) << Driver().GetError();
    ASSERT_TRUE(Driver().SendKeys(text, "gel R02 & <b>")) << Driver().GetError();
    ClickCss("#noteSave");
    // The blanks, "&", "<" and ">" go out as %20, %26, %3C and %3E. A bare "&" would end new_note
    // after "gel R02 ". The server still answers with "stage left", so only the request is checked
    // here.
    EXPECT_TRUE(
        WaitForTarget("/note.xml?object_type=Fixture&object_id=12&new_note=gel%20R02%20%26%20%3Cb%3E"))
        << Targets();
    ExpectNoConsoleErrors();
}

TEST_F(WebRemotePages, ANoteTooLongToSendIsRefusedWithItsReason)
{
    Open();
    ClickCss("#list li[data-id=\"12\"]");
    ASSERT_TRUE(WaitForTarget("/note.xml?object_type=Fixture&object_id=12&command_type=get")) << Targets();
    // The note's answer fills the field when it arrives: the long text is
    // written after it, or the answer would write over it.
    ASSERT_TRUE(luWebDriver::WaitUntil(
        [&] {
            return Driver().ExecuteScript("return document.getElementById('noteText').value;") ==
                   "stage left";
        },
        30000));
    // 3,000 umlauts: 18,000 characters once escaped, more than the
    // program's server takes in a request head.
    Driver().ExecuteScript("document.getElementById('noteText').value = '\u00fc'.repeat(3000); return '';");
    // Each umlaut is two bytes in UTF-8 and goes out as "%C3%BC", six characters, which makes the
    // 18,000. The page has to measure the escaped length, as 3,000 characters alone look harmless.
    ClickCss("#noteSave");
    EXPECT_TRUE(luWebDriver::WaitUntil(
        [&]
        {
            return Driver().ExecuteScript("return document.getElementById('status').textContent;")
                       .find("too long") != std::string::npos;
        },
        30000))
        << Driver().ExecuteScript("return document.getElementById('status').textContent;");
    // Looked at only after the refusal is on screen; earlier, a missing request could just mean
    // that the page had not acted yet. The request that read the note has no new_note and does not
    // count.
    for (const std::string& target : m_Server->GetTargets())
        EXPECT_EQ(std::string::npos, target.find("new_note")) << "nothing sent";
    ExpectNoConsoleErrors();
}

TEST_F(WebRemotePages, NetworkStatusIsShownAndRefreshed)
{
    m_Server->SetPage("/filteredlist.xml", Network("online"));
    ASSERT_TRUE(Driver().Navigate(m_Server->Url("/"))) << Driver().GetError();
    ClickCss("#kinds button[data-kind=\"network\"]");
    ASSERT_TRUE(WaitForTarget("/filteredlist.xml?filter=GenericDescription%3D%3DNetwork%20Item"))
        << Targets();
    ASSERT_TRUE(WaitForList("online")) << ListText();
    // The attribute came as "Network%20Item"; the page keeps it unescaped in the entry.
    EXPECT_EQ(Driver().ExecuteScript("return document.querySelector('#list li').getAttribute('data-type');"),
              "Network Item");
    // The list is read again by itself: a node that went away shows so.
    m_Server->SetPage("/filteredlist.xml", Network("lost"));
    // Nothing is clicked or loaded again, so the change can come only from the page's own refresh,
    // which has to happen within the 30 seconds of the wait.
    EXPECT_TRUE(WaitForList("lost")) << ListText();
    // The status also serves as a class name, which lets the style sheet tell a lost node from one
    // online.
    EXPECT_EQ(Driver().ExecuteScript("return document.querySelector('#list li .status').className;"),
              "status lost");
    ExpectNoConsoleErrors();
    EXPECT_TRUE(Driver().SaveScreenshot((luArtifactDir() + "/WebRemotePages-network.png").utf8_string()));
}
} // namespace
