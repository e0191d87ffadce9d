#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

// The sender addresses that took part in the causes the log met within
// the last minute (the senders of its warnings, the addresses of what was
// lost or came back), so that a cause none of whose senders took part in a
// flood can be told from the flood and named. A sender takes part from its
// kCausesToTakePart-th cause on: one earlier line of its own (the console
// feeding a universe was detected) does not make a later conflict of it
// part of somebody else's flood. Bounded whatever a peer
// sends: it keeps the kTracked addresses seen most recently, and forgets
// one not seen for kMemoryMilliseconds. Times are on the caller's clock
// (poCreationBound::Now); a clock set back forgets everything. Address 0
// (unknown) is never kept.
class poCauseSenders
{
public:
    static constexpr size_t kTracked = 4096;
    static constexpr int64_t kMemoryMilliseconds = 60000;
    static constexpr uint32_t kCausesToTakePart = 2;

    enum Novelty
    {
        // No sender, or every sender took part.
        kKnown,
        // Some took part, some did not (a stray sender on a universe a
        // flooding console also sends).
        kPartlyNew,
        // None took part.
        kAllNew
    };

    // How new the cause's senders are; then they are noted as seen now.
    Novelty Note(const std::vector<uint32_t>& senders, int64_t now);
    void Clear();
    size_t GetCount() const { return m_Seen.size(); }

private:
    void Forget(int64_t now);
    void See(uint32_t sender, int64_t now);

    struct Seen
    {
        int64_t m_At = 0;
        // Causes it was in since it was last forgotten.
        uint32_t m_Causes = 0;
        std::list<uint32_t>::iterator m_Place;
    };
    std::unordered_map<uint32_t, Seen> m_Seen;
    // Least recently seen first.
    std::list<uint32_t> m_Order;
    int64_t m_Latest = 0;
};
