#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>

class luWebServerConnection;

// Sent to the owner for every GET or HEAD request of a generated page name
// (AddGeneratedPage), on the GUI thread, before the answer is made; the
// event object is the request's luWebServerConnection.
wxDECLARE_EVENT(luEVT_WEB_REQUEST, wxCommandEvent);
// Sent to the owner when a connection closes (event object: none).
wxDECLARE_EVENT(luEVT_WEB_CONNECTION_CLOSED, wxCommandEvent);

// A small HTTP server (GNU libmicrohttpd): static files below a root folder
// on the library's own thread, generated pages built by the owner on the
// GUI thread. See the source for the limits it keeps.
class luWebServer : public wxEvtHandler
{
public:
    // Listens at once when the port is not 0 (kAnyPort asks for a free one).
    luWebServer(wxEvtHandler* owner, int id, const wxString& root, uint16_t port);
    ~luWebServer() override;

    static constexpr uint16_t kAnyPort = 0xFFFF;

    // Starts listening on the port (after stopping); false, and a log line,
    // when it cannot be bound.
    bool Listen(uint16_t port);
    // Stops listening, ends the connections and frees the library's thread;
    // requests waiting for the GUI thread are answered at once.
    void Stop();
    bool IsListening() const;
    // The port really bound (a free one when kAnyPort was asked), 0 when
    // not listening.
    uint16_t GetPort() const;
    wxString GetRoot() const { return m_Root; }

    // The page names the owner generates ("/filteredlist.xml"); only these
    // go to the GUI thread.
    void AddGeneratedPage(const wxString& path);

private:
    wxEvtHandler* m_Owner;
    int m_Id;
    wxString m_Root;
};
