// The tool wizard: the names it proposes, the pages each kind of tool walks,
// what a finished wizard writes into the tool, and an edit that is
// cancelled leaving the tool exactly as it was.
#include "common/Views/poToolWizard.h"

#include "Library/Wizard/luWizardPageBitmap.h"
#include "Library/Wizard/luWizardPageCheckListBox.h"
#include "Library/Wizard/luWizardPageChoice.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luWizardSteps.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sstream.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// The tests use the wizard in two ways: some set its public answer fields and call MakeToolName,
// CreatePage or BuildTool directly, others run it through Drive and press its buttons. In either
// case BuildTool is the step that carries the answers into the tool.
struct ToolWizard : poShowContentFixture, luWizardSteps
{
    // The tool's element as the show file writes it.
    static wxString Xml(poToolObject* tool)
    {
        // Two such strings compare everything that SaveToXml writes, without naming the properties
        // one by one. The document owns the root once it is set, and frees it.
        wxXmlDocument document;
        wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Tools");
        document.SetRoot(root);
        tool->SaveToXml(root);
        wxStringOutputStream out;
        document.Save(out, wxXML_NO_INDENTATION);
        return out.GetString();
    }

    // The tool goes into the pool, so its id counts as taken, and it stays there until a test
    // removes it.
    poToolObject* AddTool(unsigned id)
    {
        poToolObject* tool = new poToolObject;
        tool->SetToolId(id);
        EXPECT_TRUE(m_Pool.Add(tool, true));
        return tool;
    }

    // Runs the wizard through the script; fails when the script leaves it
    // open.
    static void Drive(poToolWizard& wizard, const std::function<void()>& script)
    {
        // On a normal run the wizard has closed when luRunWizardScript returns, so callers may
        // read the return code and their captured answers right after Drive.
        bool timedOut = false;
        luRunWizardScript(wizard, script, 20000, &timedOut);
        EXPECT_FALSE(timedOut);
    }
};
} // namespace

TEST_F(ToolWizard, TheProposedNamesFollowTheChoices)
{
    struct Case
    {
        int toolType;
        int selectType;
        // A row has one action and one entry for all kinds of tool; they are copied into every
        // field that may hold them, and the tool type decides how the name is made from them.
        int action; // fixture, universe or scene action
        const char* entry;
        const char* macro;
        const char* expected;
    };
    // The entry text is cut in different ways: a group tool drops the number, a fixture tool keeps
    // only the number, as "#12", a scene or group select takes the text whole, and a switch takes
    // the file name without folder and extension.
    const Case kCases[] = {
        {ToolTypeFixture, SelectTypeAll, FixtureActionRelease, "", "", "All Release"},
        {ToolTypeFixture, SelectTypeGroup, FixtureActionDefault, "3: Front Wash", "", "Front Wash Default"},
        {ToolTypeFixture, SelectTypeFixture, FixtureActionMacro, "12: Spot", "Lamp On", "#12 Lamp On"},
        {ToolTypeFixture, SelectTypeCustom, FixtureActionLock, "", "", "Custom Lock"},
        {ToolTypeFixture, SelectTypeLive, FixtureActionReleaseFadeOut, "", "",
         "Live Selected Release Fade Out"},
        {ToolTypeScene, 0, SceneActionPlay, "4: Finale", "", "Play Scene 4: Finale"},
        {ToolTypeScene, 0, SceneActionRelease, "4: Finale", "", "Release Scene 4: Finale"},
        {ToolTypeGroupSelect, 0, 0, "3: Front Wash", "", "Select 3: Front Wash"},
        {ToolTypeUniverse, 0, UniverseActionControl, "Stage", "", "Control Stage"},
        {ToolTypeSwitchNodeConfig, 0, 0, "/shows/Night Set.pqm", "", "Switch To Night Set"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.expected);
        poToolWizard wizard(nullptr);
        wizard.m_ToolType = c.toolType;
        wizard.m_SelectType = c.selectType;
        wizard.m_FixtureAction = c.action;
        wizard.m_SceneAction = c.action;
        wizard.m_UniverseAction = c.action;
        wizard.m_GroupOrFixture = c.entry;
        wizard.m_SceneText = c.entry;
        wizard.m_UniverseName = c.entry;
        wizard.m_PartialFile = c.entry;
        wizard.m_MacroName = c.macro;
        EXPECT_EQ(c.expected, wizard.MakeToolName());
    }
}

