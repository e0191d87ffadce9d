#include "Library/Web/luWebPath.h"
#include "Library/Web/luWebServerConnection.h"
#include "common/WebServer/poWebServerController.h"
#include "fuzz/poFuzzTargets.h"

#include <string>

namespace
{
// The names and values a query was split into must rebuild its front:
// "name" or "name=value" pieces joined by "&", up to the end or to the
// first empty piece.
void CheckSplit(const wxString& query, const luWebServerConnection& connection)
{
    poFuzzCheck(connection.m_QueryNames.size() == connection.m_QueryValues.size(),
                "web query: names and values differ in number");
    size_t at = 0;
    const size_t length = query.length();
    for (size_t i = 0; i < connection.m_QueryNames.size(); ++i)
    {
        const wxString& name = connection.m_QueryNames[i];
        const wxString& value = connection.m_QueryValues[i];
        poFuzzCheck(name.Find('&') == wxNOT_FOUND && name.Find('=') == wxNOT_FOUND,
                    "web query: a name holds a separator");
        poFuzzCheck(value.Find('&') == wxNOT_FOUND, "web query: a value holds the piece separator");
        if (i > 0)
        {
            poFuzzCheck(at < length && query[at] == '&', "web query: pieces not separated by &");
            ++at;
        }
        const size_t start = at;
        poFuzzCheck(query.compare(at, name.length(), name) == 0, "web query: a name is not the query's");
        at += name.length();
        if (at < length && query[at] == '=')
        {
            ++at;
            poFuzzCheck(query.compare(at, value.length(), value) == 0, "web query: a value is not the query's");
            at += value.length();
        }
        else
            poFuzzCheck(value.empty(), "web query: a value without =");
        poFuzzCheck(at > start, "web query: an empty piece taken");
    }
    // What was not taken begins with an empty piece.
    if (connection.m_QueryNames.empty())
        poFuzzCheck(at == length || query[at] == '&', "web query: the first piece was dropped");
    else
        poFuzzCheck(at == length || (query[at] == '&' && (at + 1 == length || query[at + 1] == '&')),
                    "web query: a piece after the last one taken");
}

// Every byte of the value's UTF-8 form escaped, or (mixed) the bytes of
// every third character and of each "%"; upper and lower case hex digits
// in turn.
wxString Escape(const wxString& value, bool mixed)
{
    static const char kUpper[] = "0123456789ABCDEF";
    static const char kLower[] = "0123456789abcdef";
    wxString escaped;
    for (size_t i = 0; i < value.length(); ++i)
    {
        const wxString character(value[i]);
        if (mixed && character != "%" && i % 3 != 0)
        {
            escaped += character;
            continue;
        }
        const wxScopedCharBuffer utf8 = character.utf8_str();
        for (size_t j = 0; j < utf8.length(); ++j)
        {
            const unsigned char byte = static_cast<unsigned char>(utf8.data()[j]);
            const char* digits = j % 2 ? kLower : kUpper;
            escaped += '%';
            escaped += digits[byte >> 4];
            escaped += digits[byte & 15];
        }
    }
    return escaped;
}

void CheckUnescape(const wxString& value)
{
    const wxString text = poWebServerController::Unescape(value);
    // Each escape gives at most one character, every other character itself.
    poFuzzCheck(text.length() <= value.length(), "unescape: more characters than it got");
    if (value.Find('%') == wxNOT_FOUND)
        poFuzzCheck(text == value, "unescape: a value without escapes changed");
    if (value.Find(wxUniChar(0)) == wxNOT_FOUND)
        poFuzzCheck(text.Find(wxUniChar(0)) == wxNOT_FOUND, "unescape: a zero character from an escape");
    // What a browser escapes comes back as it was typed.
    if (!value.empty() && value.Find(wxUniChar(0)) == wxNOT_FOUND)
    {
        poFuzzCheck(poWebServerController::Unescape(Escape(value, false)) == value,
                    "unescape: an escaped value does not come back");
        poFuzzCheck(poWebServerController::Unescape(Escape(value, true)) == value,
                    "unescape: a partly escaped value does not come back");
    }
}
// The file path a raw target names: never a way out of the served folder.
void CheckPath(const std::string& target)
{
    std::string path;
    if (!luWebPath::Decode(target, path))
        return;
    poFuzzCheck(path.empty() || path[0] == '/', "web path: not below the root");
    poFuzzCheck(path.find('\0') == std::string::npos && path.find('\\') == std::string::npos,
                "web path: a NUL or a backslash");
    poFuzzCheck(path.find("//") == std::string::npos && path.back() != '/',
                "web path: an empty segment");
    const std::string segments = path + "/";
    poFuzzCheck(segments.find("/./") == std::string::npos && segments.find("/../") == std::string::npos,
                "web path: a dot segment");
    // A normalised path is its own normal form, and stands as a target.
    std::string again;
    poFuzzCheck(luWebPath::Normalise(path, again) && again == path, "web path: normalising changed it");
    if (!path.empty() && path.find_first_of("%?") == std::string::npos)
        poFuzzCheck(luWebPath::Decode(path, again) && again == path, "web path: does not read back");
}
} // namespace

// A request target from a browser ("/note.xml?object_id=12&new_note=a%20b"):
// its raw bytes read as the file path the server serves, the text split
// into path and query as the server hands it on, the query into
// names and values, and every value unescaped as the remote pages' values
// are.
int poFuzzWebQuery(const uint8_t* data, size_t size)
{
    const wxString target = poFuzzText(data, size);
    const luWebServerConnection connection(target);
    const wxString path = target.BeforeFirst('?');
    poFuzzCheck(connection.m_Path == (path == "/" ? wxString("/index.htm") : path), "web query: path");
    const wxString query = target.Find('?') == wxNOT_FOUND ? wxString() : target.AfterFirst('?');
    CheckSplit(query, connection);

    // The whole text as a query of its own, parsed twice by one connection:
    // nothing of the first parse stays.
    luWebServerConnection again;
    again.ParseQuery(target);
    again.ParseQuery(target);
    CheckSplit(target, again);

    CheckPath(std::string(reinterpret_cast<const char*>(data), size));
    CheckUnescape(target);
    for (const wxString& value : connection.m_QueryValues)
        CheckUnescape(value);
    return 0;
}
