/*
 * Exercises a table that finds RDM devices by UID and sub-device number while keeping the roots in
 * listing order. The fixture fills it with 8,192 roots and some sub-devices before each test, so
 * lookups, renewals and removals are checked at full size. The table works on pointers to devices
 * that the tests own, and removing a device only takes it off the lists. Sub-devices are kept
 * apart from their roots and stay findable after the root has gone.
 */
#include "common/RDM/poRdmDeviceTable.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
// What the table needs of a device: its UID, its sub-device number and a
// lifetime to renew.
struct Device
{
    Device(uint64_t uid, int sub) : m_SubDevice(sub) { poRdmUid::FromNumber(uid, m_Uid.data()); }
    const uint8_t* GetRawUid() const { return m_Uid.data(); }
    int GetSubDevice() const { return m_SubDevice; }
    void SetLifetime(int milliseconds) { m_Lifetime = milliseconds; }

    std::array<uint8_t, 6> m_Uid{};
    int m_SubDevice;
    // Zero until a renewal or a test sets it, which lets the tests tell renewed devices from the
    // others.
    int m_Lifetime = 0;
};

// The tests count upwards from this number, so kFirst + kFull is the first UID that is not listed
// and serves as the unknown one.
constexpr uint64_t kFirst = 0x7D7000000001ull;
constexpr size_t kFull = 8192;

// Returns the bytes by value. A pointer taken from the result inside a call lasts until that
// call's full expression ends, so it must not be stored.
std::array<uint8_t, 6> Uid(uint64_t number)
{
    std::array<uint8_t, 6> uid{};
    poRdmUid::FromNumber(number, uid.data());
    return uid;
}

// A gateway's table at the bound: 8,192 roots listed by tables of two
// port-addresses, each root with two sub-devices for every 64th.
class poRdmDeviceTableTest : public ::testing::Test
{
protected:
    // The tests rely on this order: m_Subs[0] and m_Subs[1] are sub-devices 1 and 2 of the first
    // root, and the next two belong to root 64. With 8192 / 64 = 128 such roots there are 256
    // sub-devices. Root i starts with port-address i % 2.
    poRdmDeviceTableTest()
    {
        for (size_t i = 0; i < kFull; ++i)
        {
            m_Roots.emplace_back(new Device(kFirst + i, 0));
            EXPECT_TRUE(m_Table.AddRoot(m_Roots.back().get(), static_cast<int>(i % 2)));
            if (i % 64 != 0)
                continue;
            for (int n = 1; n <= 2; ++n)
            {
                m_Subs.emplace_back(new Device(kFirst + i, n));
                m_Table.AddSub(m_Subs.back().get());
            }
        }
    }

    Device* Root(size_t i) const { return m_Roots[i].get(); }

    std::vector<std::unique_ptr<Device>> m_Roots;
    std::vector<std::unique_ptr<Device>> m_Subs;
    // Declared after the devices, so it is destroyed before them and its pointers to them are
    // valid until then.
    poRdmDeviceTable<Device> m_Table;
};
} // namespace

TEST_F(poRdmDeviceTableTest, EveryDeviceOfAFullTableIsFoundByItsUidAndNumber)
{
    ASSERT_EQ(kFull, m_Table.GetRootCount());
    EXPECT_EQ(2 * kFull / 64, m_Table.GetSubCount());
    for (size_t i = 0; i < kFull; ++i)
    {
        const std::array<uint8_t, 6> uid = Uid(kFirst + i);
        ASSERT_EQ(Root(i), m_Table.Find(uid.data(), 0)) << i;
        ASSERT_EQ(static_cast<int>(i), m_Table.IndexOf(uid.data())) << i;
        ASSERT_EQ(static_cast<int>(i % 2), m_Table.GetPortAddressOf(uid.data())) << i;
    }
    for (const std::unique_ptr<Device>& sub : m_Subs)
        EXPECT_EQ(sub.get(), m_Table.Find(sub->GetRawUid(), sub->GetSubDevice()));
    const std::array<uint8_t, 6> unknown = Uid(kFirst + kFull);
    EXPECT_EQ(nullptr, m_Table.Find(unknown.data(), 0));
    EXPECT_EQ(-1, m_Table.IndexOf(unknown.data()));
    EXPECT_EQ(-1, m_Table.GetPortAddressOf(unknown.data()));
    // Sub-device 3 of a root with two, and a sub-device of a root with none.
    EXPECT_EQ(nullptr, m_Table.Find(Uid(kFirst).data(), 3));
    EXPECT_EQ(nullptr, m_Table.Find(Uid(kFirst + 1).data(), 1));
    // Same UID as root 5 but another object and port-address. The UID alone decides, so the table
    // refuses it and keeps no pointer to this local.
    Device twin(kFirst + 5, 0);
    EXPECT_FALSE(m_Table.AddRoot(&twin, 7)) << "a UID is listed once";
}

