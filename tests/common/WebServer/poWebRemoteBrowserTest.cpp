// The web remote in headless Chromium against the real web server and its
// controller over a small show: what a user on a phone sees and what the
// taps do to the show.
#include "common/Program/poGlobals.h"
#include "common/WebServer/poWebServerController.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"

#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWebDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Generous: a loaded machine starts pages slowly; a pass takes far less.
constexpr int kWaitMilliseconds = 30000;

struct WebRemoteInBrowser : poShowContentFixture
{
    static void SetUpTestSuite() { s_Driver = new luWebDriver(390, 844); }
    static void TearDownTestSuite()
    {
        delete s_Driver;
        s_Driver = nullptr;
    }

    WebRemoteInBrowser() : m_Controller(nullptr, 6006, luWebServer::kAnyPort)
    {
        m_Spot = AddFixture("Spot", "Basic", 12, "s1.1");
        m_Spot->SetName("Spot 1");
        SetNote(m_Spot, "stage left");
        m_Hostile = AddFixture("Trio", "Plain", 3);
        m_Hostile->SetName("<img src=x onerror=alert(1)>");
        m_Wash = AddFixture("Spot", "Basic", 4, "s1.20");
        m_Wash->SetName("Spot 2");
        AddGroup(5, {4, 12}, "Front Wash");

        m_Tool = AddReleaseTool(1, "Black Out", 12);
    }

    void SetUp() override
    {
        // The show is open and talking (a main frame closed earlier in
        // this process leaves communication paused).
        g_CommunicationPaused = false;
        ASSERT_TRUE(s_Driver->IsReady()) << s_Driver->GetError();
        ASSERT_TRUE(m_Controller.IsListening());
        s_Driver->TakeBrowserLog();
    }

    // The browser leaves the page before the show goes, so that nothing
    // asks for it any more.
    void TearDown() override { s_Driver->Navigate("about:blank"); }

    luWebDriver& Driver() { return *s_Driver; }

    // The show's pages are built on this thread: every wait runs the loop.
    static bool Until(const std::function<bool()>& condition)
    {
        return luRunEventLoopUntil(condition, kWaitMilliseconds);
    }

    void Open()
    {
        const std::string url =
            "http://127.0.0.1:" + std::to_string(m_Controller.GetWebServer().GetPort()) + "/";
        ASSERT_TRUE(Driver().Navigate(url)) << Driver().GetError();
    }

    std::string ListText()
    {
        return Driver().ExecuteScript("return Array.from(document.querySelectorAll('#list li'))"
                                      ".map(function (e) { return e.textContent; }).join('\\n');");
    }

    std::string Script(const std::string& script) { return Driver().ExecuteScript(script); }

    void ClickCss(const std::string& css)
    {
        luWebDriver::ClickResult result = luWebDriver::kNotYet;
        ASSERT_TRUE(Until(
            [&]
            {
                result = Driver().ClickShown(css);
                return result != luWebDriver::kNotYet;
            }))
            << css;
        ASSERT_EQ(luWebDriver::kClicked, result) << Driver().GetError();
    }

    // Errors on the browser's console; the one allowed message part, when
    // given, is a known answer the page expects.
    void ExpectNoConsoleErrors(const std::string& allowed = std::string())
    {
        for (const luWebDriver::LogEntry& entry : Driver().TakeBrowserLog())
        {
            if (entry.m_Level == "SEVERE" && !allowed.empty() &&
                entry.m_Message.find(allowed) != std::string::npos)
                continue;
            EXPECT_NE(entry.m_Level, "SEVERE") << entry.m_Message;
        }
    }

    std::vector<int> ActiveLayers() const
    {
        return {m_Spot->GetParameterAt(0)->GetActiveLayers(), m_Hostile->GetParameterAt(0)->GetActiveLayers(),
                m_Wash->GetParameterAt(0)->GetActiveLayers()};
    }
    void LevelsUp()
    {
        for (poFixture* fixture : {m_Spot, m_Hostile, m_Wash})
            fixture->GetParameterAt(0)->SetLevel(200, 0);
    }

