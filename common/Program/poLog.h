#pragma once

#include <wx/string.h>

#include <cstdint>
#include <deque>

class luObjectWithProperties;

// The log of network events: detection, loss and warnings of network items
// and universes, RDM results and the program's own notices. This form keeps
// the entries in memory, newest first; the log pane derives from it and
// shows them. GUI thread only.
//
// The log is bounded, for it runs as long as the program and anyone on the
// show network can add to it (every note a phone writes is logged): it
// keeps the newest kMaxEntries entries, and a message longer than
// kMaxMessageLength characters is cut in its entry (the cut marked with
// "..."). What the message was about (a note, a name) is stored whole where
// it belongs; the log only tells that it happened.
class poLog
{
public:
    static constexpr size_t kMaxEntries = 10000;
    static constexpr size_t kMaxMessageLength = 256;

    struct Entry
    {
        wxString m_Message;
        wxString m_SenderName;
        wxString m_SenderType;
        wxString m_Time;
        bool m_Alert = false;
    };

    poLog();
    virtual ~poLog() = default;

    poLog(const poLog&) = delete;
    poLog& operator=(const poLog&) = delete;

    // Puts a row at the top: the message (line breaks as blanks, cut to
    // kMaxMessageLength), the sender's Name, its type (see TypeOf) and the
    // local time; the oldest entry goes when the log holds kMaxEntries. An
    // empty message adds nothing. The sender may be null for the program's
    // own notices: name and type stay empty.
    void AddEntry(const wxString& message, luObjectWithProperties* sender, bool alert);
    // The same with the sender's name and type given (a count line names
    // the kind it counts, an object that may be gone by its name).
    void AddEntry(const wxString& message, const wxString& senderName, const wxString& senderType, bool alert);
    // Removes every entry.
    void Clear();

    const std::deque<Entry>& GetEntries() const { return m_Entries; }
    // Tells this log from every other the program made (never 0): what
    // counts lines for a log starts afresh with another.
    uint64_t GetSerial() const { return m_Serial; }
    size_t GetCount() const { return m_Entries.size(); }

    // The kind of a sender as the log shows it: its Description, except
    // that a network item shows its "Item Type" (the recognised model)
    // unless that is "Unknown" or empty.
    static wxString TypeOf(const luObjectWithProperties& sender);

protected:
    // Called after an entry was put at the top (and the oldest dropped when
    // the log was full), and after Clear.
    virtual void OnEntryAdded(const Entry& entry) { (void)entry; }
    virtual void OnCleared() {}

private:
    std::deque<Entry> m_Entries;
    uint64_t m_Serial;
};
