// User tools against a small show (three spots, groups, a scene, two
// universes): every tool type, selection and action seen on the fixtures'
// layers and the universes' output, the question asked before a tool runs,
// and the tool's element in the show file.
#include "common/PoltraObjects/Show/poToolObject.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"

#include "common/PoltraObjects/Show/poShowHooks.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/Views/ControlPanel/poControlPanelUniverse.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <functional>

namespace
{
// Answers from the script, running a piece of the test while the question
// is open (as a click or a deletion would arrive during a modal box).
class PromptWithAction : public luScriptedPrompt
{
public:
    // Left empty, the prompt behaves like the plain scripted one. A test fills it with whatever
    // should happen before the answer arrives.
    std::function<void()> m_WhileOpen;

    // The action runs first and the scripted answer is taken afterwards, so by the time the asking
    // code gets its Yes or No, the show may already have changed under it.
    int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style) override
    {
        // Calling an empty std::function throws std::bad_function_call, hence the check.
        if (m_WhileOpen)
            m_WhileOpen();
        return luScriptedPrompt::ShowMessage(parent, message, caption, style);
    }
};

// Google Test builds a new one for each test, so levels, selection and tools never carry over from
// one test to the next. Within a test they do, which is why the table-driven tests set their start
// state again in each round.
struct ToolObject : poShowContentFixture
{
    ToolObject()
    {
        m_Sacn = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
        // Both universes carry number 1 and differ only in type, so a universe tool finds the
        // right one only if it compares type and number together.
        m_ArtNet = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
        // Pool order 3, 1, 2; Intensity of each on sACN channels 1, 6, 11.
        m_Spots = AddSpots({3, 1, 2}, true);
        // The window is never shown. Passing it to Execute stands for a click in the tool bar,
        // which may ask for confirmation; passing null stands for a caller without a window.
        m_Parent = new wxFrame(nullptr, wxID_ANY, "Tools");
    }

    ~ToolObject() override
    {
        // The hook is static and outlives this object, so a test that sets it would otherwise
        // leave it set for the tests after it.
        poUniverseHooks::s_ExecuteControlString = nullptr;
        // A wxWidgets top-level window is given up through Destroy, not delete: it is deleted
        // later, once events still pending for it have been handled.
        m_Parent->Destroy();
    }

    // Takes the type as a plain int so that a test can also work with values outside the enum. The
    // name matters: the confirmation question and the saved element both repeat it. The check is
    // an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    poToolObject* AddTool(int type)
    {
        poToolObject* tool = new poToolObject;
        tool->m_ToolType.SetValue(type);
        tool->SetName("Blackout");
        EXPECT_TRUE(m_Pool.Add(tool, true));
        return tool;
    }

    // Intensity 200 and Pan 100 in the control layer of every spot.
    void LevelsUp()
    {
        for (poFixture* spot : m_Spots)
        {
            // Parameter 0 is Intensity and parameter 1 is Pan, an index order the tests below also
            // use when they read the layers back.
            spot->GetParameterAt(0)->SetLevel(200, 0);
            spot->GetParameterAt(1)->SetLevel(100, 0);
        }
    }

    // The sACN output of each spot's Intensity, in pool order 3, 1, 2.
    std::vector<int> IntensityOutput() const
    {
        // The index counts from 0, so channels 1, 6 and 11 are read at 0, 5 and 10. A channel that
        // nothing controls any more reads -1, which is how the tests recognise a release.
        return {m_Sacn->GetControlledLevel(0), m_Sacn->GetControlledLevel(5), m_Sacn->GetControlledLevel(10)};
    }

    // Looks up by fixture ID, not by position: with pool order 3, 1, 2, Spot(3) is m_Spots[0] and
    // Spot(1) is m_Spots[1]. An unknown ID gives null, and the callers use the result unchecked,
    // so they must pass 1, 2 or 3.
    poFixture* Spot(unsigned id) const
    {
        for (poFixture* spot : m_Spots)
        {
            if (spot->GetFixtureId() == id)
                return spot;
        }
        return nullptr;
    }

