/*
 * Turns the raw target of a request into a path that can be appended to a root folder. Decode cuts
 * off the query, undoes the escapes in one pass and lets Normalise split the result into segments.
 * A path that is accepted is either empty or begins with "/" and does not end with one.
 */
#include "Library/Web/luWebPath.h"

namespace
{
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool luWebPath::Normalise(const std::string& decoded, std::string& path)
{
    path.clear();
    if (decoded.find('\0') != std::string::npos || decoded.find('\\') != std::string::npos)
        return false;
    size_t start = 0;
    // "<=" also reads the empty piece after a last "/": "/a/" gives "", "a" and "", then start is
    // 4, past the size of 3.
    while (start <= decoded.size())
    {
        size_t end = decoded.find('/', start);
        if (end == std::string::npos)
            end = decoded.size();
        const std::string segment = decoded.substr(start, end - start);
        // The path may already hold earlier segments here, so only the return value tells whether
        // it counts.
        if (segment == "..")
            return false;
        if (!segment.empty() && segment != ".")
            path += "/" + segment;
        start = end + 1;
    }
    return true;
}

bool luWebPath::Decode(const std::string& target, std::string& path)
{
    const std::string raw = target.substr(0, target.find('?'));
    if (raw.empty() || raw[0] != '/')
        return false;
    std::string decoded;
    decoded.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
    {
        if (raw[i] != '%')
        {
            decoded += raw[i];
            continue;
        }
        if (i + 2 >= raw.size())
            return false;
        const int high = HexValue(raw[i + 1]);
        const int low = HexValue(raw[i + 2]);
        if (high < 0 || low < 0)
            return false;
        // Each escape is decoded once: "%2541" gives "%41". "%2F" becomes a real separator and
        // "%2E%2E" a "..", both before Normalise looks.
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (!Normalise(decoded, path))
        return false;
    // "/index.htm/" names a folder, as it does for any static server: no
    // file answers it. Only the root itself stands for its index.
    const std::string last = decoded.substr(decoded.rfind('/') + 1);
    if (!path.empty() && (last.empty() || last == "."))
    {
        path.clear();
        return false;
    }
    return true;
}
