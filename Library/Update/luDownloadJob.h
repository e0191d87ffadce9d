#pragma once

#include <wx/string.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// One file fetched over http or https into a local file, on a worker thread
// of its own so that the GUI thread stays free: the GUI thread starts it,
// reads the progress, may cancel it and learns the outcome when it ended.
//
// Certificates are checked, only http and https are followed (redirects
// too; a transfer that starts on https follows redirects to https only, so
// that what the user asked to come safely never comes in the clear), and
// every transfer ends: on the connect time-out, on a stall with
// no byte arriving for the stall time, after the total time, or when more
// than the size cap arrives. A transfer that does not end with the whole
// file (cut short, refused by the server, cancelled, too large) removes the
// file it wrote, so a failed download leaves no file behind.
class luDownloadJob
{
public:
    enum Status
    {
        RUNNING,
        DONE,
        BAD_ADDRESS,    // not an http or https address with a host
        CANNOT_WRITE,   // the local file could not be made or written
        CANNOT_CONNECT, // no server answered
        FAILED,         // cut short, refused by the server, or broken
        TIMED_OUT,      // nothing arrived for too long, or it took too long
        TOO_LARGE,      // more than the size cap
        CANCELLED,
    };

    struct Limits
    {
        long m_ConnectSeconds = 20;
        long m_StallSeconds = 30;
        long m_TotalSeconds = 15 * 60;
        uint64_t m_MaxBytes = uint64_t(256) << 20;
        // A file of the certificates to trust instead of the system's
        // (tests); empty: the system's.
        std::string m_CertificateFile;
    };

    luDownloadJob() = default;
    // Cancels a running transfer and waits for its thread.
    ~luDownloadJob();
    luDownloadJob(const luDownloadJob&) = delete;
    luDownloadJob& operator=(const luDownloadJob&) = delete;

    // GUI thread. Checks the address and makes the local file (replacing a
    // regular file of that name; a link there is not followed), then starts
    // the transfer. False, with the status set, when either fails; a job
    // starts once.
    bool Start(const wxString& url, const wxString& path, const Limits& limits);
    // Asks the transfer to stop; it ends as CANCELLED within about a second
    // unless it had ended already.
    void Cancel() { m_Cancel = true; }
    // Waits up to the time given; true when the transfer has ended (or was
    // never started). The outcome may be read after it returned true.
    bool WaitFor(int milliseconds);
    bool IsFinished() const { return m_Finished.load(std::memory_order_acquire); }

    // Bytes arrived so far, and the size the server announced (-1 when
    // unknown); readable while the transfer runs.
    uint64_t GetReceived() const { return m_Received.load(); }
    int64_t GetExpected() const { return m_Expected.load(); }

    Status GetStatus() const;
    // Why it failed, for the user; empty after DONE.
    wxString GetError() const;
    const wxString& GetPath() const { return m_Path; }

    // True for an http or https address with a host.
    static bool IsValidAddress(const wxString& url);
    // The file name an address gives: its last path step (without query),
    // each "%20" made a blank; "download" when that step is no usable name.
    static wxString GetFileName(const wxString& url);

private:
    void Run(std::string url, Limits limits);
    void Finish(Status status, const wxString& error);

    static size_t OnData(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, int64_t total, int64_t now, int64_t, int64_t);

    wxString m_Path;
    std::string m_PathBytes; // the path as the file system takes it
    int m_Handle = -1;
    uint64_t m_MaxBytes = 0;
    bool m_Overflow = false;    // worker thread only
    bool m_WriteFailed = false; // worker thread only
    std::atomic<bool> m_Cancel{false};
    std::atomic<bool> m_Finished{true};
    std::atomic<uint64_t> m_Received{0};
    std::atomic<int64_t> m_Expected{-1};
    mutable std::mutex m_Mutex;
    std::condition_variable m_Ended;
    Status m_Status = RUNNING;
    wxString m_Error;
    std::thread m_Thread;
};
