// A show whose objects all point at one another (universes, a node with RDM
// devices and a sub-device, fixtures on a universe and on a node port, a
// match, a partner, a group and a scene) goes away whole: cleared at once
// or object by object in either order, nothing it leaves is used after it
// was freed (the test build runs under AddressSanitizer).
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/common/PoltraObjects/Rdm/poRdmNodeHarness.h"

#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Show/poSceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr uint64_t kUid = 0x4C5300000020ull;

// How the show goes: cleared at once, or object by object in pool order or
// backwards.
enum ClearOrder
{
    AtOnce,
    FirstToLast,
    LastToFirst,
};

struct ShowClear : poFixtureFixture, ::testing::WithParamInterface<ClearOrder>
{
    ShowClear() : m_Rdm(m_Pool) {}

    // Builds the linked show.
    void Build()
    {
        poUniverse* stage = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Universe");
        AddUniverse(poUNIVERSE_TYPE_SACN, 2, "Universe");
        m_Rdm.CarryUniverse(1, poUNIVERSE_TYPE_SACN);
        luSimRdmResponder& responder = m_Rdm.AddResponder(kUid);
        responder.m_SubDevices.resize(1);
        m_Rdm.DiscoverAndLoad();
        poRdmDevice* root = m_Rdm.DeviceFor(kUid);
        ASSERT_NE(nullptr, root);
        ASSERT_NE(nullptr, m_Rdm.DeviceFor(kUid, 1)) << "the sub-device";

        poFixture* onUniverse = AddFixture("Trio", "Plain", 1, "s1.1");
        m_Rdm.m_Node->SetId(5);
        poFixture* onPort = AddFixture("Pair", "Split", 2, "5.A.10, s2.20");
        ASSERT_EQ(poPATCH_NODE, onPort->GetPatchProperty().GetPartItem(0)->GetPatchMode());
        ASSERT_EQ(1u, onUniverse->GetUniverses().size());
        EXPECT_TRUE(stage->GetPatchedFixtures()->Contains(onUniverse));

        // The device answers questions about a differing address with No.
        root->MatchFixture(onUniverse, false);
        ASSERT_EQ(onUniverse, root->GetFixture());
        onPort->SetPartner(m_Rdm.m_Node);
        m_Rdm.m_Node->SetPartner(onPort);
        ASSERT_EQ(m_Rdm.m_Node, onPort->GetPartner());

        m_Pool.Add(new poGroup("Both", {1, 2}), false);
        poScene* scene = new poScene("Look");
        scene->AddSceneFixture(new poSceneFixture(onUniverse));
        scene->AddSceneFixture(new poSceneFixture(onPort));
        m_Pool.Add(scene, false);
        m_Rdm.Run(100);
    }

    poRdmNodeHarness m_Rdm;
};
} // namespace

TEST_P(ShowClear, AFullyLinkedShowGoesAwayWhole)
{
    Build();
    if (HasFatalFailure())
        return;
    if (GetParam() == AtOnce)
        m_Pool.Clear(true, true, false);
    else
    {
        std::vector<luObjectWithProperties*> objects = m_Pool.GetList()->GetVector();
        if (GetParam() == LastToFirst)
            std::reverse(objects.begin(), objects.end());
        for (luObjectWithProperties* object : objects)
        {
            // An object may take others with it (a node its devices).
            const std::vector<luObjectWithProperties*> left = m_Pool.GetList()->GetVector();
            if (std::find(left.begin(), left.end(), object) != left.end())
                m_Pool.Remove(object, true, true, true);
        }
    }
    EXPECT_EQ(0u, m_Pool.GetList()->GetCount());
    EXPECT_EQ(0u, m_UniverseList.GetCount());
    EXPECT_EQ(0u, m_NetworkItemList.GetCount());
    // What is still queued for the objects runs over nothing.
    m_Rdm.m_Node = nullptr;
    m_Rdm.m_Port = nullptr;
    luProcessPendingEvents();
}

INSTANTIATE_TEST_SUITE_P(Orders, ShowClear, ::testing::Values(AtOnce, FirstToLast, LastToFirst));
