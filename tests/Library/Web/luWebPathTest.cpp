/*
 * Runs a table of request targets through luWebPath::Decode and checks whether each is accepted
 * and, if so, which path comes back.
 */
#include "Library/Web/luWebPath.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Case
{
    // Escapes count as the characters they stand for, so "/a%2F..%2Fb" is refused like "/a/../b",
    // but ".." after the "?" is not.
    const char* target;
    bool served;
    // Compared only when served is true; empty then means the root itself, as for "/%2F/".
    const char* path;
};

// Request targets as a browser, or someone trying the server, sends them.
const Case kCases[] = {
    {"/", true, ""},
    {"/index.htm?x=1&y=/../", true, "/index.htm"},
    {"/a//./b", true, "/a/b"},
    {"/a%20b/c.htm", true, "/a b/c.htm"},
    {"/%C3%A9t%c3%a9.htm", true, "/\xC3\xA9t\xC3\xA9.htm"},
    {"/...", true, "/..."},
    {"/%2F/", true, ""},
    {"//", true, ""},
    // A trailing slash names a folder, which no file answers.
    {"/index.htm/", false, ""},
    {"/index.htm/.", false, ""},
    {"/sub/", false, ""},
    {"/a%2F", false, ""},
    {"/index.htm/?x=1", false, ""},
    {"/a/../b", false, ""},
    {"/a/..", false, ""},
    {"/%2e%2E/etc/passwd", false, ""},
    {"/a%2F..%2Fb", false, ""},
    {"/a%5cb", false, ""},
    {"/a\\b", false, ""},
    {"/a%00.htm", false, ""},
    {"/a%2", false, ""},
    {"/a%zz", false, ""},
    {"a.htm", false, ""},
    {"", false, ""},
    {"?/index.htm", false, ""},
};
} // namespace

TEST(WebPath, ATargetNamesAPathBelowTheRootOrNone)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.target);
        // Not empty, so that a Decode which accepts "/" without clearing path fails.
        std::string path = "stale";
        EXPECT_EQ(c.served, luWebPath::Decode(c.target, path));
        if (c.served)
            EXPECT_EQ(c.path, path);
    }
}
