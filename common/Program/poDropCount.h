#pragma once

#include "common/Program/poDropSenders.h"
#include "common/Program/poRepeatedLog.h"

#include <wx/string.h>

#include <cstdint>

// What had to be dropped because it came faster than the program could
// take it: counted as it happens, and said in the program's log (g_Log) at
// the first Tick after it and then at most once a minute (poRepeatedLog),
// with the count since the last line and, where they are known, the
// senders that sent most of it (poDropSenders). GUI thread only.
class poDropCount
{
public:
    // The log line: a format with one %llu, the count.
    explicit poDropCount(const wxString& format) : m_Format(format) {}

    void Add(uint64_t count)
    {
        m_Total += count;
        m_Unsaid += count;
    }
    // What the sender (an IPv4 address) sent and had to be dropped.
    void Add(uint64_t count, uint32_t sender)
    {
        Add(count);
        m_Senders.Add(sender, count);
    }
    // What was dropped elsewhere (on another thread) and counted there
    // with its senders.
    void Add(const poDropSenders& senders)
    {
        Add(senders.GetTotal());
        m_Senders.Add(senders);
    }
    // Writes the line when something was dropped since the last one and a
    // line is due.
    void Tick();

    uint64_t GetTotal() const { return m_Total; }
    // Dropped since the last log line.
    uint64_t GetUnsaid() const { return m_Unsaid; }

private:
    wxString m_Format;
    uint64_t m_Total = 0;
    uint64_t m_Unsaid = 0;
    poRepeatedLog m_Log;
    poDropSenders m_Senders;
};
