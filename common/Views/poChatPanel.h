#pragma once

#include <wx/arrstr.h>
#include <wx/panel.h>

#include <functional>

class poVrknetSocket;
class wxButton;
class wxCommandEvent;
class wxContextMenuEvent;
class wxListCtrl;
class wxMenu;
class wxTextCtrl;

// The chat pane: the node-protocol chat between the operators' stations as
// a list, oldest row on top (time, sender, message), above a line to write
// one. Enter or "Send" sends it to every station and lists it from "Me" in
// red; messages of other stations are listed in green with their address.
// Its context menu clears the list or exports it as a text file.
class poChatPanel : public wxPanel
{
public:
    // The commands of the context menu.
    enum
    {
        ID_CLEAR = 6000,
        ID_EXPORT = 6001
    };

    // The rows kept: the oldest goes for a new one once the list holds
    // them (any host can send chat messages, and as fast as it likes).
    static constexpr long kMaxRows = 10000;

    // The socket (not owned) sends the messages; null sends nothing.
    poChatPanel(wxWindow* parent, wxWindowID id, poVrknetSocket* socket);

    // Appends a row: the sender is "Me" for this station's own messages,
    // otherwise the sending host's address.
    void AddMessage(const wxString& sender, const wxString& text);
    // Sends the text to every station and lists it as the station's own;
    // a text that went out nowhere is listed from "Me (not sent)".
    void Send(const wxString& text);
    // Removes every row.
    void Clear();

    wxListCtrl* GetList() const { return m_List; }
    wxTextCtrl* GetText() const { return m_Text; }
    wxButton* GetSendButton() const { return m_SendButton; }
    // Where the messages go: the host's broadcast targets and the node
    // protocol's chat address (poVrknetSocket::ChatTargets) unless given
    // here (tests send to loopback).
    void SetChatTargets(const wxArrayString& targets) { m_ChatTargets = targets; }
    // The lines an export writes, top row first.
    wxArrayString GetExportLines() const;
    // Asks for a file and writes the export lines to it.
    void ExportChat();

    // Shows a popup menu (tests replace it to read and answer the menu).
    static std::function<void(wxWindow* view, wxMenu& menu)> s_PopupMenu;

private:
    // Appends a row in the colour of own messages or of other stations'.
    void AddRow(const wxString& sender, const wxString& text, bool own);
    void OnSend(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenu(wxCommandEvent& event);

    poVrknetSocket* m_Socket;
    wxArrayString m_ChatTargets;
    wxListCtrl* m_List = nullptr;
    wxTextCtrl* m_Text = nullptr;
    wxButton* m_SendButton = nullptr;
};