TEST_F(poRdmDeviceTableTest, RenewingARootRenewsItsOwnSubDevicesOnlyAndTakesTheNewPortAddress)
{
    // Root 64 is one of those with sub-devices, and its port-address starts as 64 % 2 = 0, so the
    // 9 can only come from the renewal.
    const std::array<uint8_t, 6> uid = Uid(kFirst + 64);
    EXPECT_EQ(Root(64), m_Table.Renew(uid.data(), 32000, 9));
    EXPECT_EQ(32000, Root(64)->m_Lifetime);
    EXPECT_EQ(9, m_Table.GetPortAddressOf(uid.data()));
    EXPECT_EQ(9, m_Table.GetPortAddress(64));
    for (const std::unique_ptr<Device>& sub : m_Subs)
    {
        // Compares all six bytes of the UID; sub-devices of other roots share the same numbers 1
        // and 2 and must stay at 0.
        const bool family = sub->m_Uid == uid;
        EXPECT_EQ(family ? 32000 : 0, sub->m_Lifetime) << sub->GetSubDevice();
    }
    EXPECT_EQ(0, Root(63)->m_Lifetime);
    EXPECT_EQ(nullptr, m_Table.Renew(Uid(kFirst + kFull).data(), 32000, 9)) << "not listed";
}

TEST_F(poRdmDeviceTableTest, RemovedDevicesAreNotFoundAndTheOthersKeepTheirOrder)
{
    // Every third root and one sub-device go, one by one.
    for (size_t i = 0; i < kFull; i += 3)
        EXPECT_TRUE(m_Table.Remove(Root(i)));
    // Sub-device 2 of the first root. Its root has already been removed above, yet this call
    // succeeds, because removing a root leaves its sub-devices in the table.
    EXPECT_TRUE(m_Table.Remove(m_Subs[1].get()));
    EXPECT_FALSE(m_Table.Remove(Root(0))) << "once";

    std::vector<Device*> expected;
    for (size_t i = 0; i < kFull; ++i)
    {
        const std::array<uint8_t, 6> uid = Uid(kFirst + i);
        if (i % 3 == 0)
        {
            EXPECT_EQ(nullptr, m_Table.Find(uid.data(), 0)) << i;
            EXPECT_EQ(-1, m_Table.IndexOf(uid.data())) << i;
            continue;
        }
        expected.push_back(Root(i));
        EXPECT_EQ(Root(i), m_Table.Find(uid.data(), 0)) << i;
    }
    ASSERT_EQ(expected.size(), m_Table.GetRootCount());
    for (size_t place = 0; place < expected.size(); ++place)
    {
        ASSERT_EQ(expected[place], m_Table.GetRoot(place)) << place;
        // Places close up after a removal: root 1 moves to place 0 and root 2 to place 1. The
        // lookup by UID has to give these new places, not the ones from the time of adding.
        ASSERT_EQ(static_cast<int>(place), m_Table.IndexOf(expected[place]->GetRawUid())) << place;
    }
    std::vector<Device*> visited;
    m_Table.ForEachRoot([&](Device* device) { visited.push_back(device); });
    EXPECT_EQ(expected, visited);
    EXPECT_EQ(nullptr, m_Table.Find(m_Subs[1]->GetRawUid(), 2));
    EXPECT_EQ(m_Subs[0].get(), m_Table.Find(m_Subs[0]->GetRawUid(), 1)) << "its sibling stays";
}

