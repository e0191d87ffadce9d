/*
 * Stores log entries newest first and applies both size bounds on insertion. The AddEntry that
 * takes an object only works out its name and type, then passes them to the other. That one stores
 * the entry and calls OnEntryAdded for a derived class.
 */
#include "common/Program/poLog.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"

#include <wx/datetime.h>

#include <utility>

poLog::poLog()
{
    static uint64_t s_LastSerial = 0;
    // Incremented before use, so the first log gets 1.
    m_Serial = ++s_LastSerial;
}

void poLog::AddEntry(const wxString& message, luObjectWithProperties* sender, bool alert)
{
    if (message.empty())
        return;
    if (sender)
        AddEntry(message, sender->GetDisplayString("GenericName"), TypeOf(*sender), alert);
    else
        AddEntry(message, wxString(), wxString(), alert);
}

void poLog::AddEntry(const wxString& message, const wxString& senderName, const wxString& senderType, bool alert)
{
    if (message.empty())
        return;
    Entry entry;
    // One entry is one row and one line of the export: a line break (a
    // note typed on a phone) reads as a blank.
    wxString line = message;
    // The pair goes first, or one Windows line break would become two blanks.
    line.Replace("\r\n", " ");
    line.Replace("\n", " ");
    line.Replace("\r", " ");
    // A message of 300 characters keeps its first 253 plus the dots, 256 in all.
    if (line.length() > kMaxMessageLength)
        entry.m_Message = line.Left(kMaxMessageLength - 3) + "...";
    else
        entry.m_Message = line;
    entry.m_Alert = alert;
    entry.m_Time = wxDateTime::Now().Format("%c");
    entry.m_SenderName = senderName;
    entry.m_SenderType = senderType;
    m_Entries.push_front(std::move(entry));
    if (m_Entries.size() > kMaxEntries)
        m_Entries.pop_back();
    // Called last, so an override sees the list already trimmed.
    OnEntryAdded(m_Entries.front());
}

void poLog::Clear()
{
    m_Entries.clear();
    OnCleared();
}

wxString poLog::TypeOf(const luObjectWithProperties& sender)
{
    const wxString description = sender.GetDisplayString("GenericDescription");
    if (description != "Network Item")
        return description;
    const wxString itemType = sender.GetDisplayString("GenericItem Type");
    return itemType.empty() || itemType == "Unknown" ? description : itemType;
}