    poUniverse* m_Sacn;
    poUniverse* m_ArtNet;
    std::vector<poFixture*> m_Spots;
    wxFrame* m_Parent;
};

using Levels = std::vector<int>;
} // namespace

// The action is left at the tool's default, which releases, so a spot that was selected drops from
// 200 to -1 and the others keep 200. A selection that matches nothing still counts as a successful
// run; only an unknown selection type makes Execute return false.
TEST_F(ToolObject, ReleaseActsOnTheFixturesTheSelectionNames)
{
    struct Case
    {
        const char* what;
        int selectType;
        // A group number or a fixture ID, depending on selectType; the custom and live selections
        // do not need it.
        unsigned selectNr;
        std::vector<int> custom;
        // 0 means that no spot is selected before the tool runs.
        unsigned selectedSpot; // for the live selection
        bool result;
        Levels output; // spots 3, 1, 2
    };
    // Output columns follow pool order, not ID order. Group 5 holds fixtures 2 and 3, which are
    // the third and first columns, giving {-1, 200, -1}. In the custom list 7, 3, 3 the missing
    // fixture 7 is passed over and the repeated 3 does no harm, so only the first column is
    // released.
    const Case kCases[] = {
        {"all", SelectTypeAll, 0, {}, 0, true, {-1, -1, -1}},
        {"group 5 holds 2 and 3", SelectTypeGroup, 5, {}, 0, true, {-1, 200, -1}},
        {"group 6 holds 1", SelectTypeGroup, 6, {}, 0, true, {200, -1, 200}},
        {"no group 9", SelectTypeGroup, 9, {}, 0, true, {200, 200, 200}},
        {"fixture 1", SelectTypeFixture, 1, {}, 0, true, {200, -1, 200}},
        {"no fixture 8", SelectTypeFixture, 8, {}, 0, true, {200, 200, 200}},
        {"custom 7, 3, 3", SelectTypeCustom, 0, {7, 3, 3}, 0, true, {-1, 200, 200}},
        {"live selection", SelectTypeLive, 0, {}, 2, true, {200, 200, -1}},
        {"selection type out of range", 5, 0, {}, 0, false, {200, 200, 200}},
    };
    AddGroup(5, {2, 3});
    AddGroup(6, {1});
    AddGroup(7, {3});
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // The previous case may have released or selected spots. Without raising the levels and
        // clearing the selection, its effects would show up in this case's result.
        LevelsUp();
        m_Pool.DeselectAll(false);
        if (c.selectedSpot)
            Spot(c.selectedSpot)->SetSelected(true, false, 0);
        poToolObject* tool = AddTool(ToolTypeFixture);
        tool->m_SelectType.SetValue(c.selectType);
        tool->m_SelectNr.SetValue(c.selectNr);
        tool->m_FixtureIDs = c.custom;
        EXPECT_EQ(c.result, tool->Execute(nullptr));
        EXPECT_EQ(c.output, IntensityOutput());
        m_Pool.Remove(tool, false, true, true);
    }
}

