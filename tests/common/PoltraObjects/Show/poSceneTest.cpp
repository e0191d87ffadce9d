// Scenes: recording live or controlled levels, playing and releasing them
// with fades driven by ticks, copies, re-recording through the wizard, and
// the show-file section.
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"

#include "tests/support/luEventRecorder.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

namespace
{
// One universe and three spots for each test. The spots are indexed in the order they were added,
// not by ID: m_Spots[0] is fixture 3, m_Spots[1] is fixture 1 and m_Spots[2] is fixture 2.
struct Scene : poShowContentFixture
{
    Scene()
    {
        m_Universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
        // Spot parameters: Intensity, Pan, Pan fine, Gobo, Focus.
        m_Spots = AddSpots({3, 1, 2}, true);
    }

    // Each round advances the fixtures by 50, in the unit of the fade times: a fade of 1000 takes
    // 20 rounds, one of 500 takes 10.
    static void TickAll(const std::vector<poFixture*>& fixtures, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            for (poFixture* fixture : fixtures)
                fixture->OnTick(50);
        }
    }

    // Reads the control layer alone, so received, test or highlight levels do not show. A
    // parameter without a control level gives -1.
    static std::vector<int> Controls(const poFixture* fixture)
    {
        std::vector<int> levels;
        for (poFixtureParameter* parameter : fixture->GetParameters())
            levels.push_back(parameter->GetLayerLevel(LayerControl));
        return levels;
    }

    // Builds a record by hand, unlike poScene::Record, which reads the fixtures' levels. The value
    // at index i belongs to parameter i, and -1 stands for no stored level.
    static poSceneFixture* Record(int32_t id, const std::vector<int32_t>& values)
    {
        poSceneFixture* record = new poSceneFixture(nullptr);
        record->m_FixtureID = id;
        record->m_Values = values;
        return record;
    }

    // Takes the IDs from the records themselves, so a test can check them apart from the scene's
    // own m_FixtureIDs list.
    static std::vector<int32_t> RecordIds(const poScene* scene)
    {
        std::vector<int32_t> ids;
        for (const auto& record : scene->GetSceneFixtures())
            ids.push_back(record->m_FixtureID);
        return ids;
    }

    poUniverse* m_Universe;
    std::vector<poFixture*> m_Spots;
};

using Values = std::vector<int32_t>;
} // namespace

TEST_F(Scene, RecordingStoresLiveLevelsOrOnlyControlledOnes)
{
    poFixture* unpatched = AddFixture("Spot", "Basic", 7);
    Receive(m_Universe, 40);
    m_Spots[0]->GetParameterAt(0)->SetLevel(200, 0);             // control
    m_Spots[0]->GetParameterAt(3)->SetHighlight(LayerHighlight); // Gobo highlight 40... over control
    // The control level 10 lies under the highlight. Both recordings below store 40 for Gobo, the
    // level that is in effect, not the one in the control layer.
    m_Spots[0]->GetParameterAt(3)->SetLevel(10, 0);
    m_Spots[1]->GetParameterAt(4)->SetTestLevel(77, 0);

    luObjectWithPropertiesPool list;
    list.Append(m_Spots[0]);
    list.Append(m_Universe); // not a fixture: passed over
    list.Append(m_Spots[1]);
    list.Append(unpatched);

    poScene* scene = AddScene(1);
    scene->Record(&list);
    ASSERT_EQ(3u, scene->GetSceneFixtures().size());
    // Records follow the order of the list that was passed in, and the universe in it leaves no
    // gap.
    EXPECT_EQ(std::vector<int32_t>({3, 1, 7}), scene->m_FixtureIDs);
    EXPECT_EQ(Values({200, 40, 40, 40, 40}), scene->GetSceneFixtures()[0]->m_Values);
    EXPECT_EQ(Values({40, 40, 40, 40, 77}), scene->GetSceneFixtures()[1]->m_Values);
    // Without a universe there is no received level to fall back on, so nothing is stored for any
    // parameter.
    EXPECT_EQ(Values({-1, -1, -1, -1, -1}), scene->GetSceneFixtures()[2]->m_Values) << "no universe";
    EXPECT_EQ(nullptr, scene->GetSceneFixtures()[0]->m_Fixture);

    scene->SetOnlyControlled(true);
    scene->Record(); // the same fixtures, from the pool, in pool order
    EXPECT_EQ(std::vector<int32_t>({3, 1, 7}), scene->m_FixtureIDs);
    // Parameters with a received level and nothing else now store -1. A highlight or test level
    // still counts as controlled, as the 40 here and the 77 below show.
    EXPECT_EQ(Values({200, -1, -1, 40, -1}), scene->GetSceneFixtures()[0]->m_Values);
    EXPECT_EQ(Values({-1, -1, -1, -1, 77}), scene->GetSceneFixtures()[1]->m_Values);
}