TEST_F(poRdmDeviceTableTest, LostRootsLeaveInOnePassAndTheirUidsCanBeListedAgain)
{
    for (size_t i = 0; i < kFull; ++i)
        Root(i)->m_Lifetime = i % 2 == 0 ? 0 : 5000;
    // The removed pointers are handed back so that the caller can deal with the devices; here the
    // fixture still owns them, which is why they can be compared afterwards.
    const std::vector<Device*> lost =
        m_Table.RemoveRootsIf([](Device* device) { return device->m_Lifetime <= 0; });
    ASSERT_EQ(kFull / 2, lost.size());
    for (size_t k = 0; k < lost.size(); ++k)
        ASSERT_EQ(Root(2 * k), lost[k]) << "in listing order";
    ASSERT_EQ(kFull / 2, m_Table.GetRootCount());
    EXPECT_EQ(Root(1), m_Table.GetRoot(0));
    EXPECT_EQ(2 * kFull / 64, m_Table.GetSubCount()) << "sub-devices stay";

    // A new device of a lost root's UID goes at the end of the listing.
    Device again(kFirst, 0);
    EXPECT_TRUE(m_Table.AddRoot(&again, 3));
    EXPECT_EQ(&again, m_Table.Find(Uid(kFirst).data(), 0));
    // The 4,096 remaining roots hold places 0 to 4095, so the new one gets 4096 and not the first
    // place that its UID had before.
    EXPECT_EQ(static_cast<int>(kFull / 2), m_Table.IndexOf(Uid(kFirst).data()));
    EXPECT_EQ(3, m_Table.GetPortAddressOf(Uid(kFirst).data()));
    EXPECT_EQ(m_Subs[0].get(), m_Table.Find(Uid(kFirst).data(), 1)) << "the earlier root's sub-device";
}

// Sub-devices of two roots of one UID (an earlier root's left behind): the
// first kept answers; when it goes, the other one does.
TEST_F(poRdmDeviceTableTest, ASubDeviceOfTheSameNumberStandsInForOneThatGoes)
{
    Device later(kFirst, 1);
    m_Table.AddSub(&later);
    // Adding the same object again changes nothing, while another object with the same UID and
    // number is kept as a second entry: 256 + 1 = 257.
    m_Table.AddSub(&later);
    EXPECT_EQ(2 * kFull / 64 + 1, m_Table.GetSubCount()) << "kept once";
    EXPECT_EQ(m_Subs[0].get(), m_Table.Find(Uid(kFirst).data(), 1));
    EXPECT_TRUE(m_Table.Remove(m_Subs[0].get()));
    EXPECT_EQ(&later, m_Table.Find(Uid(kFirst).data(), 1));
    EXPECT_TRUE(m_Table.Remove(&later));
    EXPECT_EQ(nullptr, m_Table.Find(Uid(kFirst).data(), 1));
    EXPECT_EQ(m_Subs[1].get(), m_Table.Find(Uid(kFirst).data(), 2));
}

TEST_F(poRdmDeviceTableTest, ClearForgetsEverything)
{
    m_Table.Clear();
    EXPECT_EQ(0u, m_Table.GetRootCount());
    EXPECT_EQ(0u, m_Table.GetSubCount());
    EXPECT_EQ(nullptr, m_Table.Find(Uid(kFirst).data(), 0));
    EXPECT_FALSE(m_Table.Contains(Root(0)));
    // AddRoot refuses a UID that is still listed, so success here shows that the lookup by UID was
    // emptied along with the lists.
    EXPECT_TRUE(m_Table.AddRoot(Root(0), 0));
}
