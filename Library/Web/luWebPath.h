#pragma once

#include <string>

// The file path a web request names, read from its raw request target
// (outside input: any browser on the show network sends it). The path is
// decoded here rather than by the HTTP library, which cuts a decoded NUL
// short.
class luWebPath
{
public:
    // The path of a raw request target ("/a%20b/c.htm?x=1"), decoded and
    // normalised ("/a b/c.htm"). False for a target that is not a path or
    // has a bad escape, for one that names a folder by a trailing "/" or
    // "/." ("/index.htm/"; the root "/" stands for its index, "" here), and
    // as Normalise.
    static bool Decode(const std::string& target, std::string& path);
    // A decoded path without empty and "." segments ("/a//./b" gives
    // "/a/b", "/" gives ""). False for a NUL, a backslash or a ".."
    // segment.
    static bool Normalise(const std::string& decoded, std::string& path);
};