TEST_F(Scene, RecordingWithoutControlStoresNothingForALostUniverse)
{
    // The universe has received nothing in this test, so Pan, the one parameter under control, is
    // the one value to store.
    m_Spots[0]->GetParameterAt(1)->SetLevel(90, 0);
    poScene* scene = AddScene(1);
    luObjectWithPropertiesPool list;
    list.Append(m_Spots[0]);
    scene->Record(&list);
    EXPECT_EQ(Values({-1, 90, -1, -1, -1}), scene->GetSceneFixtures()[0]->m_Values);
}

TEST_F(Scene, PlayFadesStoredLevelsInOverTicksAndLeavesTheRestAlone)
{
    poScene* scene = AddScene(1);
    scene->AddSceneFixture(Record(3, {200, -1, 100}));        // fewer values than parameters
    scene->AddSceneFixture(Record(1, {}));                    // no values
    scene->AddSceneFixture(Record(42, {1, 2, 3}));            // no such fixture
    scene->AddSceneFixture(Record(3, {9, 9, 9, 9, 9, 9, 9})); // later record of 3: not played
    m_Spots[0]->GetParameterAt(1)->SetLevel(60, 0);
    // Both faded parameters start from 0, which makes the halfway levels below easy to work out.
    m_Spots[0]->GetParameterAt(0)->SetLevel(0, 0);
    m_Spots[0]->GetParameterAt(2)->SetLevel(0, 0);

    scene->Play(1000);
    EXPECT_EQ(1000, m_Spots[0]->GetFadeTime());
    EXPECT_EQ(1000, m_Spots[1]->GetFadeTime()) << "a member without values still gets the fade time";
    EXPECT_EQ(0, m_Spots[2]->GetFadeTime()) << "not a member";
    // Ten ticks of 50 are half of the 1000 fade: Intensity is halfway from 0 to 200 and Pan fine
    // halfway from 0 to 100.
    TickAll(m_Spots, 10);
    EXPECT_EQ(100, m_Spots[0]->GetParameterAt(0)->GetControlLevel());
    EXPECT_EQ(50, m_Spots[0]->GetParameterAt(2)->GetControlLevel());
    TickAll(m_Spots, 10);
    // Pan keeps its 60 because the record holds -1 for it. Gobo and Focus lie past the end of the
    // record and stay free.
    EXPECT_EQ(std::vector<int>({200, 60, 100, -1, -1}), Controls(m_Spots[0]));
    EXPECT_EQ(200, m_Universe->GetControlledLevel(0));
    EXPECT_EQ(LayerControl, m_Spots[0]->GetStatus());
    EXPECT_EQ(std::vector<int>({-1, -1, -1, -1, -1}), Controls(m_Spots[1]));
}

TEST_F(Scene, PlayRaisesButNeverLowersTheFadeTime)
{
    poScene* scene = AddScene(1);
    scene->AddSceneFixture(Record(1, {5}));
    scene->Play(3000);
    EXPECT_EQ(3000, m_Spots[1]->GetFadeTime());
    // A shorter fade does not cut the time set before. Code that plays a scene can't count on its
    // own fade time being the one in force.
    scene->Play(0);
    EXPECT_EQ(3000, m_Spots[1]->GetFadeTime());
}

TEST_F(Scene, ReleaseFreesEveryControlLevelOfItsFixtures)
{
    poScene* scene = AddScene(1);
    scene->AddSceneFixture(Record(3, {200}));
    scene->Play(0);
    // Release works on whole fixtures, not on the recorded values, so this level goes too.
    m_Spots[0]->GetParameterAt(4)->SetLevel(50, 0); // not set by the scene
    m_Spots[2]->GetParameterAt(0)->SetLevel(70, 0); // not a member
    m_Spots[0]->GetParameterAt(3)->SetTestLevel(30, 0);

    scene->Release(500);
    // Ten ticks of 50 run the whole release fade of 500. The control levels are gone once it has
    // ended.
    TickAll(m_Spots, 10);
    EXPECT_EQ(std::vector<int>({-1, -1, -1, -1, -1}), Controls(m_Spots[0]));
    EXPECT_EQ(LayerTest, m_Spots[0]->GetParameterAt(3)->GetActiveLayers()) << "other layers stay";
    EXPECT_EQ(70, m_Spots[2]->GetParameterAt(0)->GetControlLevel());
}

