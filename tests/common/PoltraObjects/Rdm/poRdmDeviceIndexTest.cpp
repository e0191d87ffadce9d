#include "common/PoltraObjects/Rdm/poRdmDeviceIndex.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/RDM/poRdmUid.h"
#include "tests/support/luTestObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr uint64_t kFirst = 0x7D7000000001ull;

poRdmDevice* MakeDevice(uint64_t uid, int subDevice)
{
    uint8_t bytes[6];
    poRdmUid::FromNumber(uid, bytes);
    poRdmDevice* device = new poRdmDevice;
    device->SetUid(bytes, subDevice);
    return device;
}

std::vector<poRdmDevice*> Sorted(std::vector<poRdmDevice*> devices)
{
    std::sort(devices.begin(), devices.end());
    return devices;
}

struct poRdmDeviceIndexTest : ::testing::Test
{
    ~poRdmDeviceIndexTest() override { m_Pool.Clear(false, true, false); }

    luPool m_Pool;
};
} // namespace

// The devices of a UID are its root and sub-devices, among many others of
// the show and objects of other kinds, whichever way they entered.
TEST_F(poRdmDeviceIndexTest, FindsTheDevicesOfAUidAmongTheShow)
{
    std::vector<poRdmDevice*> family;
    for (uint64_t n = 0; n < 1000; ++n)
    {
        m_Pool.Add(new luTestObject, n % 2 == 0);
        poRdmDevice* device = MakeDevice(kFirst + n, 0);
        m_Pool.Add(device, n % 3 == 0);
        if (n == 234)
            family.push_back(device);
    }
    EXPECT_TRUE(poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst + 5000).empty());
    // Added after the first look: the index is told.
    for (int sub = 1; sub <= 3; ++sub)
    {
        family.push_back(MakeDevice(kFirst + 234, sub));
        m_Pool.Add(family.back(), sub == 2);
    }
    EXPECT_EQ(family, poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst + 234));
    EXPECT_EQ(1u, poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst).size());
    EXPECT_TRUE(poRdmDeviceIndex::DevicesOf(nullptr, kFirst).empty());
}

TEST_F(poRdmDeviceIndexTest, FollowsDevicesLeavingChangingTheirUidAndAClearedPool)
{
    poRdmDevice* root = MakeDevice(kFirst, 0);
    poRdmDevice* sub = MakeDevice(kFirst, 1);
    poRdmDevice* other = MakeDevice(kFirst + 1, 0);
    for (poRdmDevice* device : {root, sub, other})
        m_Pool.Add(device, false);
    ASSERT_EQ(Sorted({root, sub}), Sorted(poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst)));

    m_Pool.Remove(root, true, true, true);
    EXPECT_EQ(std::vector<poRdmDevice*>{sub}, poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst));
    EXPECT_TRUE(m_Pool.TakeOut(sub));
    EXPECT_TRUE(poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst).empty());
    delete sub;

    // A device whose UID changes in the pool moves to its new UID.
    uint8_t moved[6];
    poRdmUid::FromNumber(kFirst + 7, moved);
    other->SetUid(moved, 0);
    EXPECT_TRUE(poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst + 1).empty());
    EXPECT_EQ(std::vector<poRdmDevice*>{other}, poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst + 7));

    // Cleared, the pool holds nothing; what it takes afterwards is found.
    m_Pool.Clear(false, true, false);
    EXPECT_TRUE(poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst + 7).empty());
    poRdmDevice* again = MakeDevice(kFirst + 7, 0);
    m_Pool.Add(again, false);
    EXPECT_EQ(std::vector<poRdmDevice*>{again}, poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst + 7));
}

// The index follows the pool it was last asked about; a pool that goes
// lets it go, and another pool (at the same address or not) is read anew.
TEST_F(poRdmDeviceIndexTest, AnotherPoolIsReadAnewAndAPoolThatWentIsLetGo)
{
    poRdmDevice* mine = MakeDevice(kFirst, 0);
    m_Pool.Add(mine, false);
    ASSERT_EQ(1u, poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst).size());
    for (int round = 0; round < 3; ++round)
    {
        poRdmDevice* device = MakeDevice(kFirst, 0);
        {
            luPool other;
            other.Add(device, false);
            EXPECT_EQ(std::vector<poRdmDevice*>{device}, poRdmDeviceIndex::DevicesOf(&other, kFirst));
        }
        // AddressSanitizer watches that nothing reaches the pool gone.
        delete device;
        EXPECT_EQ(std::vector<poRdmDevice*>{mine}, poRdmDeviceIndex::DevicesOf(&m_Pool, kFirst));
    }
}
