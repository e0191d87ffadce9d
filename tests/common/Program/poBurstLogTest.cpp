#include "common/Program/poBurstLog.h"

#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "common/Program/poLogThrottle.h"
#include "tests/support/poScopedCreationClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct BurstLogFixture : ::testing::Test
{
    BurstLogFixture() : m_Lost("Lost %llu more", true) { g_Log = &m_Log; }
    ~BurstLogFixture() override { g_Log = nullptr; }

    void Lose(int count)
    {
        for (int n = 0; n < count; ++n)
            m_Lost.Add(wxString::Format("Lost %d", ++m_Named), nullptr);
    }
    // The log, oldest first.
    std::vector<wxString> Lines() const
    {
        std::vector<wxString> lines;
        for (auto it = m_Log.GetEntries().rbegin(); it != m_Log.GetEntries().rend(); ++it)
            lines.push_back(it->m_Message);
        return lines;
    }

    int64_t m_Now = 5000;
    int m_Named = 0;
    poLog m_Log;
    poBurstLog m_Lost;
    poScopedCreationClock m_Clock{[this] { return m_Now; }};
};
} // namespace

// Each window names its first few; what it counted beyond them is said
// once the window has passed, before the next window's first line, and
// only once. One burst is no storm: the next window names again.
TEST_F(BurstLogFixture, EachWindowNamesAFewAndCountsTheRestOnce)
{
    static_assert(poBurstLog::kNamedPerWindow == 5, "the lines below name five");
    Lose(7);
    m_Now += poBurstLog::kWindowMilliseconds - 1;
    m_Lost.Tick();
    EXPECT_EQ(5u, m_Log.GetCount()) << "the window is still open";
    Lose(1);
    // Lost again in the next window, before any Tick said the count.
    m_Now += 1;
    Lose(2);
    m_Now += poBurstLog::kWindowMilliseconds;
    m_Lost.Tick();
    m_Lost.Tick();
    const std::vector<wxString> expected = {"Lost 1", "Lost 2",      "Lost 3", "Lost 4",
                                            "Lost 5", "Lost 3 more", "Lost 9", "Lost 10"};
    EXPECT_EQ(expected, Lines());
    EXPECT_EQ(0u, m_Lost.GetUnsaid());
}

// One burst is not a storm: a node unplugged loses its six universes at
// once (five named, one counted); a different universe lost half a minute
// later, with nothing of the kind in between, is named as it happens, and
// its alert is not held back for a minute.
TEST_F(BurstLogFixture, ALossAfterOneBurstIsNamedAtOnce)
{
    Lose(6);
    m_Now += poBurstLog::kWindowMilliseconds;
    m_Lost.Tick();
    std::vector<wxString> expected = {"Lost 1", "Lost 2", "Lost 3", "Lost 4", "Lost 5", "Lost 1 more"};
    ASSERT_EQ(expected, Lines());
    m_Now += 30 * poBurstLog::kWindowMilliseconds;
    m_Lost.Tick();
    Lose(1);
    expected.push_back("Lost 7");
    EXPECT_EQ(expected, Lines()) << "the single loss waits unnamed for the storm's minute";
}

// A peer that keeps doing it (hundreds of switches lost and seen again
// every other second): after a second window within a minute that counted
// more than it named, the kind names nobody and says its count every ten
// seconds, until a minute brings nothing; so the log keeps the user's
// earlier entries, and says soon that more happened.
TEST_F(BurstLogFixture, APeerThatKeepsDoingItIsCountedEveryTenSeconds)
{
    Lose(500);
    m_Now += 2 * poBurstLog::kWindowMilliseconds;
    m_Lost.Tick();
    Lose(500);
    std::vector<wxString> expected = {"Lost 1",   "Lost 2",        "Lost 3",   "Lost 4",
                                      "Lost 5",   "Lost 495 more", "Lost 501", "Lost 502",
                                      "Lost 503", "Lost 504",      "Lost 505"};
    EXPECT_EQ(expected, Lines());
    // The second window passes: a storm from here on.
    m_Now += 2 * poBurstLog::kWindowMilliseconds;
    m_Lost.Tick();
    expected.push_back("Lost 495 more");
    const int64_t stormStart = m_Now;
    for (int n = 0; n < 29; ++n)
    {
        Lose(500);
        m_Now += 2 * poBurstLog::kWindowMilliseconds;
        m_Lost.Tick();
    }
    static_assert(poBurstLog::kStormCountMilliseconds == 10000, "counts every ten seconds below");
    for (int n = 0; n < 5; ++n)
        expected.push_back("Lost 2500 more");
    EXPECT_EQ(expected, Lines());
    m_Now = stormStart + poBurstLog::kStormMilliseconds;
    m_Lost.Tick();
    expected.push_back("Lost 2000 more");
    EXPECT_EQ(expected, Lines());
    // A minute that brings nothing ends the storm without a line.
    m_Now += poBurstLog::kStormMilliseconds;
    m_Lost.Tick();
    EXPECT_EQ(expected, Lines());
    Lose(1);
    expected.push_back(wxString::Format("Lost %d", m_Named));
    EXPECT_EQ(expected, Lines());
    EXPECT_TRUE(m_Log.GetEntries().front().m_Alert);
}

// A clock set back ends the window: nothing waits for a minute that may
// never come.
TEST_F(BurstLogFixture, AClockSetBackEndsTheWindow)
{
    Lose(6);
    m_Now -= 10;
    m_Lost.Tick();
    ASSERT_EQ(6u, m_Log.GetCount());
    EXPECT_EQ("Lost 1 more", m_Log.GetEntries().front().m_Message);
    EXPECT_TRUE(m_Log.GetEntries().front().m_Alert);
}

// A second whose lanes a flood has filled still says a kind's count: the
// count line has room of its own, so that what was counted is not held
// back for as long as the flood lasts.
TEST_F(BurstLogFixture, ACountIsSaidInASecondWhoseLanesAreFull)
{
    Lose(6);
    m_Now += poBurstLog::kWindowMilliseconds;
    poLogThrottle& throttle = poLogThrottle::Get();
    const int ownKind = 0;
    for (size_t n = 0; n < poLogThrottle::kOwnPerSecond; ++n)
        ASSERT_TRUE(throttle.TakeOwn(false, &ownKind));
    for (size_t n = 0; n < poLogThrottle::kOthersPerSecond; ++n)
        ASSERT_TRUE(throttle.TakeOther());
    for (size_t n = 0; n < poLogThrottle::kNewSendersPerSecond; ++n)
        ASSERT_TRUE(throttle.TakeNewSenders(poCauseSenders::kAllNew));
    for (size_t n = 0; n < poLogThrottle::kBeforeFloodPerSecond; ++n)
        ASSERT_TRUE(throttle.TakeBeforeFlood());
    ASSERT_FALSE(throttle.TakeOther()) << "every lane is full";
    m_Lost.Tick();
    ASSERT_EQ(6u, m_Log.GetCount());
    EXPECT_EQ("Lost 1 more", m_Log.GetEntries().front().m_Message);
}
