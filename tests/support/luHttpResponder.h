#pragma once

#include <cstdint>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

// A small HTTP server for tests on 127.0.0.1 (a free port), one connection
// at a time on a thread of its own, answering every request with the reply
// set last, or misbehaving as the reply says: stopping mid-body, going
// silent, sending more than it announced. Stopped and joined on
// destruction.
class luHttpResponder
{
public:
    struct Reply
    {
        int m_Status = 200;
        std::string m_Body;
        // Announce the body's length (Content-Length); without it the end of
        // the connection ends the body.
        bool m_SendLength = true;
        // Send only this many bytes of the body, then close (the announced
        // length stays the whole body's).
        size_t m_CloseAfter = std::string::npos;
        // After the bytes sent, keep the connection open and send nothing
        // more until the client leaves or the server stops.
        bool m_StallAfter = false;
        // Send nothing at all: not even the status line.
        bool m_Silent = false;
        // Send a redirect to this location instead (status 302).
        std::string m_Location;
    };

    luHttpResponder();
    ~luHttpResponder();
    luHttpResponder(const luHttpResponder&) = delete;
    luHttpResponder& operator=(const luHttpResponder&) = delete;

    void SetReply(const Reply& reply);
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;
    int GetPort() const { return m_Port; }
    // Requests read so far, and the request line of the last one.
    size_t GetRequestCount() const { return m_Requests.load(); }
    std::string GetLastRequestLine() const;
    // True once a client left a stalled or silent connection.
    bool ClientLeft() const { return m_ClientLeft.load(); }

private:
    void Serve();
    void Answer(int client);

    int m_Listener = -1;
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<size_t> m_Requests{0};
    std::atomic<bool> m_ClientLeft{false};
    mutable std::mutex m_Mutex;
    Reply m_Reply;
    std::string m_LastRequestLine;
    std::thread m_Thread;
};
