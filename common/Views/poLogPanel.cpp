#include "common/Views/poLogPanel.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/Program/poGlobals.h"
#include "common/Views/poTextExport.h"
#include "common/Views/poWaveSound.h"

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

std::function<void(wxWindow* view, wxMenu& menu)> poLogPanel::s_PopupMenu;

namespace
{
enum Column
{
    COLUMN_MESSAGE,
    COLUMN_SENDER,
    COLUMN_TYPE,
    COLUMN_TIME
};

// The rows, read from the log's entries as they are drawn: an entry costs
// the list nothing until it is on screen, and a new one at the top moves
// no row (10,000 rows inserted one by one into a list that holds them took
// over half a second).
class LogRows : public wxListCtrl
{
public:
    LogRows(wxWindow* parent, const poLog& log)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_NONE),
          m_Log(log)
    {
        // Alert rows look like the others; the sound is what tells them
        // apart.
        m_Attr.SetTextColour(GetLightGreyColour());
    }

    wxString OnGetItemText(long row, long column) const override
    {
        const std::deque<poLog::Entry>& entries = m_Log.GetEntries();
        if (row < 0 || static_cast<size_t>(row) >= entries.size())
            return wxString();
        const poLog::Entry& entry = entries[static_cast<size_t>(row)];
        switch (column)
        {
        case COLUMN_MESSAGE:
            return entry.m_Message;
        case COLUMN_SENDER:
            return entry.m_SenderName;
        case COLUMN_TYPE:
            return entry.m_SenderType;
        case COLUMN_TIME:
            return entry.m_Time;
        default:
            return wxString();
        }
    }

    wxItemAttr* OnGetItemAttr(long) const override { return &m_Attr; }

private:
    const poLog& m_Log;
    mutable wxItemAttr m_Attr;
};
} // namespace

poLogPanel::poLogPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(80, 80), wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
    // The frame docks the pane under this name.
    SetName("Log");
    SetDarkBackground(this);
    SetLightForeground(this);
    m_List = new LogRows(this, *this);
    SetDarkBackground(m_List);
    m_List->InsertColumn(COLUMN_MESSAGE, "Message", wxLIST_FORMAT_LEFT, 200);
    m_List->InsertColumn(COLUMN_SENDER, "Sender", wxLIST_FORMAT_LEFT, 180);
    m_List->InsertColumn(COLUMN_TYPE, "Type", wxLIST_FORMAT_LEFT, 180);
    m_List->InsertColumn(COLUMN_TIME, "Time", wxLIST_FORMAT_LEFT, 180);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_List, 1, wxEXPAND);
    SetSizer(sizer);
    m_Sound.reset(new poWaveSound(GetAlertSoundPath()));

    // The list's request travels up to the panel.
    Bind(wxEVT_CONTEXT_MENU, &poLogPanel::OnContextMenu, this);
    Bind(wxEVT_MENU, &poLogPanel::OnMenu, this, ID_CLEAR_LOG, ID_EXPORT_LOG);
}

poLogPanel::~poLogPanel() = default;

void poLogPanel::SetAlertSound(std::unique_ptr<poAlertSound> sound)
{
    m_Sound = std::move(sound);
}

void poLogPanel::OnEntryAdded(const Entry& entry)
{
    // Every row moved down by one: only the rows on screen are drawn again.
    m_List->SetItemCount(static_cast<long>(GetCount()));
    m_List->Refresh();
    if (entry.m_Alert && g_UseLogSound && m_Sound && m_Sound->IsLoaded())
        m_Sound->Play();
}

void poLogPanel::OnCleared()
{
    m_List->SetItemCount(0);
    m_List->Refresh();
}

wxArrayString poLogPanel::GetExportLines() const
{
    wxArrayString lines;
    for (const Entry& entry : GetEntries())
        lines.Add(entry.m_Message + " " + entry.m_SenderType + " '" + entry.m_SenderName + "' on " +
                  entry.m_Time);
    return lines;
}

void poLogPanel::ExportLog()
{
    poTextExport::Texts texts;
    texts.m_Title = _("Save log as");
    texts.m_Wildcard = "Poltra v4 log(*.txt)|*.txt";
    texts.m_Failure = _("The log could not be written to %s.");
    poTextExport::Export(this, texts, GetExportLines());
}

wxString poLogPanel::GetAlertSoundPath()
{
    return GetDataFolder() + "/logAlert.wav";
}

void poLogPanel::OnContextMenu(wxContextMenuEvent&)
{
    wxMenu menu;
    menu.Append(ID_CLEAR_LOG, "Clear Log");
    menu.Append(ID_EXPORT_LOG, "Export Log");
    if (s_PopupMenu)
        s_PopupMenu(this, menu);
    else
        PopupMenu(&menu);
}

void poLogPanel::OnMenu(wxCommandEvent& event)
{
    if (event.GetId() == ID_CLEAR_LOG)
        Clear();
    else if (event.GetId() == ID_EXPORT_LOG)
        ExportLog();
}
