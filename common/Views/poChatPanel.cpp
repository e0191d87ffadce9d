/*
 * Puts sent and received chat texts through one path, AddRow, which stamps the time, caps the list
 * and picks the colour. Enter and the button both reach OnSend, which empties the input line and
 * hands its text to Send; that tries the socket first and then lists the outcome. The list control
 * is the only store of the conversation, so clearing it also empties what a later export writes.
 */
#include "common/Views/poChatPanel.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/object/luTrace.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/Views/poTextExport.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

// Shared by all chat panels and empty by default, in which case OnContextMenu shows the real
// popup.
std::function<void(wxWindow* view, wxMenu& menu)> poChatPanel::s_PopupMenu;

namespace
{
enum Column
{
    // These values index the list's columns, so the constructor has to insert the columns in this
    // order.
    COLUMN_TIME,
    COLUMN_SENDER,
    COLUMN_MESSAGE
};

// The sender of this station's own rows; compared exactly, never
// translated, so that a host's text "me" stays someone else's.
const char* const kOwnSender = "Me";
} // namespace

poChatPanel::poChatPanel(wxWindow* parent, wxWindowID id, poVrknetSocket* socket)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(80, 80), wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      m_Socket(socket)
{
    // The frame docks the pane under this name.
    SetName("Chat");
    SetDarkBackground(this);
    SetLightForeground(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_List = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxBORDER_NONE,
                            wxDefaultValidator, "listCtrl");
    m_List->SetMinSize(wxSize(-1, 20));
    SetDarkBackground(m_List);
    SetLightForeground(m_List);
    m_List->InsertColumn(COLUMN_TIME, "Time", wxLIST_FORMAT_LEFT, 65);
    m_List->InsertColumn(COLUMN_SENDER, "Sender", wxLIST_FORMAT_LEFT, 115);
    m_List->InsertColumn(COLUMN_MESSAGE, "Message", wxLIST_FORMAT_LEFT, 300);
    sizer->Add(m_List, 1, wxEXPAND);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    // Without wxTE_PROCESS_ENTER the control would not send the wxEVT_TEXT_ENTER bound below.
    m_Text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                            wxDefaultValidator, "text");
    row->Add(m_Text, 1);
    m_SendButton = new wxButton(this, wxID_ANY, _("Send"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    row->Add(m_SendButton, 0);
    sizer->Add(row, 0, wxEXPAND);
    SetSizer(sizer);
    Layout();

    m_Text->Bind(wxEVT_TEXT_ENTER, &poChatPanel::OnSend, this);
    m_SendButton->Bind(wxEVT_BUTTON, &poChatPanel::OnSend, this);
    // The list's request travels up to the panel.
    Bind(wxEVT_CONTEXT_MENU, &poChatPanel::OnContextMenu, this);
    // The bound range includes both ends, 6000 to 6001; an id added to the menu outside it would
    // not reach OnMenu.
    Bind(wxEVT_MENU, &poChatPanel::OnMenu, this, ID_CLEAR, ID_EXPORT);
}

void poChatPanel::AddMessage(const wxString& sender, const wxString& text)
{
    AddRow(sender, text, sender == kOwnSender);
}

void poChatPanel::AddRow(const wxString& sender, const wxString& text, bool own)
{
    // With 10000 rows listed, row 0 goes, the count falls to 9999 and the new row takes index
    // 9999, so the list stays at 10000.
    if (m_List->GetItemCount() >= kMaxRows)
        m_List->DeleteItem(0);
    // The time is the local clock when the row is added, not a time carried by the message.
    const long row = m_List->InsertItem(m_List->GetItemCount(), wxDateTime::Now().Format("%X"));
    m_List->SetItem(row, COLUMN_SENDER, sender);
    m_List->SetItem(row, COLUMN_MESSAGE, text);
    m_List->SetItemTextColour(row, own ? wxColour(255, 0, 0) : wxColour(0, 255, 0));
    m_List->EnsureVisible(row);
}

void poChatPanel::Send(const wxString& text)
{
    luTrace("Send Message!\n");
    // An empty text is an empty message. A text that went out nowhere (the
    // socket closed, no target reachable) is listed all the same, so that
    // it is not lost, but as not sent.
    const wxArrayString targets =
        m_ChatTargets.empty() ? poVrknetSocket::ChatTargets(g_BroadcastAddresses) : m_ChatTargets;
    // A null socket ends the test before the call, so the text is then listed as not sent.
    const bool sent = m_Socket && m_Socket->SendChatMessage(text, targets);
    // Goes to AddRow directly because AddMessage compares the whole sender: with the suffix it
    // would no longer equal "Me" and the row would turn green.
    AddRow(sent ? wxString(kOwnSender) : wxString(kOwnSender) + " " + _("(not sent)"), text, true);
}

void poChatPanel::Clear()
{
    m_List->DeleteAllItems();
}

wxArrayString poChatPanel::GetExportLines() const
{
    wxArrayString lines;
    for (long row = 0; row < m_List->GetItemCount(); ++row)
    {
        // The fields are joined by single spaces with no quoting, so a message's own spaces look
        // the same as the separators.
        lines.Add(m_List->GetItemText(row, COLUMN_TIME) + " " + m_List->GetItemText(row, COLUMN_SENDER) + " " +
                  m_List->GetItemText(row, COLUMN_MESSAGE));
    }
    return lines;
}

void poChatPanel::ExportChat()
{
    poTextExport::Texts texts;
    texts.m_Title = _("Save chat as");
    texts.m_DefaultFile = "Poltra v4 chat";
    texts.m_Wildcard = "Poltra v4 chat(*.txt)|*.txt";
    texts.m_Failure = _("The chat could not be written to %s.");
    poTextExport::Export(this, texts, GetExportLines());
}

void poChatPanel::OnSend(wxCommandEvent&)
{
    // The text is copied before the field is cleared; after a failed send it remains only in the
    // list row.
    const wxString text = m_Text->GetValue();
    m_Text->Clear();
    Send(text);
}

void poChatPanel::OnContextMenu(wxContextMenuEvent&)
{
    wxMenu menu;
    menu.Append(ID_CLEAR, _("Clear"));
    menu.Append(ID_EXPORT, _("Export"));
    if (s_PopupMenu)
        s_PopupMenu(this, menu);
    else
        PopupMenu(&menu);
}

void poChatPanel::OnMenu(wxCommandEvent& event)
{
    if (event.GetId() == ID_CLEAR)
        Clear();
    else if (event.GetId() == ID_EXPORT)
        ExportChat();
}
