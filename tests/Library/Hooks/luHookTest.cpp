/*
 * Checks named function holders that enter a shared list when constructed and leave it when
 * destroyed. The tests build a small owner with two empty hooks and one filled hook, then look at
 * the list, at the names of hooks with nothing installed, and at clearing by owner. Copies are
 * checked apart, since they carry the function but stay out of the list. Because the list is
 * shared with the rest of the program, the tests look for their own names or compare sizes and do
 * not expect fixed totals.
 */
#include "Library/Hooks/luHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
bool IsListed(const std::string& fullName)
{
    for (const luHookBase* hook : luHookBase::GetAll())
    {
        if (hook->GetFullName() == fullName)
            return true;
    }
    return false;
}

// Hooks of an owner of the test's own, made and dropped by each test.
struct Room
{
    luHook<int(int)> m_Double{"luHookTestRoom", "s_Double"};
    luHook<void()> m_Ping{"luHookTestRoom", "s_Ping"};
    // Filled at construction, so only the two hooks above count as uninstalled in a new Room.
    luHook<int()> m_Answer{"luHookTestRoom", "s_Answer", [] { return 42; }};
};
} // namespace

TEST(luHook, AHookIsListedByItsNameWhileItExists)
{
    {
        Room room;
        EXPECT_TRUE(IsListed("luHookTestRoom::s_Double"));
        EXPECT_TRUE(IsListed("luHookTestRoom::s_Ping"));
        EXPECT_TRUE(IsListed("luHookTestRoom::s_Answer"));
        // The program's own hooks are listed by being defined.
        EXPECT_TRUE(IsListed("poUniverseHooks::s_HandOutput"));
    }
    // The room was destroyed at the end of the block, and its hooks must have left the list, or
    // GetAll would hand out dangling pointers.
    EXPECT_FALSE(IsListed("luHookTestRoom::s_Double"));
}

TEST(luHook, TheUninstalledAreNamedUntilInstalled)
{
    Room room;
    // Comparing whole vectors checks the order as well as the names.
    EXPECT_EQ((std::vector<std::string>{"luHookTestRoom::s_Double", "luHookTestRoom::s_Ping"}),
              luHookBase::GetUninstalled("luHookTestRoom"));

    room.m_Double = [](int value) { return 2 * value; };
    room.m_Ping = [] {};
    EXPECT_TRUE(luHookBase::GetUninstalled("luHookTestRoom").empty());
    EXPECT_EQ(14, room.m_Double(7));
    EXPECT_EQ(42, room.m_Answer());

    // Everyone's uninstalled hooks include the room's again once cleared.
    room.m_Ping = nullptr;
    // Without an owner the result may hold hooks of the program too, so it is searched instead of
    // compared as a whole.
    const std::vector<std::string> all = luHookBase::GetUninstalled();
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "luHookTestRoom::s_Ping"));
    EXPECT_EQ(all.end(), std::find(all.begin(), all.end(), "luHookTestRoom::s_Double"));
}

TEST(luHook, UninstallAllClearsOnlyTheOwnersHooks)
{
    Room room;
    // Shares the name s_Ping with a hook of the room, so it survives only if clearing goes by
    // owner.
    luHook<void()> other("luHookTestOtherRoom", "s_Ping", [] {});
    room.m_Ping = [] {};
    luHookBase::UninstallAll("luHookTestRoom");
    EXPECT_FALSE(room.m_Ping);
    // A function given at construction is cleared as well, not restored.
    EXPECT_FALSE(room.m_Answer);
    EXPECT_TRUE(other);
}

TEST(luHook, ACopyIsAPlainFunctionThatIsNotListed)
{
    Room room;
    room.m_Double = [](int value) { return 2 * value; };
    const size_t listed = luHookBase::GetAll().size();
    {
        luHook<int(int)> saved = room.m_Double;
        EXPECT_EQ(listed, luHookBase::GetAll().size());
        EXPECT_EQ(10, saved(5));
        // Clearing the original first shows that the copy holds its own function; the result 6
        // below can only come from putting it back.
        room.m_Double = nullptr;
        room.m_Double = saved;
        EXPECT_EQ("luHookTestRoom::s_Double", room.m_Double.GetFullName()) << "assignment keeps the name";
    }
    EXPECT_EQ(listed, luHookBase::GetAll().size());
    EXPECT_EQ(6, room.m_Double(3));

    // A saved empty hook put back leaves the hook uninstalled, not
    // installed with nothing to call.
    const luHook<void()> emptyPing = room.m_Ping;
    // One saved copy is const and one is not, because overload resolution can choose a different
    // assignment for each, such as one that takes any callable.
    luHook<void()> emptyCopy = room.m_Ping;
    room.m_Ping = [] {};
    room.m_Ping = emptyCopy;
    EXPECT_FALSE(room.m_Ping);
    room.m_Ping = [] {};
    room.m_Ping = emptyPing;
    EXPECT_FALSE(room.m_Ping);
}
