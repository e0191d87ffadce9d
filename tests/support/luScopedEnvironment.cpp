/*
 * Swaps an environment variable in the constructor and restores it in the destructor; m_HadBefore
 * tells a variable that was empty from one that was unset.
 */
#include "tests/support/luScopedEnvironment.h"

#include <cstdlib>

luScopedEnvironment::luScopedEnvironment(const char* name, const std::string& value) : m_Name(name)
{
    const char* before = getenv(name);
    m_HadBefore = before != nullptr;
    if (before)
        m_Before = before;
    setenv(name, value.c_str(), 1);
}

luScopedEnvironment::~luScopedEnvironment()
{
    if (m_HadBefore)
        setenv(m_Name.c_str(), m_Before.c_str(), 1);
    else
        unsetenv(m_Name.c_str());
}
