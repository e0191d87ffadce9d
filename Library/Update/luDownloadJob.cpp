/*
 * Fetches one address into a local file with libcurl on a worker thread. Start checks the address,
 * opens the file and launches Run; while curl_easy_perform runs there, OnData writes the blocks
 * that arrive and OnProgress passes on the announced size and a wish to cancel. Run then turns the
 * curl code into a status and a message, removes the file unless all went well, and hands both to
 * Finish, which wakes a waiter. Counters and the cancel flag are atomic, status and error are
 * guarded by m_Mutex, and the file handle belongs to the worker from the launch until Run closes
 * it.
 */
#include "Library/Update/luDownloadJob.h"

#include "Platform/luFileHandle.h"

#include <wx/intl.h>

#include <cerrno>
#include <chrono>
#include <curl/curl.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* kProtocols = "http,https";
constexpr const char* kSecureProtocols = "https";
constexpr long kMaxRedirects = 5;

void InitCurlOnce()
{
    // Jobs may start on several threads, and the global set-up of libcurl must not run twice at
    // once; the flag makes later callers wait for the first and then skip it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlDeleter
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// The address parsed by libcurl, or null when it is not one.
std::unique_ptr<CURLU, UrlDeleter> ParseUrl(const wxString& url)
{
    InitCurlOnce();
    const wxScopedCharBuffer utf8 = url.utf8_str();
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || url.empty() || !utf8.data() || strlen(utf8.data()) != utf8.length())
        return nullptr;
    // No default scheme: an address without one is no address.
    if (curl_url_set(parsed.get(), CURLUPART_URL, utf8.data(), 0) != CURLUE_OK)
        return nullptr;
    return parsed;
}

std::string GetPart(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    std::string result;
    if (curl_url_get(url, part, &text, 0) == CURLUE_OK && text)
        result = text;
    // The text was allocated by libcurl, so it goes back through curl_free once copied; null is
    // accepted there, so a missing part needs no case of its own and gives an empty string.
    curl_free(text);
    return result;
}

} // namespace

luDownloadJob::~luDownloadJob()
{
    // The order matters: the worker uses this object's members until Run returns, so it is told to
    // stop and joined before anything is released. Run sets m_Handle to -1 after closing it, so
    // the handle is not closed twice.
    Cancel();
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Handle >= 0)
        close(m_Handle);
}

bool luDownloadJob::IsValidAddress(const wxString& url)
{
    // "http:///x" is read leniently by libcurl (as host "x"); it is no
    // address all the same.
    const int authority = url.Find("://");
    if (authority == wxNOT_FOUND || url.Mid(authority + 3).StartsWith("/"))
        return false;
    std::unique_ptr<CURLU, UrlDeleter> parsed = ParseUrl(url);
    if (!parsed)
        return false;
    const std::string scheme = GetPart(parsed.get(), CURLUPART_SCHEME);
    return (scheme == "http" || scheme == "https") && !GetPart(parsed.get(), CURLUPART_HOST).empty();
}

wxString luDownloadJob::GetFileName(const wxString& url)
{
    wxString name;
    std::unique_ptr<CURLU, UrlDeleter> parsed = ParseUrl(url);
    if (parsed)
    {
        const std::string path = GetPart(parsed.get(), CURLUPART_PATH);
        const size_t slash = path.rfind('/');
        name = wxString::FromUTF8(slash == std::string::npos ? path : path.substr(slash + 1));
        name.Replace("%20", " ");
    }
    // Whatever the server's path holds, the file stays inside the folder.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != wxString::npos)
        name = "download";
    return name;
}

bool luDownloadJob::Start(const wxString& url, const wxString& path, const Limits& limits)
{
    // The thread stays joinable after Run has ended, since only the destructor joins it, so a job
    // that once launched a transfer refuses another. A job turned down for its address or file has
    // no thread and may be started again.
    if (m_Thread.joinable() || !IsFinished())
        return false;
    m_Path = path;
    m_Received = 0;
    m_Expected = -1;
    m_Cancel = false;
    std::unique_ptr<CURLU, UrlDeleter> parsed = ParseUrl(url);
    if (!IsValidAddress(url) || !parsed)
    {
        Finish(BAD_ADDRESS, wxString::Format(_("'%s' is not an http or https address."), url));
        return false;
    }
    const wxCharBuffer name = path.fn_str();
    if (name.data())
    {
        m_PathBytes = name.data();
        // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps a pipe of that name from
        // blocking the GUI thread until a reader comes.
        m_Handle =
            open(name.data(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    }
    struct stat info;
    // The check asks the open handle rather than the path, so it speaks of the very file that will
    // be written; devices, pipes and the like are refused.
    if (m_Handle < 0 || fstat(m_Handle, &info) != 0 || !S_ISREG(info.st_mode))
    {
        if (m_Handle >= 0)
            close(m_Handle);
        m_Handle = -1;
        Finish(CANNOT_WRITE, wxString::Format(_("'%s' could not be written."), path));
        return false;
    }
    m_MaxBytes = limits.m_MaxBytes;
    m_Overflow = false;
    m_WriteFailed = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Status = RUNNING;
        m_Error.clear();
    }
    // This must come before the thread is made. A short transfer could otherwise call Finish
    // first, and the late false would hide its end, so that WaitFor never returned true.
    m_Finished.store(false, std::memory_order_release);
    // Making the thread also publishes the plain members set above, such as m_Handle and
    // m_MaxBytes, to the worker. Address and limits go as copies, so the caller's may vanish.
    m_Thread = std::thread(&luDownloadJob::Run, this, GetPart(parsed.get(), CURLUPART_URL), limits);
    return true;
}

bool luDownloadJob::WaitFor(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The condition is tested before sleeping, so a job that has already ended returns at once,
    // and a chance wake-up does not count as the end.
    m_Ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return IsFinished(); });
    return IsFinished();
}

