#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The answers a node's read or verify took lately, each with the request
// it answered, so that a second answer to one request is seen: a repeat
// that says the same, or a different one. Two devices answering for one
// address (a device set to the node's address, say) cannot be told apart by
// their address, but the one request they both answer gets two different
// answers; taking the first without a word would let the other device's
// settings pass for the node's. An answer is remembered for
// kLateMilliseconds after it was taken, as long as an unanswered request
// waits before it goes again. Fixed in size, headless (the node counts
// the time with its ticks).
class poNodeAnswerRecord
{
public:
    static constexpr int kLateMilliseconds = 500;
    // The answers remembered: the last few requests of one exchange.
    static constexpr size_t kRemembered = 4;

    enum class Seen
    {
        New,       // no answer was taken for its request lately
        Same,      // a repeat of the answer taken
        Different, // its request was answered otherwise
    };

    // Whether the answer's request (by its opcode and, for the port and
    // softpatch answers, the port and block or half it names) was answered
    // lately, and how.
    Seen Check(const uint8_t* answer, size_t length) const;
    // The answer was taken for the request (both from byte 0, the request
    // as it went out).
    void Take(const uint8_t* request, size_t requestLength, const uint8_t* answer, size_t length);
    // Time passes; answers older than kLateMilliseconds are forgotten.
    void Tick(int elapsed);
    void Clear();
    // An answer is still remembered.
    bool IsWatching() const;

private:
    struct Taken
    {
        int m_Opcode = -1; // -1: a free place
        int m_Port = -1;   // the request's port byte, -1 when it has none
        int m_Block = -1;  // its softpatch block or split half, -1 when none
        size_t m_Length = 0;
        uint64_t m_Digest = 0;
        int m_Age = 0;
    };
    static uint64_t Digest(const uint8_t* bytes, size_t length);
    static bool Answers(const Taken& taken, int opcode, const uint8_t* answer, size_t length);

    std::array<Taken, kRemembered> m_Taken{};
    size_t m_Next = 0;
};
