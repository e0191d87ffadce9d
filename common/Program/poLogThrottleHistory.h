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
// are known by address only, never read through (one may be gone).
//
// What came before tells a cause from the flood only a few times a minute
// each (kLentPerMinute): a flood's own senders met before it began (a
// console that fed a universe or two before it floods thousands) would
// otherwise make every line of the flood pass for what came before, and
// take the places of the warnings that are. Times
// are on the caller's clock (poCreationBound::Now); a clock set back
// forgets everything. Address 0 (unknown) is never kept.
class poLogThrottleHistory
{
public:
    static constexpr size_t kObjects = 8192;
    static constexpr size_t kSenders = 4096;
    // The causes an object or a sender met before a flood tells from it
    // within a minute.
    static constexpr uint32_t kLentPerMinute = 4;
    static constexpr int64_t kLendMilliseconds = 60000;

    // Whether the object or one of the senders was first met before
    // floodStart and may still tell a cause from the flood this minute
    // (false when not inFlood, or not asked: lend, so that what a cause
    // that is no warning takes is not counted); then they are noted as met
    // now.
    bool Note(const void* object, const std::vector<uint32_t>& senders, int64_t now, bool inFlood,
              int64_t floodStart, bool lend = true);
    // Whether the object or one of the senders was first met before then
    // and may still tell a cause from the flood this minute; each that
    // does has told one more.
    bool LendBefore(const void* object, const std::vector<uint32_t>& senders, int64_t then, int64_t now);
    // The object left the show and may be deleted: another made at its
    // address is new.
    void ForgetObject(const void* object);
    void ForgetObjects();
    void Clear();
    size_t GetObjectCount() const { return m_Objects.m_Met.size(); }
    size_t GetSenderCount() const { return m_Senders.m_Met.size(); }

private:
    struct Table
    {
        struct Met
        {
            int64_t m_First = 0;
            // The causes it told from a flood since m_LentSince.
            uint32_t m_Lent = 0;
            int64_t m_LentSince = 0;
            std::list<uint64_t>::iterator m_Place;
        };
        explicit Table(size_t most) : m_Most(most) {}
        bool Lend(uint64_t key, int64_t before, int64_t now);
        void See(uint64_t key, int64_t now, bool inFlood);
        void Forget(uint64_t key);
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