luDownloadJob::Status luDownloadJob::GetStatus() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

wxString luDownloadJob::GetError() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Error;
}

void luDownloadJob::Finish(Status status, const wxString& error)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Status = status;
        m_Error = error;
        // Set last and under the lock: whoever sees true also sees the status and error, and a
        // waiter cannot miss the change between its test and its sleep.
        m_Finished.store(true, std::memory_order_release);
    }
    m_Ended.notify_all();
}

size_t luDownloadJob::OnData(char* data, size_t size, size_t count, void* self)
{
    luDownloadJob* job = static_cast<luDownloadJob*>(self);
    const size_t bytes = size * count;
    const uint64_t received = job->m_Received.load() + bytes;
    // The cap is tested before writing, so the file never grows past it: with a cap of 100 and 90
    // bytes stored, a block of 20 would make 110 and none of it is written. Returning less than
    // the block's size makes libcurl stop with CURLE_WRITE_ERROR; the flag tells Run which reason
    // applied.
    if (received > job->m_MaxBytes)
    {
        job->m_Overflow = true;
        return 0;
    }
    if (!luFileHandle::WriteAll(job->m_Handle, data, bytes))
    {
        job->m_WriteFailed = true;
        return 0;
    }
    job->m_Received = received;
    return bytes;
}

int luDownloadJob::OnProgress(void* self, int64_t total, int64_t, int64_t, int64_t)
{
    luDownloadJob* job = static_cast<luDownloadJob*>(self);
    // libcurl passes 0 while the size is unknown, so m_Expected keeps its -1.
    if (total > 0)
        job->m_Expected = total;
    // A value other than 0 ends the transfer with CURLE_ABORTED_BY_CALLBACK, which Run reports as
    // CANCELLED.
    return job->m_Cancel.load() ? 1 : 0;
}

void luDownloadJob::Run(std::string url, Limits limits)
{
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    char errorText[CURL_ERROR_SIZE] = {0};
    // Kept when no curl handle could be made, so that case ends in the default branch below as
    // FAILED.
    CURLcode code = CURLE_FAILED_INIT;
    long httpCode = 0;
    if (curl)
    {
        CURL* c = curl.get();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, kProtocols);
        // A download that starts on https stays on https.
        const bool secure = url.compare(0, 6, "https:") == 0;
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, secure ? kSecureProtocols : kProtocols);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!limits.m_CertificateFile.empty())
            curl_easy_setopt(c, CURLOPT_CAINFO, limits.m_CertificateFile.c_str());
        // Without this an error page sent with a status of 400 or above would be stored as if it
        // were the file.
        curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
        // Keeps libcurl from using signals for its time-outs, which would disturb the other
        // threads of the process.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.m_ConnectSeconds);
        curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.m_TotalSeconds);
        // A stall: less than one byte a second for the stall time.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.m_StallSeconds);
        // Refuses a file whose announced size is over the cap before its body arrives; OnData
        // catches those that announce none.
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.m_MaxBytes));
        curl_easy_setopt(c, CURLOPT_USERAGENT, "Poltra");
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &luDownloadJob::OnData);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
        // Progress calls are off by default; without them Cancel would have no effect and the
        // expected size would stay unknown.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &luDownloadJob::OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
        code = curl_easy_perform(c);
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &httpCode);
    }

    // Closing can still report a failed write, so even a transfer that curl calls complete becomes
    // CANNOT_WRITE when it fails.
    bool closed = close(m_Handle) == 0;
    m_Handle = -1;
    Status status = DONE;
    wxString error;
    const wxString detail =
        errorText[0] ? wxString::FromUTF8(errorText) : wxString::FromUTF8(curl_easy_strerror(code));
    switch (code)
    {
    case CURLE_OK:
        if (!closed)
        {
            status = CANNOT_WRITE;
            error = wxString::Format(_("'%s' could not be written."), m_Path);
        }
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        status = CANCELLED;
        error = _("The download was cancelled.");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        status = CANNOT_CONNECT;
        error = wxString::Format(_("The server could not be reached (%s)."), detail);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        status = TIMED_OUT;
        error = wxString::Format(_("The server stopped answering (%s)."), detail);
        break;
    case CURLE_FILESIZE_EXCEEDED:
        status = TOO_LARGE;
        break;
    case CURLE_WRITE_ERROR:
        status = m_Overflow ? TOO_LARGE : CANNOT_WRITE;
        if (m_WriteFailed)
            error = wxString::Format(_("'%s' could not be written."), m_Path);
        break;
    case CURLE_HTTP_RETURNED_ERROR:
        status = FAILED;
        error = wxString::Format(_("The server refused the file (HTTP %ld)."), httpCode);
        break;
    default:
        status = FAILED;
        error = wxString::Format(_("The download failed (%s)."), detail);
        break;
    }
    // Both ways of being too large, announced and counted, share this message.
    if (status == TOO_LARGE)
        error = wxString::Format(_("The file is larger than %llu bytes."),
                                 static_cast<unsigned long long>(limits.m_MaxBytes));
    if (status != DONE)
        unlink(m_PathBytes.c_str());
    // Comes after the file is closed and, on failure, removed, so whoever sees the job ended finds
    // the path in its final state.
    Finish(status, error);
}
