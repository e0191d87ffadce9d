#include "common/Program/poLog.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"

#include <wx/datetime.h>

void poLog::AddEntry(const wxString& message, luObjectWithProperties* sender, bool alert)
{
    Entry entry;
    entry.m_Message = message;
    entry.m_Alert = alert;
    entry.m_Time = wxDateTime::Now().Format("%c");
    if (sender)
    {
        entry.m_SenderName = sender->GetDisplayString("GenericName");
        const wxString itemType = sender->GetDisplayString("GenericItem Type");
        entry.m_SenderType = (!itemType.empty() && itemType != "Unknown")
                                 ? itemType
                                 : sender->GetDisplayString("GenericDescription");
    }
    m_Entries.push_front(entry);
}
