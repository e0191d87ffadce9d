#pragma once

#include <string>

// Catches what the toolkit writes on the terminal while it lives: the
// process's standard error goes to a file of its own until Stop (or the
// destructor) puts it back. The toolkit reports a widget allocated at a
// negative size ("Gtk-CRITICAL", "Gtk-WARNING ... Negative content") and a
// cairo drawing that failed ("drawing failure") there, where a user starting
// the program from a terminal sees them.
class luToolkitMessages
{
public:
    luToolkitMessages();
    ~luToolkitMessages();
    luToolkitMessages(const luToolkitMessages&) = delete;
    luToolkitMessages& operator=(const luToolkitMessages&) = delete;

    // Puts standard error back and returns everything written meanwhile
    // (also passed on to the real standard error, so that a failing test
    // still shows it).
    std::string Stop();
    // The lines of the text that are toolkit complaints, joined.
    static std::string Complaints(const std::string& text);

private:
    int m_SavedFd = -1;
    int m_FileFd = -1;
    std::string m_Text;
};
