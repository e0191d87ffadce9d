/*
 * Splits a request target into its path and the raw names and values of its query, and holds the
 * page an owner hands back.
 */
#include "Library/Web/luWebServerConnection.h"

luWebServerConnection::luWebServerConnection(const wxString& target)
{
    m_Method = "GET";
    m_Path = target.BeforeFirst('?');
    if (m_Path == "/")
        m_Path = "/index.htm";
    ParseQuery(target.Find('?') == wxNOT_FOUND ? wxString() : target.AfterFirst('?'));
}

void luWebServerConnection::ParseQuery(const wxString& query)
{
    m_QueryNames.clear();
    m_QueryValues.clear();
    wxString rest = query;
    while (true)
    {
        const wxString piece = rest.BeforeFirst('&');
        if (piece.empty())
            break;
        m_QueryNames.push_back(piece.BeforeFirst('='));
        // Both arrays grow together, so one index pairs name and value: "x=1=2" gives "1=2", a
        // bare "x" an empty value.
        m_QueryValues.push_back(piece.Find('=') == wxNOT_FOUND ? wxString() : piece.AfterFirst('='));
        if (rest.Find('&') == wxNOT_FOUND)
            break;
        rest = rest.AfterFirst('&');
    }
}

void luWebServerConnection::SetResponse(const wxString& path, const wxString& body)
{
    m_Path = path;
    // An empty body leaves HasResponse false.
    m_Body = body;
}

void luWebServerConnection::ClearPath()
{
    m_Path.clear();
}
