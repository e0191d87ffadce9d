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
} // namespace

poLogPanel::poLogPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(80, 80), wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
    // The frame docks the pane under this name.
    SetName("Log");
    SetDarkBackground(this);
    SetLightForeground(this);
    m_List = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxBORDER_NONE);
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
    const long row = m_List->InsertItem(0, entry.m_Message);
    m_List->SetItem(row, COLUMN_SENDER, entry.m_SenderName);
    m_List->SetItem(row, COLUMN_TYPE, entry.m_SenderType);
    m_List->SetItem(row, COLUMN_TIME, entry.m_Time);
    // Alert rows look like the others; the sound is what tells them apart.
    m_List->SetItemTextColour(row, GetLightGreyColour());
    if (entry.m_Alert && g_UseLogSound && m_Sound && m_Sound->IsLoaded())
        m_Sound->Play();
}

void poLogPanel::OnCleared()
{
    m_List->DeleteAllItems();
}

wxArrayString poLogPanel::GetExportLines() const
{
    wxArrayString lines;
    for (long row = 0; row < m_List->GetItemCount(); ++row)
    {
        lines.Add(m_List->GetItemText(row, COLUMN_MESSAGE) + " " + m_List->GetItemText(row, COLUMN_TYPE) + " '" +
                  m_List->GetItemText(row, COLUMN_SENDER) + "' on " + m_List->GetItemText(row, COLUMN_TIME));
    }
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
