/*
 * Starts openbox as a child process and runs the test's event loop until the root window names a
 * window manager, the child ends or 10 s are over. m_Pid is positive just while there is a child
 * to end; the destructor goes by it and not by m_Running, so one that never took the screen is
 * ended too.
 */
#include "tests/support/luWindowManager.h"

#include "tests/support/luTestApp.h"

#include <gdk/gdk.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace
{
// Whether a window manager that follows the desktop conventions manages
// the screen: it names its check window on the root window.
bool WindowManagerAnnounced()
{
    GdkAtom type = GDK_NONE;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const gboolean found = gdk_property_get(gdk_get_default_root_window(),
                                            gdk_atom_intern_static_string("_NET_SUPPORTING_WM_CHECK"),
                                            GDK_NONE, 0, 1, FALSE, &type, &format, &length, &data);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_free(data);
    // The property being there is enough; its value is not looked at.
    return found && length > 0;
}
} // namespace

luWindowManager::luWindowManager()
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // What it says about its menus and themes is no complaint of ours.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "openbox";
    char noSession[] = "--sm-disable";
    char* arguments[] = {program, noSession, nullptr};
    // posix_spawnp returns the error number itself, which strerror gets below.
    const int started = posix_spawnp(&m_Pid, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
    {
        m_Pid = -1;
        m_Error = std::string("openbox cannot be started: ") + std::strerror(started);
        return;
    }
    m_Running = luRunEventLoopUntil(
        [this]
        {
            // An early end also returns true, to stop the waiting at once; m_Pid of -1 then tells
            // it from success below.
            if (waitpid(m_Pid, nullptr, WNOHANG) == m_Pid)
            {
                m_Pid = -1;
                return true;
            }
            gdk_display_flush(gdk_display_get_default());
            return WindowManagerAnnounced();
        },
        10000);
    if (m_Pid < 0)
    {
        m_Running = false;
        m_Error = "openbox ended at once (is it installed? scripts/common.sh lists it)";
    }
    else if (!m_Running)
    {
        m_Error = "openbox did not take the screen within 10 s";
    }
}

luWindowManager::~luWindowManager()
{
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGTERM);
    // 100 rounds of 20 ms give openbox about 2 s to end before it is killed.
    for (int i = 0; i < 100; ++i)
    {
        if (waitpid(m_Pid, nullptr, WNOHANG) == m_Pid)
            return;
        usleep(20000);
    }
    kill(m_Pid, SIGKILL);
    waitpid(m_Pid, nullptr, 0);
}