    static luWebDriver* s_Driver;
    poWebServerController m_Controller;
    poFixture* m_Spot;
    poFixture* m_Hostile;
    poFixture* m_Wash;
    poToolObject* m_Tool;
};

luWebDriver* WebRemoteInBrowser::s_Driver = nullptr;

TEST_F(WebRemoteInBrowser, ListsTheShowWithoutConsoleErrorsAndMarkupInANameStaysText)
{
    Open();
    const std::string expected = "12. Spot 1 (stage left)\n3. <img src=x onerror=alert(1)>\n4. Spot 2";
    EXPECT_TRUE(Until([&] { return ListText() == expected; })) << ListText();
    EXPECT_EQ("0", Script("return document.querySelectorAll('img').length;"));
    EXPECT_EQ("true", Script("return document.body.innerHTML.indexOf('<img') < 0;"));
    ExpectNoConsoleErrors();
    EXPECT_TRUE(Driver().SaveScreenshot((luArtifactDir() + "/WebRemoteInBrowser-fixtures.png").utf8_string()))
        << Driver().GetError();

    ClickCss("#kinds button[data-kind=\"groups\"]");
    EXPECT_TRUE(Until([&] { return ListText() == "5. Front Wash"; })) << ListText();
    ExpectNoConsoleErrors();
}

TEST_F(WebRemoteInBrowser, ReleaseOnAGroupReleasesItsFixtures)
{
    LevelsUp();
    Open();
    ClickCss("#kinds button[data-kind=\"groups\"]");
    ClickCss("#list li[data-type=\"Group\"][data-id=\"5\"]");
    // The group's first fixture's macros are offered.
    EXPECT_TRUE(
        Until([&] { return Script("return document.querySelectorAll('#macros button').length;") == "5"; }));
    ClickCss("#release");
    EXPECT_TRUE(Until(
        [&] {
            return ActiveLayers() == std::vector<int>{0, LayerControl, 0};
        }))
        << "12 and 4 released, 3 kept";
    EXPECT_TRUE(Until(
        [&]
        {
            return Script("return document.getElementById('status').textContent;").find("Release") !=
                   std::string::npos;
        }));
    ExpectNoConsoleErrors();
    EXPECT_TRUE(Driver().SaveScreenshot((luArtifactDir() + "/WebRemoteInBrowser-group.png").utf8_string()));
}

TEST_F(WebRemoteInBrowser, ToolButtonRunsTheTool)
{
    LevelsUp();
    luScriptedPrompt prompt;
    Open();
    ClickCss("#kinds button[data-kind=\"tools\"]");
    EXPECT_TRUE(Until([&] { return ListText() == "1. Black OutRun"; })) << ListText();
    ClickCss("#list li[data-type=\"Tool\"] button.run-tool");
    EXPECT_TRUE(Until(
        [&] {
            return ActiveLayers() == std::vector<int>{0, LayerControl, LayerControl};
        }))
        << "the tool released fixture 12";
    ExpectNoConsoleErrors();
}

TEST_F(WebRemoteInBrowser, WrittenNoteAppearsInTheFixturesNote)
{
    Open();
    ClickCss("#list li[data-type=\"Fixture\"][data-id=\"12\"]");
    ASSERT_TRUE(
        Until([&] { return Script("return document.getElementById('noteText').value;") == "stage left"; }));
    const std::string text = Driver().FindElement("#noteText");
    ASSERT_TRUE(Driver().Clear(text)) << Driver().GetError();
    ASSERT_TRUE(Driver().SendKeys(text, "gel R02 & <b>")) << Driver().GetError();
    ClickCss("#noteSave");
    EXPECT_TRUE(Until([&] { return m_Spot->GetValueString("GenericNote") == "gel R02 & <b>"; }))
        << m_Spot->GetValueString("GenericNote");
    // Read back from the show and shown as text.
    EXPECT_TRUE(Until(
        [&]
        { return Script("return document.getElementById('noteCurrent').textContent;") == "gel R02 & <b>"; }));
    EXPECT_EQ("0", Script("return document.querySelectorAll('#noteCurrent *').length;"));
    // The write is answered with the stored note: nothing on the console.
    ExpectNoConsoleErrors();
}
} // namespace