TEST_F(ToolWizard, ASceneFadeShowsInWholeSecondsAndComesBackInMilliseconds)
{
    // Next is disabled on an empty choice page, so the scene must be in the show for the wizard to
    // get past it.
    AddScene(4, "Finale");
    poToolObject* tool = AddTool(1);
    tool->m_ToolType.SetValue(ToolTypeScene);
    tool->m_SceneAction.SetValue(SceneActionPlay);
    tool->m_SceneId.SetValue(4);
    // 7500 ms is shown as 7 whole seconds, and Finish with the field untouched brings back 7 *
    // 1000 = 7000; the half second is dropped.
    tool->m_FadeTime.SetValue(7500);
    poToolWizard wizard(nullptr, tool);
    int shown = -1;
    wxString scene;
    Drive(wizard,
          [&]
          {
              luPressWizardButton(wizard, wxID_FORWARD); // type
              luPressWizardButton(wizard, wxID_FORWARD); // action
              auto* choice = Shown<luWizardPageChoice>(wizard);
              if (choice)
                  scene = choice->GetChoice()->GetStringSelection();
              luPressWizardButton(wizard, wxID_FORWARD);
              auto* spin = Shown<luWizardPageSpinCtrl>(wizard);
              if (spin)
                  shown = spin->GetSpinCtrl()->GetValue();
              while (luCurrentWizardPage(wizard)->GetPageId() != poToolWizard::NamePageId)
                  luPressWizardButton(wizard, wxID_FORWARD);
              luPressWizardButton(wizard, wxID_FORWARD); // Finish
          });
    EXPECT_EQ("4: Finale", scene);
    EXPECT_EQ(7, shown);
    ASSERT_EQ(wxID_OK, wizard.GetReturnCode());
    // Given a tool to edit, BuildTool fills in that very object and returns it; without one it
    // makes a new one.
    EXPECT_EQ(tool, wizard.BuildTool());
    EXPECT_EQ(7000u, tool->m_FadeTime.GetValue());
    EXPECT_EQ(4u, tool->m_SceneId.GetValue());
}

TEST_F(ToolWizard, ACancelledEditLeavesTheToolAsItWas)
{
    // The universe gives the choice page on the way an entry, without which Next would be
    // disabled; the group is the one that the tool's selection number 3 names.
    AddGroup(3, {1}, "Front Wash");
    AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    struct Case
    {
        const char* what;
        int toolType;
    };
    const Case kCases[] = {
        {"fixture tool", ToolTypeFixture},
        {"universe tool", ToolTypeUniverse},
        {"group select tool", ToolTypeGroupSelect},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        poToolObject* tool = AddTool(1);
        tool->SetName("Keep Me");
        tool->m_ToolType.SetValue(c.toolType);
        tool->m_SelectType.SetValue(SelectTypeGroup);
        tool->m_SelectNr.SetValue(3);
        tool->m_FixtureAction.SetValue(FixtureActionLock);
        tool->m_UniverseControlString.SetValue("1 @ 50");
        // The show has only universe 1, so a wizard that wrote its choice into the tool early
        // would change this 9 and be seen in the XML.
        tool->m_UniverseId.SetValue(9);
        tool->m_Bitmap.SetValue(6);
        tool->m_Confirmation.SetValue(true);
        // Taken before the wizard is made, so that a change by its constructor would show as well.
        const wxString before = Xml(tool);
        poToolWizard wizard(nullptr, tool);
        Drive(wizard,
              [&]
              {
                  // Another type, another action, every page to the name.
                  Select(Shown<luWizardPageRadio>(wizard), ToolTypeUniverse);
                  luPressWizardButton(wizard, wxID_FORWARD);
                  luPressWizardButton(wizard, wxID_FORWARD);
                  // The second Next passed the universe choice as it stood; this is the action
                  // page, and Control is chosen because it is the action that leads on to a text
                  // page.
                  Select(Shown<luWizardPageRadio>(wizard), UniverseActionControl);
                  luPressWizardButton(wizard, wxID_FORWARD);
                  Type(Shown<luWizardPageTextCtrl>(wizard), "2 @ 100");
                  while (luCurrentWizardPage(wizard)->GetPageId() != poToolWizard::NamePageId)
                      luPressWizardButton(wizard, wxID_FORWARD);
                  Type(Shown<luWizardPageTextCtrl>(wizard), "Changed");
                  // Cancelled on the last page, when all the answers are given and only Finish is
                  // left.
                  luPressWizardButton(wizard, wxID_CANCEL);
              });
        EXPECT_NE(wxID_OK, wizard.GetReturnCode());
        EXPECT_EQ(before, Xml(tool));
        // Frees id 1 for the next row's tool.
        m_Pool.Remove(tool, false, true, true);
    }
}

