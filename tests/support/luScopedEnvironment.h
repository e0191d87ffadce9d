#pragma once

#include <string>

// Sets an environment variable for a test's duration and puts back what it
// was (or removes it) at the end, also when the test stops early.
class luScopedEnvironment
{
public:
    luScopedEnvironment(const char* name, const std::string& value);
    ~luScopedEnvironment();
    luScopedEnvironment(const luScopedEnvironment&) = delete;
    luScopedEnvironment& operator=(const luScopedEnvironment&) = delete;

private:
    std::string m_Name;
    bool m_HadBefore = false;
    std::string m_Before;
};
