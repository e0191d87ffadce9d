#include "common/Program/poCauseSenders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr uint32_t kConsole = 0x0A000001;
constexpr uint32_t kStray = 0x0A000003;
} // namespace

// A cause is new when none of its senders took part in the causes of the
// last minute, partly new when some did; a sender takes part from its
// second cause on.
TEST(poCauseSenders, TellsACauseNewToTheFloodFromItsOwn)
{
    struct Case
    {
        const char* what;
        int64_t at;
        std::vector<uint32_t> senders;
        poCauseSenders::Novelty novelty;
    };
    const Case kCases[] = {
        {"the flood's first cause", 0, {kConsole, 0x0A010001}, poCauseSenders::kAllNew},
        {"one earlier cause is no part in a flood", 100, {kConsole, 0x0A010002}, poCauseSenders::kAllNew},
        {"the console's third cause", 150, {kConsole, 0x0A010003}, poCauseSenders::kPartlyNew},
        {"a second sender's second cause", 200, {0x0A010002, kConsole}, poCauseSenders::kPartlyNew},
        {"both took part", 250, {0x0A010002, kConsole}, poCauseSenders::kKnown},
        {"a pair that took no part", 300, {kStray, 0x0A000004}, poCauseSenders::kAllNew},
        {"no sender known", 400, {0}, poCauseSenders::kKnown},
        {"no sender at all", 500, {}, poCauseSenders::kKnown},
        {"the console a minute after its last cause", 60100, {kConsole}, poCauseSenders::kKnown},
        {"a minute after a sender's last cause", 120200, {kStray}, poCauseSenders::kAllNew},
    };
    poCauseSenders senders;
    for (const Case& c : kCases)
        EXPECT_EQ(c.novelty, senders.Note(c.senders, c.at)) << c.what;
}

// A flood from any number of addresses keeps the newest few thousand: the
// memory is bounded, and what was seen last is still known.
TEST(poCauseSenders, AFloodOfAddressesKeepsTheNewest)
{
    poCauseSenders senders;
    for (uint32_t n = 0; n < 3 * poCauseSenders::kTracked; ++n)
    {
        senders.Note({0x0B000000u + n}, 1000);
        senders.Note({0x0B000000u + n}, 1000);
    }
    EXPECT_EQ(poCauseSenders::kTracked, senders.GetCount());
    EXPECT_EQ(poCauseSenders::kKnown, senders.Note({0x0B000000u + 3 * poCauseSenders::kTracked - 1}, 1000));
    EXPECT_EQ(poCauseSenders::kAllNew, senders.Note({0x0B000000u}, 1000)) << "the oldest went first";
    // A clock set back forgets everything.
    EXPECT_EQ(poCauseSenders::kAllNew, senders.Note({0x0B000000u + 3 * poCauseSenders::kTracked - 1}, 10));
}