TEST_F(ToolWizard, EditingAUniverseToolStartsOnItsOwnUniverse)
{
    poUniverse* first = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    poUniverse* second = AddUniverse(poUNIVERSE_TYPE_ARTNET, 2);
    first->SetName("Stage");
    second->SetName("Hall");
    poToolObject* tool = AddTool(1);
    tool->m_ToolType.SetValue(ToolTypeUniverse);
    // The tool has the second universe, so a list that merely opened on its first entry would show
    // "Stage" and fail.
    tool->m_UniverseId.SetValue(2);
    tool->m_UniverseType.SetValue(poUNIVERSE_TYPE_ARTNET);
    poToolWizard wizard(nullptr, tool);
    wxString shown;
    Drive(wizard,
          [&]
          {
              luPressWizardButton(wizard, wxID_FORWARD);
              auto* universe = Shown<luWizardPageChoice>(wizard);
              if (universe)
                  shown = universe->GetChoice()->GetStringSelection();
              while (luCurrentWizardPage(wizard)->GetPageId() != poToolWizard::NamePageId)
                  luPressWizardButton(wizard, wxID_FORWARD);
              luPressWizardButton(wizard, wxID_FORWARD); // Finish
          });
    EXPECT_EQ("Hall", shown);
    ASSERT_EQ(wxID_OK, wizard.GetReturnCode());
    // Nothing was altered on the way, so the id and the type have to come back from the entry that
    // was preselected.
    wizard.BuildTool();
    EXPECT_EQ(2u, tool->m_UniverseId.GetValue());
    EXPECT_EQ(poUNIVERSE_TYPE_ARTNET, tool->m_UniverseType.GetValue());
}

