#pragma once

#include <cstdint>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// A small HTTPS server for tests on 127.0.0.1 (a free port), one
// connection at a time on a thread of its own, that answers every request
// with a redirect (302) to the location given; a request for a path under
// "/again/" is first sent, over https, to the rest of its path on this
// server. Its certificate is made
// afresh for 127.0.0.1 and written to a file a client can be told to
// trust. Stopped and joined on destruction.
class luHttpsRedirector
{
public:
    // The certificate goes to that file.
    luHttpsRedirector(const std::string& location, const std::string& certificateFile);
    ~luHttpsRedirector();
    luHttpsRedirector(const luHttpsRedirector&) = delete;
    luHttpsRedirector& operator=(const luHttpsRedirector&) = delete;

    // False when the key, the certificate or the socket could not be made.
    bool IsOk() const { return m_Port != 0; }
    // "https://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;
    // Requests answered so far.
    size_t GetRequestCount() const { return m_Requests.load(); }

private:
    void Serve();
    void Answer(int client);

    std::string m_Location;
    void* m_Context = nullptr; // SSL_CTX
    int m_Listener = -1;
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<size_t> m_Requests{0};
    std::thread m_Thread;
};
