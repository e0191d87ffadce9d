#include "common/Views/poChatPanel.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

poChatPanel::poChatPanel(wxWindow* parent, wxWindowID id, poVrknetSocket* socket)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(80, 80), wxTAB_TRAVERSAL, "Chat"), m_Socket(socket)
{
    SetDarkBackground(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_History = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY);
    sizer->Add(m_History, 1, wxEXPAND);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    m_Input =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    row->Add(m_Input, 1, wxEXPAND);
    wxButton* send = new wxButton(this, wxID_ANY, _("Send"));
    row->Add(send);
    sizer->Add(row, 0, wxEXPAND);
    SetSizer(sizer);
    m_Input->Bind(wxEVT_TEXT_ENTER, &poChatPanel::OnSend, this);
    send->Bind(wxEVT_BUTTON, &poChatPanel::OnSend, this);
}

void poChatPanel::AddMessage(const wxString& sender, const wxString& text)
{
    m_History->AppendText(sender + ": " + text + "\n");
}

void poChatPanel::Send(const wxString& text)
{
    if (text.empty() || !m_Socket || !m_Socket->IsOpen())
        return;
    m_Socket->SendChatMessage(text);
    AddMessage(_("Me"), text);
}

wxString poChatPanel::GetHistory() const
{
    return m_History->GetValue();
}

void poChatPanel::OnSend(wxCommandEvent&)
{
    Send(m_Input->GetValue());
    m_Input->Clear();
}
