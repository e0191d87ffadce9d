#pragma once

#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

// One request as the owner of a web server sees it while it handles
// luEVT_WEB_REQUEST (the event's object). The owner reads the path and the
// query, may replace query values in place, and either hands over a
// generated page (SetResponse) or clears the path; otherwise the server
// answers with the file of that path below its root folder.
//
// The object is plain data: a test builds one with a path and a query and
// hands it to the owner without any network.
class luWebServerConnection : public wxObject
{
public:
    luWebServerConnection() = default;
    // A request for the target as it stands in a request line
    // ("/note.xml?object_id=12&command_type=get"): path and query split as
    // the server splits them, nothing decoded.
    explicit luWebServerConnection(const wxString& target);

    // Splits a query into names and values, in their order; the first
    // empty piece ends it ("a=1&&b=2" gives only a). Nothing is decoded.
    void ParseQuery(const wxString& query);

    // A generated answer: the body, and a name whose extension chooses the
    // content type (".xml" gives "text/xml" and "Pragma: no-cache").
    void SetResponse(const wxString& path, const wxString& body);
    // No page and no file of that name: the answer comes from the root
    // folder as for a name without extension.
    void ClearPath();

    bool HasResponse() const { return !m_Body.empty(); }
    const wxString& GetBody() const { return m_Body; }

    // The request path, "/" already made "/index.htm". The server hands it
    // over decoded and normalised ("/a%20b/./c" as "/a b/c"); the query
    // stays as the client sent it. A connection built from a target keeps
    // the path as written.
    wxString m_Path;
    wxString m_Method;
    wxArrayString m_QueryNames;
    wxArrayString m_QueryValues;

private:
    wxString m_Body;
};
