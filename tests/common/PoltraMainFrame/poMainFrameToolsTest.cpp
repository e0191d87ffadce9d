// The user tools of a show opened by the main window: read from the file's
// "Tools" section, saved again as read, and a node-configuration tool
// loading its partial file through the window.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/Program/poLog.h"
#include "common/Views/poToolBar.h"
#include "common/WebServer/poWebServerController.h"
#include "common/Views/poToolWizard.h"
#include "Library/Wizard/luWizardPageChoice.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "tests/support/luFileBytes.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luWizardSteps.h"

#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <chrono>
#include <future>
#include <string>

namespace
{
// These tests put tools into a main window's show and check what follows in the object pool, on
// the tool bar, in the log and in the prompts. Most write a small XML show to a file, open it
// through the frame, then read the tools back from the global pool and the labels from the bar.
// Opening a show replaces the tools of the one before, so the helpers read the current state at
// each call and a kept list has to be fetched again afterwards. One test reaches a tool over HTTP,
// another creates tools through the wizard.
class MainFrameTools : public poMainFrameFixture
{
protected:
    // The labels of the tool bar's buttons, in order.
    std::vector<wxString> Buttons() const
    {
        // Labels come from the bar's own entries, not from the button windows, so an entry counts
        // even before its window is created.
        std::vector<wxString> labels;
        poToolBar* bar = m_Frame->GetPoltraToolBar();
        for (size_t i = 0; i < bar->GetToolCount(); ++i)
            labels.push_back(bar->GetTool(i).m_Label);
        return labels;
    }

    // Builds a show with only a "Tools" section. IDs count up from 1 in the order of the names, so
    // {"Stage A", "Stage B"} get 1 and 2. The names are pasted in unescaped and must hold no XML
    // special characters.
    static std::string ShowWithTools(const std::vector<std::string>& names)
    {
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Poltra version=\"4.0\">\n  <Tools>\n";
        unsigned id = 1;
        for (const std::string& name : names)
            text += "    <Tool><Generic ID=\"" + std::to_string(id++) + "\" Name=\"" + name +
                    "\" Tool_Type=\"3\"/></Tool>\n";
        return text + "  </Tools>\n</Poltra>\n";
    }

    // Picks the tools out of the mixed pool by dynamic type and keeps the pool's order, which the
    // tests rely on when they index the result or take its last entry.
    std::vector<poToolObject*> Tools() const
    {
        std::vector<poToolObject*> tools;
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (poToolObject* tool = dynamic_cast<poToolObject*>(object))
                tools.push_back(tool);
        }
        return tools;
    }
};
} // namespace

