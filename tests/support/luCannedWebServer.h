#pragma once

#include <cstdint>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A stand-in for the program's web server in tests of the web pages: on
// 127.0.0.1 (a free port), on a thread of its own, it serves the files of a
// folder and, for the page names given, the canned text set last (text/xml),
// and records every request target. Answers close the connection. Stopped
// and joined on destruction.
class luCannedWebServer
{
public:
    explicit luCannedWebServer(const std::string& folder);
    ~luCannedWebServer();
    luCannedWebServer(const luCannedWebServer&) = delete;
    luCannedWebServer& operator=(const luCannedWebServer&) = delete;

    // The answer to a page name ("/filteredlist.xml"), whatever its query.
    void SetPage(const std::string& path, const std::string& xml);
    std::string Url(const std::string& path) const;
    int GetPort() const { return m_Port; }
    // Every request target so far ("/note.xml?object_type=Fixture&..."),
    // in order.
    std::vector<std::string> GetTargets() const;

private:
    void Serve();
    void Answer(int client);

    std::string m_Folder;
    int m_Listener = -1;
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stop{false};
    mutable std::mutex m_Mutex;
    std::map<std::string, std::string> m_Pages;
    std::vector<std::string> m_Targets;
    std::thread m_Thread;
};
