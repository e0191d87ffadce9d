#pragma once

#include <string>
#include <sys/types.h>

// A window manager (openbox) on the test's display while this lives, as a
// user's desktop has one: it decorates, maximises and un-maximises windows
// and answers such requests later, not at once as a bare X server leaves
// them. The constructor starts it and waits until it manages the screen;
// the destructor ends it and waits for its end. GUI thread.
class luWindowManager
{
public:
    luWindowManager();
    ~luWindowManager();
    luWindowManager(const luWindowManager&) = delete;
    luWindowManager& operator=(const luWindowManager&) = delete;

    // True once it manages the screen; else GetError says why not.
    bool IsRunning() const { return m_Running; }
    const std::string& GetError() const { return m_Error; }

private:
    pid_t m_Pid = -1;
    bool m_Running = false;
    std::string m_Error;
};
