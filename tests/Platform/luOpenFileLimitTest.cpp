// The process's open-file limit, lowered by the test as a desktop session
// sets it and given back at the end.
#include "Platform/luOpenFileLimit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace
{
class OpenFileLimit : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &m_Saved)); }
    void TearDown() override { EXPECT_EQ(0, setrlimit(RLIMIT_NOFILE, &m_Saved)); }

    // The soft limit set to soft, the hard one left as it is.
    void SetSoft(rlim_t soft)
    {
        rlimit limit = m_Saved;
        limit.rlim_cur = soft;
        ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limit));
    }

    uint64_t Hard() const
    {
        return m_Saved.rlim_max == RLIM_INFINITY ? UINT64_MAX : static_cast<uint64_t>(m_Saved.rlim_max);
    }

    rlimit m_Saved{};
};
} // namespace

TEST_F(OpenFileLimit, RaisesTheSoftLimitUpToTheHardOneAndNeverLowersIt)
{
    ASSERT_GE(Hard(), 2048u) << "this host allows too few open files for the test";
    struct Case
    {
        rlim_t soft;
        uint64_t wanted;
        uint64_t expected; // UINT64_MAX: the hard limit
    };
    const Case cases[] = {
        {1024, 2048, 2048},             // a desktop's limit, raised
        {1024, 1000, 1024},             // already enough: left
        {2048, 1024, 2048},             // never lowered
        {1024, UINT64_MAX, UINT64_MAX}, // more than allowed: the hard limit
    };
    for (const Case& c : cases)
    {
        SetSoft(c.soft);
        const uint64_t expected = c.expected == UINT64_MAX ? Hard() : c.expected;
        EXPECT_EQ(expected, luOpenFileLimit::RaiseTo(c.wanted)) << c.soft << " " << c.wanted;
        EXPECT_EQ(expected, luOpenFileLimit::Get()) << c.soft << " " << c.wanted;
    }
}