// Each case runs one action on a fixture of its own and looks twice: right after Execute, for what
// starts at once, and after some ticks, for what a fade leaves behind.
TEST_F(ToolObject, FixtureActionsOnTheLayers)
{
    struct Case
    {
        const char* what;
        int action;
        bool useFade;
        int fadeIntensity;
        int ticks;
        // 0 means no fade was started. The default fade is 1000, while the fade-out actions start
        // a countdown of 5000.
        int fadeTime;      // the fixture's fade countdown right after
        int intensity;     // control layer of Intensity after the ticks
        int pan;           // control layer of Pan after the ticks
        // -1 means the lock layer holds nothing for this parameter.
        int lockIntensity; // lock layer of Intensity
        bool macroNow;     // a macro runs right after Execute
        bool macroLater;   // ... and after the ticks
        bool result;
    };
    // Follow the macro that waits for a fade: Execute starts a countdown of 5000 and no macro runs
    // yet; 100 ticks use the countdown up, Intensity has reached 0 and the macro is running. The
    // fade-in case gets no ticks, so it shows only the first half: Intensity is still 200, the
    // countdown stands at 5000 and the macro is waiting.
    const Case kCases[] = {
        {"release at once", FixtureActionRelease, false, 0, 0, 0, -1, -1, -1, false, false, true},
        {"release over the default fade", FixtureActionRelease, true, 0, 0, 1000, 200, 100, -1, false, false,
         true},
        {"default", FixtureActionDefault, false, 0, 0, 0, 0, 128, -1, false, false, true},
        // The lock takes the level the universe receives.
        {"lock", FixtureActionLock, false, 0, 0, 0, 200, 100, 40, false, false, true},
        {"macro at once", FixtureActionMacro, false, 0, 0, 0, 200, 100, -1, true, true, true},
        {"macro after fading out", FixtureActionMacro, false, FadeIntensityOut, 100, 5000, 0, 100, -1, false,
         true, true},
        {"fade in also fades out first", FixtureActionMacro, true, FadeIntensityIn, 0, 5000, 200, 100, -1,
         false, false, true},
        {"fade out", FixtureActionFadeOut, true, 0, 100, 5000, 0, 100, -1, false, false, true},
        {"release fade out", FixtureActionReleaseFadeOut, false, 0, 100, 5000, -1, 100, -1, false, false,
         true},
        {"action out of range", 6, false, 0, 0, 0, 200, 100, -1, false, false, false},
    };
    Receive(m_Sacn, 40); // a lock takes the live level
    unsigned id = 10;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each case: a macro once started runs on.
        poFixture* spot = AddFixture("Spot", "Basic", ++id);
        // IDs run from 11 to 20, so the start addresses run from 55 to 100 in steps of five. That
        // keeps these fixtures clear of the three spots at the start of the universe, whose output
        // must not move.
        Patch(spot, wxString::Format("s1.%u", 5 * id));
        LevelsUp();
        // LevelsUp reaches only the spots in m_Spots, and this fixture is not among them, so it
        // gets the same two levels here.
        spot->GetParameterAt(0)->SetLevel(200, 0);
        spot->GetParameterAt(1)->SetLevel(100, 0);
        poToolObject* tool = AddTool(ToolTypeFixture);
        tool->m_SelectType.SetValue(SelectTypeFixture);
        tool->m_SelectNr.SetValue(id);
        tool->m_FixtureAction.SetValue(c.action);
        tool->m_UseFade.SetValue(c.useFade);
        tool->m_FadeIntensityType.SetValue(c.fadeIntensity);
        tool->m_Macro.SetValue("Looping");
        EXPECT_EQ(c.result, tool->Execute(nullptr));
        // The countdown and the macro state have to be read before the ticks, because the ticks
        // run the fade down and can start the macro.
        EXPECT_EQ(c.fadeTime, spot->GetFadeTime());
        EXPECT_EQ(c.macroNow, spot->IsMacroRunning());
        Ticks(spot, c.ticks);
        EXPECT_EQ(c.intensity, spot->GetParameterAt(0)->GetLayerLevel(LayerControl));
        EXPECT_EQ(c.pan, spot->GetParameterAt(1)->GetLayerLevel(LayerControl));
        EXPECT_EQ(c.lockIntensity, spot->GetParameterAt(0)->GetLayerLevel(LayerLock));
        EXPECT_EQ(c.macroLater, spot->IsMacroRunning());
        EXPECT_EQ(Levels({200, 200, 200}), IntensityOutput()) << "only the fixture named";
        m_Pool.Remove(tool, false, true, true);
        m_Pool.Remove(spot, false, true, true);
    }
}

