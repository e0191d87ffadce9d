#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <wx/string.h>

// Who sent what had to be dropped or was refused, so that the log can name
// who floods: the one tally of senders every such line uses. A small fixed
// table whatever the number of senders: a sender already in it is counted
// there; a new one takes a free place, or else the place of the sender
// that surely sent least (the earliest come among equals), taking over its
// count plus its own (the counts are then at most that much too high, never
// too low). What a place took over is kept apart, so that a line names the
// senders that surely sent most, each with what it surely sent, and the
// rest goes to others: a sender that keeps sending stays in the table
// against thousands that send once. A sender whose count is not sure (its
// place was another's before) is named only with what it surely sent, and
// only when that is more than once: two hundred senders that send as much
// as each other push each other out, and each would be named with a count
// of one. When it names none so among more senders than it holds, the
// line says how many there were, as counted by a small set of hashed bits
// (about: two senders may share a bit).
class poDropSenders
{
public:
    static constexpr size_t kTracked = 16;
    // The senders a line names; the rest are summed up as others.
    static constexpr size_t kNamed = 4;

    void Add(uint32_t sender, uint64_t count) { Add(sender, count, 0); }
    // What another table counted, sender by sender (a table kept where
    // the drops happen, taken where the line is written).
    void Add(const poDropSenders& other);
    // ", from 10.0.0.1 (950), 10.0.0.2 (3), others (2)": the senders
    // counted most first; empty when none was counted.
    wxString Describe() const;
    // Forgets every sender (after a log line).
    void Clear();

    // The count kept for the sender, 0 when it is not in the table.
    uint64_t CountOf(uint32_t sender) const;
    // The sender that surely sent most, 0 when none was counted or none
    // surely sent more than once among more senders than the table holds.
    uint32_t GetBusiest() const;
    // Everything counted since the last Clear, named or not.
    uint64_t GetTotal() const { return m_Total; }

private:
    struct Place
    {
        uint32_t m_Sender = 0;
        // When the sender took the place (a tie-break only: it may wrap).
        uint32_t m_Since = 0;
        uint64_t m_Count = 0;
        // Taken over from the sender whose place it was.
        uint64_t m_TakenOver = 0;
    };
    // taken: how much of count another sender's place held.
    void Add(uint32_t sender, uint64_t count, uint64_t taken);
    void NoteSeen(uint32_t sender);
    // About how many senders were seen; 0 when more than the bits can
    // tell.
    uint64_t SendersSeen() const;
    // The places, what each surely sent first.
    std::array<Place, kTracked> Sorted() const;
    std::array<Place, kTracked> m_Places{};
    size_t m_Used = 0;
    uint32_t m_Arrivals = 0;
    // Counted in total, so that others are what the named leave.
    uint64_t m_Total = 0;
    // A place was taken over: the table did not hold every sender.
    bool m_Crowded = false;
    // The senders seen, one hashed bit each.
    static constexpr size_t kSeenWords = 8;
    std::array<uint64_t, kSeenWords> m_Seen{};
};
