#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The end of a check program that cannot run here (no network namespace, no
// browser, a tool missing): exit status 77, which CTest counts as skipped.
// Under CI (CI=true in the environment) it is a failure instead, so that a
// CI machine that lacks what the check needs never passes without running
// it.
inline int luSkipOrFail(const char* why)
{
    const char* ci = std::getenv("CI");
    if (ci && std::strcmp(ci, "true") == 0)
    {
        std::fprintf(stderr, "FAILED: %s (CI=true: a check that cannot run fails)\n", why);
        return 1;
    }
    std::fprintf(stderr, "SKIPPED: %s\n", why);
    return 77;
}
