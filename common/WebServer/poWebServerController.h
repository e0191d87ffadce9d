#pragma once

#include "Library/Web/luWebServer.h"

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>

class luObjectWithProperties;
class luUnattendedPrompt;
class luWebServerConnection;
class wxWindow;
class wxXmlNode;

// Makes the show reachable from a browser: owns the web server, which
// serves the files of the folder "Web" beside the program on TCP port 8080,
// and answers five page names itself with XML built from the pool:
//
//   /filteredlist.xml?filter=…                   the objects a filter finds
//   /macros.xml?object_type=&object_id=          a fixture's (group's first) macros
//   /tests.xml                                   "All Parameters" and the library's tests
//   /note.xml?object_type=&object_id=&command_type=get&new_note=
//                                                a fixture's note, read or written
//   /command.xml?object_type=&object_id=&action=&parameter=
//                                                acts on a fixture, a group's fixtures, or runs a tool
//
// A request that names no object (an object_id must be a decimal number)
// gets no page, so the server answers "not found". A tool that could not
// run is answered with an "error" element under "commands" that says why.
// Every page is built afresh on the GUI thread, inside the server's
// request event, where no window opens: what would ask or report on the
// program's screen is declined and logged. Nothing is kept between
// requests.
class poWebServerController : public wxEvtHandler
{
public:
    static constexpr uint16_t kPort = 8080;
    // The id of the server's events.
    static constexpr int kServerId = 6000;

    // Starts the server on the port at once (luWebServer::kAnyPort: a free
    // one). The frame is not used.
    poWebServerController(wxWindow* frame, int id, uint16_t port = kPort);
    ~poWebServerController() override;

    int GetId() const { return m_Id; }
    bool IsListening() const { return m_WebServer.IsListening(); }
    // The folder whose pages are served: "Web" in the data folder.
    static wxString GetWebFolder();
    luWebServer& GetWebServer() { return m_WebServer; }
    const luWebServer& GetWebServer() const { return m_WebServer; }
    // Stops listening; requests still waiting are answered at once. Before
    // the pool goes.
    void Stop();

    // The server's request: unescapes the query values in place, then builds
    // the page the path names, if any.
    void OnWebRequest(wxCommandEvent& event);

    void CreateFilteredList(luWebServerConnection* connection);
    void CreateMacroList(luWebServerConnection* connection);
    void CreateTestList(luWebServerConnection* connection);
    // False for a request that may only read: a HEAD, or any request while
    // communication is paused (a show being opened).
    static bool MayChangeShow(const luWebServerConnection* connection);
    void HandleNote(luWebServerConnection* connection);
    void HandleCommand(luWebServerConnection* connection);
    // One "object" element for the object under the parent: type, ID and,
    // for network items and universes, the status as attributes; "ID. Name
    // (Note)" as text.
    static void AddObjectElement(luObjectWithProperties* object, wxXmlNode* parent);
    // The same element, not yet placed.
    static wxXmlNode* MakeObjectElement(luObjectWithProperties* object);

    // A query value as a browser escaped it, unescaped: "%xx" becomes the
    // byte it names and the bytes are read as UTF-8 (each escaped byte as
    // ISO 8859-1 when they are not UTF-8); "+" and a "%" that begins no
    // escape stay as they are.
    static wxString Unescape(const wxString& value);
    // The status words of the pages ("offline", "lost", "online",
    // "double"; empty for an unknown value).
    static wxString NetworkItemStatusText(int status);
    static wxString UniverseStatusText(int status);

private:
    void OnConnectionClosed(wxCommandEvent&) {}
    // Hands the document of the root element to the connection under the
    // root folder followed by the page name.
    void SendPage(luWebServerConnection* connection, const wxString& page, wxXmlNode* root) const;

    int m_Id;
    luWebServer m_WebServer;
    // The prompt that stands in for the screen while a request is handled.
    luUnattendedPrompt* m_Unattended = nullptr;

    wxDECLARE_EVENT_TABLE();
};
