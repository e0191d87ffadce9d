#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <wx/string.h>

// Who sent what had to be dropped, so that the log can name who floods. A
// small fixed table whatever the number of senders: a sender already in it
// is counted there; a new one takes a free place, or else the place of the
// sender counted least, taking over its count plus its own (the counts are
// then at most that much too high, never too low). A sender sending more
// than a kTracked-th of all that was dropped is always in the table.
class poDropSenders
{
public:
    static constexpr size_t kTracked = 16;
    // The senders a line names; the rest are summed up as others.
    static constexpr size_t kNamed = 4;

    void Add(uint32_t sender, uint64_t count);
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
    // Everything counted since the last Clear, named or not.
    uint64_t GetTotal() const { return m_Total; }

private:
    struct Place
    {
        uint32_t m_Sender = 0;
        uint64_t m_Count = 0;
    };
    std::array<Place, kTracked> m_Places{};
    size_t m_Used = 0;
    // Counted in total, so that others are what the named leave.
    uint64_t m_Total = 0;
};