TEST_F(Scene, DuplicateTakesTheNextFreeIdAndCopiesTheRecords)
{
    poScene* intro = AddScene(4, "Intro");
    // Takes the ID right after the source, so the copy has to move on to 6.
    AddScene(5);
    intro->SetOnlyControlled(true);
    intro->AddSceneFixture(Record(3, {1, 2}));
    intro->AddSceneFixture(Record(1, {-1, 4}));

    wxCommandEvent duplicate(wxEVT_MENU, poID_SCENE_DUPLICATE);
    intro->OnContextMenuCommand(duplicate, nullptr);

    std::vector<poScene*> scenes = All<poScene>();
    ASSERT_EQ(3u, scenes.size());
    poScene* copy = scenes[2];
    EXPECT_EQ("Intro (Copy)", copy->GetName());
    EXPECT_EQ(6u, copy->GetSceneId());
    EXPECT_TRUE(copy->IsOnlyControlled());
    EXPECT_EQ(std::vector<int32_t>({3, 1}), copy->m_FixtureIDs);
    EXPECT_EQ(Values({-1, 4}), copy->GetSceneFixtures()[1]->m_Values);
    // The copy has record objects of its own, so re-recording one scene can't change the other.
    EXPECT_NE(intro->GetSceneFixtures()[1].get(), copy->GetSceneFixtures()[1].get());

    // No ID follows the highest, so the search starts again at 1, which is free because the scenes
    // here use 4, 5, 6 and MaxId.
    poScene* last = AddScene(poScene::MaxId, "Last");
    EXPECT_EQ(1u, last->Duplicate()->GetSceneId()) << "wraps past the highest ID";
}

namespace
{
// The wizard's part in an update: it re-records and, as its numbering
// step does, gives the scene the next ID.
poScene* RenumberingWizard(poScene* scene, wxWindow*)
{
    scene->SetOnlyControlled(false);
    scene->Record();
    scene->SetSceneId(scene->GetSceneId() + 1);
    return scene;
}

// Returning null is how a runner reports a cancel. The name is changed first to show what Update
// does with edits made before that.
poScene* CancelledWizard(poScene* scene, wxWindow*)
{
    scene->SetName("Typed before Cancel");
    return nullptr;
}

// The runner is static and would carry over into other tests. SetUpdateRunner returns the previous
// one, which the destructor puts back even when a failed assertion leaves the test early.
struct RunnerGuard
{
    explicit RunnerGuard(poScene::UpdateRunner runner) : m_Before(poScene::SetUpdateRunner(runner)) {}
    ~RunnerGuard() { poScene::SetUpdateRunner(m_Before); }
    poScene::UpdateRunner m_Before;
};
} // namespace

TEST_F(Scene, UpdateKeepsTheSceneIdAndMovesTheSceneToTheEnd)
{
    poScene* scene = AddScene(2, "Look");
    scene->SetOnlyControlled(true);
    scene->AddSceneFixture(Record(1, {5}));
    // A second scene behind the first, so that a move to the end of the pool can be seen.
    AddScene(3);
    {
        RunnerGuard guard(&CancelledWizard);
        EXPECT_FALSE(scene->Update(nullptr));
    }
    // After a cancel the ID, the recording mode, the levels and the place in the pool are as
    // before, but the name typed in the wizard stays.
    EXPECT_EQ(2u, scene->GetSceneId());
    EXPECT_TRUE(scene->IsOnlyControlled());
    EXPECT_EQ(Values({5}), scene->GetSceneFixtures()[0]->m_Values);
    EXPECT_EQ("Typed before Cancel", scene->GetName());
    EXPECT_NE(scene, All<poScene>().back());

    Receive(m_Universe, 33);
    luEventRecorder poolEvents;
    m_Pool.AddReference(&poolEvents);
    {
        RunnerGuard guard(&RenumberingWizard);
        wxCommandEvent update(wxEVT_MENU, poID_SCENE_UPDATE);
        scene->OnContextMenuCommand(update, nullptr);
    }
    m_Pool.RemoveReference(&poolEvents);
    // The wizard raised the ID, and Update puts the old one back.
    EXPECT_EQ(2u, scene->GetSceneId()) << "tools still find it";
    // The wizard turned the controlled-only mode off, so the received 33 is stored for all five
    // parameters of fixture 1.
    EXPECT_EQ(Values({33, 33, 33, 33, 33}), scene->GetSceneFixtures()[0]->m_Values);
    EXPECT_EQ(scene, All<poScene>().back());
    // Listeners are told of the move by a single add, with no removal before it, although the
    // scene was in the pool all along.
    EXPECT_EQ(std::vector<int>({luID_POOL_OBJECT_ADDED}), poolEvents.Ints(luEVT_POOL_CHANGED));
    EXPECT_EQ(2u, All<poScene>().size());

    // With no runner set, Update does nothing and reports false.
    RunnerGuard none(nullptr);
    EXPECT_FALSE(scene->Update(nullptr));
}