TEST_F(MainFrameTools, OpeningAShowGivesItsTools)
{
    // The IDs start at 4 and the fixture IDs run 7, 3, so renumbering or sorting on reading would
    // show up below. Missing.pqm is never written.
    luFileBytes::Write(File("Tools.pqm"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Poltra version=\"4.0\">\n"
                       "  <Tools>\n"
                       "    <Tool>\n"
                       "      <Generic ID=\"4\" Name=\"Stage B\" Description=\"Tool\" Confirmation=\"False\" "
                       "Tool_Type=\"4\"/>\n"
                       "      <SwitchTool Partial_File=\"" +
                           std::string(File("Missing.pqm").utf8_str()) +
                           "\"/>\n"
                           "    </Tool>\n"
                           "    <Tool>\n"
                           "      <Generic ID=\"5\" Name=\"Spots\" Tool_Type=\"0\"/>\n"
                           "      <FixtureTool Select_Type=\"3\"/>\n"
                           "      <FixtureIDs><Fixture ID=\"7\"/><Fixture ID=\"3\"/></FixtureIDs>\n"
                           "    </Tool>\n"
                           "  </Tools>\n"
                           "</Poltra>\n");
    ASSERT_TRUE(m_Frame->OpenFile(File("Tools.pqm")));
    std::vector<poToolObject*> tools = Tools();
    ASSERT_EQ(2u, tools.size());
    EXPECT_EQ(4u, tools[0]->GetToolId());
    EXPECT_EQ("Stage B", tools[0]->GetName());
    EXPECT_EQ(std::vector<int>({7, 3}), tools[1]->m_FixtureIDs);

    // The switch tool asks the window to load its partial file, which is
    // missing: the window says so, the show stays, and the tool did not
    // run.
    m_Prompt.ClearQuestions();
    EXPECT_FALSE(tools[0]->Execute(nullptr));
    EXPECT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_EQ(2u, Tools().size());

    // Saved and opened again: the same tools.
    ASSERT_TRUE(m_Frame->SaveFile(File("Again.pqm")));
    // Opening replaces the pool's tools, so the pointers fetched before are not used past this
    // line.
    ASSERT_TRUE(m_Frame->OpenFile(File("Again.pqm")));
    tools = Tools();
    ASSERT_EQ(2u, tools.size());
    EXPECT_EQ(ToolTypeSwitchNodeConfig, tools[0]->m_ToolType.GetValueAsInt());
    EXPECT_EQ(std::vector<int>({7, 3}), tools[1]->m_FixtureIDs);
}

namespace
{
// Write callback for libcurl, which may deliver a body in several pieces without a terminating
// zero: each piece is appended by its length. Returning anything but the full byte count would
// make curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// A phone's request on a connection of its own: status and body, status 0
// when there was no answer within 20 s.
std::pair<long, std::string> Fetch(uint16_t port, const std::string& target)
{
    std::pair<long, std::string> reply(0, std::string());
    CURL* curl = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + target;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Fetch runs on a worker thread, where curl must not use signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.second);
    // The status is stored only after a complete transfer. On a timeout or a refused connection it
    // keeps its initial 0, which no HTTP answer has.
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.first);
    curl_easy_cleanup(curl);
    return reply;
}
} // namespace

