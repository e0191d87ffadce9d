#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

// The objects and sender addresses of the causes the log met, each with
// when it was first met, so that amid a flood a cause involving what was
// there before the flood began (a universe a console fed before, that
// console's address) can be told from the flood itself, whose objects and
// addresses are all new: a stranger's flood cannot pass for it, however
// many new addresses it uses.
//
// Bounded whatever a peer sends: kObjects objects and kSenders addresses,
// the least recently met giving way to a new one, except during a flood,
// when what was met before it stays and a new one is not kept once the
// table is full (it would not be from before the flood anyway). Objects
// are known by address only, never read through (one may be gone). Times
// are on the caller's clock (poCreationBound::Now); a clock set back
// forgets everything. Address 0 (unknown) is never kept.
class poLogThrottleHistory
{
public:
    static constexpr size_t kObjects = 8192;
    static constexpr size_t kSenders = 4096;

    // Whether the object or one of the senders was first met before
    // floodStart (false when not inFlood); then they are noted as met now.
    bool Note(const void* object, const std::vector<uint32_t>& senders, int64_t now, bool inFlood,
              int64_t floodStart);
    // Whether the object or one of the senders was first met before then.
    bool MetBefore(const void* object, const std::vector<uint32_t>& senders, int64_t then) const;
    void Clear();
    size_t GetObjectCount() const { return m_Objects.m_Met.size(); }
    size_t GetSenderCount() const { return m_Senders.m_Met.size(); }

private:
    struct Table
    {
        struct Met
        {
            int64_t m_First = 0;
            std::list<uint64_t>::iterator m_Place;
        };
        explicit Table(size_t most) : m_Most(most) {}
        bool MetBefore(uint64_t key, int64_t before) const;
        void See(uint64_t key, int64_t now, bool inFlood);
        void Clear();

        size_t m_Most;
        std::unordered_map<uint64_t, Met> m_Met;
        // Least recently met first.
        std::list<uint64_t> m_Order;
    };

    Table m_Objects{kObjects};
    Table m_Senders{kSenders};
    int64_t m_Latest = 0;
};
