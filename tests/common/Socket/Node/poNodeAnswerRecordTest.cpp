#include "common/Socket/Node/poNodeAnswerRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Seen = poNodeAnswerRecord::Seen;

// A message of the node protocol written out by hand: header (identifier
// 0x00369316, version 1), the opcode word, then bytes 8 and 9 and a
// filler byte at 10.
std::vector<uint8_t> Message(uint8_t opcode, uint8_t byte8, uint8_t byte9, uint8_t filler = 0)
{
    return {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, opcode, byte8, byte9, filler};
}
} // namespace

// Which later answer counts as another answer to a request taken: the
// same request (opcode, port, and the softpatch block or split half it
// asked) answered again; an answer to any other request is new, so that
// the read goes on however alike two requests' answers look.
TEST(NodeAnswerRecord, ASecondAnswerIsMatchedToItsOwnRequestOnly)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> request;
        std::vector<uint8_t> taken;
        std::vector<uint8_t> later;
        Seen expected;
    };
    const Case kCases[] = {
        {"configuration read answered again alike", Message(0x21, 0, 0), Message(0x21, 'A', 'B'),
         Message(0x21, 'A', 'B'), Seen::Same},
        {"configuration read answered otherwise", Message(0x21, 0, 0), Message(0x21, 'A', 'B'),
         Message(0x21, 'E', 'V'), Seen::Different},
        {"port read answered otherwise", Message(0x31, 1, 0), Message(0x31, 1, 2, 5), Message(0x31, 1, 2, 6),
         Seen::Different},
        {"another port's answer", Message(0x31, 1, 0), Message(0x31, 1, 2), Message(0x31, 2, 2), Seen::New},
        {"softpatch block 0, then block 1", Message(0x33, 0, 0), Message(0x33, 0, 0, 7), Message(0x33, 0, 1, 8),
         Seen::New},
        {"softpatch block 0 answered otherwise", Message(0x33, 0, 0), Message(0x33, 0, 0, 7),
         Message(0x33, 0, 0, 8), Seen::Different},
        {"split form: the output half after the input half", Message(0x31, 1, 1), Message(0x31, 1, 1, 3),
         Message(0x31, 1, 2, 4), Seen::New},
        {"split form: a disabled half names no half", Message(0x31, 1, 1), Message(0x31, 1, 0),
         Message(0x31, 1, 0, 9), Seen::New},
        {"another opcode", Message(0x21, 0, 0), Message(0x21, 'A', 'B'), Message(0x31, 0, 0), Seen::New},
        {"not of the protocol", Message(0x21, 0, 0), Message(0x21, 'A', 'B'), {0x01, 0x02, 0x03}, Seen::New},
    };
    for (const Case& c : kCases)
    {
        poNodeAnswerRecord record;
        record.Take(c.request.data(), c.request.size(), c.taken.data(), c.taken.size());
        EXPECT_EQ(c.expected, record.Check(c.later.data(), c.later.size())) << c.what;
    }
}

// An answer is remembered as long as an unanswered request waits before it
// goes again, and no longer: a node that answers a later read otherwise
// (its settings changed meanwhile) is no second device.
TEST(NodeAnswerRecord, AnAnswerIsForgottenAfterTheLateWindow)
{
    poNodeAnswerRecord record;
    const std::vector<uint8_t> request = Message(0x21, 0, 0);
    const std::vector<uint8_t> taken = Message(0x21, 'A', 'B');
    const std::vector<uint8_t> other = Message(0x21, 'C', 'D');
    record.Take(request.data(), request.size(), taken.data(), taken.size());
    record.Tick(poNodeAnswerRecord::kLateMilliseconds);
    EXPECT_TRUE(record.IsWatching());
    EXPECT_EQ(Seen::Different, record.Check(other.data(), other.size()));
    record.Tick(50);
    EXPECT_FALSE(record.IsWatching());
    EXPECT_EQ(Seen::New, record.Check(other.data(), other.size()));
}
