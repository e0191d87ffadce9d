#include "common/PoltraObjects/Universe/poUniverseLog.h"
#include "common/PoltraObjects/Universe/poUniverseLogBlockPool.h"
#include "tests/common/PoltraObjects/poLogBudgetGuard.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The pool is the program's own: every test gives back what it takes, and
// waits for the helper thread instead of assuming when it runs.
namespace
{
// Takes every free block without mapping; gives them back when destroyed.
class Drain
{
public:
    Drain()
    {
        while (void* block = m_Pool.TryTake())
            m_Blocks.push_back(block);
    }
    ~Drain()
    {
        for (void* block : m_Blocks)
            m_Pool.Give(block);
    }
    void Keep(void* block) { m_Blocks.push_back(block); }

private:
    poUniverseLogBlockPool& m_Pool = poUniverseLogBlockPool::Get();
    std::vector<void*> m_Blocks;
};

// The "THPeligible" line of the mapping that holds an address, or "" when
// the system does not say.
std::string HugePageEligibility(const void* address)
{
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t wanted = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    std::string line;
    while (std::getline(smaps, line))
    {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-')
            inside = from <= wanted && wanted < to;
        else if (inside && line.rfind("THPeligible:", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", 12));
    }
    return "";
}

bool SystemGivesHugePages()
{
    std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    return std::getline(enabled, modes) && modes.find("[never]") == std::string::npos;
}
} // namespace

TEST(poUniverseLogBlockPoolTest, HelperKeepsAReserveSoThatTakingMapsNothing)
{
    poUniverseLogBlockPool& pool = poUniverseLogBlockPool::Get();
    pool.Give(pool.Take());
    const size_t reserve = poUniverseLogBlockPool::ReserveChunks * pool.GetBlocksPerChunk();
    ASSERT_TRUE(luRunEventLoopUntil([&] { return pool.GetCounts().m_FreeBlocks >= reserve; }, 5000));

    const size_t onDemand = pool.GetCounts().m_ChunksMappedOnDemand;
    std::vector<void*> blocks;
    for (size_t i = 0; i < reserve; ++i)
    {
        blocks.push_back(pool.Take());
        ASSERT_NE(nullptr, blocks.back());
        // Blocks have their pages: writing them all does not fault.
        static_cast<char*>(blocks.back())[0] = 1;
    }
    EXPECT_EQ(onDemand, pool.GetCounts().m_ChunksMappedOnDemand);
    for (void* block : blocks)
        pool.Give(block);
}

TEST(poUniverseLogBlockPoolTest, EmptyPoolAnswersTryTakeAtOnceAndTheHelperCatchesUp)
{
    poUniverseLogBlockPool& pool = poUniverseLogBlockPool::Get();
    {
        // No room in the budget: a chunk the helper is still mapping from
        // an earlier wake is not added, so the drained pool stays empty.
        poLogBudgetGuard spent(poUniverseLog::GetMemoryUsed());
        Drain drain;
        // A receive thread must not wait: the call maps nothing itself
        // (counted), where a clock would also count the machine's load.
        const size_t onDemand = pool.GetCounts().m_ChunksMappedOnDemand;
        EXPECT_EQ(nullptr, pool.TryTake());
        EXPECT_EQ(onDemand, pool.GetCounts().m_ChunksMappedOnDemand) << "a receive thread must not map";
    }

    Drain drain;
    void* block = nullptr;
    ASSERT_TRUE(luRunEventLoopUntil([&] { return (block = pool.TryTake()) != nullptr; }, 5000));
    drain.Keep(block);

    // Take maps for itself when it must.
    Drain again;
    const size_t onDemand = pool.GetCounts().m_ChunksMappedOnDemand;
    void* mapped = pool.Take();
    ASSERT_NE(nullptr, mapped);
    again.Keep(mapped);
    EXPECT_LE(onDemand, pool.GetCounts().m_ChunksMappedOnDemand);
}

TEST(poUniverseLogBlockPoolTest, HelperMapsNothingBeyondTheRingsBudget)
{
    poUniverseLogBlockPool& pool = poUniverseLogBlockPool::Get();
    {
        poLogBudgetGuard spent(poUniverseLog::GetMemoryUsed());
        Drain drain;
        const size_t ahead = pool.GetCounts().m_ChunksMappedAhead;
        EXPECT_EQ(nullptr, pool.TryTake());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(ahead, pool.GetCounts().m_ChunksMappedAhead);
        EXPECT_EQ(nullptr, pool.TryTake());
    }
    // With room again the helper maps at the next request.
    Drain drain;
    void* block = nullptr;
    ASSERT_TRUE(luRunEventLoopUntil([&] { return (block = pool.TryTake()) != nullptr; }, 5000));
    drain.Keep(block);
}

TEST(poUniverseLogBlockPoolTest, ChunksAreAlignedToTheirSizeAndAskedForAsHugePages)
{
    poUniverseLogBlockPool& pool = poUniverseLogBlockPool::Get();
    Drain drain;
    // The pool is empty, so this block is the first of a chunk, whether
    // Take mapped it or the helper did just before.
    void* first = pool.Take();
    ASSERT_NE(nullptr, first);
    drain.Keep(first);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(first) % poUniverseLogBlockPool::ChunkBytes);

    if (!SystemGivesHugePages())
        GTEST_SKIP() << "this system gives no huge pages";
    const std::string eligible = HugePageEligibility(first);
    if (eligible.empty())
        GTEST_SKIP() << "this system does not say which mappings may have huge pages";
    EXPECT_EQ("1", eligible);
}
