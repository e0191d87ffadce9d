#pragma once

#include <wx/string.h>

#include <deque>

class luObjectWithProperties;

// The log of network events: detection, loss and warnings of network items
// and universes. This form keeps the entries in memory, newest first; the
// log pane shows them. GUI thread only.
class poLog
{
public:
    struct Entry
    {
        wxString m_Message;
        wxString m_SenderName;
        wxString m_SenderType;
        wxString m_Time;
        bool m_Alert = false;
    };

    poLog() = default;
    virtual ~poLog() = default;

    poLog(const poLog&) = delete;
    poLog& operator=(const poLog&) = delete;

    // Puts a row at the top: the message, the sender's Name, its type (a
    // network item's "Item Type" unless it is "Unknown", otherwise its
    // Description) and the local time. The sender may be null.
    virtual void AddEntry(const wxString& message, luObjectWithProperties* sender, bool alert);

    const std::deque<Entry>& GetEntries() const { return m_Entries; }
    size_t GetCount() const { return m_Entries.size(); }
    void Clear() { m_Entries.clear(); }

private:
    std::deque<Entry> m_Entries;
};