TEST_F(ToolWizard, EachKindOfToolWalksItsPages)
{
    AddGroup(3, {1}, "Front Wash");
    AddScene(4, "Finale");
    AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    struct Case
    {
        const char* what;
        int toolType;
        int selectType;
        int action;
        std::vector<int> pages;
    };
    // Each row starts at 6001 and ends with 6017, 6018 and 6019; the answers decide what lies
    // between. Choosing a group adds 6007, a macro adds 6010 and 6011, and universe control adds
    // 6004, which universe release goes without.
    const Case kCases[] = {
        {"all fixtures",
         ToolTypeFixture,
         SelectTypeAll,
         FixtureActionRelease,
         {6001, 6006, 6008, 6017, 6018, 6019}},
        {"a group's macro",
         ToolTypeFixture,
         SelectTypeGroup,
         FixtureActionMacro,
         {6001, 6006, 6007, 6008, 6010, 6011, 6017, 6018, 6019}},
        {"universe control",
         ToolTypeUniverse,
         0,
         UniverseActionControl,
         {6001, 6002, 6003, 6004, 6017, 6018, 6019}},
        {"universe release",
         ToolTypeUniverse,
         0,
         UniverseActionRelease,
         {6001, 6002, 6003, 6017, 6018, 6019}},
        {"scene", ToolTypeScene, 0, SceneActionPlay, {6001, 6012, 6013, 6014, 6017, 6018, 6019}},
        {"group select", ToolTypeGroupSelect, 0, 0, {6001, 6015, 6017, 6018, 6019}},
        {"switch", ToolTypeSwitchNodeConfig, 0, 0, {6001, 6016, 6017, 6018, 6019}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        poToolWizard wizard(nullptr);
        wizard.m_ToolType = c.toolType;
        wizard.m_SelectType = c.selectType;
        wizard.m_FixtureAction = c.action;
        wizard.m_UniverseAction = c.action;
        wizard.m_SceneAction = c.action;
        // Builds the chain from the answers set above without opening the wizard. The pointer is
        // declared after the wizard, so the first page is deleted before the wizard is.
        std::unique_ptr<luWizardPage> first(wizard.CreatePage(luWizard::StartId, nullptr));
        EXPECT_EQ(c.pages, luWizardChainIds(first.get()));
        // "Use default fade time" only for fixture tools that release or
        // set the default.
        auto* options =
            dynamic_cast<luWizardPageCheckListBox*>(Page(first.get(), poToolWizard::OptionsPageId));
        ASSERT_NE(nullptr, options);
        // The tool type has to be tested too, since action is a plain number that means something
        // else for each kind, and the group select and switch rows pass 0. The comparison needs
        // Release and Default to be the lowest fixture actions. One entry is there for every kind.
        const bool fade = c.toolType == ToolTypeFixture && c.action <= FixtureActionDefault;
        EXPECT_EQ(fade ? 2u : 1u, options->GetCheckListBox()->GetCount());
    }
}

TEST_F(ToolWizard, ANewToolTakesTheNextFreeId)
{
    // 1 and 3 are taken, so the gap at 2 is filled; the highest plus one would be 4.
    AddTool(1);
    AddTool(3);
    poToolWizard wizard(nullptr);
    Drive(wizard,
          [&]
          {
              while (luCurrentWizardPage(wizard)->GetPageId() != poToolWizard::NamePageId)
                  luPressWizardButton(wizard, wxID_FORWARD);
              luPressWizardButton(wizard, wxID_FORWARD); // Finish
          });
    ASSERT_EQ(wxID_OK, wizard.GetReturnCode());
    // With no tool to edit, BuildTool returns a new object outside the pool that the caller owns,
    // hence the unique_ptr.
    std::unique_ptr<poToolObject> tool(wizard.BuildTool());
    EXPECT_EQ(2u, tool->GetToolId());
    EXPECT_EQ("All Release", tool->GetName());
    EXPECT_FALSE(m_Pool.Contains(tool.get()));
}

TEST_F(ToolWizard, CurrentSelectedFixturesCapturesTheSelectionOnlyWhenTheToolHasNone)
{
    std::vector<poFixture*> spots = AddSpots({3, 1, 2});
    // Fixtures 3 and 2 are selected and 1 is left out. The captured list reads 3, 2, so it is not
    // sorted by number.
    spots[0]->SetSelected(true, false, 0);
    spots[2]->SetSelected(true, false, 0);
    struct Case
    {
        const char* what;
        std::vector<int> before;
        std::vector<int> after;
    };
    // Fixture 7 is not in the show; the list is kept as it is, neither checked against the show
    // nor joined with the selection.
    const Case kCases[] = {
        {"empty list: the selection", {}, {3, 2}},
        {"a list of its own is kept", {7}, {7}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        poToolObject* tool = AddTool(1);
        tool->m_FixtureIDs = c.before;
        poToolWizard wizard(nullptr, tool);
        wizard.m_SelectType = SelectTypeCustom;
        wizard.BuildTool();
        EXPECT_EQ(c.after, tool->m_FixtureIDs);
        EXPECT_EQ(SelectTypeCustom, tool->m_SelectType.GetValue());
        m_Pool.Remove(tool, false, true, true);
    }
}

// In an empty show every choice page has an empty list: Next is disabled
// on it and a press of Next leaves the wizard on it, so no tool is built
// over a group, fixture, universe or scene that is not there.
TEST_F(ToolWizard, AChoicePageOverAnEmptyListCannotBePassed)
{
    struct Case
    {
        const char* what;
        // Each answer is followed by Next. The universe list comes straight after the type page
        // and needs one; the scene list comes after the action page and needs two.
        std::vector<int> radios; // the radio answers before the choice page
        int page;
    };
    const Case kCases[] = {
        {"fixture group", {ToolTypeFixture, SelectTypeGroup}, poToolWizard::GroupOrFixturePageId},
        {"single fixture", {ToolTypeFixture, SelectTypeFixture}, poToolWizard::GroupOrFixturePageId},
        {"universe", {ToolTypeUniverse}, poToolWizard::UniversePageId},
        {"scene", {ToolTypeScene, SceneActionRelease}, poToolWizard::ScenePageId},
        {"group select", {ToolTypeGroupSelect}, poToolWizard::GroupSelectPageId},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        poToolWizard wizard(nullptr);
        int shownPage = 0;
        // Starts at 1, and the flags at false, so that each check fails if the script does not get
        // as far as setting its value.
        unsigned entries = 1;
        bool forwardDisabled = false;
        bool stayed = false;
        bool backedOut = false;
        Drive(wizard,
              [&]
              {
                  for (int answer : c.radios)
                  {
                      Select(Shown<luWizardPageRadio>(wizard), answer);
                      luPressWizardButton(wizard, wxID_FORWARD);
                  }
                  luWizardPage* page = luCurrentWizardPage(wizard);
                  shownPage = page->GetPageId();
                  if (auto* choice = dynamic_cast<luWizardPageChoice*>(page))
                      entries = choice->GetChoice()->GetCount();
                  forwardDisabled = !wizard.FindForwardButton()->IsEnabled();
                  luPressWizardButton(wizard, wxID_FORWARD);
                  stayed = luCurrentWizardPage(wizard) == page;
                  // Going back must enable Next again; the block belongs to the empty page, not to
                  // the wizard.
                  luPressWizardButton(wizard, wxID_BACKWARD);
                  backedOut = wizard.FindForwardButton()->IsEnabled();
                  luPressWizardButton(wizard, wxID_CANCEL);
              });
        EXPECT_EQ(c.page, shownPage);
        EXPECT_EQ(0u, entries);
        EXPECT_TRUE(forwardDisabled);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(backedOut) << "Next works again on the page before";
        EXPECT_EQ(wxID_CANCEL, wizard.GetReturnCode());
    }
}

// A new scene tool: the fade time page, built only once Scene is chosen,
// shows its spin field whole (at least its best size), in the wizard as
// it opens and at the least size it can be made.
TEST_F(ToolWizard, TheFadeTimeSpinFieldIsShownWhole)
{
    // Without a scene the wizard would stop at the scene page, before the fade time.
    AddScene(4, "Finale");
    poToolWizard wizard(nullptr);
    // An ASSERT in the script leaves only the script, and the checks in it count for nothing if it
    // never runs; this flag tells the test that they were reached.
    bool reached = false;
    Drive(wizard,
          [&]
          {
              auto* type = Shown<luWizardPageRadio>(wizard);
              ASSERT_NE(nullptr, type);
              Select(type, ToolTypeScene);
              // Three presses lead from the type over action and scene to the fade time; the limit
              // of 5 ends the loop if no spin page comes.
              for (int step = 0;
                   step < 5 && !dynamic_cast<luWizardPageSpinCtrl*>(luCurrentWizardPage(wizard)); ++step)
                  luPressWizardButton(wizard, wxID_FORWARD);
              auto* fade = Shown<luWizardPageSpinCtrl>(wizard);
              ASSERT_NE(nullptr, fade);
              reached = true;
              wxSpinCtrl* spin = fade->GetSpinCtrl();
              const struct
              {
                  const char* name;
                  wxSize size;
              } sizes[] = {{"opened", wxDefaultSize}, {"least", wizard.GetMinSize()}};
              for (const auto& s : sizes)
              {
                  if (s.size != wxDefaultSize)
                      wizard.SetSize(s.size);
                  // The new size is laid out through events, so they are processed before anything
                  // is measured.
                  luProcessPendingEvents();
                  luSaveWindowScreenshot(&wizard,
                                         luArtifactDir() + "/tool_wizard_fade_time_" + s.name + ".png");
                  const wxSize best = spin->GetBestSize();
                  const wxRect shown = spin->GetRect();
                  EXPECT_GE(shown.width, best.x) << s.name;
                  EXPECT_GE(shown.height, best.y) << s.name;
                  // Inside the page, the page inside the wizard.
                  EXPECT_LE(shown.GetRight(), fade->GetClientSize().x) << s.name;
                  EXPECT_LE(fade->GetScreenRect().GetRight(), wizard.GetScreenRect().GetRight()) << s.name;
              }
              luPressWizardButton(wizard, wxID_CANCEL);
          });
    EXPECT_TRUE(reached);
}
