/*
 * Redirects the process's standard error into a temporary file at the level of file descriptors,
 * so that output written by C libraries is caught too. Stop restores the descriptor, reads the
 * file back and replays it; the destructor calls Stop in case the test did not.
 */
#include "tests/support/luToolkitMessages.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

luToolkitMessages::luToolkitMessages()
{
    // Text buffered earlier still goes to the real standard error.
    std::fflush(stderr);
    char path[] = "/tmp/lu-stderr-XXXXXX";
    m_FileFd = mkstemp(path);
    if (m_FileFd < 0)
        return;
    // The open descriptor keeps the file alive without its name, so nothing is left in /tmp.
    unlink(path);
    m_SavedFd = dup(STDERR_FILENO);
    if (m_SavedFd < 0 || dup2(m_FileFd, STDERR_FILENO) < 0)
    {
        close(m_FileFd);
        m_FileFd = -1;
    }
}

luToolkitMessages::~luToolkitMessages()
{
    Stop();
}

std::string luToolkitMessages::Stop()
{
    // After a first Stop, or a failed start, there is nothing to restore and the stored text is
    // returned.
    if (m_FileFd < 0)
        return m_Text;
    std::fflush(stderr);
    dup2(m_SavedFd, STDERR_FILENO);
    close(m_SavedFd);
    m_SavedFd = -1;
    // Standard error shared this descriptor's offset, which now stands after the last write, so
    // reading needs a rewind.
    lseek(m_FileFd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(m_FileFd, buffer, sizeof(buffer))) > 0)
        m_Text.append(buffer, static_cast<size_t>(count));
    close(m_FileFd);
    m_FileFd = -1;
    if (!m_Text.empty())
        std::fwrite(m_Text.data(), 1, m_Text.size(), stderr);
    return m_Text;
}

std::string luToolkitMessages::Complaints(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    std::string complaints;
    while (std::getline(lines, line))
    {
        // Lines are matched by substring, and a match gets a newline even if the text ended
        // without one.
        if (line.find("Gtk-CRITICAL") != std::string::npos || line.find("Gtk-WARNING") != std::string::npos ||
            line.find("Negative content") != std::string::npos ||
            line.find("drawing failure") != std::string::npos)
            complaints += line + "\n";
    }
    return complaints;
}