// Every case refills both universes and then checks both, so a tool that touched the wrong one
// would be noticed as well as one that did nothing.
TEST_F(ToolObject, UniverseToolsReleaseOrControlTheirUniverseOnly)
{
    // The control string is carried out by the control panel's code, which the tool reaches only
    // through this static pointer. The fixture's destructor clears it again.
    poUniverseHooks::s_ExecuteControlString = &poControlPanelUniverse::RunControlString;
    struct Case
    {
        const char* what;
        int type;
        unsigned number;
        int action;
        bool result;
        Levels sacn;   // channels 1, 2, 25
        Levels artNet; // channels 1, 2, 25
    };
    // In the control case "1 > 24 @ 50" sets channels 1 to 24 to half of 255, rounded down to 127.
    // Channel 25 lies just past the range and is let go, falling from 62 to -1, while sACN 1 keeps
    // its levels. A universe that does not exist makes Execute return false, unlike a fixture
    // selection that matches nothing.
    const Case kCases[] = {
        {"release Art-Net 1",
         poUNIVERSE_TYPE_ARTNET,
         1,
         UniverseActionRelease,
         true,
         {50, 51, 52},
         {-1, -1, -1}},
        {"release sACN 1", poUNIVERSE_TYPE_SACN, 1, UniverseActionRelease, true, {-1, -1, -1}, {60, 61, 62}},
        {"no sACN 2", poUNIVERSE_TYPE_SACN, 2, UniverseActionRelease, false, {50, 51, 52}, {60, 61, 62}},
        {"no Brevant 1",
         poUNIVERSE_TYPE_BREVANT,
         1,
         UniverseActionRelease,
         false,
         {50, 51, 52},
         {60, 61, 62}},
        // The command holds what it names and lets the rest go.
        {"control Art-Net 1",
         poUNIVERSE_TYPE_ARTNET,
         1,
         UniverseActionControl,
         true,
         {50, 51, 52},
         {127, 127, -1}},
        {"action out of range", poUNIVERSE_TYPE_SACN, 1, 2, false, {50, 51, 52}, {60, 61, 62}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i)
        {
            // The three rounds write indexes 0, 1 and 24, that is channels 1, 2 and 25: two inside
            // the control string's range and the first one beyond it.
            const int channel = i == 2 ? 24 : i;
            m_Sacn->SetOutputLevel(channel, 50 + i);
            m_ArtNet->SetOutputLevel(channel, 60 + i);
        }
        poToolObject* tool = AddTool(ToolTypeUniverse);
        tool->m_UniverseType.SetValue(c.type);
        tool->m_UniverseId.SetValue(c.number);
        tool->m_UniverseAction.SetValue(c.action);
        tool->m_UniverseControlString.SetValue("1 > 24 @ 50");
        EXPECT_EQ(c.result, tool->Execute(nullptr));
        EXPECT_EQ(c.sacn, Levels({m_Sacn->GetControlledLevel(0), m_Sacn->GetControlledLevel(1),
                                  m_Sacn->GetControlledLevel(24)}));
        EXPECT_EQ(c.artNet, Levels({m_ArtNet->GetControlledLevel(0), m_ArtNet->GetControlledLevel(1),
                                    m_ArtNet->GetControlledLevel(24)}));
        m_Pool.Remove(tool, false, true, true);
    }
}