TEST_F(Scene, ShowFileListsTheLastRecordFirstAndKeepsTheOrderOverCycles)
{
    poScene* scene = AddScene(2, "Order");
    scene->AddSceneFixture(Record(3, {1, -1}));
    scene->AddSceneFixture(Record(1, {}));
    scene->AddSceneFixture(Record(2, {255}));
    AddScene(1, "Empty");

    const std::string first = SaveShow();
    // Element gives the first match. Fixture 2 was added last and is written first, and loading
    // turns the order round again, so the scene gets back 3, 1, 2.
    EXPECT_EQ("<SceneFixture ID=\"2\" ParameterCount=\"1\" Val1=\"255\"/>", Element(first, "SceneFixture"));
    EXPECT_LT(first.find("ID=\"1\" ParameterCount=\"0\""),
              first.find("ID=\"3\" ParameterCount=\"2\" Val1=\"1\" "
                         "Val2=\"-1\""));
    EXPECT_EQ(1u, Count(first, "<SceneFixtures>")) << "none for a scene without records";

    // The second pass loads what was saved after the first, so an order that flipped on each load
    // would show.
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        Reopen<poScene>(cycle == 0 ? first : SaveShow(), "Scenes");
        std::vector<poScene*> scenes = All<poScene>();
        ASSERT_EQ(2u, scenes.size());
        // The scene with ID 2 is still first: scenes come back in the order they were added, not
        // sorted by ID.
        EXPECT_EQ(std::vector<int32_t>({3, 1, 2}), RecordIds(scenes[0])) << cycle;
        EXPECT_EQ(std::vector<int32_t>({3, 1, 2}), scenes[0]->m_FixtureIDs) << cycle;
        EXPECT_EQ(Values({1, -1}), scenes[0]->GetSceneFixtures()[0]->m_Values) << cycle;
        EXPECT_TRUE(scenes[1]->GetSceneFixtures().empty()) << cycle;
    }
    EXPECT_EQ(first, SaveShow());
}

TEST_F(Scene, LoadingDamagedRecordsNeverInventsLevels)
{
    struct Case
    {
        const char* attributes;
        int32_t id;
        Values values;
    };
    // ParameterCount alone sets the number of values; a negative, unreadable or missing count
    // gives none, even with Val1 present. Within it, values that are absent, empty, not numeric or
    // outside the level range, such as 300 and -7, become -1. Val02 is not taken for Val2, nor
    // does Val0 name a parameter. An unreadable or missing ID becomes -1.
    const Case kCases[] = {
        {"ID=\"4\" ParameterCount=\"4\" Val1=\"10\" Val3=\"30\"", 4, {10, -1, 30, -1}},
        {"ID=\"x\" ParameterCount=\"2\" Val1=\"abc\" Val2=\"300\"", -1, {-1, -1}},
        {"ParameterCount=\"3\" Val2=\"-7\" Val02=\"5\" Val0=\"5\" Val3=\"\"", -1, {-1, -1, -1}},
        {"ID=\"5\" ParameterCount=\"-3\" Val1=\"1\"", 5, {}},
        {"ID=\"6\" ParameterCount=\"many\" Val1=\"1\"", 6, {}},
        {"ID=\"7\" Val1=\"1\"", 7, {}},
    };
    for (const Case& c : kCases)
    {
        // Empties the pool so that ID 1 is free again and the loaded scene is the one found below.
        for (poScene* scene : All<poScene>())
            m_Pool.Remove(scene, false, false, true);
        ReadSection("Scenes", wxString::Format("<Scenes><Scene><Generic ID=\"1\"/><SceneFixtures>"
                                               "<SceneFixture %s/></SceneFixtures></Scene></Scenes>",
                                               c.attributes));
        std::vector<poScene*> scenes = All<poScene>();
        ASSERT_EQ(1u, scenes.size()) << c.attributes;
        ASSERT_EQ(1u, scenes[0]->GetSceneFixtures().size()) << c.attributes;
        EXPECT_EQ(c.id, scenes[0]->GetSceneFixtures()[0]->m_FixtureID) << c.attributes;
        EXPECT_EQ(c.values, scenes[0]->GetSceneFixtures()[0]->m_Values) << c.attributes;
    }
}

