#include "Library/Web/luWebServer.h"

#include "Library/Web/luWebServerConnection.h"

wxDEFINE_EVENT(luEVT_WEB_REQUEST, wxCommandEvent);
wxDEFINE_EVENT(luEVT_WEB_CONNECTION_CLOSED, wxCommandEvent);

luWebServer::luWebServer(wxEvtHandler* owner, int id, const wxString& root, uint16_t port)
    : m_Owner(owner), m_Id(id), m_Root(root)
{
    if (port != 0)
        Listen(port);
}

luWebServer::~luWebServer()
{
    Stop();
}

bool luWebServer::Listen(uint16_t)
{
    return false;
}

void luWebServer::Stop() {}

bool luWebServer::IsListening() const
{
    return false;
}

uint16_t luWebServer::GetPort() const
{
    return 0;
}

void luWebServer::AddGeneratedPage(const wxString&) {}