// The cases build on one another and must stay in this order: the first plays the scene, the next
// two must leave it playing, and the last starts its release. Levels are not raised first, so
// spots outside the scene read -1 throughout.
TEST_F(ToolObject, SceneToolsPlayAndReleaseTheirScene)
{
    poScene* scene = AddScene(4);
    // The record is made without a fixture pointer and names its fixture by ID alone, so playing
    // the scene has to find fixture 1 through that number.
    poSceneFixture* record = new poSceneFixture(nullptr);
    record->m_FixtureID = 1;
    // One value for each parameter in index order; the first, 90, is the Intensity expected at the
    // output.
    record->m_Values = {90, 30};
    scene->AddSceneFixture(record);
    struct Case
    {
        const char* what;
        unsigned sceneId;
        int action;
        unsigned fade;
        bool result;
        int fadeTime;
        Levels output; // spots 3, 1, 2
    };
    // Releasing scene 8 returns true and changes nothing, because that scene is not there.
    // Releasing scene 4 over 2000 still shows 90 immediately afterwards, since only the countdown
    // has begun.
    const Case kCases[] = {
        {"play", 4, SceneActionPlay, 0, true, 0, {-1, 90, -1}},
        {"another scene", 8, SceneActionRelease, 0, true, 0, {-1, 90, -1}},
        {"action out of range", 4, 2, 0, false, 0, {-1, 90, -1}},
        {"release with a fade", 4, SceneActionRelease, 2000, true, 2000, {-1, 90, -1}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        poToolObject* tool = AddTool(ToolTypeScene);
        tool->m_SceneId.SetValue(c.sceneId);
        tool->m_SceneAction.SetValue(c.action);
        tool->m_FadeTime.SetValue(c.fade);
        EXPECT_EQ(c.result, tool->Execute(nullptr));
        EXPECT_EQ(c.fadeTime, Spot(1)->GetFadeTime());
        EXPECT_EQ(c.output, IntensityOutput());
        m_Pool.Remove(tool, false, true, true);
    }
    // 40 ticks use up the fade of 2000 started by the last case, and only then does the output
    // read -1.
    Ticks(Spot(1), 40);
    EXPECT_EQ(Levels({-1, -1, -1}), IntensityOutput()) << "released over the fade";
}

TEST_F(ToolObject, GroupSelectSelectsTheFixturesOfTheGroup)
{
    AddGroup(5, {2, 3});
    AddGroup(6, {1});
    // Fixture 1 is outside group 5 and selected beforehand, so the test can tell replacing the
    // selection from adding to it.
    Spot(1)->SetSelected(true, false, 0);
    poToolObject* tool = AddTool(ToolTypeGroupSelect);
    tool->m_SelectNr.SetValue(5);
    EXPECT_TRUE(tool->Execute(nullptr));
    EXPECT_TRUE(Spot(2)->IsSelected());
    EXPECT_TRUE(Spot(3)->IsSelected());
    EXPECT_FALSE(Spot(1)->IsSelected()) << "every other fixture deselected";
    // The tool is a pool object that can be selected too, and running it must not make it part of
    // the selection.
    EXPECT_FALSE(tool->IsSelected());
}

TEST_F(ToolObject, SwitchingTheNodeConfigurationLoadsThePartialFile)
{
    std::vector<wxString> loaded;
    bool readable = true;
    // The lambda captures by reference, so changing readable further down changes what the hook
    // answers without installing it again.
    poShowHooks::s_LoadPartialFile = [&](const wxString& path)
    {
        loaded.push_back(path);
        return readable;
    };
    poToolObject* tool = AddTool(ToolTypeSwitchNodeConfig);
    wxString whyNot;
    EXPECT_FALSE(tool->Execute(nullptr, &whyNot)) << "no file named: nothing to ask for";
    EXPECT_EQ("The tool names no partial file.", whyNot);
    tool->m_PartialFile.SetValue("/shows/stage-b.pqm");
    EXPECT_TRUE(tool->Execute(nullptr));
    EXPECT_EQ(std::vector<wxString>({"/shows/stage-b.pqm"}), loaded);
    // A file that cannot be read is no run.
    readable = false;
    // The hook is still called here and records the path; its false is what turns the run into a
    // failure with a reason in whyNot.
    EXPECT_FALSE(tool->Execute(nullptr, &whyNot));
    EXPECT_EQ("The partial file /shows/stage-b.pqm was not loaded.", whyNot);
    tool->m_ToolType.SetValue(5);
    EXPECT_FALSE(tool->Execute(nullptr, &whyNot)) << "tool type out of range";
    EXPECT_EQ("The tool's type is unknown.", whyNot);
    // Two calls in all: the successful load and the unreadable file. The empty path and the
    // unknown type were turned down before reaching the hook.
    EXPECT_EQ(2u, loaded.size());
}

// With confirmation on and a parent given, Execute only marks the tool as pending and returns
// false, whatever the answer will be. The next OnTick asks, and a Yes runs the tool from there, so
// the outcome shows in the output and not in a return value.
TEST_F(ToolObject, ConfirmationRunsOnlyOnYesAndAsksOnce)
{
    LevelsUp();
    poToolObject* tool = AddTool(ToolTypeFixture);
    tool->m_Confirmation.SetValue(true);

    // From the tool bar: queued, asked at the next tick.
    EXPECT_FALSE(tool->Execute(m_Parent));
    EXPECT_FALSE(tool->Execute(m_Parent)) << "a second click queues nothing more";
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
    EXPECT_EQ(Levels({200, 200, 200}), IntensityOutput());

    // The answer has to be in the script before the tick, because OnTick asks and takes the answer
    // within the same call.
    m_Prompt.AnswerMessage(wxID_NO);
    tool->OnTick(50);
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_EQ("Are you sure you want to execute this tool:\n'Blackout'",
              m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("Warning", m_Prompt.GetQuestions()[0].m_Caption);
    EXPECT_TRUE(m_Prompt.GetQuestions()[0].m_Style & wxYES_NO);
    EXPECT_EQ(Levels({200, 200, 200}), IntensityOutput()) << "No: nothing runs";
    tool->OnTick(50);
    EXPECT_EQ(1u, m_Prompt.CountKind("message")) << "answered questions are not asked again";
    EXPECT_FALSE(tool->IsConfirmPending());

    // Clicks and ticks while the question is open do nothing.
    PromptWithAction prompt;
    int executed = 0;
    // This runs inside the outer OnTick, as a modal box lets clicks and timers through while it
    // waits. If the inner Execute or OnTick asked again, this action would be entered a second
    // time and executed would pass 1.
    prompt.m_WhileOpen = [&]()
    {
        EXPECT_FALSE(tool->Execute(m_Parent));
        tool->OnTick(50);
        ++executed;
    };
    prompt.AnswerMessage(wxID_YES);
    EXPECT_FALSE(tool->Execute(m_Parent));
    tool->OnTick(50);
    EXPECT_EQ(1, executed) << "one question only";
    EXPECT_EQ(Levels({-1, -1, -1}), IntensityOutput()) << "Yes: runs";
    EXPECT_FALSE(tool->IsConfirmPending());

    // The web server gives no parent: no question.
    LevelsUp();
    // Confirmation is still switched on, yet without a parent the tool runs within the call and
    // returns true. The tick afterwards shows that no question was left pending.
    EXPECT_TRUE(tool->Execute(nullptr));
    EXPECT_EQ(Levels({-1, -1, -1}), IntensityOutput());
    tool->OnTick(50);
    EXPECT_EQ(1, executed);
}

TEST_F(ToolObject, AToolDeletedWhileItsQuestionIsOpenDoesNotRun)
{
    LevelsUp();
    poToolObject* tool = AddTool(ToolTypeFixture);
    tool->m_Confirmation.SetValue(true);
    PromptWithAction prompt;
    // The tool is removed while its own OnTick is still on the call stack. Once the prompt
    // returns, the code there must find out that the tool is gone before it uses any member, even
    // though the answer is Yes.
    prompt.m_WhileOpen = [&]() { m_Pool.Remove(tool, true, true, true); };
    prompt.AnswerMessage(wxID_YES);
    EXPECT_FALSE(tool->Execute(m_Parent));
    tool->OnTick(50);
    EXPECT_EQ(1u, prompt.CountKind("message"));
    EXPECT_EQ(Levels({200, 200, 200}), IntensityOutput());
    EXPECT_TRUE(All<poToolObject>().empty());
}

// The result is the lowest number from 1 upwards that no tool in the pool uses. With 1, 2 and 4
// taken it is 3; once tool 1 is removed it is 1 again. Without a pool nothing is taken, so it is
// 1.
TEST_F(ToolObject, NextFreeToolId)
{
    EXPECT_EQ(1u, poToolObject::NextFreeToolId(&m_Pool));
    poToolObject* first = AddTool(ToolTypeFixture);
    EXPECT_EQ(1u, first->GetToolId());
    EXPECT_EQ(2u, poToolObject::NextFreeToolId(&m_Pool));
    poToolObject* second = AddTool(ToolTypeFixture);
    second->SetToolId(poToolObject::NextFreeToolId(&m_Pool));
    AddTool(ToolTypeFixture)->SetToolId(4);
    EXPECT_EQ(2u, second->GetToolId());
    EXPECT_EQ(3u, poToolObject::NextFreeToolId(&m_Pool));
    m_Pool.Remove(first, true, true, true);
    EXPECT_EQ(1u, poToolObject::NextFreeToolId(&m_Pool));
    EXPECT_EQ(1u, poToolObject::NextFreeToolId(nullptr));
}

// Compares the element text exactly, so attribute order, spacing and spelling, Univeser_Type
// included, are all fixed by this test. The settings of every tool type are written whatever the
// type is: this fixture tool also saves its scene number 12 and its partial file.
TEST_F(ToolObject, TheToolElementAsTheShowFileHoldsIt)
{
    poToolObject* tool = AddTool(ToolTypeFixture);
    tool->SetToolId(3);
    tool->m_Bitmap.SetValue(4);
    tool->m_Confirmation.SetValue(true);
    tool->m_FixtureAction.SetValue(FixtureActionLock);
    tool->m_SelectType.SetValue(SelectTypeCustom);
    // Out of order and with a negative number on purpose: the list must come back as it was,
    // neither sorted nor filtered.
    tool->m_FixtureIDs = {7, 3, -2};
    tool->m_SceneId.SetValue(12);
    tool->m_FadeTime.SetValue(1500);
    tool->m_PartialFile.SetValue("b.pqm");

    const std::string golden = "<Tools>\n"
                               "    <Tool>\n"
                               "      <Generic ID=\"3\" Name=\"Blackout\" Description=\"Tool\" Bitmap=\"4\" "
                               "Confirmation=\"True\" Tool_Type=\"0\"/>\n"
                               "      <UniverseTool Universe_Control_String=\"\" Universe_ID=\"0\" "
                               "Universe_Action=\"0\" Univeser_Type=\"0\"/>\n"
                               "      <FixtureTool Fixture_Action=\"2\" Select_Type=\"3\" SelectNr=\"0\" "
                               "Macro=\"Lamp On\" Use_Fade=\"False\" Fade_Intensity_Type=\"0\"/>\n"
                               "      <SceneTool Scene_Action=\"0\" Scene_ID=\"12\" Fade_Time=\"1500\"/>\n"
                               "      <SwitchTool Partial_File=\"b.pqm\"/>\n"
                               "      <FixtureIDs>\n"
                               "        <Fixture ID=\"7\"/>\n"
                               "        <Fixture ID=\"3\"/>\n"
                               "        <Fixture ID=\"-2\"/>\n"
                               "      </FixtureIDs>\n"
                               "    </Tool>\n"
                               "  </Tools>";
    const std::string saved = SaveShow();
    EXPECT_EQ(golden, Element(saved, "Tools"));

    // Read back through the show file's reader: the same element again.
    Reopen<poToolObject>(saved, "Tools");
    ASSERT_EQ(1u, All<poToolObject>().size());
    // Reading the file back makes a new tool object, so the rest of the test uses this pointer and
    // no longer the one from AddTool.
    poToolObject* read = All<poToolObject>()[0];
    EXPECT_EQ(std::vector<int>({7, 3, -2}), read->m_FixtureIDs);
    EXPECT_EQ("Tool", read->m_Description.GetValue());
    EXPECT_EQ(golden, Element(SaveShow(), "Tools"));

    // Only a custom selection writes its fixtures.
    read->m_SelectType.SetValue(SelectTypeGroup);
    // The three IDs are still in memory here; the selection type alone keeps them out of the file.
    // An empty custom list, checked next, leaves the element out as well.
    EXPECT_EQ(0u, Count(SaveShow(), "FixtureIDs"));
    read->m_SelectType.SetValue(SelectTypeCustom);
    read->m_FixtureIDs.clear();
    EXPECT_EQ(0u, Count(SaveShow(), "FixtureIDs"));
}

// Children of Tools that are not a Tool are skipped, and a Tool without any content still becomes
// a tool with default values, so three tools come out of four children.
TEST_F(ToolObject, ReadingATolerantToolsSection)
{
    ReadSection(
        "Tools",
        "<Tools>"
        "<Tool><Generic ID=\"2\" Name=\"A\"/><FixtureTool Select_Type=\"3\"/>"
        "<FixtureIDs><Fixture ID=\"5\"/><Other ID=\"6\"/><Fixture ID=\"\"/><Fixture/>"
        "<Fixture ID=\"7x\"/><Fixture ID=\" 8\"/><Fixture ID=\"+9\"/><Fixture ID=\"10\"/></FixtureIDs>"
        "<FixtureIDs><Fixture ID=\"11\"/></FixtureIDs></Tool>"
        "<Group/>"
        "<Tool><Generic ID=\"2\" Name=\"B\" Bitmap=\"12\"/><FixtureTool Fixture_Action=\"9\"/></Tool>"
        "<Tool/>"
        "</Tools>");
    const std::vector<poToolObject*> tools = All<poToolObject>();
    ASSERT_EQ(3u, tools.size());
    EXPECT_EQ("A", tools[0]->GetName());
    // An ID counts only if it is digits from start to end: the empty and missing ones, "7x", " 8"
    // and "+9" are dropped. The 11 is lost because it stands in a second FixtureIDs element.
    EXPECT_EQ(std::vector<int>({5, 6, 10}), tools[0]->m_FixtureIDs) << "the first FixtureIDs, any child name";
    EXPECT_EQ(2u, tools[0]->GetToolId());
    // Tool A already holds 2, so B goes up from there to 3 although 1 is still free. The last tool
    // names no ID at all and gets the lowest free one, 1.
    EXPECT_EQ(3u, tools[1]->GetToolId()) << "a repeated ID moves on";
    EXPECT_EQ(12u, tools[1]->m_Bitmap.GetValue());
    EXPECT_EQ(9, tools[1]->m_FixtureAction.GetValueAsInt()) << "kept, not turned into Release";
    EXPECT_FALSE(tools[1]->Execute(nullptr)) << "an action out of range does nothing";
    // The unknown action is written back unchanged, so loading and saving a show does not lose a
    // value this code cannot carry out.
    EXPECT_NE(std::string::npos, SaveShow().find("Fixture_Action=\"9\""));
    EXPECT_EQ(1u, tools[2]->GetToolId());
    EXPECT_EQ("Tool", tools[2]->m_Description.GetValue());
}

TEST_F(ToolObject, TheImageNamesInIndexOrder)
{
    wxArrayString names;
    // The entry put in beforehand must be gone afterwards: the function replaces the array's
    // content instead of adding to it.
    names.Add("left over");
    GetToolBitmapNames(names);
    // A name's position is the number a tool stores as its Bitmap, so 4 means "Release". Inserting
    // or reordering names would change the image of tools already saved.
    ASSERT_EQ(9u, names.size());
    EXPECT_EQ("No Image", names[0]);
    EXPECT_EQ("Release", names[4]);
    EXPECT_EQ("Smoke Off", names[8]);
}
