/*
 * Keeps one list of the named hooks, which each hook joins in its constructor and leaves in its
 * destructor, and answers queries from it.
 */
#include "Library/Hooks/luHook.h"

#include <algorithm>
#include <cstring>

namespace
{
// Made by the first hook, so it outlives every hook made after it (all but
// none: the first finishes its own construction after the list's).
std::vector<luHookBase*>& Listed()
{
    // A function's static is built on first use, so hooks in other source files can register
    // during static initialisation whatever their order.
    static std::vector<luHookBase*> listed;
    return listed;
}
} // namespace

luHookBase::luHookBase(const char* owner, const char* name) : m_Owner(owner), m_Name(name), m_Listed(true)
{
    Listed().push_back(this);
}

luHookBase::~luHookBase()
{
    // Copies never joined the list, so they have nothing to remove.
    if (!m_Listed)
        return;
    std::vector<luHookBase*>& listed = Listed();
    listed.erase(std::remove(listed.begin(), listed.end(), this), listed.end());
}

std::string luHookBase::GetFullName() const
{
    return std::string(m_Owner ? m_Owner : "") + "::" + (m_Name ? m_Name : "");
}

std::vector<luHookBase*> luHookBase::GetAll()
{
    // Sorting works on a copy; the list itself stays in construction order.
    std::vector<luHookBase*> all = Listed();
    std::sort(all.begin(), all.end(),
              [](const luHookBase* a, const luHookBase* b) { return a->GetFullName() < b->GetFullName(); });
    return all;
}

std::vector<std::string> luHookBase::GetUninstalled(const char* owner)
{
    std::vector<std::string> names;
    for (const luHookBase* hook : GetAll())
    {
        // A null owner lets all hooks through here, whereas in UninstallAll it matches none.
        if (owner && std::strcmp(owner, hook->GetOwner()) != 0)
            continue;
        if (!hook->IsInstalled())
            names.push_back(hook->GetFullName());
    }
    return names;
}

void luHookBase::UninstallAll(const char* owner)
{
    for (luHookBase* hook : Listed())
    {
        if (owner && std::strcmp(owner, hook->GetOwner()) == 0)
            hook->Uninstall();
    }
}