TEST_F(Scene, LoadingCapsAHugeParameterCount)
{
    ReadSection("Scenes", "<Scenes><Scene><Generic ID=\"1\" Name=\"Big\"/><SceneFixtures>"
                          "<SceneFixture ID=\"1\" ParameterCount=\"2000000000\" Val1=\"12\" Val4096=\"3\" "
                          "Val4097=\"4\"/><Other/></SceneFixtures></Scene>"
                          "<Scene><Generic ID=\"1\" Name=\"Second\"/></Scene><Group/></Scenes>");
    std::vector<poScene*> scenes = All<poScene>();
    ASSERT_EQ(2u, scenes.size());
    const Values& values = scenes[0]->GetSceneFixtures().at(0)->m_Values;
    // The cap keeps a damaged count from reserving memory for two thousand million values. Val4096
    // fills the last place, and Val4097 lies past it and is dropped.
    ASSERT_EQ(static_cast<size_t>(poScene::MaxParameterCount), values.size());
    EXPECT_EQ(12, values.front());
    EXPECT_EQ(3, values.back());
    EXPECT_EQ(2u, scenes[1]->GetSceneId()) << "a repeated ID moves to the next free one";
    EXPECT_EQ("Second", scenes[1]->GetName());
}

TEST_F(Scene, ScenesWithoutAnIdInTheFileGetFreeOnesAndReadBackTheSame)
{
    // The first scene has no Generic element and takes the default ID 1. The second has none under
    // that exact name either, so it moves to 2. The third asks for 1 in vain and gets 3.
    ReadSection("Scenes", "<Scenes><Scene><SceneFixtures/></Scene><Scene><Gennric ID=\"2\"/></Scene>"
                          "<Scene><Generic ID=\"1\" Name=\"Given\"/></Scene></Scenes>");
    std::vector<poScene*> scenes = All<poScene>();
    ASSERT_EQ(3u, scenes.size());
    EXPECT_EQ(1u, scenes[0]->GetSceneId());
    EXPECT_EQ(2u, scenes[1]->GetSceneId()) << "the default ID is taken";
    EXPECT_EQ(3u, scenes[2]->GetSceneId()) << "a repeated ID moves to the next free one";

    const std::string first = SaveShow();
    // After one save the IDs are in the file, so loading it again must not renumber anything.
    Reopen<poScene>(first, "Scenes");
    EXPECT_EQ(first, SaveShow());
}

TEST_F(Scene, ContextMenuItemsReRecordAndDuplicate)
{
    poScene* scene = AddScene(2, "Look");
    scene->SetOnlyControlled(true);
    scene->AddSceneFixture(Record(1, {5}));
    wxMenu menu;
    scene->AppendContextMenu(&menu);
    ASSERT_EQ(2u, menu.GetMenuItemCount());
    auto run = [&](size_t position)
    {
        // Uses the ID stored in the menu item, so an item whose ID the handler does not know would
        // fail here.
        wxCommandEvent command(wxEVT_MENU, menu.FindItemByPosition(position)->GetId());
        scene->OnContextMenuCommand(command, nullptr);
    };

    // The first item records the scene again through the wizard and keeps
    // its ID.
    Receive(m_Universe, 44);
    {
        RunnerGuard guard(&RenumberingWizard);
        run(0);
    }
    EXPECT_EQ(2u, scene->GetSceneId());
    ASSERT_EQ(1u, scene->GetSceneFixtures().size());
    // The old record held a single value of 5. The new one has a level for each of the five
    // parameters.
    EXPECT_EQ(Values({44, 44, 44, 44, 44}), scene->GetSceneFixtures()[0]->m_Values);

    // The second adds a copy under the next free ID.
    run(1);
    std::vector<poScene*> scenes = All<poScene>();
    ASSERT_EQ(2u, scenes.size());
    EXPECT_EQ("Look (Copy)", scenes[1]->GetName());
    EXPECT_EQ(3u, scenes[1]->GetSceneId());
    EXPECT_EQ(std::vector<int32_t>({1}), RecordIds(scenes[1]));
    EXPECT_EQ(Values({44, 44, 44, 44, 44}), scenes[1]->GetSceneFixtures()[0]->m_Values);
}
