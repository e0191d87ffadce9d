#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// A service that code of a lower room asks of a room above it (a dialog, a
// socket, the main frame), installed by that room when it stands. Model
// code calls it only when it is installed, so a hook nobody installs fails
// silently; to catch that, every hook knows its name and is listed from the
// moment it exists, and a test can name each one left uninstalled.
//
// A hook is a static member declared with its signature and defined with
// luDEFINE_HOOK, which gives it its name:
//
//     // poUniverseHooks.h
//     static luHook<void(int universe)> s_LeaveAcnUniverse;
//     // poUniverseHooks.cpp
//     luDEFINE_HOOK(poUniverseHooks, s_LeaveAcnUniverse);
//
// There is no unnamed hook: a hook cannot be made without being listed.
// Otherwise it is the std::function it derives from (assigned, tested,
// called and cleared as one); a copy is a plain unlisted function.
// GUI thread only; hooks are made and listed during static initialisation.
class luHookBase
{
public:
    // The class the hook belongs to ("poUniverseHooks") and its own name
    // ("s_LeaveAcnUniverse").
    const char* GetOwner() const { return m_Owner; }
    const char* GetName() const { return m_Name; }
    // "poUniverseHooks::s_LeaveAcnUniverse".
    std::string GetFullName() const;

    virtual bool IsInstalled() const = 0;
    virtual void Uninstall() = 0;

    // Every listed hook, by full name.
    static std::vector<luHookBase*> GetAll();
    // The full names of the hooks not installed, by full name; only those
    // of one owner when owner is given.
    static std::vector<std::string> GetUninstalled(const char* owner = nullptr);
    // Uninstalls every hook of the owner.
    static void UninstallAll(const char* owner);

protected:
    luHookBase(const char* owner, const char* name);
    // A copy is not listed: only the named hook is.
    luHookBase(const luHookBase&) noexcept {}
    luHookBase& operator=(const luHookBase&) noexcept { return *this; }
    virtual ~luHookBase();

private:
    const char* m_Owner = nullptr;
    const char* m_Name = nullptr;
    bool m_Listed = false;
};

template <typename Signature> class luHook : public std::function<Signature>, public luHookBase
{
public:
    typedef std::function<Signature> Function;

    luHook(const char* owner, const char* name) : luHookBase(owner, name) {}
    // A hook installed from the start (a default a room above may replace).
    luHook(const char* owner, const char* name, Function installed)
        : Function(std::move(installed)), luHookBase(owner, name)
    {
    }
    luHook(const luHook&) = default;
    luHook& operator=(const luHook&) = default;
    // Installs what std::function takes (a callable, nullptr). Another
    // hook or a copy of one gives its function, not itself, so that an
    // empty one leaves this one uninstalled.
    template <typename Installed>
    luHook& operator=(Installed&& installed)
    {
        if constexpr (std::is_base_of<Function, std::decay_t<Installed>>::value)
            Function::operator=(static_cast<const Function&>(installed));
        else
            Function::operator=(std::forward<Installed>(installed));
        return *this;
    }

    bool IsInstalled() const override { return static_cast<bool>(static_cast<const Function&>(*this)); }
    void Uninstall() override { Function::operator=(nullptr); }
};

// Defines a hook declared in owner, named by its owner and its own name;
// the variant with a third argument installs it from the start.
#define luDEFINE_HOOK(owner, hook) decltype(owner::hook) owner::hook(#owner, #hook)
#define luDEFINE_INSTALLED_HOOK(owner, hook, installed)                                                      \
    decltype(owner::hook) owner::hook(#owner, #hook, installed)
