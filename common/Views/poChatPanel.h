#pragma once

#include <wx/panel.h>

class poVrknetSocket;
class wxCommandEvent;
class wxTextCtrl;

// The chat pane: the messages of the node-protocol chat (sender and text)
// above a line to write one; Enter or "Send" sends it to every station.
class poChatPanel : public wxPanel
{
public:
    poChatPanel(wxWindow* parent, wxWindowID id, poVrknetSocket* socket);

    void AddMessage(const wxString& sender, const wxString& text);
    void Send(const wxString& text);
    wxString GetHistory() const;

private:
    void OnSend(wxCommandEvent& event);

    poVrknetSocket* m_Socket;
    wxTextCtrl* m_History = nullptr;
    wxTextCtrl* m_Input = nullptr;
};