TEST_F(MainFrameTools, AToolRunFromAPhoneOpensNoBoxAndIsAnsweredWhyItDidNotRun)
{
    // A node-configuration tool whose partial file is missing, run from the
    // web remote three times over real HTTP while the window's loop runs.
    luFileBytes::Write(File("Tools.pqm"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Poltra version=\"4.0\">\n  <Tools>\n"
                       "    <Tool>\n      <Generic ID=\"4\" Name=\"Stage B\" Tool_Type=\"4\"/>\n"
                       "      <SwitchTool Partial_File=\"" +
                           std::string(File("Missing.pqm").utf8_str()) +
                           "\"/>\n    </Tool>\n  </Tools>\n</Poltra>\n");
    ASSERT_TRUE(m_Frame->OpenFile(File("Tools.pqm")));
    // Log and prompt are emptied after the show is opened, so the counts at the end cover the
    // three requests alone.
    g_Log->Clear();
    m_Prompt.ClearQuestions();
    const uint16_t port = m_Frame->GetWebServerController().GetWebServer().GetPort();
    ASSERT_NE(0, port);
    for (int i = 0; i < 3; ++i)
    {
        // Fetch blocks until it is answered, while this thread has to keep the event loop running,
        // hence the separate thread. The async policy matters: a deferred call would never report
        // ready to the poll below.
        std::future<std::pair<long, std::string>> reply = std::async(
            std::launch::async, [port] { return Fetch(port, "/command.xml?object_type=Tool&object_id=4"); });
        // The zero wait only polls, so the loop is not held up. The limit of 30 s exceeds Fetch's
        // 20 s, so a request without an answer comes back as status 0 and fails the check on the
        // status.
        ASSERT_TRUE(luRunEventLoopUntil(
            [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
        const std::pair<long, std::string> answer = reply.get();
        // The HTTP exchange itself succeeds although the tool did not run; the reason is in the
        // body's error element.
        EXPECT_EQ(200, answer.first);
        EXPECT_NE(std::string::npos,
                  answer.second.find("<error>" + std::string(File("Missing.pqm").utf8_str())))
            << answer.second;
    }
    EXPECT_EQ(0u, m_Prompt.GetQuestions().size()) << "a box opened for a request from the network";
    // One entry for each request: repeated identical failures are not merged.
    ASSERT_EQ(3u, g_Log->GetCount());
    for (const poLog::Entry& entry : g_Log->GetEntries())
    {
        EXPECT_TRUE(entry.m_Message.StartsWith("Webserver Tool Not Run: " + File("Missing.pqm")))
            << entry.m_Message;
        EXPECT_EQ("Stage B", entry.m_SenderName);
    }
}

TEST_F(MainFrameTools, EachToolReadGetsAButtonAndTheNextShowReplacesThem)
{
    // Taken before any show is opened, as the base to which each case adds its tools.
    const std::vector<wxString> builtIn = Buttons();
    ASSERT_EQ(8u, builtIn.size());
    luFileBytes::Write(File("Two.pqm"), ShowWithTools({"Stage A", "Stage B"}));
    luFileBytes::Write(File("One.pqm"), ShowWithTools({"House"}));
    struct Case
    {
        const char* file;
        std::vector<wxString> tools;
    };
    // Going from two tools to one and back to two reveals buttons left over from the show before,
    // as well as missing ones.
    const Case kCases[] = {
        {"Two.pqm", {"Stage A", "Stage B"}},
        {"One.pqm", {"House"}},
        {"Two.pqm", {"Stage A", "Stage B"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(m_Frame->OpenFile(File(c.file)));
        std::vector<wxString> expected = builtIn;
        expected.insert(expected.end(), c.tools.begin(), c.tools.end());
        // Compares the whole list, so order counts too: 8 built-in labels, then the show's, making
        // 10, 9 and 10 in the three cases.
        EXPECT_EQ(expected, Buttons());
    }
    // A new show has none.
    ASSERT_TRUE(m_Frame->OpenFile(wxEmptyString));
    EXPECT_EQ(builtIn, Buttons());
}

TEST_F(MainFrameTools, UpdateNetworkItemsShowsItsStateInTheCaptionColour)
{
    poToolBar* bar = m_Frame->GetPoltraToolBar();
    // Gives the bar's entries their windows, which the checks below dereference.
    bar->Rebuild();
    poToolButton* update = bar->FindTool(poID_UPDATE_NETWORK_ITEMS);
    ASSERT_NE(nullptr, update);
    ASSERT_NE(nullptr, update->m_Button);
    EXPECT_FALSE(update->m_Button->IsEnabled());
    // Green goes with the disabled state and red with the enabled one, so the caption has to
    // change together with EnableTool.
    EXPECT_EQ(wxColour(0, 180, 0), update->m_Text->GetForegroundColour());
    bar->EnableTool(poID_UPDATE_NETWORK_ITEMS, true);
    EXPECT_TRUE(update->m_Button->IsEnabled());
    EXPECT_EQ(wxColour(180, 0, 0), update->m_Text->GetForegroundColour());
}

TEST_F(MainFrameTools, AddToolMakesAButtonThatRunsTheTool)
{
    // Fixtures 1, 2, 3 and a group of 1 and 3.
    for (unsigned id : {1u, 2u, 3u})
    {
        poFixture* fixture = new poFixture;
        fixture->SetFixtureId(id);
        g_Pool->Add(fixture, true);
    }
    // Fixture 2 stays outside the group, so a tool that selected every fixture would fail the
    // check at the end.
    poGroup* group = new poGroup("Sides", {1, 3});
    group->SetGroupId(5);
    g_Pool->Add(group, true);

    struct Case
    {
        const char* what;
        bool fromButton;
    };
    const Case kCases[] = {{"Edit menu", false}, {"tool-bar button", true}};
    poToolBar* bar = m_Frame->GetPoltraToolBar();
    bar->Rebuild();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // Set up before the command is sent, because the wizard is modal: sending returns only
        // after it has closed, and the script has to run inside that time.
        luModalWizardScript driver(
            [](luWizard& wizard) { return dynamic_cast<poToolWizard*>(&wizard) != nullptr; },
            [](luWizard& wizard)
            {
                auto* type = luWizardSteps::Shown<luWizardPageRadio>(wizard);
                if (type)
                    luWizardSteps::Select(type, ToolTypeGroupSelect);
                luPressWizardButton(wizard, wxID_FORWARD);
                // The group is not chosen by the script: the only one in the pool is expected to
                // be preselected, shown as ID and name.
                auto* groups = luWizardSteps::Shown<luWizardPageChoice>(wizard);
                if (groups)
                    EXPECT_EQ("5: Sides", groups->GetChoice()->GetStringSelection());
                // Passes over any pages in between, so the script does not depend on their number.
                // The name page is left with the name the wizard proposes.
                while (luCurrentWizardPage(wizard)->GetPageId() != poToolWizard::NamePageId)
                    luPressWizardButton(wizard, wxID_FORWARD);
                luPressWizardButton(wizard, wxID_FORWARD); // Finish
            });
        if (c.fromButton)
            luSendControlEvent(bar->FindTool(poID_ADD_TOOL)->m_Button, wxEVT_BUTTON);
        else
        {
            wxCommandEvent command(wxEVT_MENU, poID_ADD_TOOL);
            m_Frame->GetEventHandler()->ProcessEvent(command);
        }
        EXPECT_TRUE(driver.Ran());
        ASSERT_FALSE(Tools().empty());
        // The newest tool is last in the pool; in the second round the first round's tool comes
        // before it.
        poToolObject* tool = Tools().back();
        EXPECT_EQ("Select 5: Sides", tool->GetName());
        EXPECT_EQ(5u, tool->m_SelectNr.GetValue());
        // Looked up by object, since both rounds produce the same label.
        poToolButton* button = bar->FindToolObject(tool);
        ASSERT_NE(nullptr, button);
        EXPECT_EQ("Select 5: Sides", button->m_Label);

        // Within a second of the main timer the button is there; its click
        // selects the group's fixtures.
        bar->UpdateIfDirty();
        ASSERT_NE(nullptr, button->m_Button);
        // Clears what the first round selected, which would otherwise satisfy the second round's
        // check without a working button.
        g_Pool->DeselectAll(true);
        luSendControlEvent(button->m_Button, wxEVT_BUTTON);
        std::vector<unsigned> selected;
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (poFixture* fixture = dynamic_cast<poFixture*>(object))
            {
                if (fixture->IsSelected())
                    selected.push_back(fixture->GetFixtureId());
            }
        }
        EXPECT_EQ((std::vector<unsigned>{1, 3}), selected);
    }
    // Two tools, two IDs.
    ASSERT_EQ(2u, Tools().size());
    EXPECT_EQ(1u, Tools()[0]->GetToolId());
    EXPECT_EQ(2u, Tools()[1]->GetToolId());
    // Lets pending events run before the window is captured.
    luProcessPendingEvents();
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, luArtifactDir() + "/main-window-user-tools.png"));
}

TEST_F(MainFrameTools, ImportedToolsGetButtonsAfterTheShowsOwn)
{
    // "Own" and "Guest" are both written with ID 1, which sets up the clash checked at the end.
    luFileBytes::Write(File("Own.pqm"), ShowWithTools({"Own"}));
    ASSERT_TRUE(m_Frame->OpenFile(File("Own.pqm")));
    // What Import Show File does with the chosen "Tools" section.
    const std::string imported = ShowWithTools({"Guest"});
    wxXmlDocument document;
    ASSERT_EQ(poShowFile::LOAD_OK, poShowFile::Parse(imported.data(), imported.size(), false, &document));
    // Sections for which the callback returns null get no reader. Unlike OpenFile, this adds to
    // the open show and leaves its tools in place.
    poShowFile::ReadSections(document.GetRoot(), [](const wxString& section)
                             { return section == "Tools" ? poShowFile::FindReader(section) : nullptr; });
    const std::vector<wxString> buttons = Buttons();
    // 8 built-in buttons, one of the show and one imported, so the two tools sit at indexes 8 and
    // 9.
    ASSERT_EQ(10u, buttons.size());
    EXPECT_EQ("Own", buttons[8]);
    EXPECT_EQ("Guest", buttons[9]);
    // The guest's ID 1 was taken: it moved to the next free one.
    ASSERT_EQ(2u, Tools().size());
    EXPECT_EQ(2u, Tools()[1]->GetToolId());
}
