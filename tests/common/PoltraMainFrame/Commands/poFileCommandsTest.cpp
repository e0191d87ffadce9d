// Opening a show in the started main window: what the window holds after
// it (the universes, their groups, the lists) and what the open asked of
// the system and the event loop to get there.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poRequestUniverseEvent.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
class FileCommandsOpen : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        poMainFrameFixture::SetUp();
        // The first tick offers no last show: the tests start from a new one.
        m_Frame->OnTick(poMainFrame::kTimerInterval);
        luProcessPendingEvents();
    }

    // Makes the sACN universes as a received frame does (each joins its
    // group) and saves the show under the name; the show is emptied after.
    wxString SaveShowOf(const std::vector<int>& numbers, const wxString& name)
    {
        EXPECT_TRUE(m_Frame->OpenFile(wxEmptyString));
        for (int number : numbers)
            wxQueueEvent(m_Frame, new poRequestUniverseEvent(number, poUNIVERSE_TYPE_SACN));
        luProcessPendingEvents();
        EXPECT_EQ(numbers.size(), g_Pool->GetCount());
        const wxString path = File(name);
        EXPECT_TRUE(m_Frame->SaveFile(path));
        return path;
    }

    // The sACN universes whose group is joined on the interface.
    std::set<int> Joined(uint32_t interfaceAddress) const
    {
        std::set<int> joined;
        for (int number = 1; number <= 64; ++number)
        {
            if (m_Frame->GetAcnSocket()->IsUniverseJoined(number, interfaceAddress))
                joined.insert(number);
        }
        return joined;
    }

    static std::set<int> Range(int first, int last)
    {
        std::set<int> numbers;
        for (int number = first; number <= last; ++number)
            numbers.insert(number);
        return numbers;
    }
};
} // namespace

// A show opened over itself keeps every group joined without asking the
// system anything; one that shares some universes with the open show joins
// only its new ones and leaves only those it lacks; a new show leaves all.
TEST_F(FileCommandsOpen, OpeningOverAShowJoinsAndLeavesOnlyTheGroupsThatChange)
{
    poAcnSocket* socket = m_Frame->GetAcnSocket();
    ASSERT_NE(nullptr, socket);
    const std::vector<uint32_t> interfaces = socket->GetJoinInterfaces();
    if (interfaces.empty())
        GTEST_SKIP() << "the host has no interface to join the sACN groups on";
    std::vector<int> first;
    std::vector<int> second;
    for (int number = 1; number <= 20; ++number)
        first.push_back(number);
    for (int number = 11; number <= 30; ++number)
        second.push_back(number);
    const wxString firstPath = SaveShowOf(first, "First.pqm");
    const wxString secondPath = SaveShowOf(second, "Second.pqm");

    ASSERT_TRUE(m_Frame->OpenFile(firstPath));
    luProcessPendingEvents();
    EXPECT_EQ(Range(1, 20), Joined(interfaces.front()));
    EXPECT_EQ(20u * interfaces.size(), socket->GetMembershipCount());

    size_t before = socket->GetMembershipChangeCount();
    ASSERT_TRUE(m_Frame->OpenFile(firstPath));
    luProcessPendingEvents();
    EXPECT_EQ(20u, g_UniverseList->GetCount());
    EXPECT_EQ(Range(1, 20), Joined(interfaces.front()));
    EXPECT_EQ(20u * interfaces.size(), socket->GetMembershipCount());
    EXPECT_EQ(0u, socket->GetMembershipChangeCount() - before) << "the same groups were left and joined again";

    before = socket->GetMembershipChangeCount();
    ASSERT_TRUE(m_Frame->OpenFile(secondPath));
    luProcessPendingEvents();
    EXPECT_EQ(Range(11, 30), Joined(interfaces.front()));
    EXPECT_EQ(20u * interfaces.size(), socket->GetMembershipCount());
    // 1..10 left, 21..30 joined.
    EXPECT_EQ(20u * interfaces.size(), socket->GetMembershipChangeCount() - before);

    ASSERT_TRUE(m_Frame->OpenFile(wxEmptyString));
    luProcessPendingEvents();
    EXPECT_EQ(std::set<int>(), Joined(interfaces.front()));
    EXPECT_EQ(0u, socket->GetMembershipCount());
}
